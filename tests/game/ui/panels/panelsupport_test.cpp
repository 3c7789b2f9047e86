// The side panel's Build on a shipped level: live while the level runs, and
// shown unable to act once the level's last objective is met.
#include "game/ui/widgets/button.h"
#include "tests/game/ui/shippedlevelfixture.h"

namespace {

class PanelSupportTest : public TPlayingLevelTest<3> {
protected:
    ui::CButton* Build() { return ui::WindowCast<ui::CButton>(Find("PanelSupport")->FindChild("Button_Build", -1)); }
    static bool Greyed(ui::CButton* button) { return IsOnScreen(button->FindChild("Bitmap_NotUse", -1)); }
};

TEST_F(PanelSupportTest, BuildShowsItCannotActOnceTheLevelIsWon)
{
    ui::CButton* build = Build();
    ASSERT_NE(build, nullptr);
    Frames(2);
    EXPECT_TRUE(build->IsEnabled());
    EXPECT_FALSE(Greyed(build));
    ClickOn(build);
    Frames(2);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::BuildPanel)));
    Manager().HideBuildPanel();
    Frames(2);

    // The last objective met: Build no longer opens the menu, and says so.
    mMain->OnKeyDown('W', 0);
    Frames(20);
    ASSERT_TRUE(Level().IsOver());
    EXPECT_FALSE(build->IsEnabled());
    EXPECT_TRUE(Greyed(build));
    ExpectScreenArea("level_build_over", build->GetScreenRect());
    ClickOn(build);
    Frames(2);
    EXPECT_FALSE(ui::IsWindowVisible(Cached(Slot::BuildPanel)));
}

} // namespace
