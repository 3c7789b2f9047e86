// The level's side panel and build panel as drawn on the shipped level 1,
// against golden images: the build menu open on each of its tabs, and the
// message box the build menu opens over the level.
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
