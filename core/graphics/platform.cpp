// The display layer.
#include "core/graphics/platform.h"

#include "core/graphics/dxcontext.h"
#include "core/graphics/texture.h"
#include "core/platform/file.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/platform/xmlnode.h"
#include "port/display/device.h"
#include "port/display/faults.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

// Set by the constructor before its data is built and cleared by the destructor after the data is
// gone.
TPlatform* gPlatform = nullptr;

const char kDisplaySettingsFile[] = "common:display.xml";

// Sets a re-entrancy flag for a scope and clears it on every way out,
// unwinding included.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~TFlagScope() { mFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& mFlag;
};

TDeviceMatrix ToDevice(const TMat4& matrix)
{
    TDeviceMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = matrix.m[r][c];
    return out;
}

// Centres a windowed display on its monitor at the size it was given: when
// it first opens, when it comes back from full screen, and whenever it does
// not lie whole on the monitor, as after growing from its first size. A
// window larger than its monitor stays where the window manager put it.
void PlaceWindow(SDL_Window* window, bool centre)
{
    SDL_Rect monitor;
    // SDL reports a failed lookup as a negative index; the window then stays where it is.
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetDisplayBounds(index, &monitor) != 0)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const bool whole = x >= monitor.x && y >= monitor.y && x + w <= monitor.x + monitor.w
                       && y + h <= monitor.y + monitor.h;
    // Adding the monitor's origin keeps the window on its own monitor in a multi-monitor layout.
    // An 800 wide window on a 1920 wide monitor starts 560 from the left edge.
    if ((centre || !whole) && w <= monitor.w && h <= monitor.h)
        SDL_SetWindowPosition(window, monitor.x + (monitor.w - w) / 2, monitor.y + (monitor.h - h) / 2);
}

} // namespace

// A plain host stands in while no platform exists, so callers get a usable reference before
// creation and after destruction.
TDisplayHost& GetDisplayHost()
{
    static TDisplayHost framework;
    return gPlatform ? gPlatform->GetHost() : framework;
}

// ---------------------------------------------------------------- data

TPlatformData::TPlatformData() : mContext(std::make_unique<TDXContext>())
{
    // With this option the settings file is not read, so a saved low memory setting has no effect
    // on the run.
    if (HasPqOption())
        return;
    TXmlNode document;
    document.LoadFile(kDisplaySettingsFile);
    if (TXmlNode* settings = document.FindChild("Settings")) {
        mLowMemoryVideo = settings->GetAttribute("LowMemoryVideo").ToInt() != 0;
        if (mLowMemoryVideo)
            WriteLog("Low memory video card setting enabled!");
    }
}

TPlatformData::~TPlatformData()
{
    delete[] mIndexArray;
}

// Tries to bring a lost display back, by the cheapest way that fits: restoring the surfaces in
// place, or building the display again through SetDisplay. Several paths return with nothing
// repaired, so a caller has to look at mBroken and mDevice afterwards, as BeginDraw does.
void TPlatformData::Restore()
{
    TPlatform& platform = *TPlatform::Instance();
    TDisplayHost& host = platform.GetHost();
    // Restoring runs host callbacks and SetDisplay, which can lead back here. The nested call only
    // marks the display broken and leaves the work to the outer one.
    if (mInRestore) {
        platform.MarkBroken();
        host.Sleep(50);
        return;
    }
    TFlagScope restoring(mInRestore);
    if (host.IsLostInBackground()) {
        host.Sleep(100);
        return;
    }
    host.PurgeExpiredAssets();
    const int width = mTargetRect.mRight - mTargetRect.mLeft;
    const int height = mTargetRect.mBottom - mTargetRect.mTop;
    // Without a display there is nothing to test or restore, and a pending notice means that the
    // colour depth has to change. Both need a forced rebuild; it is quiet, though the
    // reconfiguring notice is still shown.
    if (!mDirectDraw || mReconfigureNotice) {
        WriteLog("TPlatformData::Restore: mDirectDraw NULL. Calling SetDisplay()");
        platform.SetDisplay(width, height, mFullScreen, true, true, false);
        return;
    }
    TDisplayResult result = mDirectDraw->TestCooperativeLevel();
    if (Failed(result)) {
        // Waits 100 ms per pass and tests again on the first four passes; if the fifth still
        // fails, the method gives up until it is next called. A wrong mode leaves the loop at once
        // for SetDisplay, since waiting would not change it, and an inactive application stops the
        // wait.
        for (int pass = 1;; ++pass) {
            if (result == TDisplayResult::kWrongMode)
                break;
            if (!host.IsAppActiveFlag())
                return;
            host.Sleep(100);
            if (result == TDisplayResult::kExclusiveModeAlreadySet)
                return;
            // Taking the screen again succeeds while the display system is ours.
            if (result == TDisplayResult::kNoExclusiveMode)
                result = TDisplayResult::kOk;
            else if (pass < 5)
                result = mDirectDraw->TestCooperativeLevel();
            if (pass >= 5 && Failed(result))
                return;
            if (Succeeded(result)) {
                WriteLog("Restore: Test Cooperative level failed. Calling SetDisplay");
                break;
            }
        }
    } else if (mWorkingCount < 3) {
        if (!host.IsAppActiveFlag()) {
            platform.MarkBroken();
            return;
        }
        WriteLog("TPlatformData::Restore: Working count too small (%d). Calling SetDisplay()", mWorkingCount);
    } else {
        // The broken mark has to go before the assets are restored, because RestoreAssets asks
        // IsReady() and would stop at once on a broken display.
        mWorkingCount = 0;
        mBroken = false;
        SetConfig("dxbroken", "0");
        result = mDirectDraw->RestoreAllSurfaces();
        if (Succeeded(result)) {
            platform.RestoreAssets();
            host.RestoreCursors();
            host.InvalidateWindows();
            return;
        }
        if (result == TDisplayResult::kWrongMode) {
            WriteLog("Restore: RestoreAllSurfaces resulted in DDERR_WRONGMODE. Calling SetDisplay.");
        } else {
            WriteLog("RestoreAllSurfaces failed!\n");
            LogDisplayError(result);
        }
    }
    // Reached by every failure above that did not return; the rebuild is forced because mode and
    // size are unchanged and SetDisplay would otherwise skip it.
    platform.SetDisplay(width, height, mFullScreen, true, false, false);
}

