/*
 * Checks the stream spooler, the in-memory source and the choice of a sound builder by file name.
 * TBytesSource serves the counting bytes 1, 2, 3 and so on, which lets the expected output be
 * written out by hand. The Ogg cases encode real tones, in memory to test seeking and into a
 * temporary folder to test the lookup.
 */
#include "core/sound/sounddatasource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/sound/memdatasource.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/streamspooler.h"
#include "tests/core/sound/oggfixture.h"
#include "tests/support/tempfolder.h"

namespace {

// PCM bytes held as they are.
class TBytesSource : public TSoundDataSource {
public:
    explicit TBytesSource(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    int Read(void* destination, int64_t position, int count) override
    {
        // Near the end the count is cut short: with 6 bytes, a read of 4 at position 4 gives 2.
        const auto size = static_cast<int64_t>(mBytes.size());
        if (position >= size)
            return 0;
        const int n = static_cast<int>(std::min<int64_t>(count, size - position));
        std::memcpy(destination, mBytes.data() + position, static_cast<size_t>(n));
        return n;
    }
    int64_t GetLength() const override { return static_cast<int64_t>(mBytes.size()); }
    // At 100 Hz, one channel and two bytes a sample, a second takes 200 bytes, hence the divisor
    // in GetDuration.
    int GetSampleRate() const override { return 100; }
    int GetChannels() const override { return 1; }
    double GetDuration() const override { return double(mBytes.size()) / 200.0; }

private:
    std::vector<uint8_t> mBytes;
};

// Starts at 1 so that no data byte looks like silence; this holds up to n = 255, as 256 wraps to
// 0.
std::vector<uint8_t> Counting(int n)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    return bytes;
}

TEST(StreamSpooler, FillsDeliversSilenceAfterTheEndAndWrapsWhenLooping)
{
    // The result is false when the source can't supply the whole count, and written leaves out the
    // silence: 8 bytes asked of 6 give 6 written and two zeros. A loop over 2 bytes wraps three
    // times to fill 7, but an empty source fails even when looping.
    const struct {
        int length;
        int count;
        bool loop;
        bool result;
        int written;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {6, 4, false, true, 4, {1, 2, 3, 4}},
        {6, 6, false, true, 6, {1, 2, 3, 4, 5, 6}},
        {6, 8, false, false, 6, {1, 2, 3, 4, 5, 6, 0, 0}},
        {6, 8, true, true, 8, {1, 2, 3, 4, 5, 6, 1, 2}},
        {2, 7, true, true, 7, {1, 2, 1, 2, 1, 2, 1}},
        {0, 4, false, false, 0, {0, 0, 0, 0}},
        {0, 4, true, false, 0, {0, 0, 0, 0}},
        {6, 0, false, true, 0, {}},
    };
    for (const auto& c : cases) {
        TStreamSpooler spooler(std::make_shared<TBytesSource>(Counting(c.length)));
        // No case expects 0xEE or -1, so a byte or count that Fill leaves unset shows up.
        std::vector<uint8_t> out(static_cast<size_t>(c.count), 0xEE);
        int written = -1;
        EXPECT_EQ(spooler.Fill(c.count, out.data(), &written, c.loop), c.result) << c.length << "/" << c.count;
        EXPECT_EQ(written, c.written) << c.length << "/" << c.count;
        EXPECT_EQ(out, c.bytes) << c.length << "/" << c.count;
    }
}

TEST(StreamSpooler, ContinuesWhereItStoppedAndRewinds)
{
    TStreamSpooler spooler(std::make_shared<TBytesSource>(Counting(5)));
    std::vector<uint8_t> out(3);
    int written = 0;
    EXPECT_TRUE(spooler.Fill(3, out.data(), &written, false));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    // Two of the five bytes remain, so this fill is padded; the next one finds none.
    EXPECT_FALSE(spooler.Fill(3, out.data(), &written, false));
    EXPECT_EQ(out, (std::vector<uint8_t>{4, 5, 0}));
    EXPECT_FALSE(spooler.Fill(3, out.data(), &written, false));
    EXPECT_EQ(written, 0);
    spooler.Rewind();
    EXPECT_TRUE(spooler.Fill(3, out.data(), &written, false));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(spooler.GetDuration(), 5 / 200.0);
}

TEST(StreamSpooler, LoopStandingExactlyAtTheEndWrapsOnTheNextFill)
{
    TStreamSpooler spooler(std::make_shared<TBytesSource>(Counting(4)));
    std::vector<uint8_t> out(4);
    int written = 0;
    EXPECT_TRUE(spooler.Fill(4, out.data(), &written, true));
    // The first fill used up exactly 4 bytes without wrapping, so this one starts at the end and
    // must go back to 0 instead of delivering silence.
    EXPECT_TRUE(spooler.Fill(4, out.data(), &written, true));
    EXPECT_EQ(written, 4);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(StreamSpooler, LoopOverOggSeeksBackToTheStart)
{
    const std::vector<int16_t> tone = MakeTone(8000, 1, 0.3, 200.0, 5000);
    auto source = std::make_shared<TOggDataSource>();
    ASSERT_TRUE(source->OpenMemory(EncodeOgg(tone, 8000, 1)));
    const int length = static_cast<int>(source->GetLength());
    std::vector<uint8_t> once(static_cast<size_t>(length));
    // This direct read is the reference and leaves the source at its end, so the spooler's first
    // read has to seek back as well as its wrap.
    ASSERT_EQ(source->Read(once.data(), 0, length), length);

    TStreamSpooler spooler(source);
    std::vector<uint8_t> twice(static_cast<size_t>(2 * length));
    int written = 0;
    EXPECT_TRUE(spooler.Fill(2 * length, twice.data(), &written, true));
    EXPECT_TRUE(std::equal(once.begin(), once.end(), twice.begin()));
    EXPECT_TRUE(std::equal(once.begin(), once.end(), twice.begin() + length));
}

TEST(MemDataSource, CopiesItsSourceAndReadsNothingPastTheEnd)
{
    TBytesSource bytes(Counting(10));
    TMemDataSource memory(bytes);
    EXPECT_EQ(memory.GetLength(), 10);
    EXPECT_EQ(memory.GetSampleRate(), 100);
    EXPECT_EQ(memory.GetChannels(), 1);
    EXPECT_DOUBLE_EQ(memory.GetDuration(), 0.05);
    std::vector<uint8_t> out(4, 0);
    // Only bytes 9 and 10 are left from position 8, and the rest of the buffer must stay
    // untouched.
    EXPECT_EQ(memory.Read(out.data(), 8, 4), 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{9, 10, 0, 0}));
    EXPECT_EQ(memory.Read(out.data(), 10, 4), 0);
    EXPECT_EQ(memory.Read(out.data(), 1000, 4), 0);
    EXPECT_EQ(memory.Read(out.data(), -1, 4), 0);
}

TEST(BuildSoundDataSource, ChoosesTheBuilderByExtensionOrTriesRegisteredOnes)
{
    RegisterOggDataSourceBuilder();
    TTempFolder folder;
    WriteBytes(folder / "click.ogg", EncodeOgg(MakeTone(22050, 1, 0.2, 800.0, 8000), 22050, 1));
    WriteBytes(folder / "odd.wav.ogg", EncodeOgg(MakeTone(22050, 1, 0.2, 800.0, 8000), 22050, 1));
    const std::string root = "::" + folder.Path().string() + "/";
    // odd.wav is found through odd.wav.ogg; click.wav is not, as its extension isn't replaced and
    // no click.wav.ogg exists.
    const struct {
        std::string name;
        bool found;
    } cases[] = {
        {root + "click.ogg", true},
        {root + "click", true},        // ".ogg" appended
        {root + "odd.wav", true},      // unknown extension: the whole name with ".ogg"
        {root + "missing.ogg", false},
        {root + "missing", false},
        {root + "click.wav", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildSoundDataSource(c.name.c_str(), false) != nullptr, c.found) << c.name;
}

}  // namespace
