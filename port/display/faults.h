#pragma once
// Failure injection. Tests arm a site with a result and a count; the next
// calls through that site fail with it. The program never arms a site, so
// each check is one relaxed load while nothing is armed.

#include "port/display/result.h"

enum class TFaultSite {
    kCreateSurface,
    kLock,
    kFill,
    kCopy,
    kSetDisplayMode, // opening the full-screen display
    kOpenWindowed,
    kCreateDevice,
    kBeginScene,
    kEndScene,
    kPresent,
    kPresentStatus, // asking whether the last present is done
    kTestCooperative,
    kRestoreAll,
    kDraw,
    kSetViewport,
    kSetRenderTarget,
    kCount
};

class TDisplayFaults {
public:
    // The next `times` calls through `site` fail with `result`; times < 0 arms
    // the site until it is disarmed.
    static void Arm(TFaultSite site, TDisplayResult result, int times = 1);
    static void Disarm(TFaultSite site);
    static void DisarmAll();
    // The injected result for one call through `site`, or kOk.
    static TDisplayResult Take(TFaultSite site);
};
