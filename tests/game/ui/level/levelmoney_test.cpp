// The money as a new player meets it on shipped levels played through their
// screens: every purchase the money does not cover, wherever it is asked,
// says so on the screen and spends nothing.
#include "core/windows/text.h"
#include "game/core/level.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/workertyperesume.h"
#include "game/tutorials/tipmoney.h"
#include "game/tutorials/tutorialtip.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

class LevelMoneyTest;

// A purchase asked for on the level's screen, as the player asks for it.
struct TPurchase {
    const char* mName;
    int mLevel;
    void (LevelMoneyTest::*mAsk)();
};

void PrintTo(const TPurchase& purchase, std::ostream* out)
{
    *out << purchase.mName;
}

class LevelMoneyTest : public TShippedLevelTest, public testing::WithParamInterface<TPurchase> {
public:
    LevelMoneyTest() { mNewPlayer = true; }

    // The level played without its tutorial, the tips on.
    void Play(int level)
    {
        Engine().GetProfiles().GetCurrentProfile()->SetInt("tutsenabled", 0);
        OpenAndPlay(level);
    }

    // What the level holds that a purchase may spend: the money and every
    // stock.
    static std::vector<int32_t> Holdings()
    {
        std::vector<int32_t> held{Level().mBudget.mMoney};
        const engine::CMaterialManager& materials = Level().mMaterials;
        for (int i = 0; i < materials.mCount; ++i)
            held.push_back(materials.mMaterials[i].mStock);
        return held;
    }

    // The screen says that the money is short: the money tip's panel the
    // first time, the money notice after; or the message box of a refused
    // placement.
    bool SaysNotEnoughMoney()
    {
        if (ui::IsWindowVisible(Cached(Slot::TipMoney)))
            return true;
        auto* tip = Cached<ui::CTutorialTip>(Slot::TutorialTip);
        if (ui::IsWindowVisible(tip) &&
            Shows(tip, "Text_Message", Level().mBudget.PaydayText("IDS_TUTORIAL_TIP_02").CStr()))
            return true;
        TWindow* box = Cached(Slot::Messagebox);
        return IsOnScreen(box) && Shows(box, "Text_Title", "IDS_MESSAGEBOX_TITLE_NOT_ENOUGH_MONEY");
    }

    // The building panel of the site the build menu offers: the menu
    // opened, the tab chosen, the button pressed.
    void FromTheBuildMenu(const char* tab, const char* button)
    {
        ClickOn(Cached(Slot::PanelSupport)->FindChild("Button_Build", -1));
        Frames(2);
        TWindow* menu = Cached(Slot::BuildPanel);
        ClickOn(menu->FindChild(tab, -1));
        Frames(1);
        ClickOn(menu->FindChild(button, -1));
    }

    void Gazebo() { FromTheBuildMenu("Button_Tab2", "Button_Gazebo"); }
    void SawmillFromTheBuildMenu() { FromTheBuildMenu("Button_Tab1", "Button_WoodProcessing"); }
    void SawmillsOwnBuild() { ClickOn(Find("Processing00")->FindChild("Button_Build", -1)); }

    void PackOfWood() { BuyPackOfWood(); }

    // The lodging's pop-up risen under the pointer, and its button pressed.
    void FromTheUpgrades(const char* button)
    {
        Hover(Find("Support_A"));
        TWindow* popup = Cached(Slot::MiniforceUpgrades);
        ASSERT_TRUE(ui::IsWindowVisible(popup));
        ClickOn(popup->FindChild(button, -1));
    }
    void MoreWorkers() { FromTheUpgrades("Button_Workforce"); }
    void Umbrellas() { FromTheUpgrades("Button_Umbrellas"); }

    void Doctor()
    {
        Level().mWorkers.MakeSick(core::MakeId("BUIL"));
        Frames(2);
        ClickOn(Find("Support_B")->FindChild("Button_Doctor", -1));
    }

    void Hire() { ClickOn(Find("Button_Hire00")); }

    // The money gone while the player places a gazebo chosen when it was
    // there.
    void PlacingAfterTheMoneyWent()
    {
        Level().mBudget.mMoney = 5000;
        FromTheBuildMenu("Button_Tab2", "Button_Gazebo");
        Frames(2);
        auto* view = Cached<ui::CLevel>(Slot::Level);
        ASSERT_TRUE(view->IsPlacing());
        Level().mBudget.mMoney = 0;
        ClickAt(400, 300);
    }

private:

