// The level's objectives over a hand-made level map: the active list, the
// standard objectives, bags, type groups, triggers, the build offers and
// the debug win.
#include "core/platform/settings.h"
#include "game/engine/objectives.h"
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/mapfixture.h"

#include <algorithm>

namespace {

// A test edits the definitions in the level data, calls Start to turn them into running
// objectives, and then calls Update frame by frame. Edits made after Start have no effect until
// the next Start.
class ObjectivesTest : public TLevelMapTest {
protected:
    void SetUp() override
    {
        // The level data and the clock must be ready before the definitions below are written.
        TLevelMapTest::SetUp();
        core::CObjectives& objectives = LevelData().mObjectives;
        objectives = {};
        // Every frame finishes a phase: one-phase buildings finish in the
        // frame after they start.
        SetConfig("cheatmode", "1");
        Engine().SetInstantCompletion(true);
        // A goal out of reach keeps the level running.
        Standard(objectives.mAppeal, true, true, 0);
        // The buildings here bring an appeal of 10 each, far from 1000.
        objectives.mAppeal.mAppeal = 1000;
        // House, fountain and well have types 2, 3 and 5, which is how Build and the Find calls
        // ask for them. Their single phase needs no time and no materials.
        mHouse = &DefineStructure("ST01", 2, 1, 1, {{0.0f, {}}});
        mFountain = &DefineStructure("ST02", 3, 1, 1, {{0.0f, {}}});
        // A group of its own lets the type group test tell fountains from houses.
        mFountain->mGroup = 2;
        mWell = &DefineSupport("SP01", 5, {{{0.0f, {}}, 10, 1}});
    }

    static core::CObjectives& Definitions() { return LevelData().mObjectives; }
    static engine::CObjectives& Objectives() { return Level().mObjectives; }
    // The first flag says whether the objective counts at all, the second whether the level
    // depends on it; the order matters for sorting the main ones.
    static void Standard(core::CObjective& definition, bool objective, bool main, int order)
    {
        definition.mObjective = objective;
        definition.mMain = main;
        definition.mMainOrder = order;
    }
    // A building objective of a level-file building, by its entity number.
    static core::CObjectiveStructure& Wants(int32_t number, bool optional = false)
    {
        core::CObjectiveStructure& definition = *Definitions().mStructures.TakeSlot();
        definition = {};
        // The objective is found by the same number as the building it wants, so 301 serves for
        // both in these tests.
        definition.mNumber = definition.mTarget = number;
        definition.mObjective = true;
        definition.mVisible = true;
        definition.mOptional = optional;
        return definition;
    }
    // Members are entity numbers and are not checked here, so a test can list unknown ones on
    // purpose.
    static core::CObjectiveStructureBag& Bag(std::initializer_list<int32_t> numbers, bool main = false)
    {
        core::CObjectiveStructureBag& bag = *Definitions().mBags.mBags.TakeSlot();
        bag = {};
        bag.mObjective = true;
        bag.mMain = main;
        for (const int32_t number : numbers)
            bag.mStructures[bag.mStructureCount++] = number;
        return bag;
    }
    void Start()
    {
        // The map is renewed before the objectives, because their entries point to buildings on
        // it.
        StartMap();
        Level().mBudget.Reset();
        Objectives().Reset(&Level());
    }
    engine::CGameEngineChanges Update()
    {
        // The map plays first and the objectives then add to the same record, so one answer holds
        // what both did in the frame.
        engine::CGameEngineChanges changes = Frame();
        Objectives().Update(changes, Engine().GetClock());
        return changes;
    }

