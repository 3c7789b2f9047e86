#pragma once
// A block of pixels in one layout: the display's back buffer, a texture, a
// depth buffer. Surfaces can be lost (the display changed under them); a lost
// surface refuses work until it is restored, and comes back zeroed.

#include "port/display/pixelformat.h"
#include "port/display/result.h"
#include "port/system/zeroedarray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct TRectI {
    int mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
    int Width() const { return mRight - mLeft; }
    int Height() const { return mBottom - mTop; }
    bool IsEmpty() const { return mRight <= mLeft || mBottom <= mTop; }
    TRectI Intersect(const TRectI& other) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    TRectI Union(const TRectI& other) const;
    bool operator==(const TRectI&) const = default;
};

// What a surface is made for.
enum TSurfaceUse : uint32_t {
    kSurfacePlain = 0,
    kSurfaceRenderTarget = 1,
    kSurfaceTexture = 2,
    kSurfaceDepth = 4, // one float per pixel, masks unused
    kSurfaceSystemMemory = 8, // does not count against video memory
};

class TVideoMemory;

class TSurface {
public:
    TSurface(int width, int height, const TPixelFormat& format, uint32_t use, std::shared_ptr<TVideoMemory> memory);
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Pitch() const { return mPitch; } // bytes per row
    const TPixelFormat& Format() const { return mFormat; }
    TRectI Bounds() const { return {0, 0, mWidth, mHeight}; }
    // The size that texture coordinates span, the surface's own unless set.
    // A picture keeps only its own pixels in the top-left corner of a larger
    // surface; sampling reads the rest as the zeroed padding it would hold.
    void SetExtent(int width, int height)
    {
        mExtentWidth = width;
        mExtentHeight = height;
    }
    int ExtentWidth() const { return mExtentWidth; }
    int ExtentHeight() const { return mExtentHeight; }

    bool IsLost() const { return mLost; }
    void MarkLost() { mLost = true; }
    // Brings a lost surface back with zeroed content.
    TDisplayResult Restore();

    TDisplayResult Lock(uint8_t** pixels, int* pitch);
    void Unlock();

    // Fills `rect` (the whole surface when null, cut to it otherwise) with a
    // value already in this surface's layout.
    TDisplayResult Fill(const TRectI* rect, uint32_t value);
    // Copies `srcRect` of `src` (all of it when null) to (x, y), cut to both
    // surfaces. Layouts with the same bit count and colour masks copy raw
    // words (an unused alpha byte travels along); others convert.
    TDisplayResult Copy(int x, int y, const TSurface& src, const TRectI* srcRect);
    // Scales `srcRect` of `src` onto `dstRect` of this surface, nearest texel.
    TDisplayResult StretchCopy(const TRectI* dstRect, const TSurface& src, const TRectI* srcRect);

    // Smaller copies for drawing the surface minified, each half the size
    // of the one before down to 1 x 1; none for most surfaces.
    void SetMipLevels(std::vector<std::shared_ptr<TSurface>> levels) { mMipLevels = std::move(levels); }
    const std::vector<std::shared_ptr<TSurface>>& MipLevels() const { return mMipLevels; }
    // Fills every level from the one above it, each texel the average of 2 x 2.
    void UpdateMipLevels();

    void AttachDepth(std::shared_ptr<TSurface> depth) { mDepth = std::move(depth); }
    const std::shared_ptr<TSurface>& Depth() const { return mDepth; }

    // For the rasteriser: raw storage and a change counter.
    uint8_t* Bits() { return mPixels.get(); }
    const uint8_t* Bits() const { return mPixels.get(); }
    void Touch() { ++mGeneration; }
    // The pixels as 8-bit ARGB words for sampling; surfaces in another layout
    // (or without alpha) are converted into a cache kept until they change.
    const uint32_t* ArgbPixels(int* pitchPixels) const;
    // Whether every pixel holds the same colour, given as an ARGB word;
    // worked out once per change of the surface.
    bool IsOneColour(uint32_t* argb) const;
    // Per row of the ARGB pixels: the columns outside [mBegin, mEnd) are
    // fully transparent, and those in [mOpaqueBegin, mOpaqueEnd), the
    // longest such stretch of the row, fully opaque. Worked out once per
    // change of the surface; one entry per row.
    struct TRowCover {
        int mBegin, mEnd, mOpaqueBegin, mOpaqueEnd;
    };
    const TRowCover* RowCovers() const;

private:
    int mWidth, mHeight, mPitch;
    int mExtentWidth, mExtentHeight;
    TPixelFormat mFormat;
    uint32_t mUse;
    bool mLost = false;
    uint32_t mGeneration = 1;
    size_t mByteSize;
    TZeroedArray<uint8_t> mPixels;
    std::shared_ptr<TSurface> mDepth;
    std::vector<std::shared_ptr<TSurface>> mMipLevels;
    std::shared_ptr<TVideoMemory> mMemory;
    mutable std::vector<uint32_t> mArgbCache;
    mutable uint32_t mArgbCacheGeneration = 0;
    mutable uint32_t mOneColourGeneration = 0;
    mutable bool mOneColour = false;
    mutable uint32_t mOneColourArgb = 0;
    mutable std::vector<TRowCover> mRowCovers;
    mutable uint32_t mRowCoverGeneration = 0;
};

// The budget that video-memory surfaces draw from.
class TVideoMemory {
public:
    explicit TVideoMemory(uint64_t total) : mTotal(total) { }
    uint64_t Total() const { return mTotal; }
    uint64_t Free() const { return mTotal - mUsed.load(); }
    bool Take(uint64_t bytes);
    void Give(uint64_t bytes) { mUsed.fetch_sub(bytes); }

private:
    uint64_t mTotal;
    std::atomic<uint64_t> mUsed{0};
};
