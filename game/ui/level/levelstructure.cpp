// The window of one work site on the level map.
#include "game/ui/level/levelstructure.h"

#include "core/graphics/animatedsprite.h"
#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "game/core/corecontainer.h"
#include "game/core/description.h"
#include "game/core/material.h"
#include "game/core/structure.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/structure.h"
#include "game/engine/worker.h"
#include "game/engine/workermanager.h"
#include "game/ui/level/level.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/level/levelscroller.h"
#include "game/ui/level/levelstructurehud.h"
#include "game/ui/level/levelstructureminihud.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>

namespace ui {

namespace {

constexpr uint32_t kSoundWorkersOver = core::MakeId("WOVR");
constexpr char kReasonNoWork[] = "IDS_HAND_NO_WORK";
constexpr char kReasonBuildsItself[] = "IDS_HAND_BUILDS_ITSELF";
constexpr uint32_t kSoundAccepted = core::MakeId("WASG");
constexpr uint32_t kSoundStepDone = core::MakeId("STPD");
constexpr uint32_t kSoundStepStarted = core::MakeId("STPS");
constexpr uint32_t kBuilders = core::MakeId("BUIL");

constexpr const char* kWorkersIn = "ui/anims/workers_in.anm";
// Trees that the player may clear once they stand complete.
constexpr int32_t kFirstTreeType = 23;
constexpr int32_t kLastTreeType = 28;
// The overlay layer of the workers' arrival.
constexpr int kArrivalLayer = 2;
// The highlight's colour, drawn additively behind the picture.
constexpr TColor kGlow(1.0f, 130.0f / 255.0f, 0.0f, 1.0f);
// How fast the picture fades once the level's objectives are done.
constexpr float kFadeRate = 2.0f;

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

// Returns what the dispatch returns, and some callers read it as leave to go on: OnMouseDown
// releases a worker only after its event came back true.
bool Post(tutorials::EGameEvent code, TWindow* window)
{
    return Engine().DispatchEvent(tutorials::CCustomEvent(code, window));
}

// True picks StructureHudA and false StructureHudB. The result is null when there is no level, or
// when the child is absent or of another type, so callers test it before use.
CLevelStructureHud* Hud(bool pinned)
{
    CLevel* level = GetWindowManager().GetLevel();
    return level ? WindowCast<CLevelStructureHud>(level->FindChild(pinned ? "StructureHudA" : "StructureHudB", -1))
                 : nullptr;
}

bool IsPlacing()
{
    const CLevel* level = GetWindowManager().GetLevel();
    return level && level->IsPlacing();
}

// The carried workers go back where they came from and the overlay stops
// showing them.
void EndCarry()
{
    GetCursor().mAttachment.CancelOnRightButton();
}

} // namespace

void PlayWorkersArrival(float x, float y)
{
    CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay();
    std::shared_ptr<TAnimatedTexture> animation = Engine().GetAssets().GetAnimation(kWorkersIn);
    if (!overlay || !animation)
        return;
    // The point given is the centre of the effect, while the overlay gets the corner: for a 64 by
    // 48 extent at (200, 100) the corner is (168, 76). It is passed as both points, with white as
    // both colours.
    const TRect extent = animation->GetBoundingExtent();
    const TVec2 point(x - static_cast<float>((extent.mRight - extent.mLeft) / 2),
                      y - static_cast<float>((extent.mBottom - extent.mTop) / 2));
    const TColor white(1.0f, 1.0f, 1.0f, 1.0f);
    overlay->AddAnimation(kArrivalLayer, animation, point, point, white, white, false, false, 999999.0f,
                          1.0f / 12.0f, 1, false);
}

CLevelStructure::CLevelStructure() = default;

CLevelStructure::~CLevelStructure() = default;

void CLevelStructure::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mNow = GameTime();
    mClock.Start(mNow);
    StartFrameTimer(*this);
}

