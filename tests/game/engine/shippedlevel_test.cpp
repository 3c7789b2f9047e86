// The shipped levels played through the engine's operations only: the
// first level's two gardens placed and built phase by phase at the frames
// the data gives, the refusals of placing and building, the level lost by
// doing nothing; then every shipped level played by a player who follows
// its objectives, won before its last month.
#include "game/engine/gameenginechanges.h"
#include "game/engine/observer.h"
#include "tests/game/engine/shippedfixture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Changes = engine::CGameEngineChanges;
using engine::CLevel;

// Gathers the bits of every frame it hears.
class TBits : public patterns::IObserver {
public:
    void Notify(const Changes& changes) override { mBits |= changes.mFlags; }
    uint32_t mBits = 0;
};

class ShippedLevelTest : public TShippedDataTest {
protected:
    static constexpr int kFrameMilliseconds = 125;
    static constexpr uint32_t kGard = core::MakeId("GARD");

    void SetUp() override
    {
        TShippedDataTest::SetUp();
        StartShippedLevel(1);
        if (HasFatalFailure())
            return;
        // The level view enables the stock when it opens.
        Level().mMaterials.SetEnabled(true);
        Level().mMap.GetStructures(&mGardens, true);
        ASSERT_EQ(mGardens.size(), 2u);
        Level().mMap.GetSupports(&mSupports, true);
        ASSERT_EQ(mSupports.size(), 3u);
        Engine().Attach(&mBits);
    }

    // Runs 125 ms frames until the condition holds after one; answers how
    // many ran, or -1 past the limit.
    template <typename Condition>
    int FramesUntil(Condition condition, int limit = 5000)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            AdvanceManualTime(kFrameMilliseconds);
            Engine().Update();
            if (condition())
                return frame;
        }
        return -1;
    }

    std::vector<engine::CLevelMapStructure*> mGardens;
    std::vector<engine::CLevelMapSupport*> mSupports;
    TBits mBits;
};

} // namespace

TEST_F(ShippedLevelTest, TheGardensAreBuiltPhaseByPhaseAtTheFramesTheDataGives)
{
    // The camp's two builders, the gardener room's gardeners of its levels
    // 1 and 2, 700 coins and ten hedges.
    engine::CWorkerManager& workers = *engine::CGameEngine::GetWorkerManager();
    ASSERT_EQ(workers.FindTypeResume(kGard)->mHiredCount, 2);
    ASSERT_EQ(workers.FindTypeResume(core::MakeId("BUIL"))->mHiredCount, 2);
    ASSERT_EQ(Level().mBudget.mMoney, 700);
    const TPoint spots[] = {{200, 200}, {360, 200}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Level().TryPlaceStructure(mGardens[i], spots[i]), CLevel::kDone);
        ASSERT_EQ(workers.AssignWorkers(kGard, mGardens[i], 1), 1);
    }
    EXPECT_EQ(Level().mBudget.mMoney, 700 - 2 * 50);

    // Phase 0, 15 s of one gardener, starts from -1 s, and its first frame
    // works at the efficiency of the frame before, 0: 1 + 16 / 0.125.
    const float start = Engine().GetClock().GetGameTime();
    EXPECT_EQ(FramesUntil([&] { return mGardens[0]->GetPhaseIndex() == 1; }), 129);
    EXPECT_EQ(mGardens[1]->GetPhaseIndex(), 1);
    EXPECT_EQ(workers.FindTypeResume(kGard)->mBusyCount, 0);
    for (engine::CLevelMapStructure* garden : mGardens)
        ASSERT_EQ(workers.AssignWorkers(kGard, garden, 1), 1);

    // Phase 1, 20 s with two hedges: the first frame pays, restarts the
    // count at 0 and works at efficiency 0, then 20 / 0.125 frames.
    mBits.mBits = 0;
    EXPECT_EQ(FramesUntil([&] { return mGardens[0]->IsComplete(); }), 1 + 160);
    EXPECT_TRUE(mGardens[1]->IsComplete());
    EXPECT_NE(mBits.mBits & Changes::kMaterialsPaid, 0u);
    EXPECT_NE(mBits.mBits & Changes::kStructureCompleted, 0u);
    EXPECT_EQ(Level().mMaterials.GetMaterial(core::MakeId("MT03"))->mStock, 10 - 2 * 2);
    EXPECT_EQ(Level().mAppeal, 2 * 5);
    EXPECT_EQ(workers.FindTypeResume(kGard)->mBusyCount, 0);

    // The two gardens are the level's goal: it is won in that frame, long
    // before its first month is out, and nothing runs after it.
    EXPECT_NE(mBits.mBits & Changes::kLevelWon, 0u);
    EXPECT_EQ(mBits.mBits & Changes::kLevelLost, 0u);
    EXPECT_FLOAT_EQ(Engine().GetClock().GetGameTime() - start, (129 + 1 + 160) * 0.125f);
    EXPECT_TRUE(Level().IsOver());
    const int32_t money = Level().mBudget.mMoney;
    mBits.mBits = 0;
    EXPECT_EQ(FramesUntil([&] { return (mBits.mBits & Changes::kMonthBegan) != 0; }, 8 * 60), -1);
    EXPECT_EQ(Level().mBudget.mMoney, money);
}

