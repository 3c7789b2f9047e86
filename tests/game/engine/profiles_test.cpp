// Player profiles in the preferences database.
#include "tests/game/engine/enginefixture.h"

#include <string>

namespace {

// The tests create, switch and delete profiles through the profile manager, then check both what
// the profile objects answer and the raw values in the preferences store. A profile's values are
// kept under plain keys in its own row, while the current row's number is kept under "curuser" in
// row -1. Creating a profile makes it the current one, and the tests rely on this whenever they
// fetch the current profile straight after Create. Reads from the store pass a default that
// differs from the expected value, so a key that was not written shows up as a failure.
class ProfilesTest : public TEngineTest {
protected:
    int CurrentRow()
    {
        // No current profile becomes -1, the same number "curuser" holds in that case, so both can
        // be compared with one expected value.
        const engine::CProfile* profile = Profiles().GetCurrentProfile();
        return profile ? profile->GetRow() : -1;
    }
    void Create(int count)
    {
        // A failed ASSERT leaves only this helper, not the calling test. The names start at P0 in
        // each call, so a second call in one test would run into duplicates.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(Profiles().CreateProfile(TString::Format("P%d", i)));
    }
};

} // namespace

TEST_F(ProfilesTest, LevelRecordsKeepTheBestOfEach)
{
    Create(1);
    engine::CProfile& profile = *Profiles().GetCurrentProfile();
    struct TCase {
        const char* label;
        int score, time;
        bool quality;
        int keptScore, keptTime;
        bool keptQuality;
        int career;
    };
    // The rows build on each other in one profile, so their order matters. Score, time and quality
    // are each kept on their own: 400 in 200 after 500 in 300 leaves 500 and 200, and quality once
    // reached stays true.
    const TCase cases[] = {
        {"first result", 500, 300, true, 500, 300, true, 500},
        {"lower score, better time", 400, 200, false, 500, 200, true, 500},
        {"higher score, worse time", 800, 250, false, 800, 200, true, 800},
        {"equal score", 800, 210, true, 800, 200, true, 800},
    };
    for (const TCase& c : cases) {
        profile.SaveLevelRecord(7, c.score, c.time, c.quality);
        int score = -1, time = -1;
        bool quality = false;
        profile.GetLevelRecord(7, score, time, quality);
        EXPECT_EQ(score, c.keptScore) << c.label;
        EXPECT_EQ(time, c.keptTime) << c.label;
        EXPECT_EQ(quality, c.keptQuality) << c.label;
        EXPECT_EQ(profile.GetCareerScore(), c.career) << c.label;
    }
    // The career score adds up the best score of each level, not each save: 800 for level 7 and
    // 100 for level 8 give 900.
    profile.SaveLevelRecord(8, 100, 90, false);
    EXPECT_EQ(profile.GetCareerScore(), 900);
    EXPECT_EQ(Store().GetInt("level08_quality", -1, 0), 0);
    EXPECT_EQ(Store().GetInt("level07_time", -1, 0), 200);
}

TEST_F(ProfilesTest, CreateAndDeleteChooseTheCurrentProfile)
{
    struct TCase {
        const char* label;
        int profiles;
        int deleteRow;
        int currentAfter;
        int countAfter;
    };
    // The last created profile is current before the deletion. Deleting row 3 of 5 makes row 2
    // current, deleting row 0 leaves row 0 current, and a row that does not exist changes nothing.
    const TCase cases[] = {
        {"the only profile", 1, 0, -1, 0},
        {"row 3 of 5", 5, 3, 2, 4},
        {"row 0 of 3", 3, 0, 0, 2},
        {"last row", 3, 2, 1, 2},
        {"a row that does not exist", 2, 5, 1, 2},
    };
    for (const TCase& c : cases) {
        // The user folder is removed between shutdown and the new start, so no case meets the
        // profiles of the one before. A P0 left over would make Create fail as a duplicate.
        Engine().Shutdown();
        std::filesystem::remove_all(mFolder.Path() / "user");
        engine::ResetGameEngine();
        Engine().Init();
        Create(c.profiles);
        Profiles().DeleteProfile(c.deleteRow);
        EXPECT_EQ(CurrentRow(), c.currentAfter) << c.label;
        EXPECT_EQ(Store().GetInt("curuser", 99, -1), c.currentAfter) << c.label;
        EXPECT_EQ(Profiles().GetProfileCount(), c.countAfter) << c.label;
    }
}

