// The budget display of the level screen.
#include "game/ui/panels/budget.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/platform/log.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/level.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/shell/mainwindow.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace ui {

namespace {

constexpr uint32_t kSoundPayday = core::MakeId("BCOI");
constexpr uint32_t kSoundSeal = core::MakeId("RSCS");
constexpr char kSealAnimation[] = "ui/anims/royalseal.anm";
constexpr char kRingAnimation[] = "ui/anims/royalring.anm";
constexpr char kLostAnimation[] = "ui/anims/royallost.anm";

// Pixels per second of the pay-day and seal frames.
constexpr float kSlideSpeed = 80.0f;
// A spin lasts kCoinSpin seconds with kCoinFrame seconds for each picture; kCoinFront is the index
// in mCoins of the picture shown at rest.
constexpr float kCoinSpin = 1.0f;
constexpr float kCoinFrame = 0.1f;
constexpr int kCoinFront = 1;
// The ceremony: its length, the seal's frame time, the frame that sounds,
// the ring's speed and its way down until 2 s, the frame's way down
// between 1.5 s and 4 s, and the text switch once the frame is down.
constexpr float kSealDuration = 5.0f;
constexpr float kSealFrameTime = 0.2f;
constexpr int kSealSoundFrame = 4;
constexpr float kRingSpeed = 200.0f;
constexpr float kRingDownUntil = 2.0f;
constexpr float kFrameDownFrom = 1.5f;
constexpr float kFrameDownUntil = 4.0f;
constexpr float kTextSwitchAfter = 2.3f;
// The two places lie 200 pixels apart, so at kRingSpeed the ring comes down in one second, rests
// until kRingDownUntil and is gone a second later.
const TVec2 kRingTop(351.0f, -215.0f);
const TVec2 kRingBottom(351.0f, -15.0f);
// Where the seal registers within the panel, and where its loss plays on
// the screen.
const TVec2 kSealPoint(350.0f, 20.0f);
const TVec2 kLostPoint(368.0f, 35.0f);
constexpr int kLostLayer = 1;
// Around a pay day the frame shows: the last half second before it and the
// first four seconds after it.
constexpr float kFrameBeforePayday = 0.5f;
constexpr float kFrameAfterPayday = 4.0f;
// A pay day whose wages would leave the money below 0 is warned of from
// this long before it comes.
constexpr float kWarnBeforePayday = 25.0f;
const TColor kPayBarTint(19.0f / 255.0f, 1.0f, 214.0f / 255.0f, 1.0f);

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

const engine::CBudget* LevelBudget()
{
    // Null while there is no level; the callers then show 0 or hide the part concerned.
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? &level->mBudget : nullptr;
}

int32_t SealThreshold()
{
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    return data ? data->mRoyalSealOfQuality : 0;
}

int32_t LevelAppeal()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? level->mAppeal : 0;
}

// A slide's place from its window's rectangle: shown where the layout put
// it, hidden one height above.
CBudget::TSlide SlideOf(const TWindow& window)
{
    // This has to run before the window is first moved, since its present top is taken as the
    // shown place. A top of 100 and a bottom of 140 give a shown y of 100 and a hidden y of 60,
    // and the slide starts hidden.
    const TRect& rect = window.GetRect();
    const TVec2 shown(static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop));
    const TVec2 hidden(shown.x, shown.y - static_cast<float>(rect.mBottom - rect.mTop));
    return CBudget::TSlide{hidden, hidden, shown};
}

// Moves the slide down (towards shown) or up at the speed, within its two
// places, and its window with it.
void Slide(CBudget::TSlide& slide, TWindow* window, bool down, float step)
{
    // The place is kept as a float and cut to whole pixels only for the window, so small steps add
    // up: at 80 pixels per second a 16 ms frame moves 1.28. A step of 0 just puts the window where
    // the slide says.
    slide.mCurrent.y += down ? step : -step;
    slide.mCurrent.y = std::clamp(slide.mCurrent.y, slide.mHidden.y, slide.mShown.y);
    if (window)
        window->MoveTo(static_cast<int>(slide.mCurrent.x), static_cast<int>(slide.mCurrent.y));
}

void SetLabel(TText* text, const TString& label)
{
    if (text)
        text->SetLabel(label);
}

// The label's text with each "*" in turn replaced by the next value.
TString Fill(CWindow& window, const char* label, std::initializer_list<TString> values)
{
    TString text = window.LookupString(label);
    for (const TString& value : values)
        text.Replace("*", value, 0);
    return text;
}

} // namespace

