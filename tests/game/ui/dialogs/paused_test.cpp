// The pause menu of a level: its veil on real time, resetting the level and
// leaving for the progress map behind a Yes/No box, and the checkpoint the
// progress map leaves in the player's profile.
#include "core/script/lua.h"
#include "game/engine/gameevent.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/ui/dialogfixture.h"
#include "tests/support/fulldisk.h"

#include <string>

namespace {

using Slot = ui::CWindowManager::Slot;

class PausedTest : public TDialogTest {
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        engine::CProfiles& profiles = Engine().GetProfiles();
        ASSERT_TRUE(profiles.CreateProfile("Ann"));
        mRow = profiles.GetCurrentProfile()->GetRow();
        // Counts the level screens built afresh.
        WriteScript("openwnd_level.lua", "gLevelScreens = (gLevelScreens or 0) + 1\n");
        OpenLevelWithDialogs();
    }

    void OpenMenu()
    {
        ui::GetWindowManager().OpenPauseScreen(nullptr);
        ASSERT_TRUE(mPaused->IsVisible());
    }

    // Presses the button that asks, then answers the box.
    void Confirm(const char* button, int answer)
    {
        Press(mPaused, mPaused, button);
        auto* box = ui::WindowCast<ui::CMessagebox>(ui::GetWindowManager().GetCached(Slot::Messagebox));
        ASSERT_NE(box, nullptr) << Log();
        EXPECT_EQ(box->GetOwner(), static_cast<ui::IWindow*>(mPaused));
        EXPECT_EQ(box->GetKind(), 2);
        TAnsweringBox::sAnswer = answer;
        mPaused->OnMessageBoxClosed(box);
    }

    int LevelScreens()
    {
        lua_State* L = mScript->GetState();
        lua_getglobal(L, "gLevelScreens");
        const int count = lua_isnumber(L, -1) ? static_cast<int>(lua_tonumber(L, -1)) : 0;
        lua_pop(L, 1);
        return count;
    }

    int mRow = -1;
};

// While the pause menu stands over the paused level, nothing on the screen
// changes and no frame is drawn; its veil is drawn as it darkens and lifts.
TEST_F(PausedTest, ThePausedLevelIsNotDrawnAgainUntilSomethingChanges)
{
    OpenMenu();
    const auto veil = [this] { mPaused->OnTimer(); };
    EXPECT_GE(DrawnFrames(10, veil), 9);
    EXPECT_FALSE(mPaused->IsStill());
    DrawnFrames(30, veil);
    ASSERT_FLOAT_EQ(mPaused->GetDim().mAlpha, 0.6f);
    EXPECT_EQ(DrawnFrames(60, veil), 0);
    Press(mPaused, mPaused, "Button_Resume");
    EXPECT_GE(DrawnFrames(10, veil), 9);
}

TEST_F(PausedTest, TheVeilDarkensToSixtyPercentInAThirdOfASecondOfRealTime)
{
    OpenMenu();
    EXPECT_EQ(mEvents.Count(tutorials::kEventPauseShown), 1);
    EXPECT_TRUE(Engine().IsAppPaused());
    EXPECT_FLOAT_EQ(mPaused->GetDim().mAlpha, 0.0f);
    DialogFrame(167);
    EXPECT_NEAR(mPaused->GetDim().mAlpha, 0.3f, 0.01f);
    DialogFrame(167);
    EXPECT_FLOAT_EQ(mPaused->GetDim().mAlpha, 0.6f);

    // Shown again while open: the fade stays, the event comes again.
    mPaused->Show();
    EXPECT_FLOAT_EQ(mPaused->GetDim().mAlpha, 0.6f);
    EXPECT_EQ(mEvents.Count(tutorials::kEventPauseShown), 2);

    // Resume: the veil lifts over a third of a second, then the menu hides.
    Press(mPaused, mPaused, "Button_Resume");
    EXPECT_FALSE(Engine().IsAppPaused());
    EXPECT_EQ(mEvents.Count(tutorials::kEventPauseHidden), 1);
    DialogFrame(167);
    EXPECT_TRUE(mPaused->IsVisible());
    DialogFrame(200);
    EXPECT_FALSE(mPaused->IsVisible());
}

