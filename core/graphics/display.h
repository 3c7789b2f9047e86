#pragma once
// The screen side of the display: the display system with the front (the
// window's presentation) and the back surface that drawing goes into, opened
// full screen or in a window; presents frames and keeps the window's screen
// rectangle.
#include "core/platform/rect.h"
#include "port/display/displaysystem.h"
#include "port/display/presenter.h"

#include <memory>
#include <vector>

struct SDL_Window;

class CDisplay {
public:
    CDisplay();
    virtual ~CDisplay();
    CDisplay(const CDisplay&) = delete;
    CDisplay& operator=(const CDisplay&) = delete;

    // Releases the surfaces, the presentation and the display system.
    virtual void ReleaseAll();
    // flags: the low 16 bits are options (4: anti-aliasing hint), the high
    // 16 bits the number of the display device to try, 0 for the default.
    TDisplayResult OpenFullScreen(SDL_Window* window, int width, int height, int bits, int flags);
    // flags: 2 the window lives in a host and keeps its size, 4 anti-aliasing
    // hint. Presentation clips to the window itself.
    TDisplayResult OpenWindowed(SDL_Window* window, int width, int height, bool videoMemory, int flags);
    // Presents the back buffer as a new frame at `now` (milliseconds). The
    // front is what the screen shows; it is brought up to date from the back
    // buffer only when something reads it (UpdateFront).
    TDisplayResult ShowFrame(uint32_t now);
    // Presents the front again after the cursor changed it between frames,
    // within `changed` when given.
    TDisplayResult ShowFront(const TRectI* changed = nullptr);
    // Copies the last frame to the front when the front lags behind it.
    // Called between frames, while the back buffer still holds that frame.
    void UpdateFront();
    // The last frame's flip has completed (the display has shown it).
    bool IsFlipComplete(uint32_t now) const { return mPresenter.IsFlipComplete(now); }
    uint32_t FlipWait(uint32_t now) const { return mPresenter.FlipWait(now); }
    void RefreshWindowRect();
    void GetWindowTopLeft(int& x, int& y);
    void ResetDisplayMode();
    // A new surface of the display system; E_POINTER-like kNoObject without
    // one, kInvalidArgument without a place for the result.
    TDisplayResult MakeSurface(
        std::shared_ptr<TSurface>* out, int width, int height, const TPixelFormat* format, uint32_t use);
    // What the window shows (ARGB words).
    bool ReadPresentedFrame(std::vector<uint32_t>* pixels, int* width, int* height)
    {
        return mPresenter.ReadFrame(pixels, width, height);
    }
    // Frames wait for the vertical blank from the next frame on.
    void SetVsync(bool on) { mPresenter.SetVsync(on); }

    TDisplaySystem* mDirectDraw = nullptr;
    // What the screen shows: lost with the other surfaces when the display
    // is taken away. The drawn cursor moves over it between frames.
    std::shared_ptr<TSurface> mFront;
    std::shared_ptr<TSurface> mBack;
    SDL_Window* mWindow = nullptr;
    TRect mWindowRect{};
    bool mWindowed = false;
    bool mOpenedOnce = false;

private:
    TDisplayResult CreateSystem();

    std::unique_ptr<TDisplaySystem> mSystem;
    TPresenter mPresenter;
    bool mFrontStale = false;
};

// The common DirectX error line for a failed display call, after reporting
// a shortage of video memory to the display layer.
// The default arguments name the caller's source position (both compilers
// we build with provide these built-ins; clang 14 lacks std::source_location).
void LogDisplayError(TDisplayResult result, const char* file = __builtin_FILE(), int line = __builtin_LINE());
