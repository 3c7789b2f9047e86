// The rasteriser behind TRenderDevice.
#include "port/display/raster.h"
#include "port/display/blender.h"
#include "port/display/blendkernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int kChunk = 64; // pixels run through the stages at a time
constexpr int kSubPixels = 16; // vertex positions snap to 1/16 pixel
constexpr int64_t kGuard = int64_t(1) << 24; // snapped coordinates are kept within this

// ---------------------------------------------------------------- arithmetic
// A few pixels copied: the chunks are short, where the string instructions
// a library copy may be turned into are slow to start.
inline void CopyPixels(const uint32_t* from, int n, uint32_t* to)
{
    int i = 0;
    for (; i + TSse2::kLanes <= n; i += TSse2::kLanes)
        TSse2::Store(to + i, TSse2::Load(from + i));
    for (; i < n; ++i)
        to[i] = from[i];
}

inline uint32_t Modulate(uint32_t x, uint32_t y)
{
    return Pack(Mul255(x >> 24, y >> 24), Mul255(Channel(x, 16), Channel(y, 16)), Mul255(Channel(x, 8), Channel(y, 8)),
        Mul255(x & 0xFF, y & 0xFF));
}

int64_t FloorDiv(int64_t a, int64_t b)
{ // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

// Nearest integer, halves upwards; kept inline (the library floor is a call).
// Values are held to +-2^46 (NaN reads 0), so that stepping a chunk of
// fixed-point coordinates can never overflow.
inline int64_t RoundFixed(double v)
{
    constexpr double kLimit = 70368744177664.0;
    double up = v + 0.5;
    if (!(up > -kLimit && up < kLimit))
        return up > 0 ? static_cast<int64_t>(kLimit) : (up < 0 ? -static_cast<int64_t>(kLimit) : 0);
    int64_t i = static_cast<int64_t>(up);
    return i - (static_cast<double>(i) > up ? 1 : 0);
}

// Positions lines and points can be drawn from (NaN is not one).
bool OnGuardBand(float x, float y)
{
    constexpr float kLimit = static_cast<float>(kGuard / kSubPixels);
    return std::fabs(x) < kLimit && std::fabs(y) < kLimit;
}
bool OnGuardBand(const TRasterVertex& v)
{
    return OnGuardBand(v.x, v.y);
}

// The first and last pixel whose centre lies in [from, to) along a line's
// major axis, either way round: the last pixel of a line is not drawn.
std::pair<int64_t, int64_t> PixelsAlong(double from, double to)
{
    if (from < to)
        return {static_cast<int64_t>(std::ceil(from)), static_cast<int64_t>(std::ceil(to)) - 1};
    return {static_cast<int64_t>(std::floor(to)) + 1, static_cast<int64_t>(std::floor(from))};
}

int64_t Snap(float v)
{
    double s = std::nearbyint(static_cast<double>(v) * kSubPixels);
    if (!(s > -kGuard))
        return -kGuard; // also catches NaN
    if (s > kGuard)
        return kGuard;
    return static_cast<int64_t>(s);
}

// -------------------------------------------------------------- attributes
enum TAttr { kZ, kW, kR, kG, kB, kA, kSR, kSG, kSB, kU, kV, kAttrCount };

struct TPlane {
    double p0 = 0, px = 0, py = 0;
    double At(double x, double y) const { return p0 + px * x + py * y; }
};

// --------------------------------------------------------------- sampling
// The stored texels (mWidth x mHeight) lie in the top-left corner of the
// span that texture coordinates cover; wrapping and mirroring repeat the
// span, whose texels beyond the stored ones read as mPadding. Clamping
// stops at the stored texels' edge, so a picture filtered at its right and
// bottom edges blends in nothing of the padding.
struct TSampleContext {
    const uint32_t* mTexels = nullptr;
    int mPitch = 0, mWidth = 1, mHeight = 1;
    int mSpanWidth = 1, mSpanHeight = 1;
    bool mPowerOfTwoU = false, mPowerOfTwoV = false;
    uint32_t mPadding = 0;
    uint32_t At(int x, int y) const
    {
        return x < mWidth && y < mHeight ? mTexels[static_cast<size_t>(y) * mPitch + x] : mPadding;
    }
};

template <TTextureAddress A>
inline int Address(int64_t i, int stored, int size, bool powerOfTwo)
{
    if constexpr (A == TTextureAddress::kClamp) {
        return i < 0 ? 0 : (i >= stored ? stored - 1 : static_cast<int>(i));
    } else if constexpr (A == TTextureAddress::kWrap) {
        if (powerOfTwo)
            return static_cast<int>(i & (size - 1));
        int64_t m = i % size;
        return static_cast<int>(m < 0 ? m + size : m);
    } else {
        int64_t period = int64_t(2) * size;
        int64_t m = i % period;
        if (m < 0)
            m += period;
        return static_cast<int>(m < size ? m : period - 1 - m);
    }
}

using TSampleFn = void (*)(const TSampleContext&, const int64_t* u, const int64_t* v, int n, uint32_t* out);

template <TTextureAddress AU, TTextureAddress AV>
void SamplePoint(const TSampleContext& t, const int64_t* u, const int64_t* v, int n, uint32_t* out)
{
    for (int i = 0; i < n; ++i) {
        int x = Address<AU>(u[i] >> 16, t.mWidth, t.mSpanWidth, t.mPowerOfTwoU);
        int y = Address<AV>(v[i] >> 16, t.mHeight, t.mSpanHeight, t.mPowerOfTwoV);
        out[i] = t.At(x, y);
    }
}

// Filter weights as 16-bit lanes, looked up rather than broadcast per texel:
// down[f] holds (256 - f) and f for the two rows, across[f] (256 - f) for
// the four channels of the left texel and f for the right one.
struct TFilterWeights {
    alignas(16) int16_t mDown[256][2][8];
    alignas(16) int16_t mAcross[256][8];
};

constexpr TFilterWeights MakeFilterWeights()
{
    TFilterWeights w{};
    for (int f = 0; f < 256; ++f) {
        for (int lane = 0; lane < 8; ++lane) {
            w.mDown[f][0][lane] = static_cast<int16_t>(256 - f);
            w.mDown[f][1][lane] = static_cast<int16_t>(f);
            w.mAcross[f][lane] = static_cast<int16_t>(lane < 4 ? 256 - f : f);
        }
    }
    return w;
}

constexpr TFilterWeights kFilterWeights = MakeFilterWeights();

inline __m128i Lanes(const int16_t* lanes)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

// Bilinear blend of a 2 x 2 texel block given as its top pair and bottom
// pair (left texel in the low word): first down the columns by fv, then
// across by fu, each step (a * (256 - f) + b * f) / 256 per channel.
inline uint32_t Bilinear(__m128i topPair, __m128i bottomPair, uint32_t fu, uint32_t fv)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i t = _mm_unpacklo_epi8(topPair, zero);
    __m128i b = _mm_unpacklo_epi8(bottomPair, zero);
    __m128i column = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, Lanes(kFilterWeights.mDown[fv][0])),
                                        _mm_mullo_epi16(b, Lanes(kFilterWeights.mDown[fv][1]))),
        8);
    __m128i across = _mm_mullo_epi16(column, Lanes(kFilterWeights.mAcross[fu]));
    across = _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(across, zero)));
}

