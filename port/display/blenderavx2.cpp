// The blend kernels eight pixels at a time. This file alone is compiled for
// AVX2; its code runs only where the processor has it.
#include "port/display/blendkernels.h"

#include <immintrin.h>

namespace {

// Gives the shared kernel templates their eight-pixel operations, so that the two functions at the
// end can instantiate the kernels over this type. The members that the templates call through
// their unit parameter have to mean the same as in TSse2, because one template body serves both
// and short runs are finished with the four-pixel unit.
struct TAvx2 {
    using V = __m256i;
    static constexpr int kLanes = 8;
    static V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V Splat(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
    static V Splat16(int16_t x) { return _mm256_set1_epi16(x); }
    static V Zero() { return _mm256_setzero_si256(); }
    // Widening and narrowing work within each half, so the pixels come back
    // in their order.
    static V Low(V x) { return _mm256_unpacklo_epi8(x, Zero()); }
    static V High(V x) { return _mm256_unpackhi_epi8(x, Zero()); }
    static V Narrow(V low, V high) { return _mm256_packus_epi16(low, high); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    // The multiply must be unsigned: 255 * 255 + 128 is 65153, which a signed one would read as
    // negative.
    static V MulHigh16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V AddSaturate8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V Alphas(V x16)
    {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static V AlphaBytes(V x) { return _mm256_srli_epi32(x, 24); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V Equal32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    // The comparison is signed, so an alpha reference of 0, passed as -1, lets alpha 0 through.
    static V Greater32(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
    // The byte mask has 32 bits, so all lanes set gives -1 as an int.
    static bool All(V lanes) { return _mm256_movemask_epi8(lanes) == -1; }
    static V MaskLanes(const uint8_t* mask)
    {
        // Reads exactly eight mask bytes and widens each to 32 bits, where 255 is still positive
        // for the signed compare below.
        const V m = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask)));
        return _mm256_cmpgt_epi32(m, Zero());
    }
};

} // namespace

TBlendFn PickBlendAvx2(TBlendKind kind, TBlendTest test)
{
    return PickBlendFor<TAvx2>(kind, test);
}

TConstantBlendFn PickConstantBlendAvx2(TBlendKind kind)
{
    return PickConstantBlendFor<TAvx2>(kind);
}
