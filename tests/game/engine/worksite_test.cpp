// The work sites in play: structure phases and demolition, support and
// processing levels, clearing obstacles and harvesting fruit trees, with
// the workers, materials and refunds they move.
#include "core/platform/settings.h"
#include "tests/game/engine/mapfixture.h"

namespace {

// Plays building sites frame by frame on a small map: a test defines its sites, starts the map,
// assigns workers and then steps frames of an eighth of a second, counting them or reading the
// elapsed phase time. Sites, the worker pool, the material stock and the level's appeal and
// commitables are shared state, so a finished phase is checked by what it hands back as well as by
// the site itself. Definitions and placements have to be in place before StartMap, which sets up
// the play state from them.
class WorkSiteTest : public TLevelMapTest {
protected:
    static engine::CWorkerTypeResume& Type(uint32_t code) { return *Workers().FindTypeResume(code); }
    static engine::CLevelMapStructure* StructureAt(int index)
    {
        std::vector<engine::CLevelMapStructure*> structures;
        Map().GetStructures(&structures, true);
        return structures.at(index);
    }
    // The id must be a known material, since GetMaterial answers null for others.
    static int32_t Stock(uint32_t id) { return Materials().GetMaterial(id)->mStock; }
};

} // namespace

TEST_F(WorkSiteTest, TheFirstPhaseNeedsASecondMoreAndAStallRestartsThePhase)
{
    core::CStructure& house = DefineStructure("HOUS", 2, 1, 1, {{2.0f, {Needs(kBuil)}}, {1.0f, {Needs(kBuil)}}});
    EnableStructure(house);
    LevelData().mDamage.mMinDelay = 3;
    LevelData().mDamage.mMaxDelay = 3;
    StartMap();
    Workers().HireWorkers(kBuil, 1);
    engine::CLevelMapStructure* site = Build(2, 300, 300);
    // The first phase starts at -1 and not at 0, which is the extra second: a duration of 2 takes
    // 3 seconds.
    EXPECT_EQ(site->GetPhaseElapsed(), -1.0f);
    EXPECT_TRUE(site->HasMissingWorkers());
    // The site is already at work, so starting it again is refused with a code other than 0.
    EXPECT_EQ(site->StartWork(), 6);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
    EXPECT_FALSE(site->HasMissingWorkers());

    // The first frame sets the speed; then 3 s of work at 8 frames a second.
    const int frames = FramesUntil([site] { return site->GetPhaseIndex() == 1; });
    EXPECT_EQ(frames, 1 + 8 * 3);
    // A finished phase lets its workers go, so the next one needs a new assignment.
    EXPECT_TRUE(site->GetWorkers().empty());
    EXPECT_EQ(Type(kBuil).mBusyCount, 0);

    // The next phase counts from 0 once it is under way.
    Frame();
    EXPECT_EQ(site->GetPhaseElapsed(), 0.0f);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
    // One frame picks up the worker's speed and two frames add 0.125 each, which makes 0.25.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(site->GetPhaseElapsed(), 0.25f);
    // Workers of no efficiency stall the phase, which then starts over.
    Type(kBuil).mEfficiency = 0.0f;
    // This frame still runs at the speed set before, so the phase reaches 0.375. The change to 0
    // takes hold afterwards and the next frame resets the phase.
    Frame();
    EXPECT_EQ(site->GetPhaseElapsed(), 0.375f);
    Frame();
    EXPECT_EQ(site->GetPhaseElapsed(), 0.0f);
    Type(kBuil).mEfficiency = 1.0f;
    // Starting over from 0, one frame sets the speed again and eight frames cover the phase's
    // single second.
    EXPECT_EQ(FramesUntil([site] { return site->IsComplete(); }), 1 + 8);
    EXPECT_EQ(Level().mAppeal, 10);
}

