// What a purchase takes, read on shipped levels through their screens
// before the click that pays it: every button that spends shows its price
// with the materials its work will take, the build menu's balloon tells a
// building's steps and what each needs, and what a bought building still
// waits for.
#include "core/windows/text.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class LevelCostsTest : public TShippedLevelTest {
protected:
    // The label a text of the screen shows; empty when it does not show.
    static std::string Shown(TWindow* text)
    {
        auto* label = ui::WindowCast<TText>(text, &TText::Create);
        return label && IsOnScreen(label) ? label->GetLabel().CStr() : "";
    }


    void OpenTheBuildMenu()
    {
        ClickOn(Cached(Slot::PanelSupport)->FindChild("Button_Build", -1));
        Frames(2);
    }

    // The balloon's lines over the build menu's button.
    std::string Balloon(const char* tab, const char* button)
    {
        TWindow* menu = Cached(Slot::BuildPanel);
        if (tab)
            ClickOn(menu->FindChild(tab, -1));
        Frames(1);
        Hover(menu->FindChild(button, -1), 4);
        std::string lines;
        for (const char* name : {"Text_MonthReward", "Text_NobleAppeal", "Text_Steps"})
            lines += Shown(menu->FindChild(name, -1)) + "|";
        return lines;
    }
};

// A building button of the build menu and what it shows it takes.
struct TBuildingButton {
    const char* mButton;
    const char* mCost;
};

} // namespace

TEST_F(LevelCostsTest, TheBuildMenusBuildingButtonsShowThePriceWithTheMaterialsOfTheirWork)
{
    OpenAndPlay(26);
    OpenTheBuildMenu();
    TWindow* menu = Cached(Slot::BuildPanel);
    // The sawmill's purchase takes the work of both its steps; a support's
    // its first level's.
    const TBuildingButton buttons[] = {
        {"Button_WoodProcessing", "200 + 4 Wood, 2 Stone"},
        {"Button_Warehouse", "100 + 4 Wood"},
        {"Button_PlanningRoom", "80"},
        {"Button_GardenerRoom", "60"},
    };
    for (const TBuildingButton& button : buttons) {
        SCOPED_TRACE(button.mButton);
        TWindow* window = menu->FindChild(button.mButton, -1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Shown(window->FindChild("Text_Cost", -1)), button.mCost);
    }
}

// The balloon over a building tells each step with what it needs, the
// marble of the art gallery, the two steps of the auditorium, the plants of
// the gazebo; over the sawmill what a plank takes once it is built.
TEST_F(LevelCostsTest, TheBalloonTellsEachStepOfABuildingBeforeItIsPlaced)
{
    OpenAndPlay(26);
    OpenTheBuildMenu();
    EXPECT_EQ(Balloon("Button_Tab2", "Button_Gazebo"),
              "8 a month|+10 appeal|Step 1: Architect, 4 Wood\nStep 2: Builder, 2 Plants|");
    EXPECT_EQ(Balloon("Button_Tab3", "Button_ArtGallery"),
              "25 a month|+20 appeal|Step 1: Architect\nStep 2: Builder, 6 Planks\nStep 3: Sculptor, 2 Marble|");
    EXPECT_EQ(Balloon(nullptr, "Button_WoodProcessing"),
              "Each plank: Builder, 2 Wood||Step 1: Builder, 4 Wood\nStep 2: Builder, 2 Stone|");
    EXPECT_EQ(Balloon(nullptr, "Button_GardenerRoom"), "Brings 1 Gardener||Step 1: builds itself|");
}