// A third garden begun late is still under way when the two the level asks
// for end it: its gardener goes back to his lodging with the win.
TEST_F(ShippedLevelTest, AWorkUnderWayAtTheWinSendsItsWorkersHome)
{
    engine::CWorkerManager& workers = *engine::CGameEngine::GetWorkerManager();
    workers.HireWorkers(kGard, 1);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Level().TryPlaceStructure(mGardens[i], TPoint{200 + 160 * i, 200}), CLevel::kDone);
        ASSERT_EQ(workers.AssignWorkers(kGard, mGardens[i], 1), 1);
    }
    ASSERT_GT(FramesUntil([&] { return mGardens[0]->GetPhaseIndex() == 1; }), 0);
    engine::CLevelMapStructure* third = Level().mMap.PrepareStructure(6);
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(Level().TryPlaceStructure(third, TPoint{520, 200}), CLevel::kDone);
    ASSERT_EQ(workers.AssignWorkers(kGard, third, 1), 1);
    for (engine::CLevelMapStructure* garden : mGardens)
        ASSERT_EQ(workers.AssignWorkers(kGard, garden, 1), 1);
    // Its first step done before the others' last, its second begun.
    ASSERT_GT(FramesUntil([&] { return third->GetPhaseIndex() == 1; }), 0);
    ASSERT_EQ(workers.AssignWorkers(kGard, third, 1), 1);

    ASSERT_GT(FramesUntil([&] { return (mBits.mBits & Changes::kLevelWon) != 0; }), 0);
    EXPECT_TRUE(third->IsActive());
    EXPECT_TRUE(third->GetWorkers().empty());
    EXPECT_EQ(workers.FindTypeResume(kGard)->mBusyCount, 0);
}

TEST_F(ShippedLevelTest, DoingNothingLosesTheLevelWhenTheLastMonthRunsOut)
{
    const int lost = FramesUntil([&] { return (mBits.mBits & Changes::kLevelLost) != 0; });
    // Six months of 60 s in 125 ms frames.
    EXPECT_NEAR(lost, 6 * 60 * 8, 1);
    EXPECT_TRUE(Level().IsOver());
    EXPECT_EQ(Level().mBudget.mElapsedMonths, 6.0f);
    // Over: nothing runs any more, and no bit is raised again.
    const int32_t money = Level().mBudget.mMoney;
    mBits.mBits = 0;
    FramesUntil([] { return false; }, 8 * 60);
    EXPECT_EQ(mBits.mBits, 0u);
    EXPECT_EQ(Level().mBudget.mMoney, money);
}

