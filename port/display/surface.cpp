// A block of pixels in one layout.
#include "port/display/surface.h"
#include "port/display/faults.h"

#include <algorithm>
#include <cstring>

// Owns a zeroed block of pixels with padded rows, and fills, copies, scales and reduces it, using
// the rectangle helpers to clip. Code that changes pixels ends with Touch, and ArgbPixels,
// IsOneColour and RowCovers rebuild their cached results when the generation stored with them
// differs from mGeneration. The last two read through ArgbPixels, so they work on ARGB values
// whatever the layout. Writes through a pointer from Lock must be followed by Unlock, which does
// the Touch. A lost surface refuses locks, fills and copies until Restore clears the flag.
TRectI TRectI::Intersect(const TRectI& other) const
{
    TRectI r{std::max(mLeft, other.mLeft), std::max(mTop, other.mTop), std::min(mRight, other.mRight),
        std::min(mBottom, other.mBottom)};
    // Disjoint inputs cross over here: 0..10 and 20..30 give left 20 and right 10, which becomes
    // 20..20, so a width is never negative.
    if (r.mRight < r.mLeft)
        r.mRight = r.mLeft;
    if (r.mBottom < r.mTop)
        r.mBottom = r.mTop;
    return r;
}

TRectI TRectI::Union(const TRectI& other) const
{
    // An empty rectangle still has a position; taking the minimum with it would stretch the result
    // towards a place that covers nothing.
    if (IsEmpty())
        return other;
    if (other.IsEmpty())
        return *this;
    return {std::min(mLeft, other.mLeft), std::min(mTop, other.mTop), std::max(mRight, other.mRight),
        std::max(mBottom, other.mBottom)};
}

bool TVideoMemory::Take(uint64_t bytes)
{
    uint64_t used = mUsed.load();
    // A failed exchange reloads used, so the limit is tested again against the latest total before
    // another try. A refusal leaves mUsed unchanged.
    do {
        if (used + bytes > mTotal)
            return false;
    } while (!mUsed.compare_exchange_weak(used, used + bytes));
    return true;
}

// Nothing is taken from memory here, yet the destructor gives mByteSize back to it, so the
// reservation has to be made separately and for the padded size.
TSurface::TSurface(
    int width, int height, const TPixelFormat& format, uint32_t use, std::shared_ptr<TVideoMemory> memory)
    : mWidth(width), mHeight(height), mExtentWidth(width), mExtentHeight(height), mFormat(format), mUse(use),
      mMemory(std::move(memory))
{
    int bytes = (use & kSurfaceDepth) ? 4 : format.BytesPerPixel();
    // Rows start on 16-byte boundaries so the blending loops can use aligned groups.
    mPitch = (width * bytes + 15) & ~15;
    // Five pixels of 2 bytes fill 10 bytes but get a pitch of 16. Rows must therefore be stepped
    // by mPitch, not by width times pixel size.
    mByteSize = static_cast<size_t>(mPitch) * static_cast<size_t>(height);
    mPixels = MakeZeroedArray<uint8_t>(mByteSize);
}

TSurface::~TSurface()
{
    if (mMemory)
        mMemory->Give(mByteSize);
}

// The old picture does not come back: the surface is usable again but all zero, so its contents
// have to be drawn or loaded anew.
TDisplayResult TSurface::Restore()
{
    std::fill_n(mPixels.get(), mByteSize, uint8_t{0});
    mLost = false;
    Touch();
    return TDisplayResult::kOk;
}

// On success the caller gets the surface's own storage, not a copy, with the pitch in bytes. On
// failure neither output is written. Null arguments and a lost surface are reported first, so they
// do not use up an armed fault.
TDisplayResult TSurface::Lock(uint8_t** pixels, int* pitch)
{
    if (!pixels || !pitch)
        return TDisplayResult::kInvalidArgument;
    if (mLost)
        return TDisplayResult::kSurfaceLost;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kLock); Failed(injected))
        return injected;
    *pixels = mPixels.get();
    *pitch = mPitch;
    return TDisplayResult::kOk;
}

void TSurface::Unlock()
{
    Touch();
}

