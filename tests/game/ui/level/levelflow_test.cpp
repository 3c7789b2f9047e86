// The level flow panel: the briefing accepted and the objectives sliding
// up, the lost level's two ways out, and the won level's result sequence
// with its timings, the skip, the final display and a win the disk could
// not take.
#include "core/platform/prefsdb.h"
#include "core/windows/image.h"
#include "game/engine/gameevent.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/levelflowfixture.h"
#include "tests/support/fulldisk.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Slot = ui::CWindowManager::Slot;

class LevelFlowTest : public TLevelFlowTest {
protected:
    void Open() { ui::GetWindowManager().OpenLevelFlow(mLevel); }
    bool IsKept() { return ui::GetWindowManager().GetCached(Slot::LevelFlow) == mFlow && mFlow; }

    // Frames of the panel while the screen manager keeps it.
    void Frames(int count, unsigned milliseconds = 16)
    {
        for (int i = 0; i < count && IsKept(); ++i) {
            Frame(milliseconds);
            mFlow->OnTimer();
        }
    }

    // The level is won with the appeal, as the level view reports it, and
    // the panel opens.
    void Win(int32_t appeal)
    {
        Level().mAppeal = appeal;
        Level().mObjectives.mAllCompleted = true;
        mFlow->OnLevelWon();
        Open();
    }

    // Frames until the state changes; the seconds that took.
    float SecondsInState(int limit = 2000)
    {
        const int state = mFlow->GetState();
        int frames = 0;
        while (mFlow->GetState() == state && frames < limit) {
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) * 0.016f;
    }

    // The player left the level loaded from the file with a checkpoint, as
    // the pause menu stores it ("checklevel" written as 0).
    void StoreCheckpoint(engine::CProfile& profile, const char* file)
    {
        std::snprintf(LevelData().mFileName, sizeof LevelData().mFileName, "%s", file);
        ASSERT_TRUE(Engine().SaveCheckpoint());
        profile.SetInt("checkpoint", 1);
        profile.SetInt("checklevel", 0);
    }
};

} // namespace

TEST_F(LevelFlowTest, TheBriefingPausesTheGameAndAcceptSlidesTheObjectivesUpIntoPlay)
{
    OpenFlow();
    Open();
    EXPECT_TRUE(mFlow->IsOpen());
    EXPECT_TRUE(Engine().IsUiPaused() || Engine().GetClock().IsPaused());
    EXPECT_EQ(mEvents.Count(tutorials::kEventResultsShown), 1);
    EXPECT_EQ(Text("Text_Chat_Bobble"), "Build me a house");
    EXPECT_EQ(Text("Text_Royal_Appeal"), "Seal at 20 appeal");
    EXPECT_EQ(mFlow->GetPanelAlpha(), 0.0f);
    // The buttons come with the panel's first frame.
    EXPECT_FALSE(Shown("Button_Accept"));
    Frames(1);
    EXPECT_TRUE(Shown("Button_Accept"));
    EXPECT_FALSE(Shown("Button_TryAgain"));
    // Nothing of a result shows over the briefing: no papyrus, no rows,
    // no seal.
    EXPECT_FALSE(Shown("Bitmap_Papyrus_Back"));
    EXPECT_FALSE(Shown("Papyrus_Clipper"));
    EXPECT_EQ(Find<TImage>("Bitmap_RoyalSeal")->GetAlpha(), 0.0f);
    Frames(40);
    EXPECT_EQ(mFlow->GetPanelAlpha(), 1.0f);
    EXPECT_TRUE(Level().mOver);
    // A click beside the button has no result sequence to skip.
    TSoundRecorder sounds;
    static_cast<ui::IWindow*>(mFlow)->OnMouseDown(TPoint{100, 100});
    EXPECT_EQ(mFlow->GetState(), ui::CLevelFlow::kNoSequence);
    EXPECT_TRUE(sounds.mRequests.empty());
    EXPECT_TRUE(Shown("Button_Accept"));

    Press("Button_Accept");
    EXPECT_EQ(mFlow->GetChoice(), ui::CLevelFlow::kStart);
    EXPECT_EQ(mEvents.Count(tutorials::kEventButtonPressed), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventResultsLeaving), 1);
    EXPECT_FALSE(Shown("Button_Accept"));
    Frames(16);
    TWindow* objectives = Find("Objectives");
    EXPECT_LT(objectives->GetRect().mTop, 150);
    EXPECT_GT(objectives->GetRect().mTop, 0);
    Frames(20);
    EXPECT_FALSE(ui::IsWindowVisible(mFlow));
    EXPECT_FALSE(Level().mOver);
    EXPECT_FALSE(Engine().GetClock().IsPaused());
    EXPECT_EQ(objectives->GetParent(), Find("Budget"));
}

