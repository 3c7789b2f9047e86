// The screen side of the display.
#include "core/graphics/display.h"

#include "core/graphics/displayhost.h"
#include "core/graphics/platform.h"
#include "core/platform/log.h"

#include <SDL.h>

#include <cstring>

void LogDisplayError(TDisplayResult result, const char* file, int line)
{
    if (result == TDisplayResult::kOutOfVideoMemory) {
        if (TPlatform* platform = TPlatform::Instance())
            platform->HandleOutOfVideoMemory();
    }
    // Cuts the directories off: "core/graphics/display.cpp" is logged as "display.cpp", and a name
    // without a slash is kept whole.
    const char* base = std::strrchr(file, '/');
    WriteLog("DX Error: %s (0x%x), File %s, Line %d", "", ResultCode(result), base ? base + 1 : file, line);
}

CDisplay::CDisplay() = default;

CDisplay::~CDisplay()
{
    // Called from the destructor, the virtual call runs this class's own version even when a
    // derived class overrides it, since the derived part is already gone.
    ReleaseAll();
}

void CDisplay::ReleaseAll()
{
    // The surfaces go before the display system that created them. mDirectDraw is only a bare
    // alias of mSystem's object, so it must be cleared along with it.
    mBack.reset();
    mFront.reset();
    mFrontStale = false;
    mPresenter.Close();
    mSystem.reset();
    mDirectDraw = nullptr;
}

TDisplayResult CDisplay::CreateSystem()
{
    mSystem = std::make_unique<TDisplaySystem>();
    mDirectDraw = mSystem.get();
    return TDisplayResult::kOk;
}

TDisplayResult CDisplay::OpenFullScreen(SDL_Window* window, int width, int height, int bits, int flags)
{
    // Flags of 0x10004 mean device 1 with option 4. Since only device 0 can be opened, the loop
    // makes one real attempt: a failure raises the number to 1, and the next turn releases what
    // was opened and reports the failure.
    int device = flags >> 16;
    for (;;) {
        ReleaseAll();
        if (device > 0) {
            // The display system is the only device and the default one:
            // no further device is left to try.
            WriteLog("Failed to create a DirectDraw device after trying all GUIDs");
            // The message box is for a display that has never opened on this object; once one has,
            // a later failure is only logged and returned.
            if (!mOpenedOnce) {
                GetDisplayHost().ShowMessage("Error",
                    "Sorry, but this product isn't compatible with your display. Try using a different "
                    "display (for instance, the main display in your laptop), if you have the option.");
            }
            return TDisplayResult::kFailed;
        }
        CreateSystem();
        int wanted = bits;
        // Below 16 MiB of free video memory a deeper request drops to 16 bits: 32 wanted with 8
        // MiB free becomes 16.
        if (mSystem->FreeVideoMemory() < 16777216u && wanted > 16)
            wanted = 16;
        // The first mode of the exact size; one of the wanted depth ends the
        // search, a 16-bit one replaces any other earlier choice.
        int chosen = 0;
        for (const TDisplayMode& mode : TDisplaySystem::Facts().mModes) {
            if (mode.mWidth != width || mode.mHeight != height || mode.mBits <= 14)
                continue;
            if (mode.mBits == wanted) {
                chosen = mode.mBits;
                break;
            }
            // With 32 wanted and modes of 24, 16 and 32 bits in that order, the choice goes from
            // 24 to 16 to 32 and stops. If the list ended after 24 and 16, it would stay at 16.
            if (chosen == 0 || mode.mBits == 16)
                chosen = mode.mBits;
        }
        // No listed mode has this size, so the wanted depth is tried anyway and the presenter's
        // result decides.
        if (chosen == 0)
            chosen = wanted;
        TDisplayResult result = mPresenter.Open(window, width, height, chosen, true);
        if (Failed(result)) {
            WriteLog("Failed to create screen at %d bpp.", wanted);
            LogDisplayError(result);
            ++device;
            continue;
        }
        // The mode is recorded after opening because the refresh rate comes from the presenter.
        // TDXContext::Create reads it back as its display mode.
        mSystem->SetMode({width, height, chosen, mPresenter.RefreshRate()});
        WriteLog("Created screen at %d bpp.", wanted);
        // Only a chosen depth of 16 gives 16-bit surfaces; any other, 24 included, gets the 32-bit
        // format.
        TPixelFormat format = chosen == 16 ? TPixelFormat::Rgb565() : TPixelFormat::Xrgb8888();
        result = mSystem->CreateSurface(width, height, format, kSurfaceSystemMemory, &mFront);
        if (Succeeded(result))
            result = mSystem->CreateSurface(width, height, format, kSurfaceRenderTarget, &mBack);
        if (Failed(result) && (flags & 4)) {
            WriteLog("FAILED to create front buffer with DDSCAPS2_ENABLEALPHACHANNEL");
            result = mSystem->CreateSurface(width, height, format, kSurfaceRenderTarget, &mBack);
        }
        if (Failed(result)) {
            LogDisplayError(result);
            ++device;
            continue;
        }
        // RefreshWindowRect reads mWindow and mWindowed, so both must be set before it is called.
        mWindow = window;
        mWindowed = false;
        RefreshWindowRect();
        mBack->Fill(nullptr, 0);
        mOpenedOnce = true;
        return TDisplayResult::kOk;
    }
}