    static bool Shows(TWindow* window, const char* name, const char* label)
    {
        auto* text = ui::WindowCast<TText>(window ? window->FindChild(name, -1) : nullptr, &TText::Create);
        auto* game = ui::WindowCast<ui::CWindow>(window);
        return text && game && text->GetLabel() == game->LookupString(label);
    }
};

TEST_P(LevelMoneyTest, APurchaseTheMoneyDoesNotCoverSaysSoAndSpendsNothing)
{
    Play(GetParam().mLevel);
    Level().mBudget.mMoney = 0;
    Frames(2);
    const std::vector<int32_t> held = Holdings();
    (this->*GetParam().mAsk)();
    if (HasFatalFailure())
        return;
    Frames(10);
    EXPECT_TRUE(SaysNotEnoughMoney()) << "nothing on the screen says that the money is short";
    EXPECT_EQ(Holdings(), held);
    EXPECT_FALSE(Cached<ui::CLevel>(Slot::Level)->IsPlacing());
}

INSTANTIATE_TEST_SUITE_P(
    EverySpending, LevelMoneyTest,
    testing::Values(TPurchase{"Gazebo", 26, &LevelMoneyTest::Gazebo},
                    TPurchase{"SawmillFromTheBuildMenu", 26, &LevelMoneyTest::SawmillFromTheBuildMenu},
                    TPurchase{"SawmillsOwnBuild", 26, &LevelMoneyTest::SawmillsOwnBuild},
                    TPurchase{"PackOfWood", 26, &LevelMoneyTest::PackOfWood},
                    TPurchase{"MoreWorkers", 26, &LevelMoneyTest::MoreWorkers},
                    TPurchase{"Umbrellas", 26, &LevelMoneyTest::Umbrellas},
                    TPurchase{"Doctor", 26, &LevelMoneyTest::Doctor},
                    TPurchase{"Hire", 4, &LevelMoneyTest::Hire},
                    TPurchase{"GazeboOnAnEarlyLevel", 5, &LevelMoneyTest::Gazebo},
                    TPurchase{"DoctorOnAnEarlyLevel", 5, &LevelMoneyTest::Doctor},
                    TPurchase{"PlacingAfterTheMoneyWent", 26, &LevelMoneyTest::PlacingAfterTheMoneyWent}),
    [](const testing::TestParamInfo<TPurchase>& info) { return std::string(info.param.mName); });

// What the money tip advises a player short of money: to wait for pay day
// only while one is still to come and brings more than its wages take.
struct TPaydayAdvice {
    const char* mName;
    void (*mSet)(engine::CBudget& budget);
    const char* mTip;
};

void PrintTo(const TPaydayAdvice& advice, std::ostream* out)
{
    *out << advice.mName;
}

class LevelPaydayAdviceTest : public TShippedLevelTest, public testing::WithParamInterface<TPaydayAdvice> {
public:
    LevelPaydayAdviceTest() { mNewPlayer = true; }
};

TEST_P(LevelPaydayAdviceTest, TheMoneyTipAdvisesWaitingOnlyWhenPayDayHelps)
{
    Engine().GetProfiles().GetCurrentProfile()->SetInt("tutsenabled", 0);
    OpenAndPlay(5);
    engine::CBudget& budget = Level().mBudget;
    GetParam().mSet(budget);
    budget.mMoney = 0;
    Frames(2);
    ClickOn(Cached(Slot::PanelSupport)->FindChild("Button_Build", -1));
    Frames(2);
    TWindow* menu = Cached(Slot::BuildPanel);
    ClickOn(menu->FindChild("Button_Tab2", -1));
    Frames(1);
    ClickOn(menu->FindChild("Button_Gazebo", -1));
    Frames(10);
    auto* tip = Cached<ui::CTutorialTip>(Slot::TutorialTip);
    ASSERT_TRUE(IsOnScreen(tip));
    auto* text = ui::WindowCast<TText>(tip->FindChild("Text_Message", -1), &TText::Create);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->GetLabel().CStr()), tip->LookupString(GetParam().mTip).CStr());
}

