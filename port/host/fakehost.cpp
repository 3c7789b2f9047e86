// A host for tests.
#include "port/host/fakehost.h"

#include <cstdio>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

// Joins two connected stream sockets so that a test can act as the host within one process: Post
// encodes records into one end, and Read decodes what came back over it. The other end stays this
// object's to close until HandOver passes it on. After Close, Post throws and Read finds no new
// bytes.
TFakeHost::TFakeHost()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket pair for the fake host");
    mHostEnd = ends[0];
    mGameEnd = ends[1];
}

TFakeHost::~TFakeHost()
{
    Close();
    if (!mHandedOver)
        close(mGameEnd);
}

int TFakeHost::HandOver()
{
    mHandedOver = true;
    return mGameEnd;
}

std::string TFakeHost::WndSwitch() const
{
    char text[32];
    std::snprintf(text, sizeof(text), "-wnd=%x", static_cast<unsigned>(mGameEnd));
    return text;
}

void TFakeHost::Post(uint32_t message, uint32_t first, uint32_t second)
{
    uint8_t bytes[kHostRecordSize];
    EncodeHostRecord({message, first, second}, bytes);
    // MSG_NOSIGNAL turns a vanished peer into a failed send, and so into the exception, instead of
    // a SIGPIPE that would end the process.
    if (mHostEnd < 0 || send(mHostEnd, bytes, sizeof(bytes), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(bytes)))
        throw std::runtime_error("the fake host could not post");
}

std::vector<THostRecord> TFakeHost::Read()
{
    uint8_t buffer[256];
    ssize_t count = 0;
    while (mHostEnd >= 0 && (count = recv(mHostEnd, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0)
        mPending.insert(mPending.end(), buffer, buffer + count);
    std::vector<THostRecord> records;
    size_t at = 0;
    // With 30 bytes pending this yields two records; the last 6 bytes stay for the next call.
    for (; at + kHostRecordSize <= mPending.size(); at += kHostRecordSize)
        records.push_back(DecodeHostRecord(mPending.data() + at));
    mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(at));
    return records;
}

void TFakeHost::Close()
{
    if (mHostEnd >= 0)
        close(mHostEnd);
    mHostEnd = -1;
}
