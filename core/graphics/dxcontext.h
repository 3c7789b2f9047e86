#pragma once
// Everything that ties the program to one display device: the display
// (window or full screen), the drawing device and its depth buffer. Create
// builds them for a size and depth, refusing what cannot run the game and
// applying the work-arounds for known adapters; PrepareFrame and
// PresentFrame open and show each frame. The mouse mutex serialises the
// cursor thread with the display.
#include "core/graphics/display.h"
#include "core/platform/string.h"
#include "port/display/device.h"

#include <memory>
#include <mutex>

struct SDL_Window;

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

    TSurface* GetBackBuffer() const { return mDisplay.mBack.get(); }
    TSurface* GetFrontBuffer() const { return mDisplay.mFront.get(); }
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

private:
    std::unique_ptr<TRenderDevice> mDevice;
    std::shared_ptr<TSurface> mDepth;
};

bool IsWindowsVistaOrLater();
bool IsWindowsXpOrLater();
// Two upper-case hexadecimal digits per byte; empty for a count of 0 or less.
TString HexEncode(const uint8_t* bytes, int count);
