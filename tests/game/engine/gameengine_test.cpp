// The engine's frame step, its two pause sources, its event dispatch and
// the store of a won level.
#include "game/engine/customevent.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/metrics.h"
#include "game/engine/observer.h"
#include "tests/game/engine/enginefixture.h"
#include "tests/support/fulldisk.h"

#include <string>
#include <vector>

namespace {

// Notify appends without clearing, so mMedals gathers the medals of all notifications and one
// reported twice would appear twice.
class TFlagObserver : public patterns::IObserver {
public:
    void Notify(const engine::CGameEngineChanges& changes) override
    {
        mFlags.push_back(changes.mFlags);
        changes.GetAwardedMedals(&mMedals, false);
    }
    std::vector<uint32_t> mFlags;
    std::vector<int> mMedals;
};

class TRecordingMetrics : public engine::CMetrics {
public:
    void OnEvent(const tutorials::CCustomEvent& event) override { mEvents.push_back(event.mCode); }
    void Update() override { ++mUpdates; }
    std::vector<int> mEvents;
    int mUpdates = 0;
};

// Records instead of judging: OnEvent does not call the base, so in these tests medals come only
// from direct calls of AwardMedal.
class TRecordingRules : public engine::CMedalsRules {
public:
    void OnEvent(const tutorials::CCustomEvent& event) override { mEvents.push_back(event.mCode); }
    std::vector<int> mEvents;
};

class GameEngineTest : public TEngineTest {
protected:
    // Game seconds that pass over one frame of the given length.
    float FrameAdvance(unsigned milliseconds)
    {
        // Time moves before the update, so the frame covers these milliseconds; while a pause
        // holds, the result is exactly 0.
        const float before = Engine().GetClock().GetGameTime();
        AdvanceManualTime(milliseconds);
        Engine().Update();
        return Engine().GetClock().GetGameTime() - before;
    }
    // A level of one minute-long month: it runs until the month is out.
    void StartLevel()
    {
        // The level data has to be complete before Reset, which starts the running level from it.
        engine::CGameEngine::GetLevelData()->mTimer.mLastMonth = 1;
        engine::CGameEngine::GetLevelData()->mTimer.mMonthDuration = 60;
        SetUnreachableGoal();
        engine::CGameEngine::GetLevel()->Reset();
    }
};

} // namespace

// Attaching the first observer twice must not make it hear twice. Two awards before one update
// give one record with both medals, so mFlags has a single entry.
TEST_F(GameEngineTest, ObserversHearOnlyFramesWithBits)
{
    TFlagObserver first, second;
    TRecordingRules rules;
    Engine().GetMedals().RegisterRules(&rules);
    Engine().Attach(&first);
    Engine().Attach(&second);
    Engine().Attach(&first);
    Engine().ResumeGame();
    StartLevel();

    Engine().Update();
    EXPECT_TRUE(first.mFlags.empty());

    rules.AwardMedal(3);
    rules.AwardMedal(15);
    Engine().Update();
    EXPECT_EQ(first.mFlags, (std::vector<uint32_t>{engine::CGameEngineChanges::kMedalAwarded}));
    EXPECT_EQ(first.mMedals, (std::vector<int>{3, 15}));
    EXPECT_EQ(second.mFlags, first.mFlags);

    // Reported once: the next frame is quiet again.
    Engine().Update();
    EXPECT_EQ(first.mFlags.size(), 1u);
    // The observers and the rules are locals and are gone by the time TearDown shuts the engine
    // down, so the engine must let go of them here.
    Engine().DetachAll();
    Engine().GetMedals().RegisterRules(nullptr);
}

