// The panel that frames every level.
#include "game/ui/level/levelflow.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/settings.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/level.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/levelscore.h"
#include "game/engine/objective.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelflyingscores.h"
#include "game/ui/panels/objectivemain.h"
#include "game/ui/panels/objectives.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Runs the panel shown before a level as a briefing and after it as the won or lost result. Show
// picks one of the three from the level's state, and OnTimer then moves everything: the panel's
// fade, the cover's fade to black and, after a win, the numbered steps of RunState that count up
// the score. A button only records a choice and starts a fade; the choice is carried out when the
// fade has run out. While the panel is up it keeps the level marked as over, so the ways back into
// play have to clear that mark.
constexpr float kFadeRate = 2.0f;
constexpr float kOpeningWait = 2.0f;
constexpr float kShortWait = 0.5f;
// The papyrus starts this far down and this much shorter than unrolled.
constexpr int kPapyrusLow = 325;
constexpr int kPapyrusHigh = 45;
// Equals kPapyrusLow minus kPapyrusHigh, so the lower edge stays put while the papyrus unrolls
// upwards. A clipper 500 high starts at 325 with a height of 220 and ends at 45 with 500; both
// reach down to 545.
constexpr int kPapyrusRolled = 280;
constexpr int kFrontOverlap = 37;
// The objectives slide up from here as the briefing fades.
constexpr float kObjectivesTop = 150.0f;
const uint32_t kCountSound = core::MakeId("LVLC");
const uint32_t kSealSound = core::MakeId("RSCS");
const uint32_t kWinMusic = core::MakeId("WIN1");
const uint32_t kLoseMusic = core::MakeId("LSE1");

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

void Dispatch(tutorials::EGameEvent code, TWindow* window)
{
    Engine().DispatchEvent(tutorials::CCustomEvent(code, window));
}

constexpr char kLostName[] = "Text_Lost";
constexpr char kLostAppealLabel[] = "IDS_LEVELFLOW_LOST_APPEAL";
constexpr char kLostLeftLabel[] = "IDS_LEVELFLOW_LOST_LEFT";

TString Number(int32_t value)
{
    return engine::CGameEngine::FormatNumber(value);
}

int LevelNumber()
{
    return Engine().GetLevelNumber();
}

std::vector<engine::CLevelMapStructure*> Structures(const engine::CLevel* level)
{
    std::vector<engine::CLevelMapStructure*> structures;
    if (level)
        level->mMap.GetStructures(&structures, true);
    return structures;
}

// What the level lacked when it was lost, under the noble's losing words,
// so the player knows which goal to aim for on the next try: the appeal
// reached against the appeal asked, and the objectives left in the
// objective list's words.
TString LostText(CWindow& window, const engine::CLevel* level)
{
    TString text;
    if (!level)
        return text;
    std::vector<engine::CObjective*> objectives;
    level->mObjectives.GetObjectiveList(&objectives, true);
    // The wording comes from the objectives panel. Without that panel only the appeal is told.
    auto* panel = WindowCast<CObjectives>(GetWindowManager().GetCached(CWindowManager::Slot::Objectives));
    TString left;
    for (engine::CObjective* objective : objectives) {
        // Objectives already met, and those still waiting, are not named as lacking.
        if (objective->mCompleted || objective->IsWaiting())
            continue;
        if (objective->mKind == engine::CObjective::kAppeal) {
            TString appeal = window.LookupString(kLostAppealLabel);
            // The label holds two stars, and without kReplaceAll each call fills one: first the
            // appeal reached, then the appeal asked.
            appeal.Replace("*", Number(level->mAppeal));
            appeal.Replace("*", Number(static_cast<const engine::CObjectiveAppeal*>(objective)->mTarget));
            text.Append(appeal);
            continue;
        }
        for (int i = 0; panel && i < CObjectives::kLineCount; ++i) {
            CObjectiveMain* line = panel->GetLine(i);
            // A line is matched by the objective it shows, not by its position in the list.
            if (!line || line->GetObjective() != objective)
                continue;
            if (left.Length() > 0)
                left.Append(", ");
            left.Append(line->DescribeObjective(*objective));
        }
    }
    if (left.Length() > 0) {
        TString still = window.LookupString(kLostLeftLabel);
        still.Replace("*", left);
        if (text.Length() > 0)
            text.Append(" ");
        text.Append(still);
    }
    return text;
}

TPoint Lerp(TPoint from, TPoint to, float t)
{
    // The fraction is cut off, so callers set the end point itself when a move is done. From 325
    // to 45 at 0.5 the step is -140, which gives 185.
    return TPoint{from.x + static_cast<int>(static_cast<float>(to.x - from.x) * t),
                  from.y + static_cast<int>(static_cast<float>(to.y - from.y) * t)};
}

} // namespace

bool CLevelFlow::IsPreviewOrPrereleaseBuild()
{
    return IsEnabled("foreglance") || IsEnabled("prerelease");
}