TEST_F(WorkSiteTest, CheatModeFinishesAPhaseOnEveryUpdate)
{
    // With 50 seconds to a phase, a phase that ends within one frame can only be the switch's
    // doing.
    core::CStructure& house = DefineStructure("HOUS", 2, 1, 1, {{50.0f, {}}, {50.0f, {}}, {50.0f, {}}});
    EnableStructure(house);
    StartMap();
    engine::CLevelMapStructure* site = Build(2, 300, 300);
    Engine().SetInstantCompletion(true);
    // Without "cheatmode" the switch does nothing.
    Frame();
    EXPECT_EQ(site->GetPhaseIndex(), 0);
    SetConfig("cheatmode", "1");
    // One update finishes one phase and does not run on into the next. After the third, the index
    // equals the number of phases and the site is complete.
    for (int phase = 1; phase <= 3; ++phase) {
        Frame();
        EXPECT_EQ(site->GetPhaseIndex(), phase);
    }
    EXPECT_TRUE(site->IsComplete());
}

// A structure builds itself only when none of its phases asks for a
// worker: one whose first phase takes only materials still waits for
// workers later on.
TEST_F(WorkSiteTest, AStructureBuildsItselfOnlyWhenNoPhaseTakesAWorker)
{
    EnableStructure(DefineStructure("VASE", 30, 1, 1, {{5.0f, {}}}));
    // These two differ in the second phase alone: materials hold back neither, but the builder
    // asked for later makes the second one wait.
    EnableStructure(DefineStructure("URNS", 31, 1, 1, {{5.0f, {Costs(kMt01, 1)}}, {5.0f, {}}}));
    EnableStructure(DefineStructure("HOUS", 32, 1, 1, {{1.0f, {Costs(kMt01, 2)}}, {4.0f, {Needs(kBuil)}}}));
    EnableStructure(DefineStructure("SHED", 33, 1, 1, {{1.0f, {Needs(kGard)}}}));
    StartMap();
    const struct {
        int32_t mType;
        bool mBuildsItself;
    } cases[] = {{30, true}, {31, true}, {32, false}, {33, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mType);
        // Types 30 to 33 land at x = 100, 220, 340 and 460, so the sites stand apart on one map.
        engine::CLevelMapStructure* site = Build(c.mType, 100 + 120 * (c.mType - 30), 300);
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->BuildsItself(), c.mBuildsItself);
    }
    EXPECT_FALSE(engine::CLevelMapStructure().BuildsItself()) << "a structure without phases";
}

TEST_F(WorkSiteTest, ConstructedSupportsHireTheWorkersOfTheirLevels)
{
    // The numbers after a phase are the level's price and the workers it hires. Hiring adds up
    // over the levels reached: level 3 gives 1 + 2 + 3 = 6 and level 4 gives 10.
    const core::CSupport& camp = DefineSupport("CAMP", 1,
                                               {{{10.0f, {}}, 50, 1}, {{10.0f, {}}, 60, 2}, {{10.0f, {}}, 70, 3},
                                                {{10.0f, {}}, 80, 4}});
    // A support of type 2 hires no builders, although its levels carry a 5 in the same place.
    const core::CSupport& warehouse = DefineSupport("WARE", 2, {{{10.0f, {}}, 40, 5}, {{10.0f, {}}, 45, 5}});
    struct TCase {
        const core::CSupport* definition;
        bool constructed;
        int32_t level;
        // The index counts from 0, so level 3 stands at index 2 and its next price is the fourth
        // one, 80. A price of -1 means that no level is left. An unconstructed support has index
        // -1 and offers the first price, 50.
        int32_t hired, levelIndex, nextLevel, nextCost;
    } cases[] = {
        {&camp, true, 3, 6, 2, 3, 80},
        {&camp, true, 4, 10, 3, 4, -1},
        // Levels outside the definition's stand at the nearest one.
        {&camp, true, 9, 10, 3, 4, -1},
        {&camp, true, 0, 1, 0, 1, 60},
        {&camp, false, 2, 0, -1, 1, 50},
        {&warehouse, true, 2, 0, 1, 2, -1},
    };
    for (const TCase& c : cases) {
        // Leaves one support on the map per case. The expected counts are absolute and fall from
        // 10 to 1, so StartMap must also begin with a fresh workforce.
        LevelData().mMap.mSupports.Clear();
        PlaceSupport(*c.definition, c.constructed, c.level);
        StartMap();
        engine::CLevelMapSupport* support = Map().FindSupportByType(c.definition->mType);
        ASSERT_NE(support, nullptr);
        EXPECT_EQ(Type(kBuil).mHiredCount, c.hired) << c.level;
        EXPECT_EQ(support->IsComplete(), c.constructed) << c.level;
        EXPECT_EQ(support->IsPlayerBuilt(), !c.constructed) << c.level;
        EXPECT_EQ(support->GetPhaseIndex(), c.levelIndex) << c.level;
        EXPECT_EQ(support->GetNextLevel(), c.nextLevel) << c.level;
        EXPECT_EQ(support->GetNextLevelCost(), c.nextCost) << c.level;
    }
}

