// The wood-processing game over a finished processing building.
#include "game/ui/panels/woodprocessingminigame.h"

#include "core/platform/log.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/processing.h"
#include "game/engine/gameengine.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/material.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/widgets/cursor.h"

#include <cmath>
#include <initializer_list>

namespace ui {

namespace {

// Runs a press-and-hold game that makes a processing building produce: press, hold while the saw
// crosses the plank, and let go while the release sign shows. The mouse handlers record the hold,
// and Step, driven by the frame timer, turns it and the elapsed time into states: ready, sawing,
// release window, then success or a miss, and back to ready. ApplyVisibility picks the pieces a
// state shows and Place moves them. mPressed marks a hold the game took, and mFinished keeps one
// hold from producing twice. SetPanel has to supply the building first, or a press is refused as
// short of material.
constexpr uint32_t kSoundSaw = core::MakeId("WPCS");
constexpr uint32_t kSoundMiss = core::MakeId("WPCW");
constexpr uint32_t kSoundSuccess = core::MakeId("WPCR");
// Seconds of each state, indexed by the state's value, so the order here must follow the order of
// the states.
constexpr float kDurations[CWoodProcessingMiniGame::kStateCount] = {0.5f, 0.5f, 0.5f, 1.0f, 0.7f, 1.0f};
// How far the planks, the saw and the arrows travel.
constexpr float kPlankTravel = 110.0f;
constexpr float kSawTravel = 52.0f;
constexpr float kArrowDrift = 10.0f;
// Where, in the game, the source material's icon lands.
const TPoint kWorkPoint{170, 60};

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

// The ratio is not clamped: from 0 to 10, a t of 1.1 gives 11. Callers can pass slightly more than
// 1 on the last frame of a state.
TVec2 Lerp(TVec2 from, TVec2 to, float t)
{
    return TVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

// The saw rises and settles as it travels back over the plank.
float SawLift(float travelled)
{
    struct Band {
        float upTo;
        float lift;
    };
    // The first band whose limit is not below the distance wins: 12 pixels falls into the band up
    // to 15 and gives 17. Beyond 50 the lift is 0, which covers the last 2 of the saw's 52 pixels.
    static constexpr Band kBands[] = {{5, 9}, {10, 15}, {15, 17}, {35, 20}, {40, 17}, {45, 15}, {50, 9}};
    for (const Band& band : kBands) {
        if (travelled <= band.upTo)
            return band.lift;
    }
    return 0.0f;
}

// A hidden window contains no point, so only signs on show count for a press.
bool InScreenRect(TWindow* window, TPoint point)
{
    return IsWindowVisible(window) && window->GetScreenRect().Contains(point.x, point.y);
}

} // namespace

// A missing child is logged and returned as null. Place and the track setup cope with that, so a
// round can run without the piece.
TWindow* CWoodProcessingMiniGame::Child(const char* name)
{
    TWindow* window = FindChild(name, -1);
    if (!window)
        WriteLog("Wood game: the layout has no \"%s\".\n", name);
    return window;
}

void CWoodProcessingMiniGame::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    mState = kReady;
    mPressed = mReleased = mFinished = false;
    mSelectable = true;
    AddInputListener(kListenLeftDown);
    // A press on the sawmill below is released there, off the game.
    AddInputListener(kListenLeftUp);
    AddInputListener(kListenRightDown);
    mBackground = Child("Bitmap_Background");
    mMissImage = Child("Bitmap_Miss");
    mMissText = WindowCast<TText>(Child("Text_Miss"), &TText::Create);
    mClickImage = Child("Bitmap_Click");
    mReleaseImage = Child("Bitmap_Release");
    for (int i = 0; i < 4; ++i)
        mPlanks[i] = Child(TString::Format("Bitmap_Plank%.2d", i).CStr());
    for (int i = 0; i < 3; ++i)
        mShavings[i] = Child(TString::Format("Bitmap_WoodShavings%.2d", i).CStr());
    mAlert = Child("Bitmap_Alert");
    SetWindowVisible(mAlert, false);
    // These two images stay hidden and serve only for their textures, which OnMouseUp hands to the
    // panel's Produce.
    for (auto [name, icon] : {std::pair{"Bitmap_SrcMaterial", &mSourceIcon}, std::pair{"Bitmap_DstMaterial", &mProducedIcon}}) {
        TWindow* image = Child(name);
        SetWindowVisible(image, false);
        if (const auto* picture = WindowCast<TImage>(image, &TImage::Create))
            *icon = picture->GetTexture();
    }
    // Reads the place the layout gave the window, so it must run before anything moves the pieces.
    // ResetTracks follows once the tracks are known.
    const auto track = [this](TTrack& t, const char* name, TVec2 startOffset, TVec2 endOffset) {
        t.mWindow = Child(name);
        const TVec2 at = t.mWindow ? TVec2(static_cast<float>(t.mWindow->GetRect().mLeft),
                                           static_cast<float>(t.mWindow->GetRect().mTop))
                                   : TVec2();
        t.mStart = TVec2(at.x + startOffset.x, at.y + startOffset.y);
        t.mEnd = TVec2(at.x + endOffset.x, at.y + endOffset.y);
        t.mCurrent = t.mStart;
    };
    // With both planks laid out at x 200, the incoming one travels from 310 to 200 and the
    // outgoing one from 200 to 90.
    track(mPlankIn, "Bitmap_Plank00", TVec2(kPlankTravel, 0.0f), TVec2());
    track(mPlankOut, "Bitmap_Plank03", TVec2(), TVec2(-kPlankTravel, 0.0f));
    track(mTool, "Bitmap_Tool", TVec2(), TVec2(-kSawTravel, 0.0f));
    track(mToolShadow, "Bitmap_ToolShadow", TVec2(), TVec2(-kSawTravel, 0.0f));
    track(mRightArrow, "Bitmap_Right_Arrow", TVec2(), TVec2(kArrowDrift, kArrowDrift));
    track(mLeftArrow, "Bitmap_Left_Arrow", TVec2(), TVec2(-kArrowDrift, kArrowDrift));
    // The first attempt starts where every later one does.
    ResetTracks();
    for (int i = 0; i < kStateCount; ++i)
        mStateDurations[i] = kDurations[i];
    mHitRect = TRect(0, 0, GetWidth(), GetHeight());
    // The base class's Hide, so the window manager call in this class's own Hide is not made
    // during creation.
    CWindow::Hide();
    StartFrameTimer(*this);
}

void CWoodProcessingMiniGame::SetPanel(CPanelProcessingBuilding* panel)
{
    mPanel = panel;
    mFinished = false;
}

// mCurrent keeps the fraction while the window moves in whole pixels, and it is updated even when
// the window is missing.
void CWoodProcessingMiniGame::Place(TTrack& track, TVec2 at)
{
    track.mCurrent = at;
    if (track.mWindow)
        track.mWindow->MoveTo(static_cast<int>(at.x), static_cast<int>(at.y));
}

// Covers the saw, its shadow and the two moving planks. The arrows are left out because kReady and
// kReleaseWindow place them anew each frame.
void CWoodProcessingMiniGame::ResetTracks()
{
    for (TTrack* track : {&mTool, &mToolShadow, &mPlankIn, &mPlankOut})
        Place(*track, track->mStart);
}

void CWoodProcessingMiniGame::ApplyVisibility()
{
    bool tool = false, click = false, release = false, alert = false, left = false, right = false;
    bool planks[4] = {};
    bool shavings[3] = {};
    bool keepShavings = false;
    // Share of the sawing done, used by that state alone. At 0.6 the third quarter applies: plank
    // 2 and shavings 2 show.
    const float p = mTimer / mStateDurations[kSawing];
    switch (mState) {
    case kReady:
        tool = click = left = planks[0] = true;
        break;
    case kSawing:
        tool = planks[1] = true;
        if (p <= 0.25f) {
            planks[0] = true;
        } else if (p <= 0.5f) {
            shavings[1] = true;
        } else if (p <= 0.75f) {
            planks[2] = shavings[2] = true;
        } else {
            planks[3] = shavings[2] = true;
        }
        break;
    case kReleaseWindow:
        release = right = planks[3] = true;
        keepShavings = true;
        break;
    case kSuccess:
        tool = planks[0] = planks[3] = true;
        break;
    case kNotEnoughMaterial:
        alert = true;
        break;
    // A miss ends up here: the pieces stay as the interrupted state left them, and Step only adds
    // the miss image on top.
    default:
        return;
    }
    // The saw's shadow and the first shavings belong to no state: they stay
    // on the bench as the layout shows them, whatever the saw does.
    SetWindowVisible(mTool.mWindow, tool);
    SetWindowVisible(mClickImage, click);
    SetWindowVisible(mReleaseImage, release);
    SetWindowVisible(mMissImage, false);
    SetWindowVisible(mAlert, alert);
    SetWindowVisible(mLeftArrow.mWindow, left);
    SetWindowVisible(mRightArrow.mWindow, right);
    for (int i = 0; i < 4; ++i)
        SetWindowVisible(mPlanks[i], planks[i]);
    // In the release window the shavings from the end of the sawing stay as they are.
    if (!keepShavings) {
        for (int i = 1; i < 3; ++i)
            SetWindowVisible(mShavings[i], shavings[i]);
    }
}

// Restarting the timer with the state makes each duration count from entry. mPressed, mReleased
// and mFinished are left to the callers.
void CWoodProcessingMiniGame::Enter(int state)
{
    mState = state;
    mTimer = 0.0f;
}

// Early means letting go before the release window, late means the window ran out without a
// release. The saw's sound may still be playing in either case, so it is stopped.
void CWoodProcessingMiniGame::Miss(bool early)
{
    Enter(kMiss);
    if (mMissText)
        mMissText->SetLabel(LookupString(early ? "IDS_WOODPROCESSING_EARLY" : "IDS_WOODPROCESSING_LATE"));
    Engine().StopSound(kSoundSaw);
    Engine().PlaySound(kSoundMiss, false);
}

// No panel or no processing counts as short, so a press then raises the alert and starts no round.
bool CWoodProcessingMiniGame::IsSourceShort() const
{
    const engine::CLevelMapProcessing* processing = mPanel ? mPanel->GetProcessing() : nullptr;
    return !processing || processing->IsSourceShort();
}

// The sign over the sawmill says to point there, so a press on the sawmill
// saws as one on the game does.
bool CWoodProcessingMiniGame::TakesPointer(TPoint mouse)
{
    // Compared in screen coordinates, before the local copy of the point is converted to the
    // window's own.
    if (mPanel && InScreenRect(mPanel, mouse))
        return true;
    ScreenToClient(mouse);
    return mHitRect.Contains(mouse.x, mouse.y);
}

bool CWoodProcessingMiniGame::OnTimer()
{
    mDelta = mClock.Elapsed(GameTime());
    mTimer += mDelta;
    Step();
    return true;
}

// A state change calls OnTimer again so that the new state's pieces show in the same frame. This
// does not run on endlessly, because Enter has just zeroed the timer and a state is left only when
// its duration is exceeded.
void CWoodProcessingMiniGame::Step()
{
    switch (mState) {
    case kReady: {
        ApplyVisibility();
        // Being ready again lifts the block that a finished round puts on presses.
        mFinished = false;
        // The fractional part repeats the arrow's drift once a second: 2.3 s gives 0.3 of the way.
        const float frac = mTimer - std::floor(mTimer);
        Place(mLeftArrow, Lerp(mLeftArrow.mStart, mLeftArrow.mEnd, frac));
        // OnMouseDown zeroes the timer, so the button has to be held for the whole ready time
        // before the saw starts.
        if (mTimer > mStateDurations[kReady] && mPressed) {
            Enter(kSawing);
            Engine().PlaySound(kSoundSaw, false);
            OnTimer();
        }
        break;
    }
    case kSawing: {
        ApplyVisibility();
        const float p = mTimer / mStateDurations[kSawing];
        Place(mTool, Lerp(mTool.mStart, mTool.mEnd, p));
        Place(mToolShadow, Lerp(mToolShadow.mStart, mToolShadow.mEnd, p));
        if (mTimer > mStateDurations[kSawing]) {
            Enter(kReleaseWindow);
            OnTimer();
        }
        break;
    }
    case kMiss:
        SetWindowVisible(mMissImage, true);
        if (mTimer > mStateDurations[kMiss]) {
            Enter(kReady);
            // Cleared so that a button still held does not start the saw again. Only the saw and
            // its shadow need returning, as the planks move in kSuccess alone.
            mPressed = false;
            Place(mTool, mTool.mStart);
            Place(mToolShadow, mToolShadow.mStart);
            OnTimer();
        }
        break;
    case kReleaseWindow: {
        ApplyVisibility();
        // For a duration below one second the floor is 0; the arrow then stands at its end and
        // nothing is divided by zero.
        const float window = std::floor(mStateDurations[kReleaseWindow]);
        Place(mRightArrow, Lerp(mRightArrow.mStart, mRightArrow.mEnd, window > 0.0f ? mTimer / window : 1.0f));
        if (mTimer > mStateDurations[kReleaseWindow]) {
            // A good release does not cut the window short: the state runs its full time and the
            // outcome is decided here.
            if (mReleased) {
                Enter(kSuccess);
                Engine().PlaySound(kSoundSuccess, false);
            } else {
                Miss(false);
            }
            mPressed = false;
            OnTimer();
        }
        break;
    }
    case kSuccess: {
        ApplyVisibility();
        const float f = mTimer / mStateDurations[kSuccess];
        Place(mPlankIn, Lerp(mPlankIn.mStart, mPlankIn.mEnd, f));
        Place(mPlankOut, Lerp(mPlankOut.mStart, mPlankOut.mEnd, f));
        Place(mToolShadow, Lerp(mToolShadow.mEnd, mToolShadow.mStart, f));
        // The saw goes back the way it came: halfway, at 26 of 52 pixels, SawLift gives 20, so it
        // stands 20 pixels above its line. The shadow returns without any lift.
        const float travelled = kSawTravel * f;
        Place(mTool, TVec2(mTool.mEnd.x + travelled, mTool.mStart.y - SawLift(travelled)));
        if (mTimer > mStateDurations[kSuccess]) {
            Enter(kReady);
            ResetTracks();
            OnTimer();
        }
        break;
    }
    case kNotEnoughMaterial:
        ApplyVisibility();
        if (mTimer > mStateDurations[kNotEnoughMaterial]) {
            Enter(kReady);
            // The shortage can also show up at the release, with the saw halfway across, so the
            // pieces go back to their starts.
            ResetTracks();
            OnTimer();
        }
        break;
    default:
        break;
    }
}

void CWoodProcessingMiniGame::Show()
{
    mFinished = false;
    Open();
}

void CWoodProcessingMiniGame::Hide()
{
    GetWindowManager().HideMiniforceUpgrades();
    CWindow::Hide();
}

bool CWoodProcessingMiniGame::OnMouseDown(TPoint)
{
    if (!IsWindowVisible(this))
        return false;
    // During a round, or after a finished one, the press is taken but has no effect.
    if (mState != kReady || mFinished)
        return true;
    const CCursor& cursor = GetCursor();
    const TPoint mouse{cursor.mX, cursor.mY};
    // A press off the visible signs, the background and the sawmill closes the game.
    if (!InScreenRect(mClickImage, mouse) && !InScreenRect(mReleaseImage, mouse) && !InScreenRect(mBackground, mouse)
        && !(mPanel && InScreenRect(mPanel, mouse))) {
        Hide();
        return true;
    }
    // On a sign but outside both the game's rectangle and the sawmill, a press neither plays nor
    // closes.
    if (!TakesPointer(mouse))
        return true;
    if (IsSourceShort()) {
        Enter(kNotEnoughMaterial);
        mReleased = false;
        Engine().PlaySound(kSoundMiss, false);
        OnTimer();
        return true;
    }
    mTimer = 0.0f;
    mReleased = false;
    mPressed = true;
    return true;
}

bool CWoodProcessingMiniGame::OnMouseUp(TPoint)
{
    // Only the release of a hold this game took plays it.
    if (!IsWindowVisible(this) || mFinished || !mPressed)
        return true;
    // Checked again because the source may have run short since the press. The saw may already be
    // running, so its sound is stopped here.
    if (IsSourceShort()) {
        Enter(kNotEnoughMaterial);
        mReleased = false;
        Engine().StopSound(kSoundSaw);
        Engine().PlaySound(kSoundMiss, false);
        OnTimer();
        return true;
    }
    const CCursor& cursor = GetCursor();
    // A release elsewhere is ignored and the hold stays on: without another release in time the
    // round ends as a late miss.
    if (!TakesPointer(TPoint{cursor.mX, cursor.mY}))
        return true;
    if (mState == kReleaseWindow) {
        // Production starts at the release itself, while Step shows the success only when the
        // window ends. With mFinished set, a further release in the same window returns early and
        // cannot produce again.
        mReleased = true;
        mFinished = true;
        if (mPanel) {
            TPoint work = kWorkPoint;
            ClientToScreen(work);
            mPanel->Produce(mSourceIcon, mProducedIcon, work.x, work.y);
        }
    } else if (mState == kReady || mState == kSawing) {
        // Letting go before the window counts as early, even in the ready time before the saw has
        // started.
        Miss(true);
        mReleased = false;
        OnTimer();
    }
    return true;
}

bool CWoodProcessingMiniGame::OnRightMouseDown(TPoint)
{
    Hide();
    return true;
}

bool CWoodProcessingMiniGame::OnDeselected()
{
    Hide();
    return true;
}

} // namespace ui