void CLevelFlow::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    const auto find = [this](const char* name) { return FindChild(name, -1); };
    mRoyalAppeal = find("Text_Royal_Appeal");
    mRoyalPoints = find("Text_Royal_Points");
    mRoyal = find("Bitmap_Royal");
    mClipper = find("Papyrus_Clipper");
    mPapyrusBack = find("Bitmap_Papyrus_Back");
    mPapyrusFront = find("Bitmap_Papyrus_Front");
    mRoyalSeal = find("Bitmap_RoyalSeal");
    mSeparator = find("Bitmap_Separator");
    mStructures = find("Text_Structures");
    mStructuresValue = find("Text_Structures_Value");
    mTime = find("Text_Time");
    mTimeValue = find("Text_Time_Value");
    mAppeal = find("Text_Appeal");
    mAppealValue = find("Text_Appeal_Value");
    mTotal = find("Text_Total");
    mTotalValue = find("Text_Total_Value");
    mSealDescription = find("Text_Seal_Description");
    mChat = find("Text_Chat_Bobble");
    mChatBubble = find("Bitmap_Chat_Bubble");
    mNoble = find("Bitmap_Noble");
    mAccept = BindButton("Button_Accept");
    mContinue = BindButton("Button_Continue");
    mTryAgain = BindButton("Button_TryAgain");
    mMainMenu = BindButton("Button_MainMenu");
    mReplay = BindButton("Button_Replay");

    // Interface time drives this panel, as it pauses the game itself while its own fades and
    // counts must go on.
    mClock.Start(InterfaceTime());
    mLevel = engine::CGameEngine::GetLevel();
    mOpenChateauPart = false;
    mSealNewlyEarned = false;
    TString appeal = LookupString("IDS_LEVELFLOW_GET_ROYAL_SEAL_OF_QUALITY_WITH_APPEAL");
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    appeal.Replace("*", Number(data ? data->mRoyalSealOfQuality : 0), TString::kReplaceAll);
    SetLabel(mRoyalAppeal, appeal);
    mSeal = Engine().GetAssets().GetAnimation("ui/anims/royallost.anm");
    mBarsAlpha = 1.0f;
    // The value -1 means that no frame of the seal animation is drawn; PostDraw tests for it.
    mSealFrame = -1;
    // This value runs against its name: 1 leaves the screen uncovered and 0 is fully black, as
    // PostDraw draws the cover with one minus it.
    mCoverAlpha = 1.0f;
    mCoverRate = kFadeRate;
    // The base class's Hide closes the window at once. The one of this class would start a fade
    // and announce that the results are leaving.
    CWindow::Hide();
}

void CLevelFlow::SetLabel(TWindow* window, const TString& text)
{
    if (TText* label = WindowCast<TText>(window, &TText::Create))
        label->SetLabel(text);
}

std::shared_ptr<TTexture> CLevelFlow::GetFlowImage(const char* id)
{
    if (!mLevel)
        return nullptr;
    return Engine().GetAssets().GetTexture(mLevel->mFlow.GetImageFile(core::MakeId(id)));
}

// ------------------------------------------------------------ show, hide

void CLevelFlow::Show()
{
    Dispatch(tutorials::kEventResultsShown, this);
    // Whether the level is over is read before the panel marks it over
    // itself: the mark stops the level behind the briefing too.
    const bool over = mLevel && mLevel->IsOver();
    if (mLevel)
        mLevel->mOver = true;
    ClearCounters();
    mCountsDone = false;
    mState = kNoSequence;
    mClock.Start(InterfaceTime());
    mCountInterval = 0.003f;
    // All buttons start hidden; the frame step brings back those that belong to the chosen
    // showing.
    for (TWindow* button : {mAccept, mContinue, mTryAgain, mMainMenu, mReplay})
        SetWindowVisible(button, false);
    TImage* noble = WindowCast<TImage>(mNoble, &TImage::Create);
    // Found by name: older layouts without it tell the loss without it.
    TWindow* lost = FindChild(kLostName, -1);
    SetWindowVisible(lost, false);
    mBackdrop = GetFlowImage("NOBC");
    if (over) {
        // An ended level counts as won when its objectives are done, and as lost otherwise.
        if (mLevel->AreObjectivesDone()) {
            mShowing = EShowing::kWon;
            StartResultSequence();
            Engine().PlayMusic(kWinMusic, true);
        } else {
            mShowing = EShowing::kLost;
            Engine().PlayMusic(kLoseMusic, true);
            const core::CLevel* data = engine::CGameEngine::GetLevelData();
            SetLabel(mChat, LookupString(data ? data->mFlow.mLoseMessage : ""));
            SetLabel(lost, LostText(*this, mLevel));
            SetWindowVisible(lost, true);
            HideResult();
            if (noble)
                noble->SetImage(GetFlowImage("NOBU"), 1.0f);
            Engine().DropCheckpointOfEndedLevel();
            Dispatch(tutorials::kEventResultLost, this);
        }
        SetWindowVisible(mRoyalAppeal, false);
        SetWindowVisible(mRoyal, false);
        mPanelAlpha = 1.0f;
    } else {
        mShowing = EShowing::kBriefing;
        // The game stands still behind the briefing until OnPanelFadedOut resumes it.
        Engine().PauseGame();
        const core::CLevel* data = engine::CGameEngine::GetLevelData();
        SetLabel(mChat, LookupString(data ? data->mFlow.mStartMessage : ""));
        SetWindowVisible(mRoyalAppeal, true);
        SetWindowVisible(mRoyal, true);
        HideResult();
        if (noble)
            noble->SetImage(GetFlowImage("NOBN"), 1.0f);
        // The briefing fades in from nothing, whereas a result starts with the panel at full
        // strength.
        mPanelAlpha = 0.0f;
    }
    mPanelAlphaRate = kFadeRate;
    mProgress = 0.0f;
    mProgressRate = 2.0f;
    mCoverAlpha = 1.0f;
    mCoverRate = kFadeRate;
    OnTimer();
    // Restarted after the set-up, so that the time it took does not make the first fade step jump.
    mClock.Start(InterfaceTime());
    GetWindowManager().StartFadeIn(kFadeRate, false);
    StartFrameTimer(*this);
    Open();
    // Asked last, so that the message box opens after the results window.
    if (mShowing == EShowing::kWon && Engine().HasUnstoredWin())
        TellWinUnstored();
}

