#pragma once
// The channel to the program that hosts the game ("-wnd="): a connected
// stream socket the host made and handed down as an inherited descriptor.
// Both directions carry fixed 12-byte records of three little-endian 32-bit
// words. End of file or a failed read or write means the host is gone.
#include <cstdint>
#include <memory>
#include <vector>

struct THostRecord {
    uint32_t mMessage = 0;
    uint32_t mFirst = 0;
    uint32_t mSecond = 0;
};

constexpr unsigned kHostRecordSize = 12;

void EncodeHostRecord(const THostRecord& record, uint8_t out[kHostRecordSize]);
THostRecord DecodeHostRecord(const uint8_t bytes[kHostRecordSize]);

class THostChannel {
public:
    // Takes over the descriptor; null (the descriptor left alone) when it is
    // not an open stream socket.
    static std::unique_ptr<THostChannel> Adopt(int descriptor);
    ~THostChannel();
    THostChannel(const THostChannel&) = delete;
    THostChannel& operator=(const THostChannel&) = delete;

    // Writes one record whole; false once the host is gone.
    bool Send(const THostRecord& record);
    // Takes the next record that has fully arrived, never waiting; false
    // when none has (or the host is gone).
    bool Receive(THostRecord& out);
    bool IsLost() const { return mLost; }

private:
    explicit THostChannel(int descriptor) : mDescriptor(descriptor) { }
    // Reads what has arrived so far into the pending bytes.
    void Fill();

    int mDescriptor;
    bool mLost = false;
    std::vector<uint8_t> mPending;
};