// ---------------------------------------------------------------- platform

TPlatform* TPlatform::Create(std::unique_ptr<TDisplayHost> host)
{
    // The caller owns the returned object. A null host is replaced by the plain TDisplayHost.
    return new TPlatform(host ? std::move(host) : std::make_unique<TDisplayHost>());
}

TPlatform::TPlatform(std::unique_ptr<TDisplayHost> host) : mHost(std::move(host))
{
    // Comes first so that code running while the data is built already finds this platform through
    // Instance() and GetDisplayHost().
    gPlatform = this;
    mData = std::make_unique<TPlatformData>();
}

TPlatform::~TPlatform()
{
    // The reverse of the constructor: the data is destroyed while Instance() still answers.
    mData.reset();
    gPlatform = nullptr;
}

TPlatform* TPlatform::Instance()
{
    return gPlatform;
}

TDXContext* TPlatform::GetContext() const
{
    return mData->mContext.get();
}

TRenderDevice* TPlatform::GetDevice() const
{
    return mData->mDevice;
}

void TPlatform::ExitWith(const char* text)
{
    mHost->ShowMessage("Error", text);
    mHost->ExitProcess(-1);
}

// Runs in four stages: checks that may refuse the call, rules that may turn a window into full
// screen, release of the old display, and creation of the new one. If creation fails, it may call
// itself once with the other mode. force skips the activity and no-change checks, quiet holds back
// most message boxes, and inHost asks for a display inside a host window.
void TPlatform::SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet, bool inHost)
{
    TPlatformData& d = *mData;
    TDisplayHost& host = *mHost;
    TDXContext& context = *d.mContext;
    // Cleared before any check, so IsActive() answers false during the whole change. Only the
    // unchanged case and a completed setup set it again.
    d.mDisplayReady = false;
    // The mutex must be recursive: the fallback calls this method again on the same thread while
    // the lock is held.
    std::unique_lock<std::recursive_timed_mutex> mouse(context.mMouseMutex);
    if (d.mInSetDisplay) {
        host.Sleep(50);
        return;
    }
    TFlagScope settingUp(d.mInSetDisplay);

    // Stands before the rules below, which can still turn full screen on again.
    if (host.IsZylomPortalMode()) {
        fullScreen = false;
        quiet = true;
    }
    if (!host.ApplicationExists())
        return;
    if (host.IsLostInBackground()) {
        host.Sleep(100);
        return;
    }
    if (d.mLowMemoryVideo) {
        if (HasPqOption()) {
            ExitWith("You cannot run this application at your current screen resolution or bit depth (out of memory). "
                     "Change your display settings and run again. Closing other applications might also help.");
        }
        WriteLog("SetDisplay Forcing Fullscreen (MEMORY)");
        fullScreen = true;
    }
    if (!host.IsActive() && !force)
        return;
    if (host.IsChildMode() && host.HasHostWindow()) {
        if (!host.IsHostWindowAlive()) {
            WriteLog("Error: mExternalWindowParent is lost, exiting!");
            host.ExitProcess(-1);
        }
        // A windowed display goes inside the host window even if the caller did not ask for it;
        // full screen does not.
        if (!fullScreen)
            inHost = true;
    }
    if (d.mFatal)
        host.ExitProcess(-1);
    // Limits retries inside a host window: after a break at time 5000, calls before 6000 return
    // without trying.
    if (host.HasHostWindow() && host.GetTime() - d.mBrokenTime < 1000)
        return;
    d.mWorkingCount = 0;

    // A value of -1 stands for a desktop without a palette; any other value rules out a window.
    const bool palettised = context.mDesktopColours != -1;
    if (!fullScreen && palettised) {
        if (host.HasHostWindow()) {
            ExitWith("You cannot run this application when your video mode is 8 bits or less. Change your display "
                     "settings and run again.");
        }
        WriteLog("SetDisplay Forcing Fullscreen (PALLETTED)");
        fullScreen = true;
    }
    // Same mode and size without force: the existing display stays, and only the ready flag
    // cleared above has to be set again.
    if (fullScreen == d.mFullScreen && width == d.mTargetRect.mRight - d.mTargetRect.mLeft
        && height == d.mTargetRect.mBottom - d.mTargetRect.mTop && !force) {
        d.mDisplayReady = true;
        return;
    }
    if (!fullScreen) {
        if (!HasPqOption()) {
            float scale = host.GetViewportScale();
            // The window on screen is the size times the viewport scale, so that is what must fit:
            // 800 by 600 at 1.5 is checked as 1200 by 900.
            if (context.WindowExceedsDesktop(static_cast<int>(width * scale), static_cast<int>(height * scale))) {
                if (host.HasHostWindow()) {
                    ExitWith("You cannot run this application at your current screen resolution. Change your "
                             "display settings and run again.");
                }
                WriteLog("SetDisplay Forcing Fullscreen (SMALL)");
                fullScreen = true;
            }
        }
        if (!fullScreen && context.mWindowOutOfVideoMemory) {
            if (host.HasHostWindow()) {
                ExitWith("You cannot run this application at your current screen resolution or bit depth (out of "
                         "memory). Change your display settings and run again.");
            }
            WriteLog("SetDisplay Forcing Fullscreen (MEMORY)");
            fullScreen = true;
        }
    }

    host.PurgeExpiredAssets();
    host.NoteDisplayChanged();
    // Kept before the member is overwritten; PlaceWindow needs it to centre a window that comes
    // back from full screen.
    const bool wasFullScreen = d.mFullScreen;
    d.mFullScreen = fullScreen;
    d.mViewport = d.mTargetRect = d.mSavedTarget = d.mClipRect = TRect(0, 0, width, height);
    // These pointers refer to objects of the context, so they are dropped before ReleaseAll and
    // fetched again only after a successful Create. If creation fails they stay null, and
    // IsReady() reports it.
    d.mDirectDraw = d.mDirect3D = nullptr;
    d.mDevice = nullptr;
    d.mBackBuffer = d.mScreenSurface = nullptr;
    d.mBroken = false;
    SetConfig("dxbroken", "0");
    context.ReleaseAll();
    if (d.mReconfigureNotice) {
        host.ShowMessage("Reconfiguring",
            "Your video card doesn't have enough memory in the current mode. Changing to another mode. "
            "This setting will be saved so you won't see this box again. This will take less than a "
            "minute. Press OK to continue.");
        d.mReconfigureNotice = false;
    }

    const int bits = d.mLowMemoryVideo ? 16 : 32;
    // Bit 1 is always set, 2 asks for the host window and 4 for antialiasing; an antialiased
    // display in a host window passes 7.
    int flags = 1 | (inHost ? 2 : 0) | (d.mHintAntialias ? 4 : 0);
    SDL_Window* window = host.GetGameWindow();
    bool created = context.Create(window, fullScreen, width, height, bits, flags);
    // Antialiasing is given up before the mode is. Clearing the hint too keeps later calls from
    // asking for it again.
    if (!created && (flags & 4)) {
        d.mAntialias = d.mHintAntialias = false;
        flags &= ~4;
        created = context.Create(window, fullScreen, width, height, bits, flags);
    }

    if (created) {
        d.mInFallback = false;
        if (!inHost && window) {
            if (!fullScreen) {
                // Placed before it is shown. It is centred on first use and on return from full
                // screen; otherwise it moves only if part of it lies off the monitor.
                PlaceWindow(window, !d.mWindowPlaced || wasFullScreen);
                d.mWindowPlaced = true;
            }
            SDL_ShowWindow(window);
            if (fullScreen)
                SDL_RaiseWindow(window);
        }
        d.mDirectDraw = d.mDirect3D = context.GetDirectDraw();
        d.mDevice = context.GetDevice();
        const TDeviceFacts& facts = context.GetDeviceFacts();
        d.mSeparateTextureMemory = facts.mSeparateTextureMemories;
        d.mNoSpecular = !facts.mSpecularGouraud;
        // A limit of 0 counts as no limit. Any other limit below 64, such as 8, is treated as
        // square textures only.
        d.mSquareTexturesOnly
            = facts.mSquareTexturesOnly || (facts.mMaxTextureAspect != 0 && facts.mMaxTextureAspect < 64);
        d.mBackBuffer = d.mScreenSurface = context.GetBackBuffer();
        // Writes into the device's state block, so mDevice has to be set by now.
        SetDefaultDeviceState();
        if (host.HasAssets() && !host.IsDrawingSuspended())
            context.PresentFrame();
        if (IsReady()) {
            SetWorldTransform(TMat4());
            SetViewTransform(TMat4());
            // The field of view is 45 degrees in radians, and an aspect of 0 lets SetPerspective
            // take it from the visible rectangle.
            SetPerspective(0.1f, 1000.0f, 0.7853982f, 0.0f);
            SetAmbientColor(TColor(1, 1, 1, 1));
            SetMaterial({TColor(1, 1, 1, 1), TColor(0.5f, 0.5f, 0.5f, 1), TColor(1, 1, 1, 1), TColor(0, 0, 0, 1), 1.0f});
            // Done at most once per platform, and not if a cursor texture is already in place.
            if (!mDefaultCursorSet && !context.GetCursorTexture()) {
                mDefaultCursorSet = true;
                host.SetDefaultCursor();
            }
            // The assets come back before mDisplayReady is set, so IsActive() does not report a
            // display whose assets are still missing.
            RestoreAssets();
            if (fullScreen)
                d.mHasBeenFullScreen = true;
            SetConfig("monitorfrequency", TString::Format("%d", context.GetDisplayMode().mRefreshRate));
            d.mDisplayBits = context.GetDisplayMode().mBits;
            d.mDisplayReady = true;
        }
        return;
    }

    // The display could not be made.
    if (context.mFewColours) {
        if (!quiet) {
            host.ShowMessage("Error",
                "DirectX requires that you have your screen set to 256 color mode or higher for any "
                "DirectX application to run. Please go to your control panel and select 256 color mode "
                "or install new video drivers to run this game. Exiting.");
        }
        // Should the process survive the exit call, the next SetDisplay tries to exit again.
        d.mFatal = true;
        host.ExitProcess(-1);
    }
    // A host window gets no change of mode; the display stays broken, and a later call may retry
    // after the one second pause.
    if (host.HasHostWindow()) {
        MarkBroken();
        return;
    }
    // Full screen has worked before in this run, so the failure is taken as passing: the display
    // is marked broken for a later retry instead of falling back to a window.
    if (d.mHasBeenFullScreen && fullScreen) {
        MarkBroken();
        host.Sleep(150);
        return;
    }
    const bool active = host.IsActive();
    const bool foreground = host.IsWindowForeground();
    // A first failure while the application is inactive or in the background proves nothing about
    // the mode, so no fallback starts.
    if (!d.mInFallback && (!active || !foreground)) {
        WriteLog("SetDisplay marking DirectX Broken: %s, %s", active ? "ACTIVE" : "INACTIVE",
            foreground ? "FOREGROUND" : "BACKGROUND");
        MarkBroken();
        return;
    }
    const bool tooLarge = context.WindowExceedsDesktop(width, height);
    // The conditions under which a window cannot work. They choose between the general fallback,
    // which tries the other mode, and the branch at the end, which names the reason and goes to
    // full screen.
    const bool obstacle = context.mDesktopColours != -1 || tooLarge || context.mWindowOutOfVideoMemory;
    if (fullScreen || !obstacle) {
        // The flag is still set from the first attempt, so both modes have failed. This check also
        // ends the recursion.
        if (d.mInFallback) {
            WriteLog("ERROR FALLBACK FAILED");
            host.ShowMessage("Error",
                "Failed to initialize window. Please try running the game again. If that doesn't "
                "help, try changing the screen resolution and color depth. If that fails, then "
                "your video card does not support this game.");
            host.PostQuit();
            d.mFatal = true;
            return;
        }
        d.mInFallback = true;
        // Must be cleared by hand, or the nested call would sleep and return at the re-entrancy
        // check. The scope object clears it once more on the way out, which does no harm.
        d.mInSetDisplay = false;
        if (fullScreen) {
            SetDisplay(width, height, false, force, quiet, false);
            if (!quiet)
                host.ShowMessage("Error",
                    "Failed to initialize full screen mode. Your video card is not supported. "
                    "Trying to run in a window.");
        } else {
            if (!quiet)
                host.ShowMessage("Error", "Failed to initialize windowed mode. Trying full screen.");
            SetDisplay(width, height, true, false, quiet, false);
        }
        return;
    }
    if (!quiet) {
        // The first matching reason wins: palette, then desktop size, then memory.
        const char* text = context.mDesktopColours != -1
            ? "Cannot run in 256 color mode or lower in a window. Switching to full screen."
            : tooLarge ? "Cannot run in a window when your desktop is set to 800x600 or lower "
                         "resolution. Switching to full screen."
                       : "Cannot run in a window: Insufficient video memory. Switching to full screen.";
        host.ShowMessage("Error", text);
    }
    d.mInFallback = true;
    d.mInSetDisplay = false;
    SetDisplay(width, height, true, force, quiet, false);
}

