// The second level played through the screen to its win: the steward never
// stands there mute. His last words show over the won level's fireworks,
// and he leaves with them when the player presses Continue.
#include "tests/game/ui/playthroughfixture.h"

#include <string>

namespace {

class StewardPlayThroughTest : public TPlayThroughTest
{
protected:
    // A tutorial's or a tip's figure shows with no words beside it.
    static bool Mute()
    {
        const bool figure = Shown("Bitmap_Character00") || Shown("Bitmap_Character01");
        const bool words = !ShownText("Tutorial", "Text_Message").empty() ||
                           !ShownText("TutorialTip", "Text_Message").empty();
        return figure && !words;
    }
    void ExpectSpeaking(const std::string& when)
    {
        Then([when] { EXPECT_FALSE(Mute()) << when << "\n" << ShownTree(); });
    }

    bool mToldMute = false;
};

TEST_F(StewardPlayThroughTest, LeavesWithHisLastWords)
{
    Pass(1500);
    ExperiencedPlayer(1);
    StartLevel("ChateauShadow02");
    mDetour = [this] {
        if (Mute() && !mToldMute) {
            ADD_FAILURE() << "the steward stands mute\n" << ShownTree();
            mToldMute = true;
        }
        return false;
    };
    PlayLevel();
    Pass(1000);
    ExpectSpeaking("over the fireworks");
    Then([] { EXPECT_TRUE(Contains(ShownText("Tutorial", "Text_Message"), "Click Continue")) << ShownTree(); });
    Click("Button_LevelContinue");
    Pass(1000);
    ExpectSpeaking("once Continue was pressed");
    Then([] { EXPECT_EQ(Shown("Bitmap_Character00"), nullptr) << ShownTree(); });
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

} // namespace
