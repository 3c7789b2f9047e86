// The worker panel of one support building.
#include "game/ui/panels/mainpanelbuilding.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/sound/sound.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/worker.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelmapsupport.h"
#include "game/ui/level/level.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/costs.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/cursor.h"

#include <cstdio>

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

constexpr uint32_t kSoundRefused = core::MakeId("WASB");
// Why sick workers stay in their lodging, beside the pointer.
constexpr char kReasonSick[] = "IDS_HAND_SICK";
constexpr char kReasonHealing[] = "IDS_HAND_HEALING";
constexpr char kDoctorTooltip[] = "IDS_MAIN_PANEL_MINIFORCE_DOCTOR_TOOLTIP";
constexpr uint32_t kPanelIcon = core::MakeId("IMGP");
constexpr char kComebackAnimation[] = "ui/anims/workers_comeback.anm";
constexpr int kComebackLayer = 2;
// The pop-up sits this far left of and above the panel's origin; the mouse
// may move this high above the panel into it without closing it.
constexpr int kUpgradesOffsetX = 9;
constexpr int kUpgradesOffsetY = 185;
constexpr int kUpgradesReach = 180;
// The worker's picture overhangs the panel's top-left corner.
constexpr float kIconOffsetX = -13.0f;
constexpr float kIconOffsetY = -20.0f;
// Only the first four hire buttons are answered: the game has four
// lodgings.
constexpr const char* kHireButtons[] = {"Button_Hire00", "Button_Hire01", "Button_Hire02", "Button_Hire03"};

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

// Callers that open, pick up or hire something do so only when this returns true, so whatever
// handles the event can hold the action back. The other callers only report and drop the result.
bool Post(tutorials::EGameEvent code, TWindow* window)
{
    return Engine().DispatchEvent(tutorials::CCustomEvent(code, window));
}

// Without a level there is no money, so a price above 0 shows as too high.
int32_t Money()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? level->mBudget.mMoney : 0;
}

TWindow* Cached(Slot slot)
{
    return GetWindowManager().GetCached(slot);
}

// The pop-up is looked up afresh at each call and not kept, so no panel holds a pointer to it
// between frames.
CMainPanelMiniforceUpgrades* UpgradesPopup()
{
    return WindowCast<CMainPanelMiniforceUpgrades>(Cached(Slot::MiniforceUpgrades));
}

bool IsPopupShown()
{
    return IsWindowVisible(UpgradesPopup());
}

// Closing a pop-up that does not show would tell the tutorials of a
// closing that never happens, every frame.
void HideUpgradesPopup()
{
    if (IsPopupShown())
        GetWindowManager().HideMiniforceUpgrades();
}

bool IsPauseOrQuitShown()
{
    return IsWindowVisible(Cached(Slot::Paused)) || IsWindowVisible(Cached(Slot::Quit));
}

// No level at all counts as not over.
bool IsLevelOver()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level && level->IsOver();
}

// The worker panels answer the mouse only while nothing else of the level
// holds the player's attention.
bool AreScreensFree()
{
    return !IsLevelOver() && !GetCursor().IsScrolling() && !IsWindowVisible(Cached(Slot::LevelFlow)) &&
           !IsWindowVisible(Cached(Slot::BuildPanel));
}

void LeaveConstructionMode()
{
    if (CLevel* level = GetWindowManager().GetLevel())
        level->CancelConstruction(true);
}

TString LabelWithPrice(CWindow& window, const char* label, const TString& price)
{
    TString text = window.LookupString(label);
    text.Replace("*", price, 0);
    return text;
}

void SetLabel(TText* text, const TString& label)
{
    if (text)
        text->SetLabel(label);
}

} // namespace

// The work sound belongs to this panel, so it is stopped here before the handle goes.
CMainPanelBuilding::~CMainPanelBuilding()
{
    StopWorkSound();
}

// Null when there is no support or when it is of another class, so callers check the result before
// using it.
engine::CLevelMapSupport* CMainPanelBuilding::Support() const
{
    return dynamic_cast<engine::CLevelMapSupport*>(mSupport);
}