TEST_F(ShippedLevelTest, PlacementAnswersItsCodesInOrderAndRefusalsCostNothing)
{
    engine::CLevelMapStructure& garden = *mGardens[0];
    const TPoint free{200, 200};
    const TPoint offGrid{-5000, -5000};
    struct TCase {
        const char* what;
        int32_t money;
        TPoint at;
        int code;
    } cases[] = {
        {"free and affordable", 300, free, CLevel::kDone},
        {"blocked", 300, offGrid, CLevel::kBlocked},
        {"too little money wins over blocked", 49, offGrid, CLevel::kNotEnoughMoney},
        {"too little money", 49, free, CLevel::kNotEnoughMoney},
    };
    for (const TCase& c : cases) {
        Level().mBudget.mMoney = c.money;
        EXPECT_EQ(Level().CheckPlacementAt(&garden, c.at), c.code) << c.what;
        EXPECT_EQ(Level().TryPlaceStructure(&garden, c.at), c.code) << c.what;
        if (c.code != CLevel::kDone) {
            EXPECT_EQ(Level().mBudget.mMoney, c.money) << c.what;
        }
    }
    // Placed and started once: a second placement answers 6 and keeps the
    // money.
    ASSERT_TRUE(garden.IsActive());
    Level().mBudget.mMoney = 300;
    EXPECT_EQ(Level().TryPlaceStructure(&garden, free), CLevel::kNotAvailable);
    EXPECT_EQ(Level().mBudget.mMoney, 300);
    EXPECT_EQ(garden.GetPosition().x, 200);

    // A structure slot never prepared is nowhere on the map.
    engine::CLevelMapStructure* prepared = Level().mMap.PrepareStructure(mGardens[1]->GetDefinition()->mType);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(Level().CheckPlacement(prepared), CLevel::kDone);
    engine::CLevelMapStructure stray;
    EXPECT_EQ(Level().CheckPlacement(&stray), CLevel::kNotOnMap);
    EXPECT_EQ(Level().TryPlaceStructure(&stray, free), CLevel::kNotOnMap);
}

TEST_F(ShippedLevelTest, BuildingAndUpgradingPayOnlyWhenTheWorkStarts)
{
    engine::CLevelMapSupport& camp = *mSupports[0];
    engine::CLevelMapSupport& planning = *mSupports[1];
    ASSERT_TRUE(camp.IsComplete());
    ASSERT_FALSE(planning.IsComplete() || planning.IsActive());
    struct TStep {
        const char* what;
        int32_t money;
        int (*action)(engine::CLevelMapSupport&, engine::CLevelMapSupport&);
        int code;
        int32_t after;
    } steps[] = {
        {"planning room unaffordable", 79, [](auto&, auto& p) { return Level().BuildSupport(&p); },
         CLevel::kNotEnoughMoney, 79},
        {"planning room", 300, [](auto&, auto& p) { return Level().BuildSupport(&p); }, CLevel::kDone, 220},
        {"planning room again", 300, [](auto&, auto& p) { return Level().BuildSupport(&p); }, CLevel::kNotAvailable,
         300},
        {"built camp", 300, [](auto& c, auto&) { return Level().BuildSupport(&c); }, CLevel::kNotAvailable, 300},
        {"camp upgrade unaffordable", 149, [](auto& c, auto&) { return Level().UpgradeSupport(&c); },
         CLevel::kNotEnoughMoney, 149},
        {"camp upgrade", 300, [](auto& c, auto&) { return Level().UpgradeSupport(&c); }, CLevel::kDone, 150},
        {"camp upgrade while one runs", 300, [](auto& c, auto&) { return Level().UpgradeSupport(&c); },
         CLevel::kUpgradeRunning, 300},
    };
    for (const TStep& step : steps) {
        Level().mBudget.mMoney = step.money;
        EXPECT_EQ(step.action(camp, planning), step.code) << step.what;
        EXPECT_EQ(Level().mBudget.mMoney, step.after) << step.what;
    }
    EXPECT_TRUE(planning.IsActive());
    EXPECT_TRUE(camp.IsActive());

    std::vector<engine::CLevelMapProcessing*> mills;
    Level().mMap.GetProcessings(&mills, true);
    ASSERT_EQ(mills.size(), 1u);
    const int32_t cost = mills[0]->GetDefinition()->mInitialCost;
    Level().mBudget.mMoney = cost - 1;
    EXPECT_EQ(Level().BuildProcessing(mills[0]), CLevel::kNotEnoughMoney);
    Level().mBudget.mMoney = cost;
    EXPECT_EQ(Level().BuildProcessing(mills[0]), CLevel::kDone);
    EXPECT_EQ(Level().mBudget.mMoney, 0);
    EXPECT_EQ(Level().BuildProcessing(mills[0]), CLevel::kNotAvailable);
}

