// The second level played through the screen: when its tutorial asks the
// player to send architects to the fountain he has just placed, its arrow
// stands on that fountain, wherever he placed it.
#include "tests/game/ui/playthroughfixture.h"

#include <string>
#include <vector>

namespace {

class SiteArrowPlayThroughTest : public TPlayThroughTest
{
protected:
    static std::string Words() { return ShownText("Tutorial", "Text_Message"); }

    // The tutorial's arrows shown on the level screen.
    static std::vector<TWindow*> Arrows()
    {
        std::vector<TWindow*> arrows;
        for (int i = 0; i < 4; ++i) {
            if (TWindow* arrow = Shown(TString::Format("TutorialArrow%.2d", i).CStr()))
                arrows.push_back(arrow);
        }
        return arrows;
    }
};

TEST_F(SiteArrowPlayThroughTest, TheFountainsArrowStandsOnThePlacedFountain)
{
    Pass(1500);
    ExperiencedPlayer(1);
    StartLevel("ChateauShadow02");
    PlayLevel([] { return Contains(Words(), "then the fountain"); });
    Survey();
    Then([this] {
        TWindow* fountain = SiteOf("Button_Fountain");
        ASSERT_NE(fountain, nullptr);
        const TRect site = fountain->GetScreenRect();
        bool onIt = false;
        std::string seen;
        for (TWindow* arrow : Arrows()) {
            const TRect rect = arrow->GetScreenRect();
            seen.append(" ").append(std::to_string(rect.mLeft)).append(",").append(std::to_string(rect.mTop));
            onIt = onIt || (rect.mLeft < site.mRight && rect.mRight > site.mLeft && rect.mTop < site.mBottom &&
                            rect.mBottom > site.mTop);
        }
        EXPECT_TRUE(onIt) << "the fountain stands at " << site.mLeft << "," << site.mTop << " to " << site.mRight
                          << "," << site.mBottom << "; the arrows at" << seen;
    });
    PlayLevel();
    Then([this] { EXPECT_TRUE(NoteWin().mWon); });
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

} // namespace
