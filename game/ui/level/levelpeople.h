#pragma once
// One person near a completed building: one of sixteen walkers, shown at a
// random spot around the building for 10 to 60 seconds, then faded out and
// shown elsewhere. People go indoors a few seconds after rain begins, stay
// away a while after it stops, and vanish while the skunk is about or a
// building is being placed. The level view makes three per building.
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <memory>

class TAnimatedTexture;

namespace engine {
class CLevelMapPeople;
}

namespace ui {

class CLevelStructure;

class CLevelPeople : public CWindowClass<CLevelPeople, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelPeople";
    static constexpr int kWalkerKinds = 16;
    // Seconds people stay out in the rain, and away after it.
    static constexpr float kRainGrace = 4.0f;
    static constexpr float kAfterRain = 5.0f;
    static constexpr float kFrameTime = 0.45f;
    static constexpr float kMaxRetryWait = 15.0f;
    static constexpr int kMinStay = 10;
    static constexpr int kMaxStay = 60;

    // A walker's animation number and where its feet stand in its frames.
    struct TWalker {
        int32_t mAnchorX;
        int32_t mAnchorY;
        int32_t mSizeX;
        int32_t mSizeY;
    };
    static const std::array<TWalker, kWalkerKinds> kWalkers;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    virtual void Init(CLevelStructure* structure, engine::CLevelMapPeople* entity);
    virtual engine::CLevelMapPeople* GetEntity() { return mEntity; }
    // A new random spot and, when the last stay is over, a new stay.
    virtual void ChooseSpot();
    // Whether the person fits inside the window and stands on free ground;
    // kept in the person's state byte.
    virtual bool CheckSpot();

    float GetAlpha() const { return mAlpha; }
    float GetWalkTime() const { return mWalkTime; }
    int GetWalkerKind() const { return mKind; }
    TPoint GetSpot() const { return TPoint{mOffsetX, mOffsetY}; }
    // Whether the person would be drawn now.
    bool IsShown() const;

private:
    bool mActive = false;
    CFrameClock mClock;
    float mDelta = 0.0f;
    float mRainGrace = -1.0f;
    float mAfterRain = -1.0f;
    engine::CLevelMapPeople* mEntity = nullptr;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    int32_t mBandHeight = 0;
    CLevelStructure* mStructure = nullptr;
    bool mSpotChosen = false;
    bool mResortPending = false;
    float mStayTime = 0.0f;
    float mWalkTime = 0.0f;
    float mRetryWait = 0.0f;
    float mAlpha = 0.0f;
    float mFadeSpeed = 2.0f;
    int32_t mFrame = 0;
    std::shared_ptr<TAnimatedTexture> mAnimation;
    float mAnimTime = 0.0f;
    int32_t mKind = 0;
    int32_t mAnchorX = 0;
    int32_t mAnchorY = 0;
    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
};

} // namespace ui