// Binds the window to its site and forgets what was tracked for an earlier one. For times and step
// indexes -1 means none yet, so phase 0 still counts as a change. With a null entity the reset is
// all that happens, and OnTimer then returns at its first test.
void CLevelStructure::Init(engine::CStructure* entity, CLevelStructureMiniHud* miniHud)
{
    mWorkerShortageSince = mMaterialShortageSince = -1.0f;
    mWorkerShortage = mMaterialShortage = false;
    mShortageStart = mStepStartTime = -1.0f;
    mLastShownStep = mLastDoneStep = mLastWorkedStep = -1;
    mLoopSoundPlaying = false;
    mHitTestable = true;
    mEntity = entity;
    if (!entity)
        return;

    mAnimation = Engine().GetAssets().GetAnimation(ShownAnimation());
    const int frames = mAnimation ? mAnimation->GetFrameCount() : 0;
    mFrame = static_cast<int32_t>(entity->GetProgress() * static_cast<float>(frames));
    mSprite = TAnimatedSprite::Create(0);
    mSprite->SetTexture(mAnimation);
    ShowFrame();

    const TRect rect = entity->GetImageRect();
    const float width = static_cast<float>(rect.mRight - rect.mLeft);
    const float height = static_cast<float>(rect.mBottom - rect.mTop);
    // Growth factor that widens the picture by the margin on both sides. With a margin of 5, a
    // picture 80 wide gives 90 / 80 = 1.125. An empty rectangle keeps 1, which avoids a division
    // by zero. Place sizes the window with these factors and Draw scales the glow with them, so
    // they must be set before either runs.
    mGrowX = width > 0.0f ? (width + 2.0f * kMargin) / width : 1.0f;
    mGrowY = height > 0.0f ? (height + 2.0f * kMargin) / height : 1.0f;
    Place();

    mMiniHud = miniHud;
    mStepStartTime = GameTime();
    // One tick is run by hand so that the site's state is settled before the mini HUD is shown or
    // hidden below. It needs the entity, sprite, growth factors and mini HUD set above, because
    // OnTimer reads them all.
    OnTimer();
    if (mMiniHud) {
        if (entity->IsKind(engine::CMapEntity::kObstacle))
            mMiniHud->Hide();
        else if (entity->IsActive())
            mMiniHud->Show();
        else if (!entity->IsComplete())
            mMiniHud->Hide();
    }
    // The tick above may already have faded the picture, so the alpha is set back to full and the
    // clock restarted; the time before Init then doesn't count in the next step.
    mAlpha = 1.0f;
    mNow = GameTime();
    mClock.Start(mNow);
}

// Dereferences mEntity without a test, so callers check it first. IsHighlightable and Draw also
// take an empty name to mean that there is nothing to show.
const char* CLevelStructure::ShownAnimation() const
{
    return mEntity->IsComplete() ? mEntity->GetFinishedAnimation() : mEntity->GetPhaseAnimation();
}

void CLevelStructure::Place()
{
    const TRect rect = mEntity->GetImageRect();
    const TPoint position = mEntity->GetPosition();
    const int width = rect.mRight - rect.mLeft;
    const int height = rect.mBottom - rect.mTop;
    // The image rectangle is relative to the picture and the registration point is what sits on
    // the entity's position. With position 300, left edge 10, registration 40 and margin 5, the
    // window starts at 300 + (10 - 40) - 5 = 265.
    MoveTo(position.x + (rect.mLeft - mEntity->GetRegX()) - kMargin,
           position.y + (rect.mTop - mEntity->GetRegY()) - kMargin);
    // The added 1 keeps the truncation to int from cutting into the margin when the product lands
    // just under a whole number: 80 * 1.125 + 1 gives 91.
    SetSize(static_cast<int>(static_cast<float>(width) * mGrowX + 1.0f),
            static_cast<int>(static_cast<float>(height) * mGrowY + 1.0f));
}

