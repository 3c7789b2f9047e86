// The budget display on the fixture level: the bars' tints and widths as
// drawn, the counters with money and appeal in flight, kEventMoneyArrived, the coin
// spin, the pay-day frame and the royal seal's ceremony, loss and resumed
// display.
#include "core/windows/text.h"
#include "game/engine/gameevent.h"
#include "tests/game/ui/headsupfixture.h"

#include <string>
#include <vector>

namespace {

// The panel with its siblings: the background, the pay-day frame and glow
// and the seal's frame with its two texts.
const char kBudgetScript[] =
    "Bitmap{ name = 'Bitmap_Background', x = 0, y = 0, w = 400, h = 80 }()\n"
    "Bitmap{ name = 'Bitmap_Payday_Frame', x = 100, y = 60, w = 60, h = 30 }()\n"
    "Bitmap{ name = 'Bitmap_Payday_Glow', x = 100, y = 60, image = 'ui/white.png' }()\n"
    "Window{ name = 'Bitmap_RoyalSeal_Frame', x = 300, y = 80, w = 80, h = 40,\n"
    "  Text{ name = 'Text_RoyalSeal_TurnOn', w = 80, h = 20 }, Text{ name = 'Text_RoyalSeal_TurnOff', w = 80, h = 20 } }()\n"
    "CBudget{ name = 'Budget', x = 0, y = 0, w = 400, h = 80,\n"
    "  Text{ name = 'Text_Coins', x = 40, y = 10, w = 100, h = 20 },\n"
    "  Text{ name = 'Text_MonthReward', x = 40, y = 40, w = 100, h = 20 },\n"
    "  Text{ name = 'Text_Appeal', x = 200, y = 10, w = 100, h = 20 },\n"
    "  Bitmap{ name = 'Bitmap_Timebar', x = 150, y = 50, image = 'ui/white.png' },\n"
    "  Bitmap{ name = 'Bitmap_Paybar', x = 150, y = 65, image = 'ui/white.png' },\n"
    "  Bitmap{ name = 'Bitmap_Coin_Down', x = 10, y = 10, w = 20, h = 20 },\n"
    "  Bitmap{ name = 'Bitmap_Coin_Front', x = 10, y = 10, w = 20, h = 20 },\n"
    "  Bitmap{ name = 'Bitmap_Coin_Up', x = 10, y = 10, w = 20, h = 20 } }()\n";

class BudgetTest : public THeadsUpTest {
protected:
    void SetUp() override
    {
        THeadsUpTest::SetUp();
        if (HasFatalFailure())
            return;
        LevelData().mRoyalSealOfQuality = 10;
    }

    // The level's screen with the panel; the level's appeal and months as
    // given when the panel is made.
    void Open(int32_t appeal = 0, float months = 0.0f)
    {
        OpenLevel();
        Level().mAppeal = appeal;
        Level().mBudget.mElapsedMonths = months;
        mBudget = Replace<ui::CBudget>("Budget", ui::CWindowManager::Slot::Budget, kBudgetScript);
        ASSERT_NE(mBudget, nullptr) << Log();
        mSounds.Clear();
    }

    // One frame of the panel's timer.
    void Tick(unsigned milliseconds = 100)
    {
        Frame(milliseconds);
        mBudget->OnTimer();
    }

    // The appeal counter's text against the threshold of 10.
    static std::string Appeal(int32_t appeal)
    {
        return std::string(engine::CGameEngine::FormatNumber(appeal).CStr()) + "/"
               + engine::CGameEngine::FormatNumber(10).CStr();
    }
    std::string Text(const char* name) { return Label(mBudget->FindChild(name, -1)); }
    bool Shown(const char* name) { return ui::IsWindowVisible(Find(name)); }

    ui::CBudget* mBudget = nullptr;
};

TEST_F(BudgetTest, TheTimeBarTurnsFromGreenToYellowToRedAndThePayBarFillsWithTheMonth)
{
    struct Case {
        float months;
        int width;
        int red, green, blue;
    };
    // Six months; the white bar is 200 pixels wide.
    const Case cases[] = {
        {0.0f, 200, 43, 241, 32},
        {3.0f, 100, 234, 241, 32},
        {5.97f, 1, 241, 32, 32},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.months);
        Level().mBudget.mElapsedMonths = c.months;
        const std::vector<uint32_t> screen = DrawScreen();
        EXPECT_TRUE(Near(Pixel(screen, 150, 51), c.red, c.green, c.blue)) << std::hex << Pixel(screen, 150, 51);
        EXPECT_TRUE(Near(Pixel(screen, 150 + c.width - 1, 51), c.red, c.green, c.blue));
        EXPECT_FALSE(Near(Pixel(screen, 150 + c.width, 51), c.red, c.green, c.blue));
    }
    // Half of the fourth month: the pay bar is half full.
    Level().mBudget.mElapsedMonths = 3.5f;
    const std::vector<uint32_t> screen = DrawScreen();
    EXPECT_TRUE(Near(Pixel(screen, 150, 66), 19, 255, 214));
    EXPECT_TRUE(Near(Pixel(screen, 249, 66), 19, 255, 214));
    EXPECT_FALSE(Near(Pixel(screen, 250, 66), 19, 255, 214));
}