inline __m128i PairAt(const uint32_t* left)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left));
}
inline __m128i Pair(uint32_t left, uint32_t right)
{
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(left)), _mm_cvtsi32_si128(static_cast<int>(right)));
}

// Coordinates arrive already moved back by half a texel; they are rounded
// to 1/256 texel so that a sample on a texel centre takes that texel alone.
template <TTextureAddress AU, TTextureAddress AV>
void SampleLinear(const TSampleContext& t, const int64_t* u, const int64_t* v, int n, uint32_t* out)
{
    auto edge = [&](int i) {
        int64_t uu = u[i] + 128, vv = v[i] + 128;
        int64_t ui = uu >> 16, vi = vv >> 16;
        uint32_t fu = static_cast<uint32_t>(uu >> 8) & 0xFF, fv = static_cast<uint32_t>(vv >> 8) & 0xFF;
        int x0 = Address<AU>(ui, t.mWidth, t.mSpanWidth, t.mPowerOfTwoU);
        int x1 = Address<AU>(ui + 1, t.mWidth, t.mSpanWidth, t.mPowerOfTwoU);
        int y0 = Address<AV>(vi, t.mHeight, t.mSpanHeight, t.mPowerOfTwoV);
        int y1 = Address<AV>(vi + 1, t.mHeight, t.mSpanHeight, t.mPowerOfTwoV);
        out[i] = Bilinear(Pair(t.At(x0, y0), t.At(x1, y0)), Pair(t.At(x0, y1), t.At(x1, y1)), fu, fv);
    };
    // Texture coordinates run along a straight line, so the samples whose
    // 2 x 2 block lies wholly inside the texture form one stretch: only the
    // samples before and after it need addressing.
    auto inside = [&](int i) {
        int64_t ui = (u[i] + 128) >> 16, vi = (v[i] + 128) >> 16;
        return ui >= 0 && ui + 1 < t.mWidth && vi >= 0 && vi + 1 < t.mHeight;
    };
    int first = 0, last = n - 1;
    while (first < n && !inside(first))
        edge(first++);
    while (last >= first && !inside(last))
        edge(last--);
    for (int i = first; i <= last; ++i) {
        int64_t uu = u[i] + 128, vv = v[i] + 128;
        const uint32_t* top = t.mTexels + static_cast<size_t>(vv >> 16) * t.mPitch + (uu >> 16);
        out[i] = Bilinear(PairAt(top), PairAt(top + t.mPitch), static_cast<uint32_t>(uu >> 8) & 0xFF,
            static_cast<uint32_t>(vv >> 8) & 0xFF);
    }
}

template <TTextureAddress AU>
TSampleFn PickSampler(TTextureFilter filter, TTextureAddress av)
{
    auto pick = [&]<TTextureAddress AV>() -> TSampleFn {
        return filter == TTextureFilter::kPoint ? &SamplePoint<AU, AV> : &SampleLinear<AU, AV>;
    };
    switch (av) {
    case TTextureAddress::kWrap:
        return pick.template operator()<TTextureAddress::kWrap>();
    case TTextureAddress::kMirror:
        return pick.template operator()<TTextureAddress::kMirror>();
    case TTextureAddress::kClamp:
        break;
    }
    return pick.template operator()<TTextureAddress::kClamp>();
}

TSampleFn PickSampler(TTextureFilter filter, TTextureAddress au, TTextureAddress av)
{
    switch (au) {
    case TTextureAddress::kWrap:
        return PickSampler<TTextureAddress::kWrap>(filter, av);
    case TTextureAddress::kMirror:
        return PickSampler<TTextureAddress::kMirror>(filter, av);
    case TTextureAddress::kClamp:
        break;
    }
    return PickSampler<TTextureAddress::kClamp>(filter, av);
}

// -------------------------------------------------------------- combining
// A vertex colour channel (0..255) as the colour runs below round it.
inline uint32_t ColourByte(double channel)
{
    // Colours given as bytes, the usual case, come back as they are.
    if (channel >= 0.0 && channel <= 255.0 && channel == static_cast<double>(static_cast<uint32_t>(channel)))
        return static_cast<uint32_t>(channel);
    return static_cast<uint32_t>((RoundFixed(std::clamp(channel, 0.0, 255.0) * 65536.0) + 32768) >> 16) & 0xFF;
}

// Vertex colour channels r, g, b, a as an ARGB word.
inline uint32_t PackColour(const float* c)
{
    return Pack(ColourByte(c[3]), ColourByte(c[0]), ColourByte(c[1]), ColourByte(c[2]));
}

// Diffuse and specular colour along a chunk, in 16.16 fixed point.
struct TColourRun {
    int64_t mStart[7];
    int64_t mStep[7];
    uint32_t Diffuse(int i) const
    {
        auto at = [&](int k) { return static_cast<uint32_t>((mStart[k] + mStep[k] * i) >> 16) & 0xFF; };
        return Pack(at(3), at(0), at(1), at(2));
    }
    // The run from pixel `i` on.
    TColourRun From(int i) const
    {
        TColourRun run = *this;
        for (int k = 0; k < 7; ++k)
            run.mStart[k] += mStep[k] * i;
        return run;
    }
    uint32_t Specular(int i) const
    {
        auto at = [&](int k) { return static_cast<uint32_t>((mStart[k] + mStep[k] * i) >> 16) & 0xFF; };
        return Pack(0, at(4), at(5), at(6));
    }
};

// The run of combiners that do not read one.
constexpr TColourRun kNoRun{};

struct TCombineContext {
    uint32_t mFactor = 0xFFFFFFFF;
    uint32_t mConstantDiffuse = 0xFFFFFFFF;
    TTextureOp mColorOp = TTextureOp::kModulate, mAlphaOp = TTextureOp::kModulate;
    uint32_t mColorArg1 = 0, mColorArg2 = 0, mAlphaArg1 = 0, mAlphaArg2 = 0;
    bool mSpecular = false;
};

using TCombineFn = void (*)(const TCombineContext&, const uint32_t* texels, const TColourRun&, int n, uint32_t* out);

enum class TCombineKind { kModulate, kModulateOpaque, kGeneric };

