// The dotted outline of the place where the chateau will stand, shown until
// work on the chateau begins.
#include "game/ui/level/levelchateaumark.h"

#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/structure.h"
#include "game/ui/level/levelinvalidmark.h"

namespace ui {

// Draws the chateau's footprint as four dotted lines while the chateau is set, inactive and
// incomplete. Attach supplies the dot texture and the map-wide size, SetChateau the structure;
// Draw checks the state afresh on each call, so the outline goes without anyone hiding it.
void CLevelChateauMark::Attach(engine::CLevel* level)
{
    mLevel = level;
    // The child serves only as a source for the texture, which mDot shares, so the child itself
    // can stay hidden.
    if (auto* dot = WindowCast<TImage>(FindChild("Bitmap_Dot", -1), &TImage::Create)) {
        mDot = dot->GetTexture();
        SetWindowVisible(dot, false);
    }
    if (const core::CLevel* data = engine::CGameEngine::GetLevelData())
        SetSize(data->mMapWidth, data->mMapHeight);
}

void CLevelChateauMark::SetChateau(engine::CStructure* chateau)
{
    mChateau = chateau;
}

bool CLevelChateauMark::IsOutlined() const
{
    return mChateau && !mChateau->IsActive() && !mChateau->IsComplete();
}

void CLevelChateauMark::DrawDottedLine(TVec2 from, TVec2 to, bool withEnds, int kind)
{
    if (mDot)
        DrawDots(*mDot, from, to, withEnds, kind);
}

void CLevelChateauMark::Draw()
{
    if (!IsOutlined())
        return;
    TRenderer* renderer = TRenderer::Instance();
    // Begin2d is called only when the renderer is not in 2D yet; inside a running 2D pass the
    // scope gets false instead.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    using engine::CMapEntity;
    const TVec2* corner = mChateau->mFootprint;
    const int kind = mChateau->GetKind();
    DrawDottedLine(corner[CMapEntity::kBackLeft], corner[CMapEntity::kBackRight], true, kind);
    DrawDottedLine(corner[CMapEntity::kFrontLeft], corner[CMapEntity::kFrontRight], true, kind);
    // The back and front edges above already cover the four corners, so the sides are drawn
    // without ends.
    DrawDottedLine(corner[CMapEntity::kBackLeft], corner[CMapEntity::kFrontLeft], false, kind);
    DrawDottedLine(corner[CMapEntity::kBackRight], corner[CMapEntity::kFrontRight], false, kind);
}

} // namespace ui