void CLevelStructure::ShowFrame()
{
    // A frame past either end (a negative progress, a full one at the start,
    // a one-frame animation) would show nothing.
    const int frames = mAnimation ? mAnimation->GetFrameCount() : 0;
    mFrame = std::clamp(mFrame, 0, std::max(frames - 1, 0));
    if (mAnimation)
        mAnimation->SetCurrentFrame(mFrame);
    // The texture is what Draw paints and the sprite is what ContainsPoint tests, so both must
    // stand on the same frame or the clickable shape would drift from the visible one.
    if (mSprite)
        mSprite->SetCurrentFrame(mFrame);
}

// Returns the id of the first material whose stock is below the phase's cost, or 0 when nothing is
// short. A material with no stock record counts as 0 in stock: a cost of 5 is short with 3 or no
// record, and met with 5. Obstacles and phases with nothing left to pay give 0 at once.
uint32_t CLevelStructure::GetShortMaterial() const
{
    if (!mEntity->HasMaterialsToPay() || mEntity->IsKind(engine::CMapEntity::kObstacle))
        return 0;
    const core::CCostContainer* resources = mEntity->GetPhaseResources();
    engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    if (!resources || !materials)
        return 0;
    for (const core::CCost& entry : *resources) {
        if (!entry.mMaterial)
            continue;
        const engine::CMaterial* stock = materials->GetMaterial(entry.mMaterial->mId);
        if ((stock ? stock->mStock : 0) < entry.mAmount)
            return entry.mMaterial->mId;
    }
    return 0;
}

// Stops the sound by the name saved when it was started, not by the entity's current phase sound,
// which may have changed since. Calling it with nothing playing does nothing.
void CLevelStructure::StopLoopSound()
{
    if (!mLoopSoundPlaying)
        return;
    Engine().StopLoopSound(mLoopSoundName);
    mLoopSoundPlaying = false;
}

