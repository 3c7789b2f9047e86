#pragma once
// A window that owns one particle effect and advances and draws it on its
// modal parent's clock.
#include "core/windows/window.h"

#include <memory>

namespace WYFacebook {

class TFxSprite;

class TFXWindow : public TWindow {
public:
    static TWindow* Create();
    ~TFXWindow() override;

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // "fx": the effect spec as given; "posx", "posy": the particles'
    // offset; "spriteflags": drawing flags added to the effect's.
    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;

    const std::shared_ptr<TFxSprite>& GetEffect() const { return mEffect; }

    static constexpr int kTimerPeriod = 20;

private:
    std::shared_ptr<TFxSprite> mEffect;
    unsigned mLastClock = 0;
};

} // namespace WYFacebook