TEST_F(BudgetTest, TheBarsFollowThePanelAwayFromTheScreenCorner)
{
    Open();
    Level().mBudget.mElapsedMonths = 3.5f;
    mBudget->MoveTo(60, 100);
    const std::vector<uint32_t> screen = DrawScreen();
    // The bars' own places, 60 right and 100 down; the time bar is past
    // yellow.
    EXPECT_TRUE(Near(Pixel(screen, 210, 151), 235, 206, 32)) << std::hex << Pixel(screen, 210, 151);
    EXPECT_TRUE(Near(Pixel(screen, 210, 166), 19, 255, 214)) << std::hex << Pixel(screen, 210, 166);
    EXPECT_TRUE(Near(Pixel(screen, 309, 166), 19, 255, 214));
    EXPECT_FALSE(Near(Pixel(screen, 310, 166), 19, 255, 214));
}

TEST_F(BudgetTest, ALevelWithoutPayDaysDrawsAnEmptyTimeBar)
{
    Open();
    Level().mBudget.mLastMonth = 0.0f;
    const std::vector<uint32_t> screen = DrawScreen();
    EXPECT_FALSE(Near(Pixel(screen, 150, 51), 241, 32, 32));
    EXPECT_FALSE(Near(Pixel(screen, 150, 51), 43, 241, 32));
}

TEST_F(BudgetTest, MoneyInFlightIsHeldBackAndTheGameHearsWhenTheLastOfItArrives)
{
    Open(7);
    const int32_t money = Level().mBudget.mMoney;
    mBudget->AddMoneyShown(100);
    mBudget->AddMoneyShown(50);
    Tick();
    EXPECT_EQ(Text("Text_Coins"), engine::CGameEngine::FormatMoney(money - 150).CStr());
    mBudget->AddAppealShown(5);
    Tick();
    EXPECT_EQ(Text("Text_Appeal"), Appeal(2));

    mBudget->ArriveMoney(100, false);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMoneyArrived), 0);
    mBudget->ArriveMoney(50, false);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMoneyArrived), 1);
    // Each return to nothing in flight is heard once.
    mBudget->AddMoneyShown(20);
    mBudget->ArriveMoney(20, false);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMoneyArrived), 2);

    // More in flight than the engine's money shows no coins, never a debt.
    mBudget->AddMoneyShown(money + 500);
    Tick();
    EXPECT_EQ(Text("Text_Coins"), engine::CGameEngine::FormatMoney(0).CStr());
    mBudget->SubtractAppealPending(5, 0);
    Tick();
    EXPECT_EQ(Text("Text_Appeal"), Appeal(7));
}