// The lodging's pop-up: the next level's price with the wood its work
// takes and the workers it brings, the umbrellas with what they are for;
// both priced even when the money does not reach, so that the player knows
// what to save for.
TEST_F(LevelCostsTest, TheUpgradesTellTheirPriceWithTheMaterialsAndWhatTheyBring)
{
    OpenAndPlay(26);
    for (int32_t money : {5000, 0}) {
        SCOPED_TRACE(money);
        Level().mBudget.mMoney = money;
        Hover(Find("Support_A"), 4);
        TWindow* popup = Cached(Slot::MiniforceUpgrades);
        ASSERT_TRUE(ui::IsWindowVisible(popup));
        Frames(2);
        EXPECT_EQ(Shown(popup->FindChild("Button_Workforce", -1)->FindChild("Button_Text", -1)),
                  "More workers 240\n+ 5 Wood\nBrings 1 Architect");
        const std::string umbrellas = engine::CGameEngine::FormatMoney(Level().mWorkers.GetUmbrellaCost()).CStr();
        EXPECT_EQ(Shown(popup->FindChild("Button_Umbrellas", -1)->FindChild("Button_Text", -1)),
                  "Umbrellas " + umbrellas + "\nWork on in the rain");
        Point(400, 300);
        Frames(4);
    }
}

// The sawmill before it is bought tells over its Build what its work takes
// besides the price and what each plank will need; once bought it says
// over itself what its work waits for, until it is given.
TEST_F(LevelCostsTest, TheSawmillTellsWhatItTakesAndThenWhatItWaitsFor)
{
    OpenAndPlay(23);
    TWindow* sawmill = Find("Processing00");
    ASSERT_NE(sawmill, nullptr);
    EXPECT_EQ(Shown(sawmill->FindChild("Text_Cost", -1)), "+ 4 Wood, 2 Stone\nEach plank: Builder, 2 Wood");
    engine::CMaterialManager& materials = Level().mMaterials;
    const uint32_t wood = core::MakeId("MT01");
    materials.AddMaterial(wood, -materials.GetMaterial(wood)->mStock);
    Level().mBudget.mMoney = 5000;
    ClickOn(sawmill->FindChild("Button_Build", -1));
    Frames(4);
    EXPECT_EQ(Shown(sawmill->FindChild("Text_Cost", -1)), "");
    TWindow* needs = sawmill->FindChild("Text_Needs", -1);
    EXPECT_EQ(Shown(needs), "Needs: Builder, 4 Wood");
    CarryWorkers(core::MakeId("BUIL"), 1, Middle(sawmill));
    EXPECT_EQ(Shown(needs), "Needs: 4 Wood");
    materials.AddMaterial(wood, 4);
    Frames(4);
    EXPECT_EQ(Shown(needs), "");
}

// A level without a warehouse has nowhere to show the sawmill: the build
// menu sells neither, their buttons dashed, and a press on them takes no
// coin, no wood and puts nothing on the map.
TEST_F(LevelCostsTest, TheBuildMenuSellsNothingTheLevelCannotShow)
{
    OpenAndPlay(3);
    ASSERT_FALSE(IsOnScreen(Find("Processing00")));
    const int32_t money = Level().mBudget.mMoney;
    const int32_t wood = Level().mMaterials.GetMaterial(core::MakeId("MT01"))->mStock;
    OpenTheBuildMenu();
    TWindow* menu = Cached(Slot::BuildPanel);
    for (const char* button : {"Button_WoodProcessing", "Button_Warehouse"}) {
        SCOPED_TRACE(button);
        TWindow* window = menu->FindChild(button, -1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Shown(window->FindChild("Text_Cost", -1)), "---");
        ClickOn(window);
        Frames(4);
        EXPECT_FALSE(IsOnScreen(Cached(Slot::Messagebox)));
        EXPECT_EQ(Level().mBudget.mMoney, money);
        EXPECT_EQ(Level().mMaterials.GetMaterial(core::MakeId("MT01"))->mStock, wood);
    }
    EXPECT_FALSE(Level().mMap.FindProcessingByType(1)->IsActive());
    EXPECT_EQ(Level().mMap.FindSupportByType(2), nullptr);
    EXPECT_FALSE(IsOnScreen(Find("Processing00")));
}