TWindow* CBudget::Require(TWindow* root, const char* name)
{
    // A null root is allowed and gives null, so a missing parent window costs only the parts below
    // it.
    TWindow* window = root ? root->FindChild(name, -1) : nullptr;
    if (!window)
        WriteLog("Budget: the layout has no \"%s\"; that part of the panel is left out.\n", name);
    return window;
}

void CBudget::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mTime = GameTime();
    mClock.Start(mTime);
    mDelta = 0.0f;
    mMoneyInFlight = 0;
    mAppealInFlight = 0;
    const engine::CBudget* budget = LevelBudget();
    // Starting from the current month count keeps a resumed level from sounding pay days already
    // past. Resumed at 3.4, the whole month 3 is not above 3.4, and the next sound comes at 4.
    mLastPayday = budget ? budget->mElapsedMonths : 0.0f;
    // -1 means the coin is at rest; ArriveMoney sets 0 to start a spin.
    mCoinTime = -1.0f;
    mCoinFrames = 0;

    TWindow* parent = GetParent();
    mBackground.Attach(Require(parent, "Bitmap_Background"));
    mPaydayFrame = Require(parent, "Bitmap_Payday_Frame");
    mPaydayGlow = WindowCast<TImage>(Require(parent, "Bitmap_Payday_Glow"), &TImage::Create);
    if (mPaydayFrame) {
        mPaydayFrameSlide = SlideOf(*mPaydayFrame);
        // The layout has the frame in its shown place; this moves it up to its hidden one before
        // the first frame.
        Slide(mPaydayFrameSlide, mPaydayFrame, false, 0.0f);
        mBookedText = WindowCast<TText>(Require(mPaydayFrame, "Text_Payday_Booked"), &TText::Create);
    }
    mWagesFrame = Require(parent, "Bitmap_Wages_Frame");
    if (mWagesFrame) {
        mWagesFrameSlide = SlideOf(*mWagesFrame);
        Slide(mWagesFrameSlide, mWagesFrame, false, 0.0f);
        mWagesText = WindowCast<TText>(Require(mWagesFrame, "Text_Wages"), &TText::Create);
    }

    TWindow* main = GetMainWindow();
    mAppealText = WindowCast<TText>(Require(this, "Text_Appeal"), &TText::Create);
    mSealTurnOn = Require(main, "Text_RoyalSeal_TurnOn");
    mSealTurnOff = Require(main, "Text_RoyalSeal_TurnOff");
    mSealFrameWindow = Require(main, "Bitmap_RoyalSeal_Frame");
    if (mSealFrameWindow) {
        mSealFrameSlide = SlideOf(*mSealFrameWindow);
        Slide(mSealFrameSlide, mSealFrameWindow, false, 0.0f);
    }

    engine::CAssetManager& assets = Engine().GetAssets();
    mSeal = assets.GetAnimation(kSealAnimation);
    mRingAnimation = assets.GetAnimation(kRingAnimation);
    mLost = assets.GetAnimation(kLostAnimation);
    // -1 means that no seal is drawn.
    mSealFrame = -1;
    mRing = TSlide{kRingTop, kRingTop, kRingBottom};
    mSealSoundArmed = true;
    mSealOn = false;
    mSealAnimating = false;
    mSealTime = -1.0f;
    // A resumed level that holds the seal already shows it, without the
    // ceremony.
    if (LevelAppeal() - mAppealInFlight >= SealThreshold()) {
        mSealOn = true;
        // The last frame is the finished seal. Without the animation the number is 0, and PostDraw
        // skips the seal anyway.
        mSealFrame = mSeal ? std::max(mSeal->GetFrameCount() - 1, 0) : 0;
    }

    mRewardText = WindowCast<TText>(Require(this, "Text_MonthReward"), &TText::Create);
    mCoinsText = WindowCast<TText>(Require(this, "Text_Coins"), &TText::Create);
    mDebtText = WindowCast<TText>(Require(this, "Text_Debt"), &TText::Create);
    mTimeBar = Require(this, "Bitmap_Timebar");
    mPayBar = Require(this, "Bitmap_Paybar");
    // Both bars are drawn with this one picture, tinted differently. Their windows are hidden
    // below and serve only as positions for DrawBar; without the picture neither bar is drawn.
    if (const TImage* bar = WindowCast<TImage>(mTimeBar, &TImage::Create))
        mBarTexture = bar->GetTexture();
    SetWindowVisible(mTimeBar, false);
    SetWindowVisible(mPayBar, false);
    const char* coins[3] = {"Bitmap_Coin_Down", "Bitmap_Coin_Front", "Bitmap_Coin_Up"};
    for (int i = 0; i < 3; ++i)
        mCoins[i] = Require(this, coins[i]);
    SetWindowVisible(mCoins[0], false);
    SetWindowVisible(mCoins[2], false);

    Open();
    StartFrameTimer(*this);
}

