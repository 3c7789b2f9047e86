#pragma once
// Shows the back buffer in the window: one copy into the window's own
// surface, which the system then shows. Full screen uses the desktop's mode
// and keeps the game's picture whole, scaled and centred with black bars
// (letterboxed); a window gets a client area of the picture's size. While
// open, the pointer's points in the window's events are turned into points
// of the picture, wherever and however large it is shown, and a warp of the
// pointer to a point of the picture lands where that point is shown. The
// window's surface cannot wait for the vertical blank: with vertical sync
// asked for, a frame's flip completes at the display's next refresh, as the
// flip pacer counts it on the refresh rate of the window's display.

#include "port/display/flippacer.h"
#include "port/display/result.h"
#include "port/display/surface.h"
#include "port/window/pointer.h"

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

class TPresenter {
public:
    TPresenter() = default;
    ~TPresenter();
    TPresenter(const TPresenter&) = delete;
    TPresenter& operator=(const TPresenter&) = delete;

    // Prepares `window` for a display of width x height at `bits` (16 or 32).
    TDisplayResult Open(SDL_Window* window, int width, int height, int bits, bool fullScreen);
    void Close();
    bool IsOpen() const { return mWindow != nullptr; }
    bool IsFullScreen() const { return mFullScreen; }
    SDL_Window* Window() const { return mWindow; }

    // Frames wait for the display's refresh from now on.
    void SetVsync(bool on) { mVsync = on; }
    // Shows the surface again (the drawn cursor moved over it). With
    // `changed`, only that rectangle differs from the picture the window
    // shows, and only it is copied and shown again.
    TDisplayResult Present(const TSurface& back, const TRectI* changed = nullptr);
    // Shows a new frame presented at `now` (milliseconds); its flip
    // completes at the display's next refresh.
    TDisplayResult PresentFrame(const TSurface& back, uint32_t now);
    // Whether the last frame's flip has completed; how long until it does.
    bool IsFlipComplete(uint32_t now) const { return !mVsync || mPacer.IsComplete(now); }
    uint32_t FlipWait(uint32_t now) const { return mVsync ? mPacer.Wait(now) : 0; }
    // The display's refresh rate in Hz (60 when it gives none).
    int RefreshRate() const { return mPacer.GetRefreshRate(); }
    // Reads what the window shows as ARGB words at the window's size.
    bool ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height);

private:
    static int MapPointer(void* presenter, SDL_Event* event);
    // Scales the picture into the area of the window's surface, again only
    // where it differs from the picture shown there; SDL's result (0 when
    // done).
    int ScaleChangedRows(SDL_Surface* source, SDL_Surface* target, const SDL_Rect& area);

    SDL_Window* mWindow = nullptr;
    TShownPicture mPicture;
    int mBits = 32;
    bool mFullScreen = false;
    bool mVsync = false;
    // The window surface the bars beside a scaled picture were cleared on;
    // a new surface (the window changed size) is cleared again.
    SDL_Surface* mClearedSurface = nullptr;
    int mClearedWidth = 0, mClearedHeight = 0;
    // The picture last scaled into the window's surface, row by row, and
    // the band of lines a change is scaled into.
    std::vector<uint8_t> mShown;
    std::vector<uint8_t> mBand;
    // The window surface that was last given a whole picture at its own
    // size; only it holds what a changed rectangle is shown over.
    SDL_Surface* mWholeSurface = nullptr;
    TFlipPacer mPacer;
};

// Writes ARGB words as an 8-bit RGB PNG (alpha dropped: a presented frame is opaque).
bool WriteFramePng(const char* path, const uint32_t* pixels, int width, int height, int pitchPixels);