// Does not close the window yet. It turns the panel's fade around, which takes half a second at a
// rate of 2, and OnPanelFadedOut closes the window or moves on afterwards. With the choice left at
// kNothing the window is simply closed.
void CLevelFlow::Hide()
{
    mChoice = kNothing;
    for (TWindow* button : {mAccept, mContinue, mTryAgain, mMainMenu})
        SetWindowVisible(button, false);
    mPanelAlpha = 1.0f;
    mPanelAlphaRate = -kFadeRate;
    Dispatch(tutorials::kEventResultsLeaving, this);
}

// Fades the whole screen to black within half a second, where Hide fades only the panel. OnTimer
// carries out the choice when the black is complete.
void CLevelFlow::StartLeaveFade()
{
    mCoverAlpha = 1.0f;
    mChoice = kNothing;
    mCoverRate = -kFadeRate;
    Dispatch(tutorials::kEventResultsLeaving, this);
}

void CLevelFlow::OnAction(TWindow* button)
{
    if (!button)
        return;
    Dispatch(tutorials::kEventButtonPressed, button);
    struct TRow {
        const char* mName;
        int32_t mChoice;
        bool mWithMusic;
    };
    // The last field is handed to StartFadeOut with the fade rate; it is set for the choices that
    // lead to the story or the main menu.
    static const TRow kRows[] = {{"Button_Accept", kStart, false},      {"Button_Continue", kContinue, true},
                                 {"Button_TryAgain", kTryAgain, false}, {"Button_MainMenu", kMainMenu, true},
                                 {"Button_Replay", kReplay, false}};
    const TString name = button->GetName();
    for (const TRow& row : kRows) {
        if (name != TString(row.mName))
            continue;
        // While a win waits for the file, a story or map would show what
        // the file does not hold: the player stays on the results.
        if ((row.mChoice == kContinue || row.mChoice == kReplay) && !Engine().StoreUnstoredWin()) {
            TellWinUnstored();
            return;
        }
        // Starting the level needs only the panel to fade, because the level already lies behind
        // it. The other choices leave this screen and go through black.
        if (row.mChoice == kStart)
            Hide();
        else
            StartLeaveFade();
        // Must come after the fade is started, because both Hide and StartLeaveFade reset the
        // choice to kNothing.
        mChoice = row.mChoice;
        GetWindowManager().StartFadeOut(-kFadeRate, row.mWithMusic);
        return;
    }
}

bool CLevelFlow::OnMouseDown(TPoint)
{
    // A click during steps 0 to 12 cuts the counting short: the final figures are written and the
    // flying scores skipped. Step 13, the seal, is not cut.
    if (mState >= 0 && mState <= 12) {
        mProgress = 1.0f;
        mState = kSkipped;
        ShowResults(false);
        CWindowManager& manager = GetWindowManager();
        if (CLevel* view = manager.GetLevel()) {
            if (auto* scores = WindowCast<CLevelFlyingScores>(view->FindChild("LevelFlyingScores", -1)))
                scores->Skip();
        }
        // The count sound has to be stopped here, since the steps that would stop it are no longer
        // reached.
        Engine().StopSound(kCountSound);
    }
    return true;
}

// ----------------------------------------------------------- frame step

