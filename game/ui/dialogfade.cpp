#include "game/ui/dialogfade.h"

#include "core/graphics/renderer.h"
#include "core/windows/window.h"

#include <algorithm>

namespace ui {

namespace {

// The renderer's primitive kind of a list of separate triangles.
constexpr int kTriangleList = 4;

} // namespace

void CDialogFade::SetSlide(const TWindow* background, float rise)
{
    if (!background)
        return;
    const TRect& rect = background->GetRect();
    mPosTo = TVec2(static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop));
    mPosFrom = TVec2(mPosTo.x, mPosTo.y - rise);
    mPos = mPosTo;
}

void CDialogFade::StartOpening(float rate, const TColor& veil)
{
    mFade = 0.0f;
    mFadeRate = rate;
    mDimFrom = TColor(veil.mRed, veil.mGreen, veil.mBlue, 0.0f);
    mDimTo = veil;
}

bool CDialogFade::Advance(float step)
{
    mFade = std::min(mFade + mFadeRate * step, 1.0f);
    if (mFade >= 0.0f)
        return false;
    mFade = 0.0f;
    return true;
}

void CDialogFade::Apply(TWindow* background)
{
    mDim = MixColour(mDimFrom, mDimTo, mFade);
    mPos = TVec2(mPosFrom.x + (mPosTo.x - mPosFrom.x) * mFade, mPosFrom.y + (mPosTo.y - mPosFrom.y) * mFade);
    if (background)
        background->MoveTo(static_cast<int>(mPos.x), static_cast<int>(mPos.y));
}

TColor MixColour(const TColor& from, const TColor& to, float fraction)
{
    return TColor(from.mRed + (to.mRed - from.mRed) * fraction, from.mGreen + (to.mGreen - from.mGreen) * fraction,
                  from.mBlue + (to.mBlue - from.mBlue) * fraction,
                  from.mAlpha + (to.mAlpha - from.mAlpha) * fraction);
}

void DrawScreenCover(const TColor& colour)
{
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    renderer->SetTexture(nullptr);
    const TColor32 packed(colour);
    const TVec2 corners[] = {TVec2(0.0f, 0.0f), TVec2(800.0f, 0.0f), TVec2(0.0f, 600.0f),
                             TVec2(800.0f, 0.0f), TVec2(800.0f, 600.0f), TVec2(0.0f, 600.0f)};
    TVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        vertices[i].x = corners[i].x;
        vertices[i].y = corners[i].y;
        vertices[i].z = 0.1f;
        vertices[i].rhw = 0.5f;
        vertices[i].diffuse = packed;
        vertices[i].specular = TColor32(0, 0, 0, 255);
    }
    renderer->DrawVertices(kTriangleList, TVertexArray(reinterpret_cast<const TVec3*>(vertices), 6));
}

} // namespace ui
