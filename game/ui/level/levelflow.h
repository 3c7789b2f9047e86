#pragma once
// The panel that frames every level. Before play it shows the noble's
// briefing with the appeal needed for the royal seal of quality and an
// Accept button; a lost level shows the noble's losing words with Try Again
// and Main Menu; a won level plays the result sequence: a papyrus unrolls,
// the structures, the time bonus, the appeal and the total are counted up,
// the royal seal is stamped when earned, and Continue or Replay end it.
// Everything runs on interface time, which goes on while the game is
// paused.
#include "core/platform/string.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <memory>

class TAnimatedTexture;
class TTexture;

namespace engine {
class CLevel;
struct CLevelScore;
}

namespace ui {

class CLevelFlow : public CWindowClass<CLevelFlow, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFlow";

    // What to do when a fade ends.
    enum EChoice : int32_t { kNothing = 0, kStart = 1, kContinue = 2, kTryAgain = 3, kMainMenu = 4, kReplay = 5 };
    // Result states 0..13 run the sequence; then the final display.
    static constexpr int kFinal = 14;
    static constexpr int kSkipped = 100;
    // No result sequence: the briefing or the lost level, where a click
    // has nothing to skip.
    static constexpr int kNoSequence = -1;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    void PostDraw() override;
    bool OnTimer() override;
    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;

    // Fades the screen to black; the choice decides where it leads.
    virtual void StartLeaveFade();
    virtual void StartResultSequence();
    virtual void UpdateOpeningWait(float step);
    virtual void UpdatePapyrusFadeIn(float step);
    virtual void UpdateCountLead(float step);
    virtual void UpdateCountStructures(float step);
    virtual void UpdateAfterStructures(float step);
    virtual void UpdatePapyrusSlide(float step);
    virtual void UpdateNobleFadeIn(float step);
    virtual void UpdatePapyrusUnroll(float step);
    virtual void UpdateBonusLead(float step);
    virtual void UpdateCountTime(float step);
    virtual void UpdateCountAppeal(float step);
    virtual void UpdateCountTotal(float step);
    virtual void UpdateTotalDone(float step);
    virtual void UpdateSeal(float step);
    // Each reveals one more item and answers whether its count is complete.
    virtual bool CountNextStructure();
    virtual bool CountNextTimeUnit();
    virtual bool CountNextAppeal();
    virtual bool CountNextTotal();
    // One step of the structures, time and appeal counts in turn.
    virtual void CountAllStep();
    virtual void OnPanelFadedOut();
    // Writes the score: its final values, or "0" in every value for the
    // counting to start from.
    virtual void ShowResults(bool counting);

    // The level was won: the engine stores the win before the panel shows
    // it.
    void OnLevelWon();
    // The preview-programme screen replaces the story after the last level.
    static bool IsPreviewOrPrereleaseBuild();

    int GetState() const { return mState; }
    int GetChoice() const { return mChoice; }
    float GetPanelAlpha() const { return mPanelAlpha; }
    float GetCoverAlpha() const { return mCoverAlpha; }
    float GetBarsAlpha() const { return mBarsAlpha; }
    int GetSealFrame() const { return mSealFrame; }
    bool IsSealNewlyEarned() const { return mSealNewlyEarned; }
    bool GetOpenChateauPart() const { return mOpenChateauPart; }
    bool AreCountsDone() const { return mCountsDone; }

private:
    enum class EShowing { kBriefing, kLost, kWon };

    void RunState(float step);
    void ShowFinal();
    // Waiting states count time, animated states progress; both end by
    // moving to the next state.
    bool Wait(float step, float seconds);
    bool Progress(float step);
    void NextState();
    // Calls the counting step once per interval of accumulated time.
    bool Count(float step, bool (CLevelFlow::*next)());
    void ClearCounters();
    // The clipper at the point with the size, and the papyrus front below it.
    void PlaceClipper(TPoint point, TPoint size);
    void HideResult();
    void StartLevelAgain();
    void LeaveForStory(bool seal);
    void TellWinUnstored();
    void SetLabel(TWindow* window, const TString& text);
    void WriteTimeLabel(const engine::CLevelScore& score);
    void WriteAppealLabel(const engine::CLevelScore& score);
    std::shared_ptr<TTexture> GetFlowImage(const char* id);
    const engine::CLevel* Level() const { return mLevel; }

    CFrameClock mClock;
    float mDelta = 0.0f;
    float mPanelAlpha = 0.0f;
    float mPanelAlphaRate = 0.0f;
    float mCoverAlpha = 1.0f;
    float mCoverRate = 2.0f;
    int32_t mChoice = kNothing;
    int32_t mState = kNoSequence;
    float mStateTime = 0.0f;
    float mProgress = 0.0f;
    float mProgressRate = 2.0f;
    float mCountTime = 0.0f;
    float mCountInterval = 0.003f;
    int32_t mStructuresShown = 0;
    int32_t mUnitsShown = 0;
    int32_t mItemsShown = 0;
    int32_t mRunningTotal = 0;
    bool mCountsDone = false;
    float mBarsAlpha = 1.0f;
    std::shared_ptr<TAnimatedTexture> mSeal;
    std::shared_ptr<TTexture> mBackdrop;
    int32_t mSealFrame = -1;
    float mSealTime = 0.0f;
    float mSealFrameTime = 0.1f;
    TPoint mStartPoint;
    TPoint mMiddlePoint;
    TPoint mEndPoint;
    TPoint mReducedSize;
    TPoint mFullSize;
    engine::CLevel* mLevel = nullptr;
    bool mOpenChateauPart = false;
    bool mSealNewlyEarned = false;
    EShowing mShowing = EShowing::kBriefing;

    TWindow* mRoyalAppeal = nullptr;
    TWindow* mRoyalPoints = nullptr;
    TWindow* mRoyal = nullptr;
    TWindow* mClipper = nullptr;
    TWindow* mPapyrusBack = nullptr;
    TWindow* mPapyrusFront = nullptr;
    TWindow* mRoyalSeal = nullptr;
    TWindow* mSeparator = nullptr;
    TWindow* mStructures = nullptr;
    TWindow* mStructuresValue = nullptr;
    TWindow* mTime = nullptr;
    TWindow* mTimeValue = nullptr;
    TWindow* mAppeal = nullptr;
    TWindow* mAppealValue = nullptr;
    TWindow* mTotal = nullptr;
    TWindow* mTotalValue = nullptr;
    TWindow* mSealDescription = nullptr;
    TWindow* mChat = nullptr;
    TWindow* mChatBubble = nullptr;
    TWindow* mNoble = nullptr;
    TWindow* mAccept = nullptr;
    TWindow* mContinue = nullptr;
    TWindow* mTryAgain = nullptr;
    TWindow* mMainMenu = nullptr;
    TWindow* mReplay = nullptr;
};

} // namespace ui
