// The material counters and the mini-shop on the fixture level: the row's
// counters and shift, the stock shown, the shop opened over the counter
// under the mouse and kept open above it, the packs' prices and purchases
// through the engine, a vetoed or refused purchase, and the closing clicks.
#include "core/platform/platformevent.h"
#include "game/engine/customevent.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "tests/game/ui/headsupfixture.h"

#include <string>
#include <vector>

namespace {

class MinishopTest : public THeadsUpTest {
protected:
    void SetUp() override
    {
        THeadsUpTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadStrings({{"NAME_WOOD", "Wood"}, {"NAME_STONE", "Stone"}, {"IDS_MAIN_PANEL_MINISHOP_BUTTON_BUY", "Buy *"}});
    }

    void Open(int levelNumber = 3)
    {
        OpenLevel();
        Level().mLevelNumber = levelNumber;
        UseMaterials();
        OpenStorePanels();
        TickCounters();
    }

    void TickCounters()
    {
        for (int i = 0; i < 5; ++i)
            Counter(i)->OnTimer();
        mShop->OnTimer();
    }

    // The mouse moves to the point and every counter and the shop look.
    void Hover(int x, int y)
    {
        MoveMouse(x, y);
        TickCounters();
    }

    static engine::CMaterial& Wood() { return *engine::CGameEngine::GetMaterialManager()->GetMaterial(kMt01); }
    std::string Text(TWindow* window, const char* child) { return Label(window->FindChild(child, -1)); }
    ui::CButton* Button(const char* name) { return Find<ui::CButton>(name); }
};

TEST_F(MinishopTest, TheRowShowsEachRawMaterialsStock)
{
    Open();
    EXPECT_EQ(Counter(0)->GetMaterial(), &Wood());
    EXPECT_EQ(Counter(1)->GetMaterial()->GetId(), kMt02);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(Counter(i)->GetMaterial(), nullptr) << i;
        EXPECT_FALSE(ui::IsWindowVisible(Counter(i))) << i;
    }
    EXPECT_TRUE(ui::IsWindowVisible(Counter(0)));
    EXPECT_EQ(Text(Counter(0), "Text_Material_Units"), "5");
    Wood().mStock = 12;
    TickCounters();
    EXPECT_EQ(Text(Counter(0), "Text_Material_Units"), "12");
    EXPECT_EQ(mWarehouse->FindCounter(kMt02), Counter(1));
    EXPECT_EQ(mWarehouse->FindCounter(core::MakeId("MT09")), nullptr);
    // Nothing hidden: the row moves by the layout's offset only.
    EXPECT_EQ(Find("MainPanelMaterials")->GetRect().mLeft, 63);
}

TEST_F(MinishopTest, ProcessedMaterialsAreLeftOutAndEarlyLevelsHideTheFourth)
{
    // A third raw material 'MT04' and the processed planks.
    core::CCore& data = *engine::CGameEngine::GetCore();
    for (const char* id : {"MT04", "MT05"}) {
        core::CMaterial& material = *data.mMaterials.TakeSlot();
        material.mId = material.mType = core::MakeId(id);
        material.mProcessed = std::string(id) == "MT05";
        core::CMaterialTypeResume& entry = *LevelData().mMaterials.TakeSlot();
        entry.mMaterial = material.mId;
        entry.mInitialNumber = 1;
    }
    struct Case {
        int level;
        int rowX;
        bool fourthShown;
    };
    for (const Case& c : {Case{3, 63, true}, Case{2, 63 + 25, false}}) {
        SCOPED_TRACE(c.level);
        Open(c.level);
        EXPECT_EQ(Find("MainPanelMaterials")->GetRect().mLeft, c.rowX);
        EXPECT_EQ(mWarehouse->FindCounter(core::MakeId("MT04")) != nullptr, c.fourthShown);
        EXPECT_EQ(mWarehouse->FindCounter(core::MakeId("MT05")), nullptr);
        Find("Warehouse")->SetName("OldWarehouse");
        Find("MainPanelMaterials")->SetName("OldRow");
        Find("Minishop")->SetName("OldShop");
        Find("Burglar")->SetName("OldBurglar");
        for (int i = 0; i < 5; ++i)
            Counter(i)->SetName("OldCounter");
    }
}

