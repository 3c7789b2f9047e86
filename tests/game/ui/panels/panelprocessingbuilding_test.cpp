// The sawmill's panel on the level that brings the sawmill, played through
// the screen: bought from the build menu, it shows beside the warehouse's
// counters; builders clicked or dragged onto it go to its work, and a hand
// that it refuses is emptied, so the next click reaches its window.
#include "game/engine/levelmapprocessing.h"
#include "game/engine/workermanager.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>

namespace {

constexpr uint32_t kBuilders = core::MakeId("BUIL");

class SawmillTest : public TPlayingLevelTest<22> {
protected:
    // The sawmill's panel where the player's pointer reaches it, or null.
    ui::CPanelProcessingBuilding* SawmillPanel()
    {
        TWindow* panel = Find("Processing00");
        return panel ? ReachedAt<ui::CPanelProcessingBuilding>(Middle(panel)) : nullptr;
    }

    // The side panel's Build, then the build menu's sawmill.
    void BuySawmill()
    {
        ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
        Frames(2);
        ClickOn(Cached(Slot::BuildPanel)->FindChild("Button_WoodProcessing", -1));
        Frames(2);
    }

    // The builder taken from the lodging's panel is let go over the
    // sawmill: with a click there, or with the button held from the panel
    // to the sawmill, as the main window hands the pointer over.
    void BringBuilder(bool drag)
    {
        const TPoint from = Middle(LodgingPanel(kBuilders));
        const TPoint to = Middle(Find("Processing00"));
        Point(from.x, from.y);
        mMain->OnMouseDown(from);
        if (!drag) {
            mMain->OnMouseUp(from);
            Frames(2);
            ASSERT_EQ(ui::GetCursor().mAttachment.mCount, 1);
            ClickAt(to.x, to.y);
            Frames(2);
            return;
        }
        Frames(4);
        Point((from.x + to.x) / 2, (from.y + to.y) / 2);
        Point(to.x, to.y);
        Frames(4);
        mMain->OnMouseUp(to);
        Frames(2);
    }

    // The side panel's Build opens the build menu: the click was not
    // taken for a drop.
    void ExpectBuildOpensTheMenu()
    {
        ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
        Frames(2);
        TWindow* menu = Cached(Slot::BuildPanel);
        ASSERT_TRUE(ui::IsWindowVisible(menu));
        // The shown page's close button.
        for (const std::string tab : {"Tab1", "Tab2", "Tab3", "Tab4"}) {
            TWindow* page = menu->FindChild(("Bitmap_" + tab).c_str(), -1);
            if (ui::IsWindowVisible(page)) {
                ClickOn(page->FindChild(("Button_" + tab + "_Cancel").c_str(), -1));
                break;
            }
        }
        Frames(2);
        EXPECT_FALSE(ui::IsWindowVisible(menu));
    }
};

TEST_F(SawmillTest, TheSawmillBoughtFromTheBuildMenuShowsItsPanelAtWork)
{
    Level().mBudget.AddMoney(1000);
    ui::CPanelProcessingBuilding* panel = SawmillPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetProcessing(), nullptr);
    const int money = Level().mBudget.mMoney;
    BuySawmill();
    EXPECT_EQ(Level().mBudget.mMoney, money - panel->GetCost());
    ASSERT_EQ(SawmillPanel(), panel);
    EXPECT_NE(panel->GetProcessing(), nullptr);
    EXPECT_TRUE(IsOnScreen(panel->FindChild("Bitmap_Progressbar_Background", -1)));
    EXPECT_FALSE(IsOnScreen(panel->FindChild("Button_Build", -1)));
}

// Before it is bought the panel shows its Build with the price; the grey
// of the empty panel lies under the button, which greys only while the
// money falls short of the price.
TEST_F(SawmillTest, TheSawmillsBuildLooksLiveWhileTheMoneyCoversItsPrice)
{
    Level().mBudget.AddMoney(1000);
    ui::CPanelProcessingBuilding* panel = SawmillPanel();
    ASSERT_NE(panel, nullptr);
    TWindow* build = panel->FindChild("Button_Build", -1);
    ASSERT_TRUE(IsOnScreen(build));
    ASSERT_GE(Level().mBudget.mMoney, panel->GetCost());
    Frames(2);
    EXPECT_FALSE(IsOnScreen(build->FindChild("Bitmap_NotUse", -1)));
    ExpectScreenArea("level_sawmill_unbought", panel->GetScreenRect());

    Level().mBudget.mMoney = panel->GetCost() - 1;
    Frames(2);
    EXPECT_TRUE(IsOnScreen(build->FindChild("Bitmap_NotUse", -1)));
}

TEST_F(SawmillTest, ABuilderClickedOrDraggedOntoTheSawmillGoesToItsWork)
{
    Level().mBudget.AddMoney(1000);
    BuySawmill();
    ui::CPanelProcessingBuilding* panel = SawmillPanel();
    ASSERT_NE(panel, nullptr);
    engine::CLevelMapProcessing* sawmill = panel->GetProcessing();
    ASSERT_NE(sawmill, nullptr);
    const engine::CWorkerTypeResume& crew = *Level().mWorkers.FindTypeResume(kBuilders);
    for (const bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "dragged" : "clicked");
        ASSERT_TRUE(sawmill->HasMissingWorkers());
        const int busy = crew.mBusyCount;
        BringBuilder(drag);
        EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
        EXPECT_EQ(sawmill->GetWorkers().size(), 1u);
        EXPECT_EQ(crew.mBusyCount, busy + 1);
        EXPECT_FALSE(sawmill->HasMissingWorkers());
        ExpectBuildOpensTheMenu();
        Level().mWorkers.ReleaseWorkers(kBuilders, sawmill, 1);
        Frames(2);
    }
}

TEST_F(SawmillTest, ABuilderTheSawmillCannotTakeLeavesTheHandAndTheNextClickCounts)
{
    // Not bought yet, the sawmill has no work for him.
    ASSERT_NE(SawmillPanel(), nullptr);
    const engine::CWorkerTypeResume& crew = *Level().mWorkers.FindTypeResume(kBuilders);
    const int idle = crew.GetIdleCount();
    BringBuilder(false);
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
    EXPECT_EQ(crew.GetIdleCount(), idle);
    ExpectBuildOpensTheMenu();
}

} // namespace
