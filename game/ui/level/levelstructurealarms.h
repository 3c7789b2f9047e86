#pragma once
// Blinking alert icons at the edge of the view for every site outside it
// that is stuck for want of workers or materials, and for the skunk while
// it is on the estate out of sight. They fade out once the level's
// objectives are done.
#include "core/platform/vec.h"
#include "game/ui/widgets/window.h"

#include <memory>
#include <vector>

class TAnimatedTexture;
class TImage;
class TTexture;

namespace engine {
class CStructure;
}

namespace ui {

class CLevelStructureAlarms : public CWindowClass<CLevelStructureAlarms, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructureAlarms";
    // How far icons stand inside the view's left and right edges.
    static constexpr int kSideInset = 40;
    // The band of the view where a site counts as visible, and where icons
    // above and below it go.
    static constexpr int kTopBand = 45;
    static constexpr int kBottomBand = 85;
    static constexpr float kFadeRate = 2.0f;
    // The skunk's icon stands this far above its point.
    static constexpr float kSkunkRaise = 10.0f;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    // The centres of the icons to draw, in map pixels.
    void CollectAlarms(std::vector<TVec2>& points);
    float GetBlink() const { return mBlink; }
    float GetAlpha() const { return mAlpha; }

private:
    CFrameClock mClock;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mAlpha = 1.0f;
    float mBlink = 0.0f;
    TImage* mAlertBitmap = nullptr;
    std::shared_ptr<TTexture> mAlertTexture;
    std::shared_ptr<TAnimatedTexture> mClockAnim;
    // Scratch lists, kept to spare allocations.
    std::vector<engine::CStructure*> mSites;
    std::vector<TVec2> mPoints;
};

} // namespace ui
