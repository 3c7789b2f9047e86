// Shipped levels played through the screen by a player who does what a
// tutorial step or a tip asks before it comes. From the moment what it asks
// is done, its words never show: it counts as done at once, so it can
// neither make the player pay for it again nor hold back what he does
// next, and the level is still won.
#include "tests/game/ui/playthroughfixture.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class AheadPlayThroughTest;

struct TAhead
{
    const char* mName;
    int mLevel;
    // Words of the tutorial's panel the player waits for; empty for the
    // first moment nothing is open over the level.
    const char* mWhen;
    // What he does then, through the screen, ahead of the steps that ask
    // for it.
    std::function<void(AheadPlayThroughTest&)> mAct;
    // Words of those steps or tips, never shown from then on.
    std::vector<const char*> mNeverAgain;
};

void PrintTo(const TAhead& ahead, std::ostream* out)
{
    *out << ahead.mName;
}

class AheadPlayThroughTest : public TPlayThroughTest, public ::testing::WithParamInterface<TAhead>
{
public:
    using TPlayThroughTest::Buy;
    using TPlayThroughTest::ChooseAndPlace;
    using TPlayThroughTest::Click;
    using TPlayThroughTest::Pass;
    using TPlayThroughTest::SendTo;
    using TPlayThroughTest::UpgradePanel;

protected:
    static std::string Words() { return ShownText("Tutorial", "Text_Message"); }

    // Each round the player reads the tutorial's panel and the tip before he
    // acts; he tells what they ask again once, and plays on.
    bool ReadWords()
    {
        for (const std::string& words : {Words(), ShownText("TutorialTip", "Text_Message")}) {
            for (const char* never : mNeverAgain) {
                if (Contains(words, never)) {
                    ADD_FAILURE() << "asked again for what is done: \"" << words << "\"";
                    mNeverAgain.clear();
                }
            }
        }
        return false;
    }

    std::vector<const char*> mNeverAgain;
};

TEST_P(AheadPlayThroughTest, NoStepAsksForWhatIsDone)
{
    const TAhead& ahead = GetParam();
    Pass(1500);
    ExperiencedPlayer(ahead.mLevel - 1);
    StartLevel(TString::Format("ChateauShadow%.2d", ahead.mLevel).CStr());
    PlayLevel([&ahead] { return *ahead.mWhen != 0 ? Contains(Words(), ahead.mWhen) : Quiet(); });
    Then([this, &ahead] {
        Note(std::string("ahead: ") + ahead.mName);
        Now([&] {
            Rest();
            Until("nothing open over the level", Quiet);
            ahead.mAct(*this);
        });
    });
    // The step goes with the frame that follows.
    Frames(2);
    Then([this, &ahead] {
        mNeverAgain = ahead.mNeverAgain;
        mDetour = [this] { return ReadWords(); };
        ReadWords();
    });
    PlayLevel();
    Then([this] { EXPECT_TRUE(NoteWin().mWon); });
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

// Bought this soon after the chateau's architect set off, the camp
// settlement's upgrade is still being built when the chateau's first step
// ends, the moment the tutorial would come to teach it.
constexpr uint32_t kUpgradeAfterArchitect = 8000;

const TAhead kAhead[] = {
    {"HiresBoth", 4, "hire buttons",
     [](AheadPlayThroughTest& t) {
         t.Click("Button_Hire00");
         t.Click("Button_Hire01");
     },
     {"hire buttons"}},
    {"UpgradesTheCampWhileTheChateauIsBuilt", 4, "The objectives say what to build next",
     [](AheadPlayThroughTest& t) {
         t.Click("Button_Build");
         t.ChooseAndPlace("Button_Chateau", 1);
         t.SendTo("A", "Button_Chateau");
         t.Pass(kUpgradeAfterArchitect);
         t.UpgradePanel("B", "Button_Workforce");
     },
     {"camp settlement's panel", "More workers", "has to wait"}},
    {"SendsBuildersToTheObstacle", 3, "builders to clear it",
     [](AheadPlayThroughTest& t) { t.SendTo("B", "", true); },
     {"builders to clear it"}},
    {"BuysTheVaseWhileTheChateauIsBuilt", 3, "Send more workers to the chateau",
     [](AheadPlayThroughTest& t) { t.ChooseAndPlace("Button_Vase1", 4); },
     {"last tab", "the vase", "has to wait"}},
    // The gardens' second steps need plants; the fountains' stone is in
    // stock.
    {"BuysTheWorksMaterialsWhileTheyGoOn", 2, "Keep the works going until they finish",
     [](AheadPlayThroughTest& t) { t.Buy("plants", 4); },
     {"materials. Buy"}},
    // What the gazebo's box asks for, now and next.
    {"BuysTheGazebosMaterialsAsItIsPlaced", 2, "Now a gazebo",
     [](AheadPlayThroughTest& t) {
         t.ChooseAndPlace("Button_Gazebo");
         t.Buy("wood", 4);
         t.Buy("plants", 6);
         t.SendTo("A", "Button_Gazebo");
     },
     {"gazebo needs materials", "for the gazebo"}},
    {"BuysUmbrellasBeforeTheRain", 5, "",
     [](AheadPlayThroughTest& t) {
         for (const char* kind : {"B", "A", "G"})
             t.UpgradePanel(kind, "Button_Umbrellas");
     },
     {"Rain slows the work", "It rains again"}},
    {"BuysUmbrellasBeforeTheRainsOfALevelWithoutTutorial", 12, "",
     [](AheadPlayThroughTest& t) {
         for (const char* kind : {"B", "A", "G"})
             t.UpgradePanel(kind, "Button_Umbrellas");
     },
     {"Rain slows the work", "It rains again"}},
};

INSTANTIATE_TEST_SUITE_P(Ahead, AheadPlayThroughTest, ::testing::ValuesIn(kAhead),
                         [](const ::testing::TestParamInfo<TAhead>& info) { return info.param.mName; });

} // namespace