bool CLevelFlow::OnTimer()
{
    // The clock is stepped before the test below, so that time spent hidden or paused is used up
    // and does not arrive later as one large step.
    mDelta = mClock.Step(InterfaceTime());
    if (!IsWindowVisible(this) || Engine().IsAppPaused())
        return true;

    mPanelAlpha = std::min(mPanelAlpha + mPanelAlphaRate * mDelta, 1.0f);
    // Only a value below zero ends the fade. The briefing starts at exactly 0 with a rising rate,
    // so it is not taken for a panel that has faded out.
    if (mPanelAlpha < 0.0f) {
        mPanelAlpha = 0.0f;
        OnPanelFadedOut();
    }

    mCoverAlpha = std::min(mCoverAlpha + mCoverRate * mDelta, 1.0f);
    if (mCoverAlpha < 0.0f) {
        mCoverAlpha = 0.0f;
        switch (mChoice) {
        case kTryAgain:
            StartLevelAgain();
            return true;
        case kReplay:
            StartLevelAgain();
            break;
        case kMainMenu:
            // Show marked the level as over; the mark is taken back before leaving for the menu.
            if (mLevel)
                mLevel->mOver = false;
            mChoice = kNothing;
            GetWindowManager().OpenMainMenu();
            return true;
        case kStart:
        case kContinue:
            mChoice = kNothing;
            LeaveForStory(mSealNewlyEarned);
            return true;
        default:
            return true;
        }
    }

    switch (mShowing) {
    case EShowing::kWon:
        RunState(mDelta);
        break;
    case EShowing::kLost:
        // The buttons are set in each frame, so the lost panel offers only the retry and the main
        // menu whatever was visible before.
        SetWindowVisible(mAccept, false);
        SetWindowVisible(mContinue, false);
        SetWindowVisible(mTryAgain, true);
        SetWindowVisible(mMainMenu, true);
        for (TWindow* window : {mTryAgain, mMainMenu, mReplay, mChat, mChatBubble, mNoble})
            SetWindowAlpha(window, mPanelAlpha);
        mBarsAlpha = mPanelAlpha;
        break;
    case EShowing::kBriefing:
        SetWindowVisible(mAccept, true);
        for (TWindow* window : {mAccept, mChat, mChatBubble, mNoble, mRoyalAppeal, mRoyalPoints, mRoyal})
            SetWindowAlpha(window, mPanelAlpha);
        mBarsAlpha = mPanelAlpha;
        // While the briefing leaves, the objectives slide up with it: an alpha of 1 puts them at
        // 150, 0.5 at 75 and 0 at 0. The frame that ends the fade still comes through here with an
        // alpha of 0, which sets the final place.
        if (mPanelAlphaRate < 0.0f) {
            if (TWindow* objectives = GetWindowManager().GetWindow(CWindowManager::Slot::Objectives)) {
                objectives->MoveTo(objectives->GetRect().mLeft,
                                   static_cast<int>(kObjectivesTop - (1.0f - mPanelAlpha) * kObjectivesTop));
            }
        }
        break;
    }
    return true;
}

// The briefing and the lost panel show nothing of a result: neither its
// papyrus, nor the rows on it, nor the seal.
void CLevelFlow::HideResult()
{
    SetWindowVisible(mPapyrusBack, false);
    SetWindowVisible(mPapyrusFront, false);
    SetWindowVisible(mClipper, false);
    SetWindowAlpha(mRoyalSeal, 0.0f);
    SetWindowAlpha(mSealDescription, 0.0f);
}

void CLevelFlow::StartLevelAgain()
{
    // The mark is cleared before the engine starts the level, and the level screen opens only
    // after that.
    if (mLevel)
        mLevel->mOver = false;
    Engine().StartLevel();
    GetWindowManager().OpenLevelScreen();
}

void CLevelFlow::LeaveForStory(bool seal)
{
    CWindowManager& manager = GetWindowManager();
    // In a preview or prerelease build the last level leads to a screen of its own instead of the
    // story.
    if (IsPreviewOrPrereleaseBuild() && LevelNumber() == engine::CGameEngine::kLastLevel)
        manager.OpenForeglance(nullptr);
    else
        manager.OpenStory(LevelNumber(), mOpenChateauPart, false, seal);
}

void CLevelFlow::OnPanelFadedOut()
{
    engine::CGameEngine& engine = Engine();
    // Either tune may have been started by Show, so both are stopped without asking which one is
    // playing.
    engine.StopMusic(kWinMusic);
    engine.StopMusic(kLoseMusic);
    // Undoes the pause made for the briefing or by the papyrus slide.
    engine.ResumeGame();
    CWindowManager& manager = GetWindowManager();
    switch (mChoice) {
    case kStart:
        MoveWindowUnder(manager.GetWindow(CWindowManager::Slot::Budget),
                        manager.GetWindow(CWindowManager::Slot::Objectives));
        if (mLevel)
            mLevel->mOver = false;
        CWindow::Hide();
        break;
    case kContinue:
        LeaveForStory(true);
        break;
    case kTryAgain:
    case kReplay:
        StartLevelAgain();
        break;
    case kMainMenu:
        if (mLevel)
            mLevel->mOver = false;
        manager.OpenMainMenu();
        break;
    default:
        CWindow::Hide();
        break;
    }
}

// ------------------------------------------------------- result sequence

