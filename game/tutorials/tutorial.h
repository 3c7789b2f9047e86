#pragma once
// The tutorial panel: presents the running tutorial step over the level
// view with a character picture, the step's message on a speech background
// beside it, a Skip button, up to five bobbing arrows and, for one step, a
// reward picture. The engine's change record opens it at each step start,
// closes it at the tutorial's end and, once the level is won, moves it with
// its pictures over the end-of-level screen when that shows. Its clock runs
// with the level's own and stands still only while the pause screen or the
// quit dialog shows.
#include "game/engine/observer.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace engine {
class CTutorial;
}

namespace tutorials {
class CCustomStep;
}

namespace ui {

class CButton;
class CTutorialArrow;

class CTutorial : public CWindowClass<CTutorial, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CTutorial";
    static constexpr int kMaxArrows = 5;

    CTutorial();
    ~CTutorial() override;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    // The hit test never collects the panel.
    bool IsHitTarget() override { return false; }

    // Lays the panel out for the tutorial's current step.
    virtual void ShowStep(engine::CTutorial* tutorial);
    virtual engine::CTutorial* GetTutorial() { return mTutorial; }
    // The step-back layout, final for the panel's life: a fixed message,
    // and two seconds later the level view is hidden.
    virtual void StepBack();
    // The step refused what the player did: the panel shows again and says
    // that it has to wait, with the step's words.
    void HoldBack();
    virtual float GetTime();

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* window) override;
    void OnMessageBoxClosed(CMessagebox* box) override;
    bool OnMouseDown(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;

    void Notify(const engine::CGameEngineChanges& changes) override;
    // The step a checkpoint restored shows its panel once the level runs.
    void ShowStepOnceRunning() { mShowWhenRunning = true; }

    float GetAlpha() const { return mAlpha; }
    int GetArrowsUsed() const { return mArrowsUsed; }
    CTutorialArrow* GetArrow(int index) const { return mArrows[index]; }
    bool IsLevelHidden() const { return mLevelHidden; }
    const TString& GetText() const { return mText; }

private:
    // Every layout change waits while no step back is under way.
    bool IsSteppingBack() const;
    // The current step of the tutorial shown; null without one.
    tutorials::CCustomStep* CurrentStep() const;
    // The character picture in use at the point, the speech background to
    // its right.
    void PlaceCharacter(int x, int y);
    void SetMessage(const TString& message);
    // The message follows the step's words as the level's needs change.
    void FollowWords();
    // Once the end-of-level screen shows, the panel and the pictures it
    // shows lie over it.
    void FollowLevelFlow();
    void HideArrows();

    CFrameClock mClock;
    float mTimeNow = 0.0f;
    float mTimeStep = 0.0f;
    float mStepBackTime = 0.0f;
    bool mLevelHidden = false;
    // The started step's panel waits for the level to run: it was hidden
    // while the level stood still without being won, or restored.
    bool mShowWhenRunning = false;
    float mAlpha = 0.0f;
    float mFadeSpeed = 0.0f;
    engine::CTutorial* mTutorial = nullptr;
    TString mText;
    // The step's words within the message.
    TString mWords;
    // The level is won: the panel belongs over the end-of-level screen.
    bool mOverLevelFlow = false;
    TWindow* mMessageText = nullptr;
    CButton* mSkipButton = nullptr;
    TWindow* mBackground = nullptr;
    TWindow* mCharacters[2] = {};
    int32_t mCharacterShown = 0;
    TWindow* mReward = nullptr;
    int32_t mArrowsUsed = 0;
    CTutorialArrow* mArrows[kMaxArrows] = {};
};

} // namespace ui