TEST_F(WorkSiteTest, SupportLevelsHireOnCompletionAndUpgradeOneAtATime)
{
    const core::CSupport& camp =
        DefineSupport("CAMP", 1, {{{2.0f, {Costs(kMt01, 3)}}, 50, 2}, {{1.0f, {Needs(kBuil)}}, 60, 1}});
    EnableSupport(camp);
    StartMap();
    // The prepared support is not yet on the map: it is set up and started first, and AddSupport
    // then places it.
    engine::CLevelMapSupport* support = Map().PrepareSupport(1);
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->GetNextLevelCost(), 50);
    EXPECT_EQ(support->StartNextLevel(), 0);
    support->SetupFromDefinition(&camp);
    ASSERT_EQ(support->StartWork(), 0);
    Map().AddSupport(support);
    // Once under way it refuses both calls: 6 for starting work again and 7 for the next level.
    EXPECT_EQ(support->StartWork(), 6);
    EXPECT_EQ(support->StartNextLevel(), 7);
    // The first frame pays the materials; without workers it runs at 1.
    engine::CGameEngineChanges paid = Frame();
    EXPECT_TRUE(paid.mFlags & engine::CGameEngineChanges::kMaterialsPaid);
    ASSERT_EQ(paid.mPayingEntities.size(), 1u);
    EXPECT_EQ(paid.mPaidResources, std::vector<const core::CCostContainer*>{support->GetPhaseResources()});
    // The stock is charged as the phase begins and not at its end: the three units are gone after
    // a single frame.
    EXPECT_EQ(Stock(kMt01), 1);
    // Two seconds are 16 frames and the paying frame was the first, so 15 remain. A support has no
    // extra starting second as a structure has.
    EXPECT_EQ(FramesUntil([support] { return support->IsComplete(); }), 15);
    EXPECT_EQ(Type(kBuil).mHiredCount, 2);
    EXPECT_EQ(support->GetNextLevelCost(), 60);

    ASSERT_EQ(support->StartNextLevel(), 0);
    // The builder comes from the two that the first level has just hired; this level could not be
    // staffed without them.
    ASSERT_EQ(Workers().AssignWorkers(kBuil, support, 1), 1);
    // One second at full efficiency is 8 frames, with no separate frame to set the speed.
    EXPECT_EQ(FramesUntil([support] { return support->IsComplete(); }), 8);
    EXPECT_EQ(Type(kBuil).mHiredCount, 3);
    EXPECT_EQ(Type(kBuil).mBusyCount, 0);
    EXPECT_EQ(support->GetNextLevel(), 2);
    EXPECT_EQ(support->GetNextLevelCost(), -1);
    // With no level left the refusal is 6, not the 7 given while a level was under way.
    EXPECT_EQ(support->StartNextLevel(), 6);
}

