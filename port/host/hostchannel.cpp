// The channel to the program that hosts the game ("-wnd=").
#include "port/host/hostchannel.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Moves fixed-size records over a stream socket that Adopt checks and takes ownership of. Send
// encodes a record and pushes out its bytes; Receive decodes from the front of a pending buffer
// that Fill tops up from the socket. Both directions share one lost flag that is never cleared:
// once it is set, the socket is no longer read or written, though whole records already pending
// can still be taken.
void PutWord(uint8_t* out, uint32_t value)
{
    // Shifting keeps the low byte first whatever the machine's own byte order: 0x01020304 goes out
    // as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
           | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool IsStreamSocket(int descriptor)
{
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    int type = 0;
    socklen_t length = sizeof(type);
    return getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

} // namespace

void EncodeHostRecord(const THostRecord& record, uint8_t out[kHostRecordSize])
{
    PutWord(out, record.mMessage);
    PutWord(out + 4, record.mFirst);
    PutWord(out + 8, record.mSecond);
}

THostRecord DecodeHostRecord(const uint8_t bytes[kHostRecordSize])
{
    return {GetWord(bytes), GetWord(bytes + 4), GetWord(bytes + 8)};
}

std::unique_ptr<THostChannel> THostChannel::Adopt(int descriptor)
{
    if (!IsStreamSocket(descriptor))
        return nullptr;
    // Writes wait for room; reads never wait (they ask per call). Programs
    // the game starts do not inherit the channel.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    return std::unique_ptr<THostChannel>(new THostChannel(descriptor));
}

THostChannel::~THostChannel()
{
    close(mDescriptor);
}

bool THostChannel::Send(const THostRecord& record)
{
    uint8_t bytes[kHostRecordSize];
    EncodeHostRecord(record, bytes);
    size_t sent = 0;
    while (!mLost && sent < kHostRecordSize) {
        // A stream may take only part of a record, so each round continues after the bytes already
        // sent; an interrupting signal just repeats the attempt.
        const ssize_t count = send(mDescriptor, bytes + sent, kHostRecordSize - sent, MSG_NOSIGNAL);
        if (count > 0)
            sent += static_cast<size_t>(count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            mLost = true;
    }
    return !mLost;
}

void THostChannel::Fill()
{
    uint8_t buffer[256];
    while (!mLost) {
        const ssize_t count = recv(mDescriptor, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count > 0) {
            mPending.insert(mPending.end(), buffer, buffer + count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Reached on a count of zero, which is end of file, and on errors other than an
        // interruption or an empty socket.
        mLost = true;
    }
}

bool THostChannel::Receive(THostRecord& out)
{
    // The socket is read only when less than one record is pending, so a single Fill can serve
    // several calls.
    if (mPending.size() < kHostRecordSize)
        Fill();
    // Records that arrived whole before the host went away still count.
    if (mPending.size() < kHostRecordSize)
        return false;
    out = DecodeHostRecord(mPending.data());
    mPending.erase(mPending.begin(), mPending.begin() + kHostRecordSize);
    return true;
}
