#pragma once
// The skunk on the level map. When the engine reports it, the skunk appears
// at a random free spot and walks on the spot, smelling; over it the
// pointer becomes a broom, and a press on it while it walks strikes it as
// the swing ends (a press that misses, also one where it stood a moment
// ago, shows so beside the pointer):
// it jumps to its other standing point, and after enough strikes (the
// engine counts them) it leaves.
#include "game/engine/observer.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <memory>

class TAnimatedTexture;

namespace engine {
class CLevelMapSkunk;
class CLevelSkunk;
} // namespace engine

namespace ui {

class CLevelSkunk : public CWindowClass<CLevelSkunk, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CLevelSkunk";

    enum EAnimation { kWalk = 0, kBroom = 1, kHit = 2, kJump = 3, kAnimationCount = 4 };
    enum EState : int32_t { kAbsent = 0, kWalking = 1, kJumping = 2, kHitState = 3 };
    static constexpr int32_t kNoSpot = -100000;

    struct TAnimation {
        std::shared_ptr<TAnimatedTexture> mTexture;
        float mTime = 0.0f;
        float mFrameTime = 0.09f;
        int mFrame = 0;
        TPoint mOffset;
    };

    CLevelSkunk();
    ~CLevelSkunk() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    // The pointer's broom over the skunk.
    bool ContainsPoint(TPoint point, bool flag) override;
    void Show() override;
    // Fades out; the window stays shown.
    void Hide() override;
    bool OnMouseDown(TPoint point) override;
    void Notify(const engine::CGameEngineChanges& changes) override;

    virtual void Init(engine::CLevelSkunk* hazard, engine::CLevelMapSkunk* entity);
    virtual engine::CLevelSkunk* GetHazard();
    virtual engine::CLevelMapSkunk* GetEntity();
    // The screen point the off-screen alarm points at.
    virtual void GetScreenPoint(TPoint& point);
    // Runs the animation by the frame's step; true when a cycle ended.
    virtual bool AdvanceAnimation(int index);
    virtual void DrawAnimation(int index, int x, int y, float alphaFactor, bool mirror);
    virtual void UpdateCursor();
    virtual void FlipStandingPoint();
    virtual void UpdatePosition();
    virtual void CheckSpot();
    virtual void ChooseSpot();

    int GetState() const { return mState; }
    bool IsBroomShown() const { return mBroomShown; }
    bool IsClickPending() const { return mClicked; }
    TPoint GetSpot() const { return mSpot; }
    TPoint GetStandingPoint() const { return mStanding; }
    float GetAlpha() const { return mAlpha; }

private:
    void RestartAnimation(int index);
    TPoint Registration(int index) const;
    // The broom at the point covers the skunk standing at the offset.
    bool IsOverSkunk(TPoint point, TPoint offset);
    // On the skunk, or where it stood before its last strike while it
    // jumps and just after it lands: a press there is aimed at it.
    bool IsAimedAt(TPoint point);

    CFrameClock mClock;
    float mStep = 0.0f;
    float mDelay = 0.0f;
    int32_t mState = kAbsent;
    bool mBroomShown = false;
    bool mClicked = false;
    // A press of the pending swing came on the walking skunk.
    bool mStrikes = false;
    engine::CLevelSkunk* mHazard = nullptr;
    engine::CLevelMapSkunk* mEntity = nullptr;
    float mAlpha = 0.0f;
    float mFadeSpeed = -2.0f;
    bool mFacingRight = true;
    TPoint mSkunkOffset;
    TPoint mStanding;
    TPoint mPrevious;
    TPoint mHitOffset;
    // Where the skunk stood when struck, and how much longer after landing
    // a press there still counts as aimed at it.
    TPoint mLeftOffset;
    float mLeftFor = 0.0f;
    TPoint mSpot{kNoSpot, kNoSpot};
    bool mLost = false;
    float mBlink = 1.0f;
    std::array<TAnimation, kAnimationCount> mAnimations;
};

} // namespace ui
