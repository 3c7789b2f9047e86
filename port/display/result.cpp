// Result codes of the display device.
#include "port/display/result.h"
#include "port/display/faults.h"

#include <atomic>
#include <mutex>

// Maps result codes to fixed log names and keeps one slot per fault site where a failure can be
// armed. Arm and Disarm set a slot, and Take reads it and hands back the armed code while the slot
// is live. gFaultLock guards the slots, while gArmedCount tracks how many have a non-zero count,
// so Take can return without locking when nothing is armed.
const char* ResultName(TDisplayResult result)
{
    switch (result) {
    case TDisplayResult::kOk:
        return "OK";
    case TDisplayResult::kFailed:
        return "FAILED";
    case TDisplayResult::kInvalidArgument:
        return "INVALIDARGUMENT";
    case TDisplayResult::kNoObject:
        return "NOOBJECT";
    case TDisplayResult::kOutOfVideoMemory:
        return "OUTOFVIDEOMEMORY";
    case TDisplayResult::kSurfaceLost:
        return "SURFACELOST";
    case TDisplayResult::kWrongMode:
        return "WRONGMODE";
    case TDisplayResult::kUnsupportedMode:
        return "UNSUPPORTEDMODE";
    case TDisplayResult::kSceneEndFailed:
        return "SCENEENDFAILED";
    case TDisplayResult::kStillDrawing:
        return "STILLDRAWING";
    case TDisplayResult::kExclusiveModeAlreadySet:
        return "EXCLUSIVEMODEALREADYSET";
    case TDisplayResult::kNoExclusiveMode:
        return "NOEXCLUSIVEMODE";
    case TDisplayResult::kCurrentlyNotAvailable:
        return "CURRENTLYNOTAVAILABLE";
    case TDisplayResult::kSurfaceNotInVideoMemory:
        return "SURFACENOTINVIDEOMEMORY";
    case TDisplayResult::kNoPaletteAttached:
        return "NOPALETTEATTACHED";
    case TDisplayResult::kInvalidViewport:
        return "INVALIDVIEWPORT";
    }
    return "UNKNOWN";
}

namespace {

struct TArmedSite {
    TDisplayResult mResult = TDisplayResult::kOk;
    // Zero is idle, a positive value is the number of takes left, and a negative one never runs
    // down, so the fault repeats until disarmed.
    int mRemaining = 0;
};

std::mutex gFaultLock;
TArmedSite gSites[static_cast<int>(TFaultSite::kCount)];
std::atomic<int> gArmedCount{0};

} // namespace

void TDisplayFaults::Arm(TFaultSite site, TDisplayResult result, int times)
{
    std::lock_guard<std::mutex> lock(gFaultLock);
    TArmedSite& armed = gSites[static_cast<int>(site)];
    // The count moves only when a slot goes between idle and armed; re-arming from 3 to 5 leaves
    // it alone.
    if (armed.mRemaining == 0 && times != 0)
        gArmedCount.fetch_add(1);
    if (armed.mRemaining != 0 && times == 0)
        gArmedCount.fetch_sub(1);
    armed.mResult = result;
    armed.mRemaining = times;
}

void TDisplayFaults::Disarm(TFaultSite site)
{
    Arm(site, TDisplayResult::kOk, 0);
}

void TDisplayFaults::DisarmAll()
{
    for (int i = 0; i < static_cast<int>(TFaultSite::kCount); ++i)
        Disarm(static_cast<TFaultSite>(i));
}

TDisplayResult TDisplayFaults::Take(TFaultSite site)
{
    if (gArmedCount.load(std::memory_order_relaxed) == 0)
        return TDisplayResult::kOk;
    std::lock_guard<std::mutex> lock(gFaultLock);
    TArmedSite& armed = gSites[static_cast<int>(site)];
    if (armed.mRemaining == 0)
        return TDisplayResult::kOk;
    // Armed with 2, the first two takes return the code; the second also makes the slot idle, so
    // the third gets kOk.
    if (armed.mRemaining > 0 && --armed.mRemaining == 0)
        gArmedCount.fetch_sub(1);
    return armed.mResult;
}
