#pragma once
// The display system in place of the platform's display object: the facts
// the display code asks about, surface creation against a video-memory
// budget, and surface loss and restore.

#include "port/display/surface.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TDisplayMode {
    int mWidth = 0;
    int mHeight = 0;
    int mBits = 0;
    int mRefreshRate = 60;
};

// What the device reports about itself. Tests replace these to reach the
// branches that depend on the hardware.
struct TDeviceFacts {
    std::string mDriver = "wickyard-raster";
    std::string mDescription = "Wickyard software rasteriser";
    uint32_t mVersionHigh = 1, mVersionLow = 0;
    uint32_t mVendorId = 0, mDeviceId = 0, mSubSystemId = 0, mRevision = 0;
    uint32_t mGuid[4] = {0x5759434B, 0x59415244, 0x52415354, 0x45520001};
    bool mHardware = true; // rasterises "in hardware" as far as callers care
    bool mTransformAndLighting = true;
    bool mGouraudShading = true;
    bool mSpecularGouraud = true;
    bool mSeparateTextureMemories = false;
    bool mSquareTexturesOnly = false;
    int mMaxTextureAspect = 0; // 0: no limit
    int mMaxTextureWidth = 4096;
    int mMaxTextureHeight = 4096;
    uint64_t mVideoMemory = 256ull << 20;
    std::vector<TDisplayMode> mModes = {{800, 600, 16, 60}, {800, 600, 32, 60}};
    std::vector<int> mDepthBits = {16, 24, 32};
    std::vector<TPixelFormat> mTextureFormats
        = {TPixelFormat::Argb8888(), TPixelFormat::Argb4444(), TPixelFormat::Xrgb8888(), TPixelFormat::Rgb565()};
};

struct TDesktopMode {
    int mWidth = 1024;
    int mHeight = 768;
    int mColours = -1; // palette colours, -1 above 8 bits per pixel
};

class TDisplaySystem {
public:
    TDisplaySystem();

    static const TDeviceFacts& Facts();
    static void OverrideFacts(const TDeviceFacts& facts);
    static void ResetFacts();
    // The desktop as the window system reports it (SDL's desktop mode of the
    // first display), or the override a test set.
    static TDesktopMode Desktop();
    static void OverrideDesktop(const TDesktopMode& desktop);
    static void ResetDesktop();

    // Every surface in video memory comes out of this budget. A failed
    // creation leaves `out` empty and returns the reason.
    TDisplayResult CreateSurface(
        int width, int height, const TPixelFormat& format, uint32_t use, std::shared_ptr<TSurface>* out);
    uint64_t TotalVideoMemory() const { return mMemory->Total(); }
    uint64_t FreeVideoMemory() const { return mMemory->Free(); }

    // The screen changed under us: every live surface is lost.
    void LoseAllSurfaces();
    TDisplayResult RestoreAllSurfaces();
    // kOk while the display is ours; an injected failure otherwise.
    TDisplayResult TestCooperativeLevel();

    // The mode of the display: set for full screen, the desktop's otherwise.
    void SetMode(const TDisplayMode& mode) { mMode = mode; }
    const TDisplayMode& Mode() const { return mMode; }

private:
    std::shared_ptr<TVideoMemory> mMemory;
    std::mutex mLock;
    std::vector<std::weak_ptr<TSurface>> mSurfaces;
    TDisplayMode mMode;
};