TEST_F(WorkSiteTest, ProcessingBuildingsRunFastWithManyWorkersAndDismissOne)
{
    const core::CProcessing& mill = DefineProcessing("MILL", {{30.0f, {Needs(kBuil)}}});
    PlaceProcessing(mill, false);
    StartMap();
    Workers().HireWorkers(kBuil, 5);
    Type(kBuil).mEfficiency = 0.8f;
    std::vector<engine::CLevelMapProcessing*> buildings;
    ASSERT_EQ(Map().GetProcessings(&buildings, true), 1);
    engine::CLevelMapProcessing* site = buildings[0];
    EXPECT_EQ(site->GetNextLevel(), 1);
    ASSERT_EQ(site->StartWork(), 0);

    // Crowding brings a large fixed part, 12.5 with four workers and 25 with five, and efficiency
    // adds 1.75 * 0.8 = 1.4. The speeds are thus 13.9 and 26.4.
    struct TCase {
        int workers;
        float speed;
    } cases[] = {{4, 12.5f + 1.75f * 0.8f}, {5, 25.0f + 1.75f * 0.8f}};
    float elapsed = 0.0f;
    for (const TCase& c : cases) {
        // The first four stay at work, so the second case adds just one more.
        Workers().AssignWorkers(kBuil, site, c.workers - static_cast<int>(site->GetWorkers().size()));
        ASSERT_EQ(site->GetWorkers().size(), static_cast<size_t>(c.workers));
        Frame();
        // The expected time accumulates over the cases: 0.125 * 13.9 = 1.7375 after the first and
        // 5.0375 after the second.
        elapsed += 0.125f * c.speed;
        EXPECT_FLOAT_EQ(site->GetPhaseElapsed(), elapsed) << c.workers;
    }

    // Done with three at work: one leaves the workforce, two are free.
    Workers().ReleaseWorkers(kBuil, site, 2);
    ASSERT_EQ(site->GetWorkers().size(), 3u);
    ASSERT_GT(FramesUntil([site] { return site->IsComplete(); }), 0);
    // Five were hired and completion dismisses one for good, which leaves four.
    EXPECT_EQ(Type(kBuil).mHiredCount, 4);
    EXPECT_EQ(Type(kBuil).mBusyCount, 0);
    EXPECT_EQ(site->GetNextLevelCost(), -1);
}

TEST_F(WorkSiteTest, ObstaclesAverageTheirWorkerTypes)
{
    // The forest asks for two kinds and the hill for one, which leads to two different speed
    // rules.
    const core::CObstacle& forest = DefineObstacle("FRST", 2, 2, {4.0f, {Needs(kBuil), Needs(kGard)}});
    const core::CObstacle& hill = DefineObstacle("HILL", 2, 2, {4.0f, {Needs(kGard)}});
    PlaceObstacle(forest, 300, 300);
    PlaceObstacle(hill, 600, 300);
    StartMap();
    Workers().HireWorkers(kBuil, 1);
    Workers().HireWorkers(kGard, 5);
    Type(kBuil).mEfficiency = 0.6f;
    Type(kGard).mEfficiency = 0.9f;
    std::vector<engine::CLevelMapObstacle*> obstacles;
    ASSERT_EQ(Map().GetObstacles(&obstacles, true), 2);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, obstacles[0], 1), 1);
    ASSERT_EQ(Workers().AssignWorkers(kGard, obstacles[0], 1), 1);
    ASSERT_EQ(Workers().AssignWorkers(kGard, obstacles[1], 4), 4);
    Frame();
    // With one worker of each kind the speed is the mean efficiency: (0.6 + 0.9) / 2 = 0.75, or
    // 0.09375 seconds of work in a frame.
    EXPECT_FLOAT_EQ(obstacles[0]->GetPhaseElapsed(), 0.125f * (0.6f + 0.9f) / 2);
    // Four gardeners where one is asked for work at 0.25 + 1.75 * 0.9 = 1.825, well above a single
    // gardener's 0.9.
    EXPECT_FLOAT_EQ(obstacles[1]->GetPhaseElapsed(), 0.125f * (0.25f + 1.75f * 0.9f));

    ASSERT_GT(FramesUntil([&] { return obstacles[1]->IsComplete(); }), 0);
    // A cleared obstacle goes inactive and gives empty strings for animation and sound, but its
    // position stays readable.
    EXPECT_FALSE(obstacles[1]->IsActive());
    EXPECT_STREQ(obstacles[1]->GetPhaseAnimation(), "");
    EXPECT_STREQ(obstacles[1]->GetPhaseSound(), "");
    EXPECT_EQ(obstacles[1]->GetPosition().x, 600);
    // The hill's four gardeners are free again; the one left is still at the slower forest.
    EXPECT_EQ(Type(kGard).mBusyCount, 1);
}

