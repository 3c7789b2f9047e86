// The panel of one processing building.
#include "game/ui/panels/panelprocessingbuilding.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/sound/sound.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/processing.h"
#include "game/core/worker.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/material.h"
#include "game/engine/workermanager.h"
#include "game/ui/level/level.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/costs.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/panels/woodprocessingminigame.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

constexpr char kReasonNoWork[] = "IDS_HAND_NO_WORK";
constexpr uint32_t kSoundAccepted = core::MakeId("WASG");
// PostCreate looks up the price of this type and the build button orders the same type, so both
// must use this one constant.
constexpr int32_t kWoodProcessing = 1;
constexpr uint32_t kImageAlert = core::MakeId("IMGA");
// Seconds each builder picture stays before the next one takes its place.
constexpr float kBuilderSwap = 0.3f;
// The game opens this far left of and above the panel; it stays open while
// the mouse is within its rectangle widened by these margins.
constexpr int kGameLeft = 111;
constexpr int kGameAbove = 142;
constexpr int kKeepOpenRight = 70;
constexpr int kKeepOpenBelow = 30;
const TPoint kWorkerIcon{50, 18};
const TColor kHoverTint(100.0f / 255.0f, 100.0f / 255.0f, 1.0f, 50.0f / 255.0f);
// The product's icon drops 90 pixels onto the panel in a second; the
// source's flies from its counter in the same time.
constexpr int kFlightLayer = 2;
constexpr float kFlightRate = 1.0f;
// The flying icons start opaque and end at 60 percent.
const TColor kFlightFrom(1.0f, 1.0f, 1.0f, 1.0f);
const TColor kFlightTo(1.0f, 1.0f, 1.0f, 0.6f);

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

// Null while the game's window is not cached, so callers test the result.
CWoodProcessingMiniGame* MiniGame()
{
    return WindowCast<CWoodProcessingMiniGame>(GetWindowManager().GetCached(Slot::WoodProcessingMiniGame));
}

const core::CProcessing* DefinitionOf(const engine::CLevelMapProcessing* processing)
{
    return processing ? processing->GetDefinition() : nullptr;
}

// For events whose answer does not matter. OnDrop dispatches its own event directly where a
// refusal has to be respected.
void Post(tutorials::EGameEvent code, TWindow* window)
{
    Engine().DispatchEvent(tutorials::CCustomEvent(code, window));
}

} // namespace

CPanelProcessingBuilding::~CPanelProcessingBuilding()
{
    // The phase sound is held by this panel and would otherwise lose the one that stops it.
    StopSound();
}