void TPlatform::SetDefaultDeviceState()
{
    SetAmbientColor(TColor(1, 1, 1, 1));
    SetZEnable(true);
    SetZWrite(true);
    // Held by reference, so each assignment changes the device's state directly. The blend factors
    // give source * alpha + target * (1 - alpha), and both stages multiply the texture by the
    // current colour.
    TRenderStates& s = mData->mDevice->States();
    s.mLighting = true;
    s.mSrcBlend = TBlendFactor::kSrcAlpha;
    s.mDstBlend = TBlendFactor::kInvSrcAlpha;
    s.mBlend = true;
    s.mFilter = TTextureFilter::kLinear;
    s.mColorOp = TTextureOp::kModulate;
    s.mColorArg1 = kArgTexture;
    s.mColorArg2 = kArgCurrent;
    s.mAlphaOp = TTextureOp::kModulate;
    s.mAlphaArg1 = kArgTexture;
    s.mAlphaArg2 = kArgCurrent;
    s.mAlphaTest = true;
    s.mAlphaRef = 1;
    SetShadeMode(2);
}

// Refuses a window in the cases where SetDisplay would force full screen anyway, which saves a
// pointless rebuild. True means only that the request was passed on; IsFullScreen() tells which
// mode is in effect.
bool TPlatform::ToggleFullScreen(bool fullScreen)
{
    TPlatformData& d = *mData;
    TDXContext& context = *d.mContext;
    if (!fullScreen) {
        if (context.mDesktopColours != -1 || context.mWindowOutOfVideoMemory || d.mLowMemoryVideo
            || context.WindowExceedsDesktop(
                d.mTargetRect.mRight - d.mTargetRect.mLeft, d.mTargetRect.mBottom - d.mTargetRect.mTop)) {
            return false;
        }
    }
    SetDisplay(d.mTargetRect.mRight - d.mTargetRect.mLeft, d.mTargetRect.mBottom - d.mTargetRect.mTop, fullScreen,
        false, false, false);
    return true;
}

