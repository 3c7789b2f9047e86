#pragma once
// A host for tests: one end of a socket pair plays the host, the other is
// what the game adopts as its channel. The test posts records to the game
// and reads what the game sent, never waiting.
#include "port/host/hostchannel.h"

#include <string>
#include <vector>

class TFakeHost {
public:
    TFakeHost();
    ~TFakeHost();
    TFakeHost(const TFakeHost&) = delete;
    TFakeHost& operator=(const TFakeHost&) = delete;

    // The game's end, for THostChannel::Adopt; from then on the channel
    // owns it.
    int HandOver();
    // The "-wnd=" switch naming the game's end in hexadecimal.
    std::string WndSwitch() const;

    void Post(uint32_t message, uint32_t first, uint32_t second);
    // Every whole record the game has sent since the last call.
    std::vector<THostRecord> Read();
    // The host goes away.
    void Close();

private:
    int mHostEnd = -1;
    int mGameEnd = -1;
    bool mHandedOver = false;
    std::vector<uint8_t> mPending;
};
