// Sends any bytes to the game as the program hosting it would, over the
// channel the "-wnd=" switch names, to a game started in the MSN portal's
// mode: the channel cuts them into records as they arrive, the platform
// posts each record to the window's queue as a message, and the event pump
// translates and handles them, the portal bridge's messages included. What
// the game sends back is read and dropped, as a host would read it.
//
// The input is sent whole; a last partial record is completed with zeros,
// so that every input starts on a record's edge. A host answers the pause
// the game holds while it waits for the host (after its first messages, or
// after the host paused it) with a resume: one follows every input, so the
// pump always comes back.
#include "core/platform/application.h"
#include "core/platform/platformevent.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/services/portalbridge.h"
#include "fuzz/support/fuzzapplication.h"
#include "port/host/hostchannel.h"
#include "port/system/systemtime.h"

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kStartTime = 1000000;
constexpr uint32_t kHostMessage = 0x400;
constexpr uint32_t kResume = 5;
constexpr int kFrameMilliseconds = 16;
// Each record turns into at most a few events; more than this means the
// pump never goes idle.
constexpr int kEventsPerRecord = 8;

int gHostEnd = -1;

void AdoptHost(TWinPlatform& platform)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        std::abort();
    gHostEnd = ends[0];
    char handle[16];
    std::snprintf(handle, sizeof(handle), "%x", static_cast<unsigned>(ends[1]));
    if (!platform.OpenHostChannel(handle))
        std::abort();
    platform.mChildMode = true;
    SetConfig("activex", "1");
    InstallMsnPortalHandler();
}

void Send(const uint8_t* data, size_t size)
{
    for (size_t sent = 0; sent < size;) {
        const ssize_t count = send(gHostEnd, data + sent, size - sent, MSG_NOSIGNAL);
        if (count <= 0)
            std::abort();
        sent += static_cast<size_t>(count);
    }
}

void DropWhatTheGameSent()
{
    uint8_t buffer[4096];
    while (recv(gHostEnd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TApplication& application = [] () -> TApplication& {
        SetManualTime(kStartTime);
        return FuzzApplication("-wnd= -msn", AdoptHost);
    }();

    std::vector<uint8_t> records(data, data + size);
    records.resize((size + kHostRecordSize - 1) / kHostRecordSize * kHostRecordSize);
    uint8_t resume[kHostRecordSize];
    EncodeHostRecord({kHostMessage, kResume, 0}, resume);
    records.insert(records.end(), resume, resume + kHostRecordSize);
    Send(records.data(), records.size());

    TPlatformEvent event;
    const int limit = static_cast<int>(records.size() / kHostRecordSize + 1) * kEventsPerRecord;
    int events = 0;
    do {
        AdvanceManualTime(kFrameMilliseconds);
        application.GetNextEvent(event);
        if (++events > limit)
            std::abort(); // the pump never went idle
    } while (event.type != kEventIdle);
    DropWhatTheGameSent();
    return 0;
}
