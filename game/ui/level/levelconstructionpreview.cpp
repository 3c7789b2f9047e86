// The ghost of the building being placed.
#include "game/ui/level/levelconstructionpreview.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

namespace ui {

namespace {

// Follows the mouse with the building to be placed and shows whether it may stand there. SetEntity
// loads the picture and starts the work; from then on each timer tick runs Update, which turns the
// mouse into a placement point, asks the level about it and sets the cross, the appeal message and
// the preview event. Draw only reads the state Update left, mBlocked and mSuppressed, and paints
// the ghost from it.
constexpr int kChateauType = 1;
// The one CheckPlacementAt result that counts as blocked here; every other result leaves the spot
// open.
constexpr int kBlocked = 5;
// Where the appeal message stands above the mouse.
constexpr int kAppealRise = 40;

constexpr TColor Rgba(int red, int green, int blue, int alpha)
{
    return TColor(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                  static_cast<float>(blue) / 255.0f, static_cast<float>(alpha) / 255.0f);
}

// A null window covers nothing, so callers may pass cached slots unchecked.
bool CoversPoint(TWindow* window, TPoint point)
{
    CWindow* game = WindowCast<CWindow>(window);
    return game && game->ContainsPoint(point, false);
}

} // namespace

TPoint ScreenToLevelMap(TPoint screen)
{
    if (TWindow* map = GetWindowManager().FindWindowByName("LevelMap"))
        map->ScreenToClient(screen);
    return screen;
}

TColor CLevelConstructionPreview::AppealColour(int appeal, int baseAppeal)
{
    // Tested first, so a type whose own appeal is 0 gets pink, not light blue. With a base of 10,
    // an appeal of 10 is light blue, 7 or 12 yellow and 0 pink.
    if (appeal <= 0)
        return Rgba(235, 158, 192, 255);
    if (appeal == baseAppeal)
        return Rgba(176, 226, 235, 255);
    return Rgba(255, 232, 115, 255);
}

void CLevelConstructionPreview::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mCross = FindChild("Bitmap_Cross", -1);
    SetWindowVisible(mCross, false);
    mSuppressed = false;
    StartFrameTimer(*this);
}

void CLevelConstructionPreview::SetEntity(engine::CLevelMapStructure* entity)
{
    mEntity = entity;
    if (!entity) {
        SetWindowVisible(mCross, false);
        mAnimation.reset();
        return;
    }
    mAnimation = engine::GetGameEngine().GetAssets().GetAnimation(entity->GetFinishedAnimation());
    const TRect image = entity->GetImageRect();
    SetSize(image.mRight - image.mLeft, image.mBottom - image.mTop);
    if (mCross) {
        // Half the cross's size is taken off to centre it: with a registration x of 50, an offset
        // of 10 and a cross 20 wide, its left edge is at 50 + 10 - 10 = 50.
        mCross->MoveTo(entity->GetRegX() + entity->mCenterOffset.x - mCross->GetWidth() / 2,
                       entity->GetRegY() + entity->mCenterOffset.y - mCross->GetHeight() / 2);
    }
    // Sets the blocked state and the cross for the new building at once instead of at the next
    // tick.
    Update();
}

void CLevelConstructionPreview::SetSuppressed(bool suppressed)
{
    // Holds only until the next Update with a building and a level, which works the flag out again
    // from the mouse.
    mSuppressed = suppressed;
}

bool CLevelConstructionPreview::IsChateau() const
{
    return mEntity && mEntity->IsStructureType(kChateauType);
}

bool CLevelConstructionPreview::ShowsGhost() const
{
    return mEntity && !mSuppressed && !GetCursor().mAttachment.IsCarrying() && !IsChateau();
}

bool CLevelConstructionPreview::IsInterfaceUnderMouse(TPoint mouse) const
{
    CWindowManager& manager = GetWindowManager();
    using Slot = CWindowManager::Slot;
    if (CoversPoint(manager.GetCached(Slot::PanelSupport), mouse) || CoversPoint(manager.GetCached(Slot::Warehouse), mouse)
        || CoversPoint(manager.GetCached(Slot::Budget), mouse))
        return true;
    // The medal window is asked through its own mouse test, not by its bounds as the three panels
    // are.
    CMedalAchieved* medal = WindowCast<CMedalAchieved>(manager.GetCached(Slot::MedalAchieved));
    return medal && medal->IsMouseOver();
}

void CLevelConstructionPreview::HideAppealMessage()
{
    if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay())
        overlay->HideAppealMessage(kAppealLayer);
}

bool CLevelConstructionPreview::OnTimer()
{
    Update();
    return true;
}

void CLevelConstructionPreview::Update()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!mEntity || !level)
        return;
    const CCursor& cursor = GetCursor();
    const TPoint mouse{cursor.mX, cursor.mY};
    mSuppressed = IsInterfaceUnderMouse(mouse);
    TPoint point;
    if (IsChateau()) {
        point = mEntity->GetPosition();
    } else {
        point = ScreenToLevelMap(mouse);
        // Puts the middle of the footprint under the mouse: at map point (400, 300) with an offset
        // of (60, 20), the placement point is (340, 280).
        point.x -= mEntity->mCenterOffset.x;
        point.y -= mEntity->mCenterOffset.y;
    }
    mBlocked = level->CheckPlacementAt(mEntity, point) == kBlocked;
    SetWindowVisible(mCross, mBlocked && !mSuppressed && !cursor.mAttachment.IsCarrying());
    // The chateau leaves only here, after the check, so it still gets its blocked state and cross.
    if (mBlocked || mSuppressed || IsChateau()) {
        HideAppealMessage();
        return;
    }
    const int appeal = level->mMap.GetStructureAppeal(mEntity);
    const core::CStructure* definition = mEntity->GetDefinition();
    const int baseAppeal = definition ? definition->mAppeal : 0;
    tutorials::CCustomEvent event(tutorials::kEventPreviewAppeal, this);
    // The event carries the placement point in map coordinates, while the message below is placed
    // in screen coordinates.
    event.mX = point.x;
    event.mY = point.y;
    event.mTypeId = definition ? static_cast<int32_t>(definition->mId) : 0;
    event.mAppeal = appeal;
    event.mAppealCopy = baseAppeal;
    engine::GetGameEngine().DispatchEvent(event);
    if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay())
        overlay->ShowAppealMessage(kAppealLayer, appeal, TPoint{mouse.x, mouse.y - kAppealRise},
                                   AppealColour(appeal, baseAppeal));
}

void CLevelConstructionPreview::Draw()
{
    // Update does not look at carried workers before showing the message, so it is hidden here in
    // that case.
    if (!ShowsGhost()) {
        HideAppealMessage();
        return;
    }
    if (!mAnimation)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    // The last frame shows the finished building; frames count from 0, so an animation of 12 uses
    // frame 11.
    mAnimation->SetCurrentFrame(mAnimation->GetFrameCount() - 1);
    // The window stands at the placement point less the definition's
    // registration point, as the finished building's window does: the
    // frame's own registration point (its top-left corner) drawn at the
    // window's origin puts the ghost where the building will stand.
    TDrawParams params(TVec2(), kGhostAlpha);
    params.mColor = mBlocked ? Rgba(255, 120, 140, 255) : TColor(1.0f, 1.0f, 1.0f, 1.0f);
    mAnimation->Draw(params);
}

} // namespace ui