TEST_F(LevelFlowTest, ALostLevelOffersTryAgainAndMainMenuWhichLeavesAfterHalfASecondOfFade)
{
    OpenFlow();
    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    // A checkpoint of this level goes stale with the loss.
    StoreCheckpoint(*profile, "levels/level4.map");
    SetElapsedMonths(6.0f);
    Open();
    EXPECT_EQ(mEvents.Count(tutorials::kEventResultLost), 1);
    EXPECT_EQ(profile->GetInt("checkpoint", -1), 0);
    EXPECT_EQ(Text("Text_Chat_Bobble"), "Too late");
    Frames(1);
    EXPECT_TRUE(Shown("Button_TryAgain"));
    EXPECT_TRUE(Shown("Button_MainMenu"));
    EXPECT_FALSE(Shown("Button_Accept"));
    EXPECT_FALSE(Shown("Button_Replay"));
    EXPECT_FALSE(Shown("Text_Royal_Appeal"));
    EXPECT_FALSE(Shown("Papyrus_Clipper"));

    Press("Button_MainMenu");
    EXPECT_EQ(mFlow->GetChoice(), ui::CLevelFlow::kMainMenu);
    Frames(30);
    ASSERT_TRUE(IsKept());
    EXPECT_GT(mFlow->GetCoverAlpha(), 0.0f);
    Frames(3);
    EXPECT_FALSE(IsKept());
    EXPECT_FALSE(Level().mOver);
}

TEST_F(LevelFlowTest, TheEndOfALevelDropsItsOwnCheckpointAndKeepsAnotherLevels)
{
    struct TCase {
        const char* mLabel;
        const char* mStoredIn;
        bool mWon;
        bool mKept;
    };
    OpenFlow();
    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    for (const TCase& c : {TCase{"own level won", "levels/level4.map", true, false},
                           TCase{"own level lost", "levels/level4.map", false, false},
                           TCase{"other level won", "levels/level5.map", true, true},
                           TCase{"other level lost", "levels/level5.map", false, true}}) {
        SCOPED_TRACE(c.mLabel);
        StartLevel();
        StoreCheckpoint(*profile, c.mStoredIn);
        std::snprintf(LevelData().mFileName, sizeof LevelData().mFileName, "levels/level4.map");
        if (c.mWon) {
            Win(30);
        } else {
            SetElapsedMonths(6.0f);
            Open();
        }
        EXPECT_EQ(profile->GetInt("checkpoint", -1), c.mKept ? 1 : 0);
        mFlow->Hide();
        Frames(40);
    }
}

TEST_F(LevelFlowTest, TryAgainRestartsTheLevelThroughTheLevelScreen)
{
    OpenFlow();
    SetElapsedMonths(6.0f);
    Open();
    Press("Button_TryAgain");
    Frames(40);
    EXPECT_FALSE(IsKept());
    EXPECT_EQ(Level().mBudget.mElapsedMonths, 0.0f);
    EXPECT_FALSE(Level().mOver);
}

TEST_F(LevelFlowTest, TheWonSequenceRunsItsStatesWithTheirTimings)
{
    OpenFlow();
    BuildHouse(200, 450);
    SetElapsedMonths(5.5f);
    TSoundRecorder sounds;
    Win(25);
    EXPECT_EQ(mFlow->GetState(), 0);
    EXPECT_FALSE(Shown("Papyrus_Clipper"));
    EXPECT_EQ(Text("Text_Total_Value"), "0");

    struct Step {
        int state;
        float seconds;
    };
    // Waits compare strictly, so they last one frame beyond their time.
    const Step steps[] = {{0, 2.0f}, {1, 0.5f}, {2, 0.5f}, {4, 0.5f}, {5, 0.5f}, {6, 0.5f}, {7, 0.5f}, {8, 0.5f}};
    for (const Step& step : steps) {
        while (mFlow->GetState() < step.state)
            Frames(1);
        ASSERT_EQ(mFlow->GetState(), step.state);
        const float seconds = SecondsInState();
        EXPECT_GE(seconds, step.seconds - 0.001f) << step.state;
        EXPECT_LE(seconds, step.seconds + 0.033f) << step.state;
        if (step.state == 5) {
            EXPECT_TRUE(Shown("Button_Continue"));
            EXPECT_TRUE(Engine().GetClock().IsPaused());
        }
    }
    while (mFlow->GetState() < 13)
        Frames(1);
    // The running total adds the buildings' appeal item by item and ends
    // on the score stored, whose appeal bonus is the level's appeal.
    EXPECT_EQ(Text("Text_Total_Value"), std::to_string(7 + 10 * 30 + 3 * 25));
    // The seal's stamp cannot be skipped.
    static_cast<ui::IWindow*>(mFlow)->OnMouseDown(TPoint{400, 300});
    EXPECT_EQ(mFlow->GetState(), 13);
    Frames(1);
    EXPECT_GE(mFlow->GetSealFrame(), 0);
    SecondsInState();
    EXPECT_EQ(mFlow->GetState(), ui::CLevelFlow::kFinal);
    // The counting sound runs under both counts; the seal is stamped with
    // its own sound.
    EXPECT_EQ(sounds.Played(), (std::vector<std::string>{"WIN1", "LVLC", "LVLC", "RSCS"}));
    EXPECT_EQ(sounds.Count("stop LVLC"), 2);
    EXPECT_EQ(mFlow->GetSealFrame(), -1);
    Frames(1);
    EXPECT_GE(mEvents.Count(tutorials::kEventResultsExtraPanel), 1);
    EXPECT_TRUE(Shown("Button_Replay"));
    EXPECT_EQ(mFlow->GetBarsAlpha(), 1.0f);

    Press("Button_Replay");
    EXPECT_EQ(mFlow->GetChoice(), ui::CLevelFlow::kReplay);
    Frames(40);
    EXPECT_FALSE(IsKept());
}