TEST_F(WorkSiteTest, FruitTreesRipenAgainAfterTheRecoveryTime)
{
    engine::CGameEngine::GetCore()->mTreeTimeToRecover = 2.0f;
    const core::CFruitTree& apple = DefineFruitTree("APPL", {Needs(kArch)});
    const core::CFruitTree& bare = DefineFruitTree("BARE", {});
    PlaceFruitTree(apple, 300, 300);
    PlaceFruitTree(bare, 600, 300);
    StartMap();
    Workers().HireWorkers(kArch, 2);
    std::vector<engine::CLevelMapFruitTree*> trees;
    ASSERT_EQ(Map().GetFruitTrees(&trees, true), 2);
    engine::CLevelMapFruitTree* tree = trees[0];
    // The tree asks for an architect, so a gardener is turned away. The answer is the number of
    // workers that went.
    EXPECT_EQ(Workers().AssignWorkersToFruitTree(kGard, tree, 1), 0);
    ASSERT_EQ(Workers().AssignWorkersToFruitTree(kArch, tree, 1), 1);

    // One frame is enough to harvest both trees; the one that asks for no workers needs nobody for
    // it.
    Frame();
    EXPECT_FALSE(tree->IsRipe());
    EXPECT_FALSE(trees[1]->IsRipe());
    EXPECT_EQ(tree->GetRipeAgainAt(), 0.125f + 2.0f);
    // An unripe tree takes nobody.
    EXPECT_EQ(Workers().AssignWorkersToFruitTree(kArch, tree, 1), 0);
    // The harvest did not send the worker away: it stays with the tree until it is released here.
    EXPECT_EQ(Workers().ReleaseWorkersFromFruitTree(kArch, tree, 1), 1);
    // Ripe on the first update after the moment, not at it.
    EXPECT_EQ(FramesUntil([tree] { return tree->IsRipe(); }), 17);
    EXPECT_EQ(Engine().GetClock().GetGameTime(), 2.25f);
}

TEST_F(WorkSiteTest, DemolitionRefundsMaterialsInItsOrderAndDropsWhatThePoolCannotHold)
{
    engine::CGameEngine::GetCore()->mDemolishMaterialShare = 0.5f;
    core::CStructure& house =
        DefineStructure("HOUS", 2, 1, 1,
                        {{1.0f, {Costs(kMt02, 10), Costs(kMt05, 4)}},
                         {1.0f, {Costs(kMt01, 11), Costs(kMt04, 6), Costs(kMt03, 8)}}});
    house.mDemolish.mDuration = 1.0f;
    EnableStructure(house);
    // Half of each cost is refunded, rounded down, so 11 gives 5. The order is fixed by material
    // and not by phase: kMt03 comes ahead of kMt02, although the first phase paid kMt02.
    struct TCase {
        int taken;
        std::vector<std::pair<uint32_t, int32_t>> refunds;
    } cases[] = {
        {0, {{kMt01, 5}, {kMt03, 4}, {kMt02, 5}, {kMt04, 3}, {kMt05, 2}}},
        {18, {{kMt01, 5}, {kMt03, 4}}},
    };
    for (const TCase& c : cases) {
        StartMap();
        // Both cases need a clean start: commitables left from the first would take up room in the
        // second, and old appeal would upset the sums.
        Level().mCommitables.Reset();
        Level().mAppeal = 0;
        for (uint32_t id : {kMt01, kMt02, kMt03, kMt04, kMt05})
            Materials().AddMaterial(id, 20);
        engine::CLevelMapStructure* site = Build(2, 300, 300);
        ASSERT_GT(FramesUntil([site] { return site->IsComplete(); }), 0);
        EXPECT_EQ(Level().mAppeal, 10);
        // Takes up places in the pool before the demolition, since the refunds are drawn from the
        // same pool.
        for (int i = 0; i < c.taken; ++i)
            Level().mCommitables.Acquire();

        EXPECT_EQ(site->StartDemolition(), 0);
        EXPECT_TRUE(site->IsDemolishing());
        EXPECT_STREQ(site->GetPhaseDescription(), "IDS_STRUCTURE_DEMOLISH");
        EXPECT_STREQ(site->GetPhaseSound(), "audio/sounds/sound_constr_demolition.ogg?group=1");
        engine::CGameEngineChanges refunded;
        // Keeps the changes of the last frame, the one in which the site went inactive, because
        // the refunds are reported there. The limit of 100 ends the loop if the site stays active.
        for (int frame = 0; frame < 100 && site->IsActive(); ++frame)
            refunded = Frame();
        ASSERT_FALSE(site->IsActive());
        EXPECT_TRUE(refunded.mFlags & engine::CGameEngineChanges::kDemolitionRefund);
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(refunded.mNewCommitables.size(), c.refunds.size()) << c.taken;
        for (size_t i = 0; i < c.refunds.size(); ++i) {
            const engine::CLevelCommitable* refund = refunded.mNewCommitables[i];
            EXPECT_EQ(refund->mType, engine::CLevelCommitable::kMaterialGiven);
            EXPECT_EQ(refund->mMaterial, c.refunds[i].first) << i;
            EXPECT_EQ(refund->mValue, c.refunds[i].second) << i;
            EXPECT_EQ(refund->mStructure, site);
        }
        // The 10 points that completion gave are taken back once the structure is gone.
        EXPECT_EQ(Level().mAppeal, 0);
    }
}