// The value is a raw pixel already in this surface's layout, not ARGB to be converted. A null
// rectangle means the whole surface, and one wholly outside succeeds without touching anything.
TDisplayResult TSurface::Fill(const TRectI* rect, uint32_t value)
{
    if (mLost)
        return TDisplayResult::kSurfaceLost;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kFill); Failed(injected))
        return injected;
    TRectI r = rect ? rect->Intersect(Bounds()) : Bounds();
    if (r.IsEmpty())
        return TDisplayResult::kOk;
    // Depth surfaces hold 4 bytes per pixel whatever their format says, matching the size chosen
    // in the constructor.
    int bytes = (mUse & kSurfaceDepth) ? 4 : mFormat.BytesPerPixel();
    for (int y = r.mTop; y < r.mBottom; ++y) {
        uint8_t* row = mPixels.get() + static_cast<size_t>(y) * mPitch + static_cast<size_t>(r.mLeft) * bytes;
        if (bytes == 4) {
            std::fill_n(reinterpret_cast<uint32_t*>(row), r.Width(), value);
        } else {
            for (int x = 0; x < r.Width(); ++x)
                WritePixel(row + x * bytes, bytes, value);
        }
    }
    Touch();
    return TDisplayResult::kOk;
}

namespace {

// The alpha mask is not compared, so layouts differing only in alpha count as equal and their
// pixels are copied bit for bit, alpha bits included.
bool SameColourLayout(const TPixelFormat& a, const TPixelFormat& b)
{
    return a.mBits == b.mBits && a.mRedMask == b.mRedMask && a.mGreenMask == b.mGreenMask && a.mBlueMask == b.mBlueMask;
}

} // namespace

TDisplayResult TSurface::Copy(int x, int y, const TSurface& src, const TRectI* srcRect)
{
    if (mLost || src.mLost)
        return TDisplayResult::kSurfaceLost;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kCopy); Failed(injected))
        return injected;
    TRectI from = srcRect ? srcRect->Intersect(src.Bounds()) : src.Bounds();
    // Keep the destination position of the source's top-left corner when the
    // source rectangle was cut on its top or left.
    if (srcRect) {
        // A source rectangle starting at -3 is cut to start at 0, so x moves right by 3.
        x += from.mLeft - srcRect->mLeft;
        y += from.mTop - srcRect->mTop;
    }
    TRectI to{x, y, x + from.Width(), y + from.Height()};
    TRectI cut = to.Intersect(Bounds());
    if (cut.IsEmpty())
        return TDisplayResult::kOk;
    // Clipping at the destination is carried back to the source: with x = -2 the cut starts at 0,
    // so reading starts 2 pixels further in. Only the top-left corner of from matters after this,
    // as the size comes from cut.
    from.mLeft += cut.mLeft - to.mLeft;
    from.mTop += cut.mTop - to.mTop;
    int w = cut.Width(), h = cut.Height();

    const uint8_t* srcBase = src.mPixels.get();
    std::vector<uint8_t> staging;
    // The snapshot takes the whole block, padding included, so the same pitch and offsets work for
    // it. It also keeps memcpy from seeing overlapping ranges.
    if (&src == this) {
        // Overlapping copies within one surface read from a snapshot.
        staging.assign(mPixels.get(), mPixels.get() + mByteSize);
        srcBase = staging.data();
    }
    int sb = src.mFormat.BytesPerPixel(), db = mFormat.BytesPerPixel();
    bool raw = SameColourLayout(src.mFormat, mFormat);
    for (int row = 0; row < h; ++row) {
        const uint8_t* s
            = srcBase + static_cast<size_t>(from.mTop + row) * src.mPitch + static_cast<size_t>(from.mLeft) * sb;
        uint8_t* d
            = mPixels.get() + static_cast<size_t>(cut.mTop + row) * mPitch + static_cast<size_t>(cut.mLeft) * db;
        if (raw) {
            std::memcpy(d, s, static_cast<size_t>(w) * db);
        } else {
            for (int i = 0; i < w; ++i)
                WritePixel(d + i * db, db, mFormat.Pack(src.mFormat.Unpack(ReadPixel(s + i * sb, sb))));
        }
    }
    Touch();
    return TDisplayResult::kOk;
}