// A kind without workers, or a call without a level, keeps the resume the panel already has.
// Otherwise the result of the search replaces it, so callers still have to check for null.
engine::CWorkerTypeResume* CMainPanelBuilding::TypeResumeFor(int kind) const
{
    const uint32_t type = engine::CLevelMapSupport::WorkerTypeFor(kind);
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (type == engine::CLevelMapSupport::kNoWorkers || !level)
        return mResume;
    return level->mWorkers.FindTypeResume(type);
}

// Workers of another type in the hand belong to another panel and count as 0 here.
int CMainPanelBuilding::CarriedWorkers() const
{
    const CCursorWorkerAttachment& hand = GetCursor().mAttachment;
    const bool ours = mResume && mResume->mDefinition && hand.GetTypeCode() == mResume->mDefinition->mId;
    return ours ? hand.mCount : 0;
}

// Workers in the hand are not yet busy, so they are taken off separately: 5 hired with 1 reserved,
// 2 busy and 1 carried leaves 1 free.
int CMainPanelBuilding::FreeWorkers() const
{
    return mResume ? mResume->mHiredCount - mReserved - mResume->mBusyCount - CarriedWorkers() : 0;
}

void CMainPanelBuilding::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mTooltipShown = false;
    mKind = 0;
    // An index of -1 means Setup has not run; OnMouseMove then skips its check of the way to the
    // pop-up.
    mIndex = -1;
    mSupport = nullptr;
    mUmbrellas = FindChild("Bitmap_Umbrellas", -1);
    mPlague = FindChild("Bitmap_Plague", -1);
    mWorkersIcon = FindChild("Bitmap_Workers_Units", -1);
    mTypeText = WindowCast<TText>(FindChild("Text_Workers_Type", -1), &TText::Create);
    mUnitsText = WindowCast<TText>(FindChild("Text_Workers_Units", -1), &TText::Create);
    mNeedsText = WindowCast<TText>(FindChild("Text_Needs", -1), &TText::Create);
    SetWindowVisible(mNeedsText, false);
    mProgressBar = FindChild("Bitmap_Progressbar", -1);
    mProgressBack = FindChild("Bitmap_Progressbar_Background", -1);
    mHireButton = WindowCast<CButton>(BindButton("Button_Hire"));
    SetWindowVisible(mHireButton, false);
    SetWindowVisible(mUmbrellas, false);
    SetWindowVisible(mPlague, false);
    if (mProgressBar) {
        // The full width has to be read before the bar is set to 0, since SetBarWidth scales from
        // it; read afterwards it would be 0 and the bar would stay empty.
        mProgressWidth = mProgressBar->GetWidth();
        mProgressBar->SetSize(0, mProgressBar->GetHeight());
    }
    mDoctorButton = WindowCast<CButton>(BindButton("Button_Doctor"));
    AddInputListener(kListenMouseMove);
    mPlagueEventSent = false;
    // The panel starts out hidden; Setup shows it with its hire button, SetSupport shows it for a
    // support on the map.
    CWindow::Hide();
    StartFrameTimer(*this);
}

// Puts the panel up as an offer, with the hire button and its price. SetSupport later hides that
// button and ties the panel to the support itself.
void CMainPanelBuilding::Setup(int kind, int price, int index)
{
    mKind = kind;
    mPrice = price;
    mIndex = index;
    CWindow::Show();
    mResume = TypeResumeFor(kind);
    const core::CWorker* definition = mResume ? mResume->mDefinition : nullptr;
    if (definition) {
        char name[16];
        // The window name ends in the low byte of the worker's id, taken as a character: a low
        // byte of 0x41 gives "Support_A".
        std::snprintf(name, sizeof name, "Support_%c", static_cast<char>(definition->mId & 0xFF));
        SetName(name);
        SetLabel(mTypeText, LookupString(definition->mDescription.mDescription));
    }
    if (mHireButton) {
        mHireButton->SetText(LabelWithPrice(*this, "IDS_PANELSUPPORT_BUTTON_HIRE", engine::CGameEngine::FormatMoney(price)));
        SetWindowVisible(mHireButton, true);
        char name[24];
        // OnAction knows the button by this name, so the two digits have to match kHireButtons:
        // index 2 gives "Button_Hire02".
        std::snprintf(name, sizeof name, "Button_Hire%.2d", index);
        mHireButton->SetName(name);
    }
}

