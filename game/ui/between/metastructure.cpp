// The estate map between levels.
#include "game/ui/between/metastructure.h"

#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/between/metastructurechateau.h"
#include "game/ui/between/metastructurefireworks.h"
#include "game/ui/between/metastructurelevelinfo.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/widgets/messagebox.h"
#include "game/ui/widgets/screencover.h"

#include <algorithm>

namespace ui {

namespace {

// Runs the map between levels around a single fade. Show reads the profile, lays out parts,
// outline, arrow and nobles through Refresh and starts the fade in. A pressed part stores its
// level, a button stores its follow-up in mNextAction, and both lead to Hide, which starts the
// fade out but leaves the window up. OnTimer steps the fade and calls NextScreen at its end to
// take the window down and open the chosen screen. The same timer bobs the arrow and runs the
// delayed medal check. A completed level has to be set before Show, because Refresh uses it up.
constexpr uint32_t kMapMusic = core::MakeId("METS");
constexpr float kMedalCheckDelay = 3.0f;
// Crossings per second: at 2 the arrow needs half a second from one end of its path to the other.
constexpr float kBounceRate = 2.0f;
// The part whose outline stands where only an arrow straight up fits.
constexpr int kUpArrowPart = 14;
// The lowest "reached" of each noble at court.
constexpr int kNobleThresholds[] = {0, 6, 12, 18, 24, 30, 34};
// Bounds both noble loops in Refresh, so it must match the number of entries in kNobleThresholds;
// a larger value would read past the array.
constexpr int kNobleCount = 7;
// Medals of the royal seals (0-2) and of the career score (12-14), given by
// their parameters; the court medals (16-21) for reaching their levels.
constexpr int kSealMedals[] = {0, 1, 2};
constexpr int kCareerMedals[] = {12, 13, 14};
constexpr struct {
    int mMedal;
    int mReached;
} kCourtMedals[] = {{16, 6}, {17, 12}, {18, 18}, {19, 24}, {20, 30}, {21, 34}};
constexpr int kDebugMedal = 16;
constexpr int kLastLevelMedal = 23;
constexpr int kGameCompletedMedal = 24;

engine::CProfile* CurrentProfile()
{
    return engine::GetGameEngine().GetProfiles().GetCurrentProfile();
}

// False while no medal popup is cached, so callers need no check of their own.
bool PopupHoldsMouse()
{
    auto* popup = WindowCast<CMedalAchieved>(GetWindowManager().GetCached(CWindowManager::Slot::MedalAchieved));
    return popup && popup->IsMouseOver();
}

} // namespace

int32_t ReadReachedLevel()
{
    const engine::CProfile* profile = CurrentProfile();
    return profile ? profile->GetInt("reached", 0) : 0;
}

void CMetaStructure::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    engine::CGameEngine& engine = engine::GetGameEngine();
    mClock.Start(GameTime());
    // A negative time means that no medal check is pending; Show sets the real one.
    mMedalCheckTime = -1.0f;
    mNextAction = kNextLevel;
    BindButton("Button_MainMenu");
    mContinue = BindButton("Button_Continue");
    SetWindowVisible(mContinue, false);
    BindButton("Button_MetaReward");
    mFireworks = WindowCast<CMetaStructureFireworks>(FindChild("Fireworks", -1));
    SetWindowVisible(mFireworks, false);
    mArrowUp = FindChild("Bitmap_Arrow_Up", -1);
    mArrowUpRight = FindChild("Bitmap_Arrow_UpRight", -1);
    mReachedLevel = ReadReachedLevel();
    if (auto* career = WindowCast<TText>(FindChild("Text_CareerBonus", -1), &TText::Create)) {
        const engine::CProfile* profile = CurrentProfile();
        TString text = LookupString("IDS_METASTRUCTURE_TEXT_CAREER_POINTS");
        text.Replace("*", engine::CGameEngine::FormatNumber(profile ? profile->GetInt("careerscore", 0) : 0));
        career->SetLabel(text);
    }
    engine.PlayMusic(kMapMusic, true);
    // The timer runs from creation on, even while the map is hidden; OnTimer returns early then.
    StartFrameTimer(*this);
}