TDisplayResult CDisplay::OpenWindowed(SDL_Window* window, int width, int height, bool videoMemory, int flags)
{
    ReleaseAll();
    CreateSystem();
    TDisplayResult result = mPresenter.Open(window, width, height, 32, false);
    if (Failed(result)) {
        LogDisplayError(result);
        return result;
    }
    // A window leaves the system's mode as it is, apart from the refresh rate that the presenter
    // reports.
    TDisplayMode mode = mSystem->Mode();
    mode.mRefreshRate = mPresenter.RefreshRate();
    mSystem->SetMode(mode);
    if (!(flags & 2) && window) {
        // Keep the window's top-left corner on the desktop.
        int x = 0, y = 0;
        // Only negative coordinates are corrected, each on its own: a window at (-20, 50) moves to
        // (0, 50). Option 2 leaves the position alone.
        SDL_GetWindowPosition(window, &x, &y);
        if (x < 0 || y < 0)
            SDL_SetWindowPosition(window, x < 0 ? 0 : x, y < 0 ? 0 : y);
    }
    const TPixelFormat format = TPixelFormat::Xrgb8888();
    result = mSystem->CreateSurface(width, height, format, kSurfaceSystemMemory, &mFront);
    if (Succeeded(result)) {
        // The back surface is a render target either way; videoMemory only decides whether the
        // system memory flag is added.
        result = mSystem->CreateSurface(
            width, height, format, kSurfaceRenderTarget | (videoMemory ? 0u : kSurfaceSystemMemory), &mBack);
    }
    if (Failed(result)) {
        LogDisplayError(result);
        return result;
    }
    mWindow = window;
    mWindowed = true;
    RefreshWindowRect();
    mBack->Fill(nullptr, 0);
    mOpenedOnce = true;
    return TDisplayResult::kOk;
}

TDisplayResult CDisplay::ShowFrame(uint32_t now)
{
    if (!mFront || !mBack)
        return TDisplayResult::kNoObject;
    for (;;) {
        // A lost front is noticed before presenting, so the presenter isn't called for that frame.
        // A display that is still drawing is asked again at once, without a pause.
        TDisplayResult result = mFront->IsLost() ? TDisplayResult::kSurfaceLost : mPresenter.PresentFrame(*mBack, now);
        if (result == TDisplayResult::kStillDrawing)
            continue;
        if (result == TDisplayResult::kSurfaceLost) {
            // Both surfaces are restored, but the loss is still returned: this frame was not
            // shown, and the caller has to know.
            mFront->Restore();
            mBack->Restore();
        } else if (Succeeded(result)) {
            mFrontStale = true;
        }
        return result;
    }
}

void CDisplay::UpdateFront()
{
    // The stale mark survives an early return, so the copy stays due while either surface is lost.
    if (!mFrontStale || !mFront || !mBack || mFront->IsLost() || mBack->IsLost())
        return;
    mFront->Copy(0, 0, *mBack, nullptr);
    mFrontStale = false;
}

TDisplayResult CDisplay::ShowFront(const TRectI* changed)
{
    if (!mFront || mFront->IsLost())
        return TDisplayResult::kSurfaceLost;
    // Without this step a front that lags behind would put an older frame back on the screen.
    UpdateFront();
    return mPresenter.Present(*mFront, changed);
}

void CDisplay::RefreshWindowRect()
{
    // A window at (100, 50) of size 800 by 600 gives the rectangle (100, 50, 900, 650). Full
    // screen, or without a window, the rectangle is the whole desktop from (0, 0).
    if (mWindowed && mWindow) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(mWindow, &x, &y);
        SDL_GetWindowSize(mWindow, &w, &h);
        mWindowRect = TRect(x, y, x + w, y + h);
        return;
    }
    TDesktopMode desktop = TDisplaySystem::Desktop();
    mWindowRect = TRect(0, 0, desktop.mWidth, desktop.mHeight);
}

void CDisplay::GetWindowTopLeft(int& x, int& y)
{
    RefreshWindowRect();
    x = mWindowRect.mLeft;
    y = mWindowRect.mTop;
}

void CDisplay::ResetDisplayMode()
{
    // Flags of 0 take an SDL window out of full screen; a windowed display has nothing to undo.
    if (mSystem && mWindow && !mWindowed)
        SDL_SetWindowFullscreen(mWindow, 0);
}

TDisplayResult CDisplay::MakeSurface(
    std::shared_ptr<TSurface>* out, int width, int height, const TPixelFormat* format, uint32_t use)
{
    if (!mSystem)
        return TDisplayResult::kNoObject;
    if (!out)
        return TDisplayResult::kInvalidArgument;
    // A null format stands for 32-bit XRGB, which is what TDXContext passes for its depth surface.
    return mSystem->CreateSurface(width, height, format ? *format : TPixelFormat::Xrgb8888(), use, out);
}