void CMainPanelBuilding::SetSupport(engine::CLevelMapSupport* entity)
{
    SetWindowVisible(mHireButton, false);
    mSupport = entity;
    // With both at -1 the next frame sees the support's level as new, so a support that already
    // has steps done reports that once.
    mLastCompleted = -1;
    mLastStarted = -1;
    if (entity && entity->GetDefinition())
        mResume = TypeResumeFor(entity->GetDefinition()->mType);
    if (mResume) {
        mAvailable = mResume->mHiredCount - mResume->mBusyCount - mReserved;
        // The last count starts level with the present one; otherwise the workers already free
        // would look like a rise in OnTimer and set off the comeback animation.
        mLastAvailable = mAvailable;
    }
    CWindow::Show();
}

// The middle of the icon on the screen, where the comeback animation is centred; a rectangle from
// 100 to 140 gives 120. Without the icon it is the origin.
TPoint CMainPanelBuilding::GetWorkersCentre() const
{
    if (!mWorkersIcon)
        return TPoint{};
    const TRect rect = mWorkersIcon->GetScreenRect();
    return TPoint{rect.mLeft + (rect.mRight - rect.mLeft) / 2, rect.mTop + (rect.mBottom - rect.mTop) / 2};
}

// ------------------------------------------------------------ frame

void CMainPanelBuilding::UpdateUpgradesPopup()
{
    if (!mSupport || !mResume || !IsPopupShown())
        return;
    // While the pause or quit window shows, the pop-up is left as it is, even when the screens are
    // not free.
    if (!IsPauseOrQuitShown() && !AreScreensFree()) {
        HideUpgradesPopup();
        return;
    }
    const CMainPanelMiniforceUpgrades* popup = UpgradesPopup();
    // The pop-up is one window shared by the worker panels, so a panel closes it here only when it
    // shows that panel's own support, once work runs or the workers are sick.
    if (popup->mSupport == mSupport && (mSupport->IsActive() || mResume->mSick))
        HideUpgradesPopup();
}

