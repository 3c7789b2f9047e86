#pragma once
// Everything that ties the program to one display device: the display
// (window or full screen), the drawing device and its depth buffer. Create
// builds them for a size and depth, refusing what cannot run the game and
// applying the work-arounds for known adapters; PrepareFrame and
// PresentFrame open and show each frame. The mouse mutex serialises the
// cursor thread with the display.
#include "core/graphics/cursorpoint.h"
#include "core/graphics/display.h"
#include "core/platform/string.h"
#include "port/display/device.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct SDL_Cursor;
struct SDL_Window;
class MouseTextureListener;
class TTexture;

// A cursor pixel ready to blend over the display: the colour channels
// premultiplied by the pixel's alpha (at 15 and 16 bits already shifted into
// the display's channel fields), and 255 - alpha.
struct TCursorBlendPixel {
    uint16_t mRed = 0;
    uint16_t mGreen = 0;
    uint16_t mBlue = 0;
    uint16_t mInverseAlpha = 0;
};

// The visible pixels of a cursor image as horizontal runs, so blending skips
// the transparent ones.
struct TCursorSpans {
    struct TSpan {
        uint16_t mX = 0;
        uint16_t mY = 0;
        uint32_t mFirst = 0; // index of the run's first pixel in mPixels
        uint32_t mCount = 0;
    };
    std::vector<TSpan> mSpans;
    std::vector<TCursorBlendPixel> mPixels;
};

class TDXContext {
public:
    TDXContext();
    virtual ~TDXContext();
    TDXContext(const TDXContext&) = delete;
    TDXContext& operator=(const TDXContext&) = delete;

    bool Create(SDL_Window* window, bool fullScreen, int width, int height, int bits, int flags);
    void ReleaseAll();
    TDisplayResult ClearTarget(bool colour, bool depth);
    bool PrepareFrame();
    TDisplayResult PresentFrame();
    void GetWindowOrigin(int& x, int& y);
    // Reads the desktop's palette colours, width and height.
    void ReadDesktop();
    // A framed window of this size does not fit on the desktop.
    bool WindowExceedsDesktop(int width, int height) const;

    // The mouse cursor drawn over the display (dxcontextcursor.cpp). The main
    // image is colour-keyed (magenta is transparent), the overlay blends by
    // its alpha and is shown instead of the main image while active.
    bool SetMouseImage(std::shared_ptr<TTexture> texture, int hotX, int hotY, bool overlay);
    // Sets the stored images again after the display was restored.
    void RestoreMouseImage();
    // Puts the background back under the drawn cursor.
    void EraseCursor();
    void ResetCursor();
    TCursorPoint GetCursorPosition();
    bool ShowSystemCursor(bool show);
    // Takes the drawn cursor off the screen and shows the system's arrow.
    void ReleaseCursorImage();
    std::shared_ptr<TTexture> GetCursorTexture();
    // Draws the cursor at (x, y), or where the mouse is for (-1, -1), on the
    // screen, or into the back buffer for a presentation; returns the cursor
    // position, x = -1 when none is known.
    TCursorPoint DrawCursor(int x, int y, bool presentation);

    TSurface* GetBackBuffer() const { return mDisplay.mBack.get(); }
    // What the screen shows; the drawn cursor moves over it between frames.
    TSurface* GetFrontBuffer()
    {
        mDisplay.UpdateFront();
        return mDisplay.mFront.get();
    }
    bool IsFrontLost() const { return !mDisplay.mFront || mDisplay.mFront->IsLost(); }
    TDisplaySystem* GetDirectDraw() const { return mDisplay.mDirectDraw; }
    TRenderDevice* GetDevice() const { return mDevice.get(); }
    const TDisplayMode& GetDisplayMode() const { return mDisplayMode; }
    const TDeviceFacts& GetDeviceFacts() const { return mDeviceFacts; }

    TString mDiagnostics;
    CDisplay mDisplay;
    TDeviceFacts mDeviceFacts;
    TDisplayMode mDisplayMode;
    int mZBufferBits = 0;
    bool mHardwareDevice = false;
    bool mFewColours = false;
    bool mWindowOutOfVideoMemory = false;
    bool mBackBufferInVideoMemory = false;
    int mDesktopColours = -1;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    bool mVsyncInWindow = false;
    // Recursive for its owner; the cursor thread waits at most 5 ms.
    std::recursive_timed_mutex mMouseMutex;

    // Cursor state, guarded by the mouse mutex.
    MouseTextureListener* mRestoreListener = nullptr;
    int mSaveIndex = 0;
    unsigned mLastDrawTime = 0;
    bool mDrawToBackBuffer = false;
    std::shared_ptr<TSurface> mSaveUnder[2];
    std::shared_ptr<TSurface> mCompose;
    bool mCursorDrawn = false;
    bool mNoSaveUnder = false;
    bool mCursorLost = false;
    bool mSaveUnderInvalid = false;
    TCursorPoint mCursorPos;
    TCursorPoint mDrawnPos;
    TCursorPoint mHotspot{0, 0};
    TCursorPoint mCursorSize{0, 0};
    bool mPosKnown = false;
    std::shared_ptr<TTexture> mCursorTexture;
    std::shared_ptr<TTexture> mOverlayTexture;
    // The hot spots each image was set with, for setting it again.
    TCursorPoint mCursorHotspot{0, 0};
    TCursorPoint mOverlayHotspot{0, 0};
    TCursorSpans mCursorSpans;
    TCursorSpans mOverlaySpans;
    bool mOverlayActive = false;
    bool mCursorShown = true;
    SDL_Cursor* mSystemCursor = nullptr;
    TCursorPoint mSystemHotspot{0, 0};

private:
    // Where a cursor at p lands on a target: the destination cut to the
    // target and the part of the image that remains.
    struct TCursorRects {
        TRectI mDest;
        TRectI mSource;
        bool mVisible = false;
    };
    TCursorRects CursorRects(TCursorPoint p, const TSurface& target) const;
    bool ShouldDrawCursor(bool forced);
    TCursorPoint ReadCursorPosition();
    bool RestoreBackground(TSurface* target, bool drawn);
    bool BuildSpans(const std::shared_ptr<TTexture>& texture, bool alpha, TCursorSpans& spans);
    bool MakeSaveUnders();
    bool MakeSystemCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY);
    // In a window a system cursor made from the overlay replaces the drawn one.
    bool UsesSystemCursorInWindow() const { return mSystemCursor && mDisplay.mWindowed; }
    void ReleaseCursor();

    std::unique_ptr<TRenderDevice> mDevice;
    std::shared_ptr<TSurface> mDepth;
};

bool IsWindowsVistaOrLater();
bool IsWindowsXpOrLater();
// Two upper-case hexadecimal digits per byte; empty for a count of 0 or less.
TString HexEncode(const uint8_t* bytes, int count);
