#include "game/ui/level/levelfilter.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"

#include <algorithm>

namespace ui {

void CLevelFilter::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    if (auto* image = WindowCast<TImage>(FindChild("Bitmap_Filter", -1), &TImage::Create)) {
        SetWindowVisible(image, false);
        mFilter = image->GetTexture();
    }
    if (const core::CLevel* data = engine::CGameEngine::GetLevelData())
        SetSize(data->mMapWidth, data->mMapHeight);
}

int CLevelFilter::CoverScale(int mapWidth, int mapHeight, int width, int height)
{
    const int across = width > 0 ? mapWidth / width : 0;
    const int down = height > 0 ? mapHeight / height : 0;
    return std::max({across, down, 1});
}

void CLevelFilter::Draw()
{
    if (!mFilter)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const float scale = static_cast<float>(CoverScale(GetWidth(), GetHeight(), mFilter->GetWidth(),
                                                      mFilter->GetHeight()));
    TDrawParams params(TVec2(), 1.0f, scale, TDrawParams::kUsePivot);
    mFilter->Draw(params);
}

} // namespace ui