bool TPlatform::IsFullScreen() const
{
    return mData->mFullScreen;
}

void TPlatform::GetDisplayMode(int& width, int& height, bool& fullScreen) const
{
    width = mData->mTargetRect.mRight - mData->mTargetRect.mLeft;
    height = mData->mTargetRect.mBottom - mData->mTargetRect.mTop;
    fullScreen = mData->mFullScreen;
}

void TPlatform::ReadDesktopMode()
{
    mData->mContext->ReadDesktop();
}

void TPlatform::SetOption(const TString& name, const TString& value)
{
    TPlatformData& d = *mData;
    // Any positive number switches an option on; 0 and negative numbers switch it off.
    const bool on = value.ToInt() > 0;
    if (name == "antialias") {
        d.mAntialias = on;
        if (d.mDevice)
            d.mDevice->States().mAntialias = on;
    } else if (name == "hint_antialias") {
        // Unlike "antialias", which reaches an existing device at once, the hint takes effect only
        // when SetDisplay next creates a display.
        d.mHintAntialias = on;
    } else if (name == "new_subtractive") {
        d.mNewSubtractive = on;
    } else if (name == "new_render_blend") {
        d.mNewRenderBlend = on;
    }
}

TString TPlatform::GetOption(const TString& name) const
{
    const TPlatformData& d = *mData;
    auto flag = [](bool on) { return TString(on ? "1" : "0"); };
    if (name == "antialias")
        return flag(d.mAntialias);
    if (name == "hint_antialias")
        return flag(d.mHintAntialias);
    if (name == "new_subtractive")
        return flag(d.mNewSubtractive);
    // The low memory setting counts by itself, since SetDisplay then asks for 16 bits; 15-bit
    // modes are reported as 16-bit too.
    if (name == "16bitmode")
        return flag(d.mLowMemoryVideo || d.mDisplayBits == 16 || d.mDisplayBits == 15);
    return TString();
}

