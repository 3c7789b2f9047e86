// Everything that ties the program to one display device.
#include "core/graphics/dxcontext.h"

#include "core/graphics/displayhost.h"
#include "core/graphics/platform.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "port/display/faults.h"
#include "port/system/systeminfo.h"

#include <algorithm>
#include <cstring>

namespace {

// The frame of a captioned window around its client area.
constexpr int kFrameEdge = 2;
constexpr int kFrameSize = 4;
constexpr int kCaptionHeight = 23;

// Capability words in a fixed order, little-endian, for the diagnostics.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    // The lowest byte goes first: 0x12345678 is stored as 78 56 34 12, and HexEncode then prints
    // it in that order.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

bool IsWindowsVistaOrLater()
{
    // The system version is asked for once, on the first call, and the answer is kept for the rest
    // of the run.
    static const bool answer = GetOsVersion().mMajor > 5;
    return answer;
}

bool IsWindowsXpOrLater()
{
    // Version 5.0 is excluded while 5.1 and 5.2 count, as does any major version above 5.
    static const bool answer = GetOsVersion().mMajor > 5 || (GetOsVersion().mMajor == 5 && GetOsVersion().mMinor != 0);
    return answer;
}

TString HexEncode(const uint8_t* bytes, int count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    TString out;
    for (int i = 0; i < count; ++i) {
        // The high half of the byte comes first, so 0x3F becomes "3F". A count of zero gives an
        // empty string.
        out.AppendChar(kDigits[bytes[i] >> 4]);
        out.AppendChar(kDigits[bytes[i] & 15]);
    }
    return out;
}

TDXContext::TDXContext()
{
    ReadDesktop();
}

TDXContext::~TDXContext()
{
    // ReleaseAll leaves the cursor's own resources alone, since Create calls it too; the
    // destructor therefore releases them in a separate step.
    ReleaseAll();
    ReleaseCursor();
}

void TDXContext::ReadDesktop()
{
    TDesktopMode desktop = TDisplaySystem::Desktop();
    mDesktopColours = desktop.mColours;
    mDesktopWidth = desktop.mWidth;
    mDesktopHeight = desktop.mHeight;
}

bool TDXContext::WindowExceedsDesktop(int width, int height) const
{
    // An 800 by 600 window needs a desktop of at least 806 by 629: 800 + 2 + 4 across and 600 + 2
    // + 4 + 23 down. An exact fit is accepted.
    return mDesktopWidth < width + kFrameEdge + kFrameSize
        || mDesktopHeight < height + kFrameEdge + kFrameSize + kCaptionHeight;
}

void TDXContext::ReleaseAll()
{
    // The mutex has to be recursive: Create already holds it when it calls this method, and also
    // when it calls itself for 16 bits.
    std::lock_guard<std::recursive_timed_mutex> lock(mMouseMutex);
    // The device draws into the back surface that mDisplay holds, so it goes first and the
    // display's surfaces go last.
    mDevice.reset();
    mDepth.reset();
    mDisplay.ReleaseAll();
    mPosKnown = false;
    // The screen that showed the cursor is gone with its background.
    mCursorDrawn = false;
}

bool TDXContext::Create(SDL_Window* window, bool fullScreen, int width, int height, int bits, int flags)
{
    std::lock_guard<std::recursive_timed_mutex> lock(mMouseMutex);
    TDisplayHost& host = GetDisplayHost();
    const bool childMode = host.IsChildMode();
    // A child of a host is never full screen. Clearing the flag also lets it try again after an
    // earlier shortage of video memory, which would otherwise end the call further down.
    if (childMode) {
        fullScreen = false;
        mWindowOutOfVideoMemory = false;
    }
    ReleaseAll();
    ReadDesktop();
    if (!childMode && !fullScreen && WindowExceedsDesktop(width, height))
        return false;
    // A desktop value of -1 skips these tests. Otherwise 16 or less fails in both modes and sets
    // mFewColours, and a larger value leaves only full screen possible.
    if (mDesktopColours != -1) {
        if (mDesktopColours <= 16) {
            mFewColours = true;
            return false;
        }
        if (!fullScreen)
            return false;
    }
    // Once a window has run out of video memory, later windowed calls fail here without opening
    // anything. Full screen can still be tried.
    if (!fullScreen && mWindowOutOfVideoMemory)
        return false;

    TDisplayResult result;
    if (fullScreen) {
        result = mDisplay.OpenFullScreen(window, width, height, bits, flags);
    } else {
        if (childMode) {
            float scale = host.GetViewportScale();
            // Adding 0.5 before the cast rounds to the nearest pixel: 641 at a scale of 1.5 is
            // 961.5 and becomes 962. The scaled size is then used for the depth surface and
            // mDisplayMode as well.
            width = static_cast<int>(width * scale + 0.5f);
            height = static_cast<int>(height * scale + 0.5f);
        }
        result = mDisplay.OpenWindowed(window, width, height, mBackBufferInVideoMemory, flags);
        if (result == TDisplayResult::kOutOfVideoMemory)
            mWindowOutOfVideoMemory = true;
    }
    if (Failed(result))
        return false;
    mDisplayMode = mDisplay.mDirectDraw->Mode();
    // In a window the mode describes the window rather than the desktop: its size, the depth of
    // the back buffer and a fixed rate of 60.
    if (!fullScreen)
        mDisplayMode = {width, height, static_cast<int>(mDisplay.mBack->Format().mBits), 60};

    // The one device must rasterise in hardware (or run inside a host), shade
    // Gouraud and draw at the display's depth.
    mDeviceFacts = TDisplaySystem::Facts();
    const TDeviceFacts& facts = mDeviceFacts;
    mHardwareDevice = facts.mHardware;
    if ((!facts.mHardware && !childMode) || !facts.mGouraudShading) {
        WriteLog("TDXContext::Create failed! Could not find a hardware renderer.");
        ReleaseAll();
        return false;
    }

    mZBufferBits = 0;
    // The first listed depth of at least 16 wins, not the largest: 8, 24, 16 gives 24. With none,
    // mZBufferBits stays 0.
    for (int depthBits : facts.mDepthBits) {
        if (depthBits >= 16) {
            mZBufferBits = depthBits;
            break;
        }
    }
    // The depth surface has the back buffer's size, scaling included, because it is attached to it
    // below. Without a hardware device it is placed in system memory.
    result = mDisplay.MakeSurface(
        &mDepth, width, height, nullptr, kSurfaceDepth | (mHardwareDevice ? 0u : kSurfaceSystemMemory));
    if (Failed(result)) {
        if (result == TDisplayResult::kOutOfVideoMemory && !fullScreen)
            mWindowOutOfVideoMemory = true;
        LogDisplayError(result);
        ReleaseAll();
        return false;
    }
    mDisplay.mBack->AttachDepth(mDepth);

    result = TDisplayFaults::Take(TFaultSite::kCreateDevice);
    if (Failed(result)) {
        // This call fails in each case, but a back buffer outside video memory leaves a mark: the
        // next windowed Create passes it to OpenWindowed and asks for video memory.
        if (result == TDisplayResult::kSurfaceNotInVideoMemory)
            mBackBufferInVideoMemory = true;
        else if (result == TDisplayResult::kNoPaletteAttached)
            mDesktopColours = 32;
        else
            LogDisplayError(result);
        ReleaseAll();
        return false;
    }
    mDevice = std::make_unique<TRenderDevice>(mDisplay.mBack);
    ResetCursor();

    // Both sides must reach 1024, so a limit of 2048 by 512 fails. The device already exists at
    // this point, hence the full release.
    if (facts.mMaxTextureWidth < 1024 || facts.mMaxTextureHeight < 1024) {
        WriteLog("TDXContext::Create - context does not support 1024x1024 textures! Failing!");
        ReleaseAll();
        return false;
    }

    TString identifier = TString::Format(
        "Device identifier:  \n  Driver: '%s'\n  Description: '%s'\n  Version: %x:%x\n  Vendor ID: %x (%d)\n  Device "
        "ID: %x (%d)\n  SubSys:  : %x (%d)\n  Revision:  %x (%d)\n  GUID:      %x:%x:%x:%x\n",
        facts.mDriver.c_str(), facts.mDescription.c_str(), facts.mVersionHigh, facts.mVersionLow, facts.mVendorId,
        facts.mVendorId, facts.mDeviceId, facts.mDeviceId, facts.mSubSystemId, facts.mSubSystemId, facts.mRevision,
        facts.mRevision, facts.mGuid[0], facts.mGuid[1], facts.mGuid[2], facts.mGuid[3]);
    WriteLog("%s", identifier.CStr());
    mDiagnostics.Append(identifier);

    // Work-arounds for adapters with known faults.
    TPlatform* platform = TPlatform::Instance();
    if (facts.mDescription.find("Intel") != std::string::npos)
        SetConfig("brokenindexedverts", "1");
    if (platform && facts.mDescription == "SiS Mirage 3 Graphics")
        platform->mExpandIndexed = true;
    // The nested call begins by releasing the display just opened, then opens it again at 16 bits.
    // It can't repeat itself, because bits is then no longer above 16. Child mode is excluded, so
    // width and height still hold the caller's unscaled values here.
    if (platform && platform->mExpandIndexed && IsEnabled("largevramusage") && IsWindowsVistaOrLater() && !HasPqOption()
        && !childMode && bits > 16) {
        platform->GetData()->mLowMemoryVideo = true;
        return Create(window, fullScreen, width, height, 16, flags);
    }

    std::vector<uint8_t> caps;
    // The order of the words is the format of the diagnostics: two words make 16 hex digits after
    // DDCAPS, and the six below make 48 after D3DDESC.
    PutWord(caps, static_cast<uint32_t>(mDisplay.mDirectDraw->TotalVideoMemory()));
    PutWord(caps, static_cast<uint32_t>(mDisplay.mDirectDraw->FreeVideoMemory()));
    std::vector<uint8_t> desc;
    for (uint32_t word : {facts.mHardware ? 1u : 0u, facts.mTransformAndLighting ? 1u : 0u,
             static_cast<uint32_t>(facts.mMaxTextureWidth), static_cast<uint32_t>(facts.mMaxTextureHeight),
             static_cast<uint32_t>(facts.mMaxTextureAspect), facts.mSquareTexturesOnly ? 1u : 0u})
        PutWord(desc, word);
    mDiagnostics.Append(TString::Format("DDCAPS: %s\n", HexEncode(caps.data(), static_cast<int>(caps.size())).CStr()));
    mDiagnostics.Append(TString::Format("D3DDESC: %s\n", HexEncode(desc.data(), static_cast<int>(desc.size())).CStr()));
    return true;
}

TDisplayResult TDXContext::ClearTarget(bool colour, bool depth)
{
    // There is no device before a successful Create or after ReleaseAll.
    if (!mDevice)
        return TDisplayResult::kNoObject;
    return mDevice->Clear(colour, 0, depth, 1.0f);
}

bool TDXContext::PrepareFrame()
{
    // The back surface keeps the last frame in both modes, and the cursor
    // leaves it again right after each presentation, so a frame starts from
    // what the screen shows without a copy.
    return true;
}

TDisplayResult TDXContext::PresentFrame()
{
    // Held until the background is back in place, so that no other holder of the mutex finds the
    // back buffer with the cursor still drawn in it.
    std::lock_guard<std::recursive_timed_mutex> lock(mMouseMutex);
    mDisplay.RefreshWindowRect();
    // The order matters: the cursor image comes back first, then the save-unders, and drawing
    // needs both. The flags are tested again afterwards because either step may leave its flag
    // set.
    if (mCursorLost)
        RestoreMouseImage();
    if (mSaveUnderInvalid)
        MakeSaveUnders();
    // A cursor that cannot be set up again leaves the frame without a cursor
    // rather than unshown.
    if (!mCursorLost && !mSaveUnderInvalid)
        DrawCursor(-1, -1, true);
    // Full screen frames always wait for the vertical blank, windowed ones only with
    // mVsyncInWindow. It is set for each frame, so a change takes effect with the next one.
    mDisplay.SetVsync(!mDisplay.mWindowed || mVsyncInWindow);
    // The result is kept until the end so that the background returns to the back buffer even when
    // presenting failed. Without a drawn cursor the front is not copied here and stays stale until
    // ShowFront needs it.
    const TDisplayResult result = mDisplay.ShowFrame(GetDisplayHost().GetTime());
    // The screen keeps the cursor; the back buffer gets its background back.
    // The drawn cursor moves over the front between frames, from another
    // thread too, so the front takes the frame now, with the cursor, while
    // the back buffer still holds it.
    if (mCursorDrawn) {
        mDisplay.UpdateFront();
        RestoreBackground(GetBackBuffer(), true);
    }
    return result;
}

void TDXContext::GetWindowOrigin(int& x, int& y)
{
    // The rectangle is read afresh on each call, so a moved window gives its current corner; full
    // screen gives (0, 0).
    mDisplay.GetWindowTopLeft(x, y);
}
