#pragma once
// Celebrates a site's progress: each new construction step shows a label
// rising, holding and fading; the completed building shows its own label,
// plays a fanfare and launches a blue and a red rocket that burst again at
// random points until the show's first 1.5 seconds are over.
#include "game/ui/level/fireworkrocket.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>

class TImage;
class TText;

namespace ui {

class CLevelStructure;

class CLevelStructureFireworks : public CWindowClass<CLevelStructureFireworks, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructureFireworks";
    // How long rockets keep bursting.
    static constexpr float kBurstTime = 1.5f;
    static constexpr float kHoldTime = 1.5f;

    using TRocket = TFireworkRocket;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    virtual void Init(CLevelStructure* structure);

    bool IsPlaying() const { return mPlaying; }
    int GetNextStep() const { return mNextStep; }
    const TRocket& GetRocket(int index) const { return mRockets[static_cast<size_t>(index)]; }

private:
    void StartShow(bool completed);

    CFrameClock mClock;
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
