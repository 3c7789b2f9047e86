// The level's side panel and build panel as drawn on the shipped levels,
// against golden images: the build menu open on each of its tabs, and the
// message box the build menu opens over the level; a worker panel while its
// lodging rises.
#include "game/engine/levelmapsupport.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>

namespace {

class SidePanelImageTest : public TPlayingLevelTest<1> {
protected:
    void SetUp() override
    {
        TPlayingLevelTest::SetUp();
        if (HasFatalFailure())
            return;
        ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
        Frames(6);
    }

    TWindow* InBuildPanel(const std::string& name) { return Cached(Slot::BuildPanel)->FindChild(name.c_str(), -1); }
};

// The level whose builders' camp is to be raised a level.
using WorkerPanelImageTest = TPlayingLevelTest<4>;

} // namespace

TEST_F(SidePanelImageTest, TheBuildPanelOpenOnEachTab)
{
    for (int tab = 1; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        ClickOn(InBuildPanel("Button_Tab" + std::to_string(tab)));
        // The pointer rests away from the buttons, so no balloon shows.
        Point(700, 420);
        Frames(4);
        ExpectScreen("level_buildpanel_tab" + std::to_string(tab));
    }
}

TEST_F(SidePanelImageTest, TheBalloonOverAHoveredStructure)
{
    ClickOn(InBuildPanel("Button_Tab2"));
    const TPoint garden = Middle(InBuildPanel("Button_Garden"));
    Point(garden.x, garden.y);
    Frames(4);
    ASSERT_TRUE(ui::IsWindowVisible(InBuildPanel("Bitmap_MonthReward")));
    ExpectScreen("level_buildpanel_balloon");
}

TEST_F(SidePanelImageTest, AMessageBoxOverTheLevel)
{
    // The gardeners' lodging stands from the start: asking for another
    // answers that it is built already.
    ClickOn(InBuildPanel("Button_GardenerRoom"));
    Frames(20);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::Messagebox)));
    ExpectScreen("level_messagebox");
}

TEST_F(WorkerPanelImageTest, TheBuildersPanelWhileTheirCampRisesWithTheUmbrellasBought)
{
    const uint32_t builders = core::MakeId("BUIL");
    TWindow* panel = LodgingPanel(builders);
    ASSERT_NE(panel, nullptr);
    Level().mBudget.AddMoney(1000);
    ASSERT_TRUE(Level().mWorkers.BuyUmbrellas(builders));
    engine::CLevelMapSupport* camp = Level().mMap.FindSupportByType(1);
    ASSERT_NE(camp, nullptr);
    ASSERT_EQ(Level().UpgradeSupport(camp), engine::CLevel::kDone);
    // Part-way up, the pointer away from the panel.
    Point(700, 300);
    for (int frame = 0; frame < 2000 && camp->GetProgress() < 0.4f; ++frame)
        Frames(1);
    ASSERT_GE(camp->GetProgress(), 0.4f);
    ASSERT_LT(camp->GetProgress(), 0.5f);
    EXPECT_TRUE(ui::IsWindowVisible(panel->FindChild("Bitmap_Progressbar", -1)));
    EXPECT_TRUE(ui::IsWindowVisible(panel->FindChild("Bitmap_Umbrellas", -1)));
    // The worker's icon hangs over the panel's top-left corner.
    TRect area = panel->GetScreenRect();
    area.mLeft -= 13;
    area.mTop -= 20;
    ExpectScreenArea("level_workerpanel", area);
}