// A lodging ordered and pressed for again is told as under way; one that
// stands as built.
TEST_F(LevelCostsTest, TheBuildMenuTellsTrulyWhyALodgingIsNotForSale)
{
    OpenAndPlay(1);
    Level().mBudget.AddMoney(1000);
    struct TPress {
        const char* mButton;
        const char* mMessage;
    };
    const TPress presses[] = {
        {"Button_PlanningRoom", ""},
        {"Button_PlanningRoom", "You are already building a planning room here."},
        {"Button_GardenerRoom", "You have already built a gardener room here."},
    };
    for (const TPress& press : presses) {
        SCOPED_TRACE(press.mMessage);
        OpenTheBuildMenu();
        ClickOn(Cached(Slot::BuildPanel)->FindChild(press.mButton, -1));
        Frames(12);
        TWindow* box = Cached(Slot::Messagebox);
        EXPECT_EQ(IsOnScreen(box) ? Shown(box->FindChild("Text_Message", -1)) : "", press.mMessage);
        if (IsOnScreen(box))
            ClickOn(box->FindChild("Button_Message_Accept", -1));
        Frames(20);
        ASSERT_FALSE(IsOnScreen(box));
    }
}

// A gazebo's site with the wood of its first step in stock: its box shows
// the architect it waits for, marked, and the wood the step will take, not
// marked.
TEST_F(LevelCostsTest, ASitesBoxListsAllItsStepTakesMarkingWhatIsMissing)
{
    OpenAndPlay(26);
    ASSERT_GE(Level().mMaterials.GetMaterial(core::MakeId("MT01"))->mStock, 4);
    engine::CLevelMapStructure* gazebo = PlaceThroughTheView(3);
    ASSERT_NE(gazebo, nullptr);
    Frames(10);
    // The site just placed has its box pinned.
    ASSERT_TRUE(IsOnScreen(Find("StructureHudA")));
    // What the shown box holds: each alert's count and whether it is marked.
    std::vector<std::pair<std::string, bool>> shown;
    TRect box{0, 0, 0, 0};
    for (TWindow* background : Find("StructureHudA")->GetChildren()) {
        if (!ui::IsWindowVisible(background) || !background->FindChild("WorkerAlert", -1))
            continue;
        box = background->GetScreenRect();
        for (const char* name : {"WorkerAlert", "MaterialAlert00", "MaterialAlert01"}) {
            TWindow* alert = background->FindChild(name, -1);
            if (!alert || !ui::IsWindowVisible(alert))
                continue;
            auto* units = ui::WindowCast<TText>(alert->FindChild("Text_Units", -1), &TText::Create);
            ASSERT_NE(units, nullptr);
            shown.emplace_back(units->GetLabel().CStr(), ui::IsWindowVisible(alert->FindChild("Bitmap_Units", -1)));
        }
    }
    const std::vector<std::pair<std::string, bool>> expected{{"1", true}, {"4", false}};
    EXPECT_EQ(shown, expected);
    // The box with the site under it.
    ExpectScreenArea("level_site_needs", TRect{box.mLeft - 20, box.mTop - 10, box.mRight + 20, box.mBottom + 110});
}

// A lodging's next level bought without the wood its work takes: its panel
// says what the work waits for, until the wood is there.
TEST_F(LevelCostsTest, ALodgingsUpgradeWaitingForMaterialsSaysWhichOnItsPanel)
{
    OpenAndPlay(26);
    engine::CMaterialManager& materials = Level().mMaterials;
    const uint32_t wood = core::MakeId("MT01");
    materials.AddMaterial(wood, -materials.GetMaterial(wood)->mStock);
    Level().mBudget.mMoney = 5000;
    TWindow* lodging = Find("Support_A");
    ASSERT_NE(lodging, nullptr);
    TWindow* needs = lodging->FindChild("Text_Needs", -1);
    EXPECT_EQ(Shown(needs), "");
    Hover(lodging, 4);
    ClickOn(Cached(Slot::MiniforceUpgrades)->FindChild("Button_Workforce", -1));
    Frames(4);
    EXPECT_EQ(Shown(needs), "Needs:\n5 Wood");
    materials.AddMaterial(wood, 5);
    Frames(4);
    EXPECT_EQ(Shown(needs), "");
}
