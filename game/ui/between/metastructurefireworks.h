#pragma once
// The fireworks over a part just built on the estate map: after two
// seconds a blue and a red rocket climb, burst and burst again at random
// points for two and a half seconds.
#include "game/ui/level/fireworkrocket.h"
#include "game/ui/widgets/window.h"

#include <array>

namespace ui {

class CMetaStructureFireworks : public CWindowClass<CMetaStructureFireworks, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaStructureFireworks";
    using TRocket = TFireworkRocket;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    // Goes up over the part's window.
    virtual void Start(TWindow* part);

    bool IsIdle() const { return mTarget == nullptr; }
    float GetPhase() const { return mPhase; }
    const TRocket& GetRocket(int index) const { return mRockets[static_cast<size_t>(index)]; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    TWindow* mTarget = nullptr;
    bool mRunning = false;
    std::array<TRocket, 2> mRockets;
    TWindow* mBlueFirstStage = nullptr;
    TWindow* mRedFirstStage = nullptr;
    float mPhase = 0.0f;
    float mPhaseRate = 1.0f;
    float mHold = 1.5f;
    bool mLaunchSound = false;
    float mRemaining = 2.5f;
};

} // namespace ui
