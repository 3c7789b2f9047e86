// The loading screen between the estate map and a level.
#include "game/ui/shell/load.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/platform/log.h"
#include "core/platform/string.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"
#include "game/tutorials/tutorial.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>

namespace ui {

// Runs a load as a state machine driven by a repeating timer: Show resets the state and queues the
// engine's work, and OnTimer advances the clock, the fade and one LoadStep per call. The sign of
// mFadeRate is the shared direction flag, positive while loading and negative once Hide has begun
// the way out. When the fade drops below zero, OnLoadFinished hands over to the next screen.
// SetLoadTarget has to come before Show, which reads the level and the resume flag. A failure sets
// mFailed, which stops all further progress.
void CLoad::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    // Calls the base version, because this class's own Hide only starts a fade and would leave the
    // window up.
    CWindow::Hide();
    mSandClock = engine::GetGameEngine().GetAssets().GetAnimation("ui/anims/sand_clock.anm");
    CWindow::Hide();
}

void CLoad::SetLoadTarget(int level, bool resume)
{
    mLevel = level;
    mResume = resume;
}

void CLoad::Show()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    mFade = 0.0f;
    mFadeRate = 1.0f;
    mCoverFrom = TColor(0.0f, 0.0f, 0.0f, 1.0f);
    mCoverTo = TColor(0.0f, 0.0f, 0.0f, 0.0f);
    mElapsed = 0.0f;
    mSandClockFrame = 0;
    mClock.Start(InterfaceTime());
    CWindow::Open();
    mGameDataStep = mCommonAssetsStep = mLevelStep = mLevelAssetsStep = 0;
    // Taken before the engine calls below, so that a failure they post already counts against this
    // load.
    mFailuresAtStart = engine.GetLoadFailureCount();
    mFailed = false;
    if (!engine::CGameEngine::GetCore()->IsLoaded()) {
        engine.LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
        mGameDataStep = 0;
    }
    const TString file = TString::Format("levels/level%d.map", mLevel);
    engine.LoadLevel(file.CStr(), mLevel, mResume);
    mLevelStep = 0;
    OnTimer();
    SetTimer(5, kTimerRepeat, kTimerFromDueTime, kTimerSkipMissed);
}

void CLoad::Hide()
{
    // LoadStep calls Hide again on every tick of the fade-out, as the sand clock then rests on
    // frame 0. Without this check mFade would jump back to 1 each time and the fade would never
    // end.
    if (mFadeRate <= 0.0f)
        return;
    mFade = 1.0f;
    mFadeRate = -1.0f;
}

bool CLoad::OnTimer()
{
    // Stepped even when the tick is then skipped, so time spent under the quit confirmation is not
    // added to the fade or the sand clock afterwards.
    mDelta = mClock.Step(InterfaceTime());
    if (!IsVisible() || GetWindowManager().IsShown(CWindowManager::Slot::Quit) || mFailed)
        return true;
    mElapsed += mDelta;
    mFade = std::min(mFade + mFadeRate * mDelta, 1.0f);
    // Strictly below zero: a fade-in starts at exactly 0 and must not count as finished.
    if (mFade < 0.0f) {
        mFade = 0.0f;
        OnLoadFinished();
    }
    const int frames = mSandClock ? mSandClock->GetFrameCount() : 0;
    // With 8 frames, 1.0 second gives 1.0 / 0.09 = 11, and 11 % 8 shows frame 3.
    if (mFadeRate > 0.0f && frames > 0)
        mSandClockFrame = static_cast<uint32_t>(mElapsed / kSandClockFrameTime) % static_cast<uint32_t>(frames);
    mCover = MixColour(mCoverFrom, mCoverTo, mFade);
    if (!LoadStep()) {
        mFailed = true;
        WriteLog("Loading screen: loading failed, level %d is not opened", mLevel);
    }
    return true;
}

bool CLoad::LoadStep()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    engine::CAssetManager& assets = engine.GetAssets();
    if (!engine::CGameEngine::GetCore()->IsLoaded())
        engine.LoadGameDataStep(mGameDataStep);
    else if (!assets.AreGameAssetsLoaded())
        engine.LoadGameAssetsStep(mCommonAssetsStep);
    else if (!engine.IsLevelDataLoaded())
        engine.LoadLevelStep(mLevelStep);
    else if (!assets.AreLevelAssetsLoaded())
        engine.LoadLevelAssetsStep(mLevelAssetsStep, mResume);
    else if (mSandClockFrame == 0)
        Hide();
    if (engine.TakeRefusedCheckpoint()) {
        // The level can still be played from its start: back to the map,
        // which no longer offers the dropped checkpoint, and the player is
        // told where the Continue they pressed went.
        mFailed = true;
        // Hidden without a fade, since the fade's end would run OnLoadFinished and open the level.
        CWindow::Hide();
        CWindowManager& manager = GetWindowManager();
        manager.OpenProgressMap(-1);
        manager.OpenMessageBox(1, nullptr, "IDS_MESSAGEBOX_TITLE_CHECKPOINT_DROPPED",
                               "IDS_MESSAGEBOX_MESSAGE_CHECKPOINT_DROPPED", nullptr);
    }
    return engine.GetLoadFailureCount() == mFailuresAtStart;
}

void CLoad::OnLoadFinished()
{
    CWindowManager& manager = GetWindowManager();
    CWindow::Hide();
    if (!mResume) {
        manager.OpenStory(mLevel, false, true, false);
        return;
    }
    manager.OpenLevelScreen();
    // The screen's set-up starts the level's tutorial over; the resumed
    // level goes on with the step its checkpoint holds instead, since the
    // first steps would wait for work the player has done and refuse the
    // work that comes next.
    engine::CTutorialManager& tutorials = engine::GetGameEngine().GetTutorials();
    if (tutorials.GetCurrentTutorial()) {
        engine::CSerializableBuffer buffer("checkpoint");
        // The step goes on without starting again, so nothing else shows
        // its panel.
        auto* panel = WindowCast<CTutorial>(manager.GetWindow(CWindowManager::Slot::Tutorial));
        if (tutorials.Load(buffer) && panel)
            panel->ShowStepOnceRunning();
    }
}

void CLoad::PostDraw()
{
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    if (mSandClock && mSandClock->GetFrameCount() > 0) {
        const int frame = static_cast<int>(mSandClockFrame);
        mSandClock->SetCurrentFrame(frame);
        int x = 0;
        int y = 0;
        mSandClock->GetFrameRegistration(frame, x, y);
        const TRect extent = mSandClock->GetBoundingExtent();
        TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
        // For a picture 100 wide in a window 800 wide and x = 0, this gives (100 - 800) / 2 =
        // -350, the left margin negated.
        params.mPivot = TVec2(static_cast<float>(x + (extent.mRight - extent.mLeft - GetWidth()) / 2),
                              static_cast<float>(y + (extent.mBottom - extent.mTop - GetHeight()) / 2));
        mSandClock->Draw(params);
    }
    // Drawn last so that the cover darkens the sand clock too.
    if (mCover.mAlpha != 0.0f)
        DrawScreenCover(mCover);
}

} // namespace ui