void CLevelFlow::StartResultSequence()
{
    mClock.Start(InterfaceTime());
    mState = 0;
    mCountTime = 0.0f;
    mItemsShown = 0;
    mStateTime = 0.0f;
    mSealFrame = -1;
    mProgress = 0.0f;
    mProgressRate = 2.0f;
    mSealFrameTime = 0.1f;
    if (mClipper) {
        // The laid-out rectangle of the clipper gives the final place and size; the start is
        // derived from it. In a window 800 wide, a clipper 400 wide starts at 200, the middle, and
        // later slides to its own left edge.
        const TRect rect = mClipper->GetRect();
        const int width = rect.mRight - rect.mLeft;
        const int height = rect.mBottom - rect.mTop;
        mStartPoint = TPoint{GetWidth() / 2 - width / 2, kPapyrusLow};
        mMiddlePoint = TPoint{rect.mLeft, kPapyrusLow};
        mEndPoint = TPoint{rect.mLeft, kPapyrusHigh};
        mReducedSize = TPoint{width, height - kPapyrusRolled};
        mFullSize = TPoint{width, height};
    }
    // Placed in its rolled-up form before it becomes visible, so the full papyrus does not flash
    // up first.
    PlaceClipper(mStartPoint, mReducedSize);
    SetWindowVisible(mClipper, false);
    SetWindowVisible(mRoyal, false);
    for (TWindow* papyrus : {mPapyrusBack, mPapyrusFront}) {
        // Visible with an alpha of zero, so that the fade of step 1 only has to raise the alpha.
        SetWindowVisible(papyrus, true);
        SetWindowAlpha(papyrus, 0.0f);
    }
    SetWindowVisible(mNoble, false);
    SetWindowVisible(mChatBubble, false);
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    SetLabel(mChat, LookupString(data ? data->mFlow.mWinMessage : ""));
    SetWindowAlpha(mRoyalSeal, 0.0f);
    SetWindowAlpha(mSealDescription, 0.0f);
    StartFrameTimer(*this);
    Open();
}

void CLevelFlow::PlaceClipper(TPoint point, TPoint size)
{
    if (!mClipper)
        return;
    mClipper->MoveTo(point.x, point.y);
    mClipper->SetSize(size.x, size.y);
    // The front piece follows the lower edge of the clipper and hangs 37 below it. With the
    // clipper at 325, 220 high, and a front 100 high, it is placed at 482 and ends at 582.
    if (mPapyrusFront)
        mPapyrusFront->MoveTo(point.x, point.y + size.y - mPapyrusFront->GetHeight() + kFrontOverlap);
}

// The time, progress and count time start from zero for each step. The counters of items shown are
// not touched, so a step that needs them fresh must call ClearCounters.
void CLevelFlow::NextState()
{
    ++mState;
    mStateTime = 0.0f;
    mProgress = 0.0f;
    mCountTime = 0.0f;
}

bool CLevelFlow::Wait(float step, float seconds)
{
    mStateTime += step;
    return mStateTime > seconds;
}

bool CLevelFlow::Progress(float step)
{
    // The progress is not capped and can end above 1, so callers use the exact end value once this
    // returns true. At a rate of 2 a step lasts half a second.
    mProgress += mProgressRate * step;
    return mProgress >= 1.0f;
}

bool CLevelFlow::Count(float step, bool (CLevelFlow::*next)())
{
    mCountTime += step;
    // Several items may be counted in one frame, so the speed does not depend on the frame rate.
    // At an interval of 0.003, a frame of 0.016 seconds counts five items and carries 0.001 over
    // to the next.
    while (mCountTime >= mCountInterval) {
        mCountTime -= mCountInterval;
        if ((this->*next)())
            return true;
    }
    return false;
}

void CLevelFlow::ClearCounters()
{
    mStructuresShown = 0;
    mUnitsShown = 0;
    mItemsShown = 0;
    mRunningTotal = 0;
}

// Each step calls NextState when it is done, so the numbers here fix the order of the show. A
// value without a case, such as 14 after the seal, leads to ShowFinal.
void CLevelFlow::RunState(float step)
{
    switch (mState) {
    case 0: UpdateOpeningWait(step); break;
    case 1: UpdatePapyrusFadeIn(step); break;
    case 2: UpdateCountLead(step); break;
    case 3: UpdateCountStructures(step); break;
    case 4: UpdateAfterStructures(step); break;
    case 5: UpdatePapyrusSlide(step); break;
    case 6: UpdateNobleFadeIn(step); break;
    case 7: UpdatePapyrusUnroll(step); break;
    case 8: UpdateBonusLead(step); break;
    case 9: UpdateCountTime(step); break;
    case 10: UpdateCountAppeal(step); break;
    case 11: UpdateCountTotal(step); break;
    case 12: UpdateTotalDone(step); break;
    case 13: UpdateSeal(step); break;
    default: ShowFinal(); break;
    }
}

void CLevelFlow::UpdateOpeningWait(float step)
{
    if (!Wait(step, kOpeningWait))
        return;
    SetWindowVisible(mClipper, true);
    NextState();
}

