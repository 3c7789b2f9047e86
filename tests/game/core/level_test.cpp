// A level file read step by step: the hand-written fixture with the values
// it must give, damaged copies that fail at a known step, and the reuse of
// one level object for the next level.
#include "gamedatafixture.h"

#include <functional>

namespace core::test {
namespace {

// Runs the level loader over the fixture level and compares mLevel with the values written there,
// then loads a second level into the same object and a series of damaged ones. LoadGame has to
// come first, because a level takes copies of the definitions held in mCore and links its placed
// buildings to those copies. LoadLevel then reads the file and runs steps 0 to 9, giving -1 on
// success, the first failing step, or -2 when the file is refused. Edits passed to LoadGame may
// touch the level file too, since WriteData writes all the fixtures together.
class LevelTest : public TGameDataFixture {
protected:
    // Insists on clean game data, so that a failure seen later belongs to the level. The ASSERT
    // ends only this helper; the calling test carries on.
    void LoadGame(const std::vector<TEdit>& edits = {})
    {
        WriteData(edits);
        ASSERT_EQ(LoadGameData(), -1);
    }
};

TEST_F(LevelTest, LoadsTheLevelStepByStep)
{
    LoadGame();
    ASSERT_EQ(LoadLevel(), -1);
    const CLevel& level = *mLevel;
    EXPECT_TRUE(level.IsLoaded());
    EXPECT_STREQ(level.mName, "Fixture");
    EXPECT_STREQ(level.mFileName, "levels/level1.map");
    EXPECT_EQ(level.mRoyalSealOfQuality, 50);
    EXPECT_STREQ(level.mFlow.mWinMessage, "Win");
    EXPECT_STREQ(level.mFlow.mImages.FindById(MakeId("NOBU"))->mFileName, "gfx/flow/nobu.png");
    EXPECT_EQ(level.mTimer.mMonthDuration, 60);
    EXPECT_EQ(level.mBudget.mInitialCoins, 1000);

    // Pairs are normalised: a maximum below the minimum pulls it down, a
    // negative becomes 0.
    EXPECT_EQ(level.mRain.mMinDuration, 20);
    EXPECT_EQ(level.mRain.mMaxDuration, 20);
    EXPECT_EQ(level.mBurglar.mMinUnits, 3);
    EXPECT_EQ(level.mBurglar.mMaxUnits, 3);
    EXPECT_EQ(level.mDamage.mMinDelay, 0);
    EXPECT_EQ(level.mDamage.mMaxDelay, 40);
    EXPECT_EQ(level.mSkunk.mMinAppeal, 5);

    EXPECT_EQ(level.mBackground.mRows, 1);
    EXPECT_EQ(level.mBackground.mColumns, 2);
    // GetTile takes the row and then the column, both counted from 1, while the file name has the
    // column first: row 1, column 2 is hall_2_1.
    EXPECT_STREQ(level.mBackground.GetTile(1, 2), "gfx/backgrounds/hall_2_1.jpg");

    // Definition copies are complete copies of the game data's.
    ASSERT_EQ(level.mStructures.GetCount(), 2);
    const CStructure* chateau = level.FindStructureById(MakeId("SCHA"));
    ASSERT_NE(chateau, nullptr);
    // The pointers must differ: the level holds its own copy, apart from the definition in mCore.
    EXPECT_NE(chateau, mCore->FindStructure(MakeId("SCHA")));
    EXPECT_EQ(chateau->mSteps.GetCount(), 2);
    // Type 22 is what "ornament05" reads as, so both lookups have to reach the same entry.
    EXPECT_EQ(level.FindStructureByType(22), level.FindStructureById(MakeId("SOR5")));
    EXPECT_EQ(level.FindSupportByType(1)->mId, MakeId("SCMP"));
    EXPECT_EQ(level.FindProcessingById(MakeId("PWOD"))->mType, 1);
    EXPECT_EQ(level.FindObstacleByType(1)->mId, MakeId("OTR1"));
    EXPECT_EQ(level.mFruitTrees.GetCount(), 0) << "a level without fruit trees offers none";

    ASSERT_EQ(level.mWorkers.GetCount(), 2);
    EXPECT_NE(level.FindWorkerTypeResume(MakeId("BUIL")), nullptr);
    EXPECT_EQ(level.FindWorkerTypeResume(MakeId("SCUL")), nullptr);
    ASSERT_EQ(level.mMaterials.GetCount(), 1);
    EXPECT_EQ(level.mMaterials[0].mInitialNumber, 5);
    EXPECT_EQ(level.mMaterials[0].mEngineValue, -1);

    // Events: coins normalised, an unknown type is never found.
    EXPECT_EQ(level.mMaxEvents, 3);
    ASSERT_EQ(level.mEvents.GetCount(), 2);
    const CEvent* carts = level.FindEvent(kEventTransportCosts);
    ASSERT_NE(carts, nullptr);
    EXPECT_EQ(carts->mMinCoins, 20);
    EXPECT_STREQ(carts->mSignature, "The mayor");
    // An event of unknown type still takes a place in the list, stored with type 0, which
    // FindEvent refuses to match.
    EXPECT_EQ(level.mEvents[1].mType, 0u);
    EXPECT_EQ(level.FindEvent(0), nullptr);

    // The map.
    const CLevelMap& map = level.mMap;
    // Each group has its own row in mEnabled, and mEnabledCount tells how many entries of that row
    // are filled.
    EXPECT_EQ(map.mEnabledCount[CLevelMap::kLivingQuarters], 1);
    EXPECT_EQ(map.mEnabledCount[CLevelMap::kDecoratives], 0);
    EXPECT_EQ(map.mEnabled[CLevelMap::kSupports][0], MakeId("SCMP")) << "only four characters count";
    // Placed buildings are found by their number on the map, not by the code of their definition;
    // the number can be the same as no code at all.
    const CLevelMapSupport* camp = level.FindPlacedSupport(1);
    ASSERT_NE(camp, nullptr);
    EXPECT_TRUE(camp->mConstructed);
    EXPECT_EQ(camp->mUpgradeLevel, 1);
    // The link leads to the level's own copy and not to the entry in mCore, so it holds only as
    // long as the level's lists do.
    EXPECT_EQ(camp->mDefinition, level.FindSupportById(MakeId("SCMP")));
    EXPECT_FALSE(level.FindPlacedProcessing(2)->mConstructed);
    const CLevelMapStructure* placedChateau = level.FindPlacedStructure(3);
    ASSERT_NE(placedChateau, nullptr);
    EXPECT_EQ(placedChateau->mDefinition, chateau);
    EXPECT_EQ(placedChateau->mPositionX, 100);
    EXPECT_EQ(placedChateau->mHudY, 20);
    // A building whose definition is not offered stays on the map with a null mDefinition, so code
    // that walks the placed buildings must test the pointer first.
    EXPECT_EQ(level.FindPlacedStructure(4)->mDefinition, nullptr) << "the level offers no garden";
    EXPECT_EQ(map.mObstacles[0].mDefinition, level.FindObstacleById(MakeId("OTR1")));
    EXPECT_EQ(map.mTileLayers[0].GetCount(), 2) << "a second tile at one position is ignored";
    EXPECT_EQ(map.mTileLayers[1].GetCount(), 2) << "the third layer adds to the second";
    EXPECT_EQ(map.mTileLayers[2].GetCount(), 0);

    // Objectives.
    const CObjectives& objectives = level.mObjectives;
    EXPECT_EQ(objectives.mAppeal.mAppeal, 50);
    EXPECT_TRUE(objectives.mAppeal.mMain);
    EXPECT_EQ(objectives.mAppeal.mMainOrder, 1);
    EXPECT_EQ(objectives.mFinancial.mCoins, 1000);
    EXPECT_FALSE(objectives.mFinancial.mVisible);
    EXPECT_EQ(objectives.mDemolish.mStructures, 1);
    ASSERT_EQ(objectives.mUpgrades.mUpgrades.GetCount(), 1);
    EXPECT_EQ(objectives.mUpgrades.mUpgrades[0].mLevel, 2);
    ASSERT_EQ(objectives.mStructures.GetCount(), 1);
    const CObjectiveStructure& build = objectives.mStructures[0];
    // The target is the number of a placed building, here the chateau found above as 3. An
    // objective naming a number that is not on the map fails the step.
    EXPECT_EQ(build.mTarget, 3);
    EXPECT_TRUE(build.mSpecial);
    EXPECT_STREQ(build.mMessage, "Hurry");
    // Triggers are read here because the trigger time is 0; with a time of 5 the count stays 0
    // even though the file lists one.
    ASSERT_EQ(build.mTriggerCount, 1);
    EXPECT_EQ(build.mTriggers[0], 100);
    ASSERT_EQ(objectives.mBags.mBags.GetCount(), 1);
    EXPECT_EQ(objectives.mBags.mBags[0].mStructureCount, 2);
    ASSERT_EQ(objectives.mGroups.mGroups.GetCount(), 1);
    EXPECT_EQ(objectives.mGroups.mGroups[0].mGroup, 5);
    EXPECT_EQ(objectives.mGroups.mGroups[0].mAmount, 2);
    EXPECT_TRUE(objectives.mGroups.mGroups[0].mHideCount);

    // Audio: the missing sound is dropped.
    EXPECT_EQ(level.mAudio.mMusics.GetCount(), 1);
    ASSERT_EQ(level.mAudio.mSounds.GetCount(), 1);
    EXPECT_STREQ(level.mAudio.mSounds[0].mFileName, "audio/sounds/wasb.ogg?group=1");
}

// Loads two levels into one object. The second lacks a structure, the obstacles and a worker and
// has another material, so anything left over from the first would show.
TEST_F(LevelTest, NextLevelKeepsNoneOfTheFirstLevelsCopies)
{
    LoadGame();
    // Reads the untouched fixture, not the copy in the temporary tree.
    std::string second = ReadFixture("levels/level1.map");
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"<structure id=\"SCHA\"/>", ""},
             {"<obstacles><obstacle id=\"OTR1\"/></obstacles>", ""},
             {"<worker type=\"ARCH\"/>", ""},
             {"<material type=\"MT01\" initial_number=\"5\"/>", "<material type=\"MT05\" initial_number=\"7\"/>"},
             {"name=\"Fixture\"", "name=\"Second\""}}) {
        // Each text must occur in the fixture: find would otherwise give npos, and replace throws
        // std::out_of_range for it.
        second.replace(second.find(from), from.size(), to);
    }
    WriteFile("levels/level2.map", second);
    // WriteFile only writes, so the index is rebuilt the way WriteData does it to take in the new
    // file.
    ClearFileIndex();
    ScanAssetFolder("assets", TString());

    ASSERT_EQ(LoadLevel("levels/level1.map"), -1);
    ASSERT_EQ(LoadLevel("levels/level2.map"), -1);
    EXPECT_STREQ(mLevel->mName, "Second");
    // Two structures less SCHA leave only SOR5.
    EXPECT_EQ(mLevel->mStructures.GetCount(), 1);
    EXPECT_EQ(mLevel->FindStructureById(MakeId("SCHA")), nullptr);
    EXPECT_EQ(mLevel->mObstacles.GetCount(), 0);
    ASSERT_EQ(mLevel->mWorkers.GetCount(), 1);
    EXPECT_EQ(mLevel->mWorkers[0].mWorker, MakeId("BUIL"));
    ASSERT_EQ(mLevel->mMaterials.GetCount(), 1);
    EXPECT_EQ(mLevel->mMaterials[0].mMaterial, MakeId("MT05"));
    // Building 3 is still on the second map, but its definition is no longer offered. The link
    // must be null and not point at the first level's copy.
    EXPECT_EQ(mLevel->FindPlacedStructure(3)->mDefinition, nullptr);
}