TEST_F(BudgetTest, ArrivingMoneySpinsTheCoinForASecond)
{
    Open();
    EXPECT_EQ(mBudget->GetCoinShown(), 1);
    mBudget->AddMoneyShown(10);
    mBudget->ArriveMoney(10, true);
    // Front, up, down, front ... every tenth of a second.
    const int expected[] = {1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    Tick(50);
    for (int shown : expected) {
        EXPECT_EQ(mBudget->GetCoinShown(), shown);
        Tick(100);
    }
    Tick(100);
    EXPECT_EQ(mBudget->GetCoinShown(), 1);
    EXPECT_FALSE(Shown("Bitmap_Coin_Up"));
    EXPECT_FALSE(Shown("Bitmap_Coin_Down"));
}

TEST_F(BudgetTest, ThePaydayFrameShowsAroundEachPayDayButNotBeforeTheFirst)
{
    // Months of 60 s: the frame comes down in the last half second before a
    // pay day and the first four seconds after it.
    Open(0, 0.995f);
    const ui::CBudget::TSlide& frame = mBudget->GetPaydayFrame();
    EXPECT_EQ(frame.mCurrent.y, 30.0f);
    Tick(500);
    EXPECT_EQ(frame.mCurrent.y, 30.0f);
    EXPECT_EQ(mSounds.Count("play BCOI"), 0);

    Level().mBudget.mElapsedMonths = 1.02f;
    Tick(100);
    EXPECT_EQ(mSounds.Count("play BCOI"), 1);
    EXPECT_NEAR(frame.mCurrent.y, 38.0f, 0.01f);
    for (int i = 0; i < 5; ++i)
        Tick(100);
    EXPECT_EQ(frame.mCurrent.y, 60.0f);
    EXPECT_EQ(Find("Bitmap_Payday_Frame")->GetRect().mTop, 60);
    EXPECT_EQ(mSounds.Count("play BCOI"), 1);

    // Mid-month it goes up again.
    Level().mBudget.mElapsedMonths = 1.5f;
    Tick(100);
    EXPECT_NEAR(frame.mCurrent.y, 52.0f, 0.01f);
}

TEST_F(BudgetTest, TheSealCeremonyRunsItsFiveSecondsOnceAndTheSealIsLostAfterIt)
{
    // Frames of an eighth of a second keep the clock's sums exact.
    Open();
    Tick(125);
    EXPECT_FALSE(mBudget->IsSealAnimating());
    EXPECT_EQ(mBudget->GetSealFrame(), -1);

    Level().mAppeal = 10;
    Tick(125);
    EXPECT_TRUE(mBudget->IsSealAnimating());
    EXPECT_EQ(mBudget->GetSealTime(), 0.0f);
    const ui::CBudget::TSlide& frame = mBudget->GetSealFrameSlide();
    struct Step {
        int ticks;
        int sealFrame;
        float ringY;
        bool frameShown;
        bool turnedOn;
    };
    // Eighths of a second since the start: frame 3 lasts two frame times,
    // the ring comes down until 2 s and goes up after, the 40-pixel frame is
    // down from 2 s until 4 s and the text turns on after 2.3 s.
    const Step steps[] = {
        {4, 2, -115.0f, false, false}, {7, 3, -40.0f, false, false},   {9, 4, -15.0f, false, false},
        {16, 7, -40.0f, true, false},  {20, 7, -140.0f, true, true},   {36, 7, -215.0f, false, false},
    };
    int ticks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ticks);
        for (; ticks < step.ticks; ++ticks)
            Tick(125);
        EXPECT_EQ(mBudget->GetSealFrame(), step.sealFrame);
        EXPECT_EQ(mBudget->GetRingPosition().y, step.ringY);
        EXPECT_EQ(frame.mCurrent.y == frame.mShown.y, step.frameShown);
        EXPECT_EQ(Shown("Text_RoyalSeal_TurnOn"), step.turnedOn);
        EXPECT_EQ(Shown("Text_RoyalSeal_TurnOff"), !step.turnedOn);
        EXPECT_FALSE(mBudget->IsSealOn());
    }
    EXPECT_EQ(mSounds.Count("play RSCS"), 1);

    // The appeal falls during the ceremony: it still runs to its end, then
    // the seal is on for one frame, settles and is lost.
    Level().mAppeal = 3;
    for (; ticks < 40; ++ticks)
        Tick(125);
    EXPECT_TRUE(mBudget->IsSealOn());
    EXPECT_TRUE(mBudget->IsSealAnimating());
    Tick(125);
    EXPECT_TRUE(mBudget->IsSealOn());
    EXPECT_FALSE(mBudget->IsSealAnimating());
    Tick(125);
    EXPECT_FALSE(mBudget->IsSealOn());
    EXPECT_EQ(mBudget->GetSealFrame(), -1);
    EXPECT_EQ(mBudget->GetRingPosition().y, -215.0f);
    EXPECT_EQ(frame.mCurrent.y, frame.mHidden.y);
    EXPECT_EQ(mSounds.Count("play RSCS"), 1);
}

TEST_F(BudgetTest, AResumedLevelAtTheThresholdShowsTheSealWithoutCeremony)
{
    Open(12);
    EXPECT_TRUE(mBudget->IsSealOn());
    EXPECT_EQ(mBudget->GetSealFrame(), 7);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_TRUE(mBudget->IsSealOn());
    EXPECT_FALSE(mBudget->IsSealAnimating());
    EXPECT_EQ(mBudget->GetSealFrame(), 7);
    EXPECT_TRUE(mSounds.Played().empty());
}

TEST_F(BudgetTest, AClickOnTheBackgroundEndsThePlacementAndAPanelWithoutLayoutStillRuns)
{
    DefineSite("ST01", 5, {{10.0f, {}}});
    Open();
    EXPECT_TRUE(mBudget->ContainsPoint(TPoint{0, 0}, false));
    EXPECT_TRUE(mBudget->ContainsPoint(TPoint{399, 79}, false));
    EXPECT_FALSE(mBudget->ContainsPoint(TPoint{400, 79}, false));
    ASSERT_EQ(mLevel->BeginConstruction(Prepare(5)), engine::CLevel::kDone);
    MoveMouse(100, 40);
    EXPECT_TRUE(mBudget->OnMouseDown(TPoint{100, 40}));
    EXPECT_FALSE(mLevel->IsPlacing());
    EXPECT_EQ(mEvents.Count(tutorials::kEventConstructionLeft), 1);
    MoveMouse(500, 300);
    EXPECT_FALSE(mBudget->OnMouseDown(TPoint{500, 300}));

    // A panel whose layout lacks its children logs them and shows nothing.
    Find("Budget")->SetName("FullBudget");
    Run("CBudget{ name = 'Bare', w = 100, h = 20 }()");
    auto* bare = Find<ui::CBudget>("Bare");
    ASSERT_NE(bare, nullptr);
    bare->AddMoneyShown(5);
    bare->ArriveMoney(5, true);
    Tick();
    bare->OnTimer();
    DrawScreen();
    EXPECT_NE(Log().find("no \"Text_Coins\""), std::string::npos);
}

} // namespace
