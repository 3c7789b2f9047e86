#pragma once
// The loading screen between the estate map and a level. While shown it
// brings one piece into memory per frame (the game data and the common
// assets on the first load of a run, then the level file and the level's
// assets), turns the sand clock and fades in from black; once everything is
// in, it waits for the sand clock's first frame and fades out, then opens
// the level screen (a resumed level) or the level's story. It stands still
// while the quit confirmation is up.
#include "core/platform/color.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <memory>

class TAnimatedTexture;

namespace ui {

class CLoad : public CWindowClass<CLoad, CWindow> {
public:
    static constexpr char kClassName[] = "CLoad";
    // Seconds each sand-clock frame shows.
    static constexpr float kSandClockFrameTime = 0.09f;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override { }
    void PostDraw() override;
    bool OnTimer() override;

    // The level to load (-1 when resuming) and whether the level continues
    // from the current player's checkpoint.
    virtual void SetLoadTarget(int level, bool resume);
    // Opens the next screen and hides the loading screen.
    virtual void OnLoadFinished();

    // Starts loading.
    void Show() override;
    // Starts the fade-out; the window hides itself when it has ended.
    void Hide() override;

    uint32_t GetSandClockFrame() const { return mSandClockFrame; }
    float GetFade() const { return mFade; }
    float GetFadeRate() const { return mFadeRate; }
    int GetLevelStep() const { return mLevelStep; }

private:
    // One loading step; false once a step has reported a failure.
    bool LoadStep();

    CFrameClock mClock;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = 0.0f;
    TColor mCover{0.0f, 0.0f, 0.0f, 0.0f};
    TColor mCoverFrom{0.0f, 0.0f, 0.0f, 0.0f};
    TColor mCoverTo{0.0f, 0.0f, 0.0f, 0.0f};
    float mElapsed = 0.0f;
    uint32_t mSandClockFrame = 0;
    bool mResume = false;
    int32_t mLevel = 0;
    std::shared_ptr<TAnimatedTexture> mSandClock;
    int mGameDataStep = 0;
    int mCommonAssetsStep = 0;
    int mLevelStep = 0;
    int mLevelAssetsStep = 0;
    // The engine's count of posted load failures when this load began: a
    // level whose data failed to load is never opened; whoever receives
    // the failure message takes over.
    int mFailuresAtStart = 0;
    bool mFailed = false;
};

} // namespace ui
