// An image window whose picture is stretched to the size its description gives,
// never sized to the picture.
#include "core/services/social/imagefb.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/windowstyle.h"

namespace WYFacebook {

TWindow* TImageFB::Create()
{
    return new TImageFB;
}

TImageFB::TImageFB() : TImage(true) {}

TString TImageFB::GetClassName() const
{
    return "TImageFB";
}

bool TImageFB::IsKindOf(TWindowCreator id) const
{
    return id == &TImageFB::Create || TImage::IsKindOf(id);
}

void TImageFB::InitFromTable(TWindowStyle& description)
{
    TImage::InitFromTable(description);
    // The picture's size is forgotten: the description's placement decides.
    SetSize(0, 0);
    ApplyPlacement(description);
}

void TImageFB::PostCreate(TWindowStyle& description)
{
    TWindow::PostCreate(description);
    SetSize(0, 0);
    ApplyPlacement(description);
}

void TImageFB::Draw()
{
    const std::shared_ptr<TTexture>& texture = GetTexture();
    if (!texture || texture->GetWidth() == 0 || texture->GetHeight() == 0)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(!renderer->IsIn2d() && renderer->Begin2d());
    TDrawParams params(TVec2(), GetAlpha(), 1.0f, TDrawParams::kUsePivot);
    params.mTransform.ScaleXY(static_cast<float>(GetWidth()) / static_cast<float>(texture->GetWidth()),
                              static_cast<float>(GetHeight()) / static_cast<float>(texture->GetHeight()));
    texture->Draw(params);
}

} // namespace WYFacebook
