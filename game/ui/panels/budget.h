#pragma once
// The budget display of the level screen: the money, the month's reward,
// the appeal against the royal seal's threshold, the time left in the level
// and the progress of the month. Around each pay day a frame slides down
// with a glowing highlight, telling the wages and the income the pay day
// booked, and the coin spins; reaching the seal's threshold plays the seal
// ceremony, falling back below it the seal's loss. The counter never shows
// money below 0: a debt is told beside it, and a pay day whose wages would
// leave the money below 0 is told in good time by a frame of its own, which
// follows the money until the pay day comes. The flying pay days and appeal
// tokens aim at its counters; what is still in flight is held back from the
// counter it flies to.
#include "core/platform/vec.h"
#include "game/ui/panels/panelbackground.h"
#include "game/ui/widgets/window.h"

#include <memory>

class TAnimatedTexture;
class TImage;
class TText;
class TTexture;

namespace ui {

class CBudget : public CWindowClass<CBudget, CWindow> {
public:
    static constexpr char kClassName[] = "CBudget";

    // A window the panel moves between a hidden and a shown place.
    struct TSlide {
        TVec2 mCurrent;
        TVec2 mHidden;
        TVec2 mShown;
    };

    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;
    // The background's screen rectangle, right and bottom edges excluded.
    bool ContainsPoint(TPoint point, bool flag) override;

    void Show() override;
    void Hide() override;
    // A click on the background ends the placement of a structure.
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    // Money already counted by the engine that is still flying to the coins.
    void AddMoneyShown(int amount);
    // Some of it arrived; the coin spins when asked. The game hears
    // `kEventMoneyArrived` each time nothing is left in flight.
    void ArriveMoney(int amount, bool spin);
    // Appeal already counted by the engine that is still flying.
    void AddAppealShown(int amount);
    void SubtractAppealPending(int amount, int unused);
    // Where the tokens arrive: the top-left corners of the coins and the
    // appeal counters, in screen pixels.
    virtual TPoint GetMoneyTarget();
    virtual TPoint GetAppealTarget();

    // The lowest screen row that the frames sliding out of the board reach
    // once slid out, below the board itself: what waits on the map under
    // the top strip keeps below it.
    int GetFoot() const;

    // The seal's ceremony, the seal shown and its loss, one frame on.
    virtual void UpdateRoyalSeal(float delta);

    int GetMoneyShown() const { return mMoneyInFlight; }
    int GetAppealShown() const { return mAppealInFlight; }
    bool IsSealOn() const { return mSealOn; }
    bool IsSealAnimating() const { return mSealAnimating; }
    int GetSealFrame() const { return mSealFrame; }
    float GetSealTime() const { return mSealTime; }
    TVec2 GetRingPosition() const { return mRing.mCurrent; }
    const TSlide& GetPaydayFrame() const { return mPaydayFrameSlide; }
    const TSlide& GetWagesFrame() const { return mWagesFrameSlide; }
    const TSlide& GetSealFrameSlide() const { return mSealFrameSlide; }
    // The coin image shown: 0 down, 1 front, 2 up.
    int GetCoinShown() const;

private:
    // The named window below `root`, logged when the layout lacks it.
    TWindow* Require(TWindow* root, const char* name);
    void UpdateTexts();
    void UpdateCoin(float delta);
    void UpdatePaydayFrame(float delta);
    // Warns, from good time before it until it comes, of a pay day whose
    // wages the money will not cover, by as much as it will not.
    void UpdateWagesFrame(float delta);
    // The share of the level's time left, 0 to 1.
    float TimeLeft() const;
    // The fraction of the current month.
    static float MonthFraction();
    void DrawBar(TWindow* bar, float share, const TColor& tint);

    CFrameClock mClock;
    float mTime = 0.0f;
    float mDelta = 0.0f;
    float mLastPayday = 0.0f;
    float mCoinTime = -1.0f;
    int mCoinFrames = 0;
    TText* mCoinsText = nullptr;
    TText* mRewardText = nullptr;
    TText* mAppealText = nullptr;
    TWindow* mTimeBar = nullptr;
    CPanelBackground mBackground;
    TWindow* mPayBar = nullptr;
    TSlide mPaydayFrameSlide;
    TWindow* mPaydayFrame = nullptr;
    TImage* mPaydayGlow = nullptr;
    TText* mBookedText = nullptr;
    TText* mDebtText = nullptr;
    TSlide mWagesFrameSlide;
    TWindow* mWagesFrame = nullptr;
    TText* mWagesText = nullptr;
    TWindow* mCoins[3] = {};
    std::shared_ptr<TTexture> mBarTexture;
    int mMoneyInFlight = 0;
    int mAppealInFlight = 0;
    bool mSealSoundArmed = true;
    bool mSealOn = false;
    bool mSealAnimating = false;
    float mSealTime = -1.0f;
    int mSealFrame = -1;
    std::shared_ptr<TAnimatedTexture> mSeal;
    TSlide mRing;
    std::shared_ptr<TAnimatedTexture> mRingAnimation;
    TWindow* mSealFrameWindow = nullptr;
    TWindow* mSealTurnOn = nullptr;
    TWindow* mSealTurnOff = nullptr;
    TSlide mSealFrameSlide;
    std::shared_ptr<TAnimatedTexture> mLost;
};

} // namespace ui