// Texture times diffuse in all four channels, or (Opaque) in the colour
// channels with the alpha taken from the texture factor.
template <TCombineKind K, bool Textured, bool ConstantDiffuse>
void CombineFast(const TCombineContext& c, const uint32_t* texels, const TColourRun& run, int n, uint32_t* out)
{
    const uint32_t alphaOr = K == TCombineKind::kModulateOpaque ? (c.mFactor & 0xFF000000u) : 0;
    const uint32_t keep = K == TCombineKind::kModulateOpaque ? 0x00FFFFFFu : 0xFFFFFFFFu;
    if constexpr (!Textured) {
        for (int i = 0; i < n; ++i)
            out[i] = ((ConstantDiffuse ? c.mConstantDiffuse : run.Diffuse(i)) & keep) | alphaOr;
    } else if constexpr (ConstantDiffuse) {
        uint32_t d = c.mConstantDiffuse;
        if (K == TCombineKind::kModulateOpaque)
            d |= 0xFF000000u;
        const __m128i zero = _mm_setzero_si128();
        const __m128i d16 = _mm_setr_epi16(static_cast<int16_t>(d & 0xFF), static_cast<int16_t>(Channel(d, 8)),
            static_cast<int16_t>(Channel(d, 16)), static_cast<int16_t>(d >> 24), static_cast<int16_t>(d & 0xFF),
            static_cast<int16_t>(Channel(d, 8)), static_cast<int16_t>(Channel(d, 16)), static_cast<int16_t>(d >> 24));
        const __m128i keep4 = _mm_set1_epi32(static_cast<int>(keep)), or4 = _mm_set1_epi32(static_cast<int>(alphaOr));
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
            __m128i lo = Div255Lanes<TSse2>(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), d16));
            __m128i hi = Div255Lanes<TSse2>(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), d16));
            __m128i r = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), keep4), or4);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
        }
        for (; i < n; ++i)
            out[i] = (Modulate(texels[i], d) & keep) | alphaOr;
    } else {
        for (int i = 0; i < n; ++i) {
            uint32_t d = run.Diffuse(i);
            if (K == TCombineKind::kModulateOpaque)
                d |= 0xFF000000u;
            out[i] = (Modulate(texels[i], d) & keep) | alphaOr;
        }
    }
}

inline uint32_t Argument(uint32_t arg, uint32_t texel, uint32_t diffuse, uint32_t factor)
{
    uint32_t v = (arg & 0x0F) == kArgTexture ? texel : (arg & 0x0F) == kArgFactor ? factor : diffuse;
    if (arg & kArgAlphaReplicate) {
        uint32_t a = v >> 24;
        v = Pack(a, a, a, a);
    }
    return v;
}

inline uint32_t AddSaturate(uint32_t x, uint32_t y)
{
    auto add = [&](int shift) { return std::min<uint32_t>(255, Channel(x, shift) + Channel(y, shift)); };
    return Pack(x >> 24, add(16), add(8), add(0));
}

// Every stage setting, read per pixel: for the combinations the fast
// kinds above do not cover.
void CombineGeneric(const TCombineContext& c, const uint32_t* texels, const TColourRun& run, int n, uint32_t* out)
{
    for (int i = 0; i < n; ++i) {
        uint32_t t = texels ? texels[i] : 0xFFFFFFFFu;
        uint32_t d = run.Diffuse(i);
        uint32_t c1 = Argument(c.mColorArg1, t, d, c.mFactor);
        uint32_t rgb = c.mColorOp == TTextureOp::kModulate ? Modulate(c1, Argument(c.mColorArg2, t, d, c.mFactor)) : c1;
        uint32_t a1 = Argument(c.mAlphaArg1, t, d, c.mFactor);
        uint32_t a = c.mAlphaOp == TTextureOp::kModulate ? Modulate(a1, Argument(c.mAlphaArg2, t, d, c.mFactor)) : a1;
        uint32_t result = (rgb & 0x00FFFFFFu) | (a & 0xFF000000u);
        if (c.mSpecular)
            result = AddSaturate(result, run.Specular(i));
        out[i] = result;
    }
}

// The texture and each of its mip levels hold one and the same colour, and
// no sample reads the padding beyond its stored texels.
bool IsOneColourTexture(const TSurface& texture, const TRenderStates& states, uint32_t* argb)
{
    const bool paddingRead = (texture.ExtentWidth() != texture.Width() && states.mAddressU != TTextureAddress::kClamp)
        || (texture.ExtentHeight() != texture.Height() && states.mAddressV != TTextureAddress::kClamp);
    if (paddingRead || !texture.IsOneColour(argb))
        return false;
    uint32_t level = 0;
    return std::all_of(texture.MipLevels().begin(), texture.MipLevels().end(),
        [&](const std::shared_ptr<TSurface>& mip) { return mip->IsOneColour(&level) && level == *argb; });
}

bool IsTextureTimesDiffuse(TTextureOp op, uint32_t a1, uint32_t a2)
{
    auto diffuse = [](uint32_t a) { return a == kArgDiffuse || a == kArgCurrent; };
    return op == TTextureOp::kModulate && ((a1 == kArgTexture && diffuse(a2)) || (a2 == kArgTexture && diffuse(a1)));
}

} // namespace

// ------------------------------------------------------------- draw state
struct TRasteriser::TState {
    // Target.
    uint32_t* mTarget = nullptr; // ARGB-order targets are drawn in place
    TSurface* mTargetSurface = nullptr;
    bool mConvertTarget = false;
    int mTargetPitch = 0; // pixels
    float* mDepth = nullptr;
    int mDepthPitch = 0;
    TRectI mScissor;
    // Texture, and the mip level its samples come from.
    bool mTextured = false;
    const TSurface* mTexture = nullptr;
    int mMipLevel = 0;
    TSampleContext mSample;
    TSampleFn mSampler = nullptr;
    // Whether fully transparent texels leave the target alone, and whether
    // fully opaque ones reach it as they stand, so both are found from the
    // rows of the sampled level (mRowCovers, null when neither holds): the
    // first are skipped, the second copied.
    bool mTrimClear = false;
    bool mCopyOpaque = false;
    // Texels reach the blender unchanged and untested, so a run of them
    // read in place needs no chunk buffers.
    bool mWholeRuns = false;
    const TSurface::TRowCover* mRowCovers = nullptr;
    const TSurface* mSampled = nullptr;
    double mTexelOffset = 0; // half a texel for linear filtering
    bool mPerspective = false;
    // Stages.
    TCombineContext mCombine;
    TCombineFn mCombiner = nullptr; // null: the texels pass unchanged
    bool mConstantColour = false;
    bool mNeedRun = false;
    TBlendContext mBlend;
    TBlendFn mBlender = nullptr;
    // Untextured draws of one colour skip shading and blend the colour directly.
    TConstantBlendFn mConstantBlender = nullptr;
    uint32_t mConstantSource = 0;
    // Where shading needs no texel per pixel, a primitive of one colour is
    // shaded once and blended as that colour (null otherwise).
    TConstantBlendFn mOneColourBlender = nullptr;
    TCombineFn mOneColourCombiner = nullptr;
    uint32_t mOneColourTexel = 0xFFFFFFFFu;
    // Colours of level lines of one colour shaded in this draw, by a hash
    // of their diffuse colour: text lights many such lines in a few colours
    // and coverage levels.
    struct TLineShade {
        uint32_t mDiffuse = 0;
        uint32_t mShaded = 0;
        bool mKnown = false;
    };
    TLineShade mLineShades[32];
    bool mDepthStage = false;
    bool mDepthWrite = false;
    bool mAlphaTest = false;
    // Current primitive.
    TPlane mPlanes[kAttrCount];