bool CMainPanelBuilding::OnTimer()
{
    UpdateUpgradesPopup();
    // The mouse is checked on each tick as well, so a pointer at rest is answered when the panel's
    // state changes under it.
    OnMouseMove(TPoint{GetCursor().mX, GetCursor().mY});
    if (mResume && IsWindowVisible(mHireButton))
        mHireButton->SetSpending(IsLevelOver(), mPrice > Money());
    SetWindowVisible(mUmbrellas, mResume && mResume->mUmbrellas);
    UpdateNeeds();
    // The plague check runs before the count and the bar are set below, because for the sick it
    // sets both itself.
    const bool sick = UpdatePlague();
    // The tooltip goes with what it told of: with the pointer on another
    // part of the panel, or with its button gone. The Doctor button keeps
    // the pointer's rest to itself, so its words come as the pointer
    // reaches it.
    const CCursor& cursor = GetCursor();
    const TPoint pointer{cursor.mX, cursor.mY};
    const TString tooltip = TooltipTextAt(pointer);
    if (!AreScreensFree() || (mTooltipShown && tooltip != mTooltipText))
        CloseTooltip();
    if (!mTooltipShown && AreScreensFree() && !IsPauseOrQuitShown() && IsWindowVisible(mDoctorButton) &&
        mDoctorButton->GetScreenRect().Contains(pointer.x, pointer.y))
        OpenTooltip(tooltip);
    // Going on for sick workers would overwrite the count and bar that UpdatePlague has just set,
    // and without a support there is no progress to show.
    if (sick || !mSupport)
        return true;

    // The three blocks from here write to the same count and bar, and the last one wins: the free
    // count comes first, a finished support hides the bar, and an active one puts the bar in place
    // of the count.
    if (mResume) {
        ShowCount(FreeWorkers());
        SetWindowVisible(mUnitsText, true);
    }
    if (mSupport->IsComplete()) {
        // OnMouseDown reads this mark: only a support that has been complete once refuses a click
        // with the event that no worker is free.
        if (engine::CLevelMapSupport* support = Support())
            support->mPanelMark = true;
        ShowBar(false);
        SetWindowVisible(mUnitsText, true);
    }
    UpdateWorkSound();
    if (mSupport->IsActive()) {
        ShowBar(true);
        SetWindowVisible(mUnitsText, false);
    }
    SetBarWidth(mSupport->GetProgress());

    const engine::CLevelMapSupport* support = Support();
    const int completed = support ? support->GetNextLevel() : 0;
    // The change is remembered whatever the level, but reported only from 1 up: going from 0 to 1
    // posts the event once, and a start at 0 posts nothing.
    if (completed != mLastCompleted) {
        mLastCompleted = completed;
        if (completed >= 1)
            Post(tutorials::kEventSupportStepDone, this);
    }
    // A finished level keeps its work done; only a running one has begun.
    if (completed != mLastStarted && mSupport->IsPlayerBuilt() && mSupport->IsActive() &&
        mSupport->GetPhaseElapsed() > 0.0f) {
        // Keeping the level here makes the beginning of a step count once, though the conditions
        // hold frame after frame while the work runs.
        mLastStarted = completed;
        Post(tutorials::kEventSupportStepBegan, this);
    }

    if (mResume) {
        mAvailable = FreeWorkers();
        // Only a rise plays the animation. It can come from finished work, from new hires, or from
        // carried workers leaving the hand, since FreeWorkers takes those off.
        if (mAvailable > mLastAvailable) {
            CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay();
            std::shared_ptr<TAnimatedTexture> animation = Engine().GetAssets().GetAnimation(kComebackAnimation);
            if (overlay && animation) {
                const TPoint centre = GetWorkersCentre();
                const TRect extent = animation->GetBoundingExtent();
                // The point is the animation's top-left corner, so half its extent is taken off
                // the centre: a centre of 120 and a width of 40 give 100.
                const TVec2 point(static_cast<float>(centre.x - (extent.mRight - extent.mLeft) / 2),
                                  static_cast<float>(centre.y - (extent.mBottom - extent.mTop) / 2));
                const TColor white(1.0f, 1.0f, 1.0f, 1.0f);
                overlay->AddAnimation(kComebackLayer, animation, point, point, white, white, false, false, 999999.0f,
                                      1.0f / 12.0f, 1, true);
            }
        }
        // Kept up to date on a fall too, so that the next worker to come free counts as a rise
        // again.
        mLastAvailable = mAvailable;
    }
    return true;
}

// Sets the panel for sick or healthy workers and returns whether they are sick; OnTimer stops
// there when they are.
bool CMainPanelBuilding::UpdatePlague()
{
    if (!mResume || !mResume->mSick) {
        SetWindowVisible(mDoctorButton, false);
        SetWindowVisible(mPlague, false);
        SetWindowVisible(mUnitsText, true);
        // Clearing the flag with the sickness lets the next one be announced again; while it is
        // set, the event is not posted anew each frame.
        mPlagueEventSent = false;
        return false;
    }
    if (!mPlagueEventSent) {
        Post(tutorials::kEventWorkersSick, this);
        mPlagueEventSent = true;
    }
    const bool doctorCalled = mResume->mDoctorCalled;
    if (mDoctorButton) {
        // The button goes once the doctor has been called, as the healing bar then shows how far
        // the cure is.
        SetWindowVisible(mDoctorButton, !doctorCalled);
        engine::CLevel* level = engine::CGameEngine::GetLevel();
        const uint32_t type = mResume->mDefinition ? mResume->mDefinition->mId : 0;
        // Cost and money are read again each frame, so the label and the button's state follow
        // both while the sickness lasts.
        const int32_t cost = level ? level->mWorkers.GetDoctorCost(type) : 0;
        mDoctorButton->SetText(LabelWithPrice(*this, "IDS_MAIN_PANEL_MINIFORCE_BUTTON_DOCTOR",
                                              engine::CGameEngine::FormatMoney(cost)));
        mDoctorButton->SetSpending(doctorCalled || IsLevelOver(), cost > Money());
    }
    SetWindowVisible(mPlague, true);
    SetWindowVisible(mHireButton, false);
    // None of the sick can be sent, and the count says so as it does when
    // none is free; while the doctor heals them, the healing bar stands in
    // its place.
    ShowCount(0);
    SetWindowVisible(mUnitsText, !doctorCalled);
    ShowBar(false);
    if (doctorCalled) {
        ShowBar(true);
        SetLabel(mUnitsText, TString());
        // The recovery is a share of the full bar, measured like the progress of the work: 0.5
        // fills half of it.
        SetBarWidth(mResume->mRecovery);
    }
    return true;
}

