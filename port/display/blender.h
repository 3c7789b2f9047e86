#pragma once
// Blending shaded pixels onto a target row, both as 0xAARRGGBB words. The
// common factor pairs each have a kernel of their own; any other pair goes
// through its factors pixel by pixel. Each kernel comes in portable code and
// for the vector units of x86-64; the widest one the processor has is found
// once at run time.

#include "port/display/device.h"

#include <cstdint>

enum class TBlendKind { kOff, kAlpha, kAddAlpha, kAddOne, kSubtract, kMultiply, kGeneric };
// Which pixels are blended: all, those whose alpha reaches the reference,
// or those a mask of one byte a pixel lets through.
enum class TBlendTest { kNone, kAlphaRef, kMask };
enum class TVectorUnit { kPortable, kSse2, kAvx2 };

struct TBlendContext {
    TBlendFactor mSrc = TBlendFactor::kOne, mDst = TBlendFactor::kZero;
    uint8_t mAlphaRef = 0;
};

using TBlendFn = void (*)(const TBlendContext&, const uint32_t* src, const uint8_t* mask, int n, uint32_t* dst);
// One source colour over a whole run of pixels.
using TConstantBlendFn = void (*)(const TBlendContext&, uint32_t src, int n, uint32_t* dst);

TBlendKind ClassifyBlend(const TRenderStates& states);
TVectorUnit BestVectorUnit();
// `unit` must be one the processor has.
TBlendFn PickBlend(TBlendKind kind, TBlendTest test, TVectorUnit unit = BestVectorUnit());
// Null for kGeneric.
TConstantBlendFn PickConstantBlend(TBlendKind kind, TVectorUnit unit = BestVectorUnit());
