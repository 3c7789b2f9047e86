// The game's medal rules registered with the engine's medal manager: the
// profile counters they keep, the medals they award and how the engine
// reports them.
#include "game/engine/customevent.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/observer.h"
#include "game/medals/medalsrules.h"
#include "tests/game/engine/enginefixture.h"

#include <vector>

namespace {

class TMedalObserver : public patterns::IObserver {
public:
    void Notify(const engine::CGameEngineChanges& changes) override
    {
        if (changes.mFlags & engine::CGameEngineChanges::kMedalAwarded)
            mReports.push_back(changes.mAwardedMedals);
    }
    std::vector<std::vector<int>> mReports;
};

class MedalsRulesTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        Engine().GetMedals().RegisterRules(&mRules);
        Engine().Attach(&mObserver);
        // A level runs, and its medals are counted, until its last month is out.
        engine::CGameEngine::GetLevelData()->mTimer.mLastMonth = 6;
        engine::CGameEngine::GetLevelData()->mTimer.mMonthDuration = 60;
        // An objective out of reach keeps it running.
        core::CObjectiveAppeal& goal = engine::CGameEngine::GetLevelData()->mObjectives.mAppeal;
        goal.mObjective = goal.mMain = true;
        goal.mAppeal = 1000;
        Engine().StartLevel();
        Engine().ResumeGame();
    }
    void TearDown() override
    {
        Engine().Detach(&mObserver);
        Engine().GetMedals().RegisterRules(nullptr);
        TEngineTest::TearDown();
    }

    static void SetParameter(int medal, int value)
    {
        engine::CGameEngine::GetCore()->mMedals.mParameters[medal] = value;
    }
    static engine::CProfile& Profile() { return *Profiles().GetCurrentProfile(); }
    void Post(int code) { Engine().DispatchEvent(tutorials::CCustomEvent(code, nullptr)); }
    // The medals the engine reported in its next frame.
    std::vector<int> NextReport()
    {
        mObserver.mReports.clear();
        AdvanceManualTime(16);
        Engine().Update();
        return mObserver.mReports.empty() ? std::vector<int>{} : mObserver.mReports.front();
    }

    medals::CMedalsRules mRules;
    TMedalObserver mObserver;
};

TEST_F(MedalsRulesTest, PunchingTheBurglarCountsAndEarnsItsMedalOnce)
{
    SetParameter(22, 3);
    for (int slap = 1; slap <= 4; ++slap) {
        Post(tutorials::kEventBurglarPunched);
        EXPECT_EQ(Profile().GetInt("bslapped", 0), slap);
        EXPECT_EQ(NextReport(), slap == 3 ? std::vector<int>{22} : std::vector<int>{}) << slap;
    }
    EXPECT_TRUE(Profile().HasMedal(22));
}

TEST_F(MedalsRulesTest, NothingIsCountedWithoutAProfile)
{
    SetParameter(22, 1);
    Profiles().SetCurrentProfile(nullptr);
    Post(tutorials::kEventBurglarPunched);
    EXPECT_EQ(NextReport(), std::vector<int>{});
    EXPECT_EQ(Profiles().GetProfile(0)->GetInt("bslapped", 0), 0);
}

} // namespace