TEST_F(LevelFlowTest, AClickDuringTheCountingShowsTheFinalValuesAtOnce)
{
    OpenFlow();
    BuildHouse(200, 450);
    SetElapsedMonths(5.5f);
    Win(5);
    while (mFlow->GetState() < 3)
        Frames(1);
    Find<ui::CLevelFlyingScores>("LevelFlyingScores")->LaunchScore(nullptr);
    TSoundRecorder sounds;
    static_cast<ui::IWindow*>(mFlow)->OnMouseDown(TPoint{400, 300});
    EXPECT_EQ(sounds.mRequests, std::vector<std::string>{"stop LVLC"});
    EXPECT_EQ(mFlow->GetState(), ui::CLevelFlow::kSkipped);
    EXPECT_TRUE(Find<ui::CLevelFlyingScores>("LevelFlyingScores")->IsSkipped());
    EXPECT_EQ(Text("Text_Structures_Value"), "7");
    EXPECT_EQ(Text("Text_Total_Value"), std::to_string(7 + 300 + 15));
    Frames(1);
    EXPECT_TRUE(Shown("Button_Continue"));
    EXPECT_TRUE(Shown("Button_Replay"));
    // Below the threshold the seal stays hidden; the counting stays silent.
    EXPECT_FALSE(Shown("Bitmap_RoyalSeal"));
    EXPECT_EQ(mEvents.Count(tutorials::kEventResultsExtraPanel), 0);
    Frames(60);
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{});
}

TEST_F(LevelFlowTest, AStallOfMoreThanHalfASecondCountsAsOneOrdinaryFrame)
{
    OpenFlow();
    Win(0);
    // Twelve stalls of 0.65 s are 1.92 s of the 2 s opening wait.
    Frames(12, 650);
    EXPECT_EQ(mFlow->GetState(), 0);
    Frames(1, 650);
    EXPECT_EQ(mFlow->GetState(), 1);
}

// A win the store cannot take is told over the results and held while the
// game runs; going on tries again, and leads on only once it is stored, so
// that no story or map shows what the file does not hold.
TEST_F(LevelFlowTest, AWinOnAFullDiskIsToldAndStoredWhenThePlayerGoesOnWithRoom)
{
    WriteScript("openwnd_messagebox.lua",
                "CMessagebox{ name = 'Messagebox', w = 200, h = 100 }()\n");
    OpenFlow();
    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    const int row = profile->GetRow();
    const TString scoreKey = TString::Format("level%.2d_score", Engine().GetLevelNumber());
    BuildHouse(200, 450);
    SetElapsedMonths(5.5f);
    auto box = [] {
        return ui::WindowCast<ui::CMessagebox>(ui::GetWindowManager().GetCached(Slot::Messagebox));
    };
    auto expectTold = [&] {
        ASSERT_NE(box(), nullptr);
        EXPECT_TRUE(box()->IsVisible());
        EXPECT_EQ(box()->GetMessage(),
                  box()->LookupString("IDS_MESSAGEBOX_MESSAGE_WIN_NOT_STORED"));
        box()->CloseAndNotify();
    };
    {
        TFullDisk full;
        Win(30);
        expectTold();
        EXPECT_EQ(profile->GetInt(scoreKey, 0), 0);
        while (mFlow->GetState() < ui::CLevelFlow::kFinal)
            Frames(1);
        Frames(1);
        ASSERT_TRUE(Shown("Button_Continue"));
        for (const char* button : {"Button_Continue", "Button_Replay"}) {
            SCOPED_TRACE(button);
            Press(button);
            EXPECT_EQ(mFlow->GetChoice(), ui::CLevelFlow::kNothing);
            expectTold();
            Frames(40);
            EXPECT_TRUE(IsKept());
            EXPECT_TRUE(Shown("Button_Continue"));
        }
        EXPECT_EQ(profile->GetInt(scoreKey, 0), 0);
    }
    EXPECT_EQ(TPrefsDB(false).GetInt(scoreKey, 0, row), 0);
    Press("Button_Continue");
    EXPECT_EQ(mFlow->GetChoice(), ui::CLevelFlow::kContinue);
    EXPECT_EQ(TPrefsDB(false).GetInt(scoreKey, 0, row), 7 + 10 * 30 + 3 * 30);
    EXPECT_FALSE(box()->IsVisible());
}
