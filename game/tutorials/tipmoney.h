#pragma once
// The money notice: stands in for the money tip once the player has seen
// it, or while tips are off. It opens for an amount that could not be paid,
// says how much of it the money lacks, and closes itself when the money
// reaches that amount or 7.5 seconds of game time after it opened, fading
// in and out over a third of a second. It keeps clear of the build menu's
// balloon, which shows the building it refuses.
#include "game/ui/widgets/window.h"

#include <cstdint>

class TText;

namespace ui {

class CTipMoney : public CWindowClass<CTipMoney, CWindow> {
public:
    static constexpr char kClassName[] = "CTipMoney";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    // A notice over the level: the hand never takes it for a target.
    bool IsHitTarget() override { return false; }

    // The amount of money at which the notice closes itself.
    virtual void SetValue(int32_t amount);
    virtual void HideNow();
    // Game time in seconds.
    virtual float GetTime();

    void Show() override;
    // Starts the fade-out.
    void Hide() override;
    // A click or move on the notice is its own: nothing beneath takes it.
    bool OnMouseDown(TPoint) override { return IsVisible(); }
    bool OnMouseUp(TPoint) override { return IsVisible(); }
    bool OnRightMouseDown(TPoint) override { return IsVisible(); }
    bool OnRightMouseUp(TPoint) override { return IsVisible(); }
    bool OnMouseMove(TPoint) override { return IsVisible(); }

    float GetAlpha() const { return mAlpha; }
    int32_t GetThreshold() const { return mThreshold; }

private:
    // Under the top strip where the layout puts it, or beside the build
    // menu's balloon when that covers the place.
    void Place();

    CFrameClock mClock;
    TText* mText = nullptr;
    TPoint mHome{};
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mHideTime = -1.0f;
    int32_t mThreshold = 0;
    float mAlpha = 0.0f;
    float mFadeRate = -3.0f;
};

} // namespace ui