// Writes the free workers against all hired, such as "3/5". It reads the resume unchecked, so
// callers make sure there is one.
void CMainPanelBuilding::ShowCount(int free)
{
    SetLabel(mUnitsText, TString::Format("%d/%d", free, mResume->mTotalHired));
}

// The handle doubles as the sign that the sound plays: it starts once when work runs with nothing
// missing, stops when something is missing or the work is complete, and can start again after
// that. The caller has to have a support.
void CMainPanelBuilding::UpdateWorkSound()
{
    const bool needs = mSupport->HasMaterialsToPay() || mSupport->HasMissingWorkers();
    if (!mWorkSound && mSupport->IsActive() && !needs)
        Engine().PlaySoundByName(mSupport->GetPhaseSound(), true, &mWorkSound);
    else if (mWorkSound && (mSupport->IsComplete() || needs))
        StopWorkSound();
}

void CMainPanelBuilding::UpdateNeeds()
{
    // MissingNeeds only appends, so without this the needs of earlier frames would pile up.
    mMissing.clear();
    // The sickness's doctor button takes the place.
    if (mSupport && mSupport->IsActive() && !(mResume && mResume->mSick))
        MissingNeeds(*mSupport, mMissing);
    SetWindowVisible(mNeedsText, !mMissing.empty());
    if (mMissing.empty() || !mNeedsText)
        return;
    TString text = LookupString("IDS_PANELSUPPORT_NEEDS");
    text.Replace("*", NeedsText(*this, mMissing), 0);
    mNeedsText->SetLabel(text);
}

void CMainPanelBuilding::StopWorkSound()
{
    if (mWorkSound)
        mWorkSound->Stop();
    // Dropping the handle is what lets UpdateWorkSound start the sound again later.
    mWorkSound.reset();
}

void CMainPanelBuilding::SetBarWidth(float fraction)
{
    // The width is cut to whole pixels: 0.33 of 100 gives 33. The fraction is not limited here, so
    // it should stay between 0 and 1.
    if (mProgressBar)
        mProgressBar->SetSize(static_cast<int>(fraction * static_cast<float>(mProgressWidth)), mProgressBar->GetHeight());
}

void CMainPanelBuilding::ShowBar(bool shown)
{
    SetWindowVisible(mProgressBar, shown);
    SetWindowVisible(mProgressBack, shown);
}

// ------------------------------------------------------------ input

bool CMainPanelBuilding::OnMouseMove(TPoint)
{
    // The point passed in goes unused; the position is read from the cursor below, so a mouse
    // event and the call from OnTimer work alike.
    if (!AreScreensFree()) {
        HideUpgradesPopup();
        return false;
    }
    if (IsPauseOrQuitShown())
        return false;
    const CCursor& cursor = GetCursor();
    const TPoint mouse{cursor.mX, cursor.mY};
    if (ContainsPoint(mouse, false)) {
        const bool sick = mResume && mResume->mSick;
        // Running work, sickness or workers of any type in the hand keep the pop-up closed.
        const bool busy = mSupport && (mSupport->IsActive() || sick || cursor.mAttachment.IsCarrying());
        // The event is posted last, so it goes out only when the pop-up could open. As OnTimer
        // calls this too, it goes out and the pop-up is placed anew each frame the pointer rests
        // here.
        if (mSupport && mResume && !busy && Post(tutorials::kEventWorkerPanelRest, this)) {
            ShowUpgrades();
            LeaveConstructionMode();
        }
        if (busy)
            HideUpgradesPopup();
        return true;
    }
    if (mTooltipShown)
        CloseTooltip();
    const CMainPanelMiniforceUpgrades* popup = UpgradesPopup();
    // The pointer is off the panel now. Only the panel whose support the pop-up shows may close
    // it; the others leave it alone.
    if (mIndex != -1 && popup && mSupport && popup->mSupport == mSupport && IsPopupShown()) {
        TRect reach = GetScreenRect();
        // The strip above the panel shrinks by what the pop-up has collapsed: collapsed by 50, it
        // reaches 130 up instead of 180.
        reach.mTop -= kUpgradesReach - popup->GetCollapsed();
        if (reach.mLeft <= mouse.x && mouse.x <= reach.mRight && reach.mTop <= mouse.y && mouse.y <= reach.mBottom)
            return true;
        Post(tutorials::kEventWorkerPanelLeft, this);
        HideUpgradesPopup();
    }
    return true;
}