void TPlatform::SetVsync(bool on)
{
    mData->mContext->mVsyncInWindow = on;
}

TDisplayCaps TPlatform::GetDisplayCaps() const
{
    const TDXContext& context = *mData->mContext;
    const TDeviceFacts& facts = context.GetDeviceFacts();
    TDisplayCaps caps;
    caps.mHardware = facts.mHardware;
    caps.mTransformAndLighting = facts.mTransformAndLighting;
    caps.mMaxTextureWidth = facts.mMaxTextureWidth;
    caps.mMaxTextureHeight = facts.mMaxTextureHeight;
    // Taken from the platform data rather than the device facts because SetDisplay has folded the
    // aspect limit into it.
    caps.mSquareTexturesOnly = mData->mSquareTexturesOnly;
    caps.mSeparateTextureMemory = mData->mSeparateTextureMemory;
    caps.mDisplayBits = mData->mDisplayBits;
    caps.mVideoMemory = facts.mVideoMemory;
    caps.mDescription = facts.mDescription.c_str();
    return caps;
}

void TPlatform::HandleOutOfVideoMemory()
{
    TPlatformData& d = *mData;
    // The setting can be switched on once only, so repeated calls do not write the file or raise
    // the notice again.
    if (d.mLowMemoryVideo || !d.mDirect3D)
        return;
    WriteLog("OutOfVideoMemory triggered!");
    d.mLowMemoryVideo = true;
    MarkBroken();
    // Restore() sees this and rebuilds the display, and SetDisplay shows the message and clears
    // the flag.
    d.mReconfigureNotice = true;
    TXmlNode root("Settings");
    root.SetAttribute("LowMemoryVideo", "1");
    TString text = root.ToText();
    TFile file;
    // The TPlatformData constructor reads this attribute at the next start. If the file cannot be
    // opened, the setting holds for this run only.
    if (file.Open(kDisplaySettingsFile, kFileWriteText)) {
        file.Write(text.CStr(), text.Length());
        file.Close();
    }
}

