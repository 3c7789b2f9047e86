// The second level, whose tutorial teaches the shop, played through the
// screen. Whenever a step asks the player to buy, in its own words or as
// the reason it holds something back, it names only materials the sites'
// boxes ask for beyond what the counters hold, and no more loads of them
// than are missing.
#include "tests/game/ui/playthroughfixture.h"

#include <map>
#include <string>

namespace {

class ShopWordsPlayThroughTest : public TPlayThroughTest
{
protected:
    void SetUp() override
    {
        TPlayThroughTest::SetUp();
        mDetour = [this] { return ReadTheShopWords(); };
    }

    // The player looks at the sites' boxes when the words send him to the
    // shop; answers whether that took his round.
    bool ReadTheShopWords()
    {
        const std::string words = ShownText("Tutorial", "Text_Message");
        if (!Contains(words, "in the shop") || words == mRead)
            return false;
        mRead = words;
        Survey();
        Then([this, words] {
            std::map<std::string, int> asked;
            for (const auto& [window, site] : mPlan.mSites) {
                if (site.mFinished)
                    continue;
                for (const auto& [material, units] : site.mMaterials)
                    asked[material] += units;
                for (const auto& [material, units] : site.mNextMaterials)
                    asked[material] += units;
            }
            for (const char* material : {"wood", "stone", "plants", "marble", "planks"}) {
                const int missing = asked[material] - Stock(material);
                if (Contains(words, material) && missing <= 0)
                    return Stop("\"" + words + "\" names " + material + ", of which the sites ask " +
                                std::to_string(asked[material]) + " and the counter holds " +
                                std::to_string(Stock(material)));
            }
            for (const auto& [material, loads] : LoadsNamed(words)) {
                if (loads > asked[material] - Stock(material))
                    return Stop("\"" + words + "\" asks for more " + material + " than the sites miss");
            }
            ++mReadings;
        });
        return true;
    }

    std::string mRead;
    int mReadings = 0;
};

TEST_F(ShopWordsPlayThroughTest, AStepNamesWhatTheSitesMiss)
{
    Pass(1500);
    ExperiencedPlayer(1);
    StartLevel("ChateauShadow02");
    PlayLevel();
    Then([this] { EXPECT_TRUE(NoteWin().mWon); });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_GT(mReadings, 0);
    ExpectCleanLog();
}

} // namespace