// Follows the entity from tick to tick and turns changes in it into events, sounds and the frame
// shown. Each announcement compares the present state with a remembered one, so it is made on the
// change and not on every tick. It returns false once the site is complete, and true otherwise.
bool CLevelStructure::OnTimer()
{
    // The frame timer is started in PostCreate, so ticks can come before Init has supplied an
    // entity.
    if (!mEntity)
        return true;
    mNow = GameTime();
    mDelta = mClock.Elapsed(mNow);

    const bool obstacle = mEntity->IsKind(engine::CMapEntity::kObstacle);
    const bool structure = mEntity->IsKind(engine::CMapEntity::kStructure);
    mUntouchedObstacle = obstacle && mEntity->GetPhaseIndex() == 0 && mEntity->GetProgress() == 0.0f;
    mDemolishableTree = false;
    for (int32_t type = kFirstTreeType; type <= kLastTreeType; ++type)
        mDemolishableTree = mDemolishableTree || mEntity->IsStructureType(type);
    mDemolishableTree = mDemolishableTree && mEntity->IsComplete();

    engine::CLevel* level = engine::CGameEngine::GetLevel();
    // Fades active sites by the time passed: a tick of 0.1 seconds takes off 0.2, so the picture
    // is gone after half a second. The floor of 0 keeps the alpha from going negative.
    if (level && level->AreObjectivesDone() && mEntity->IsActive())
        mAlpha = std::max(mAlpha - kFadeRate * mDelta, 0.0f);

    const auto* building = dynamic_cast<const engine::CLevelMapStructure*>(mEntity);
    // A demolition that is no longer active has run its course. The level view is handed the
    // window for removal, and the HUDs showing this site are closed and its sound stopped, so that
    // none of them outlasts it. Nothing below runs for such a site.
    if (building && building->IsDemolishing() && !mEntity->IsActive()) {
        if (CLevel* view = GetWindowManager().GetLevel())
            view->QueueStructureRemoval(this);
        if (IsShownByHud(true))
            GetWindowManager().GetLevel()->HideHudA();
        if (IsShownByHud(false))
            GetWindowManager().GetLevel()->HideHudB();
        StopLoopSound();
        return true;
    }
    if (!mEntity->IsActive() && !mEntity->IsComplete())
        return true;

    const bool materialShortage = GetShortMaterial() != 0;
    // The event is posted when the shortage begins and again when it ends, so a listener must look
    // at the state to tell which. The start time goes back to -1 at the end.
    if (materialShortage != mMaterialShortage) {
        mMaterialShortage = materialShortage;
        Post(tutorials::kEventMaterialShortage, this);
        mMaterialShortageSince = materialShortage ? mNow : -1.0f;
    }
    const bool workerShortage = mEntity->HasMissingWorkers() && !obstacle;
    if (workerShortage != mWorkerShortage) {
        mWorkerShortage = workerShortage;
        Post(tutorials::kEventWorkerShortage, this);
        mWorkerShortageSince = workerShortage ? mNow : -1.0f;
    }

    const int32_t step = mEntity->GetPhaseIndex();
    // The phase index rising to 1 or more means that the step before it is done. Phase 0 is merely
    // noted, since nothing was finished before it.
    if (step != mLastDoneStep && mEntity->IsPlayerBuilt()) {
        mLastDoneStep = step;
        if (step >= 1) {
            Post(tutorials::kEventStepFinished, this);
            Engine().PlaySound(kSoundStepDone, false);
            mStepStartTime = mNow;
        }
    }
    // Player-built sites and obstacles share this test. Should both hold for one entity, the event
    // still goes out once, as the first pass has already stored the step.
    for (const bool applies : {mEntity->IsPlayerBuilt(), obstacle}) {
        if (applies && step != mLastWorkedStep && mEntity->GetPhaseElapsed() > 0.0f) {
            mLastWorkedStep = step;
            Post(tutorials::kEventStepWorkBegan, this);
        }
    }

    // The timing starts when either shortage appears and is judged when both are gone: a stall is
    // reported after it ends, and only if it lasted at least kLongShortage. The seconds reported
    // count from the start of the step, not of the shortage.
    if (!mMaterialShortage && !mWorkerShortage && structure) {
        if (mShortageStart != -1.0f && mNow - mShortageStart >= kLongShortage) {
            tutorials::CCustomEvent event(tutorials::kEventConstructionStalled, this);
            const core::CStructure* definition = building ? building->GetDefinition() : nullptr;
            event.mTypeId = definition ? static_cast<int32_t>(definition->mId) : 0;
            event.mSeconds = mNow - mStepStartTime;
            Engine().DispatchEvent(event);
        }
        mShortageStart = -1.0f;
    } else if (mShortageStart == -1.0f) {
        mShortageStart = mNow;
    }

    if (level && !level->IsOver()) {
        // Work is heard while the site is active with nothing left to pay and no worker missing.
        // The phase's sound name is stored because StopLoopSound needs it later, when the phase
        // may be another.
        if (!mLoopSoundPlaying && mEntity->IsActive() && mEntity->GetMaterialsToPay(nullptr, false) == 0 &&
            mEntity->GetMissingWorkers(nullptr, false) == 0) {
            Engine().PlaySound(kSoundStepStarted, false);
            mLoopSoundName = mEntity->GetPhaseSound();
            Engine().StartLoopSound(mLoopSoundName);
            mLoopSoundPlaying = true;
        }
        if (mLoopSoundPlaying && (mEntity->IsComplete() || mEntity->GetMaterialsToPay(nullptr, false) != 0 ||
                                  mEntity->GetMissingWorkers(nullptr, false) != 0))
            StopLoopSound();
    }

    if (mEntity->IsComplete()) {
        if (obstacle) {
            // Hiding the window below makes this test fail on a later tick, so the finish of an
            // obstacle is announced once.
            if (IsVisible()) {
                Post(tutorials::kEventStepFinished, this);
                Engine().PlaySound(kSoundStepDone, false);
            }
            Hide();
            return false;
        }
        mHitTestable = structure;
        // The last frame is shown. Without an animation frame the value is 0 or -1, which
        // ShowFrame clamps to 0.
        mFrame = mAnimation ? mAnimation->GetFrameCount() - 1 : 0;
        ShowFrame();
        Place();
        DetachWindowAnim();
        return false;
    }

    if (obstacle && mEntity->GetPhaseElapsed() > 0.0f && mMiniHud)
        mMiniHud->Show();
    if (mEntity->IsActive()) {
        // On a new phase the texture is swapped in both holders and the old phase's sound stopped.
        // The sound block above has already run in this tick, so the new sound can start on the
        // next one.
        if (step != mLastShownStep) {
            mLastShownStep = step;
            mAnimation = Engine().GetAssets().GetAnimation(mEntity->GetPhaseAnimation());
            if (mSprite)
                mSprite->SetTexture(mAnimation);
            StopLoopSound();
        }
        const int frames = mAnimation ? mAnimation->GetFrameCount() : 0;
        // Scaling by the last index and not by the count makes full progress land on the final
        // frame: with 21 frames, 0.5 gives 10 and 1.0 gives 20.
        mFrame = static_cast<int32_t>(mEntity->GetProgress() * static_cast<float>(frames - 1));
        if (mFrame < 0)
            mFrame = 1;
        ShowFrame();
    }
    Place();
    return true;
}