void CLevelFlow::UpdatePapyrusFadeIn(float step)
{
    const bool done = Progress(step);
    for (TWindow* papyrus : {mPapyrusBack, mPapyrusFront})
        SetWindowAlpha(papyrus, done ? 1.0f : mProgress);
    if (done)
        NextState();
}

void CLevelFlow::UpdateCountLead(float step)
{
    if (!Wait(step, kShortWait))
        return;
    SetWindowVisible(mClipper, true);
    Engine().PlaySound(kCountSound, true);
    // The counting of structures has to begin at the first one, whatever an earlier count left
    // behind.
    ClearCounters();
    NextState();
}

void CLevelFlow::UpdateCountStructures(float step)
{
    if (!Count(step, &CLevelFlow::CountNextStructure))
        return;
    Engine().StopSound(kCountSound);
    NextState();
}

void CLevelFlow::UpdateAfterStructures(float step)
{
    if (Wait(step, kShortWait))
        NextState();
}

void CLevelFlow::UpdatePapyrusSlide(float step)
{
    if (!Progress(step)) {
        PlaceClipper(Lerp(mStartPoint, mMiddlePoint, mProgress), mReducedSize);
        return;
    }
    PlaceClipper(mMiddlePoint, mReducedSize);
    // Made visible but fully transparent, ready for the fade of the next step. The bars are set to
    // 0 for the same reason.
    for (TWindow* window : {mChat, mChatBubble, mNoble, mContinue, mReplay}) {
        SetWindowVisible(window, true);
        SetWindowAlpha(window, 0.0f);
    }
    mBarsAlpha = 0.0f;
    Engine().PauseGame();
    NextState();
}

void CLevelFlow::UpdateNobleFadeIn(float step)
{
    const bool done = Progress(step);
    const float alpha = done ? 1.0f : mProgress;
    for (TWindow* window : {mChat, mChatBubble, mNoble, mContinue, mReplay})
        SetWindowAlpha(window, alpha);
    mBarsAlpha = alpha;
    if (done)
        NextState();
}

void CLevelFlow::UpdatePapyrusUnroll(float step)
{
    if (!Progress(step)) {
        PlaceClipper(Lerp(mMiddlePoint, mEndPoint, mProgress), Lerp(mReducedSize, mFullSize, mProgress));
        return;
    }
    // Sets the exact end, which the interpolation above does not reach because its progress stays
    // below 1.
    PlaceClipper(mEndPoint, mFullSize);
    NextState();
}

void CLevelFlow::UpdateBonusLead(float step)
{
    if (!Wait(step, kShortWait))
        return;
    // This sound runs on through the counts of time, appeal and total; UpdateTotalDone stops it.
    Engine().PlaySound(kCountSound, true);
    NextState();
}

void CLevelFlow::UpdateCountTime(float step)
{
    if (Count(step, &CLevelFlow::CountNextTimeUnit))
        NextState();
}

void CLevelFlow::UpdateCountAppeal(float step)
{
    if (!Count(step, &CLevelFlow::CountNextAppeal))
        return;
    // The total counts the same structures, time units and appeal items again, so their counters
    // go back to zero first.
    ClearCounters();
    NextState();
}

void CLevelFlow::UpdateCountTotal(float step)
{
    if (Count(step, &CLevelFlow::CountNextTotal))
        NextState();
}

void CLevelFlow::UpdateTotalDone(float)
{
    // The counters already stand at their ends, so this call writes the final total and returns
    // true.
    if (!CountNextTotal())
        return;
    // NextState does not reset the seal's time, so it is cleared here, just before the seal step.
    mSealTime = 0.0f;
    Engine().StopSound(kCountSound);
    if (mLevel && engine::CLevelScore::Of(*mLevel).IsSealEarned())
        Engine().PlaySound(kSealSound, false);
    NextState();
}

void CLevelFlow::UpdateSeal(float step)
{
    // Without an earned seal the step ends in its first frame and nothing of the seal is shown.
    if (!mLevel || !engine::CLevelScore::Of(*mLevel).IsSealEarned()) {
        mSealFrame = -1;
        NextState();
        return;
    }
    SetWindowVisible(mRoyalSeal, true);
    SetWindowVisible(mSealDescription, true);
    const bool shown = Progress(step);
    SetWindowAlpha(mRoyalSeal, std::min(mProgress, 1.0f));
    SetWindowAlpha(mSealDescription, std::min(mProgress, 1.0f));
    mSealTime += step;
    // At 0.1 seconds a frame, a seal time of 0.35 shows frame 3.
    mSealFrame = static_cast<int32_t>(mSealTime / mSealFrameTime);
    const int frames = mSeal ? mSeal->GetFrameCount() : 0;
    // Both must be over, the fade and the animation. An animation of 20 frames holds the step for
    // about 2 seconds; without one the fade alone decides.
    if (shown && mSealFrame >= frames) {
        mSealFrame = -1;
        NextState();
    }
}

