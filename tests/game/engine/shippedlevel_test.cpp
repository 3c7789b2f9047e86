// The shipped first level played through the engine's operations only:
// its two gardens placed and built phase by phase at the frames the data
// gives, the refusals of placing and building, and the level lost by doing
// nothing.
#include "core/platform/filesystem.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/observer.h"
#include "tests/game/engine/enginefixture.h"

#include <filesystem>
#include <memory>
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

class ShippedLevelTest : public TEngineTest {
protected:
    static constexpr int kFrameMilliseconds = 125;
    static constexpr uint32_t kGard = core::MakeId("GARD");

    void SetUp() override
    {
        TEngineTest::SetUp();
        // The assembled asset folder: the shipped data with its art.
        mInAssets = std::make_unique<TCurrentFolder>(std::filesystem::path(MQ_ASSETS_DIR).parent_path());
        ScanAssetFolder("assets", TString());
        Engine().LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
        for (int progress = 0, calls = 0; !engine::CGameEngine::GetCore()->IsLoaded() && calls < 20; ++calls)
            ASSERT_TRUE(Engine().LoadGameDataStep(progress));
        Engine().LoadLevel("levels/level1.map", 1, false);
        for (int progress = 0, calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
            Engine().LoadLevelStep(progress);
        ASSERT_TRUE(Engine().IsLevelDataLoaded());
        Engine().StartLevel();
        Engine().ResumeGame();
        // The level view enables the stock when it opens.
        Level().mMaterials.SetEnabled(true);
        Level().mMap.GetStructures(&mGardens, true);
        ASSERT_EQ(mGardens.size(), 2u);
        Level().mMap.GetSupports(&mSupports, true);
        ASSERT_EQ(mSupports.size(), 3u);
        Engine().Attach(&mBits);
    }
    void TearDown() override
    {
        Engine().DetachAll();
        mInAssets.reset();
        TEngineTest::TearDown();
    }

    static CLevel& Level() { return *engine::CGameEngine::GetLevel(); }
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

    std::unique_ptr<TCurrentFolder> mInAssets;
    std::vector<engine::CLevelMapStructure*> mGardens;
    std::vector<engine::CLevelMapSupport*> mSupports;
    TBits mBits;
};

} // namespace

TEST_F(ShippedLevelTest, TheGardensAreBuiltPhaseByPhaseAtTheFramesTheDataGives)
{
    // The camp's two builders, the gardener room's gardeners of its levels
    // 1 and 2, 300 coins and ten hedges.
    engine::CWorkerManager& workers = *engine::CGameEngine::GetWorkerManager();
    ASSERT_EQ(workers.FindTypeResume(kGard)->mHiredCount, 2);
    ASSERT_EQ(workers.FindTypeResume(core::MakeId("BUIL"))->mHiredCount, 2);
    ASSERT_EQ(Level().mBudget.mMoney, 300);
    const TPoint spots[] = {{200, 200}, {360, 200}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Level().TryPlaceStructure(mGardens[i], spots[i]), CLevel::kDone);
        ASSERT_EQ(workers.AssignWorkers(kGard, mGardens[i], 1), 1);
    }
    EXPECT_EQ(Level().mBudget.mMoney, 300 - 2 * 50);

    // Phase 0, 15 s of one gardener, starts from -1 s, and its first frame
    // works at the efficiency of the frame before, 0: 1 + 16 / 0.125.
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
    EXPECT_TRUE(Level().IsOver());
    const int32_t money = Level().mBudget.mMoney;
    mBits.mBits = 0;
    EXPECT_EQ(FramesUntil([&] { return (mBits.mBits & Changes::kMonthBegan) != 0; }, 8 * 60), -1);
    EXPECT_EQ(Level().mBudget.mMoney, money);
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
        if (c.code != CLevel::kDone)
            EXPECT_EQ(Level().mBudget.mMoney, c.money) << c.what;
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