TEST_F(ProfilesTest, CreationRefusesDuplicatesAndAFiftyFirst)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    EXPECT_FALSE(Profiles().CreateProfile("Ann"));
    // Names are compared with their case, so "ann" is a second profile beside "Ann".
    EXPECT_TRUE(Profiles().CreateProfile("ann"));
    // Two profiles and these 48 fill all fifty rows, 0 to 49.
    Create(48);
    EXPECT_EQ(Profiles().GetProfileCount(), 50);
    EXPECT_FALSE(Profiles().CreateProfile("Zed"));
    EXPECT_EQ(Profiles().GetProfileCount(), 50);
    // The refused creation leaves the last profile created as the current one.
    EXPECT_EQ(CurrentRow(), 49);
    ASSERT_NE(Profiles().FindProfileByName("ann"), nullptr);
    EXPECT_EQ(Profiles().FindProfileByName("ann")->GetRow(), 1);
    EXPECT_EQ(Profiles().FindProfileByName("Zed"), nullptr);
}

TEST_F(ProfilesTest, NewProfileTakesTheCurrentOptions)
{
    Engine().ApplyOptions(false, false, 300, 900);
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    EXPECT_EQ(Store().GetString("name", "", 0), TString("Ann"));
    EXPECT_EQ(Store().GetInt("svolume", -1, 0), 300);
    EXPECT_EQ(Store().GetInt("mvolume", -1, 0), 900);
    EXPECT_EQ(Store().GetInt("fullscreen", -1, 0), 0);
    EXPECT_EQ(Store().GetInt("muteall", -1, 0), 0);
}

TEST_F(ProfilesTest, StoredCurrentRowMustNameAnExistingProfile)
{
    Create(2);
    struct TCase {
        int stored;
        int current;
    };
    // Only rows 0 and 1 exist here. Any other number reads as no current profile, even 49, which
    // lies within the fifty rows but is not filled.
    const TCase cases[] = {{1, 1}, {0, 0}, {-1, -1}, {2, -1}, {49, -1}, {-7, -1}, {1000, -1}};
    for (const TCase& c : cases) {
        // The row is written past the profile manager, so the answer has to follow the store and
        // not a remembered pointer.
        Store().SetInt("curuser", c.stored, -1, false);
        EXPECT_EQ(CurrentRow(), c.current) << c.stored;
    }
}

TEST_F(ProfilesTest, KeyedValuesOfAProfile)
{
    Create(1);
    engine::CProfile& profile = *Profiles().GetCurrentProfile();
    EXPECT_FALSE(profile.IsTipShown(3));
    profile.SetTipShown(3, true);
    EXPECT_TRUE(profile.IsTipShown(3));
    EXPECT_EQ(Store().GetInt("tipid03", 0, 0), 1);
    EXPECT_FALSE(profile.HasMedal(15));
    profile.SetMedal(15, true);
    EXPECT_TRUE(profile.HasMedal(15));
    profile.SetMedal(15, false);
    EXPECT_FALSE(profile.HasMedal(15));
    profile.SetSbuilds(9);
    profile.SetObuilds(2);
    EXPECT_EQ(Store().GetInt("sbuilds", 0, 0), 9);
    EXPECT_EQ(Store().GetInt("obuilds", 0, 0), 2);
    EXPECT_EQ(profile.GetReachedLevel(), 0);
    // The reached level is the plain "reached" value of the profile's row, and 0 while nothing is
    // stored.
    profile.SetInt("reached", 6);
    EXPECT_EQ(profile.GetReachedLevel(), 6);
    profile.SetName("Renamed");
    EXPECT_EQ(profile.GetName(), TString("Renamed"));
}