// Unlike Copy, this rejects a source rectangle that reaches outside the source instead of trimming
// it, since trimming would change the scale. The destination may stick out and is clipped.
TDisplayResult TSurface::StretchCopy(const TRectI* dstRect, const TSurface& src, const TRectI* srcRect)
{
    if (mLost || src.mLost)
        return TDisplayResult::kSurfaceLost;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kCopy); Failed(injected))
        return injected;
    TRectI from = srcRect ? *srcRect : src.Bounds();
    TRectI to = dstRect ? *dstRect : Bounds();
    if (from.IsEmpty() || to.IsEmpty() || from.Intersect(src.Bounds()) != from)
        return TDisplayResult::kInvalidArgument;
    TRectI cut = to.Intersect(Bounds());
    if (cut.IsEmpty())
        return TDisplayResult::kOk;
    std::vector<uint8_t> snapshot;
    const uint8_t* srcBase = src.mPixels.get();
    if (&src == this) {
        snapshot.assign(mPixels.get(), mPixels.get() + mByteSize);
        srcBase = snapshot.data();
    }
    int sb = src.mFormat.BytesPerPixel(), db = mFormat.BytesPerPixel();
    bool raw = SameColourLayout(src.mFormat, mFormat);
    // The loops cover only the clipped area, but offsets are measured from the unclipped to, so
    // clipping does not shift or rescale the picture.
    for (int y = cut.mTop; y < cut.mBottom; ++y) {
        // Nearest source texel to each destination pixel centre.
        int sy = from.mTop
            + static_cast<int>((static_cast<int64_t>(y - to.mTop) * 2 + 1) * from.Height() / (2 * to.Height()));
        const uint8_t* srow = srcBase + static_cast<size_t>(sy) * src.mPitch;
        uint8_t* drow = mPixels.get() + static_cast<size_t>(y) * mPitch;
        for (int x = cut.mLeft; x < cut.mRight; ++x) {
            // Shrinking 4 texels to 2 pixels picks 1 and 3; enlarging 2 to 4 picks 0, 0, 1, 1. The
            // quotient stays below the source width, so no clamp is needed, and the 64-bit product
            // leaves room for large sizes.
            int sx = from.mLeft
                + static_cast<int>((static_cast<int64_t>(x - to.mLeft) * 2 + 1) * from.Width() / (2 * to.Width()));
            uint32_t v = ReadPixel(srow + sx * sb, sb);
            WritePixel(drow + x * db, db, raw ? v : mFormat.Pack(src.mFormat.Unpack(v)));
        }
    }
    Touch();
    return TDisplayResult::kOk;
}

// Each level is averaged from the one just above it, so the order of mMipLevels matters. A lost
// surface ends the pass, leaving that level and those below as they were.
void TSurface::UpdateMipLevels()
{
    const TSurface* above = this;
    for (const std::shared_ptr<TSurface>& level : mMipLevels) {
        if (level->mLost || above->mLost)
            return;
        int pitch = 0;
        const uint32_t* from = above->ArgbPixels(&pitch);
        const int bytes = level->mFormat.BytesPerPixel();
        for (int y = 0; y < level->mHeight; ++y) {
            // The clamp handles odd and single-texel sizes: with 5 rows above, row 2 would need
            // rows 4 and 5, and reads row 4 twice.
            const int y0 = std::min(2 * y, above->mHeight - 1), y1 = std::min(2 * y + 1, above->mHeight - 1);
            uint8_t* out = level->mPixels.get() + static_cast<size_t>(y) * level->mPitch;
            for (int x = 0; x < level->mWidth; ++x) {
                const int x0 = std::min(2 * x, above->mWidth - 1), x1 = std::min(2 * x + 1, above->mWidth - 1);
                const uint32_t texels[4] = {from[static_cast<size_t>(y0) * pitch + x0],
                    from[static_cast<size_t>(y0) * pitch + x1], from[static_cast<size_t>(y1) * pitch + x0],
                    from[static_cast<size_t>(y1) * pitch + x1]};
                uint32_t average = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    // Starting at 2 rounds to nearest: 1, 1, 2, 2 sums to 8 and gives 2. The
                    // largest result is 1022 / 4 = 255, so a channel cannot spill into the next.
                    uint32_t sum = 2;
                    for (uint32_t texel : texels)
                        sum += (texel >> shift) & 0xFF;
                    average |= (sum / 4) << shift;
                }
                WritePixel(out + x * bytes, bytes, level->mFormat.Pack(average));
            }
        }
        // This has to come before the level serves as the source of the next one, or ArgbPixels
        // could return a cache of its old pixels.
        level->Touch();
        above = level.get();
    }
}