void CMainPanelBuilding::ShowUpgrades()
{
    CMainPanelMiniforceUpgrades* popup = GetWindowManager().ShowMiniforceUpgrades();
    if (!popup)
        return;
    // The panel's rectangle is relative to its parent, and the pop-up may have another one. The
    // corner is therefore turned into screen coordinates, moved by the offsets and turned back for
    // the pop-up's parent: a corner at 200, 500 on the screen puts the pop-up at 191, 315.
    TPoint at{GetRect().mLeft, GetRect().mTop};
    if (TWindow* parent = GetParent())
        parent->ClientToScreen(at);
    at.x -= kUpgradesOffsetX;
    at.y -= kUpgradesOffsetY;
    if (TWindow* holder = popup->GetParent())
        holder->ScreenToClient(at);
    popup->MoveTo(at.x, at.y);
    // The support is set before the pop-up is shown, so it does not come up with that of another
    // panel.
    popup->SetSupport(mSupport);
    popup->Show();
}

bool CMainPanelBuilding::OnMouseDown(TPoint point)
{
    CWindow::OnMouseDown(point);
    if (!mResume || !mResume->mDefinition)
        return true;
    const engine::CLevelMapSupport* support = Support();
    // Two checks can refuse the same click; the flag makes them share one refusal sound at the
    // end.
    bool refused = false;
    if (mResume->mHiredCount - mResume->mBusyCount <= 0 && support && support->mPanelMark) {
        Post(tutorials::kEventNoWorkerFree, this);
        refused = true;
    }
    if (mResume->mSick) {
        // The sick stay in their lodging; the pointer is told why, and what
        // cures them.
        if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay())
            overlay->ShowReason(mResume->mDoctorCalled ? kReasonHealing : kReasonSick);
        refused = true;
    } else if (Post(tutorials::kEventPickUpWorkers, this)) {
        // The hand gets the worker type's id, which is what CarriedWorkers later compares to tell
        // this panel's workers from others.
        GetCursor().mAttachment.SetPayload(mResume->mDefinition->mId);
    }
    if (refused)
        Engine().PlaySound(kSoundRefused, false);
    return true;
}

bool CMainPanelBuilding::OnDrop(IWindow*, IWindow*)
{
    CCursorWorkerAttachment& hand = GetCursor().mAttachment;
    const int carried = CarriedWorkers();
    // Carried workers are taken off, so this counts those still in the lodging: 3 hired with 1
    // busy and 1 in the hand leaves 1.
    const int free = mResume ? mResume->mHiredCount - mResume->mBusyCount - carried : 0;
    // With workers of this type in the hand and more at home, the drop adds to the hand's payload
    // instead of ending the carrying.
    if (free > 0 && carried > 0) {
        hand.SetPayload(mResume->mDefinition->mId);
        return true;
    }
    // Workers are at home but the hand holds none of this type, so whatever it carries is
    // cancelled. With nobody at home the hand is left as it is; both cases end in the refusal
    // sound.
    if (free > 0)
        hand.CancelOnRightButton();
    Engine().PlaySound(kSoundRefused, false);
    return true;
}