// The two sources are separate on-off states, not counters: game time runs only when both are off,
// a second pause of the same kind changes nothing, and one resume lifts it. A new engine starts
// with the game pause on, which is why resuming the application alone leaves time standing.
TEST_F(GameEngineTest, PauseSourcesHoldGameTimeInEveryOrder)
{
    enum TStep { kPauseGame, kResumeGame, kPauseApp, kResumeApp };
    struct TCase {
        const char* label;
        std::vector<TStep> steps;
        std::vector<bool> running;  // after each step
    };
    const TCase cases[] = {
        {"resume after start-up", {kResumeGame}, {true}},
        {"ui then app", {kResumeGame, kPauseGame, kPauseApp, kResumeApp, kResumeGame},
         {true, false, false, false, true}},
        {"app over running game", {kResumeGame, kPauseApp, kResumeApp}, {true, false, true}},
        {"resume game under app pause", {kPauseApp, kResumeGame, kResumeApp}, {false, false, true}},
        {"app pause twice", {kResumeGame, kPauseApp, kPauseApp, kResumeApp}, {true, false, false, true}},
        {"ui pause during app pause", {kResumeGame, kPauseApp, kPauseGame, kResumeApp, kResumeGame},
         {true, false, false, false, true}},
        {"app resume without pause keeps ui pause", {kResumeApp, kResumeGame}, {false, true}},
        {"ui pause twice", {kResumeGame, kPauseGame, kPauseGame, kResumeGame}, {true, false, false, true}},
    };
    for (const TCase& c : cases) {
        engine::ResetGameEngine();
        Engine().Init();
        StartLevel();
        ASSERT_EQ(FrameAdvance(100), 0.0f) << c.label << ": time runs before a screen resumes it";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
            case kPauseGame: Engine().PauseGame(); break;
            case kResumeGame: Engine().ResumeGame(); break;
            case kPauseApp: Engine().PauseApplication(); break;
            case kResumeApp: Engine().ResumeApplication(); break;
            }
            // 250 ms is 0.25 s, which a float holds exactly, so the delta and the difference of
            // two game times can be compared without a tolerance.
            const float advanced = FrameAdvance(250);
            EXPECT_EQ(advanced > 0.0f, c.running[i]) << c.label << " step " << i;
            EXPECT_EQ(Engine().GetClock().GetFrameDelta(), advanced) << c.label << " step " << i;
        }
        Engine().Shutdown();
    }
}

// The listener hears each event; the rules hear it when the game is not paused or the level is
// over. The one case they miss is paused and not over, and DispatchEvent returns true there too.
TEST_F(GameEngineTest, DispatchReachesListenerAlwaysAndRulesOnlyWhileTimeRunsOrLevelIsOver)
{
    TRecordingMetrics metrics;
    TRecordingRules rules;
    Engine().SetEventListener(&metrics);
    Engine().GetMedals().RegisterRules(&rules);
    struct TCase {
        const char* label;
        bool paused;
        bool over;
        bool rulesHear;
    };
    const TCase cases[] = {
        {"paused while running", true, false, false},
        {"running", false, false, true},
        {"over", false, true, true},
        {"paused and over", true, true, true},
    };
    // Each case posts an event of its own, the one after the previous case's.
    int code = tutorials::kEventButtonPressed;
    for (const TCase& c : cases) {
        ++code;
        StartLevel();
        // Written after StartLevel because that resets the level; no update follows before the
        // dispatch, so the value stands.
        engine::CGameEngine::GetLevel()->mOver = c.over;
        if (c.paused)
            Engine().PauseGame();
        else
            Engine().ResumeGame();
        EXPECT_TRUE(Engine().DispatchEvent(tutorials::CCustomEvent(code, nullptr))) << c.label;
        ASSERT_FALSE(metrics.mEvents.empty());
        EXPECT_EQ(metrics.mEvents.back(), code) << c.label;
        // The codes differ from case to case, so one left over from an earlier case cannot pass
        // for this one. The empty check is needed in the first case, where the rules have heard
        // nothing yet.
        EXPECT_EQ(!rules.mEvents.empty() && rules.mEvents.back() == code, c.rulesHear) << c.label;
    }
    Engine().SetEventListener(nullptr);
    Engine().GetMedals().RegisterRules(nullptr);
}

// The first update runs under the game pause a new engine starts with, the second with time
// running; both count.
TEST_F(GameEngineTest, ListenerRunsEveryFrameEvenWhilePaused)
{
    TRecordingMetrics metrics;
    Engine().SetEventListener(&metrics);
    Engine().Update();
    Engine().ResumeGame();
    Engine().Update();
    EXPECT_EQ(metrics.mUpdates, 2);
    Engine().SetEventListener(nullptr);
}