// Nothing moves the state on from here, so this runs in each frame until the panel is left. It
// sets every part to its final look, whether the sequence ran through or was cut short.
void CLevelFlow::ShowFinal()
{
    for (TWindow* button : {mAccept, mTryAgain, mMainMenu})
        SetWindowVisible(button, false);
    for (TWindow* window : {mContinue, mReplay, mChat, mChatBubble, mNoble, mClipper})
        SetWindowVisible(window, true);
    for (TWindow* window : {mContinue, mReplay, mPapyrusBack, mPapyrusFront, mChat, mChatBubble, mNoble})
        SetWindowAlpha(window, 1.0f);
    mBarsAlpha = 1.0f;
    const bool sealed = mLevel && engine::CLevelScore::Of(*mLevel).IsSealEarned();
    SetWindowAlpha(mRoyalSeal, sealed ? 1.0f : 0.0f);
    SetWindowAlpha(mSealDescription, sealed ? 1.0f : 0.0f);
    // Sent again with each of those frames while the seal is earned, so a listener has to bear
    // repeats.
    if (sealed)
        Dispatch(tutorials::kEventResultsExtraPanel, this);
    PlaceClipper(mEndPoint, mFullSize);
}

// --------------------------------------------------------------- scoring

void CLevelFlow::WriteTimeLabel(const engine::CLevelScore& score)
{
    TString label = LookupString("IDS_LEVELFLOW_TIME_BONUS");
    // With a multiplier of 10 and 25 units the star becomes "10 x 25". The appeal label below is
    // built the same way.
    label.Replace("*", Number(score.mTimeMultiplier).Concat(" x ").Concat(Number(score.mUnits)),
                  TString::kReplaceAll);
    SetLabel(mTime, label);
}

void CLevelFlow::WriteAppealLabel(const engine::CLevelScore& score)
{
    TString label = LookupString("IDS_LEVELFLOW_APPEAL");
    label.Replace("*", Number(score.mAppealMultiplier).Concat(" x ").Concat(Number(score.mAppeal)),
                  TString::kReplaceAll);
    SetLabel(mAppeal, label);
}

// With counting set, the values are written as zero for the count steps to raise; without it the
// final figures appear at once. The labels with the multipliers are complete in both cases.
void CLevelFlow::ShowResults(bool counting)
{
    if (!mLevel)
        return;
    const engine::CLevelScore score = engine::CLevelScore::Of(*mLevel);
    SetLabel(mStructuresValue, counting ? TString("0") : Number(score.mStructures));
    WriteTimeLabel(score);
    SetLabel(mTimeValue, counting ? TString("0") : Number(score.GetTimeBonus()));
    WriteAppealLabel(score);
    SetLabel(mAppealValue, counting ? TString("0") : Number(score.GetAppealBonus()));
    SetLabel(mTotalValue, counting ? TString("0") : Number(score.GetTotal()));
    const bool sealed = score.IsSealEarned();
    SetWindowVisible(mRoyalSeal, sealed);
    SetWindowVisible(mSealDescription, sealed);
    if (!counting)
        return;
    // StartResultSequence later sets both alphas back to zero, so that the seal can fade in as a
    // step of its own.
    SetWindowAlpha(mRoyalSeal, 1.0f);
    SetWindowAlpha(mSealDescription, 1.0f);
}

void CLevelFlow::TellWinUnstored()
{
    GetWindowManager().OpenMessageBox(1, nullptr, "IDS_MESSAGEBOX_TITLE_WIN_NOT_STORED",
                                      "IDS_MESSAGEBOX_MESSAGE_WIN_NOT_STORED", nullptr);
}

void CLevelFlow::OnLevelWon()
{
    // The win is stored first, and its answer is kept because it is needed only later, when the
    // player leaves for the story.
    const engine::CGameEngine::TWonLevel won = Engine().StoreWin();
    mSealNewlyEarned = won.mSealNewlyEarned;
    mOpenChateauPart = won.mOpenChateauPart;
    ShowResults(true);
    const bool sealed = mLevel && engine::CLevelScore::Of(*mLevel).IsSealEarned();
    Dispatch(sealed ? tutorials::kEventResultWithSeal : tutorials::kEventResultWithoutSeal, this);
}

// Shows one more structure per call and returns true when none is left. The sum is built again
// from the first structure each time, up to the one whose position equals mStructuresShown. Points
// of 10, 20 and 30 show as 10, 30 and 60, and the fourth call returns true.
bool CLevelFlow::CountNextStructure()
{
    int32_t sum = 0;
    int32_t position = 0;
    for (const engine::CLevelMapStructure* structure : Structures(mLevel)) {
        if (!engine::CLevelScore::IsCounted(*structure))
            continue;
        sum += structure->GetPoints();
        if (position++ == mStructuresShown) {
            ++mStructuresShown;
            SetLabel(mStructuresValue, Number(sum));
            return false;
        }
    }
    return true;
}

bool CLevelFlow::CountNextTimeUnit()
{
    if (!mLevel)
        return true;
    const engine::CLevelScore score = engine::CLevelScore::Of(*mLevel);
    WriteTimeLabel(score);
    // With 3 units and a multiplier of 10, the calls show 10, 20 and 30; the fourth writes the
    // bonus from the score and ends the count.
    if (mUnitsShown >= score.mUnits) {
        SetLabel(mTimeValue, Number(score.GetTimeBonus()));
        return true;
    }
    ++mUnitsShown;
    SetLabel(mTimeValue, Number(score.mTimeMultiplier * mUnitsShown));
    return false;
}