    // These point into the level data and are set anew for each test, so a test may still change a
    // definition before Start.
    core::CStructure* mHouse = nullptr;
    core::CStructure* mFountain = nullptr;
    core::CSupport* mWell = nullptr;
};

TEST_F(ObjectivesTest, MainObjectivesAreListedByMainOrderAndOnlyTheyBlockTheLevel)
{
    // Appeal and demolition share order 3 to test the tie; upgrades are set up last but come
    // second by their order 2.
    Standard(Definitions().mAppeal, true, true, 3);
    Standard(Definitions().mFinancial, true, true, 1);
    Standard(Definitions().mDemolish, true, true, 3);
    Standard(Definitions().mUpgrades, true, true, 2);
    Start();
    std::vector<engine::CObjective*> list;
    EXPECT_EQ(Objectives().GetObjectiveList(&list, true), 4);
    // Equal orders keep their set-up order: appeal before demolition.
    EXPECT_EQ(list, (std::vector<engine::CObjective*>{&Objectives().mFinancial, &Objectives().mUpgrades,
                                                       &Objectives().mAppeal, &Objectives().mDemolish}));

    // One case is main without being an objective, the other an objective without being main.
    // Either flag missing must be enough to let the level end.
    struct Case {
        bool mObjective;
        bool mMain;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        Standard(Definitions().mAppeal, c.mObjective, c.mMain, 1);
        // The definitions of the first half are still there, so the other three are switched off
        // to leave appeal alone.
        Standard(Definitions().mFinancial, false, false, 0);
        Standard(Definitions().mDemolish, false, false, 0);
        Standard(Definitions().mUpgrades, false, false, 0);
        // The goal stays unreached, so the level can be complete only because appeal does not
        // block it.
        Definitions().mAppeal.mAppeal = 1000;
        Start();
        EXPECT_EQ(Objectives().GetObjectiveList(nullptr, false), 0);
        Update();
        EXPECT_TRUE(Objectives().mAllCompleted);
    }
}

TEST_F(ObjectivesTest, AppealIsAnnouncedEachTimeItIsReachedAgain)
{
    Standard(Definitions().mAppeal, true, true, 1);
    Definitions().mAppeal.mAppeal = 20;
    Start();
    struct Step {
        int mAppeal;
        bool mAnnounced;
        bool mCompleted;
    };
    // With a goal of 20: 10 is short, 20 reaches it exactly, 25 merely keeps it and is not
    // announced, 19 loses it, and 22 reaches it again and is announced once more.
    const Step steps[] = {{10, false, false}, {20, true, true}, {25, false, true},
                          {19, false, false}, {22, true, true}};
    for (const Step& step : steps) {
        Level().mAppeal = step.mAppeal;
        // Appeal is the only main objective, so reaching it wins the level; the flag is cleared to
        // let the next step be judged as in a running level.
        Objectives().mAllCompleted = false;
        const engine::CGameEngineChanges changes = Update();
        EXPECT_EQ((changes.mFlags & engine::CGameEngineChanges::kObjectiveCompleted) != 0, step.mAnnounced)
            << step.mAppeal;
        EXPECT_EQ(Objectives().mAppeal.mCompleted, step.mCompleted) << step.mAppeal;
        if (step.mAnnounced) {
            // The list holds appeal alone, so nothing else was announced in the same frame.
            EXPECT_EQ(changes.mCompletedObjectives, std::vector<engine::CObjective*>{&Objectives().mAppeal});
        }
    }
}

TEST_F(ObjectivesTest, ALoadedLevelDoesNotAnnounceAgainWhatWasDoneBeforeItsSave)
{
    Standard(Definitions().mAppeal, true, true, 1);
    // A second goal that is still open keeps the level running once appeal is reached.
    Standard(Definitions().mDemolish, true, true, 2);
    Definitions().mAppeal.mAppeal = 20;
    Definitions().mDemolish.mStructures = 1;
    Start();
    Level().mAppeal = 20;
    // The announcement is used up before the save, so a second one after the load would be a
    // repeat.
    ASSERT_TRUE(Update().mFlags & engine::CGameEngineChanges::kObjectiveCompleted);
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(Objectives().Save(buffer));
    // Save leaves the buffer at its end; loading has to start from the beginning.
    buffer.Rewind();
    ASSERT_TRUE(Objectives().Load(buffer));
    EXPECT_TRUE(Objectives().mAppeal.mCompleted);
    // Appeal is still 20 and its objective is already marked as done, so this frame has nothing
    // new to report.
    EXPECT_FALSE(Update().mFlags & engine::CGameEngineChanges::kObjectiveCompleted);
    // What is done after the load is announced as ever.
    Objectives().CountDemolition();
    const engine::CGameEngineChanges changes = Update();
    // Only demolition is listed, though appeal is complete too.
    EXPECT_EQ(changes.mCompletedObjectives, std::vector<engine::CObjective*>{&Objectives().mDemolish});
}

TEST_F(ObjectivesTest, TypeGroupsCountOnlyWhatThePlayerBuilt)
{
    // Built in the level file: never counted.
    PlaceStructure(*mHouse, 100, 400, true);
    // Neither the finished house nor the finished well may lower the counts below.
    PlaceSupport(*mWell, true, 1);
    EnableStructure(*mHouse);
    EnableStructure(*mFountain);
    struct Case {
        int32_t mGroup;
        int32_t mRemainingAfter;
    };
    // The player builds a house (group 1) and a fountain (group 2).
    for (const Case c : {Case{6, 1}, Case{2, 2}, Case{3, 3}}) {
        // Replaces the group of the case before, so there is one group at a time and it sits at
        // index 0.
        Definitions().mGroups.mGroups.Clear();
        core::CObjectiveTypeGroup& group = *Definitions().mGroups.mGroups.TakeSlot();
        group = {};
        group.mGroup = c.mGroup;
        group.mAmount = 3;
        Start();
        // Appeal from SetUp and the one type group.
        ASSERT_EQ(Objectives().GetObjectiveList(nullptr, false), 2);
        Update();
        // Checked before the player builds, so any drop here would come from the buildings of the
        // level file.
        EXPECT_EQ(Objectives().mGroups.mGroups[0].mRemaining, 3) << c.mGroup;
        ASSERT_NE(Build(2, 300, 300), nullptr);
        ASSERT_NE(Build(3, 500, 300), nullptr);
        // Work starts between frames; two updates give the buildings time to finish and the
        // objectives time to count them.
        Update();
        Update();
        EXPECT_EQ(Objectives().mGroups.mGroups[0].mRemaining, c.mRemainingAfter) << c.mGroup;
        EXPECT_FALSE(Objectives().mAllCompleted);
    }
}

TEST_F(ObjectivesTest, SpecialObjectivesWaitForTheirTimeOrTheirTriggers)
{
    PlaceStructure(*mHouse, 100, 400, false);
    PlaceStructure(*mFountain, 300, 400, false);
    // The two placed structures carry the numbers 301 and 302, in the order of placing.
    core::CObjectiveStructure& timed = Wants(301);
    timed.mSpecial = true;
    timed.mTriggerTime = 3;
    // Has triggers and no time of its own, so it depends on objective 301.
    core::CObjectiveStructure& chained = Wants(302);
    chained.mSpecial = true;
    chained.mTriggers[0] = 301;
    // A number no building objective has is no condition.
    chained.mTriggers[1] = 999;
    chained.mTriggerCount = 2;
    Start();
    engine::CObjectiveStructure* first = Objectives().FindObjective(301);
    engine::CObjectiveStructure* second = Objectives().FindObjective(302);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Objectives().FindObjective(303), nullptr);
    // Special objectives start out waiting, whatever they wait for.
    EXPECT_TRUE(first->IsWaiting() && second->IsWaiting());
    engine::CObjective* fired = nullptr;
    // Three seconds are 24 frames of 0.125 s. The frame that takes the clock to the limit still
    // updates the objectives, so the firing falls inside the loop.
    while (Engine().GetClock().GetGameTime() < 3.0f) {
        const engine::CGameEngineChanges changes = Update();
        if (changes.mFlags & engine::CGameEngineChanges::kObjectiveFired)
            fired = changes.mObjective;
    }
    EXPECT_EQ(fired, first);
    EXPECT_FALSE(first->IsWaiting());
    // Firing the first objective is not enough for the second, which waits until the first is
    // completed.
    EXPECT_TRUE(second->IsWaiting());
    // The chained one fires once the house it names is built.
    static_cast<engine::CLevelMapStructure*>(first->mBuilding)->StartWork();
    // Plays the map without updating the objectives, so the house's completion and the firing it
    // causes are both found in the one Update that is recorded next.
    Frame();
    const engine::CGameEngineChanges changes = Update();
    EXPECT_TRUE(first->mCompleted);
    // The first objective is completed and the second fired within the same update, with no frame
    // in between.
    EXPECT_EQ(changes.mObjective, second);
    EXPECT_FALSE(second->IsWaiting());
}

