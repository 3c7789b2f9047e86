// Sprites.
#include "core/graphics/sprite.h"

#include "core/graphics/texture.h"
#include "core/platform/color.h"
#include "core/platform/settings.h"

#include <algorithm>

namespace {

// The constructor raises this count and the destructor lowers it; both then publish it as a
// setting.
int gLiveSprites = 0;
// The pixel hit test renders into this small texture instead of a
// screen-sized one; it lives while any sprite does.
std::shared_ptr<TTexture> gHitTestTexture;

constexpr int kHitTestSide = 4;
constexpr int kNoBound = 10000000;

void PublishSpriteCount()
{
    SetConfig("current_sprite_count", TString::Format("%d", gLiveSprites));
}

bool CompareLayer(const std::shared_ptr<TSprite>& a, const std::shared_ptr<TSprite>& b)
{
    return a->GetLayer() < b->GetLayer();
}

// The alpha at pixel (1, 1) of the hit-test texture, -1 when it cannot be read.
int ReadHitTestAlpha()
{
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!gHitTestTexture->LockPixels(pixels, pitch))
        return -1;
    // The pitch is counted in pixels, not bytes, so index pitch + 1 is row 1, column 1.
    const int alpha = TColor32{pixels[pitch + 1]}.GetAlpha();
    gHitTestTexture->UnlockPixels();
    return alpha;
}

} // namespace

const void* TSprite::TypeTag()
{
    // The function's own address serves as the tag, so no registry of type numbers is needed.
    return reinterpret_cast<const void*>(&TSprite::TypeTag);
}

std::shared_ptr<TSprite> TSprite::Create(int layer, const std::shared_ptr<TTexture>& texture)
{
    auto sprite = std::make_shared<TSprite>(layer);
    if (texture)
        sprite->SetTexture(texture);
    return sprite;
}

TSprite::TSprite(int layer) : mLayer(layer)
{
    ++gLiveSprites;
    PublishSpriteCount();
}

TSprite::~TSprite()
{
    // Children held elsewhere outlive this sprite. Their plain parent pointer must be cleared here
    // or it would dangle.
    for (const std::shared_ptr<TSprite>& child : mChildren)
        child->mParent = nullptr;
    mChildren.clear();
    if (--gLiveSprites == 0)
        gHitTestTexture.reset();
    PublishSpriteCount();
}

bool TSprite::IsKindOf(const void* typeTag) const
{
    return typeTag == TypeTag();
}

void TSprite::SetLayer(int layer)
{
    if (layer == mLayer)
        return;
    // The new layer must be stored before the sort, which compares the layers held by the sprites
    // themselves.
    mLayer = layer;
    if (mParent)
        mParent->SortChildren();
}

void TSprite::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    mImage = texture;
}

void TSprite::AddChild(const std::shared_ptr<TSprite>& child)
{
    if (child->mParent == this)
        return;
    if (child->mParent)
        child->mParent->RemoveChild(child);
    mChildren.push_back(child);
    SortChildren();
    child->mParent = this;
}

bool TSprite::RemoveChild(const std::shared_ptr<TSprite>& child)
{
    const auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return false;
    // The parent is cleared before the erase, since the argument may be the list's own element and
    // would be gone afterwards.
    child->mParent = nullptr;
    mChildren.erase(it);
    return true;
}

void TSprite::SortChildren()
{
    // std::list::sort relinks nodes without moving them, so iterators held by a Draw in progress
    // stay valid.
    mChildren.sort(CompareLayer);
}

TDrawParams TSprite::ComposeDrawState(const TDrawParams& parent) const
{
    // Source, pivot, colour and blend mode stay the sprite's own; the lines below compose the
    // rest.
    TDrawParams local = mDrawParams;
    local.mTransform = MultiplyMat3(mDrawParams.mTransform, parent.mTransform);
    local.mAlpha = mDrawParams.mAlpha * parent.mAlpha;
    // Two mirrors on one axis cancel, and the source and pivot bits are not inherited: own flags 5
    // under parent flags 9 give 5 ^ 1 = 4.
    local.mFlags = mDrawParams.mFlags ^ (parent.mFlags & (TDrawParams::kMirrorX | TDrawParams::kMirrorY));
    if (local.mIndex == -1)
        local.mIndex = parent.mIndex;
    return local;
}