// Nothing to flip: an SDL display keeps no surface of its own that would
// hide the system's windows.
void TPlatform::FlipToGdi() {}

// ---------------------------------------------------------------- frames

void TPlatform::MarkBroken()
{
    // Each call moves the time forward, which also restarts the one second pause of SetDisplay
    // inside a host window.
    mData->mBrokenTime = mHost->GetTime();
    mData->mBroken = true;
    SetConfig("dxbroken", "1");
}

void TPlatform::MarkBrokenThrottled()
{
    unsigned now = mHost->GetTime();
    // Within 250 ms of the last break the call changes nothing, not even the time, so a steady
    // stream of calls still gets through about four times a second.
    if (now - mData->mBrokenTime <= 250)
        return;
    mData->mBroken = true;
    SetConfig("dxbroken", "1");
    mData->mBrokenTime = now;
}

std::unique_ptr<TTextureData> TPlatform::CreateTextureData()
{
    return std::make_unique<TTextureData>();
}

bool TPlatform::IsReady()
{
    TPlatformData& d = *mData;
    if (d.mBroken)
        return false;
    if (d.mDirectDraw && d.mDirect3D && d.mDevice)
        return true;
    // Not a plain query: a missing interface marks the display broken, so the following calls
    // return at the first check.
    MarkBroken();
    return false;
}

bool TPlatform::IsActive() const
{
    // mData is null while the platform data is being built or destroyed, although Instance()
    // already or still returns the platform.
    return mData && mData->mDisplayReady && !mData->mBroken;
}

bool TPlatform::IsPresentDone() const
{
    if (!mData || !mData->mContext || !mData->mBackBuffer)
        return false;
    if (!mData->mContext->mDisplay.IsFlipComplete(mHost->GetTime()))
        return false;
    // Only a flip still in progress counts as unfinished. Other failures count as done and are
    // left to BeginDraw, which logs them.
    return TDisplayFaults::Take(TFaultSite::kPresentStatus) != TDisplayResult::kStillDrawing;
}