    // Samples come from the level (0: the texture itself) from now on.
    void UseMipLevel(int level);
    // The level whose texels come closest to one per pixel on the triangle.
    int MipLevelFor(const double* xs, const double* ys, const TRasterVertex* const* v) const;
    void SetPlanes(const double* xs, const double* ys, const TRasterVertex* const* v);
    // The planes and mip level of a quad whose attributes lie in one plane,
    // from its first three corners.
    void SetQuadPlanes(const TRasterVertex* corners);
    // The pixel centres inside a convex polygon of three or four snapped
    // corners, in order with positive turns, one span a row.
    void FillConvex(const int64_t* X, const int64_t* Y, int corners);
    void Span(int y, int x0, int x1);
    // Span's pixels when they fall 1:1 on one texture row, wholly inside
    // it, and its texels reach the blender as they stand, the way pictures
    // are drawn: the row is read in place, its clear ends skipped and its
    // opaque middle copied, with none of a chunk's set-up. False, with
    // nothing drawn, otherwise.
    bool BlitRow(int y, int x0, int x1);
    // Of n texels read in place from (col, row): the part [from, to) that is
    // shaded and blended, its clear ends left out, and within it the part
    // [copyFrom, copyTo) of opaque texels that is copied.
    void Cover(int64_t row, int64_t col, int n, int& from, int& to, int& copyFrom, int& copyTo) const;
    // Pixels [from, to) of the chunk at (x, y), whose texels are `t`.
    void ShadeAndBlend(int y, int x, const uint32_t* t, const TColourRun& run, int from, int to, uint32_t* target,
        uint32_t* shaded, uint32_t* converted, uint8_t* mask) const;
    // The shaded colour of a primitive whose diffuse colour is the same
    // everywhere (0xAARRGGBB).
    uint32_t ShadeOneColour(uint32_t diffuse) const;
    // ShadeOneColour, remembered for the draw.
    uint32_t ShadeLineColour(uint32_t diffuse);
};

uint32_t TRasteriser::TState::ShadeOneColour(uint32_t diffuse) const
{
    TCombineContext combine = mCombine;
    combine.mConstantDiffuse = diffuse;
    uint32_t shaded = 0;
    mOneColourCombiner(combine, &mOneColourTexel, TColourRun{}, 1, &shaded);
    return shaded;
}

uint32_t TRasteriser::TState::ShadeLineColour(uint32_t diffuse)
{
    TLineShade& entry = mLineShades[(diffuse * 0x9E3779B1u) >> 27];
    if (!entry.mKnown || entry.mDiffuse != diffuse) {
        entry.mKnown = true;
        entry.mDiffuse = diffuse;
        entry.mShaded = ShadeOneColour(diffuse);
    }
    return entry.mShaded;
}

void TRasteriser::TState::UseMipLevel(int level)
{
    if (!mTexture || level == mMipLevel)
        return;
    mMipLevel = level;
    const TSurface& surface = level == 0 ? *mTexture : *mTexture->MipLevels()[level - 1];
    int pitch = 0;
    mSample.mTexels = surface.ArgbPixels(&pitch);
    mSample.mPitch = pitch;
    mSample.mWidth = surface.Width();
    mSample.mHeight = surface.Height();
    mSample.mSpanWidth = std::max(mTexture->ExtentWidth() >> level, 1);
    mSample.mSpanHeight = std::max(mTexture->ExtentHeight() >> level, 1);
    mSample.mPowerOfTwoU = (mSample.mSpanWidth & (mSample.mSpanWidth - 1)) == 0;
    mSample.mPowerOfTwoV = (mSample.mSpanHeight & (mSample.mSpanHeight - 1)) == 0;
    mSample.mPadding = surface.Format().HasAlpha() ? 0u : 0xFF000000u;
    mSampled = &surface;
    mRowCovers = mTrimClear || mCopyOpaque ? surface.RowCovers() : nullptr;
}

int TRasteriser::TState::MipLevelFor(const double* xs, const double* ys, const TRasterVertex* const* v) const
{
    const int levels = mTexture ? static_cast<int>(mTexture->MipLevels().size()) : 0;
    if (levels == 0)
        return 0;
    const double pixels = std::fabs((xs[1] - xs[0]) * (ys[2] - ys[0]) - (xs[2] - xs[0]) * (ys[1] - ys[0]));
    const double texels
        = std::fabs((v[1]->u - v[0]->u) * (v[2]->v - v[0]->v) - (v[2]->u - v[0]->u) * (v[1]->v - v[0]->v))
        * mTexture->ExtentWidth() * mTexture->ExtentHeight();
    if (pixels <= 0 || texels <= pixels)
        return 0;
    // Each level quarters the texels: log4 of the ratio, to the nearest level.
    const int level = static_cast<int>(std::floor(0.5 * std::log2(texels / pixels) + 0.5));
    return std::min(level, levels);
}

void TRasteriser::TState::SetPlanes(const double* xs, const double* ys, const TRasterVertex* const* v)
{
    double values[3][kAttrCount];
    for (int i = 0; i < 3; ++i) {
        const TRasterVertex& p = *v[i];
        double w = mPerspective ? p.w : 1.0;
        double* out = values[i];
        out[kZ] = p.z;
        out[kW] = p.w;
        for (int k = 0; k < 4; ++k)
            out[kR + k] = p.c[k];
        for (int k = 0; k < 3; ++k)
            out[kSR + k] = p.s[k];
        out[kU] = static_cast<double>(p.u) * mSample.mSpanWidth * w;
        out[kV] = static_cast<double>(p.v) * mSample.mSpanHeight * w;
    }
    double x1 = xs[1] - xs[0], y1 = ys[1] - ys[0], x2 = xs[2] - xs[0], y2 = ys[2] - ys[0];
    double det = x1 * y2 - x2 * y1;
    for (int k = 0; k < kAttrCount; ++k) {
        double a1 = values[1][k] - values[0][k], a2 = values[2][k] - values[0][k];
        TPlane& p = mPlanes[k];
        p.px = det != 0 ? (a1 * y2 - a2 * y1) / det : 0;
        p.py = det != 0 ? (x1 * a2 - x2 * a1) / det : 0;
        p.p0 = values[0][k] - p.px * xs[0] - p.py * ys[0];
    }
}

void TRasteriser::TState::SetQuadPlanes(const TRasterVertex* corners)
{
    const TRasterVertex* v[3] = {&corners[0], &corners[1], &corners[2]};
    double xs[3], ys[3];
    for (int i = 0; i < 3; ++i) {
        xs[i] = static_cast<double>(Snap(v[i]->x)) / kSubPixels;
        ys[i] = static_cast<double>(Snap(v[i]->y)) / kSubPixels;
    }
    UseMipLevel(MipLevelFor(xs, ys, v));
    SetPlanes(xs, ys, v);
}

