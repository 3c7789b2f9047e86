// The first level's tutorial on the shipped data: a new player's level
// screen shows the first step's panel with its text and the arrow bobbing
// over the view once the briefing is accepted, drawn as the player sees
// it; the level view shown again while the tutorial runs opens the panel
// itself. The fourth level's first step ends once the two lodgings it
// points at are hired and raised, and the level resumed from its checkpoint
// goes on with the step it was left at.
#include "core/windows/text.h"
#include "game/tutorials/tutorial.h"
#include "game/tutorials/tutorialarrow.h"
#include "game/tutorials/tutorialmanager.h"
#include "game/ui/level/level.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <string>

namespace {

std::string Label(TWindow* window)
{
    const TText* text = ui::WindowCast<TText>(window, &TText::Create);
    return text ? text->GetLabel().CStr() : std::string();
}

// A new player's level, left for the estate map and resumed from it.
class TResumedTutorialTest : public TShippedLevelTest {
protected:
    TResumedTutorialTest() { mNewPlayer = true; }

    // Leaves for the estate map, whose Continue resumes the level through
    // the loading screen, and waits until the level stands again.
    void ResumeThroughTheEstateMap(int level)
    {
        Manager().OpenProgressMap(-1);
        Frames(2);
        Manager().OpenLoadScreen(level, true);
        for (int frame = 0; frame < 2000 && Cached(Slot::Load); ++frame)
            Frames(1, 17);
        ASSERT_NE(Cached(Slot::Level), nullptr);
    }
};

class LevelTutorialTest : public TResumedTutorialTest {
protected:

    void SetUp() override
    {
        TResumedTutorialTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenLevel(1);
        if (HasFatalFailure())
            return;
        mPanel = ui::WindowCast<ui::CTutorial>(Manager().GetCached(Slot::Tutorial));
        ASSERT_NE(mPanel, nullptr) << Log();
    }

    // The briefing accepted once the screen has risen out of black.
    void AcceptBriefing()
    {
        Frames(24);
        TWindow* flow = Manager().GetCached(Slot::LevelFlow);
        ASSERT_NE(flow, nullptr);
        ClickOn(flow->FindChild("Button_Accept", -1));
        Frames(12);
        ASSERT_FALSE(ui::IsWindowVisible(flow));
    }

    ui::CTutorial* mPanel = nullptr;
};

using LodgingsTutorialTest = TResumedTutorialTest;

} // namespace