bool CLevelStructure::IsShownByHud(bool pinned) const
{
    CLevelStructureHud* hud = Hud(pinned);
    return hud && hud->GetStructure() == this;
}

bool CLevelStructure::IsMouseOverHud(bool pinned) const
{
    CLevelStructureHud* hud = Hud(pinned);
    return hud && hud->IsMouseOver();
}

// The site lights up under the pointer and also while the pointer is on HUD B showing this site,
// so moving from the site to its HUD doesn't drop the highlight. While something is being placed,
// no site lights up.
bool CLevelStructure::IsHighlightable()
{
    if (!mEntity || !*ShownAnimation() || !(mEntity->IsActive() || mEntity->IsComplete()) ||
        IsPlacing())
        return false;
    return mHovered || (IsShownByHud(false) && IsMouseOverHud(false));
}

void CLevelStructure::Draw()
{
    if (!mEntity || !*ShownAnimation() || !(mEntity->IsActive() || mEntity->IsComplete()) ||
        !mAnimation)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    mAnimation->SetCurrentFrame(mFrame);
    const float alpha = mEntity->IsKind(engine::CMapEntity::kObstacle) ? 1.0f : mAlpha;
    // The glow goes out as soon as fading starts, since it needs full alpha. It is drawn first,
    // from the window's corner and enlarged, and the picture follows at the margin's offset, which
    // leaves the glow visible as a rim.
    if (mAlpha == 1.0f && (IsHighlightable() || (IsShownByHud(true) && IsMouseOverHud(true)))) {
        TDrawParams glow(TVec2(), alpha);
        glow.mTransform.m[0][0] = mGrowX;
        glow.mTransform.m[1][1] = mGrowY;
        glow.mColor = kGlow;
        glow.mBlendMode = TRenderer::kBlendAdditive;
        mAnimation->Draw(glow);
    }
    TDrawParams frame(TVec2(static_cast<float>(kMargin), static_cast<float>(kMargin)), alpha);
    frame.mBlendMode = TRenderer::kBlendNormal;
    mAnimation->Draw(frame);
}

bool CLevelStructure::ContainsPoint(TPoint point, bool precise)
{
    return ContainsSpritePoint(point, precise, mSprite.get(), TVec2(mGrowX, mGrowY));
}