void TRasteriser::TState::Cover(int64_t row, int64_t col, int n, int& from, int& to, int& copyFrom, int& copyTo) const
{
    from = 0;
    to = copyFrom = copyTo = n;
    if (!mRowCovers)
        return;
    const TSurface::TRowCover& cover = mRowCovers[row];
    const int at = static_cast<int>(col);
    if (mTrimClear) {
        from = std::clamp(cover.mBegin - at, 0, n);
        to = std::clamp(cover.mEnd - at, from, n);
    }
    copyFrom = copyTo = to;
    if (mCopyOpaque) {
        copyFrom = std::clamp(cover.mOpaqueBegin - at, from, to);
        copyTo = std::clamp(cover.mOpaqueEnd - at, copyFrom, to);
    }
}

bool TRasteriser::TState::BlitRow(int y, int x0, int x1)
{
    if (!mWholeRuns || mPerspective || mConstantBlender)
        return false;
    const double cx = x0, cy = y, offset = mTexelOffset;
    if (RoundFixed(mPlanes[kU].px * 65536.0) != 65536 || RoundFixed(mPlanes[kV].px * 65536.0) != 0)
        return false;
    const int64_t u0 = RoundFixed((mPlanes[kU].At(cx, cy) - offset) * 65536.0);
    const int64_t v0 = RoundFixed((mPlanes[kV].At(cx, cy) - offset) * 65536.0);
    const int64_t round = offset != 0 ? 128 : 0;
    const bool centred = offset == 0 || ((((u0 + round) >> 8) & 0xFF) == 0 && (((v0 + round) >> 8) & 0xFF) == 0);
    const int64_t col = (u0 + round) >> 16, row = (v0 + round) >> 16;
    const int n = x1 - x0;
    if (!centred || col < 0 || row < 0 || row >= mSample.mHeight || col + n > mSample.mWidth)
        return false;
    const uint32_t* t = mSample.mTexels + static_cast<size_t>(row) * mSample.mPitch + col;
    uint32_t* target = mTarget + static_cast<size_t>(y) * mTargetPitch + x0;
    int from, to, copyFrom, copyTo;
    Cover(row, col, n, from, to, copyFrom, copyTo);
    if (copyFrom > from)
        mBlender(mBlend, t + from, nullptr, copyFrom - from, target + from);
    if (copyTo > copyFrom) {
        if (copyTo - copyFrom >= kChunk)
            std::memcpy(target + copyFrom, t + copyFrom, static_cast<size_t>(copyTo - copyFrom) * 4);
        else
            CopyPixels(t + copyFrom, copyTo - copyFrom, target + copyFrom);
    }
    if (to > copyTo)
        mBlender(mBlend, t + copyTo, nullptr, to - copyTo, target + copyTo);
    return true;
}

void TRasteriser::TState::Span(int y, int x0, int x1)
{
    alignas(16) int64_t us[kChunk], vs[kChunk];
    alignas(16) uint32_t texels[kChunk], shaded[kChunk], converted[kChunk];
    alignas(16) uint8_t mask[kChunk];
    if (mConstantBlender && !mConvertTarget) {
        mConstantBlender(mBlend, mConstantSource, x1 - x0, mTarget + static_cast<size_t>(y) * mTargetPitch + x0);
        return;
    }
    const double cy = y;
    for (int x = x0, n = 0; x < x1; x += n) {
        n = std::min(kChunk, x1 - x);
        const double cx = x;
        // The part of the chunk that is shaded and blended, and within it
        // the part whose texels are copied as they are.
        int from = 0, to = n, copyFrom = n, copyTo = n;

        // Texels.
        const uint32_t* t = nullptr;
        if (mTextured) {
            if (!mPerspective) {
                const double offset = mTexelOffset;
                int64_t u0 = RoundFixed((mPlanes[kU].At(cx, cy) - offset) * 65536.0);
                int64_t v0 = RoundFixed((mPlanes[kV].At(cx, cy) - offset) * 65536.0);
                int64_t du = RoundFixed(mPlanes[kU].px * 65536.0), dv = RoundFixed(mPlanes[kV].px * 65536.0);
                if (du == 65536 && dv == 0) {
                    // A run of whole texels along one texture row: read it in place.
                    int64_t round = offset != 0 ? 128 : 0;
                    bool centred = offset == 0 || (((u0 + round) >> 8) & 0xFF) == 0;
                    bool rowCentred = offset == 0 || (((v0 + round) >> 8) & 0xFF) == 0;
                    int64_t col = (u0 + round) >> 16, row = (v0 + round) >> 16;
                    // Texels the blender takes as they stand need no buffer
                    // of the chunk's: the rest of the span goes at once.
                    const int whole = x1 - x;
                    const bool inTexture = centred && rowCentred && col >= 0 && row >= 0 && row < mSample.mHeight;
                    // So does a run of opaque texels that are copied.
                    const auto allOpaque = [&] {
                        const TSurface::TRowCover& cover = mRowCovers[row];
                        return cover.mOpaqueBegin <= col && col + whole <= cover.mOpaqueEnd;
                    };
                    if (inTexture && col + whole <= mSample.mWidth && (mWholeRuns || (mCopyOpaque && allOpaque())))
                        n = whole;
                    if (inTexture && col + n <= mSample.mWidth) {
                        t = mSample.mTexels + static_cast<size_t>(row) * mSample.mPitch + col;
                        Cover(row, col, n, from, to, copyFrom, copyTo);
                    }
                }
                if (!t) {
                    for (int i = 0; i < n; ++i) {
                        us[i] = u0 + du * i;
                        vs[i] = v0 + dv * i;
                    }
                }
            } else {
                for (int i = 0; i < n; ++i) {
                    double px = cx + i;
                    double w = mPlanes[kW].At(px, cy);
                    double inv = w != 0 ? 1.0 / w : 0.0;
                    us[i] = RoundFixed((mPlanes[kU].At(px, cy) * inv - mTexelOffset) * 65536.0);
                    vs[i] = RoundFixed((mPlanes[kV].At(px, cy) * inv - mTexelOffset) * 65536.0);
                }
            }
            if (!t) {
                mSampler(mSample, us, vs, n, texels);
                t = texels;
            }
        }

        // Colours along the chunk, worked out only where the combiner reads
        // them (a chunk is often a pixel or two, and the run is large).
        TColourRun varying;
        const bool vary = mCombiner && mNeedRun;
        if (vary) {
            for (int k = 0; k < 7; ++k) {
                const TPlane& p = mPlanes[kR + k];
                varying.mStart[k] = RoundFixed(std::clamp(p.At(cx, cy), 0.0, 255.0) * 65536.0) + 32768;
                varying.mStep[k] = RoundFixed(p.px * 65536.0);
            }
        }
        const TColourRun& run = vary ? varying : kNoRun;
        uint32_t* target = mConvertTarget ? nullptr : mTarget + static_cast<size_t>(y) * mTargetPitch + x;
        const bool copy = copyTo > copyFrom;
        ShadeAndBlend(y, x, t, run, from, copy ? copyFrom : to, target, shaded, converted, mask);
        if (copy) {
            if (copyTo - copyFrom >= kChunk)
                std::memcpy(target + copyFrom, t + copyFrom, static_cast<size_t>(copyTo - copyFrom) * 4);
            else
                CopyPixels(t + copyFrom, copyTo - copyFrom, target + copyFrom);
            ShadeAndBlend(y, x, t, run, copyTo, to, target, shaded, converted, mask);
        }
    }
}

