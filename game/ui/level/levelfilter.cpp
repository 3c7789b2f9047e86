// A tinted picture laid once over the whole level map, stretched by a whole
// factor so that it covers the map.
#include "game/ui/level/levelfilter.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/ui/level/levelrain.h"

#include <algorithm>

namespace ui {

// Lays one picture over the whole map as a tint. PostCreate takes the texture from a hidden image
// child, checks whether all its texels are equal and sizes the window to the map. That size
// matters later, because Draw and Covers both derive the stretch from it through CoverScale. When
// the rain takes over the tint, Draw does nothing.
void CLevelFilter::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    if (auto* image = WindowCast<TImage>(FindChild("Bitmap_Filter", -1), &TImage::Create)) {
        SetWindowVisible(image, false);
        mFilter = image->GetTexture();
    }
    uint32_t* pixels = nullptr;
    int pitch = 0;
    mOneColour = mFilter && mFilter->LockPixels(pixels, pitch);
    if (mOneColour) {
        const uint32_t first = pixels[0];
        for (int y = 0; y < mFilter->GetHeight() && mOneColour; ++y) {
            // The pitch is counted in texels here, not bytes, because it is added to a 32-bit
            // pointer.
            const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
            mOneColour = std::all_of(row, row + mFilter->GetWidth(), [first](uint32_t texel) { return texel == first; });
        }
        // The top byte goes last: a texel of 0x80402010 is passed as 0x40, 0x20, 0x10 and 0x80.
        mColour.SetFromBytes(first >> 16 & 0xFF, first >> 8 & 0xFF, first & 0xFF, first >> 24);
        mFilter->UnlockPixels();
    }
    if (const core::CLevel* data = engine::CGameEngine::GetLevelData())
        SetSize(data->mMapWidth, data->mMapHeight);
}

int CLevelFilter::CoverScale(int mapWidth, int mapHeight, int width, int height)
{
    // Whole division; a size of zero counts as 0 instead of dividing by it. A map of 1600 by 1200
    // with a texture of 400 by 400 gives 4 and 3, so the scale is 4.
    const int across = width > 0 ? mapWidth / width : 0;
    const int down = height > 0 ? mapHeight / height : 0;
    return std::max({across, down, 1});
}

bool CLevelFilter::Covers(const TRect& area, TColor& colour) const
{
    if (!mFilter || !mOneColour || !IsVisibleInTree())
        return false;
    const auto contains = [&area](const TRect& r) {
        return r.mLeft <= area.mLeft && r.mTop <= area.mTop && r.mRight >= area.mRight && r.mBottom >= area.mBottom;
    };
    // The picture, and every window that clips its drawing.
    const TRect at = GetScreenRect();
    const int scale = CoverScale(GetWidth(), GetHeight(), mFilter->GetWidth(), mFilter->GetHeight());
    if (!contains(TRect(at.mLeft, at.mTop, at.mLeft + scale * mFilter->GetWidth(),
                        at.mTop + scale * mFilter->GetHeight()))) {
        return false;
    }
    // The walk starts at this window and goes up to the root, since one smaller parent is enough
    // to cut the tint off.
    for (const TWindow* window = this; window; window = window->GetParent()) {
        if (!contains(window->GetScreenRect()))
            return false;
    }
    // Written only on success; after a false answer the caller's colour is unchanged.
    colour = mColour;
    return true;
}

void CLevelFilter::Draw()
{
    // The rain lays this tint with its own, in one pass over the screen.
    if (!mFilter || (mRain && mRain->TakesFilter(nullptr)))
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const float scale = static_cast<float>(CoverScale(GetWidth(), GetHeight(), mFilter->GetWidth(),
                                                      mFilter->GetHeight()));
    TDrawParams params(TVec2(), 1.0f, scale, TDrawParams::kUsePivot);
    mFilter->Draw(params);
}

} // namespace ui