void CMetaStructure::SetNextLevel(int level)
{
    mNextLevel = level;
    engine::CProfile* profile = CurrentProfile();
    const TString file = TString::Format("levels/level%d.map", level);
    // Both tests are needed: the profile must hold a checkpoint and it must belong to this level's
    // file, "levels/level7.map" for level 7. A checkpoint of another level starts the chosen one
    // without a question. When the box opens, the fade waits for OnMessageBoxClosed.
    if (profile && profile->GetInt("checkpoint", 0) != 0 && engine::GetGameEngine().IsCheckpointOf(file.CStr())) {
        GetWindowManager().OpenMessageBox(2, this, "IDS_MESSAGEBOX_TITLE_RESUME_LEVEL",
                                          "IDS_MESSAGEBOX_MESSAGE_RESUME_LEVEL", nullptr);
        return;
    }
    Hide();
}

void CMetaStructure::OnMessageBoxClosed(CMessagebox* box)
{
    // Any answer but Yes leaves mNextAction alone; with the kNextLevel set by Show, the fade then
    // ends in loading mNextLevel from its start.
    if (box->GetResult() == CMessagebox::kYes) {
        mNextAction = kNextContinue;
    } else if (engine::CProfile* profile = CurrentProfile()) {
        // Started over, the level's old checkpoint has nothing left to
        // continue.
        profile->SetInt("checkpoint", 0);
    }
    Hide();
}

void CMetaStructure::SetCompletedLevel(int level)
{
    // Only stored here: the next Refresh starts the fireworks over this part and sets the value
    // back to -1, so they go up once.
    mCompletedLevel = level;
}

void CMetaStructure::Show()
{
    // Has to come before Refresh, which may start the fireworks and show them again.
    SetWindowVisible(mFireworks, false);
    mReachedLevel = ReadReachedLevel();
    Refresh();
    // A level left through the pause menu or the quit dialog stored its
    // checkpoint; Continue resumes it while the profile keeps it.
    const engine::CProfile* profile = CurrentProfile();
    SetWindowVisible(mContinue, profile && profile->GetInt("checkpoint", 0) != 0);
    mFade = 0.0f;
    mFadeRate = 1.0f;
    mCoverFrom = TColor(0.0f, 0.0f, 0.0f, 1.0f);
    mCoverTo = TColor(0.0f, 0.0f, 0.0f, 0.0f);
    mBounce = 0.0f;
    mBounceRate = kBounceRate;
    mNow = InterfaceTime();
    mClock.Start(mNow);
    mMedalCheckTime = mNow + kMedalCheckDelay;
    mNextAction = kNextLevel;
    CWindow::Open();
    // One step at once works out mCover from the new fade values, so the colour left from the last
    // showing is not drawn.
    OnTimer();
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventProgressMapShown, nullptr));
    GetWindowManager().StartFadeIn(1.0f, true);
}

void CMetaStructure::Hide()
{
    // The map stays visible while it fades; NextScreen hides it. The window manager's own fade
    // starts only when StartFadeOut returns true.
    if (StartFadeOut(mFade, mFadeRate, 1.0f))
        GetWindowManager().StartFadeOut(-1.0f, true);
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventProgressMapHidden, nullptr));
}

void CMetaStructure::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString& name = button->GetName();
    if (name == TString("Button_MainMenu")) {
        mNextAction = kNextMainMenu;
        mNextLevel = -1;
    } else if (name == TString("Button_Continue")) {
        mNextAction = kNextContinue;
    } else if (name == TString("Button_MetaReward")) {
        mNextAction = kNextReward;
    } else {
        // Other buttons must not reach Hide, or they would start a fade towards whatever
        // mNextAction holds.
        return;
    }
    Hide();
}

bool CMetaStructure::OnMouseMove(TPoint)
{
    GetWindowManager().HideLevelInfo();
    return true;
}