void TRasteriser::TState::ShadeAndBlend(int y, int x, const uint32_t* t, const TColourRun& run, int from, int to,
    uint32_t* target, uint32_t* shaded, uint32_t* converted, uint8_t* mask) const
{
    const int n = to - from;
    if (n <= 0)
        return;
    const double cx = x + from, cy = y;
    const uint32_t* s = t ? t + from : nullptr;
    // Colour.
    if (mCombiner) {
        if (mNeedRun && from != 0)
            mCombiner(mCombine, s, run.From(from), n, shaded + from);
        else
            mCombiner(mCombine, s, run, n, shaded + from);
        s = shaded + from;
    }

    // Depth and alpha test; the mask exists only with the depth stage.
    const uint8_t* passed = mDepthStage ? mask + from : nullptr;
    if (mDepthStage) {
        float* z = mDepth + static_cast<size_t>(y) * mDepthPitch + x + from;
        for (int i = 0; i < n; ++i) {
            bool pass = !mAlphaTest || (s[i] >> 24) >= mBlend.mAlphaRef;
            float depth = static_cast<float>(mPlanes[kZ].At(cx + i, cy));
            pass = pass && depth <= z[i];
            if (pass && mDepthWrite)
                z[i] = depth;
            mask[from + i] = pass;
        }
    }

    // Blend.
    if (!mConvertTarget) {
        mBlender(mBlend, s, passed, n, target + from);
    } else {
        const TPixelFormat& f = mTargetSurface->Format();
        int bytes = f.BytesPerPixel();
        uint8_t* row = mTargetSurface->Bits() + static_cast<size_t>(y) * mTargetSurface->Pitch()
            + static_cast<size_t>(x + from) * bytes;
        for (int i = 0; i < n; ++i)
            converted[i] = f.Unpack(ReadPixel(row + i * bytes, bytes));
        mBlender(mBlend, s, passed, n, converted);
        for (int i = 0; i < n; ++i)
            WritePixel(row + i * bytes, bytes, f.Pack(converted[i]));
    }
}

// ------------------------------------------------------------- rasteriser
TRasteriser::TRasteriser() : mState(new TState)
{
}
TRasteriser::~TRasteriser()
{
    delete mState;
}

void TRasteriser::Prepare(TSurface& target, const TSurface* texture, const TRenderStates& states, const TRectI& scissor,
    bool perspective, bool constantColour, uint32_t constantDiffuse)
{
    TState& s = *mState;
    s.mTargetSurface = &target;
    s.mConvertTarget = !target.Format().IsArgbOrder();
    s.mTarget = reinterpret_cast<uint32_t*>(target.Bits());
    s.mTargetPitch = target.Pitch() / 4;
    s.mScissor = scissor.Intersect(target.Bounds());
    s.mPerspective = perspective;
    s.mConstantColour = constantColour;

    const auto& depth = target.Depth();
    s.mDepthStage
        = states.mDepthTest && depth && depth->Width() >= target.Width() && depth->Height() >= target.Height();
    s.mDepth = s.mDepthStage ? reinterpret_cast<float*>(depth->Bits()) : nullptr;
    s.mDepthPitch = s.mDepthStage ? depth->Pitch() / 4 : 0;
    s.mDepthWrite = states.mDepthWrite;

    s.mTextured = texture != nullptr;
    s.mTexture = texture;
    s.mTrimClear = s.mCopyOpaque = false;
    s.mSampled = nullptr;
    if (texture) {
        s.mMipLevel = -1;
        s.UseMipLevel(0);
        s.mSampler = PickSampler(states.mFilter, states.mAddressU, states.mAddressV);
        s.mTexelOffset = states.mFilter == TTextureFilter::kLinear ? 0.5 : 0.0;
    } else {
        s.mSample = TSampleContext{};
        s.mMipLevel = 0;
        s.mSampler = nullptr;
        s.mTexelOffset = 0;
    }

    // Stage 0. Without a texture the texture argument reads opaque white.
    TCombineContext& c = s.mCombine;
    c.mFactor = states.mTextureFactor;
    c.mColorOp = states.mColorOp;
    c.mAlphaOp = states.mAlphaOp;
    c.mColorArg1 = states.mColorArg1;
    c.mColorArg2 = states.mColorArg2;
    c.mAlphaArg1 = states.mAlphaArg1;
    c.mAlphaArg2 = states.mAlphaArg2;
    c.mSpecular = states.mSpecular;
    c.mConstantDiffuse = constantDiffuse;
    bool colourTD = IsTextureTimesDiffuse(states.mColorOp, states.mColorArg1, states.mColorArg2);
    bool alphaTD = IsTextureTimesDiffuse(states.mAlphaOp, states.mAlphaArg1, states.mAlphaArg2);
    bool alphaFactor = states.mAlphaOp == TTextureOp::kSelectArg1 && states.mAlphaArg1 == kArgFactor;
    TCombineKind kind = TCombineKind::kGeneric;
    if (!states.mSpecular && colourTD && alphaTD)
        kind = TCombineKind::kModulate;
    if (!states.mSpecular && colourTD && alphaFactor)
        kind = TCombineKind::kModulateOpaque;
    s.mNeedRun = kind == TCombineKind::kGeneric || !constantColour;
    s.mCombiner = nullptr;
    auto pick = [&]<TCombineKind K>() -> TCombineFn {
        if (s.mTextured)
            return constantColour ? &CombineFast<K, true, true> : &CombineFast<K, true, false>;
        return constantColour ? &CombineFast<K, false, true> : &CombineFast<K, false, false>;
    };
    if (kind == TCombineKind::kGeneric)
        s.mCombiner = &CombineGeneric;
    else if (kind == TCombineKind::kModulate)
        s.mCombiner = pick.template operator()<TCombineKind::kModulate>();
    else
        s.mCombiner = pick.template operator()<TCombineKind::kModulateOpaque>();
    // Texels times opaque white are the texels.
    if (kind == TCombineKind::kModulate && s.mTextured && constantColour && constantDiffuse == 0xFFFFFFFFu) {
        s.mCombiner = nullptr;
    }

    // Blending and the alpha test.
    TBlendKind blend = ClassifyBlend(states);
    s.mBlend.mSrc = states.mSrcBlend;
    s.mBlend.mDst = states.mDstBlend;
    s.mBlend.mAlphaRef = states.mAlphaRef;
    s.mAlphaTest = states.mAlphaTest && states.mAlphaRef > 0;
    TBlendTest test = TBlendTest::kNone;
    if (s.mDepthStage) {
        test = TBlendTest::kMask;
    } else if (s.mAlphaTest) {
        // Blends that leave the target alone at alpha 0 need no test against 1.
        bool zeroIsNoop = blend == TBlendKind::kAlpha || blend == TBlendKind::kAddAlpha;
        if (!(zeroIsNoop && states.mAlphaRef <= 1))
            test = TBlendTest::kAlphaRef;
    }
    s.mBlender = PickBlend(blend, test);
    s.mWholeRuns = s.mTextured && s.mCombiner == nullptr && !s.mDepthStage && !s.mConvertTarget;
    const bool keepsClear = s.mCombiner == nullptr || kind == TCombineKind::kModulate;
    s.mTrimClear = s.mSampled && !s.mConvertTarget && test == TBlendTest::kNone
        && (blend == TBlendKind::kAlpha || blend == TBlendKind::kAddAlpha) && keepsClear;
    // An opaque texel comes out of the stage unchanged when nothing tints
    // it: no combiner, or white times the texel with an opaque alpha.
    const bool keepsOpaque = s.mCombiner == nullptr
        || (kind == TCombineKind::kModulateOpaque && constantColour && (constantDiffuse & 0x00FFFFFFu) == 0x00FFFFFFu
            && (states.mTextureFactor >> 24) == 0xFF);
    // Such a texel passes any alpha test; a depth test is another matter.
    s.mCopyOpaque = s.mSampled && !s.mConvertTarget && test != TBlendTest::kMask && keepsOpaque
        && (blend == TBlendKind::kAlpha || blend == TBlendKind::kOff);
    s.mRowCovers = s.mTrimClear || s.mCopyOpaque ? s.mSampled->RowCovers() : nullptr;
    // Without a texture, or with one of a single colour (which every filter,
    // addressing mode and mip level samples to that colour), one colour
    // shades the whole draw: it is worked out here once.
    s.mConstantBlender = nullptr;
    s.mOneColourBlender = nullptr;
    s.mOneColourTexel = 0xFFFFFFFFu;
    for (TState::TLineShade& shade : s.mLineShades)
        shade.mKnown = false;
    const bool oneColour = !texture || IsOneColourTexture(*texture, states, &s.mOneColourTexel);
    if (oneColour && kind != TCombineKind::kGeneric && test == TBlendTest::kNone) {
        auto pickOneColour = [&]<TCombineKind K>() -> TCombineFn {
            return s.mTextured ? &CombineFast<K, true, true> : &CombineFast<K, false, true>;
        };
        s.mOneColourCombiner = kind == TCombineKind::kModulate ? pickOneColour.template operator()<TCombineKind::kModulate>()
                                                               : pickOneColour.template operator()<TCombineKind::kModulateOpaque>();
        s.mOneColourBlender = PickConstantBlend(blend);
        if (constantColour) {
            s.mConstantSource = s.ShadeOneColour(constantDiffuse);
            s.mConstantBlender = s.mOneColourBlender;
        }
    }
}

