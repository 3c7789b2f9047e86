// The per-level set-up of the tutorial and the tips: for every level with a
// set-up, each combination of the player's two switches and seen marks
// selects exactly the level's tutorial and enables exactly its tips.
#include "game/tutorials/tutorialsteps.h"
#include "game/tutorials/tutorialtips.h"
#include "game/ui/shell/windowmanager.h"
#include "tests/game/engine/enginefixture.h"

#include <set>
#include <string>
#include <vector>

namespace {

using TSetUp = void (ui::CWindowManager::*)();
using TIds = std::set<int32_t>;

// Builds the real tutorials and tips over one profile, so that the set-up methods have something
// to select and enable. The test runs 22 set-ups with two values for each switch and three sets of
// seen marks, 264 cases in the same engine, and compares the tutorial number and the full set of
// enabled tips after each.
class TutorialSetUpTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        tutorials::AddTutorials(Engine().GetTutorials());
        tutorials::AddTips(Engine().GetTips());
    }

    // The ids of the tips taking part.
    static TIds Enabled()
    {
        // A set makes the order of the tips irrelevant, while a comparison still catches a tip too
        // many as well as one missing.
        TIds ids;
        const engine::CTutorialTipManager& tips = Engine().GetTips();
        for (int index = 0; index < tips.GetTipCount(); ++index) {
            if (tips.GetTip(index)->mEnabled)
                ids.insert(tips.GetTip(index)->mId);
        }
        return ids;
    }
};

} // namespace

TEST_F(TutorialSetUpTest, EachLevelSelectsItsTutorialAndEnablesItsUnseenTips)
{
    // In level order, as the loop takes entry level - 1.
    const TSetUp setUps[] = {
        &ui::CWindowManager::SetUpLevel01Tutorials, &ui::CWindowManager::SetUpLevel02Tutorials,
        &ui::CWindowManager::SetUpLevel03Tutorials, &ui::CWindowManager::SetUpLevel04Tutorials,
        &ui::CWindowManager::SetUpLevel05Tutorials, &ui::CWindowManager::SetUpLevel06Tutorials,
        &ui::CWindowManager::SetUpLevel07Tutorials, &ui::CWindowManager::SetUpLevel08Tutorials,
        &ui::CWindowManager::SetUpLevel09Tutorials, &ui::CWindowManager::SetUpLevel10Tutorials,
        &ui::CWindowManager::SetUpLevel11Tutorials, &ui::CWindowManager::SetUpLevel12Tutorials,
        &ui::CWindowManager::SetUpLevel13Tutorials, &ui::CWindowManager::SetUpLevel14Tutorials,
        &ui::CWindowManager::SetUpLevel15Tutorials, &ui::CWindowManager::SetUpLevel16Tutorials,
        &ui::CWindowManager::SetUpLevel17Tutorials, &ui::CWindowManager::SetUpLevel18Tutorials,
        &ui::CWindowManager::SetUpLevel19Tutorials, &ui::CWindowManager::SetUpLevel20Tutorials,
        &ui::CWindowManager::SetUpLevel21Tutorials, &ui::CWindowManager::SetUpLevel22Tutorials,
    };
    const TIds base = {1, 2, 6, 7, 8};
    const TIds late = {1, 2, 6, 7, 8, 9, 10, 11};
    // Takes the set by value, so base and late stay as they are for the other rows.
    auto with = [](TIds ids, std::initializer_list<int32_t> more) {
        ids.insert(more);
        return ids;
    };
    // One row per level, the first for level 1. Tip 3 is in none of them, because it is expected
    // on every level and added in the loop.
    const std::vector<TIds> levelTips = {
        {}, base, {}, base, base, with(base, {21}), base, base, late, with(late, {18}), with(late, {16}),
        with(late, {15}),
        // Level 13 goes without tip 10.
        {1, 2, 6, 7, 8, 9, 11}, with(late, {12}), late, late, with(late, {19, 20}), with(late, {19, 20}),
        with(late, {17, 19, 20}), with(late, {17, 19, 20}), with(late, {17, 19, 20}), with(late, {13, 14, 19, 20}),
    };
    engine::CProfile& profile = *Profiles().GetCurrentProfile();
    // The marks: none seen, every tip seen, or tip 6 and the money tip seen.
    const std::vector<TIds> seenSets = {{}, with({}, {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                                     21}),
                                        {3, 6}};
    for (int level = 1; level <= 22; ++level) {
        for (int tuts : {0, 1}) {
            for (int tips : {0, 1}) {
                for (const TIds& seen : seenSets) {
                    SCOPED_TRACE("level " + std::to_string(level) + " tuts " + std::to_string(tuts) + " tips " +
                                 std::to_string(tips) + " seen " + std::to_string(seen.size()));
                    profile.SetInt("tutsenabled", tuts);
                    profile.SetInt("tipsenabled", tips);
                    // Every mark is written, set or cleared, so nothing of the case before is left
                    // over. Ids 4 and 5 are in no seen set, and no row lists them either.
                    for (int32_t id = 1; id <= 21; ++id)
                        profile.SetTipShown(id, seen.count(id) != 0);
                    // The switches and marks are in the profile before the level starts and its
                    // set-up runs, because the set-up decides by them.
                    Engine().StartLevel();
                    (ui::GetWindowManager().*setUps[level - 1])();

                    engine::CTutorialManager& tutorialManager = Engine().GetTutorials();
                    // Levels 1 to 4 have a tutorial, counted from zero: level 3 expects 2 when
                    // tutorials are on, while level 5 expects -1 either way.
                    const int expectedTutorial = level <= 4 && tuts ? level - 1 : -1;
                    EXPECT_EQ(tutorialManager.GetTutorialNumber(), expectedTutorial);
                    // The money tip is enabled even with tips switched off or its mark set. With
                    // tips on and 3 and 6 seen, level 9 therefore expects 1, 2, 3, 7, 8, 9, 10 and
                    // 11.
                    TIds expected = {3};
                    for (int32_t id : levelTips[level - 1]) {
                        if (tips && !seen.count(id))
                            expected.insert(id);
                    }
                    EXPECT_EQ(Enabled(), expected);
                    EXPECT_EQ(Engine().GetTips().IsEnabled(), tips != 0);
                }
            }
        }
    }
}
