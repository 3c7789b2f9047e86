// Blending shaded pixels onto a target row, both as 0xAARRGGBB words.
#include "port/display/blender.h"
#include "port/display/blendkernels.h"

// Picks the code that blends a run of pixels: ClassifyBlend reduces the render states to a kind,
// and PickBlend or PickConstantBlend turns the kind and a vector unit into a function pointer.
// Blending switched off and the pair one and zero both come out as kOff, a plain copy; a pair
// without a kernel of its own becomes kGeneric.
TBlendKind ClassifyBlend(const TRenderStates& s)
{
    using F = TBlendFactor;
    if (!s.mBlend || (s.mSrcBlend == F::kOne && s.mDstBlend == F::kZero))
        return TBlendKind::kOff;
    if (s.mSrcBlend == F::kSrcAlpha && s.mDstBlend == F::kInvSrcAlpha)
        return TBlendKind::kAlpha;
    if (s.mSrcBlend == F::kSrcAlpha && s.mDstBlend == F::kOne)
        return TBlendKind::kAddAlpha;
    if (s.mSrcBlend == F::kOne && s.mDstBlend == F::kOne)
        return TBlendKind::kAddOne;
    if (s.mSrcBlend == F::kZero && s.mDstBlend == F::kInvSrcColor)
        return TBlendKind::kSubtract;
    if (s.mSrcBlend == F::kZero && s.mDstBlend == F::kSrcColor)
        return TBlendKind::kMultiply;
    return TBlendKind::kGeneric;
}

TVectorUnit BestVectorUnit()
{
    // Asked once and kept, since the answer can't change while the program runs. SSE2 needs no
    // test, being part of every x86-64 processor.
    static const TVectorUnit best = __builtin_cpu_supports("avx2") ? TVectorUnit::kAvx2 : TVectorUnit::kSse2;
    return best;
}

TBlendFn PickBlend(TBlendKind kind, TBlendTest test, TVectorUnit unit)
{
    switch (unit) {
    case TVectorUnit::kPortable:
        return PickBlendFor<TPortable>(kind, test);
    case TVectorUnit::kAvx2:
        return PickBlendAvx2(kind, test);
    case TVectorUnit::kSse2:
        break;
    }
    return PickBlendFor<TSse2>(kind, test);
}

TConstantBlendFn PickConstantBlend(TBlendKind kind, TVectorUnit unit)
{
    switch (unit) {
    case TVectorUnit::kPortable:
        return PickConstantBlendFor<TPortable>(kind);
    case TVectorUnit::kAvx2:
        return PickConstantBlendAvx2(kind);
    case TVectorUnit::kSse2:
        break;
    }
    return PickConstantBlendFor<TSse2>(kind);
}