void CBudget::Show()
{
    Open();
}

void CBudget::Hide()
{
    CWindow::Hide();
}

bool CBudget::OnTimer()
{
    // The time and the step come first, because the coin, the seal, the frames and the glow below
    // all work from them.
    mTime = GameTime();
    mDelta = mClock.Elapsed(mTime);
    UpdateTexts();
    if (const engine::CBudget* budget = LevelBudget()) {
        // True once for each whole month passed: from 3.4 it first holds at 4.0, and storing the
        // new count stops it until 5.0.
        if (std::floor(budget->mElapsedMonths) > mLastPayday) {
            mLastPayday = budget->mElapsedMonths;
            Engine().PlaySound(kSoundPayday, false);
        }
    }
    UpdateCoin(mDelta);
    UpdateRoyalSeal(mDelta);
    UpdatePaydayFrame(mDelta);
    UpdateWagesFrame(mDelta);
    if (mPaydayGlow) {
        // The glow rises for half a second and falls for the next. At 0.25 s the alpha is 0.5, at
        // 0.5 s it is 1, and at 0.75 s it is 0.5 again.
        const float s = 2.0f * mTime;
        const float whole = std::floor(s);
        const bool even = std::fmod(whole, 2.0f) == 0.0f;
        mPaydayGlow->SetAlpha(even ? s - whole : 1.0f - (s - whole));
    }
    return true;
}

void CBudget::UpdateTexts()
{
    const engine::CBudget* budget = LevelBudget();
    SetLabel(mRewardText, engine::CGameEngine::FormatMoney(budget ? budget->mMonthlyIncome : 0));
    if (mAppealText) {
        // Appeal still on its way to the panel is left out, so the number grows as it arrives and
        // agrees with the test that starts the seal ceremony.
        TString appeal = engine::CGameEngine::FormatNumber(LevelAppeal() - mAppealInFlight);
        appeal = appeal.Concat("/").Concat(engine::CGameEngine::FormatNumber(SealThreshold()));
        mAppealText->SetLabel(appeal);
    }
    // The budget already holds the money in flight, so it is taken off here: 500 with 120 on the
    // way shows 380 until that arrives.
    const int32_t coins = budget ? budget->mMoney - mMoneyInFlight : 0;
    SetLabel(mCoinsText, engine::CGameEngine::FormatMoney(std::max(coins, 0)));
    // The counter stops at 0; what the wages took beyond it is owed.
    const bool debt = budget && budget->mMoney < 0;
    // The debt goes by the real balance, not by the counter, so money in flight alone never makes
    // it appear.
    SetWindowVisible(mDebtText, debt);
    if (debt && mDebtText) {
        // The balance is widened before its sign is changed, as the lowest 32-bit value has no
        // positive counterpart; the result is then capped to fit again.
        const auto owed = static_cast<int32_t>(std::min<int64_t>(-static_cast<int64_t>(budget->mMoney), INT32_MAX));
        SetLabel(mDebtText, Fill(*this, "IDS_BUDGET_DEBT", {engine::CGameEngine::FormatMoney(owed)}));
    }
    const bool booked = budget && budget->mPaydayBooked;
    SetWindowVisible(mBookedText, booked);
    if (booked) {
        SetLabel(mBookedText, Fill(*this, "IDS_BUDGET_PAYDAY_BOOKED",
                                   {engine::CGameEngine::FormatMoney(budget->mBookedWages),
                                    engine::CGameEngine::FormatMoney(budget->mBookedIncome)}));
    }
}

