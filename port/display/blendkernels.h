#pragma once
// The pixel arithmetic and blend kernels behind blender.h, written once over
// a vector unit. Everything here has internal linkage on purpose: each file
// that includes it gets copies of its own, so the one compiled for wider
// instructions never lends its code to the others.

#include "port/display/blender.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// Defined where the wider instructions are compiled in.
TBlendFn PickBlendAvx2(TBlendKind kind, TBlendTest test);
TConstantBlendFn PickConstantBlendAvx2(TBlendKind kind);

namespace {

// x / 255 rounded to nearest, exact for x in 0..65535 - 255.
inline uint32_t Div255(uint32_t x)
{
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}
inline uint32_t Mul255(uint32_t a, uint32_t b)
{
    return Div255(a * b);
}
inline uint32_t Channel(uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// No vector unit: every pixel through the scalar arithmetic.
struct TPortable {
    static constexpr int kLanes = 1;
};

// Four pixels in a register.
struct TSse2 {
    using V = __m128i;
    static constexpr int kLanes = 4;
    static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    // One pixel in the lowest lane, and back.
    static V LoadOne(const uint32_t* p) { return _mm_cvtsi32_si128(static_cast<int>(*p)); }
    static void StoreOne(uint32_t* p, V v) { *p = static_cast<uint32_t>(_mm_cvtsi128_si32(v)); }
    static V Splat(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
    static V Splat16(int16_t x) { return _mm_set1_epi16(x); }
    static V Zero() { return _mm_setzero_si128(); }
    // The low and high pixels widened to 16-bit channels, and back.
    static V Low(V x) { return _mm_unpacklo_epi8(x, Zero()); }
    static V High(V x) { return _mm_unpackhi_epi8(x, Zero()); }
    static V Narrow(V low, V high) { return _mm_packus_epi16(low, high); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V MulHigh16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V AddSaturate8(V a, V b) { return _mm_adds_epu8(a, b); }
    // Each pixel's alpha in all four of its 16-bit channels.
    static V Alphas(V x16)
    {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static V AlphaBytes(V x) { return _mm_srli_epi32(x, 24); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    static V Equal32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    static V Greater32(V a, V b) { return _mm_cmpgt_epi32(a, b); }
    static bool All(V lanes) { return _mm_movemask_epi8(lanes) == 0xFFFF; }
    // All ones in the lanes whose mask byte is set.
    static V MaskLanes(const uint8_t* mask)
    {
        int32_t bytes;
        std::memcpy(&bytes, mask, 4);
        V m = _mm_cvtsi32_si128(bytes);
        m = _mm_unpacklo_epi16(_mm_unpacklo_epi8(m, Zero()), Zero());
        return _mm_cmpgt_epi32(m, Zero());
    }
};

// The division by 255 on 16-bit lanes: ((x + 128) * 257) >> 16 equals
// (x + 128 + ((x + 128) >> 8)) >> 8 for every x that fits.
template <class U>
inline typename U::V Div255Lanes(typename U::V x)
{
    return U::MulHigh16(U::Add16(x, U::Splat16(128)), U::Splat16(257));
}

inline uint32_t FactorChannel(TBlendFactor f, uint32_t s, uint32_t sa, int shift)
{
    switch (f) {
    case TBlendFactor::kZero:
        return 0;
    case TBlendFactor::kOne:
        return 255;
    case TBlendFactor::kSrcColor:
        return shift == 24 ? sa : Channel(s, shift);
    case TBlendFactor::kInvSrcColor:
        return 255 - (shift == 24 ? sa : Channel(s, shift));
    case TBlendFactor::kSrcAlpha:
        return sa;
    case TBlendFactor::kInvSrcAlpha:
        return 255 - sa;
    }
    return 0;
}

template <TBlendKind K>
inline uint32_t BlendPixel(const TBlendContext& c, uint32_t s, uint32_t d)
{
    uint32_t a = s >> 24;
    auto each = [&](auto op) { return Pack(op(24), op(16), op(8), op(0)); };
    if constexpr (K == TBlendKind::kOff) {
        return s;
    } else if constexpr (K == TBlendKind::kAlpha) {
        return each([&](int k) { return Div255(Channel(s, k) * a + Channel(d, k) * (255 - a)); });
    } else if constexpr (K == TBlendKind::kAddAlpha) {
        return each([&](int k) { return std::min<uint32_t>(255, Channel(d, k) + Mul255(Channel(s, k), a)); });
    } else if constexpr (K == TBlendKind::kAddOne) {
        return each([&](int k) { return std::min<uint32_t>(255, Channel(d, k) + Channel(s, k)); });
    } else if constexpr (K == TBlendKind::kSubtract) {
        return each([&](int k) { return Mul255(Channel(d, k), 255 - Channel(s, k)); });
    } else if constexpr (K == TBlendKind::kMultiply) {
        return each([&](int k) { return Mul255(Channel(d, k), Channel(s, k)); });
    } else {
        return each([&](int k) {
            uint32_t sum
                = Channel(s, k) * FactorChannel(c.mSrc, s, a, k) + Channel(d, k) * FactorChannel(c.mDst, s, a, k);
            return std::min<uint32_t>(255, (sum + 127) / 255);
        });
    }
}

// A register of pixels at once; the same arithmetic as BlendPixel.
template <TBlendKind K, class U>
inline typename U::V BlendLanes(typename U::V s, typename U::V d)
{
    using V = typename U::V;
    const V full = U::Splat16(255);
    V slo = U::Low(s), shi = U::High(s);
    V dlo = U::Low(d), dhi = U::High(d);
    if constexpr (K == TBlendKind::kAlpha) {
        V alo = U::Alphas(slo), ahi = U::Alphas(shi);
        V lo = Div255Lanes<U>(U::Add16(U::Mul16(slo, alo), U::Mul16(dlo, U::Sub16(full, alo))));
        V hi = Div255Lanes<U>(U::Add16(U::Mul16(shi, ahi), U::Mul16(dhi, U::Sub16(full, ahi))));
        return U::Narrow(lo, hi);
    } else if constexpr (K == TBlendKind::kAddAlpha) {
        V lo = Div255Lanes<U>(U::Mul16(slo, U::Alphas(slo)));
        V hi = Div255Lanes<U>(U::Mul16(shi, U::Alphas(shi)));
        return U::AddSaturate8(d, U::Narrow(lo, hi));
    } else if constexpr (K == TBlendKind::kAddOne) {
        return U::AddSaturate8(d, s);
    } else if constexpr (K == TBlendKind::kSubtract) {
        V lo = Div255Lanes<U>(U::Mul16(dlo, U::Sub16(full, slo)));
        V hi = Div255Lanes<U>(U::Mul16(dhi, U::Sub16(full, shi)));
        return U::Narrow(lo, hi);
    } else if constexpr (K == TBlendKind::kMultiply) {
        V lo = Div255Lanes<U>(U::Mul16(dlo, slo));
        V hi = Div255Lanes<U>(U::Mul16(dhi, shi));
        return U::Narrow(lo, hi);
    } else {
        return s;
    }
}

// Pixels from `i` on, a register at a time, for as long as whole registers
// remain; `i` is left at the first pixel not done.
template <TBlendKind K, TBlendTest Q, class U>
inline void BlendRegisters(const TBlendContext& c, const uint32_t* src, const uint8_t* mask, int n, uint32_t* dst,
    int& i)
{
    using V = typename U::V;
    const V alphaMask = U::Splat(0xFF000000u);
    const V refMinusOne = U::Splat(static_cast<uint32_t>(c.mAlphaRef) - 1);
    for (; i + U::kLanes <= n; i += U::kLanes) {
        V s = U::Load(src + i);
        uint32_t* at = dst + i;
        V pass = U::Splat(0xFFFFFFFFu);
        if constexpr (Q == TBlendTest::kAlphaRef)
            pass = U::Greater32(U::AlphaBytes(s), refMinusOne);
        else if constexpr (Q == TBlendTest::kMask)
            pass = U::MaskLanes(mask + i);
        if constexpr (Q == TBlendTest::kNone && (K == TBlendKind::kAlpha || K == TBlendKind::kAddAlpha)) {
            // Opaque registers are copied, fully transparent ones left alone.
            const V alpha = U::And(s, alphaMask);
            if (K == TBlendKind::kAlpha && U::All(U::Equal32(alpha, alphaMask))) {
                U::Store(at, s);
                continue;
            }
            if (U::All(U::Equal32(alpha, U::Zero())))
                continue;
        }
        if constexpr (K == TBlendKind::kOff && Q == TBlendTest::kNone) {
            U::Store(at, s);
            continue;
        }
        V d = U::Load(at);
        V r = BlendLanes<K, U>(s, d);
        if constexpr (Q != TBlendTest::kNone)
            r = U::Or(U::And(pass, r), U::AndNot(pass, d));
        U::Store(at, r);
    }
}

// An untested run of at least a register's pixels, whose last pixels are
// blended as one register laid over the end of the run: it is worked out
// from the target as it was before the run, so the pixels it shares with
// the register before come out the same twice. Source and target never
// overlap.
template <TBlendKind K, class U>
inline void BlendRunWithLastRegister(const TBlendContext& c, const uint32_t* src, int n, uint32_t* dst)
{
    const typename U::V lastSource = U::Load(src + n - U::kLanes), lastTarget = U::Load(dst + n - U::kLanes);
    int i = 0;
    BlendRegisters<K, TBlendTest::kNone, U>(c, src, nullptr, n, dst, i);
    if (i < n)
        U::Store(dst + n - U::kLanes, BlendLanes<K, U>(lastSource, lastTarget));
}

template <TBlendKind K, TBlendTest Q, class U>
void Blend(const TBlendContext& c, const uint32_t* src, const uint8_t* mask, int n, uint32_t* dst)
{
    int i = 0;
    if constexpr (K != TBlendKind::kGeneric && U::kLanes > 1 && Q == TBlendTest::kNone) {
        // The ends of runs, and the short runs a picture's edges are made
        // of, take no pixels one at a time.
        if (n >= U::kLanes) {
            BlendRunWithLastRegister<K, U>(c, src, n, dst);
            return;
        }
        if (U::kLanes > TSse2::kLanes && n >= TSse2::kLanes) {
            BlendRunWithLastRegister<K, TSse2>(c, src, n, dst);
            return;
        }
    }
    if constexpr (K != TBlendKind::kGeneric && U::kLanes > 1) {
        BlendRegisters<K, Q, U>(c, src, mask, n, dst, i);
        // Short runs and the ends of long ones still go four at a time.
        if constexpr (U::kLanes > TSse2::kLanes)
            BlendRegisters<K, Q, TSse2>(c, src, mask, n, dst, i);
        // Untested, the last few pixels go one at a time through the same
        // lanes.
        if constexpr (Q == TBlendTest::kNone) {
            for (; i < n; ++i)
                TSse2::StoreOne(dst + i, BlendLanes<K, TSse2>(TSse2::LoadOne(src + i), TSse2::LoadOne(dst + i)));
        }
    }
    for (; i < n; ++i) {
        if constexpr (Q == TBlendTest::kAlphaRef) {
            if ((src[i] >> 24) < c.mAlphaRef)
                continue;
        } else if constexpr (Q == TBlendTest::kMask) {
            if (!mask[i])
                continue;
        }
        dst[i] = BlendPixel<K>(c, src[i], dst[i]);
    }
}

template <TBlendKind K, class U>
inline void BlendConstantRegisters(uint32_t src, int n, uint32_t* dst, int& i)
{
    using V = typename U::V;
    if constexpr (K == TBlendKind::kAlpha) {
        // BlendLanes with what stays the same worked out once: the source's
        // share of each channel with the rounding term of the division by
        // 255, and the target's weight. Every pixel of the register is the
        // source, so its low half stands for both halves.
        const V s16 = U::Low(U::Splat(src));
        const V alpha = U::Alphas(s16);
        const V source = U::Add16(U::Mul16(s16, alpha), U::Splat16(128));
        const V weight = U::Sub16(U::Splat16(255), alpha);
        const V by257 = U::Splat16(257);
        for (; i + U::kLanes <= n; i += U::kLanes) {
            const V d = U::Load(dst + i);
            const V lo = U::MulHigh16(U::Add16(U::Mul16(U::Low(d), weight), source), by257);
            const V hi = U::MulHigh16(U::Add16(U::Mul16(U::High(d), weight), source), by257);
            U::Store(dst + i, U::Narrow(lo, hi));
        }
    } else {
        const V s = U::Splat(src);
        for (; i + U::kLanes <= n; i += U::kLanes)
            U::Store(dst + i, BlendLanes<K, U>(s, U::Load(dst + i)));
    }
}

// What stays the same for every pixel is worked out once, outside the loop.
template <TBlendKind K, class U>
void BlendConstant(const TBlendContext& c, uint32_t src, int n, uint32_t* dst)
{
    if constexpr (K == TBlendKind::kAlpha || K == TBlendKind::kAddAlpha) {
        // A clear colour leaves the target as it is; one without any
        // transparency covers it.
        const uint32_t alpha = src >> 24;
        if (alpha == 0)
            return;
        if (K == TBlendKind::kAlpha && alpha == 0xFF) {
            std::fill_n(dst, n, src);
            return;
        }
    }
    if constexpr (K == TBlendKind::kOff) {
        std::fill_n(dst, n, src);
    } else {
        int i = 0;
        if constexpr (U::kLanes > 1) {
            BlendConstantRegisters<K, U>(src, n, dst, i);
            if constexpr (U::kLanes > TSse2::kLanes)
                BlendConstantRegisters<K, TSse2>(src, n, dst, i);
            // The last few pixels, and the short runs text is made of, one
            // at a time through the same lanes.
            const TSse2::V s = TSse2::Splat(src);
            for (; i < n; ++i)
                TSse2::StoreOne(dst + i, BlendLanes<K, TSse2>(s, TSse2::LoadOne(dst + i)));
        }
        for (; i < n; ++i)
            dst[i] = BlendPixel<K>(c, src, dst[i]);
    }
}

template <class U, TBlendKind K>
TBlendFn PickBlendFor(TBlendTest test)
{
    switch (test) {
    case TBlendTest::kNone:
        return &Blend<K, TBlendTest::kNone, U>;
    case TBlendTest::kAlphaRef:
        return &Blend<K, TBlendTest::kAlphaRef, U>;
    case TBlendTest::kMask:
        break;
    }
    return &Blend<K, TBlendTest::kMask, U>;
}

template <class U>
TBlendFn PickBlendFor(TBlendKind kind, TBlendTest test)
{
    switch (kind) {
    case TBlendKind::kOff:
        return PickBlendFor<U, TBlendKind::kOff>(test);
    case TBlendKind::kAlpha:
        return PickBlendFor<U, TBlendKind::kAlpha>(test);
    case TBlendKind::kAddAlpha:
        return PickBlendFor<U, TBlendKind::kAddAlpha>(test);
    case TBlendKind::kAddOne:
        return PickBlendFor<U, TBlendKind::kAddOne>(test);
    case TBlendKind::kSubtract:
        return PickBlendFor<U, TBlendKind::kSubtract>(test);
    case TBlendKind::kMultiply:
        return PickBlendFor<U, TBlendKind::kMultiply>(test);
    case TBlendKind::kGeneric:
        break;
    }
    return PickBlendFor<U, TBlendKind::kGeneric>(test);
}

template <class U>
TConstantBlendFn PickConstantBlendFor(TBlendKind kind)
{
    switch (kind) {
    case TBlendKind::kOff:
        return &BlendConstant<TBlendKind::kOff, U>;
    case TBlendKind::kAlpha:
        return &BlendConstant<TBlendKind::kAlpha, U>;
    case TBlendKind::kAddAlpha:
        return &BlendConstant<TBlendKind::kAddAlpha, U>;
    case TBlendKind::kAddOne:
        return &BlendConstant<TBlendKind::kAddOne, U>;
    case TBlendKind::kSubtract:
        return &BlendConstant<TBlendKind::kSubtract, U>;
    case TBlendKind::kMultiply:
        return &BlendConstant<TBlendKind::kMultiply, U>;
    case TBlendKind::kGeneric:
        break;
    }
    return nullptr;
}

} // namespace