TEST_F(ObjectivesTest, BagsCountStructuresOfTheTypeAndSupportsByMember)
{
    // Two houses become 301 and 302 and the well 101; each needs an objective of its own before a
    // bag can hold it.
    PlaceStructure(*mHouse, 100, 400, false);
    PlaceStructure(*mHouse, 300, 400, false);
    PlaceSupport(*mWell, false, 0);
    Wants(301);
    Wants(302);
    Wants(101);
    Bag({301, 302});
    // 777 belongs to no objective.
    Bag({101, 777});
    EnableStructure(*mHouse);
    Start();
    Update();
    ASSERT_EQ(Objectives().mBags.mList.size(), 2u);
    // Bags are listed in the order they were defined.
    engine::CObjectiveStructureBag& houses = *Objectives().mBags.mList[0];
    engine::CObjectiveStructureBag& wells = *Objectives().mBags.mList[1];
    EXPECT_EQ(houses.mRemainingRequired, 2);
    // The unknown member is skipped.
    EXPECT_EQ(wells.mMembers.size(), 1u);
    EXPECT_EQ(wells.mRemainingRequired, 1);
    // Any house the player builds counts, listed in the bag or not.
    ASSERT_NE(Build(2, 500, 300), nullptr);
    Update();
    Update();
    EXPECT_EQ(houses.mRemainingRequired, 1);
    // One house and one well are still missing, 1 + 1 = 2.
    EXPECT_EQ(Objectives().mBags.mRemainingTotal, 2);
    // A support counts through the very member the bag lists, so this well itself has to be built.
    // The cast is needed because members point to their building by its base type.
    static_cast<engine::CLevelMapSupport*>(wells.mMembers[0]->mBuilding)->StartWork();
    Update();
    Update();
    EXPECT_EQ(wells.mRemainingRequired, 0);
    EXPECT_TRUE(wells.mCompleted);
    // One bag is done, but the houses still lack one, so the bags as a whole are not.
    EXPECT_FALSE(Objectives().mBags.mAllCompleted);
}