TPoint CLevelStructure::GetScreenCentre()
{
    const TRect& rect = GetRect();
    // The rectangle is in the parent's coordinates, so the parent converts the centre. Integer
    // halves round down: left 40 and width 91 give 85.
    TPoint centre{rect.mLeft + GetWidth() / 2, rect.mTop + GetHeight() / 2};
    if (TWindow* parent = GetParent())
        parent->ClientToScreen(centre);
    return centre;
}

int CLevelStructure::Demolish()
{
    auto* building = dynamic_cast<engine::CLevelMapStructure*>(mEntity);
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!building || !level)
        return false;
    const int result = level->DemolishStructure(building);
    if (result == 0 && mMiniHud)
        mMiniHud->Reactivate();
    return result;
}

// ------------------------------------------------------------------ input

bool CLevelStructure::OnHoverChanged(bool over)
{
    // Must be stored first, because IsHighlightable reads it further down to choose between
    // showing and hiding HUD B.
    mHovered = over;
    if (over && GetCursor().mAttachment.IsCarrying())
        Engine().PlaySound(kSoundWorkersOver, false);
    CLevel* level = GetWindowManager().GetLevel();
    if (!level)
        return true;
    // Leaving the site closes HUD A unless it is pinned or the pointer has moved onto it.
    if (!over && IsShownByHud(true) && !level->IsHudAPinned() && !IsMouseOverHud(true))
        level->HideHudA();
    if (!mEntity || (mEntity->IsComplete() && !mDemolishableTree))
        return true;
    if (IsHighlightable()) {
        Post(tutorials::kEventStructureEntered, this);
        level->ShowHudB(this);
    } else {
        level->HideHudB();
    }
    return true;
}

bool CLevelStructure::OnMouseDown(TPoint)
{
    if (!mEntity || IsPlacing() || !(mHovered || IsMouseOverHud(true) || IsMouseOverHud(false)))
        return false;
    CLevel* level = GetWindowManager().GetLevel();
    const engine::CStructure::TWorkerList& workers = mEntity->GetWorkers();
    if (!workers.empty()) {
        // The type is read before the release, since the list is a reference to the entity's own
        // and the release may change it. The cursor gets the worker only if the event was let
        // through and the manager did release one.
        const uint32_t type = workers.front()->GetTypeCode();
        engine::CWorkerManager* manager = engine::CGameEngine::GetWorkerManager();
        if (Post(tutorials::kEventTakeBackWorkers, this) && manager && manager->ReleaseWorkers(type, mEntity, 1) > 0)
            GetCursor().mAttachment.SetPayload(type);
    } else if (mEntity->IsComplete()) {
        if (level)
            level->HideHudA();
    } else if (level) {
        CLevelStructureHud* pinned = Hud(true);
        // A second press on the same site closes its HUD. A press on an obstacle closes HUD A
        // whichever site it shows; otherwise the HUD is pinned to this site.
        if (pinned && pinned->IsVisible() &&
            (pinned->GetStructure() == this || mEntity->IsKind(engine::CMapEntity::kObstacle)))
            level->HideHudA();
        else
            level->PinHudA(this);
    }
    return true;
}

bool CLevelStructure::OnLongPress(TPoint point)
{
    const CLevelScroller* scroller =
        WindowCast<CLevelScroller>(GetWindowManager().GetCached(CWindowManager::Slot::LevelScroller));
    // While the scroller is enabled a long press is left unhandled here; otherwise it acts as an
    // ordinary press.
    if (scroller && scroller->IsEnabled())
        return false;
    return OnMouseDown(point);
}