// Sets the panel up as it looks before a building is bought: a build button with the price and a
// text of what the building takes and makes. SetProcessing later removes these and hands over to
// the building's own state, which OnTimer keeps up to date.
void CPanelProcessingBuilding::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mProcessing = nullptr;
    // The swap time equals the clock's start, so the first builder change is due as soon as the
    // game is visible.
    mNextBuilderSwap = GameTime();
    mClock.Start(mNextBuilderSwap);
    mBuilderIndex = 0;
    mBuildButton = WindowCast<CButton>(BindButton("Button_Build"));
    mCost = -1;
    mCostText = WindowCast<TText>(FindChild("Text_Cost", -1), &TText::Create);
    std::vector<const core::CProcessing*> enabled;
    if (engine::CLevel* level = engine::CGameEngine::GetLevel())
        level->mMap.GetEnabledProcessings(&enabled, true);
    for (const core::CProcessing* definition : enabled) {
        // The first enabled definition of the wood type supplies the price and the text; the
        // search ends there.
        if (definition && definition->mType == kWoodProcessing) {
            mCost = definition->mInitialCost;
            std::vector<const core::CCostContainer*> work;
            // Gathers pointers into the definition's steps, one per step, so that the materials of
            // the whole construction are described in one text.
            for (const core::CStructureStep& step : definition->mSteps)
                work.push_back(&step.mResources);
            TString takes = MaterialsText(*this, work);
            // The "+ " and the line break are added only when there are materials, so a building
            // that needs none does not show an empty line.
            if (takes.Length() > 0)
                takes = TString("+ ").Concat(takes).Concat("\n");
            if (mCostText)
                mCostText->SetLabel(takes.Concat(ProcessingUseText(*this, *definition)));
            break;
        }
    }
    if (mBuildButton) {
        TString caption = LookupString("IDS_PANELPROCESSING_BUTTON_BUY");
        caption.Replace("*", engine::CGameEngine::FormatMoney(mCost));
        mBuildButton->SetText(caption);
        mBuildButton->Show();
    }
    mDisabledImage = FindChild("Bitmap_Disabled", -1);
    mStockText = WindowCast<TText>(FindChild("Text_Workers_Units", -1), &TText::Create);
    for (int i = 0; i < 3; ++i) {
        mBuilders[i] = FindChild(TString::Format("Bitmap_Builder%.2d", i), -1);
        // All three start hidden; OnTimer shows one of them once the building is complete.
        SetWindowVisible(mBuilders[i], false);
    }
    mStartHint = FindChild("Bitmap_Start", -1);
    mStartText = WindowCast<TText>(FindChild("Text_Start", -1), &TText::Create);
    mStartSaysNoWood = false;
    SetWindowVisible(mStartHint, false);
    mNeedsSign = FindChild("Bitmap_Needs", -1);
    mNeedsText = WindowCast<TText>(FindChild("Text_Needs", -1), &TText::Create);
    SetWindowVisible(mNeedsSign, false);
    mWorkersImage = FindChild("Bitmap_Workers_Units", -1);
    mProgressBar = FindChild("Bitmap_Progressbar", -1);
    mProgressBackground = FindChild("Bitmap_Progressbar_Background", -1);
    // The background's width stands for full progress; the bar is scaled against it and starts at
    // 0.
    mProgressFullWidth = mProgressBackground ? mProgressBackground->GetWidth() : 0;
    if (mProgressBar)
        mProgressBar->SetSize(0, mProgressBar->GetHeight());
    // OnMouseMove uses the moves to notice that the mouse has left and the tooltip has to go.
    AddInputListener(kListenMouseMove);
    mTooltipShown = false;
    StartFrameTimer(*this);
    CWindow::Hide();
}

// Takes over a building and clears everything kept about the previous one. The animation is
// fetched before StepFrame, which reads its frame count.
void CPanelProcessingBuilding::SetProcessing(engine::CLevelMapProcessing* processing)
{
    mProcessing = processing;
    // No phase has index -1, so the first working tick in OnTimer fetches that phase's animation.
    mStep = -1;
    mPendingUnits = 0;
    if (mBuildButton)
        mBuildButton->Hide();
    SetWindowVisible(mDisabledImage, false);
    SetWindowVisible(mCostText, false);
    // Each of the two tutorial events goes out once per building set here.
    mBuiltPosted = mProgressPosted = false;
    mAnimation = processing ? Engine().GetAssets().GetAnimation(processing->GetPhaseAnimation()) : nullptr;
    mFrame = StepFrame();
    if (mAnimation)
        mAnimation->SetCurrentFrame(mFrame);
}

int CPanelProcessingBuilding::StepFrame() const
{
    if (!mProcessing || !mAnimation)
        return 0;
    // A step without length or an animation without frames stays on its
    // first frame.
    const int frames = mAnimation->GetFrameCount();
    const float duration = mProcessing->GetPhaseDuration();
    if (frames <= 0 || duration <= 0.0f)
        return 0;
    // With 20 frames over 10 seconds each lasts 0.5, so 3.2 seconds elapsed shows frame 6. At the
    // full 10 seconds the division gives 20, which the clamp brings back to 19, the last frame.
    const int frame = static_cast<int>(mProcessing->GetPhaseElapsed() / (duration / static_cast<float>(frames)));
    return std::clamp(frame, 0, frames - 1);
}