TEST_F(GameEngineTest, ClockScalesGameTimeAndStandsStillWhilePaused)
{
    Engine().ResumeGame();
    engine::CGameClock& clock = Engine().GetClock();
    EXPECT_FLOAT_EQ(FrameAdvance(1000), 1.0f);
    // The scale touches game time alone: 1000 ms give 2 game seconds but 1 interface second, so
    // game time stands at 1 + 2 = 3.
    clock.mTimeScale = 2.0f;
    EXPECT_FLOAT_EQ(FrameAdvance(1000), 2.0f);
    EXPECT_FLOAT_EQ(clock.GetFrameDelta(), 2.0f);
    EXPECT_FLOAT_EQ(clock.GetInterfaceFrameDelta(), 1.0f);
    EXPECT_FLOAT_EQ(clock.GetGameTime(), 3.0f);

    // Interface time gets the 500 ms that game time does not: 1 + 1 + 0.5 = 2.5.
    Engine().PauseGame();
    EXPECT_EQ(FrameAdvance(500), 0.0f);
    EXPECT_EQ(clock.GetFrameDelta(), 0.0f);
    EXPECT_FLOAT_EQ(clock.GetGameTime(), 3.0f);
    // Interface time keeps running.
    EXPECT_FLOAT_EQ(clock.GetInterfaceTime(), 2.5f);
    EXPECT_FLOAT_EQ(clock.GetInterfaceFrameDelta(), 0.5f);

    // Back to real speed, game time carries on from where it stood.
    clock.mTimeScale = 1.0f;
    // The half second spent paused is not made up: the next frame adds 1, from 3 to 4.
    Engine().ResumeGame();
    EXPECT_FLOAT_EQ(FrameAdvance(1000), 1.0f);
    EXPECT_FLOAT_EQ(clock.GetGameTime(), 4.0f);
}

TEST_F(GameEngineTest, LoopSlotsAndSoundsAreSafeWithoutSounds)
{
    // Nothing is loaded: every id and name is unknown.
    EXPECT_FALSE(Engine().PlaySound(core::MakeId("OPTP"), false));
    EXPECT_FALSE(Engine().PlaySoundByName("audio/sounds/sound_mouse_button_over?group=1", false));
    EXPECT_FALSE(Engine().StopSound(core::MakeId("OPTP")));
    EXPECT_FALSE(Engine().StartLoopSound("audio/sounds/none?group=1"));
    EXPECT_FALSE(Engine().StopLoopSound("audio/sounds/none?group=1"));
    Engine().StopAllLoopSounds();
    Engine().StopAllSounds();
    Engine().SetSoundsPaused(true);
    // Pausing the sounds is a state of its own and does not count as muting.
    EXPECT_FALSE(Engine().IsMuted());
}

// The engine stores a win without any screen: the score in the profile at
// once, or, when the file refuses it, once there is room again.
TEST_F(GameEngineTest, AWinIsStoredByTheRulesAndARefusedOneWaitsForRoom)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    engine::CProfile& profile = *Profiles().GetCurrentProfile();
    engine::CGameEngine::GetCore()->mTimeMultiplier = 10;
    engine::CGameEngine::GetCore()->mAppealMultiplier = 3;
    engine::CGameEngine::GetLevelData()->mRoyalSealOfQuality = 20;
    StartLevel();
    engine::CLevel& level = *engine::CGameEngine::GetLevel();
    // Live values, set after StartLevel because that resets the level. Half of the 60-second month
    // gives the 30 in the record, and an appeal of 25 is above the 20 asked for the seal.
    level.mBudget.mElapsedMonths = 0.5f;
    level.mAppeal = 25;
    const int number = Engine().GetLevelNumber();
    // Puts score, time and seal into one string, so that each check compares the whole record at
    // once.
    const auto record = [&] {
        int score = 0;
        int time = 0;
        bool quality = false;
        profile.GetLevelRecord(number, score, time, quality);
        return std::to_string(score) + " " + std::to_string(time) + (quality ? " sealed" : "");
    };
    {
        // The disk counts as full while this object lives. StoreWin still returns what the win
        // earned and keeps the win waiting, and a retry that fails keeps it too.
        TFullDisk full;
        const engine::CGameEngine::TWonLevel won = Engine().StoreWin();
        EXPECT_TRUE(won.mSealNewlyEarned);
        EXPECT_TRUE(won.mOpenChateauPart);
        EXPECT_TRUE(Engine().HasUnstoredWin());
        EXPECT_FALSE(Engine().StoreUnstoredWin());
    }
    // The refused write leaves the level's record as it was.
    EXPECT_EQ(record(), "0 0");
    EXPECT_TRUE(Engine().StoreUnstoredWin());
    EXPECT_FALSE(Engine().HasUnstoredWin());
    // 300 for time and 75 for appeal make 375.
    EXPECT_EQ(record(), std::to_string(10 * 30 + 3 * 25) + " 30 sealed");
    // The seal is new only once.
    EXPECT_FALSE(Engine().StoreWin().mSealNewlyEarned);
    EXPECT_FALSE(Engine().HasUnstoredWin());
}