void CBudget::UpdateCoin(float delta)
{
    if (mCoinTime != -1.0f && mCoinTime < kCoinSpin) {
        mCoinTime += delta;
        // The pictures follow each other every 0.1 s: front in the first tenth, then up, then
        // down. At 0.25 s the count is 3, and 3 % 3 picks the down picture.
        mCoinFrames = mCoinTime < 0.0f ? 0 : static_cast<int>(mCoinTime / kCoinFrame) + 1;
        for (int i = 0; i < 3; ++i)
            SetWindowVisible(mCoins[i], i == mCoinFrames % 3);
        return;
    }
    // Reached at rest and on the first update after the spin has used up its time; either way the
    // front picture stands alone.
    for (int i = 0; i < 3; ++i)
        SetWindowVisible(mCoins[i], i == kCoinFront);
    mCoinTime = -1.0f;
}

int CBudget::GetCoinShown() const
{
    // Gives the index in mCoins of the first visible picture, or -1 when none is visible.
    for (int i = 0; i < 3; ++i) {
        if (IsWindowVisible(mCoins[i]))
            return i;
    }
    return -1;
}

float CBudget::MonthFraction()
{
    const engine::CBudget* budget = LevelBudget();
    // The part of the current month that has passed: 2.75 months give 0.75.
    return budget ? budget->mElapsedMonths - std::floor(budget->mElapsedMonths) : 0.0f;
}

void CBudget::UpdatePaydayFrame(float delta)
{
    const engine::CBudget* budget = LevelBudget();
    bool down = false;
    // No pay day lies behind the first month, so without this test the frame would come down for
    // the first seconds of a new level.
    if (budget && budget->mElapsedMonths >= 1.0f) {
        const float f = MonthFraction();
        const float month = static_cast<float>(budget->mMonthDuration);
        // The first half covers the end of a month, the second the start of the next. With a month
        // of 60 s the frame is down from about 0.992 of one month to about 0.067 of the following
        // one.
        down = month * (1.0f - f) <= kFrameBeforePayday || month * f <= kFrameAfterPayday;
    }
    if (mPaydayFrame)
        Slide(mPaydayFrameSlide, mPaydayFrame, down, kSlideSpeed * delta);
}

void CBudget::UpdateWagesFrame(float delta)
{
    const engine::CBudget* budget = LevelBudget();
    bool warn = false;
    if (budget && budget->mMonthDuration > 0) {
        // Seconds until the next pay day: with a month of 60 s of which 0.75 has passed, 15
        // remain.
        const float toPayday = static_cast<float>(budget->mMonthDuration) * (1.0f - MonthFraction());
        // The balance the pay day would leave, in 64 bits so that the sum cannot overflow. Money
        // 100, income 50 and wages 200 give -50, a warning that 50 is short. A balance below 0 is
        // not enough by itself: wages must also exceed income, so a debt that income is paying
        // down gives no warning.
        const int64_t after = static_cast<int64_t>(budget->mMoney) + budget->mMonthlyIncome - budget->mMonthlyWages;
        // Read afresh each frame, so that a purchase, a sale or a building
        // finished meanwhile changes the warning at once; it gives way to
        // the pay-day frame in the same place.
        warn = budget->NextPayday() != engine::CBudget::EPayday::kNone && toPayday <= kWarnBeforePayday &&
               toPayday > kFrameBeforePayday && after < 0 && budget->mMonthlyWages > budget->mMonthlyIncome;
        // The text is written only while the warning holds, so the frame keeps its last message as
        // it slides away.
        if (warn) {
            const int32_t shortBy = static_cast<int32_t>(std::min<int64_t>(-after, INT32_MAX));
            SetLabel(mWagesText, Fill(*this, "IDS_BUDGET_WAGES_WARNING",
                                      {engine::CGameEngine::FormatMoney(budget->mMonthlyWages),
                                       engine::CGameEngine::FormatMoney(shortBy)}));
        }
    }
    if (mWagesFrame)
        Slide(mWagesFrameSlide, mWagesFrame, warn, kSlideSpeed * delta);
}