TEST_F(MinishopTest, TheShopOpensAboveTheCounterAndStaysOpenWithinItsColumn)
{
    Open();
    // The first counter spans (563, 40) to (613, 100) on the screen.
    Hover(580, 70);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMaterialCounterRest), 1);
    ASSERT_TRUE(ui::IsWindowVisible(mShop));
    EXPECT_EQ(mShop->GetCounter(), Counter(0));
    EXPECT_EQ(mShop->GetRect().mLeft, 563 - 20);
    EXPECT_EQ(mShop->GetRect().mTop, 40 - 138);
    EXPECT_EQ(Text(mShop, "Text_Title"), "Wood");
    EXPECT_EQ(Text(Button("Button_Buy"), "Button_Text"), std::string("Buy ") + engine::CGameEngine::FormatNumber(1).CStr());
    EXPECT_EQ(Text(Button("Button_BuyMore"), "Button_Text"),
              std::string("Buy ") + engine::CGameEngine::FormatNumber(5).CStr());
    EXPECT_EQ(Text(Button("Button_Buy"), "Text_Cost"), engine::CGameEngine::FormatMoney(10).CStr());
    EXPECT_EQ(Text(Button("Button_BuyMore"), "Text_Cost"), engine::CGameEngine::FormatMoney(40).CStr());

    // Up the counter's column the shop stays, up to 140 pixels above it.
    struct Case {
        int x, y;
        bool open;
    };
    const Case cases[] = {{580, 20, true}, {613, -100, true}, {580, -101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Hover(580, 70);
        Hover(c.x, c.y);
        EXPECT_EQ(ui::IsWindowVisible(mShop), c.open);
    }
    // Sideways out of the column it closes; a right click anywhere closes it.
    Hover(580, 70);
    Hover(500, 50);
    EXPECT_FALSE(ui::IsWindowVisible(mShop));
    Hover(580, 70);
    Mouse(kEventOtherButton, 100, 300, kRightDown);
    EXPECT_FALSE(ui::IsWindowVisible(mShop));
    // A left click outside its background closes it, one inside does not.
    Hover(580, 70);
    MoveMouse(600, 20);
    Mouse(kEventLeftDown, 600, 20);
    EXPECT_TRUE(ui::IsWindowVisible(mShop));
    MoveMouse(300, 300);
    Mouse(kEventLeftDown, 300, 300);
    EXPECT_FALSE(ui::IsWindowVisible(mShop));
}

TEST_F(MinishopTest, PacksAreBoughtAtTheEnginesPrice)
{
    Open();
    Hover(580, 70);
    struct Case {
        const char* button;
        int32_t stock;
        int32_t cost;
    };
    // One unit for its price; five for four.
    for (const Case& c : {Case{"Button_Buy", 6, 10}, Case{"Button_BuyMore", 11, 40}}) {
        SCOPED_TRACE(c.button);
        const int32_t money = Level().mBudget.mMoney;
        mEvents.mCodes.clear();
        mShop->OnAction(Button(c.button));
        EXPECT_EQ(Wood().mStock, c.stock);
        EXPECT_EQ(Level().mBudget.mMoney, money - c.cost);
        EXPECT_EQ(mEvents.mCodes, (std::vector<int>{tutorials::kEventBuyingMaterial,
                                                    tutorials::kEventMaterialBought}));
    }
}

TEST_F(MinishopTest, AVetoedPressBuysNothingAndARefusedPurchasePostsItsCost)
{
    Open();
    Hover(580, 70);
    // Money for one unit exactly: the small pack shows no mark, the large one does.
    Level().mBudget.mMoney = 10;
    mShop->OnTimer();
    EXPECT_FALSE(Button("Button_Buy")->IsNotUse());
    EXPECT_TRUE(Button("Button_BuyMore")->IsNotUse());

    // The large pack still posts kEventBuyingMaterial and ends with kEventNotAffordable and its
    // cost.
    mEvents.mCodes.clear();
    mShop->OnAction(Button("Button_BuyMore"));
    EXPECT_EQ(mEvents.mCodes,
              (std::vector<int>{tutorials::kEventBuyingMaterial, tutorials::kEventNotAffordable}));
    EXPECT_EQ(Wood().mStock, 5);
    EXPECT_EQ(Level().mBudget.mMoney, 10);

    // The first tutorial's opening step refuses kEventBuyingMaterial: nothing is bought.
    Engine().SelectTutorial(1);
    ASSERT_FALSE(
        Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventBuyingMaterial, mShop)));
    mEvents.mCodes.clear();
    mShop->OnAction(Button("Button_Buy"));
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventBuyingMaterial});
    EXPECT_EQ(Wood().mStock, 5);
    EXPECT_EQ(Level().mBudget.mMoney, 10);
}

} // namespace