TEST_F(ShippedLevelTest, WorkersGoOnlyWhereTheyAreNeededAndComeBack)
{
    engine::CWorkerManager& workers = *engine::CGameEngine::GetWorkerManager();
    engine::CLevelMapStructure& garden = *mGardens[0];
    const uint32_t builders = core::MakeId("BUIL");
    // Not started: the garden takes nobody.
    EXPECT_EQ(workers.AssignWorkers(kGard, &garden, 1), 0);
    ASSERT_EQ(Level().TryPlaceStructure(&garden, TPoint{200, 200}), CLevel::kDone);
    // The first refusal ends the call: builders are not wanted here, and only
    // two gardeners are hired.
    EXPECT_EQ(workers.AssignWorkers(builders, &garden, 2), 0);
    EXPECT_EQ(workers.AssignWorkers(kGard, &garden, 5), 2);
    EXPECT_EQ(workers.FindTypeResume(kGard)->mBusyCount, 2);
    EXPECT_EQ(workers.FindTypeResume(builders)->mBusyCount, 0);
    std::vector<engine::CWorker*> sent;
    ASSERT_EQ(garden.CountWorkersOfType(kGard, &sent, true), 2);
    EXPECT_EQ(sent[0]->mSite, &garden);
    EXPECT_TRUE(sent[0]->mBusy);

    EXPECT_FALSE(workers.FreeWorker(sent[0], mGardens[1]));
    EXPECT_EQ(workers.ReleaseWorkers(kGard, &garden, 1), 1);
    EXPECT_EQ(sent[0]->mSite, nullptr);
    EXPECT_FALSE(sent[0]->mBusy);
    EXPECT_EQ(garden.CountWorkersOfType(kGard, nullptr, false), 1);
    // Dismissed: off the site and out of the workforce.
    workers.DismissWorker(sent[1]);
    EXPECT_FALSE(sent[1]->mHired);
    EXPECT_EQ(garden.CountWorkersOfType(kGard, nullptr, false), 0);
    EXPECT_EQ(workers.FindTypeResume(kGard)->mHiredCount, 1);
    EXPECT_EQ(workers.FindTypeResume(kGard)->mBusyCount, 0);
}

namespace {

using engine::CLevelMapProcessing;
using engine::CLevelMapStructure;
using engine::CLevelMapSupport;
using engine::CStructure;

// A player who follows the level's objectives with the engine's operations:
// every building an objective names is placed on the first free spot,
// a type group left short gets the cheapest buildings of its group, the
// supports whose workers the work needs and those the upgrades name are
// raised, the ruins are demolished, materials are bought as the phases ask
// for them and planks are sawn once the sawmill stands (one run of the saw
// as the sawing game makes it), free workers go wherever a phase misses
// some, every pending effect is collected, the skunk is shooed and the
// doctor called.
class TPlanPlayer {
public:
    TPlanPlayer()
        : mLevel(*engine::CGameEngine::GetLevel()), mWorkers(*engine::CGameEngine::GetWorkerManager()),
          mData(*engine::CGameEngine::GetLevelData())
    {
        // The level view enables the stock and the skunk's window arms it.
        mLevel.mMaterials.SetEnabled(true);
        mLevel.mSkunk.mArmed = true;
        for (int i = 0; i < mLevel.mObjectives.mStructures.mCount; ++i) {
            CStructure* building = mLevel.mObjectives.mStructures.mObjectives[i].mBuilding;
            if (building && building->IsKind(engine::CMapEntity::kStructure))
                mSites.push_back(static_cast<CLevelMapStructure*>(building));
        }
        BuyForThePlan();
    }

    // One round of decisions before a frame.
    void Act()
    {
        CollectEffects();
        TendHazards();
        RaiseSupports();
        PlaceSites();
        PlaceGroupBuildings();
        DemolishRuins();
        GatherSites();
        BuyMaterials();
        SendWorkers();
    }

private:
    static constexpr uint32_t kWood = core::MakeId("MT01");
    static constexpr uint32_t kPlanks = core::MakeId("MT05");