void CBudget::UpdateRoyalSeal(float delta)
{
    // Appeal in flight does not count yet, so the ceremony waits until enough of it has reached
    // the panel.
    const bool held = LevelAppeal() - mAppealInFlight >= SealThreshold();
    // A loss is handled only after the ceremony has ended. It plays the loss animation on the
    // overlay and puts the seal, ring and frame back to their starting state, so that the seal can
    // be earned again with a full ceremony.
    if (mSealOn && !mSealAnimating && !held) {
        if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay()) {
            const TColor white(1.0f, 1.0f, 1.0f, 1.0f);
            overlay->AddAnimation(kLostLayer, mLost, kLostPoint, kLostPoint, white, white, false, false, 9999.0f,
                                  0.1f, 0, true);
        }
        mSealTime = -1.0f;
        mSealOn = false;
        mSealFrame = -1;
        mRing.mCurrent = mRing.mHidden;
        mSealFrameSlide.mCurrent = mSealFrameSlide.mHidden;
        if (mSealFrameWindow)
            Slide(mSealFrameSlide, mSealFrameWindow, false, 0.0f);
        return;
    }
    if (!held && !mSealAnimating)
        return;
    // The update after the ceremony's last one comes here and clears mSealAnimating. Only then can
    // a loss be noticed, so appeal that dropped during the ceremony takes the seal away one update
    // later.
    if (mSealOn) {
        mSealAnimating = false;
        mSealSoundArmed = true;
        return;
    }
    // The first update only starts the clock; the ceremony moves from the next one on.
    if (mSealTime == -1.0f) {
        mSealAnimating = true;
        mSealTime = 0.0f;
        return;
    }
    // Once started the ceremony runs to its end.
    mSealTime += delta;
    // Marks the seal as held and leaves mSealFrame at its last value, which PostDraw goes on
    // drawing.
    if (mSealTime >= kSealDuration) {
        mSealOn = true;
        mSealTime = kSealDuration;
        return;
    }
    // Frame 3 stays for two frame times.
    mSealFrame = static_cast<int>(mSealTime / kSealFrameTime);
    // At 0.7 s and at 0.9 s the result is frame 3, and at 1.1 s it is frame 4, the one that
    // sounds.
    if (mSealFrame > 3)
        --mSealFrame;
    const int lastFrame = mSeal ? mSeal->GetFrameCount() - 1 : 0;
    // A short animation stays on its last frame, and a missing or empty one gives 0 and not a
    // negative number.
    mSealFrame = std::max(std::min(mSealFrame, lastFrame), 0);
    // Frame 4 lasts for several updates; the flag lets the sound play once and is set again when
    // the ceremony is over.
    if (mSealFrame == kSealSoundFrame && mSealSoundArmed) {
        Engine().PlaySound(kSoundSeal, false);
        mSealSoundArmed = false;
    }
    // Past the time limit the ring goes back up, and the clamp below holds it at either end.
    mRing.mCurrent.y += (mSealTime < kRingDownUntil ? kRingSpeed : -kRingSpeed) * delta;
    mRing.mCurrent.y = std::clamp(mRing.mCurrent.y, mRing.mHidden.y, mRing.mShown.y);
    if (mSealFrameWindow) {
        // In these 2.5 s the frame can travel 200 pixels. A taller one would not reach its shown
        // place, and the text below would then never switch.
        const bool down = kFrameDownFrom < mSealTime && mSealTime < kFrameDownUntil;
        Slide(mSealFrameSlide, mSealFrameWindow, down, kSlideSpeed * delta);
    }
    // Comparing floats for equality works here because the clamp in Slide sets exactly the shown
    // value once the frame arrives.
    const bool turnedOn = mSealFrameWindow && mSealFrameSlide.mCurrent.y == mSealFrameSlide.mShown.y
                          && mSealTime > kTextSwitchAfter;
    SetWindowVisible(mSealTurnOn, turnedOn);
    SetWindowVisible(mSealTurnOff, !turnedOn);
}

float CBudget::TimeLeft() const
{
    const engine::CBudget* budget = LevelBudget();
    // A level without pay days has no time to show.
    if (!budget || budget->mLastMonth <= 0.0f)
        return 0.0f;
    // With 12 months in all and 3 gone the share is 0.75; past the last month it stays 0.
    return std::clamp(1.0f - budget->mElapsedMonths / budget->mLastMonth, 0.0f, 1.0f);
}

void CBudget::DrawBar(TWindow* bar, float share, const TColor& tint)
{
    if (!bar || !mBarTexture)
        return;
    // The bar may sit deeper in the panel's tree than a direct child.
    TPoint at{0, 0};
    // The bar's own origin goes to screen coordinates and from there to this panel's, whatever
    // windows lie between.
    bar->ClientToScreen(at);
    ScreenToClient(at);
    TDrawParams params(TVec2(static_cast<float>(at.x), static_cast<float>(at.y)), 1.0f, 1.0f,
                       TDrawParams::kUseSource | TDrawParams::kUsePivot);
    params.mColor = tint;
    // The picture is cut off at the right, not squeezed: 200 pixels at a share of 0.75 draw the
    // left 150.
    const int width = static_cast<int>(static_cast<float>(mBarTexture->GetWidth()) * share);
    params.mSource = TRect(0, 0, width, mBarTexture->GetHeight());
    mBarTexture->Draw(params);
}

