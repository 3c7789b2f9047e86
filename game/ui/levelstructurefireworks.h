#pragma once
// Celebrates a site's progress: each new construction step shows a label
// rising, holding and fading; the completed building shows its own label,
// plays a fanfare and launches a blue and a red rocket that burst again at
// random points until the show's first 1.5 seconds are over.
#include "game/ui/window.h"

#include <array>
#include <cstdint>
#include <memory>

class TAnimatedTexture;
class TImage;
class TText;
class TTexture;

namespace ui {

class CLevelStructure;

class CLevelStructureFireworks : public CWindowClass<CLevelStructureFireworks, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructureFireworks";
    // Seconds each burst frame shows, and how long rockets keep bursting.
    static constexpr float kBurstFrameTime = 0.08f;
    static constexpr float kBurstTime = 1.5f;
    static constexpr float kHoldTime = 1.5f;

    struct TRocket {
        std::shared_ptr<TTexture> mFirstStage;
        std::shared_ptr<TAnimatedTexture> mBurst;
        float mX = 0.0f;
        float mY = 0.0f;
        float mHomeX = 0.0f;
        float mHomeY = 0.0f;
        float mBurstTime = 0.0f;
        // -1 once the rocket is done.
        int32_t mBurstFrame = -1;
        // Its climb per second while the show's first half lasts.
        float mClimbX = 0.0f;
        float mClimbY = 0.0f;
    };

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    virtual void Init(CLevelStructure* structure);

    bool IsPlaying() const { return mPlaying; }
    int GetNextStep() const { return mNextStep; }
    float GetLabelAlpha() const { return mLabelAlpha; }
    const TRocket& GetRocket(int index) const { return mRockets[static_cast<size_t>(index)]; }

private:
    void StartShow(bool completed);
    void AdvanceRocket(TRocket& rocket);

    float mLastTime = 0.0f;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    CLevelStructure* mStructure = nullptr;
    int32_t mNextStep = 1;
    bool mPlaying = false;
    std::array<TRocket, 2> mRockets;
    TText* mStepText = nullptr;
    TText* mBuildingText = nullptr;
    TImage* mStepBitmap = nullptr;
    TImage* mBuildingBitmap = nullptr;
    TImage* mBlueFirstStage = nullptr;
    TImage* mRedFirstStage = nullptr;
    float mT = 0.0f;
    float mSpeed = 1.0f;
    float mHold = kHoldTime;
    float mLabelAlpha = 0.0f;
    float mLabelX = 0.0f;
    float mLabelStartY = 0.0f;
    float mLabelEndY = 0.0f;
    float mBurstTime = kBurstTime;
    bool mCompletedShow = false;
};

} // namespace ui