bool CLevelFlow::CountNextAppeal()
{
    if (!mLevel)
        return true;
    const engine::CLevelScore score = engine::CLevelScore::Of(*mLevel);
    WriteAppealLabel(score);
    int32_t sum = 0;
    int32_t position = 0;
    for (const engine::CLevelMapStructure* structure : Structures(mLevel)) {
        if (!engine::CLevelScore::HasAppealItem(*structure))
            continue;
        sum += structure->GetAppeal() * score.mAppealMultiplier;
        // The same walk as for the structures, but over those with an appeal item and with a
        // counter of its own. The sum passes through the score before it is shown.
        if (position++ == mItemsShown) {
            ++mItemsShown;
            SetLabel(mAppealValue, Number(score.GetAppealBonusShown(sum)));
            return false;
        }
    }
    // The count ends on the bonus the stored score holds.
    SetLabel(mAppealValue, Number(score.GetAppealBonus()));
    return true;
}

// Counts in three stretches, each starting on top of the one before: structures, time units, then
// appeal. Structures of 10 and 20 with two time units of 5 show 10, 30, 35 and 40 before the
// appeal is added. It shares its counters with the single counts, so they must be cleared
// beforehand.
bool CLevelFlow::CountNextTotal()
{
    if (!mLevel)
        return true;
    const engine::CLevelScore score = engine::CLevelScore::Of(*mLevel);
    const std::vector<engine::CLevelMapStructure*> structures = Structures(mLevel);
    const auto show = [this](int32_t total, bool done) {
        mRunningTotal = total;
        SetLabel(mTotalValue, Number(total));
        return done;
    };
    int32_t sum = 0;
    int32_t position = 0;
    for (const engine::CLevelMapStructure* structure : structures) {
        if (!engine::CLevelScore::IsCounted(*structure))
            continue;
        sum += structure->GetPoints();
        if (position++ == mStructuresShown) {
            ++mStructuresShown;
            return show(sum, false);
        }
    }
    if (mUnitsShown < score.mUnits) {
        ++mUnitsShown;
        return show(sum + score.mTimeMultiplier * mUnitsShown, false);
    }
    // Reached only when all structures and units have been counted, so the sum is complete and the
    // appeal can be laid on top.
    const int32_t base = sum + score.GetTimeBonus();
    int32_t appeal = 0;
    position = 0;
    for (const engine::CLevelMapStructure* structure : structures) {
        if (!engine::CLevelScore::HasAppealItem(*structure))
            continue;
        appeal += structure->GetAppeal() * score.mAppealMultiplier;
        if (position++ == mItemsShown) {
            ++mItemsShown;
            return show(base + score.GetAppealBonusShown(appeal), false);
        }
    }
    // The last figure is taken from the score itself, not from the sums built up here.
    return show(score.GetTotal(), true);
}

void CLevelFlow::CountAllStep()
{
    if (mCountsDone)
        return;
    // The order and the short-circuit matter: time is not counted before the structures are done,
    // nor appeal before time. A call therefore adds at most one item.
    if (!CountNextStructure() || !CountNextTimeUnit() || !CountNextAppeal())
        return;
    // Further calls do nothing until Show clears this flag.
    mCountsDone = true;
    ClearCounters();
}

// ------------------------------------------------------------------ draw

void CLevelFlow::Draw()
{
    const TColor bars(0.0f, 0.0f, 0.0f, mBarsAlpha);
    // The bars take the upper and lower 150 of the 600 high screen, and the backdrop starts at 150
    // between them. All are drawn before the base class draws the window, so its contents lie on
    // top.
    FillScreenRect(0.0f, 0.0f, 800.0f, 150.0f, bars);
    FillScreenRect(0.0f, 450.0f, 800.0f, 600.0f, bars);
    if (mBackdrop) {
        TRenderer* renderer = TRenderer::Instance();
        T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
        TDrawParams params(TVec2(0.0f, 150.0f), mBarsAlpha, 1.0f, TDrawParams::kUsePivot);
        mBackdrop->Draw(params);
    }
    CWindow::Draw();
}

void CLevelFlow::PostDraw()
{
    CWindow::PostDraw();
    if (mSealFrame != -1 && mSeal) {
        TRenderer* renderer = TRenderer::Instance();
        T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
        mSeal->SetCurrentFrame(mSealFrame);
        mSeal->Draw(TDrawParams(TVec2(620.0f, 330.0f)));
    }
    // The cover is drawn last, so that it darkens the seal too. A value of 0.25 gives black at
    // 0.75.
    if (mCoverAlpha < 1.0f)
        DrawScreenCover(TColor(0.0f, 0.0f, 0.0f, 1.0f - mCoverAlpha));
}

} // namespace ui