void CMainPanelBuilding::OnAction(TWindow* button)
{
    // A click on the panel's buttons ends the placing of a structure first, whatever comes of the
    // click.
    LeaveConstructionMode();
    if (!button)
        return;
    const TString name = button->GetName();
    for (const char* hire : kHireButtons) {
        if (name == TString(hire)) {
            if (Post(tutorials::kEventHire, this)) {
                // The purchase itself is left to the build panel, which gets the kind that Setup
                // stored; the price is not checked here.
                if (auto* panel = WindowCast<CBuildPanel>(Cached(Slot::BuildPanel)))
                    panel->BuildSupport(mKind);
            }
            return;
        }
    }
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (name == TString("Button_Doctor") && mResume && mResume->mDefinition && level && !IsLevelOver()) {
        // The cost is asked for again at the click and not taken from the label, and a cost beyond
        // the budget is refused on the button before the doctor is called.
        const int32_t cost = level->mWorkers.GetDoctorCost(mResume->mDefinition->mId);
        if (!level->mBudget.CanAfford(cost))
            GetWindowManager().RefusePurchase(button, cost);
        else
            level->mWorkers.CallDoctor(mResume->mDefinition->mId);
    }
}

bool CMainPanelBuilding::OnMouseHover(TPoint point)
{
    // The same words leave an open tooltip alone, so it does not flicker as the pointer moves.
    // Other words close it first, and empty ones open nothing in its place.
    const TString text = TooltipTextAt(point);
    if (mTooltipShown && text == mTooltipText)
        return true;
    if (mTooltipShown)
        CloseTooltip();
    if (text.Length() > 0)
        OpenTooltip(text);
    return true;
}

void CMainPanelBuilding::OpenTooltip(const TString& text)
{
    mTooltipShown = true;
    // The words are kept so that OnTimer and OnMouseHover can tell when the pointer has moved on
    // to something else.
    mTooltipText = text;
    GetWindowManager().ShowTooltip(text);
}

// The point is compared with screen rectangles. The buttons come first because they lie on the
// panel, whose own words would otherwise answer for them.
TString CMainPanelBuilding::TooltipTextAt(TPoint point)
{
    const auto over = [point](const CButton* button) {
        return IsWindowVisible(button) && button->GetScreenRect().Contains(point.x, point.y);
    };
    // The hire button's label says what it does; a name over it would read
    // as its own.
    if (over(mHireButton))
        return TString();
    if (over(mDoctorButton))
        return LookupString(kDoctorTooltip);
    // A panel that is still an offer has no support and so no words of its own.
    if (!mSupport)
        return TString();
    if (mResume && mResume->mDefinition)
        return LookupString(mResume->mDefinition->mDescription.mPlural);
    // Without a worker type the support's own name stands in for the workers' plural.
    return LookupString(mSupport->GetDescriptionLabel());
}

void CMainPanelBuilding::CloseTooltip()
{
    mTooltipShown = false;
    mTooltipText = TString();
    GetWindowManager().HideTooltip();
}

void CMainPanelBuilding::Draw()
{
    // Without a resume there is no worker type, and so no picture to choose.
    if (!mResume)
        return;
    std::shared_ptr<TTexture> icon = Engine().GetAssets().GetTexture(mResume->GetImageFile(kPanelIcon));
    if (!icon)
        return;
    TRenderer* renderer = TRenderer::Instance();
    // 2D drawing is begun only when the renderer is not in it already, as it may be when the panel
    // is drawn among other windows.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
    // The pivot is the offset with its sign turned: a pivot of 13, 20 moves the picture 13 left
    // and 20 up, over the panel's corner.
    params.mPivot = TVec2(-kIconOffsetX, -kIconOffsetY);
    params.mBlendMode = TRenderer::kBlendNormal;
    icon->Draw(params);
    if (IsUnderMouse()) {
        // Under the mouse the same picture is added on top in a faint blue, at about a fifth of
        // full strength (50 of 255), which lightens it.
        params.mColor = TColor(100.0f / 255.0f, 100.0f / 255.0f, 1.0f, 50.0f / 255.0f);
        params.mBlendMode = TRenderer::kBlendAdditive;
        icon->Draw(params);
    }
}

} // namespace ui