INSTANTIATE_TEST_SUITE_P(
    EachPayday, LevelPaydayAdviceTest,
    testing::Values(TPaydayAdvice{"WagesTakeMore",
                                  [](engine::CBudget& b) { b.mMonthlyWages = b.mMonthlyIncome + 100; },
                                  "IDS_TUTORIAL_TIP_02_WAGES"},
                    TPaydayAdvice{"NoneLeft",
                                  [](engine::CBudget& b) {
                                      b.mMonthlyWages = 0;
                                      b.mElapsedMonths = b.mLastBookedMonth = b.mLastMonth - 0.5f;
                                  },
                                  "IDS_TUTORIAL_TIP_02_NO_PAYDAY"}),
    [](const testing::TestParamInfo<TPaydayAdvice>& info) { return std::string(info.param.mName); });

// The budget's board on a level played: what it tells of the money.
class LevelBudgetTellingTest : public TShippedLevelTest {
protected:
    // The level played; its money will run short at pay day.
    void Play(int level) { OpenAndPlay(level); }

    std::string Label(const char* name)
    {
        auto* text = ui::WindowCast<TText>(Find(name), &TText::Create);
        return text ? text->GetLabel().CStr() : "";
    }
    // The frame has slid out from behind the board, where it reads.
    bool IsDown(const char* frame)
    {
        TWindow* window = Find(frame);
        TWindow* board = Find("Budget")->GetParent()->FindChild("Bitmap_Background", 1);
        return window && board && window->GetScreenRect().mTop >= board->GetScreenRect().mBottom;
    }
    // Runs the level on to the given game seconds before the next pay day.
    void RunTo(float before)
    {
        const engine::CBudget& budget = Level().mBudget;
        const auto left = [&budget] {
            const float fraction = budget.mElapsedMonths - std::floor(budget.mElapsedMonths);
            return static_cast<float>(budget.mMonthDuration) * (1.0f - fraction);
        };
        for (int i = 0; i < 2000 && left() > before; ++i)
            Frames(1, 100);
    }
    // ... and through the next pay day.
    void RunThroughPayday()
    {
        const float month = std::floor(Level().mBudget.mElapsedMonths);
        for (int i = 0; i < 2000 && std::floor(Level().mBudget.mElapsedMonths) == month; ++i)
            Frames(1, 100);
    }
    static std::string Money(int32_t amount) { return engine::CGameEngine::FormatMoney(amount).CStr(); }
    static std::string WarningFor(int32_t shortBy)
    {
        return "Wages " + Money(Level().mBudget.mMonthlyWages) + " at pay day: " + Money(shortBy) + " short!";
    }
};

// A market still open when the level is won sells nothing more: a press
// on its buttons takes no coin and brings no load.
TEST_F(LevelBudgetTellingTest, AMarketStillOpenAtTheWinSellsNothing)
{
    Play(26);
    Level().mBudget.AddMoney(5000);
    Hover(Find("Material00"));
    TWindow* shop = Cached(Slot::Minishop);
    ASSERT_TRUE(ui::IsWindowVisible(shop));
    mMain->OnKeyDown('W', 0);
    Frames(20);
    ASSERT_TRUE(Level().IsOver());
    const int32_t coins = Level().mBudget.mMoney;
    const int32_t wood = Level().mMaterials.mMaterials[0].mStock;
    for (const char* button : {"Button_Buy", "Button_BuyMore"}) {
        SCOPED_TRACE(button);
        if (ui::IsWindowVisible(shop))
            ClickOn(shop->FindChild(button, -1));
        Frames(10);
        EXPECT_EQ(Level().mBudget.mMoney, coins);
        EXPECT_EQ(Level().mMaterials.mMaterials[0].mStock, wood);
    }
}

// The money notice says by how much the money falls short of what it could
// not pay, as the money stands.
TEST_F(LevelBudgetTellingTest, TheMoneyNoticeSaysHowMuchTheMoneyLacks)
{
    Play(26);
    Level().mBudget.mMoney = 3;
    Manager().OpenTipMoney(250);
    Frames(2);
    auto* notice = Cached<ui::CTipMoney>(Slot::TipMoney);
    ASSERT_TRUE(IsOnScreen(notice));
    const auto words = [notice] {
        auto* text = ui::WindowCast<TText>(notice->FindChild("Text_Message", -1), &TText::Create);
        return text ? std::string(text->GetLabel().CStr()) : std::string();
    };
    EXPECT_EQ(words(), "Not enough money: " + Money(247) + " short");
    Level().mBudget.mMoney = 4;
    Frames(1);
    EXPECT_EQ(words(), "Not enough money: " + Money(246) + " short");
}

