#pragma once
// The fruit boost indicator: while the workforce's productivity boost runs,
// a basket that empties and a bar that shrinks with the boost's time left.
// It shows itself when the engine reports a boost starting.
#include "game/engine/observer.h"
#include "game/ui/widgets/window.h"

#include <memory>

class TAnimatedTexture;

namespace ui {

class CFruitBoost : public CWindowClass<CFruitBoost, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CFruitBoost";

    // Observes the engine while it exists.
    CFruitBoost();
    ~CFruitBoost() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    virtual void OnFadedOut();
    // The boost's seconds left; 0 without a running boost.
    virtual float GetTime() const;

    void Show() override;
    void Hide() override;
    void Notify(const engine::CGameEngineChanges& changes) override;

    float GetFade() const { return mFade; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    std::shared_ptr<TAnimatedTexture> mBasket;
    int mBasketFrame = 0;
    TWindow* mBar = nullptr;
    float mBarWidth = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = -3.0f;
};

} // namespace ui