// The pitch returned is in pixels, unlike the byte pitch from Lock. The pointer leads either into
// the live storage or into the cache, which a later call may rebuild, so it should not be kept
// across changes.
const uint32_t* TSurface::ArgbPixels(int* pitchPixels) const
{
    if (mFormat.IsArgbOrder() && mFormat.mAlphaMask == 0xFF000000) {
        *pitchPixels = mPitch / 4;
        return reinterpret_cast<const uint32_t*>(mPixels.get());
    }
    *pitchPixels = mWidth;
    if (mArgbCacheGeneration != mGeneration || mArgbCache.empty()) {
        mArgbCache.resize(static_cast<size_t>(mWidth) * mHeight);
        int bytes = mFormat.BytesPerPixel();
        for (int y = 0; y < mHeight; ++y) {
            const uint8_t* row = mPixels.get() + static_cast<size_t>(y) * mPitch;
            uint32_t* out = mArgbCache.data() + static_cast<size_t>(y) * mWidth;
            // The colours are already in place here, but the top byte is not a full alpha channel,
            // so it is forced to opaque.
            if (mFormat.IsArgbOrder()) {
                const uint32_t* in = reinterpret_cast<const uint32_t*>(row);
                for (int x = 0; x < mWidth; ++x)
                    out[x] = in[x] | 0xFF000000u;
            } else {
                for (int x = 0; x < mWidth; ++x)
                    out[x] = mFormat.Unpack(ReadPixel(row + x * bytes, bytes));
            }
        }
        mArgbCacheGeneration = mGeneration;
    }
    return mArgbCache.data();
}

bool TSurface::IsOneColour(uint32_t* argb) const
{
    if (mOneColourGeneration != mGeneration) {
        int pitch = 0;
        const uint32_t* pixels = ArgbPixels(&pitch);
        // A surface without pixels answers false with colour 0. Otherwise argb receives the first
        // pixel even when the answer is false, so callers must check the result before using it.
        mOneColour = mWidth > 0 && mHeight > 0;
        mOneColourArgb = mOneColour ? pixels[0] : 0;
        for (int y = 0; y < mHeight && mOneColour; ++y) {
            const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
            mOneColour = std::all_of(row, row + mWidth, [&](uint32_t pixel) { return pixel == mOneColourArgb; });
        }
        mOneColourGeneration = mGeneration;
    }
    *argb = mOneColourArgb;
    return mOneColour;
}

// Returns one entry per row. Pixels outside mBegin..mEnd have zero alpha, and
// mOpaqueBegin..mOpaqueEnd is the longest fully opaque run inside; both ends are exclusive. Alphas
// 0, FF, 80, FF, FF, 0 give 1..5 and 3..5.
const TSurface::TRowCover* TSurface::RowCovers() const
{
    if (mRowCoverGeneration != mGeneration || mRowCovers.size() != static_cast<size_t>(mHeight)) {
        int pitch = 0;
        const uint32_t* pixels = ArgbPixels(&pitch);
        mRowCovers.resize(static_cast<size_t>(mHeight));
        for (int y = 0; y < mHeight; ++y) {
            const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
            TRowCover& cover = mRowCovers[static_cast<size_t>(y)];
            cover = TRowCover{0, 0, 0, 0};
            int begin = 0, end = mWidth;
            // A fully transparent row stops with begin and end both at mWidth, giving empty
            // ranges.
            while (begin < end && (row[begin] >> 24) == 0)
                ++begin;
            while (end > begin && (row[end - 1] >> 24) == 0)
                --end;
            cover.mBegin = begin;
            cover.mEnd = end;
            cover.mOpaqueBegin = cover.mOpaqueEnd = begin;
            for (int x = begin; x < end;) {
                if ((row[x] >> 24) != 0xFF) {
                    ++x;
                    continue;
                }
                int run = x;
                while (run < end && (row[run] >> 24) == 0xFF)
                    ++run;
                // The strict comparison keeps the leftmost of equally long runs.
                if (run - x > cover.mOpaqueEnd - cover.mOpaqueBegin) {
                    cover.mOpaqueBegin = x;
                    cover.mOpaqueEnd = run;
                }
                x = run;
            }
        }
        mRowCoverGeneration = mGeneration;
    }
    return mRowCovers.data();
}
