#pragma once
// The wood-processing game over a finished processing building: press on
// the saw or the building, hold while it cuts the plank, release inside the
// one-second window. A release in time runs the building once at that moment; an
// early or late one is a miss, whose sign says which, and a press without
// enough wood shows an alert. It runs on game time and keeps going while
// hidden.
#include "core/platform/vec.h"
#include "game/ui/widgets/window.h"

#include <memory>

class TText;
class TTexture;

namespace ui {

class CPanelProcessingBuilding;

class CWoodProcessingMiniGame : public CWindowClass<CWoodProcessingMiniGame, CWindow> {
public:
    static constexpr char kClassName[] = "CWoodProcessingMiniGame";

    enum EState : int {
        kReady = 0,
        kSawing = 1,
        kMiss = 2,
        kReleaseWindow = 3,
        kSuccess = 4,
        kNotEnoughMaterial = 5,
        kStateCount = 6,
    };

    // A child the game moves: where it starts, ends and is now.
    struct TTrack {
        TWindow* mWindow = nullptr;
        TVec2 mStart;
        TVec2 mEnd;
        TVec2 mCurrent;
    };

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    virtual void SetPanel(CPanelProcessingBuilding* panel);
    const std::shared_ptr<TTexture>& GetProducedIcon() const { return mProducedIcon; }
    int GetState() const { return mState; }

    void Show() override;
    void Hide() override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnDeselected() override;

private:
    // The state's visible children; the others of the list hidden.
    void ApplyVisibility();
    void Enter(int state);
    // A miss: the saw stops and the sign tells an early release from a late
    // one.
    void Miss(bool early);
    // Runs the current state's handler; a handler that changes the state
    // runs the next one at once.
    void Step();
    void ResetTracks();
    // The source stock falls short of one run.
    bool IsSourceShort() const;
    // The press or release at this screen point plays the game.
    bool TakesPointer(TPoint mouse);
    static void Place(TTrack& track, TVec2 at);
    TWindow* Child(const char* name);

    CFrameClock mClock;
    float mDelta = 0.0f;
    CPanelProcessingBuilding* mPanel = nullptr;
    bool mReleased = false;
    bool mPressed = false;
    bool mFinished = false;
    TRect mHitRect{};
    TWindow* mBackground = nullptr;
    TWindow* mMissImage = nullptr;
    TText* mMissText = nullptr;
    TWindow* mClickImage = nullptr;
    TWindow* mReleaseImage = nullptr;
    TWindow* mPlanks[4] = {};
    TWindow* mShavings[3] = {};
    TWindow* mAlert = nullptr;
    std::shared_ptr<TTexture> mSourceIcon;
    std::shared_ptr<TTexture> mProducedIcon;
    int mState = kReady;
    float mTimer = 0.0f;
    float mStateDurations[kStateCount] = {};
    TTrack mPlankIn;
    TTrack mPlankOut;
    TTrack mTool;
    TTrack mToolShadow;
    TTrack mRightArrow;
    TTrack mLeftArrow;
};

} // namespace ui