    static void AddMaterials(const core::CCostContainer& resources, std::map<uint32_t, int32_t>& needed)
    {
        for (const core::CCost& cost : resources) {
            if (cost.mMaterial)
                needed[cost.mMaterial->mId] += cost.mAmount;
        }
    }

    // What every phase of the objectives' buildings needs is bought at the
    // start, while the money lasts; planks as the wood to saw them and to
    // build the sawmill.
    void BuyForThePlan()
    {
        std::map<uint32_t, int32_t> needed;
        for (CLevelMapStructure* site : mSites) {
            for (const core::CStructureStep& phase : site->GetDefinition()->mSteps)
                AddMaterials(phase.mResources, needed);
        }
        const int32_t planks = needed[kPlanks] - mLevel.mMaterials.GetMaterial(kPlanks)->mStock;
        needed.erase(kPlanks);
        mLevel.mMap.GetProcessings(&mProcessings, true);
        if (planks > 0 && !mProcessings.empty()) {
            const core::CProcessing& sawmill = *mProcessings.front()->GetDefinition();
            const int32_t runs = (planks + sawmill.mProductAmount - 1) / sawmill.mProductAmount;
            needed[kWood] += runs * sawmill.mSourceAmount;
            AddMaterials(sawmill.mSteps[0].mResources, needed);
        }
        for (const auto& [material, amount] : needed) {
            const int32_t missing = amount - mLevel.mMaterials.GetMaterial(material)->mStock;
            if (missing > 0)
                mLevel.mMaterials.BuyMaterial(material, missing);
        }
    }

    void CollectEffects()
    {
        mLevel.mCommitables.GetActive(&mEffects, true);
        for (engine::CLevelCommitable* effect : mEffects)
            mLevel.ApplyCommitable(effect);
    }

    void TendHazards()
    {
        if (mLevel.mSkunk.IsPresent()) {
            mLevel.mSkunk.Shoo();
            mLevel.mSkunk.Shoo();
        }
        for (uint32_t code : engine::CWorkerManager::kTypeCodes) {
            const engine::CWorkerTypeResume& kind = *mWorkers.FindTypeResume(code);
            if (kind.mSick && !kind.mDoctorCalled)
                mWorkers.CallDoctor(code);
        }
    }

    CLevelMapSupport* SupportHiring(uint32_t workerType)
    {
        mLevel.mMap.GetSupports(&mSupports, true);
        for (CLevelMapSupport* support : mSupports) {
            if (support->GetWorkerTypeCode() == workerType && support->GetNextLevelCost() >= 0)
                return support;
        }
        return nullptr;
    }

    void Raise(CLevelMapSupport* support)
    {
        if (!support || support->IsActive())
            return;
        if (support->IsComplete())
            mLevel.UpgradeSupport(support);
        else
            mLevel.BuildSupport(support);
    }

    // The most workers of a kind any phase of the building needs at once.
    static int32_t WorkersNeeded(const core::CStructure& definition, uint32_t workerType)
    {
        int32_t most = 0;
        for (const core::CStructureStep& phase : definition.mSteps) {
            for (const core::CCost& cost : phase.mResources) {
                if (cost.mWorker && cost.mWorker->mId == workerType)
                    most = std::max(most, cost.mAmount);
            }
        }
        return most;
    }

    void RaiseSupports()
    {
        const core::CObjectiveUpgrades& upgrades = mData.mObjectives.mUpgrades;
        if (upgrades.mObjective) {
            for (const core::CObjectiveUpgrade& upgrade : upgrades.mUpgrades) {
                CStructure* entity = mLevel.mMap.FindEntityByLevelId(static_cast<uint32_t>(upgrade.mSupport));
                if (entity && entity->IsKind(engine::CMapEntity::kSupport)) {
                    CLevelMapSupport* support = static_cast<CLevelMapSupport*>(entity);
                    if (support->GetNextLevel() < upgrade.mLevel)
                        Raise(support);
                }
            }
        }
        for (uint32_t code : engine::CWorkerManager::kTypeCodes) {
            int32_t needed = 0;
            for (CLevelMapStructure* site : mSites)
                needed = std::max(needed, WorkersNeeded(*site->GetDefinition(), code));
            if (mWorkers.FindTypeResume(code)->mHiredCount < needed)
                Raise(SupportHiring(code));
        }
    }