unsigned TPlatform::GetFlipWait() const
{
    if (!mData || !mData->mContext)
        return 0;
    return mData->mContext->mDisplay.FlipWait(mHost->GetTime());
}

void TPlatform::WaitForPresent()
{
    while (TDisplayFaults::Take(TFaultSite::kPresentStatus) == TDisplayResult::kStillDrawing)
        mHost->Sleep(1);
}

void TPlatform::ResetWorkingCount()
{
    mData->mWorkingCount = 0;
}

// True means that a scene is open and EndDraw has to close it. On false nothing may be drawn; the
// frame is skipped and the caller can try again later.
bool TPlatform::BeginDraw()
{
    TPlatformData& d = *mData;
    if (!d.mDevice || d.mBroken)
        return false;
    TDXContext& context = *d.mContext;
    if (context.IsFrontLost()) {
        // Losing the front surface in the background is expected, so only a foreground window
        // marks the display broken.
        if (mHost->IsWindowForeground())
            MarkBroken();
        return false;
    }
    if (d.mBackBuffer->IsLost())
        return false;
    TDisplayResult status = TDisplayFaults::Take(TFaultSite::kPresentStatus);
    // Does not wait for the flip: the frame is given up and the caller keeps control.
    if (status == TDisplayResult::kStillDrawing)
        return false;
    if (Failed(status))
        LogDisplayError(status);
    context.PrepareFrame();

    TDisplayResult result = d.mDevice->BeginScene();
    if (result == TDisplayResult::kSurfaceLost) {
        WriteLog("TRenderer::BeginDraw: DDERR_SURFACELOST on BeginScene");
        // This scene was begun from within Restore(), which cannot run twice at once, so the
        // display is only marked broken.
        if (d.mInRestore) {
            MarkBroken();
            return false;
        }
        d.Restore();
        // Restore() may have replaced the device through SetDisplay or returned without success,
        // so both members are read again before the one retry.
        if (d.mBroken || !d.mDevice) {
            d.mInScene = false;
            return false;
        }
        result = d.mDevice->BeginScene();
        if (Failed(result)) {
            LogDisplayError(result);
            MarkBroken();
            d.mInScene = false;
            return false;
        }
    } else if (Failed(result)) {
        LogDisplayError(result);
        d.mInScene = false;
        return false;
    }
    // Restore() reads this count to judge whether the display has worked since it was last set up.
    d.mWorkingCount += 1;
    // A clear is confined to the current viewport, so the viewport covers the whole target for the
    // clear and then returns to the one in use.
    ApplyViewport(d.mTargetRect);
    context.ClearTarget(false, true);
    ApplyViewport(d.mViewport);
    d.mInScene = true;
    return true;
}

void TPlatform::EndDraw(bool present)
{
    TPlatformData& d = *mData;
    // Does nothing unless BeginDraw succeeded, so an unmatched call is harmless.
    if (!d.mInScene)
        return;
    d.mInScene = false;
    if (!d.mDevice)
        return;
    TDisplayResult result = d.mDevice->EndScene();
    if (result == TDisplayResult::kSceneEndFailed) {
        MarkBroken();
        return;
    }
    if (Failed(result))
        LogDisplayError(result);
    // The result is reused, so a failed EndScene and a failed present go through the same recovery
    // below. A failed EndScene is not presented.
    if (present && !mHost->IsDrawingSuspended() && Succeeded(result))
        result = d.mContext->PresentFrame();
    if (result == TDisplayResult::kSurfaceLost) {
        WriteLog("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene");
        d.Restore();
    } else if (Failed(result)) {
        LogDisplayError(result);
        WriteLog("TPlatform::EndDraw: Unexpected error (see above) on UpdateFrame or EndScene");
        d.Restore();
    }
}

void TPlatform::RestoreAssets()
{
    if (!IsReady()) {
        WriteLog("RestoreAssets: DX broken");
        return;
    }
    // The assets come first so that the listeners and the repainted windows find them restored.
    mHost->RestoreAllAssets();
    mHost->RunRestoreListeners();
    mHost->InvalidateWindows();
}

// ---------------------------------------------------------------- device state

void TPlatform::SetWorldTransform(const TMat4& matrix)
{
    if (mData->mDevice)
        mData->mDevice->SetTransform(TTransformKind::kWorld, ToDevice(matrix));
}