// A damaged copy of the fixtures, the result LoadLevel must give (-2 when the file is refused
// before any step) and an optional check of what the level then holds.
struct TBadLevel {
    const char* mName;
    std::vector<TEdit> mEdits;
    int mFailingStep;
    std::function<void(const CLevel&)> mCheck;
};

TEST_F(LevelTest, DamagedLevelsFailAtTheirStep)
{
    std::string manyEnables;
    // One entry more than the ten a group holds.
    for (int i = 0; i < 11; ++i)
        manyEnables += "<enable id=\"SOR5\"/>";
    std::string manyTiles;
    // A second tile at a position already taken is ignored, so all 751 positions have to differ:
    // tile 0 is at 0,10 and tile 750 at 50,17. Starting at row 10 keeps them off the fixture's
    // tile at 2,2.
    for (int i = 0; i < 751; ++i)
        manyTiles += "<tile posx=\"" + std::to_string(i % 100) + "\" posy=\"" + std::to_string(i / 100 + 10) + "\"/>";
    std::string manyTriggers;
    for (int i = 0; i < 31; ++i)
        manyTriggers += "<trigger id=\"100\"/>";
    std::string manyUpgrades;
    // One upgrade more than the ten the list holds.
    for (int i = 0; i < 11; ++i)
        manyUpgrades += "<upgrade id=\"1\" level=\"2\"/>";
    std::string manyEvents;
    // These go in ahead of the fixture's own two events, so the list of five is full before those
    // are reached.
    for (int i = 0; i < 6; ++i)
        manyEvents += "<event type=\"client_pleased\" probability=\"1\" min_delay=\"1\" max_occurrences=\"1\" "
                      "min_coins=\"1\" max_coins=\"2\" message=\"m\" signature=\"s\"/>";

    // Where a list overflows, the step fails but the entries that fitted are kept, as the checks
    // on 5 events, 10 enables, 10 upgrades and 750 tiles show. The map and the objectives both
    // report through step 8, so the number alone does not tell them apart. Some losses are
    // tolerated and give -1: an unknown material, a bag without order or a level without audio.
    const std::vector<TBadLevel> cases = {
        {"no level element", {{"levels/level1.map", "<level name", "<levels name"}}, -2, nullptr},
        {"flow without messages", {{"levels/level1.map", "<messages ", "<message "}}, 0, nullptr},
        {"missing damage stops the header",
         {{"levels/level1.map", "<damage ", "<harm "}},
         0,
         [](const CLevel& level) { EXPECT_EQ(level.mBurglar.mMaxUnits, 3); }},
        {"a missing background tile fails the step and keeps its name",
         {{"levels/level1.map", "cols=\"2\"", "cols=\"3\""}},
         1,
         [](const CLevel& level) { EXPECT_STREQ(level.mBackground.GetTile(1, 3), "gfx/backgrounds/hall_3_1.jpg"); }},
        {"background over five columns", {{"levels/level1.map", "cols=\"2\"", "cols=\"6\""}}, 1, nullptr},
        {"no supports offered", {{"levels/level1.map", "<supports><support id=\"SCMP\"/></supports>", ""}}, 2,
         nullptr},
        {"unknown structure offered",
         {{"levels/level1.map", "<structure id=\"SOR5\"/>", "<structure id=\"SXXX\"/>"}},
         4,
         [](const CLevel& level) { EXPECT_EQ(level.mStructures.GetCount(), 1); }},
        {"unknown worker",
         {{"levels/level1.map", "<worker type=\"BUIL\"/>", "<worker type=\"GARD\"/>"}},
         7,
         nullptr},
        {"unknown material does not fail the step",
         {{"levels/level1.map", "type=\"MT01\" initial_number", "type=\"MT09\" initial_number"}},
         -1,
         [](const CLevel& level) { EXPECT_EQ(level.mMaterials.GetCount(), 0); }},
        {"more events than the list holds", {{"levels/level1.map", "<events max_events=\"3\">", "<events max_events=\"3\">" + manyEvents}}, 7,
         [](const CLevel& level) { EXPECT_EQ(level.mEvents.GetCount(), 5); }},
        {"enables without ornaments",
         {{"levels/level1.map", "<ornaments><enable id=\"SOR5\"/></ornaments>", ""}},
         8,
         [](const CLevel& level) { EXPECT_EQ(level.mObjectives.mAppeal.mAppeal, 50); }},
        {"more enables than a group holds",
         {{"levels/level1.map", "<ornaments><enable id=\"SOR5\"/>", "<ornaments>" + manyEnables}},
         8,
         [](const CLevel& level) { EXPECT_EQ(level.mMap.mEnabledCount[CLevelMap::kOrnaments], 10); }},
        {"more tiles than a layer holds",
         {{"levels/level1.map", "<layer><tile posx=\"2\" posy=\"2\"/>", "<layer>" + manyTiles}},
         8,
         [](const CLevel& level) { EXPECT_EQ(level.mMap.mTileLayers[1].GetCount(), 750); }},
        {"map without tile layers",
         {{"levels/level1.map", "tilelayers>", "tilelayerz>"}, {"levels/level1.map", "/tilelayers>", "/tilelayerz>"}},
         8,
         [](const CLevel& level) { EXPECT_EQ(level.mMap.mStructures.GetCount(), 2); }},
        {"objectives without upgrades",
         {{"levels/level1.map", "<upgrades ", "<upgradez "}, {"levels/level1.map", "</upgrades>", "</upgradez>"}},
         8,
         nullptr},
        {"inactive upgrades read no upgrade",
         {{"levels/level1.map", "description=\"Upgrade\" main=\"no\" objective=\"yes\"",
           "description=\"Upgrade\" main=\"no\" objective=\"no\""}},
         -1,
         [](const CLevel& level) { EXPECT_EQ(level.mObjectives.mUpgrades.mUpgrades.GetCount(), 0); }},
        {"more upgrades than the list holds",
         {{"levels/level1.map", "<upgrade id=\"1\" level=\"2\"/>", manyUpgrades}},
         8,
         [](const CLevel& level) { EXPECT_EQ(level.mObjectives.mUpgrades.mUpgrades.GetCount(), 10); }},
        {"trigger time 5 reads no triggers",
         {{"levels/level1.map", "triggertime=\"0\"", "triggertime=\"5\""}},
         -1,
         [](const CLevel& level) { EXPECT_EQ(level.mObjectives.mStructures[0].mTriggerCount, 0); }},
        {"trigger time 0 without triggers",
         {{"levels/level1.map", "<triggers><trigger id=\"100\"/></triggers>", ""}},
         8,
         nullptr},
        {"more triggers than an objective holds",
         {{"levels/level1.map", "<trigger id=\"100\"/>", manyTriggers}},
         8,
         nullptr},
        {"structure objective naming no placed building",
         {{"levels/level1.map", "<structure id=\"3\" description=\"Build the chateau\"",
           "<structure id=\"9\" description=\"Build the chateau\""}},
         8,
         [](const CLevel& level) { EXPECT_EQ(level.mObjectives.mStructures.GetCount(), 0); }},
        {"bag without order",
         {{"levels/level1.map", "order=\"1\" hidecount", "hidecount"}},
         -1,
         nullptr},
        {"level without audio still loads",
         {{"levels/level1.map", "<audio>", "<sound>"}, {"levels/level1.map", "</audio>", "</sound>"}},
         -1,
         [](const CLevel& level) { EXPECT_EQ(level.mAudio.mSounds.GetCount(), 0); }},
    };

    for (const TBadLevel& bad : cases) {
        SCOPED_TRACE(bad.mName);
        // Writes all the files afresh and loads the game data again, while mLevel is the same
        // object in every case and must not carry entries over from the one before.
        LoadGame(bad.mEdits);
        // Later steps still run after a failure, so the check may look at parts read after the
        // failing step.
        EXPECT_EQ(LoadLevel(), bad.mFailingStep);
        if (bad.mCheck)
            bad.mCheck(*mLevel);
    }
}

// Calls the parser directly instead of through LoadLevel, to stop between reading the file and
// running the steps.
TEST_F(LevelTest, StepsPastTheLastOnlyMarkTheLevelLoaded)
{
    LoadGame();
    ASSERT_TRUE(mParser.LoadLevelFile("levels/level1.map", *mLevel, *mCore));
    // Reading the file alone does not mark the level as loaded; that is left to the steps.
    EXPECT_FALSE(mLevel->IsLoaded());
    // LoadLevel runs ten steps, 0 to 9, so 12 lies past the last and has nothing left to read.
    int step = 12;
    EXPECT_TRUE(mParser.LoadLevelStep(*mLevel, *mCore, step));
    EXPECT_TRUE(mLevel->IsLoaded());
    EXPECT_FALSE(mParser.LoadLevelFile("levels/absent.map", *mLevel, *mCore));
}

} // namespace
} // namespace core::test