void CMetaStructure::Refresh()
{
    for (int part = 1; part <= kPartCount; ++part) {
        // Every part's place names its level, and the levels not open yet
        // are locked: the player sees at a glance what is done, what comes
        // next and what lies beyond.
        if (auto* name = WindowCast<TText>(FindChild(TString::Format("Text_Part%.2d", part), -1), &TText::Create))
            name->SetLabel(LevelTitle(*this, part));
        // With 5 levels reached, parts 1 to 5 are built, part 6 is open and shows its outline, and
        // parts 7 to 35 are locked.
        SetWindowVisible(FindChild(TString::Format("Bitmap_Lock%.2d", part), -1), part > mReachedLevel + 1);
        auto* chateau = WindowCast<CMetaStructureChateau>(FindChild(TString::Format("Chateau%.2d", part), -1));
        if (!chateau)
            continue;
        chateau->SetPart(part);
        if (part <= mReachedLevel)
            chateau->Show();
        else
            chateau->Hide();
        if (part == mCompletedLevel && mFireworks)
            mFireworks->Start(chateau);
    }
    // Cleared after the loop so that a later Refresh does not repeat the fireworks.
    mCompletedLevel = -1;
    SetWindowVisible(mArrowUp, false);
    SetWindowVisible(mArrowUpRight, false);

    for (int part = 1; part <= kPartCount; ++part) {
        auto* outline = WindowCast<CMetaStructureChateau>(FindChild(TString::Format("ChateauShadow%.2d", part), -1));
        if (!outline)
            continue;
        outline->SetPart(part);
        // Just one part can match. With all 35 reached none does, and both arrows stay hidden as
        // set above.
        if (part != mReachedLevel + 1) {
            outline->Hide();
            continue;
        }
        outline->Show();
        const TRect rect = outline->GetRect();
        const int left = rect.mLeft;
        const int top = rect.mTop;
        const int width = rect.mRight - rect.mLeft;
        const int height = rect.mBottom - rect.mTop;
        const int arrowWidth = mArrowUpRight ? mArrowUpRight->GetWidth() : 0;
        if (part == kUpArrowPart) {
            SetWindowVisible(mArrowUp, true);
            // The arrow is centred on the part, less 2 pixels, and bobs 6 pixels straight down.
            // With left 100, width 80 and an arrow 30 wide, x is 100 + 40 - 15 - 2 = 123.
            mArrowFrom = TPoint{left + width / 2 - arrowWidth / 2 - 2, top + height / 2 - 3};
            mArrowTo = TPoint{mArrowFrom.x, mArrowFrom.y + 6};
        } else {
            SetWindowVisible(mArrowUpRight, true);
            // This arrow ends 4 pixels left of the part's middle and bobs diagonally: with the
            // same numbers x runs from 100 + 40 - 30 - 4 = 106 to 100 while y grows by 6.
            mArrowFrom = TPoint{left + width / 2 - arrowWidth - 4, top + height / 2 - 3};
            mArrowTo = TPoint{mArrowFrom.x - 6, mArrowFrom.y + 6};
        }
        mArrow = mArrowFrom;
    }

    // Ends as the index of the last threshold reached, which relies on the table rising. With 13
    // levels reached it is 2: nobles 1 and 2 stand at court and the glow of noble 3 shows.
    int nobles = 0;
    for (int i = 0; i < kNobleCount; ++i) {
        if (kNobleThresholds[i] <= mReachedLevel)
            nobles = i;
    }
    for (int k = 1; k <= kNobleCount; ++k) {
        SetWindowVisible(FindChild(TString::Format("Noble%.2d", k), -1), k - 1 < nobles);
        SetWindowVisible(FindChild(TString::Format("NobleGlow%.2d", k), -1), k - 1 == nobles);
    }
}

bool CMetaStructure::IsStill()
{
    // A fade in counts until mFade gets to 1, a fade out for as long as its rate is negative; a
    // rate of 0 is no fade.
    const bool fading = mFadeRate > 0.0f ? mFade < 1.0f : mFadeRate < 0.0f;
    return !fading && !IsWindowVisible(mFireworks);
}

