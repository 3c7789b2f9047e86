// The money as a new player meets it on shipped levels played through their
// screens: every purchase the money does not cover, wherever it is asked,
// says so on the screen and spends nothing.
#include "core/windows/text.h"
#include "game/core/level.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/workertyperesume.h"
#include "game/tutorials/tutorialtip.h"
#include "tests/game/ui/shippedlevelfixture.h"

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
        if (ui::IsWindowVisible(tip) && Shows(tip, "Text_Message", "IDS_TUTORIAL_TIP_02"))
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

    void PackOfWood()
    {
        Hover(Find("Material00"));
        ClickOn(Cached(Slot::Minishop)->FindChild("Button_Buy", -1));
    }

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
    // The pointer comes to rest in the middle of the window.
    void Hover(TWindow* window)
    {
        ASSERT_NE(window, nullptr);
        const TPoint middle = Middle(window);
        Point(middle.x, middle.y);
        Mouse(kEventHover, middle.x, middle.y);
        Frames(12);
    }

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

} // namespace
