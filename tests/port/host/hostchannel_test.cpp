// The host channel over a socket pair, the fake host playing the host.
#include "port/host/fakehost.h"
#include "port/host/hostchannel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(HostChannelTest, RecordsAreTwelveLittleEndianBytes)
{
    uint8_t bytes[kHostRecordSize];
    EncodeHostRecord({0x400, 0x64616f4c, 0xFFFFFFFFu}, bytes);
    // The lowest byte comes first, so 0x400 becomes 00 04 00 00.
    const uint8_t expected[kHostRecordSize] = {0x00, 0x04, 0, 0, 0x4c, 0x6f, 0x61, 0x64, 0xFF, 0xFF, 0xFF, 0xFF};
    // Vectors compare by content, whereas bare arrays would be compared by address.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + kHostRecordSize),
        std::vector<uint8_t>(expected, expected + kHostRecordSize));
    const THostRecord back = DecodeHostRecord(bytes);
    EXPECT_EQ(back.mMessage, 0x400u);
    EXPECT_EQ(back.mFirst, 0x64616f4cu);
    EXPECT_EQ(back.mSecond, 0xFFFFFFFFu);
}

TEST(HostChannelTest, RecordsTravelBothWays)
{
    TFakeHost host;
    auto channel = THostChannel::Adopt(host.HandOver());
    ASSERT_NE(channel, nullptr);

    THostRecord record;
    // With nothing posted, Receive returns false at once instead of waiting.
    EXPECT_FALSE(channel->Receive(record));
    host.Post(0x400, 7, 0);
    host.Post(0x402, 1, 2);
    // Both records are already queued, yet one call hands out just one, in the order they were
    // posted.
    ASSERT_TRUE(channel->Receive(record));
    EXPECT_EQ(record.mMessage, 0x400u);
    EXPECT_EQ(record.mFirst, 7u);
    ASSERT_TRUE(channel->Receive(record));
    EXPECT_EQ(record.mMessage, 0x402u);
    EXPECT_EQ(record.mSecond, 2u);
    EXPECT_FALSE(channel->Receive(record));

    EXPECT_TRUE(channel->Send({0x400, 0x12345678, 9}));
    const std::vector<THostRecord> sent = host.Read();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mFirst, 0x12345678u);
    EXPECT_EQ(sent[0].mSecond, 9u);
    EXPECT_FALSE(channel->IsLost());
}

TEST(HostChannelTest, ARecordSplitAcrossWritesArrivesWhole)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    auto channel = THostChannel::Adopt(ends[1]);
    ASSERT_NE(channel, nullptr);
    uint8_t bytes[kHostRecordSize];
    EncodeHostRecord({0x400, 5, 6}, bytes);
    // Only 5 of the 12 bytes are sent. Receive must report no record yet and keep those bytes,
    // because the next write brings only the remaining 7.
    ASSERT_EQ(write(ends[0], bytes, 5), 5);
    THostRecord record;
    EXPECT_FALSE(channel->Receive(record));
    ASSERT_EQ(write(ends[0], bytes + 5, kHostRecordSize - 5), static_cast<ssize_t>(kHostRecordSize - 5));
    ASSERT_TRUE(channel->Receive(record));
    EXPECT_EQ(record.mFirst, 5u);
    EXPECT_EQ(record.mSecond, 6u);
    // The test closes just the end it kept; the other was handed to the channel.
    close(ends[0]);
}

TEST(HostChannelTest, AHostThatLeavesIsLostAfterItsLastRecords)
{
    TFakeHost host;
    auto channel = THostChannel::Adopt(host.HandOver());
    ASSERT_NE(channel, nullptr);
    host.Post(0x400, 5, 0);
    // The record posted before closing is still waiting in the socket, so it has to be delivered
    // before the loss is reported.
    host.Close();

    THostRecord record;
    ASSERT_TRUE(channel->Receive(record));
    EXPECT_EQ(record.mFirst, 5u);
    EXPECT_FALSE(channel->Receive(record));
    EXPECT_TRUE(channel->IsLost());
    // Writing to a host that is gone neither raises a signal nor succeeds.
    EXPECT_FALSE(channel->Send({0x400, 1, 2}));
}

TEST(HostChannelTest, OnlyAnOpenStreamSocketIsAdopted)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int datagrams[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, datagrams), 0);
    // Duplicating and closing yields a number that was valid a moment ago. Nothing should open a
    // descriptor before it is tried, as the system hands out the lowest free number and could
    // reuse this one.
    const int closed = dup(pipeEnds[0]);
    close(closed);

    struct Case {
        const char* name;
        int descriptor;
    };
    // A pipe is no socket, and a datagram socket is one but carries separate messages instead of a
    // byte stream. The last two numbers name no open descriptor at all.
    for (const Case& c : {Case{"a pipe", pipeEnds[0]}, Case{"a datagram socket", datagrams[0]},
             Case{"a closed descriptor", closed}, Case{"a negative number", -1}}) {
        EXPECT_EQ(THostChannel::Adopt(c.descriptor), nullptr) << c.name;
    }
    // A refused descriptor stays open for its owner.
    EXPECT_NE(fcntl(pipeEnds[0], F_GETFD), -1);
    // Nothing was adopted, so all four ends are still the test's to close.
    for (int descriptor : {pipeEnds[0], pipeEnds[1], datagrams[0], datagrams[1]})
        close(descriptor);
}

} // namespace