    static bool IsStarted(const CStructure& site) { return site.IsActive() || site.IsComplete(); }

    void PlaceSites()
    {
        for (CLevelMapStructure* site : mSites) {
            TPoint spot;
            if (!IsStarted(*site) &&
                (!FindFreeSpot(*site, spot) || mLevel.TryPlaceStructure(site, spot) != CLevel::kDone))
                return;
        }
    }

    int EnabledOfGroup(int32_t group)
    {
        switch (group) {
        case 1:
            return mLevel.mMap.GetEnabledLivingQuarters(&mEnabled, true);
        case 2:
            return mLevel.mMap.GetEnabledDecoratives(&mEnabled, true);
        case 4:
            return mLevel.mMap.GetEnabledEntertainments(&mEnabled, true);
        default:
            return mLevel.mMap.GetEnabledOrnaments(&mEnabled, true);
        }
    }

    // The first free spot, scanned row by row over the part of the map that
    // every level has (the smallest is 1536 x 768 pixels).
    bool FindFreeSpot(CLevelMapStructure& building, TPoint& spot)
    {
        for (int32_t y = 150; y < 700; y += 58) {
            for (int32_t x = 100; x < 1400; x += 72) {
                if (mLevel.CheckPlacementAt(&building, TPoint{x, y}) == CLevel::kDone) {
                    spot = TPoint{x, y};
                    return true;
                }
            }
        }
        return false;
    }

    void PlaceGroupBuildings()
    {
        if (!std::all_of(mSites.begin(), mSites.end(), [](CLevelMapStructure* site) { return IsStarted(*site); }))
            return;
        for (engine::CObjectiveTypeGroup* goal : mLevel.mObjectives.mGroups.mList) {
            const int32_t group = static_cast<const core::CObjectiveTypeGroup*>(goal->mDefinition)->mGroup;
            mLevel.mMap.GetStructures(&mStructures, true);
            const auto underway = std::count_if(mStructures.begin(), mStructures.end(), [&](CLevelMapStructure* s) {
                return s->IsPlayerBuilt() && s->IsActive() && !s->IsDemolishing() && s->IsInGroup(group);
            });
            if (goal->mCompleted || goal->mRemaining <= underway || EnabledOfGroup(group) == 0)
                continue;
            const core::CStructure* cheapest = *std::min_element(
                mEnabled.begin(), mEnabled.end(),
                [](const core::CStructure* a, const core::CStructure* b) { return a->mInitialCost < b->mInitialCost; });
            if (!mLevel.mBudget.CanAfford(cheapest->mInitialCost))
                continue;
            CLevelMapStructure* building = mLevel.mMap.PrepareStructure(cheapest->mType);
            TPoint spot;
            if (building && FindFreeSpot(*building, spot))
                mLevel.TryPlaceStructure(building, spot);
        }
    }

    void DemolishRuins()
    {
        if (!mData.mObjectives.mDemolish.mObjective)
            return;
        mLevel.mMap.GetStructures(&mStructures, true);
        for (CLevelMapStructure* ruin : mStructures) {
            if (!ruin->IsPlayerBuilt() && ruin->IsComplete() && !ruin->IsDemolishing() &&
                !ruin->IsStructureType(CLevelMapStructure::kChateauType))
                mLevel.DemolishStructure(ruin);
        }
    }

    // Every site at work: the objectives' buildings first, then the others.
    void GatherSites()
    {
        mAtWork.clear();
        for (CLevelMapStructure* site : mSites)
            if (site->IsActive())
                mAtWork.push_back(site);
        mLevel.mMap.GetStructures(&mStructures, true);
        for (CLevelMapStructure* site : mStructures)
            if (site->IsActive() && std::find(mSites.begin(), mSites.end(), site) == mSites.end())
                mAtWork.push_back(site);
        mLevel.mMap.GetSupports(&mSupports, true);
        for (CLevelMapSupport* site : mSupports)
            if (site->IsActive())
                mAtWork.push_back(site);
        mLevel.mMap.GetProcessings(&mProcessings, true);
        for (CLevelMapProcessing* site : mProcessings)
            if (site->IsActive())
                mAtWork.push_back(site);
    }