TEST_F(ObjectivesTest, AWaitingBagHoldsItsBuildingsAndAnEmptyBagRequiresNothing)
{
    PlaceStructure(*mHouse, 100, 400, false);
    Wants(301);
    core::CObjectiveStructureBag& waiting = Bag({301});
    waiting.mSpecial = true;
    // Far beyond the single frame played here, so the bag stays waiting throughout.
    waiting.mTriggerTime = 1000;
    Bag({555});
    Start();
    std::vector<engine::CStructure*> offers;
    engine::CObjectiveStructure* member = Objectives().FindObjective(301);
    EXPECT_TRUE(member->mBuilding->IsHeldByObjective());
    EXPECT_EQ(Objectives().mBags.mList[0]->mRequiredTotal, 0);
    // The placed house is held and cannot be offered, so the answer is the same as the map's own
    // for that type.
    EXPECT_EQ(Objectives().FindStructureToBuild(2, offers), Map().PrepareStructure(2));
    EXPECT_TRUE(offers.empty());
    // Held buildings still count as wanted.
    EXPECT_EQ(Objectives().CollectWantedStructures(nullptr), 1);
    Update();
    // With no known member there is nothing to build, so the bag is complete at the first update.
    EXPECT_TRUE(Objectives().mBags.mList[1]->mCompleted);
    // A load does not hold them twice.
    Objectives().Reset(&Level());
    // One release must be enough. Had the second reset added another hold, the building would
    // still be held after it.
    member->mBuilding->ChangeObjectiveHold(false);
    EXPECT_FALSE(member->mBuilding->IsHeldByObjective());
}

TEST_F(ObjectivesTest, TheBuildOfferPrefersARequiredBuilding)
{
    PlaceStructure(*mHouse, 100, 400, false);
    PlaceStructure(*mHouse, 300, 400, false);
    PlaceStructure(*mFountain, 500, 400, false);
    // The optional house is listed first, so list order alone would offer the wrong one.
    Wants(301, true);
    Wants(302, false);
    Wants(303, false);
    Bag({301, 302, 303});
    Start();
    std::vector<engine::CStructure*> offers;
    // Asking for type 2 passes over the fountain, leaving the required house 302 ahead of the
    // optional 301.
    engine::CLevelMapStructure* offer = Objectives().FindStructureToBuild(2, offers);
    EXPECT_EQ(offer, Objectives().FindObjective(302)->mBuilding);
    EXPECT_EQ(offers, (std::vector<engine::CStructure*>{Objectives().FindObjective(302)->mBuilding,
                                                        Objectives().FindObjective(301)->mBuilding}));
    std::vector<engine::CStructure*> wanted;
    // Without a type the fountain counts too, which makes three; the optional house still comes
    // last.
    EXPECT_EQ(Objectives().CollectWantedStructures(&wanted), 3);
    EXPECT_EQ(wanted.back(), Objectives().FindObjective(301)->mBuilding);
}