TEST_F(LevelBudgetTellingTest, APayDayTellsTheWagesAndTheIncomeItBooked)
{
    Play(26);
    ASSERT_NE(PlaceAndBuild(), nullptr);
    const engine::CBudget& budget = Level().mBudget;
    ASSERT_GT(budget.mMonthlyWages, 0);
    ASSERT_GT(budget.mMonthlyIncome, 0);
    RunThroughPayday();
    Frames(10, 100);
    ASSERT_TRUE(IsDown("Bitmap_Payday_Frame"));
    EXPECT_TRUE(IsOnScreen(Find("Text_Payday_Booked")));
    EXPECT_EQ(Label("Text_Payday_Booked"),
              "Wages -" + Money(budget.mMonthlyWages) + ", income +" + Money(budget.mMonthlyIncome));
}

TEST_F(LevelBudgetTellingTest, ADebtIsToldBesideTheCounterThatStaysAtZero)
{
    Play(26);
    Level().mBudget.mMoney = -1234;
    Frames(2);
    ASSERT_NE(Find("Text_Debt"), nullptr);
    EXPECT_EQ(Label("Text_Coins"), "0");
    EXPECT_TRUE(IsOnScreen(Find("Text_Debt")));
    EXPECT_EQ(Label("Text_Debt"), "In debt: " + Money(1234));
    Level().mBudget.mMoney = 0;
    Frames(2);
    EXPECT_FALSE(IsOnScreen(Find("Text_Debt")));
}

// Month after month the wages pass the money: each pay day is warned of
// long before it comes, until its own frame takes the warning's place; with
// the money to pay them, none is.
TEST_F(LevelBudgetTellingTest, WagesTheMoneyWillNotCoverAreWarnedOfInGoodTimeUntilThePayDay)
{
    Play(26);
    const engine::CBudget& budget = Level().mBudget;
    ASSERT_GT(budget.mMonthlyWages, budget.mMonthlyIncome);
    Level().mBudget.mMoney = budget.mMonthlyWages - 100;
    for (int month = 0; month < 2; ++month) {
        SCOPED_TRACE("month " + std::to_string(month));
        RunTo(30.0f);
        EXPECT_FALSE(IsDown("Bitmap_Wages_Frame"));
        for (const float before : {20.0f, 5.0f}) {
            RunTo(before);
            ASSERT_TRUE(IsDown("Bitmap_Wages_Frame")) << before << " s before the pay day";
            EXPECT_TRUE(IsOnScreen(Find("Text_Wages")));
            EXPECT_EQ(Label("Text_Wages"), WarningFor(budget.mMonthlyWages - budget.mMoney - budget.mMonthlyIncome));
        }
        RunThroughPayday();
        Frames(10, 100);
        EXPECT_FALSE(IsDown("Bitmap_Wages_Frame"));
        Level().mBudget.mMoney = budget.mMonthlyWages - 100;
    }
    Level().mBudget.mMoney = budget.mMonthlyWages;
    RunTo(30.0f);
    for (int i = 0; i < 300; ++i) {
        Frames(1, 100);
        ASSERT_FALSE(IsDown("Bitmap_Wages_Frame")) << "warned with the money for the wages";
    }
}

// The warning follows the money: a purchase made while it shows deepens the
// shortfall it tells, and one that leaves the wages uncovered after the
// warning's time began brings it out.
TEST_F(LevelBudgetTellingTest, APurchaseBeforeThePayDayChangesItsWarning)
{
    Play(26);
    const engine::CBudget& budget = Level().mBudget;
    ASSERT_GT(budget.mMonthlyWages, budget.mMonthlyIncome);
    const int32_t covered = budget.mMonthlyWages - budget.mMonthlyIncome;
    for (const int32_t shortBy : {100, 0}) {
        SCOPED_TRACE("short by " + std::to_string(shortBy));
        Level().mBudget.mMoney = covered - shortBy;
        RunTo(20.0f);
        ASSERT_EQ(IsDown("Bitmap_Wages_Frame"), shortBy > 0);
        const int32_t money = budget.mMoney;
        BuyPackOfWood();
        Frames(10);
        const int32_t spent = money - budget.mMoney;
        ASSERT_GT(spent, 0) << "the pack was not bought";
        ASSERT_TRUE(IsDown("Bitmap_Wages_Frame"));
        EXPECT_EQ(Label("Text_Wages"), WarningFor(shortBy + spent));
        RunThroughPayday();
        Frames(10, 100);
    }
}

} // namespace