// The engine's stock includes units whose icon is still falling; they are taken off so the number
// rises when the icon lands. A stock of 12 with 4 pending shows 8.
int CPanelProcessingBuilding::ShownStock() const
{
    const engine::CMaterial* product = mProcessing ? mProcessing->GetProductMaterial() : nullptr;
    return (product ? product->mStock : 0) - mPendingUnits;
}

int32_t CPanelProcessingBuilding::ProductAmount() const
{
    const core::CProcessing* definition = DefinitionOf(mProcessing);
    return definition ? definition->mProductAmount : 0;
}

void CPanelProcessingBuilding::StopSound()
{
    if (mSound)
        mSound->Stop();
    // Clearing the pointer also lets OnTimer start a sound again, since it does so only while none
    // is held.
    mSound.reset();
}

bool CPanelProcessingBuilding::IsMouseOver() const
{
    const CCursor& cursor = GetCursor();
    return ScreenRectContains(*this, TPoint{cursor.mX, cursor.mY});
}

// One tick in order: the build button, then, once a building is set, the game's closing, the
// pictures and sound of the current state, the two one-time events, the game's opening, and last
// the hints. The hints come last because they depend on whether the game is visible after all of
// that.
bool CPanelProcessingBuilding::OnTimer()
{
    mNow = GameTime();
    mDelta = mClock.Elapsed(mNow);
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    // Comes before the check for a building, because the button is in use just while there is
    // none.
    if (mBuildButton && level)
        mBuildButton->SetSpending(level->IsOver(), mCost > level->mBudget.mMoney);
    if (!mProcessing)
        return true;
    CWoodProcessingMiniGame* game = MiniGame();
    const CCursor& cursor = GetCursor();
    if (game && IsWindowVisible(game)) {
        TRect keep = game->GetScreenRect();
        keep.mLeft += kKeepOpenRight;
        keep.mBottom += kKeepOpenBelow;
        if (cursor.mX < keep.mLeft || cursor.mX > keep.mRight || cursor.mY < keep.mTop || cursor.mY > keep.mBottom)
            GetWindowManager().HideWoodProcessingMiniGame();
    }
    // While the heads-up display is blocked the tooltip is taken down, and clearing the flag lets
    // the next hover show it again.
    if (IsHeadsUpBlocked()) {
        mTooltipShown = false;
        GetWindowManager().HideTooltip();
    }
    // Every 0.3 seconds, while the game is visible, the next of the three builders takes over: 0,
    // 1, 2, then 0 again. All are hidden here, and the branch for a built panel shows the new one
    // in the same tick.
    if (mNow >= mNextBuilderSwap && game && IsWindowVisible(game)) {
        mNextBuilderSwap = mNow + kBuilderSwap;
        mBuilderIndex = (mBuilderIndex + 1) % 3;
        for (TWindow* builder : mBuilders)
            SetWindowVisible(builder, false);
    }
    const bool built = mProcessing->IsComplete();
    const bool working = mProcessing->IsActive();
    if (built) {
        // A finished building rests on its last frame; the max keeps an animation without frames
        // at 0.
        if (mAnimation)
            mFrame = std::max(mAnimation->GetFrameCount() - 1, 0);
        SetWindowVisible(mProgressBar, false);
        SetWindowVisible(mProgressBackground, false);
        SetWindowVisible(mStockText, true);
        SetWindowVisible(mBuilders[mBuilderIndex], true);
        if (mStockText)
            mStockText->SetLabel(TString::Format("%d", ShownStock()));
    }
    // Work without its workers falls silent, and the sound starts again when they are back. A
    // sound already held is not started a second time on each tick.
    const bool stalled = mProcessing->HasMissingWorkers();
    if (!mSound && working && !stalled)
        Engine().PlaySoundByName(mProcessing->GetPhaseSound(), true, &mSound);
    else if (mSound && (built || stalled))
        StopSound();
    if (working) {
        // The animation is looked up only when the phase changes, and before StepFrame, which
        // divides the phase's time by this animation's frames.
        if (mProcessing->GetPhaseIndex() != mStep) {
            mAnimation = Engine().GetAssets().GetAnimation(mProcessing->GetPhaseAnimation());
            mStep = mProcessing->GetPhaseIndex();
        }
        mFrame = StepFrame();
        SetWindowVisible(mProgressBar, true);
        SetWindowVisible(mProgressBackground, true);
        SetWindowVisible(mStockText, false);
    }
    if (mAnimation)
        mAnimation->SetCurrentFrame(mFrame);
    // Progress of 0.25 on a background 120 wide gives a bar of 30 pixels; fractions are cut off.
    if (mProgressBar)
        mProgressBar->SetSize(static_cast<int>(mProcessing->GetProgress() * static_cast<float>(mProgressFullWidth)),
                              mProgressBar->GetHeight());
    if (!mBuiltPosted && built) {
        mBuiltPosted = true;
        Post(tutorials::kEventProcessingFinished, this);
    }
    if (!mProgressPosted && mProcessing->GetProgress() > 0.0f) {
        mProgressPosted = true;
        Post(tutorials::kEventProcessingWorkBegan, this);
    }
    // While construction is under way, hovering closes the game; otherwise it opens the game above
    // the panel and puts back a structure being placed. This repeats on each tick the mouse stays
    // here.
    if (IsMouseOver() && game) {
        if (working) {
            GetWindowManager().HideWoodProcessingMiniGame();
        } else {
            GetWindowManager().ShowWoodProcessingMiniGame();
            if (CLevel* view = GetWindowManager().GetLevel())
                view->CancelConstruction(true);
            const TRect rect = GetScreenRect();
            // A panel at (300, 400) puts the game at (189, 258) on the screen, which is then
            // converted to the coordinates of the game's parent.
            TPoint place{rect.mLeft - kGameLeft, rect.mTop - kGameAbove};
            if (TWindow* parent = game->GetParent())
                parent->ScreenToClient(place);
            game->MoveTo(place.x, place.y);
            // Tells the game which panel it is working for.
            game->SetPanel(this);
        }
    }
    const bool noWood = built && mProcessing->IsSourceShort();
    // The label is looked up and set only when the reason changes, not on each tick.
    if (mStartText && noWood != mStartSaysNoWood) {
        mStartSaysNoWood = noWood;
        mStartText->SetLabel(LookupString(noWood ? "IDS_PANELPROCESSING_NO_WOOD" : "IDS_PANELPROCESSING_START"));
    }
    // The hint shows on a finished building that is short of wood or has nothing in stock, unless
    // the game is open. Pending units hold it back: with 4 in stock and 4 falling the shown stock
    // is 0, yet product is on its way.
    SetWindowVisible(mStartHint, built && (noWood || (ShownStock() <= 0 && mPendingUnits == 0))
                                     && !(game && IsWindowVisible(game)));
    UpdateNeeds();
    return true;
}