    void Saw(int32_t planks)
    {
        mLevel.mMap.GetProcessings(&mProcessings, true);
        if (mProcessings.empty())
            return;
        CLevelMapProcessing& sawmill = *mProcessings.front();
        if (!IsStarted(sawmill)) {
            mLevel.BuildProcessing(&sawmill);
            return;
        }
        if (!sawmill.IsComplete())
            return;
        const core::CProcessing& definition = *sawmill.GetDefinition();
        for (int32_t made = 0; made < planks; made += definition.mProductAmount) {
            const int32_t wood = mLevel.mMaterials.GetMaterial(kWood)->mStock;
            if (wood < definition.mSourceAmount &&
                !mLevel.mMaterials.BuyMaterial(kWood, definition.mSourceAmount - wood))
                return;
            mLevel.mMaterials.TakeMaterial(kWood, definition.mSourceAmount);
            mLevel.mMaterials.AddMaterial(kPlanks, definition.mProductAmount);
        }
    }

    void BuyMaterials()
    {
        for (CStructure* site : mAtWork) {
            for (const core::CCost* cost : site->GetMaterialsToPayList()) {
                if (!cost->mMaterial)
                    continue;
                const int32_t missing = cost->mAmount - mLevel.mMaterials.GetMaterial(cost->mMaterial->mId)->mStock;
                if (missing <= 0)
                    continue;
                if (cost->mMaterial->mId == kPlanks)
                    Saw(missing);
                else
                    mLevel.mMaterials.BuyMaterial(cost->mMaterial->mId, missing);
            }
        }
    }

    void SendWorkers()
    {
        for (CStructure* site : mAtWork) {
            site->GetMissingWorkers(&mMissing, true);
            for (const core::CCost* cost : mMissing) {
                if (cost->mWorker)
                    mWorkers.AssignWorkers(cost->mWorker->mId, site, cost->mAmount);
            }
        }
    }

    CLevel& mLevel;
    engine::CWorkerManager& mWorkers;
    const core::CLevel& mData;
    // The buildings the structure objectives name, in their order.
    std::vector<CLevelMapStructure*> mSites;
    std::vector<CStructure*> mAtWork;
    // Scratch lists kept between rounds.
    std::vector<engine::CLevelCommitable*> mEffects;
    std::vector<CLevelMapStructure*> mStructures;
    std::vector<CLevelMapSupport*> mSupports;
    std::vector<CLevelMapProcessing*> mProcessings;
    std::vector<const core::CStructure*> mEnabled;
    CStructure::TCostList mMissing;
};

class ShippedLevelPlansTest : public TShippedDataTest {
protected:
    static constexpr int kLevels = 35;
    // Long frames keep the run short; the work sites add up frame times.
    static constexpr int kFrameMilliseconds = 500;
};

} // namespace

TEST_F(ShippedLevelPlansTest, EveryLevelIsWonBeforeItsLastMonth)
{
    std::printf("level   won at (s)   allowed (s)\n");
    for (int number = 1; number <= kLevels; ++number) {
        // Every level draws from the default seed.
        Engine().GetRandom() = TRandom();
        StartShippedLevel(number);
        if (HasFatalFailure())
            return;
        CLevel& level = *engine::CGameEngine::GetLevel();
        const int allowed = static_cast<int>(level.mBudget.mLastMonth) * level.mBudget.mMonthDuration;
        TPlanPlayer player;
        TBits bits;
        Engine().Attach(&bits);
        const float start = Engine().GetClock().GetGameTime();
        for (int frame = 0; frame <= allowed * 1000 / kFrameMilliseconds && !level.IsOver(); ++frame) {
            player.Act();
            AdvanceManualTime(kFrameMilliseconds);
            Engine().Update();
        }
        Engine().DetachAll();
        const float won = Engine().GetClock().GetGameTime() - start;
        std::printf("%5d %12.1f %13d\n", number, won, allowed);
        EXPECT_NE(bits.mBits & Changes::kLevelWon, 0u) << "level " << number;
        EXPECT_EQ(bits.mBits & Changes::kLevelLost, 0u) << "level " << number;
        EXPECT_LT(level.mBudget.mElapsedMonths, level.mBudget.mLastMonth - 1.0f) << "level " << number;
    }
}
