// A window showing one picture at a scale, optionally mirrored or turned a
// quarter turn.
#include "core/windows/image.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

#include <cmath>

namespace {

int RoundHalfUp(float value)
{
    // Halves go towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2, whereas a plain cast
    // would cut towards zero.
    return static_cast<int>(std::floor(value + 0.5f));
}

void Invalidate()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

} // namespace

TImage::TImage(bool cacheable)
{
    // Images start out opaque; InitFromTable and SetAlpha take that flag back when the picture may
    // show what lies behind it.
    AddFixedFlags(kWindowOpaque | (cacheable ? kWindowCacheable : 0));
}

TImage::~TImage() = default;

TWindow* TImage::Create()
{
    return new TImage(true);
}

TString TImage::GetClassName() const
{
    return "TImage";
}

bool TImage::IsKindOf(TWindowCreator id) const
{
    // The address of a class's Create function serves as its type id, and the base class answers
    // for the ids further up.
    return id == &TImage::Create || TWindow::IsKindOf(id);
}

void TImage::InitFromTable(TWindowStyle& description)
{
    const TString image = description.GetString("image", "");
    const TString mask = description.GetString("mask", "");
    float scale = static_cast<float>(description.GetNumber("scale", 1.0));
    unsigned flags = 0;
    if (description.GetBool("alpha", false)) {
        flags |= TTexture::kGetAlpha;
        SetFlags(GetFlags() & ~kWindowOpaque);
    }
    if (description.GetBool("mipmap", false))
        flags |= TTexture::kGetMipmap;
    uint32_t flip = 0;
    if (description.GetBool("hflip", false))
        flip |= kFlipHorizontal;
    if (description.GetBool("vflip", false))
        flip |= kFlipVertical;
    // Flip and rotation are stored before SetImage, because fitting the window to the picture
    // reads mRotate to decide which side is the width.
    mFlip = flip;
    mRotate = description.GetBool("rotate", false);

    std::shared_ptr<TTexture> texture;
    // A mask counts only together with an image; a mask alone loads nothing.
    if (!image.IsEmpty())
        texture = mask.IsEmpty() ? TTexture::Get(image, flags) : TTexture::GetWithMask(image, mask, flags);
    // Autoscale applies only while the scale is exactly 1, so any other scale in the description
    // takes precedence.
    if (texture && scale == 1.0f && description.GetBool("autoscale", false)) {
        int width = 0;
        int height = 0;
        bool fullScreen = false;
        if (TApplication* application = TApplication::Instance())
            application->GetDisplayMode(width, height, fullScreen);
        const float sx = texture->GetWidth() == 0 ? 1.0f : static_cast<float>(width) / texture->GetWidth();
        const float sy = texture->GetHeight() == 0 ? 1.0f : static_cast<float>(height) / texture->GetHeight();
        // The vertical ratio is used when it enlarges, otherwise the horizontal one, even if that
        // shrinks. A 1024x1024 picture on a 1280x720 display has sy = 0.70 and sx = 1.25, so the
        // scale is 1.25.
        scale = sy > 1.0f ? sy : sx;
    }
    SetImage(texture, scale);
    TWindow::InitFromTable(description);
}

void TImage::Draw()
{
    if (!mTexture)
        return;
    T2dDrawScope scope(TRenderer::Instance()->Begin2d());
    TDrawParams params(TVec2(), mAlpha, mScale, static_cast<int>(mFlip) | TDrawParams::kUsePivot);
    if (mRotate) {
        // Turned clockwise about its top-left corner, the picture would lie
        // left of the window; moved right by its scaled height it fills it.
        params.mTransform.m[2][0] = mScale * static_cast<float>(mTexture->GetHeight());
        params.mTransform.Rotate(1.5707964f);
    }
    mTexture->Draw(params);
}

void TImage::SetImage(const std::shared_ptr<TTexture>& texture, float scale)
{
    // A null texture is allowed: the window keeps its last size and Draw shows nothing.
    mTexture = texture;
    mScale = scale;
    FitToImage();
    Invalidate();
}

// Must run after each change of texture, scale or rotation, as the window's size is not derived
// anywhere else here. A 101x40 picture at scale 0.5 gives 50.5 by 20, rounded to 51x20, or 20x51
// when turned.
void TImage::FitToImage()
{
    if (!mTexture)
        return;
    const int width = RoundHalfUp(mScale * static_cast<float>(mTexture->GetWidth()));
    const int height = RoundHalfUp(mScale * static_cast<float>(mTexture->GetHeight()));
    if (mRotate)
        SetSize(height, width);
    else
        SetSize(width, height);
}

void TImage::SetAlpha(float alpha)
{
    mAlpha = alpha;
    // Opaque needs full alpha and a picture without an alpha channel of its own. It is judged by
    // the texture held at the time of the call, so set the picture first.
    const bool opaque = alpha == 1.0f && mTexture && !mTexture->HasAlpha();
    SetFlags(opaque ? GetFlags() | kWindowOpaque : GetFlags() & ~kWindowOpaque);
    Invalidate();
}

void TImage::SetFlip(uint32_t bits)
{
    // Mirroring keeps the picture's size, so a redraw is enough and no new fit is needed.
    mFlip = bits;
    Invalidate();
}

void TImage::SetRotate(bool on)
{
    // Only a real change swaps width and height; setting the same value again leaves the window's
    // size alone and just redraws.
    if (on != mRotate) {
        mRotate = on;
        FitToImage();
    }
    Invalidate();
}