void CPanelProcessingBuilding::UpdateNeeds()
{
    // The list is rebuilt on each tick, so the sign goes away on the first tick after the needs
    // are met or the construction ends.
    mMissing.clear();
    if (mProcessing && mProcessing->IsActive() && !mProcessing->IsComplete())
        MissingNeeds(*mProcessing, mMissing);
    SetWindowVisible(mNeedsSign, !mMissing.empty());
    if (mMissing.empty() || !mNeedsText)
        return;
    TString text = LookupString("IDS_PANELPROCESSING_NEEDS");
    text.Replace("*", NeedsText(*this, mMissing), 0);
    mNeedsText->SetLabel(text);
}

void CPanelProcessingBuilding::Draw()
{
    CWindow::Draw();
    if (!mProcessing)
        return;
    TRenderer* renderer = TRenderer::Instance();
    // 2D drawing is begun only when the caller has not done so already, and the scope is told
    // which case it was.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    if (mAnimation && mFrame >= 0 && mFrame < mAnimation->GetFrameCount()) {
        // Sets this panel's frame again just before drawing, as the animation object comes from
        // the asset manager and carries a current frame of its own.
        mAnimation->SetCurrentFrame(mFrame);
        TDrawParams params(TVec2(0.0f, 0.0f));
        params.mBlendMode = TRenderer::kBlendNormal;
        mAnimation->Draw(params);
        // Under the mouse the same frame is drawn a second time, added in a faint blue, which
        // brightens the building without covering it.
        if (IsMouseOver()) {
            params.mColor = kHoverTint;
            params.mBlendMode = TRenderer::kBlendAdditive;
            mAnimation->Draw(params);
        }
    }
    std::vector<const core::CCost*> missing;
    // The count is tested first because front() on an empty list is undefined. Only the first
    // missing worker type gets its alert icon, even when several are missing.
    if (mProcessing->GetMissingWorkers(&missing, true) > 0 && missing.front() && missing.front()->mWorker) {
        engine::CLevel* level = engine::CGameEngine::GetLevel();
        const engine::CWorkerTypeResume* summary =
            level ? level->mWorkers.FindTypeResume(missing.front()->mWorker->mId) : nullptr;
        if (summary) {
            const std::shared_ptr<TTexture> icon = Engine().GetAssets().GetTexture(summary->GetImageFile(kImageAlert));
            TDrawParams params(TVec2(static_cast<float>(kWorkerIcon.x), static_cast<float>(kWorkerIcon.y)), 1.0f,
                               1.0f, TDrawParams::kUsePivot);
            params.mBlendMode = TRenderer::kBlendNormal;
            if (icon)
                icon->Draw(params);
        }
    }
}