void TRasteriser::Triangle(const TRasterVertex& a, const TRasterVertex& b, const TRasterVertex& c)
{
    TState& s = *mState;
    const TRasterVertex* v[3] = {&a, &b, &c};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = Snap(v[i]->x);
        Y[i] = Snap(v[i]->y);
    }
    int64_t cross = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (cross == 0)
        return;
    if (cross < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(v[1], v[2]);
    }
    double xs[3], ys[3];
    for (int i = 0; i < 3; ++i) {
        xs[i] = static_cast<double>(X[i]) / kSubPixels;
        ys[i] = static_cast<double>(Y[i]) / kSubPixels;
    }
    s.UseMipLevel(s.MipLevelFor(xs, ys, v));
    s.SetPlanes(xs, ys, v);
    s.FillConvex(X, Y, 3);
}

bool TRasteriser::Quad(const TRasterVertex* corners)
{
    TState& s = *mState;
    int64_t X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        X[i] = Snap(corners[i].x);
        Y[i] = Snap(corners[i].y);
    }
    // Convex once snapped: every corner turns the same way, none straight.
    // Then the quad is the two triangles (a, b, c) and (a, c, d) together,
    // and its four edges light the pixels those two light, each once.
    int turns = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4, k = (i + 2) % 4;
        const int64_t cross = (X[j] - X[i]) * (Y[k] - Y[j]) - (X[k] - X[j]) * (Y[j] - Y[i]);
        if (cross == 0)
            return false;
        turns += cross > 0 ? 1 : -1;
    }
    if (turns != 4 && turns != -4)
        return false;
    if (turns < 0) {
        std::swap(X[1], X[3]);
        std::swap(Y[1], Y[3]);
    }
    s.SetQuadPlanes(corners);
    s.FillConvex(X, Y, 4);
    return true;
}

void TRasteriser::TState::FillConvex(const int64_t* X, const int64_t* Y, int corners)
{
    int64_t minY = Y[0], maxY = Y[0];
    for (int i = 1; i < corners; ++i) {
        minY = std::min(minY, Y[i]);
        maxY = std::max(maxY, Y[i]);
    }
    int64_t top = std::max<int64_t>(CeilDiv(minY, kSubPixels), mScissor.mTop);
    int64_t bottom = std::min<int64_t>(FloorDiv(maxY, kSubPixels), mScissor.mBottom - 1);

    // Edge p -> q: E = dx * (py - Yp) - dy * (px - Xp), positive inside. Top
    // and left edges own the pixel centres that lie exactly on them. On row
    // y, E = k + slope * x with k = dx * (16 y - Yp) + dy * Xp and slope =
    // -16 dy: an edge with a positive slope bounds the row's pixels from the
    // left (x >= ceil((bias - k) / slope)), one with a negative slope from
    // the right (x <= floor((k - bias) / -slope)), a level one keeps or
    // drops the whole row. k grows by 16 dx a row, so each bound is stepped
    // down the rows as a quotient and remainder, without a division.
    struct TEdge {
        int64_t slope; // of the bound's division, positive; 0 for a level edge
        bool left; // the bound is the leftmost pixel, else the rightmost
        int64_t bound, rest; // the bound on this row and the division's remainder
        int64_t boundStep, restStep; // a row's change of the divided value, divided
        int64_t k, kStep, bias; // level edges
    } edges[4];
    for (int i = 0; i < corners; ++i) {
        int j = (i + 1) % corners;
        TEdge& e = edges[i];
        const int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        e.bias = topLeft ? 0 : 1;
        e.k = dx * (top * kSubPixels - Y[i]) + dy * X[i];
        e.kStep = dx * kSubPixels;
        e.left = dy < 0;
        e.slope = (dy < 0 ? -dy : dy) * kSubPixels;
        if (e.slope == 0)
            continue;
        // The divided value n, its quotient q and remainder r: for a left
        // bound n = bias - k, q = ceil(n / slope), r = q * slope - n; for a
        // right one n = k - bias, q = floor(n / slope), r = n - q * slope;
        // r lies in [0, slope) either way.
        const int64_t n = e.left ? e.bias - e.k : e.k - e.bias;
        const int64_t step = e.left ? -e.kStep : e.kStep;
        e.bound = e.left ? CeilDiv(n, e.slope) : FloorDiv(n, e.slope);
        e.rest = e.left ? e.bound * e.slope - n : n - e.bound * e.slope;
        e.boundStep = FloorDiv(step, e.slope);
        e.restStep = step - e.boundStep * e.slope;
    }
    for (int64_t y = top; y <= bottom; ++y) {
        int64_t lo = mScissor.mLeft, hi = mScissor.mRight - 1;
        for (int i = 0; i < corners; ++i) {
            TEdge& e = edges[i];
            if (e.slope == 0) {
                if (e.k < e.bias)
                    hi = lo - 1;
                e.k += e.kStep;
            } else if (e.left) {
                lo = std::max(lo, e.bound);
                e.bound += e.boundStep;
                e.rest -= e.restStep;
                if (e.rest < 0) {
                    ++e.bound;
                    e.rest += e.slope;
                }
            } else {
                hi = std::min(hi, e.bound);
                e.bound += e.boundStep;
                e.rest += e.restStep;
                if (e.rest >= e.slope) {
                    ++e.bound;
                    e.rest -= e.slope;
                }
            }
        }
        if (lo <= hi)
            Span(static_cast<int>(y), static_cast<int>(lo), static_cast<int>(hi + 1));
    }
}