void CBudget::PostDraw()
{
    CWindow::PostDraw();
    TRenderer* renderer = TRenderer::Instance();
    // Begin2d is called only when 2-D drawing is not already on.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    // Green at the start, yellow at half time, red at the end.
    const float s = TimeLeft();
    // The two halves meet at half time, where both give red 234 and green 241. At the start red is
    // 43 and green 241; at the end red is 241 and green 32.
    const float red = s >= 0.5f ? 234.0f - 382.0f * (s - 0.5f) : 241.0f - 14.0f * s;
    const float green = s >= 0.5f ? 241.0f : 32.0f + 418.0f * s;
    DrawBar(mTimeBar, s, TColor(red / 255.0f, green / 255.0f, 32.0f / 255.0f, 1.0f));
    // This bar grows through the month and starts again at each pay day, while the time bar above
    // only shrinks.
    DrawBar(mPayBar, MonthFraction(), kPayBarTint);

    if (mSealFrame != -1 && mSeal) {
        mSeal->SetCurrentFrame(mSealFrame);
        mSeal->Draw(TDrawParams(kSealPoint));
    }
    // In its hidden place the ring is not drawn at all.
    if (mRing.mCurrent.y != mRing.mHidden.y && mRingAnimation) {
        mRingAnimation->SetCurrentFrame(0);
        TDrawParams params(mRing.mCurrent, 1.0f, 1.0f, TDrawParams::kUsePivot);
        mRingAnimation->Draw(params);
    }
    // The reward text's windows begin 2-D drawing of their own.
    scope.End();
    if (mRewardText)
        mRewardText->DrawTree(0);
}

bool CBudget::ContainsPoint(TPoint point, bool)
{
    // Hits are decided by the background attached in PostCreate, not by this window's own
    // rectangle.
    return mBackground.Contains(point);
}

bool CBudget::OnMouseDown(TPoint)
{
    return mBackground.CancelPlacement();
}

bool CBudget::OnMouseUp(TPoint)
{
    return mBackground.CancelPlacement();
}

bool CBudget::OnMouseMove(TPoint)
{
    return mBackground.IsUnderCursor();
}

void CBudget::AddMoneyShown(int amount)
{
    // Call this when money sets off towards the counter, and ArriveMoney with the same total
    // later; any difference would stay in the displayed amount.
    mMoneyInFlight += amount;
}

void CBudget::ArriveMoney(int amount, bool spin)
{
    mMoneyInFlight -= amount;
    if (spin)
        mCoinTime = 0.0f;
    // The event waits for the last arrival: with 30 and 20 on the way, the first to land leaves a
    // rest and sends nothing, and the second brings the sum to 0.
    if (mMoneyInFlight == 0)
        Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventMoneyArrived, this));
}

void CBudget::AddAppealShown(int amount)
{
    // Holds back the displayed appeal, and with it the royal seal, until SubtractAppealPending
    // takes the same amount off again.
    mAppealInFlight += amount;
}

void CBudget::SubtractAppealPending(int amount, int)
{
    mAppealInFlight -= amount;
}

int CBudget::GetFoot() const
{
    // Finds the lowest screen edge the pay-day and seal frames reach when fully down, wherever
    // they are now: a bottom at 60 with 40 pixels still to go counts as 100. With neither frame
    // the result is 0.
    int foot = 0;
    for (const auto& [slide, frame] : {std::pair{&mPaydayFrameSlide, mPaydayFrame},
                                       std::pair{&mSealFrameSlide, mSealFrameWindow}}) {
        if (frame)
            foot = std::max(foot, frame->GetScreenRect().mBottom
                                      + static_cast<int>(slide->mShown.y - slide->mCurrent.y));
    }
    return foot;
}

TPoint CBudget::GetMoneyTarget()
{
    // Flying money aims at the counter's top left corner, or at the panel's own if the layout
    // lacks the counter.
    const TRect rect = mCoinsText ? mCoinsText->GetScreenRect() : GetScreenRect();
    return TPoint{rect.mLeft, rect.mTop};
}

TPoint CBudget::GetAppealTarget()
{
    const TRect rect = mAppealText ? mAppealText->GetScreenRect() : GetScreenRect();
    return TPoint{rect.mLeft, rect.mTop};
}

} // namespace ui