// The flag keeps the tooltip from being requested again on each hover; it is cleared when the
// mouse leaves or the heads-up display is blocked. Without a building there is no tooltip.
bool CPanelProcessingBuilding::OnMouseHover(TPoint)
{
    if (!mProcessing || mTooltipShown)
        return false;
    mTooltipShown = true;
    const core::CProcessing* definition = DefinitionOf(mProcessing);
    GetWindowManager().ShowTooltip(definition ? LookupString(definition->mDescription.mDescription) : TString());
    return false;
}

bool CPanelProcessingBuilding::OnMouseMove(TPoint)
{
    // Looks at the cursor's own position, not at the point passed in.
    if (mTooltipShown && !IsMouseOver()) {
        mTooltipShown = false;
        GetWindowManager().HideTooltip();
    }
    return CWindow::OnMouseMove(TPoint{});
}

void CPanelProcessingBuilding::OnAction(TWindow* button)
{
    // Any button of the panel ends a placement in progress, so this comes before the check of
    // which button it was.
    if (CLevel* view = GetWindowManager().GetLevel())
        view->CancelConstruction(true);
    if (!button || button->GetName() != TString("Button_Build"))
        return;
    // The purchase is left to the build panel; without one in the cache the press buys nothing.
    if (auto* panel = WindowCast<CBuildPanel>(GetWindowManager().GetCached(Slot::BuildPanel)))
        panel->BuildProcessing(kWoodProcessing);
}