void TPlatform::SetViewTransform(const TMat4& matrix)
{
    if (mData->mDevice)
        mData->mDevice->SetTransform(TTransformKind::kView, ToDevice(matrix));
}

void TPlatform::SetProjectionTransform(const TMat4& matrix)
{
    if (mData->mDevice)
        mData->mDevice->SetTransform(TTransformKind::kProjection, ToDevice(matrix));
    // Stored even without a device, unlike the world and view matrices, which are dropped in that
    // case.
    mData->mProjection = matrix;
    mData->mProjectionDirty = true;
}

void TPlatform::SetPerspective(float nearPlane, float farPlane, float fieldOfView, float aspect)
{
    TPlatformData& d = *mData;
    d.mNear = nearPlane;
    d.mFar = farPlane;
    const TRect& v = d.mViewport;
    // The part of the viewport that is really visible: its overlap with the target and the clip
    // rectangle.
    TRect r(std::max({v.mLeft, d.mTargetRect.mLeft, d.mClipRect.mLeft}),
        std::max({v.mTop, d.mTargetRect.mTop, d.mClipRect.mTop}),
        std::min({v.mRight, d.mTargetRect.mRight, d.mClipRect.mRight}),
        std::min({v.mBottom, d.mTargetRect.mBottom, d.mClipRect.mBottom}));
    const float rw = static_cast<float>(r.mRight - r.mLeft), rh = static_cast<float>(r.mBottom - r.mTop);
    const float vw = static_cast<float>(v.mRight - v.mLeft), vh = static_cast<float>(v.mBottom - v.mTop);
    // Aspect here is height over width, so a visible area of 800 by 600 gives 0.75.
    if (aspect == 0.0f && rw != 0.0f)
        aspect = rh / rw;
    const float k = vh != 0.0f ? rh / vh : 1.0f;
    // Narrows the angle to the visible share of the height so that clipping cuts the picture
    // instead of shrinking it. With half the height visible, 90 degrees become 2 * atan(0.5),
    // about 53.
    if (k != 1.0f)
        fieldOfView = 2.0f * std::atan(std::tan(fieldOfView / 2.0f) * k);
    TVec2 offset;
    if (vw != 0.0f && vh != 0.0f) {
        // Moves the projection centre to match the cut. A viewport from 0 to 800 visible only up
        // to 400 gives -0.5; equal cuts on both sides cancel to 0.
        offset.x = (r.mRight - v.mRight) / vw + (r.mLeft - v.mLeft) / vw;
        offset.y = (r.mBottom - v.mBottom) / vh + (r.mTop - v.mTop) / vh;
    }
    d.mProjection.SetPerspective(nearPlane, farPlane, fieldOfView, aspect, offset);
    if (d.mDevice)
        d.mDevice->SetTransform(TTransformKind::kProjection, ToDevice(d.mProjection));
}

bool TPlatform::ApplyViewport(const TRect& rect)
{
    TPlatformData& d = *mData;
    if (!d.mDevice)
        return false;
    const int targetWidth = d.mTargetRect.mRight - d.mTargetRect.mLeft;
    const int targetHeight = d.mTargetRect.mBottom - d.mTargetRect.mTop;
    int left = std::max(rect.mLeft, 0), top = std::max(rect.mTop, 0);
    int right = std::max(rect.mRight, left), bottom = std::max(rect.mBottom, top);
    // A rectangle wholly past the edge keeps one pixel instead of a negative size: 900 to 1000 on
    // a target 800 wide becomes left 799, width 1.
    if (left >= targetWidth)
        left = targetWidth - 1;
    if (top >= targetHeight)
        top = targetHeight - 1;
    int width = std::min(targetWidth, right) - left;
    int height = std::min(targetHeight, bottom) - top;
    if (mHost->IsChildMode()) {
        const float s = mHost->GetViewportScale();
        auto scaled = [s](int v) { return static_cast<int>(v * s + 0.5f); };
        left = scaled(left);
        top = scaled(top);
        width = scaled(width);
        height = scaled(height);
        if (s != 0.0f) {
            // Position and size are rounded separately and can pass the edge together. At scale
            // 1.5 on a target 2 wide, left 1 and width 1 both become 2 while the target becomes 3,
            // so the width is cut to 1.
            width = std::min(width, scaled(targetWidth) - left);
            height = std::min(height, scaled(targetHeight) - top);
        }
    }
    TDisplayResult result = d.mDevice->SetViewport({left, top, width, height, 0.0f, 1.0f});
    if (Failed(result)) {
        LogDisplayError(result);
        return false;
    }
    return true;
}
