// The first level played through the screen manager on the shipped data:
// the briefing accepted, a structure placed and built, the debug win with
// its fireworks, the result sequence after Continue, and Continue leading
// on to the story; the total the results count is the score the career
// gains.
#include "core/windows/text.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/level/leveloverlaylayer.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>

namespace {

class FirstLevelTest : public TShippedLevelTest {
protected:
    void SetUp() override
    {
        TShippedLevelTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenLevel(1);
    }

    ui::CLevelFlow* Flow() { return Cached<ui::CLevelFlow>(Slot::LevelFlow); }
    TWindow* FlowChild(const char* name) { return Flow() ? Flow()->FindChild(name, -1) : nullptr; }
};

} // namespace

TEST_F(FirstLevelTest, TheBriefingTheWinAndItsResultsLeadOnToTheStory)
{
    // The level opens with the briefing over the paused game.
    Frames(2);
    ui::CLevelFlow* flow = Flow();
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(ui::IsWindowVisible(flow));
    EXPECT_TRUE(Engine().GetClock().IsPaused());
    // The screen rises out of black over a second; clicks wait for it.
    Frames(22);
    EXPECT_FALSE(Manager().IsFading());
    ClickOn(FlowChild("Button_Accept"));
    Frames(12);
    EXPECT_FALSE(ui::IsWindowVisible(flow));
    EXPECT_FALSE(Engine().GetClock().IsPaused());

    engine::CLevelMapStructure* structure = PlaceAndBuild();
    ASSERT_NE(structure, nullptr);
    EXPECT_TRUE(structure->IsComplete());

    // The debug key wins the level: fireworks over the view and the
    // level's Continue button.
    mMain->OnKeyDown('W', 0);
    Frames(20);
    EXPECT_TRUE(Level().AreObjectivesDone());
    ui::CLevelOverlay* overlay = Manager().GetLevelOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_GT(overlay->GetLayer(ui::CLevelOverlay::kTopLayer)->CountAnimations(), 0);
    TWindow* levelContinue = Manager().GetCached(Slot::LevelContinue);
    ASSERT_NE(levelContinue, nullptr);
    EXPECT_TRUE(ui::IsWindowVisible(levelContinue));

    // Continue ends the fireworks and opens the result sequence, which is
    // stored in the player's profile.
    ClickOn(levelContinue->FindChild("Button_LevelContinue", -1));
    Frames(2);
    ASSERT_EQ(Flow(), flow);
    EXPECT_TRUE(ui::IsWindowVisible(flow));
    EXPECT_EQ(flow->GetState(), 0);
    engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetInt("reached", 0), 1);

    for (int i = 0; i < 400 && flow->GetState() < ui::CLevelFlow::kFinal; ++i)
        Frames(1);
    EXPECT_EQ(flow->GetState(), ui::CLevelFlow::kFinal);
    Frames(1);
    const TText* total = ui::WindowCast<TText>(FlowChild("Text_Total_Value"), &TText::Create);
    ASSERT_NE(total, nullptr);
    EXPECT_NE(std::string(total->GetLabel().CStr()), "0");

    // Continue fades to black and the level's after-level story follows.
    ClickOn(FlowChild("Button_Continue"));
    Frames(15);
    EXPECT_NE(Manager().GetCached(Slot::Story), nullptr);
    EXPECT_EQ(Manager().GetCached(Slot::Level), nullptr);
}

TEST_F(FirstLevelTest, TheTotalTheResultsCountIsWhatTheCareerGains)
{
    Frames(24);
    ClickOn(FlowChild("Button_Accept"));
    Frames(12);
    Level().mBudget.AddMoney(1000);
    // A garden begun and left unfinished: it holds its appeal, but the
    // level gains it only when it is finished.
    engine::CLevelMapStructure* unfinished = PlaceFromTheMenu("Tab2", "Garden");
    ASSERT_NE(unfinished, nullptr);
    Frames(2);
    ASSERT_GE(unfinished->GetAppeal(), 1);
    for (int i = 0; i < 2; ++i) {
        engine::CLevelMapStructure* garden = PlaceFromTheMenu("Tab2", "Garden");
        ASSERT_NE(garden, nullptr) << i;
        Build(*garden);
    }
    ASSERT_FALSE(unfinished->IsComplete());
    TWindow* next = Manager().GetCached(Slot::LevelContinue)->FindChild("Button_LevelContinue", -1);
    for (int frame = 0; frame < 400 && !IsOnScreen(next); ++frame)
        Frames(1);
    ClickOn(next);
    ui::CLevelFlow* flow = Flow();
    for (int i = 0; i < 400 && flow->GetState() < ui::CLevelFlow::kFinal; ++i)
        Frames(1);
    ASSERT_EQ(flow->GetState(), ui::CLevelFlow::kFinal);
    Frames(1);

    const TText* total = ui::WindowCast<TText>(FlowChild("Text_Total_Value"), &TText::Create);
    ASSERT_NE(total, nullptr);
    const engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(std::string(total->GetLabel().CStr()),
              std::string(engine::CGameEngine::FormatNumber(profile->GetCareerScore()).CStr()));
}