// Answers true for any drop of carried workers, accepted or not, because a refused group is handed
// back here. Only an empty hand gives false.
bool CPanelProcessingBuilding::OnDrop(IWindow*, IWindow*)
{
    CCursorWorkerAttachment& hand = GetCursor().mAttachment;
    if (!hand.IsCarrying())
        return false;
    engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager();
    // Describes the workers and their target to the tutorials, which can forbid the assignment by
    // answering false.
    tutorials::CCustomEvent event(tutorials::kEventSendWorkers, this);
    event.mTarget = this;
    event.mWorkerType = static_cast<int32_t>(hand.GetTypeCode());
    event.mCount = hand.mCount;
    // A building not bought yet has no work to take them.
    const bool allowed = !mProcessing || Engine().DispatchEvent(event);
    // The order matters: AssignWorkers changes the game, so it is reached only with a building, a
    // manager and the tutorials' consent. A result above 0 counts as accepted.
    const bool sent = mProcessing && workers && allowed
                      && workers->AssignWorkers(hand.GetTypeCode(), mProcessing, hand.mCount) > 0;
    if (sent) {
        hand.CancelOnRightButton();
        Engine().PlaySound(kSoundAccepted, false);
        return true;
    }
    // This event is reserved for a building that already has workers; an empty one reports only
    // the missing target below.
    if (mProcessing && !mProcessing->GetWorkers().empty())
        Post(tutorials::kEventWorkersRefused, this);
    // A tutorial that holds the workers back says why on its own panel.
    hand.HandBack(allowed ? kReasonNoWork : nullptr);
    Post(tutorials::kEventNoValidTarget, this);
    return true;
}

// Turns one batch of source into product. The engine's stock changes at once and the flying icons
// only illustrate it, so the shown number lags behind the real one until the product's icon lands.
void CPanelProcessingBuilding::Produce(const std::shared_ptr<TTexture>& source,
                                       const std::shared_ptr<TTexture>& product, int x, int y)
{
    const core::CProcessing* definition = DefinitionOf(mProcessing);
    engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    if (!definition || !materials)
        return;
    materials->TakeMaterial(definition->mSourceMaterial, definition->mSourceAmount);
    materials->AddMaterial(definition->mProductMaterial, definition->mProductAmount);
    mPendingUnits += definition->mProductAmount;
    CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay();
    if (!overlay)
        return;
    const TPoint drop = GetMaterialDropPoint();
    const float cx = static_cast<float>(drop.x - 32);
    // Passing this panel has the overlay report the landing to OnOverlayItemDone. With a drop
    // point at y 300 the icon falls from 200 to 290.
    overlay->AddImage(kFlightLayer, product, TVec2(cx, static_cast<float>(drop.y - 100)),
                      TVec2(cx, static_cast<float>(drop.y - 10)), kFlightFrom, kFlightTo, kFlightRate, 0, this);
    auto* warehouse = WindowCast<CPanelWarehouse>(GetWindowManager().GetCached(Slot::Warehouse));
    // The source's icon needs a visible origin, so it flies only when the warehouse has a counter
    // for the material. It names no listener, as its landing must not release pending units a
    // second time.
    if (CMainPanelMaterial* counter = warehouse ? warehouse->FindCounter(definition->mSourceMaterial) : nullptr) {
        const TPoint from = counter->GetScreenPosition();
        overlay->AddImage(kFlightLayer, source, TVec2(static_cast<float>(from.x), static_cast<float>(from.y)),
                          TVec2(static_cast<float>(x), static_cast<float>(y)), kFlightFrom, kFlightTo, kFlightRate);
    }
}

// Releases one batch for each product icon that lands, whichever it was: two batches of 4 in the
// air go from 8 pending to 4, then to 0.
void CPanelProcessingBuilding::OnOverlayItemDone(int)
{
    mPendingUnits -= ProductAmount();
}

// Half the panel's size is added to the corner of the workers image: a panel of 120 by 80 with the
// image at (10, 20) gives (70, 60). Without the image it is the panel's middle. The result is in
// screen pixels, as Produce hands it to the overlay.
TPoint CPanelProcessingBuilding::GetMaterialDropPoint()
{
    TPoint point{GetWidth() / 2, GetHeight() / 2};
    if (mWorkersImage) {
        point.x += mWorkersImage->GetRect().mLeft;
        point.y += mWorkersImage->GetRect().mTop;
    }
    ClientToScreen(point);
    return point;
}

// The icon belongs to the game's window, so there is none while that window is not cached.
std::shared_ptr<TTexture> CPanelProcessingBuilding::GetMaterialTarget()
{
    CWoodProcessingMiniGame* game = MiniGame();
    return game ? game->GetProducedIcon() : nullptr;
}

} // namespace ui