TEST_F(WorkSiteTest, AnUnfinishedStructureRefundsThePhasesItWorkedOn)
{
    // At a share of 1 the refunds follow from which phases count, with no rounding involved.
    engine::CGameEngine::GetCore()->mDemolishMaterialShare = 1.0f;
    core::CStructure& house = DefineStructure(
        "HOUS", 2, 1, 1, {{1.0f, {Costs(kMt01, 2)}}, {4.0f, {Costs(kMt03, 2), Needs(kBuil)}}, {1.0f, {Needs(kBuil)}}});
    EnableStructure(house);
    // A phase counts for the refund once work on it has begun. Without a frame in the second phase
    // just kMt01 comes back; after four frames kMt03 does too.
    struct TCase {
        int framesInPhase;
        std::vector<uint32_t> refunds;
    } cases[] = {{0, {kMt01}}, {4, {kMt01, kMt03}}};
    for (const TCase& c : cases) {
        StartMap();
        Level().mCommitables.Reset();
        Workers().HireWorkers(kBuil, 1);
        engine::CLevelMapStructure* site = Build(2, 300, 300);
        ASSERT_GT(FramesUntil([site] { return site->GetPhaseIndex() == 1; }), 0);
        ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
        for (int i = 0; i < c.framesInPhase; ++i)
            Frame();
        EXPECT_EQ(site->GetProgress() > 0.0f, c.framesInPhase > 0);

        // Two resources in the phase: the demolition works that phase off.
        site->StartDemolition();
        EXPECT_TRUE(site->IsActive());
        // Starting the demolition sends the builders away. The phase being worked off asks for one
        // again, hence the new assignment.
        EXPECT_EQ(Type(kBuil).mBusyCount, 0);
        ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
        engine::CGameEngineChanges refunded;
        for (int frame = 0; frame < 200 && site->IsActive(); ++frame)
            refunded = Frame();
        ASSERT_FALSE(site->IsActive());
        ASSERT_EQ(refunded.mNewCommitables.size(), c.refunds.size()) << c.framesInPhase;
        for (size_t i = 0; i < c.refunds.size(); ++i)
            EXPECT_EQ(refunded.mNewCommitables[i]->mMaterial, c.refunds[i]) << i;
    }

    // A phase of one resource is taken down at once, without refunds.
    StartMap();
    Level().mCommitables.Reset();
    Level().mAppeal = 0;
    engine::CLevelMapStructure* site = Build(2, 300, 300);
    // One frame keeps the site in its first phase, whose single resource is kMt01.
    Frame();
    EXPECT_EQ(site->GetAppeal(), 10);
    EXPECT_EQ(site->StartDemolition(), 0);
    // The site is inactive at once, with no frame in between, and still reports that it is
    // demolishing.
    EXPECT_FALSE(site->IsActive());
    EXPECT_TRUE(site->IsDemolishing());
    EXPECT_EQ(Level().mAppeal, -10);
    // A null list is accepted here and just the count comes back.
    EXPECT_EQ(Level().mCommitables.GetActive(nullptr, false), 0);
}

