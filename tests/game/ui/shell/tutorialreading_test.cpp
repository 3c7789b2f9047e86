// The four tutorials' levels played through the screen, read by the layout
// check at every step as the player's actions bring it on, over a whole bob
// of its arrows: once the step shows, with the shop open over a counter
// when the step asks for a purchase, and again whenever a site the player
// placed comes under work. A step's panel stays off what its words name,
// its arrows off the texts of that, and nothing else the screen shows
// meanwhile is cut, covered or on something else.
#include "game/tutorials/customstep.h"
#include "game/tutorials/tutorial.h"
#include "game/tutorials/tutorialmanager.h"
#include "tests/game/ui/layoutcheck.h"
#include "tests/game/ui/playthroughfixture.h"
#include "tests/game/ui/tutorialwords.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class TutorialReadingTest : public TPlayThroughTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        TPlayThroughTest::SetUp();
        mDetour = [this] { return ReadTheStep(); };
    }

    // The text id of the running tutorial step; empty when none runs.
    static std::string StepText()
    {
        engine::CTutorial* tutorial = Engine().GetTutorials().GetCurrentTutorial();
        if (!tutorial || tutorial->mFinished)
            return {};
        const auto* step = dynamic_cast<const tutorials::CCustomStep*>(tutorial->GetStep(tutorial->mIndex));
        return step ? step->GetTextId().CStr() : "";
    }

    // The player's sites under work: a small display stands on each.
    static int SitesAtWork()
    {
        const std::vector<TWindow*> sites = StructureWindows();
        return static_cast<int>(std::count_if(sites.begin(), sites.end(), MiniHudOn));
    }

    // Reads the screen in each state of the step not read yet; answers
    // whether that took the player's round.
    bool ReadTheStep()
    {
        const std::string text = StepText();
        if (text.empty() || InHand() || Carried() > 0)
            return false;
        const std::vector<std::string> named = TTutorialWords::Named(text);
        const std::string state = text + ", " + std::to_string(SitesAtWork()) + " sites at work";
        if (mRead.insert(state).second) {
            Read(state, text);
            return false;
        }
        if (std::find(named.begin(), named.end(), "Button_Buy") == named.end() || !mRead.insert(text + ", shop").second)
            return false;
        // The player points at a counter the step names, and the shop opens
        // over it.
        for (const std::string& name : named) {
            if (name.rfind("Material", 0) != 0 || !Shown(name))
                continue;
            MoveTo(Reachable(Shown(name)));
            Frames(2);
            Read(text + ", the shop open over " + name, text);
            Rest();
            return true;
        }
        return false;
    }

    // The screen read over one bob of the step's arrows, out and back in a
    // second: a text an arrow reaches at one end of it is hidden as surely
    // as one it covers at rest. Whatever the level shows meanwhile, its
    // sites' fireworks, boxes and flying numbers, is read with it.
    void Read(const std::string& state, const std::string& text)
    {
        for (int moment = 0; moment < kMomentsPerBob; ++moment) {
            Pass(kBob / kMomentsPerBob);
            DrawFrame();
            Then([this, state, text] {
                // A step ended meanwhile: the one after it is read in its own
                // states.
                if (StepText() != text)
                    return;
                ++mReadings;
                for (const std::string& fault : TLayoutCheck::FindFaults(TTutorialWords::Named(text))) {
                    if (!PassesThePaydayFrame(fault) && !PassesASitesBox(fault))
                        ADD_FAILURE() << "level " << GetParam() << ", " << state << ": " << fault;
                }
            });
        }
    }
    // Coins in flight cross the pay day's frame for a moment on their way
    // to the budget's counter; where they wait and where they land is read
    // by the level screen's token states.
    static bool PassesThePaydayFrame(const std::string& fault)
    {
        return fault.rfind("MainWindow/LevelFlyingPaydays", 0) == 0 &&
               fault.find(" lies on MainWindow/Bitmap_Payday_Frame/") != std::string::npos;
    }
    // The materials a site's step takes, which the level view draws itself,
    // fly from the warehouse to the site over its box; the box is read once
    // they have landed.
    static bool PassesASitesBox(const std::string& fault)
    {
        return fault.rfind("text ", 0) == 0 && fault.find(" of MainWindow/Level/StructureHud") != std::string::npos &&
               fault.find(" lies under MainWindow/Level at ") != std::string::npos;
    }
    static constexpr uint32_t kBob = 1000;
    static constexpr int kMomentsPerBob = 6;

    TLayoutCheck::TRecording mRecording;
    std::set<std::string> mRead;
    int mReadings = 0;
};

TEST_P(TutorialReadingTest, EveryStepKeepsOffWhatItNames)
{
    const int level = GetParam();
    Pass(1500);
    ExperiencedPlayer(level - 1);
    StartLevel(TString::Format("ChateauShadow%.2d", level).CStr());
    PlayLevel();
    Then([this] { EXPECT_TRUE(NoteWin().mWon); });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_GT(mReadings, 3);
    ExpectCleanLog();
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialReadingTest, ::testing::Range(1, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

} // namespace
