// The shipped level screen's side panel and build panel as the player meets
// them: the build menu stays open once the Build button opened it, and each
// tab's page lies inside the panel.
#include "game/ui/buildpanel.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>

namespace {

class SidePanelLayoutTest : public TShippedLevelTest {
protected:
    void SetUp() override
    {
        TShippedLevelTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenAndPlay(1);
    }

    // The support panel's Build button; the processing panel has a button of
    // the same name that buys its building.
    TWindow* BuildButton() { return Find("PanelSupport")->FindChild("Button_Build", -1); }

    static bool Inside(const TRect& inner, const TRect& outer)
    {
        return inner.mLeft >= outer.mLeft && inner.mTop >= outer.mTop && inner.mRight <= outer.mRight &&
               inner.mBottom <= outer.mBottom;
    }
    static std::string Text(const TRect& rect)
    {
        return std::to_string(rect.mLeft) + "," + std::to_string(rect.mTop) + ".." + std::to_string(rect.mRight) +
               "," + std::to_string(rect.mBottom);
    }
};

} // namespace

TEST_F(SidePanelLayoutTest, TheBuildButtonOpensTheBuildPanelForGoodWithEachPageInside)
{
    TWindow* panel = Cached(Slot::BuildPanel);
    ASSERT_NE(panel, nullptr);
    ClickOn(BuildButton());
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        ASSERT_TRUE(ui::IsWindowVisible(panel)) << "hidden again after " << frame + 1 << " frames";
    }
    const TRect outer = panel->GetScreenRect();
    for (int tab = 1; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        ClickOn(panel->FindChild(("Button_Tab" + std::to_string(tab)).c_str(), -1));
        Frames(2);
        TWindow* page = panel->FindChild(("Bitmap_Tab" + std::to_string(tab)).c_str(), -1);
        ASSERT_TRUE(ui::IsWindowVisible(page));
        EXPECT_TRUE(Inside(page->GetScreenRect(), outer)) << Text(page->GetScreenRect()) << " outside " << Text(outer);
    }
}