TEST_F(WorkSiteTest, TheScreensMoveWorkersAndReadTheLevelThroughTheEngine)
{
    const core::CObstacle& hill = DefineObstacle("HILL", 2, 2, {40.0f, {Needs(kGard)}});
    const core::CFruitTree& apple = DefineFruitTree("APPL", {Needs(kGard)});
    PlaceObstacle(hill, 300, 300);
    PlaceFruitTree(apple, 600, 300);
    StartMap();
    Workers().HireWorkers(kGard, 3);
    std::vector<engine::CLevelMapObstacle*> obstacles;
    std::vector<engine::CLevelMapFruitTree*> trees;
    ASSERT_EQ(Map().GetObstacles(&obstacles, true), 1);
    ASSERT_EQ(Map().GetFruitTrees(&trees, true), 1);
    engine::CLevelMapObstacle* site = obstacles[0];
    engine::CLevelMapFruitTree* tree = trees[0];

    // Only as many as are free go; another type finds nobody.
    EXPECT_EQ(Engine().AssignWorkersToStructure(kGard, site, 2), 2);
    EXPECT_EQ(Engine().AssignWorkersToStructure(kBuil, site, 1), 0);
    // Five are asked for, but two of the three gardeners are at the obstacle, so one goes.
    EXPECT_EQ(Engine().AssignWorkersToEntity(kGard, tree, 5), 1);
    EXPECT_EQ(Type(kGard).mBusyCount, 3);
    // Asking for more than are there releases the two present and reports that number.
    EXPECT_EQ(Engine().ReleaseWorkersFromStructure(kGard, site, 5), 2);
    EXPECT_EQ(Engine().ReleaseWorkersFromEntity(kGard, tree, 1), 1);
    EXPECT_EQ(Type(kGard).mBusyCount, 0);
    // An entity that is no fruit tree, or none at all, moves nobody.
    EXPECT_EQ(Engine().AssignWorkersToEntity(kGard, site, 1), 0);
    EXPECT_EQ(Engine().AssignWorkersToEntity(kGard, nullptr, 1), 0);
    EXPECT_EQ(Engine().AssignWorkersToStructure(kGard, nullptr, 1), 0);
    EXPECT_EQ(Type(kGard).mBusyCount, 0);

    EXPECT_EQ(Engine().GetMaterial(kMt01), Materials().GetMaterial(kMt01));
    EXPECT_NE(Engine().GetMaterial(kMt01), nullptr);
    EXPECT_EQ(Engine().GetMaterial(core::MakeId("NONE")), nullptr);

    Level().mCommitables.Reset();
    engine::CLevelCommitable* first = Level().mCommitables.Acquire();
    engine::CLevelCommitable* second = Level().mCommitables.Acquire();
    // The null entry is a marker: it shows whether the call appends to the list or empties it
    // first.
    std::vector<engine::CLevelCommitable*> pending{nullptr};
    EXPECT_EQ(Engine().GetCommitables(&pending, false), 2);
    EXPECT_EQ(pending, (std::vector<engine::CLevelCommitable*>{nullptr, first, second}));
    Level().DiscardCommitable(first);
    // With true the list is emptied first, so the marker is gone, and the discarded commitable no
    // longer counts.
    EXPECT_EQ(Engine().GetCommitables(&pending, true), 1);
    EXPECT_EQ(pending, std::vector<engine::CLevelCommitable*>{second});
}
