// The shipped level screen's side panel and build panel as the player meets
// them: the build menu stays open once the Build button opened it, each
// tab's page lies inside the panel, and every tutorial arrow that points at
// a control of these panels points at the control its step waits for.
#include "game/tutorials/tutorialsteps.h"
#include "game/ui/buildpanel.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <memory>
#include <string>

namespace {

template <class TStep>
std::unique_ptr<tutorials::CCustomStep> Make()
{
    return std::make_unique<TStep>();
}

class SidePanelLayoutTest : public TPlayingLevelTest<1> {
protected:
    // The support panel's Build button; the processing panel has a button of
    // the same name that buys its building.
    TWindow* BuildButton() { return Find("PanelSupport")->FindChild("Button_Build", -1); }

    // Opens the build menu on the tab (1 to 4), or leaves it closed (0).
    void ShowBuildPanel(int tab)
    {
        if (tab == 0)
            return;
        ClickOn(BuildButton());
        Frames(2);
        ClickOn(Cached(Slot::BuildPanel)->FindChild(("Button_Tab" + std::to_string(tab)).c_str(), -1));
        Frames(2);
    }

    // The screen point an arrow shows at the start of its bob: its picture
    // fills its 40 x 40 window and its tip lies on the middle of the side, or
    // on the corner, it points to.
    static TPoint ArrowTip(const tutorials::CHighlightSpec& highlight, const TRect& target)
    {
        static constexpr TPoint kTips[] = {{0, 20},  {0, 0},   {20, 0}, {40, 0},
                                           {40, 20}, {40, 40}, {20, 40}, {0, 40}};
        const TPoint tip = kTips[highlight.mDirection - 1];
        return TPoint{target.mLeft + highlight.mOffsetX + tip.x, target.mTop + highlight.mOffsetY + tip.y};
    }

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

TEST_F(SidePanelLayoutTest, EachTutorialArrowOnThePanelsPointsAtTheControlItsStepWaitsFor)
{
    struct TCase {
        const char* mStep;
        std::unique_ptr<tutorials::CCustomStep> (*mMake)();
        int mHighlight;
        int mTab; // the build menu's open tab, 0 closed
        const char* mParent;
        const char* mControl;
    };
    using namespace tutorials;
    const TCase cases[] = {
        {"1/1 build", &Make<CTutorial1Step01_0>, 0, 0, "PanelSupport", "Button_Build"},
        {"1/2 decoratives", &Make<CTutorial1Step02_0>, 0, 1, "BuildPanel", "Button_Tab2"},
        {"1/3 garden", &Make<CTutorial1Step03_0>, 0, 2, "BuildPanel", "Button_Garden"},
        {"1/5 gardeners", &Make<CTutorial1Step05_0>, 2, 0, "MainPanelBuildings", "Support_G"},
        {"1/7 build", &Make<CTutorial1Step07_0>, 0, 0, "PanelSupport", "Button_Build"},
        {"1/8 garden", &Make<CTutorial1Step08_0>, 0, 2, "BuildPanel", "Button_Garden"},
        {"1/8 placing", &Make<CTutorial1Step08_1>, 0, 2, "BuildPanel", "Button_Garden"},
        {"1/9 build", &Make<CTutorial1Step09_0>, 0, 0, "PanelSupport", "Button_Build"},
        {"2/1 build", &Make<CTutorial2Step01_0>, 0, 0, "PanelSupport", "Button_Build"},
        {"2/2 decoratives", &Make<CTutorial2Step02_0>, 0, 1, "BuildPanel", "Button_Tab2"},
        {"2/3 fountain", &Make<CTutorial2Step03_0>, 0, 2, "BuildPanel", "Button_Fountain"},
        {"2/5 architects", &Make<CTutorial2Step05_0>, 1, 0, "MainPanelBuildings", "Support_A"},
        {"2/10 architects", &Make<CTutorial2Step10_0>, 2, 0, "MainPanelBuildings", "Support_A"},
        {"3/1 builders", &Make<CTutorial3Step01_0>, 0, 0, "MainPanelBuildings", "Support_B"},
        {"3/2 chateau", &Make<CTutorial3Step02_0>, 0, 1, "BuildPanel", "Button_Chateau"},
        {"3/3 architects", &Make<CTutorial3Step03_0>, 1, 0, "MainPanelBuildings", "Support_A"},
        {"3/4 builders", &Make<CTutorial3Step04_0>, 1, 0, "MainPanelBuildings", "Support_B"},
        {"3/5 ornaments", &Make<CTutorial3Step05_0>, 0, 1, "BuildPanel", "Button_Tab4"},
        {"3/6 vase", &Make<CTutorial3Step06_0>, 0, 4, "BuildPanel", "Button_Vase1"},
        {"4/1 hire", &Make<CTutorial4Step01_0>, 0, 0, "MainPanelBuildings", "Button_Hire00"},
        {"4/3 builders", &Make<CTutorial4Step03_0>, 0, 0, "MainPanelBuildings", "Support_B"},
        {"4/4 workforce", &Make<CTutorial4Step04_0>, 0, 0, "MiniforceUpgrades", "Button_Workforce"},
        {"4/5 builders", &Make<CTutorial4Step05_0>, 1, 0, "MainPanelBuildings", "Support_B"},
    };
    // The arrow may stop this far short of the control.
    constexpr int kReach = 4;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mStep);
        ui::GetWindowManager().HideBuildPanel();
        Frames(2);
        ShowBuildPanel(c.mTab);
        std::unique_ptr<tutorials::CCustomStep> step = c.mMake();
        ASSERT_LT(c.mHighlight, static_cast<int>(step->mHighlights.size()));
        const tutorials::CHighlightSpec& highlight = *step->mHighlights[c.mHighlight];
        TWindow* target = Manager().FindWindowByName(highlight.mTargetName);
        ASSERT_NE(target, nullptr) << highlight.mTargetName.CStr();
        TWindow* parent = Find(c.mParent);
        ASSERT_NE(parent, nullptr);
        TWindow* control = parent->FindChild(c.mControl, -1);
        ASSERT_NE(control, nullptr);
        const TPoint tip = ArrowTip(highlight, target->GetScreenRect());
        TRect reach = control->GetScreenRect();
        reach.mLeft -= kReach;
        reach.mTop -= kReach;
        reach.mRight += kReach;
        reach.mBottom += kReach;
        EXPECT_TRUE(reach.mLeft <= tip.x && tip.x < reach.mRight && reach.mTop <= tip.y && tip.y < reach.mBottom)
            << "the arrow points at " << tip.x << "," << tip.y << ", " << c.mControl << " is at "
            << Text(control->GetScreenRect());
    }
}