void TRasteriser::Rectangle(const TRasterVertex* corners)
{
    TState& s = *mState;
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (int i = 0; i < 4; ++i) {
        int64_t x = Snap(corners[i].x), y = Snap(corners[i].y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Left and top edges own their pixel centres, right and bottom do not.
    int64_t left = std::max<int64_t>(CeilDiv(minX, kSubPixels), s.mScissor.mLeft);
    int64_t right = std::min<int64_t>(CeilDiv(maxX, kSubPixels), s.mScissor.mRight);
    int64_t top = std::max<int64_t>(CeilDiv(minY, kSubPixels), s.mScissor.mTop);
    int64_t bottom = std::min<int64_t>(CeilDiv(maxY, kSubPixels), s.mScissor.mBottom);
    if (left >= right || top >= bottom)
        return;
    s.SetQuadPlanes(corners);
    for (int64_t y = top; y < bottom; ++y) {
        if (!s.BlitRow(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right)))
            s.Span(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
    }
}

namespace {

// Attributes that change along one axis only: a plane through the two ends.
void LinePlanes(TPlane* planes, const double* a, const double* b, double from, double to, bool alongX)
{
    for (int k = 0; k < kAttrCount; ++k) {
        double slope = to != from ? (b[k] - a[k]) / (to - from) : 0;
        planes[k].px = alongX ? slope : 0;
        planes[k].py = alongX ? 0 : slope;
        planes[k].p0 = a[k] - slope * from;
    }
}

} // namespace

void TRasteriser::Line(const TRasterVertex& a, const TRasterVertex& b)
{
    TState& s = *mState;
    if (!OnGuardBand(a) || !OnGuardBand(b))
        return;
    if (a.y == b.y && TakesLevelLines() && std::equal(a.c, a.c + 4, b.c)) {
        LevelLine(a.x, b.x, a.y, PackColour(a.c));
        return;
    }
    double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    double dx = bx - ax, dy = by - ay;
    if (dx == 0 && dy == 0)
        return;
    bool alongX = std::fabs(dx) >= std::fabs(dy);
    double from = alongX ? ax : ay, to = alongX ? bx : by;
    auto [first, last] = PixelsAlong(from, to);
    // Only the part of the major axis inside the scissor is walked.
    first = std::max<int64_t>(first, alongX ? s.mScissor.mLeft : s.mScissor.mTop);
    last = std::min<int64_t>(last, (alongX ? s.mScissor.mRight : s.mScissor.mBottom) - 1);
    // Reuse the triangle plane set-up's attribute layout for the two ends.
    const TRasterVertex* ends[3] = {&a, &b, &b};
    double xs[3] = {0, 1, 0}, ys[3] = {0, 0, 1};
    s.UseMipLevel(0);
    s.SetPlanes(xs, ys, ends);
    double va[kAttrCount], vb[kAttrCount];
    for (int k = 0; k < kAttrCount; ++k) {
        va[k] = s.mPlanes[k].p0;
        vb[k] = s.mPlanes[k].p0 + s.mPlanes[k].px;
    }
    LinePlanes(s.mPlanes, va, vb, from, to, alongX);
    double minor0 = alongX ? ay : ax, minorSlope = alongX ? dy / dx : dx / dy;
    // Neighbouring pixels of one row go out as one span (the attributes vary
    // along the major axis only), so a horizontal line is a single span.
    int64_t runRow = 0, runStart = 0, runEnd = 0;
    const auto flush = [&] {
        if (runEnd > runStart)
            s.Span(static_cast<int>(runRow), static_cast<int>(runStart), static_cast<int>(runEnd));
    };
    for (int64_t m = first; m <= last; ++m) {
        int64_t n = static_cast<int64_t>(std::floor(minor0 + (static_cast<double>(m) - from) * minorSlope + 0.5));
        int64_t px = alongX ? m : n, py = alongX ? n : m;
        if (px < s.mScissor.mLeft || px >= s.mScissor.mRight || py < s.mScissor.mTop || py >= s.mScissor.mBottom)
            continue;
        if (py == runRow && px == runEnd) {
            ++runEnd;
            continue;
        }
        flush();
        runRow = py;
        runStart = px;
        runEnd = px + 1;
    }
    flush();
}

bool TRasteriser::TakesLevelLines() const
{
    return mState->mOneColourBlender && !mState->mConvertTarget;
}

void TRasteriser::LevelLine(float ax, float bx, float y, uint32_t diffuse)
{
    TState& s = *mState;
    if (!OnGuardBand(ax, y) || !OnGuardBand(bx, y) || ax == bx)
        return;
    auto [first, last] = PixelsAlong(ax, bx);
    first = std::max<int64_t>(first, s.mScissor.mLeft);
    last = std::min<int64_t>(last, s.mScissor.mRight - 1);
    const int64_t row = static_cast<int64_t>(std::floor(static_cast<double>(y) + 0.5));
    if (first <= last && row >= s.mScissor.mTop && row < s.mScissor.mBottom) {
        s.mOneColourBlender(s.mBlend, s.ShadeLineColour(diffuse), static_cast<int>(last + 1 - first),
            s.mTarget + static_cast<size_t>(row) * s.mTargetPitch + first);
    }
}

void TRasteriser::Point(const TRasterVertex& a)
{
    TState& s = *mState;
    if (!OnGuardBand(a))
        return;
    int64_t px = static_cast<int64_t>(std::floor(static_cast<double>(a.x) + 0.5));
    int64_t py = static_cast<int64_t>(std::floor(static_cast<double>(a.y) + 0.5));
    if (px < s.mScissor.mLeft || px >= s.mScissor.mRight || py < s.mScissor.mTop || py >= s.mScissor.mBottom)
        return;
    const TRasterVertex* same[3] = {&a, &a, &a};
    double xs[3] = {0, 1, 0}, ys[3] = {0, 0, 1};
    s.UseMipLevel(0);
    s.SetPlanes(xs, ys, same);
    s.Span(static_cast<int>(py), static_cast<int>(px), static_cast<int>(px + 1));
}

void TRasteriser::Finish()
{
    mState->mTargetSurface->Touch();
}