TEST_F(ObjectivesTest, ABuildingTheLevelPlacedUnbuiltIsOfferedUntilItIsOrdered)
{
    // A lodging placed waiting for its order, one standing, one the level
    // only enables; a processing building placed waiting.
    const core::CSupport& standing = DefineSupport("SP02", 6, {{{0.0f, {}}, 10, 1}});
    const core::CSupport& enabled = DefineSupport("SP03", 7, {{{0.0f, {}}, 10, 1}});
    const core::CProcessing& mill = DefineProcessing("PR01", {{0.0f, {}}});
    // The cast gives the braced list one element type; a plain pointer beside pointers to const
    // would not compile.
    for (const core::CSupport* support : {static_cast<const core::CSupport*>(mWell), &standing, &enabled})
        EnableSupport(*support);
    EnableProcessing(mill);
    PlaceSupport(*mWell, false, 1);
    PlaceSupport(standing, true, 1);
    PlaceProcessing(mill, false);
    Start();
    // Orders cost coins, 10 for the well, so the budget is filled before anything is ordered.
    Level().mBudget.AddMoney(1000);
    std::vector<engine::CStructure*> offers;

    engine::CLevelMapSupport* well = Objectives().FindSupportToBuild(5, offers);
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well, Map().FindSupportByType(5));
    // No objective wants the well, so the list of offers stays empty even though a building is
    // returned.
    EXPECT_TRUE(offers.empty());
    engine::CLevelMapProcessing* sawmill = Objectives().FindProcessingToBuild(1, offers);
    ASSERT_NE(sawmill, nullptr);
    EXPECT_EQ(sawmill, Map().FindProcessingByType(1));
    // The standing lodging is already built, and its type gives no second one.
    EXPECT_EQ(Objectives().FindSupportToBuild(6, offers), nullptr);
    // The one not on the map yet comes in the next free slot.
    engine::CLevelMapSupport* next = Objectives().FindSupportToBuild(7, offers);
    ASSERT_NE(next, nullptr);
    // The support is handed out but not yet on the map; asking for an offer does not place it.
    EXPECT_EQ(Map().FindSupportByType(7), nullptr);

    // Ordered, under way and then finished, they are offered no more.
    ASSERT_EQ(Level().BuildSupport(well), engine::CLevel::kDone);
    ASSERT_EQ(Level().BuildProcessing(sawmill), engine::CLevel::kDone);
    // No frame has run since the order, so placing it is enough to end the offer; the building
    // need not be finished.
    EXPECT_EQ(Objectives().FindSupportToBuild(5, offers), nullptr);
    EXPECT_EQ(Objectives().FindProcessingToBuild(1, offers), nullptr);
    Update();
    Update();
    // Makes sure the last check is about a finished building and not one still under way.
    ASSERT_TRUE(well->IsComplete());
    EXPECT_EQ(Objectives().FindSupportToBuild(5, offers), nullptr);
}

TEST_F(ObjectivesTest, TheDebugWinActsOnlyUnderCheatMode)
{
    Standard(Definitions().mAppeal, true, true, 1);
    // Out of reach, so a completed level can come only from the debug win.
    Definitions().mAppeal.mAppeal = 1000;
    for (const char* cheat : {"0", "1"}) {
        SetConfig("cheatmode", cheat);
        Start();
        // Set after Start, which would clear it.
        Objectives().mDebugWin = true;
        // The same request is made in both rounds; only the cheat setting decides whether it wins
        // the level.
        Update();
        EXPECT_EQ(Objectives().mAllCompleted, cheat[0] == '1') << cheat;
        // A level start clears it.
        Start();
        EXPECT_FALSE(Objectives().mDebugWin);
    }
}

TEST_F(ObjectivesTest, DemolitionsAreCountedAgainstTheirTarget)
{
    Standard(Definitions().mDemolish, true, true, 1);
    Definitions().mDemolish.mStructures = 2;
    Start();
    // Goes through the level, while the second demolition is counted directly. The final 2 shows
    // that both ways reach the same counter, and that the level accepts a null structure here.
    Level().OnStructureDemolished(nullptr);
    // One of two is not yet enough to be announced.
    EXPECT_FALSE(Update().mFlags & engine::CGameEngineChanges::kObjectiveCompleted);
    Objectives().CountDemolition();
    EXPECT_TRUE(Update().mFlags & engine::CGameEngineChanges::kObjectiveCompleted);
    EXPECT_EQ(Objectives().mDemolish.mCounted, 2);
}

} // namespace
