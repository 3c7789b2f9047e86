#pragma once
// The small display on a site under work: how many workers are on it
// beside a worker of the trade the step needs, a clock filling with the
// step's (or the demolition's) progress, the step's work animation, a
// blinking alert while workers or materials are missing and a mark while a
// demolition waits for workers. While construction runs
// it scatters sparkles and dust over the site through the level overlay;
// while a demolition runs, smoke. Its centre anchors the heads-up displays.
#include "game/ui/level/leveloverlaylayer.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <memory>

class TAnimatedTexture;
class TImage;
class TText;

namespace core {
class CCostContainer;
}

namespace ui {

class CLevelStructure;

class CLevelStructureMiniHud : public CWindowClass<CLevelStructureMiniHud, CWindow>, public IOverlayGraphicProvider {
public:
    static constexpr char kClassName[] = "CLevelStructureMiniHud";
    // Seconds between two sparkles, and of one work-animation cycle.
    static constexpr float kSparkleInterval = 3.0f;
    static constexpr float kWorkCycle = 1.3f;
    // The overlay layer of sparkles, dust and smoke.
    static constexpr int kEffectLayer = 3;
    // Kinds of the overlay items it asks for.
    enum EItem { kSparkle = 0, kSmoke = 1, kBlocker = 2 };

    CLevelStructureMiniHud();
    ~CLevelStructureMiniHud() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    virtual void Init(CLevelStructure* structure);
    // Runs again after the site completed: a demolition started.
    virtual void Reactivate();

    void OnOverlayItemDone(int kind) override;

    TPoint GetCentre() const { return TPoint{mCentreX, mCentreY}; }
    int GetWorkFrame() const { return mWorkFrame; }
    float GetAlertAlpha() const { return mAlertAlpha; }
    float GetDemolishAlpha() const { return mDemolishAlpha; }
    bool AreUnitsShown() const { return mUnitsShown; }
    // Where the clock's face is drawn in the window.
    TRect GetClockRect() const;
    int GetLiveSparkles() const { return mLiveSparkles; }
    int GetLivePuffs() const { return mLivePuffs; }
    float GetNextSparkleTime() const { return mNextSparkleTime; }

private:
    // The progress the clock shows: the demolition's while demolishing.
    float Progress(bool demolishing) const;
    bool IsDemolishing() const;
    // How far right of the centre the clock stands.
    int ClockShift() const;
    void LoadStepAnimations();
    void ShowTrade(const core::CCostContainer& resources);
    void SpawnSparkle();
    void SpawnSmoke();

    CFrameClock mClock;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mAlpha = 0.0f;
    float mFadeSpeed = -3.0f;
    CLevelStructure* mStructure = nullptr;
    TText* mUnitsText = nullptr;
    TImage* mUnitsBitmap = nullptr;
    bool mUnitsShown = false;
    int32_t mBlockSparkles = 0;
    float mNextSparkleTime = 0.0f;
    int32_t mLiveSparkles = 0;
    int32_t mLivePuffs = 0;
    std::shared_ptr<TAnimatedTexture> mSparkleAnim;
    std::shared_ptr<TAnimatedTexture> mDustAnim;
    std::shared_ptr<TAnimatedTexture> mWorkAnim;
    float mWorkTime = 0.0f;
    float mWorkCycle = kWorkCycle;
    float mWorkFrameTime = 0.0f;
    int32_t mWorkFrame = 0;
    std::shared_ptr<TAnimatedTexture> mClockAnim;
    int32_t mHalfWidth = 0;
    int32_t mHalfHeight = 0;
    TImage* mAlertBitmap = nullptr;
    float mAlertAlpha = 0.0f;
    TImage* mDemolishBitmap = nullptr;
    float mDemolishAlpha = 0.0f;
    // Bound and kept invisible.
    std::array<TImage*, 4> mDamageBitmaps{};
    int32_t mCentreX = 0;
    int32_t mCentreY = 0;
};

// The triangle wave of period 1 s that blinking alerts follow: 0 at whole
// and 1 at half seconds.
float BlinkAt(float now);

} // namespace ui