bool CMetaStructure::OnTimer()
{
    mNow = InterfaceTime();
    mDelta = mClock.Step(mNow);
    if (!IsVisible())
        return true;
    if (mMedalCheckTime >= 0.0f && mNow >= mMedalCheckTime) {
        // Disarmed before the check, so it runs once for each Show.
        mMedalCheckTime = -1.0f;
        CheckMedals();
    }
    CWindowManager& manager = GetWindowManager();
    if (PopupHoldsMouse())
        manager.HideLevelInfo();
    // True once the fade out has ended. The window is hidden by then, so nothing below may run any
    // more.
    if (StepFade(mFade, mFadeRate, mDelta)) {
        NextScreen();
        return true;
    }
    // Under the pause or quit window the arrow and the cover stand still, while the fade above
    // goes on being stepped.
    if (manager.IsShown(CWindowManager::Slot::Paused) || manager.IsShown(CWindowManager::Slot::Quit))
        return true;
    mBounce += mBounceRate * mDelta;
    // An overshoot is cut back to the end before turning: 0.95 plus a step of 0.2 gives 1, not
    // 1.15, so the arrow never leaves its path.
    if (mBounce > 1.0f) {
        mBounce = 1.0f;
        mBounceRate = -kBounceRate;
    } else if (mBounce < 0.0f) {
        mBounce = 0.0f;
        mBounceRate = kBounceRate;
    }
    mArrow = TPoint{mArrowFrom.x + static_cast<int>(static_cast<float>(mArrowTo.x - mArrowFrom.x) * mBounce),
                    mArrowFrom.y + static_cast<int>(static_cast<float>(mArrowTo.y - mArrowFrom.y) * mBounce)};
    // Both arrows are moved, though Refresh shows no more than one of them.
    for (TWindow* arrow : {mArrowUp, mArrowUpRight}) {
        if (arrow)
            arrow->MoveTo(mArrow.x, mArrow.y);
    }
    mCover = MixColour(mCoverFrom, mCoverTo, mFade);
    return true;
}

void CMetaStructure::PostDraw()
{
    CWindow::PostDraw();
    DrawScreenCover(mCover);
}

void CMetaStructure::NextScreen()
{
    CWindowManager& manager = GetWindowManager();
    // The base version is called by name because this class's Hide would start another fade
    // instead of hiding the window.
    CWindow::Hide();
    switch (mNextAction) {
    case kNextMainMenu:
        manager.OpenMainMenu();
        break;
    case kNextReward:
        manager.OpenMetaReward(-1, false, false);
        break;
    case kNextContinue:
        manager.OpenLoadScreen(-1, true);
        break;
    default:
        manager.OpenLoadScreen(mNextLevel, false);
        break;
    }
}

void CMetaStructure::CheckMedals()
{
    engine::CProfile* profile = CurrentProfile();
    const core::CCore* core = engine::CGameEngine::GetCore();
    if (!profile || !core)
        return;
    CWindowManager& manager = GetWindowManager();
    auto award = [&](int medal) {
        // Medals already held are skipped, so the check can run at every showing without queueing
        // a popup twice.
        if (profile->HasMedal(medal))
            return;
        profile->SetMedal(medal, true);
        manager.QueueMedalAchieved(medal);
    };
    int seals = 0;
    for (int level = 1; level <= mReachedLevel; ++level) {
        int score = 0;
        int time = 0;
        bool quality = false;
        profile->GetLevelRecord(level, score, time, quality);
        seals += quality ? 1 : 0;
    }
    if (sQueueDebugMedal) {
        sQueueDebugMedal = false;
        // Goes round award on purpose: the popup appears even if the medal is held, and the
        // profile is not changed.
        manager.QueueMedalAchieved(kDebugMedal);
    }
    for (int medal : kSealMedals) {
        if (seals >= core->mMedals.GetParameter(medal))
            award(medal);
    }
    const int career = profile->GetInt("careerscore", 0);
    for (int medal : kCareerMedals) {
        if (career >= core->mMedals.GetParameter(medal))
            award(medal);
    }
    for (const auto& court : kCourtMedals) {
        // An exact match, not a minimum: at 12 levels reached only medal 17 is considered, at 13
        // none of this table.
        if (mReachedLevel == court.mReached)
            award(court.mMedal);
    }
    if (mReachedLevel == kPartCount) {
        int score = 0;
        int time = 0;
        bool quality = false;
        profile->GetLevelRecord(kPartCount, score, time, quality);
        // Reaching the last part is not enough; its record must also hold a score above 0.
        if (score > 0)
            award(kLastLevelMedal);
    }
    if (profile->GetInt("gamecompleted", 0) != 0)
        award(kGameCompletedMedal);
}

} // namespace ui