TEST_F(PausedTest, ResetAnsweredYesRestartsTheLevelAndRebuildsItsScreenNoChangesNothing)
{
    OpenMenu();
    Confirm("Button_Reset", kNo);
    EXPECT_EQ(mEvents.Count(tutorials::kEventLevelRestarted), 0);
    EXPECT_EQ(LevelScreens(), 0);
    EXPECT_TRUE(mPaused->IsVisible());
    EXPECT_TRUE(Engine().IsAppPaused());

    Level().mBudget.mMoney -= 100;
    Confirm("Button_Reset", kYes);
    EXPECT_EQ(mEvents.Count(tutorials::kEventLevelRestarted), 1);
    EXPECT_EQ(LevelScreens(), 1);
    EXPECT_EQ(Level().mBudget.mMoney, 300);
    EXPECT_FALSE(Engine().IsAppPaused());
    // The rebuilt screen's own pause menu waits hidden.
    EXPECT_FALSE(ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::Paused)));
}

TEST_F(PausedTest, TheProgressMapStoresTheCheckpointOnlyWhileTheLevelRuns)
{
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "level over" : "level running");
        engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
        profile->SetInt("checkpoint", 5);
        profile->SetInt("checklevel", 5);
        if (over) {
            StartLevel();
            OpenLevelScreen();
            Run("ReadFile('ui/openwnd_paused.lua')");
            Run("ReadFile('ui/openwnd_quit.lua')");
            ui::GetWindowManager().CacheWindow(Slot::Paused);
            ui::GetWindowManager().CacheWindow(Slot::Quit);
            mPaused = Find<ui::CPaused>("Paused");
            mPaused->Close();
            Find<ui::CQuit>("Quit")->SetFlags(Find<ui::CQuit>("Quit")->GetFlags() & ~kWindowVisible);
            Level().mOver = true;
        }
        OpenMenu();
        Confirm("Button_ProgressMap", kNo);
        EXPECT_EQ(StoredInt("checkpoint", mRow), 5);

        Confirm("Button_ProgressMap", kYes);
        EXPECT_EQ(StoredInt("checkpoint", mRow), over ? 5 : 1);
        EXPECT_EQ(StoredInt("checklevel", mRow), over ? 5 : 0);
        EXPECT_EQ(ui::GetWindowManager().GetCached(Slot::Level), nullptr);
        EXPECT_FALSE(Engine().IsAppPaused());
    }
}

// The level left for the progress map stands still behind it: its screen's
// windows are gone, and its time waits for the level to be taken up again.
TEST_F(PausedTest, ALevelLeftForTheProgressMapStandsStillBehindIt)
{
    OpenMenu();
    Confirm("Button_ProgressMap", kYes);
    ASSERT_EQ(ui::GetWindowManager().GetCached(Slot::Level), nullptr);
    EXPECT_FALSE(Engine().IsAppPaused());
    const float left = Engine().GetClock().GetGameTime();
    Frame(5000);
    EXPECT_TRUE(Engine().GetClock().IsPaused());
    EXPECT_FLOAT_EQ(Engine().GetClock().GetGameTime(), left);
}

// The disk refuses the save (a file-size limit stands in for a full one):
// the map opens, a box says the level was not kept, and the profile keeps
// its older checkpoint marked as it was.
TEST_F(PausedTest, AProgressMapThatCannotSaveSaysSoAndKeepsTheOlderCheckpoint)
{
    engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
    profile->SetInt("checkpoint", 5);
    profile->SetInt("checklevel", 5);
    OpenMenu();
    {
        TFullDisk full;
        Confirm("Button_ProgressMap", kYes);
    }
    EXPECT_EQ(StoredInt("checkpoint", mRow), 5);
    EXPECT_EQ(StoredInt("checklevel", mRow), 5);
    EXPECT_EQ(ui::GetWindowManager().GetCached(Slot::Level), nullptr);
    auto* box = ui::WindowCast<ui::CMessagebox>(ui::GetWindowManager().GetCached(Slot::Messagebox));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->GetKind(), 1);
    EXPECT_EQ(box->GetMessage(), box->LookupString("IDS_MESSAGEBOX_MESSAGE_LEVEL_NOT_KEPT"));
    // Nothing of the failed save reaches the file with a later commit.
    profile->SetInt("reached", 2);
    EXPECT_EQ(StoredInt("checkpoint", mRow), 5);
}

} // namespace