TEST_F(LevelTutorialTest, TheFirstStepShowsItsPanelTextAndArrowOverTheLevel)
{
    ASSERT_EQ(Engine().GetTutorials().GetCurrentTutorial(), Engine().GetTutorials().GetTutorial(0));
    // The first step starts behind the briefing, where the level stands
    // still: no panel yet.
    Frames(10);
    EXPECT_EQ(Engine().GetTutorials().GetStepIndex(), 0);
    EXPECT_FALSE(mPanel->IsVisible());
    AcceptBriefing();
    ASSERT_TRUE(mPanel->IsVisible());
    EXPECT_EQ(Engine().GetTutorials().GetStepIndex(), 0);
    // The message is the string table's text, not its label.
    const std::string message = Label(mPanel->FindChild("Text_Message", -1));
    EXPECT_EQ(message, mPanel->LookupString("IDS_TUTORIAL_TUTORIAL1_STEP1").CStr());
    EXPECT_NE(message.find("Build"), std::string::npos) << message;
    TWindow* character = Find<TWindow>("Bitmap_Character00");
    EXPECT_TRUE(ui::IsWindowVisible(character));
    EXPECT_EQ(character->GetRect().mLeft, 140);
    EXPECT_EQ(character->GetRect().mTop, 320);
    EXPECT_EQ(mPanel->FindChild("Bitmap_Background", -1)->GetRect().mLeft, 140 + character->GetWidth());
    EXPECT_TRUE(ui::IsWindowVisible(mPanel->FindChild("Button_Tutorial_Skip", -1)));

    Frames(1, 16);
    // The step's one arrow, found by its name, points down at the place
    // given by the step and bobs above it.
    auto* arrow = ui::WindowCast<ui::CTutorialArrow>(Manager().FindWindowByName("TutorialArrow00"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow, mPanel->GetArrow(0));
    EXPECT_EQ(mPanel->GetArrowsUsed(), 1);
    EXPECT_TRUE(ui::IsWindowVisible(arrow));
    // Drawn over the support panel with the Build button it points at.
    TWindow* screen = Manager().GetCached(Slot::Level)->GetParent();
    ASSERT_EQ(arrow->GetParent(), screen);
    const std::list<TWindow*>& order = screen->GetChildren();
    const auto frontness = [&](const TWindow* window) {
        return std::distance(order.begin(), std::find(order.begin(), order.end(), window));
    };
    EXPECT_LT(frontness(arrow), frontness(Manager().GetCached(Slot::PanelSupport)));
    EXPECT_TRUE(ui::IsWindowVisible(arrow->FindChild("Bitmap_Arrow_Down", -1)));
    EXPECT_EQ(arrow->GetScreenRect().mLeft, 364);
    EXPECT_GE(arrow->GetScreenRect().mTop, 445);
    EXPECT_LE(arrow->GetScreenRect().mTop, 465);
    for (const char* hidden : {"TutorialArrow01", "TutorialArrow02", "TutorialArrow03", "TutorialArrow04"})
        EXPECT_FALSE(ui::IsWindowVisible(Manager().FindWindowByName(hidden))) << hidden;
}

TEST_F(LevelTutorialTest, TheFirstStepAsDrawn)
{
    AcceptBriefing();
    ASSERT_TRUE(mPanel->IsVisible());
    // The arrow at the top of its bob, the panel faded in.
    auto* arrow = mPanel->GetArrow(0);
    for (int i = 0; i < 40 && arrow->GetScreenRect().mTop != 445; ++i)
        Frames(1, 16);
    ASSERT_EQ(arrow->GetScreenRect().mTop, 445);
    EXPECT_FLOAT_EQ(mPanel->GetAlpha(), 1.0f);
    ExpectScreen("level_tutorial");
}

TEST_F(LevelTutorialTest, TheLevelViewShownAgainReopensThePanelOfTheRunningStep)
{
    AcceptBriefing();
    ASSERT_TRUE(mPanel->IsVisible());
    Manager().HideTutorialPanel();
    ASSERT_FALSE(mPanel->IsVisible());
    // The view shown again without its briefing.
    engine::CGameEngine::GetLevel()->mFlow.mShowFlow = false;
    Manager().GetLevel()->Show();
    EXPECT_TRUE(mPanel->IsVisible());
    EXPECT_EQ(mPanel->GetArrowsUsed(), 1);

    // With the tutorial over nothing opens.
    Manager().HideTutorialPanel();
    Engine().SelectTutorial(-1);
    Manager().GetLevel()->Show();
    EXPECT_FALSE(mPanel->IsVisible());
}

TEST_F(LodgingsTutorialTest, TheFourthLevelsFirstStepEndsOnceBothLodgingsAreHiredAndRaised)
{
    OpenAndPlay(4);
    const engine::CTutorialManager& tutorials = Engine().GetTutorials();
    ASSERT_EQ(tutorials.GetCurrentTutorial(), tutorials.GetTutorial(3));
    ASSERT_EQ(tutorials.GetStepIndex(), 0);
    // The gardeners' and the architects' lodgings wait on the map, where
    // the step's two arrows point at their hire buttons.
    for (const char* hire : {"Button_Hire00", "Button_Hire01"}) {
        SCOPED_TRACE(hire);
        ClickOn(Find("MainPanelBuildings")->FindChild(hire, -1));
        Frames(2);
        EXPECT_FALSE(ui::IsWindowVisible(Manager().GetCached(Slot::Messagebox)));
    }
    for (int frame = 0; frame < 1200 && tutorials.GetStepIndex() == 0; ++frame)
        Frames(1);
    EXPECT_EQ(tutorials.GetStepIndex(), 1);
}

// The fourth level left after its build step and resumed: the tutorial
// goes on at that step, its panel out of the way as the step has it.
// Started over, it would wait again for lodgings long raised.
TEST_F(LodgingsTutorialTest, AResumedLevelGoesOnWithItsTutorialAtTheStepItWasLeft)
{
    OpenAndPlay(4);
    const engine::CTutorialManager& tutorials = Engine().GetTutorials();
    for (const char* hire : {"Button_Hire00", "Button_Hire01"}) {
        ClickOn(Find("MainPanelBuildings")->FindChild(hire, -1));
        Frames(2);
    }
    for (int frame = 0; frame < 1200 && tutorials.GetStepIndex() == 0; ++frame)
        Frames(1);
    ASSERT_EQ(tutorials.GetStepIndex(), 1);
    ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
    Frames(2);
    ASSERT_EQ(tutorials.GetStepIndex(), 2);
    Manager().HideBuildPanel();
    Frames(2);
    ASSERT_TRUE(Engine().SaveCheckpoint());

    ASSERT_NO_FATAL_FAILURE(ResumeThroughTheEstateMap(4));
    Frames(24);
    ClickOn(Cached(Slot::LevelFlow)->FindChild("Button_Accept", -1));
    Frames(12);
    EXPECT_EQ(tutorials.GetCurrentTutorial(), tutorials.GetTutorial(3));
    EXPECT_EQ(tutorials.GetStepIndex(), 2);
    auto* panel = Cached<ui::CTutorial>(Slot::Tutorial);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible());
}

// The first level left at its first step and resumed: the step goes on,
// and its panel comes back over the level once the briefing is accepted.
TEST_F(LevelTutorialTest, AResumedLevelShowsThePanelOfItsStepOnceItRuns)
{
    AcceptBriefing();
    ASSERT_TRUE(mPanel->IsVisible());
    ASSERT_TRUE(Engine().SaveCheckpoint());

    ASSERT_NO_FATAL_FAILURE(ResumeThroughTheEstateMap(1));
    auto* panel = Cached<ui::CTutorial>(Slot::Tutorial);
    ASSERT_NE(panel, nullptr);
    // Behind the briefing the level stands still, and so does the panel.
    Frames(24);
    EXPECT_FALSE(panel->IsVisible());
    ClickOn(Cached(Slot::LevelFlow)->FindChild("Button_Accept", -1));
    Frames(12);
    EXPECT_EQ(Engine().GetTutorials().GetStepIndex(), 0);
    ASSERT_TRUE(panel->IsVisible());
    EXPECT_EQ(Label(panel->FindChild("Text_Message", -1)), panel->LookupString("IDS_TUTORIAL_TUTORIAL1_STEP1").CStr());
}
