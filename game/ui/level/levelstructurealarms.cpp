// Blinking alert icons at the edge of the view for every site outside it that
// is stuck for want of workers or materials, and for the skunk while it is on
// the estate out of sight.
#include "game/ui/level/levelstructurealarms.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelskunk.h"
#include "game/engine/structure.h"
#include "game/ui/level/levelflyingtokens.h"
#include "game/ui/level/levelskunk.h"
#include "game/ui/level/levelstructureminihud.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>

namespace ui {

// The Bitmap_Alert child only supplies the icon's texture: its window is hidden at once and Draw
// paints the texture itself, once per collected point. Without that child the texture stays null
// and Draw returns early.
void CLevelStructureAlarms::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    engine::CGameEngine& engine = engine::GetGameEngine();
    mNow = GameTime();
    mClock.Start(mNow);
    mAlpha = 1.0f;
    mAlertBitmap = WindowCast<TImage>(FindChild("Bitmap_Alert", -1), &TImage::Create);
    SetWindowVisible(mAlertBitmap, false);
    mAlertTexture = mAlertBitmap ? mAlertBitmap->GetTexture() : nullptr;
    mClockAnim = engine.GetAssets().GetAnimation("ui/anims/clock.anm");
    SetSize(engine::CLevel::kViewWidth, engine::CLevel::kViewHeight);
    StartFrameTimer(*this);
}

bool CLevelStructureAlarms::OnTimer()
{
    mNow = GameTime();
    mDelta = mClock.Elapsed(mNow);
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    // At 2.0 per second the icons fade out within half a second; nothing in this class raises
    // mAlpha again after PostCreate.
    if (level && level->AreObjectivesDone())
        mAlpha = std::max(mAlpha - kFadeRate * mDelta, 0.0f);
    mBlink = mAlpha * BlinkAt(mNow);
    return true;
}

// Called from Draw, so the points follow scrolling and the state of the sites. The list is cleared
// before the level is looked up, so without a level it comes back empty.
void CLevelStructureAlarms::CollectAlarms(std::vector<TVec2>& points)
{
    points.clear();
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return;
    const float left = static_cast<float>(level->mViewLeft);
    const float right = static_cast<float>(level->mViewRight);
    const float top = static_cast<float>(level->mViewTop + kTopBand);
    const float bottom = static_cast<float>(level->mViewBottom - kBottomBand);
    // Moves a point outside the view to the view's edge; false for a point
    // the player sees, which needs no icon.
    const auto toEdge = [&](TVec2& point) {
        // A point left of the view is moved before the visible test can see it. A point straight
        // above keeps its x and goes to top + 45, which is 90 pixels below the view's top because
        // top already includes the band. A point beyond a corner is moved on both axes.
        if (point.x < left) {
            point.x = left + kSideInset;
        } else if (point.x < right && point.y >= top && point.y <= bottom) {
            return false;
        } else if (point.x > right) {
            point.x = right - kSideInset;
        }
        if (point.y < top)
            point.y = top + kTopBand;
        else if (point.y > bottom)
            point.y = bottom - kTopBand;
        return true;
    };
    level->mMap.GetSortedStructuresAndObstacles(&mSites, true);
    for (const engine::CStructure* site : mSites) {
        if (site->IsComplete() || !site->IsActive() || !(site->HasMissingWorkers() || site->HasMaterialsToPay()))
            continue;
        // An obstacle raises an alarm only after time has been spent on its phase; an untouched
        // one is not stuck.
        if (site->IsKind(engine::CMapEntity::kObstacle) && site->GetPhaseElapsed() == 0.0f)
            continue;
        // Two opposite corners give the footprint's centre: (100, 200) and (180, 260) make (140,
        // 230).
        const TVec2& back = site->mFootprint[engine::CMapEntity::kBackLeft];
        const TVec2& front = site->mFootprint[engine::CMapEntity::kFrontRight];
        TVec2 point((back.x + front.x) / 2.0f, (back.y + front.y) / 2.0f);
        if (toEdge(point))
            points.push_back(point);
    }
    auto* skunk = WindowCast<CLevelSkunk>(GetWindowManager().GetWindow(CWindowManager::Slot::LevelSkunk));
    const engine::CLevelSkunk* hazard = skunk ? skunk->GetHazard() : nullptr;
    if (hazard && hazard->IsPresent()) {
        TPoint screen{0, 0};
        skunk->GetScreenPoint(screen);
        // The skunk's window gives a screen point; adding the view's offset turns it into map
        // pixels, the space toEdge works in.
        TVec2 point(static_cast<float>(screen.x + level->mViewLeft), static_cast<float>(screen.y + level->mViewTop));
        if (toEdge(point))
            points.push_back(TVec2(point.x, point.y - kSkunkRaise));
    }
}

void CLevelStructureAlarms::Draw()
{
    if (!mAlertTexture)
        return;
    CollectAlarms(mPoints);
    if (mPoints.empty())
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    TPoint own{0, 0};
    ClientToScreen(own);
    const TVec2 view = GetViewOrigin();
    const float halfWidth = static_cast<float>(mAlertTexture->GetWidth()) / 2.0f;
    const float halfHeight = static_cast<float>(mAlertTexture->GetHeight()) / 2.0f;
    for (const TVec2& point : mPoints) {
        TDrawParams params(TVec2(), mBlink, 1.0f, TDrawParams::kUsePivot);
        // The translation stays zero and the pivot carries the position. With an icon 64 wide and
        // a point 40 pixels right of the window's origin, the pivot is 32 - 40 = -8, which puts
        // the left edge at 8 and the centre at 40.
        params.mPivot = TVec2(halfWidth - (point.x - view.x - static_cast<float>(own.x)),
                              halfHeight - (point.y - view.y - static_cast<float>(own.y)));
        params.mBlendMode = TRenderer::kBlendNormal;
        mAlertTexture->Draw(params);
    }
}

} // namespace ui