// Depth drops by one per level. Depth 1 reaches the direct children, while a negative depth moves
// away from zero and so is not cut off.
void TSprite::Draw(const TDrawParams& parent, int depth)
{
    if (!mVisible)
        return;
    const TDrawParams local = ComposeDrawState(parent);
    // Each child is held while it draws and the walk has already stepped
    // past it, so a child may leave the list from inside its drawing.
    auto it = mChildren.begin();
    if (depth != 0) {
        // This stops at the first layer of 0 or more, which relies on the ascending order; the
        // loop after the image goes on from the same iterator.
        while (it != mChildren.end() && (*it)->mLayer < 0) {
            const std::shared_ptr<TSprite> child = *it++;
            child->Draw(local, depth - 1);
        }
    }
    if (mImage)
        mImage->Draw(local);
    if (depth != 0) {
        while (it != mChildren.end()) {
            const std::shared_ptr<TSprite> child = *it++;
            child->Draw(local, depth - 1);
        }
    }
}

// Visibility is not consulted here, so hidden children widen the bounds too.
TRect TSprite::GetBounds(const TDrawParams& parent, int depth)
{
    const TDrawParams local = ComposeDrawState(parent);
    TRect bounds(kNoBound, kNoBound, -kNoBound, -kNoBound);
    if (mImage) {
        const bool useSource = local.mFlags & TDrawParams::kUseSource;
        const float w = static_cast<float>(useSource ? local.mSource.mRight - local.mSource.mLeft : mImage->GetWidth());
        const float h = static_cast<float>(useSource ? local.mSource.mBottom - local.mSource.mTop : mImage->GetHeight());
        // Without a pivot the image is centred on its origin: 40 by 20 spans -20 to 20 and -10 to
        // 10 before the transform.
        const TVec2 origin = (local.mFlags & TDrawParams::kUsePivot) ? TVec2(-local.mPivot.x, -local.mPivot.y)
                                                                      : TVec2(-w * 0.5f, -h * 0.5f);
        const TVec2 corners[4] = {origin, TVec2(origin.x + w, origin.y), TVec2(origin.x, origin.y + h),
            TVec2(origin.x + w, origin.y + h)};
        TVec2 low = TransformVec2(corners[0], local.mTransform);
        TVec2 high = low;
        // A rotation can make a different corner the extreme one, so the four are transformed and
        // compared.
        for (const TVec2& corner : corners) {
            const TVec2 p = TransformVec2(corner, local.mTransform);
            low = TVec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = TVec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
        bounds = TRect(static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x),
            static_cast<int>(high.y));
    }
    if (depth != 0) {
        for (const std::shared_ptr<TSprite>& child : mChildren)
            bounds.SetUnion(bounds, child->GetBounds(local, depth - 1));
    }
    return bounds;
}

bool TSprite::HitTest(int x, int y, const TDrawParams& parent, int threshold, int depth)
{
    if (!mImage && !IsEnabled("hittestchildren"))
        return false;
    if (!mVisible)
        return false;
    // The bounds check comes first because it spares a render and a read-back for points that are
    // clearly outside.
    if (!GetBounds(parent, depth).Contains(x, y))
        return false;
    if (threshold < 0)
        return true;

    if (!gHitTestTexture)
        gHitTestTexture = TTexture::CreateBlank(kHitTestSide, kHitTestSide, true);
    TRenderer* renderer = TRenderer::Instance();
    if (!gHitTestTexture || !renderer->BeginRenderTarget(gHitTestTexture, 4))
        return false;
    // Just the pixel that is read back needs clearing; what the rest of the texture holds does not
    // matter.
    renderer->FillRect(TRect(1, 1, 2, 2), TColor(0, 0, 0, 0), nullptr);
    {
        // The inner block makes the scope end 2-D mode before EndRenderTarget is called.
        T2dDrawScope scope(renderer->Begin2d());
        // Moves the point onto pixel (1, 1) of the texture.
        TDrawParams moved = parent;
        // The parent's translation is applied last, so this shift is in screen pixels whatever the
        // sprite's scale. For x = 100 it subtracts 99, and the column at 100 lands on 1.
        moved.mTransform.m[2][0] -= static_cast<float>(x - 1);
        moved.mTransform.m[2][1] -= static_cast<float>(y - 1);
        Draw(moved, depth);
    }
    renderer->EndRenderTarget();

    const int alpha = ReadHitTestAlpha();
    if (alpha < 0)
        return false;
    // 16-bit surfaces keep four bits of alpha.
    if (renderer->GetOption("16bitmode").ToInt() != 0 && threshold > 240)
        threshold &= ~0x0F;
    // In 16-bit mode a threshold of 255 has become 240 by now. A threshold of 0 accepts whatever
    // pixel could be read.
    return alpha >= threshold;
}