bool CLevelStructure::OnDrop(IWindow*, IWindow*)
{
    const CCursorWorkerAttachment& carried = GetCursor().mAttachment;
    if (!mEntity || !carried.IsCarrying())
        return false;
    const uint32_t type = carried.GetTypeCode();
    // Builders dropped on a finished site ask for its demolition instead of being sent to work,
    // and the drop counts as handled. Obstacles are left out.
    if (mEntity->IsComplete() && type == kBuilders && !mEntity->IsKind(engine::CMapEntity::kObstacle)) {
        GetWindowManager().OpenDemolish(this, carried.mCount);
        return true;
    }
    if (!SendWorkers(type, carried.mCount))
        Post(tutorials::kEventDropNotCarriedOut, this);
    // HUD A opens whether or not the workers were taken, and the drop is reported as handled in
    // both cases.
    if (CLevel* level = GetWindowManager().GetLevel())
        level->ShowHudA(this);
    return true;
}

void CLevelStructure::RefuseWorkers(const char* reasonLabel)
{
    GetCursor().mAttachment.HandBack(reasonLabel);
    Post(tutorials::kEventNoValidTarget, this);
}

bool CLevelStructure::BuildsItself() const
{
    const auto* building = dynamic_cast<const engine::CLevelMapStructure*>(mEntity);
    return building && building->IsActive() && !building->IsDemolishing() && building->BuildsItself();
}

// Tries to hand the carried workers to the site. Each refusal goes through RefuseWorkers and
// returns false; success ends the carry and plays the arrival. The tests run from the site's own
// state to the tutorial's consent to the manager's answer, so no worker is assigned before the
// event has been let through, except on a site being demolished.
bool CLevelStructure::SendWorkers(uint32_t type, int count)
{
    engine::CWorkerManager* manager = engine::CGameEngine::GetWorkerManager();
    if (!mEntity || !manager)
        return false;
    const auto* building = dynamic_cast<const engine::CLevelMapStructure*>(mEntity);
    if (building && building->IsDemolishing() && manager->AssignWorkers(type, mEntity, count) > 0) {
        if (auto* panel =
                WindowCast<CPanelSupport>(GetWindowManager().GetCached(CWindowManager::Slot::PanelSupport)))
            panel->SetReservedWorkers(kBuilders, 0);
        EndCarry();
        const TPoint position = mEntity->GetPosition();
        PlayWorkersArrival(static_cast<float>(position.x), static_cast<float>(position.y));
        return true;
    }
    // OnTimer stores the shown step once the site is active, so -1 means that it has not been seen
    // active since Init and has no work to give.
    if (mLastShownStep == -1) {
        RefuseWorkers(kReasonNoWork);
        return false;
    }
    if (BuildsItself()) {
        RefuseWorkers(kReasonBuildsItself);
        return false;
    }
    tutorials::CCustomEvent event(tutorials::kEventSendWorkers, this);
    event.mTarget = this;
    event.mWorkerType = static_cast<int32_t>(type);
    event.mCount = count;
    // A tutorial that holds the workers back says why on its own panel.
    if (!Engine().DispatchEvent(event)) {
        RefuseWorkers(nullptr);
        return false;
    }
    if (manager->AssignWorkers(type, mEntity, count) < 1) {
        // This event is posted only if the site already has workers; a refusal by an empty site
        // just hands the carried ones back.
        if (!mEntity->GetWorkers().empty())
            Post(tutorials::kEventWorkersRefused, this);
        RefuseWorkers(kReasonNoWork);
        return false;
    }
    TPoint point{GetCursor().mX, GetCursor().mY};
    EndCarry();
    if (CLevel* level = GetWindowManager().GetLevel()) {
        // The cursor is in screen coordinates while the arrival is played in those of the map, so
        // the point is converted if the map window is found.
        if (TWindow* map = level->FindChild("LevelMap", -1))
            map->ScreenToClient(point);
    }
    PlayWorkersArrival(static_cast<float>(point.x), static_cast<float>(point.y));
    Engine().PlaySound(kSoundAccepted, false);
    // Workers are accepted even when materials are lacking; the event then tells listeners that
    // work can't begin yet.
    if (GetShortMaterial() != 0)
        Post(tutorials::kEventDropWithoutMaterials, this);
    return true;
}

} // namespace ui
