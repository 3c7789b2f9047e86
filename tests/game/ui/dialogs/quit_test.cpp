// The quit confirmation: what it pauses and restores, the events and the
// checkpoint of leaving, and the quit message that ends the program.
#include "game/engine/gameevent.h"
#include "tests/game/ui/dialogfixture.h"

namespace {

using Slot = ui::CWindowManager::Slot;

// Creates a current profile, since the tests read the checkpoint from its row. No level is opened
// here: a test that needs one calls OpenLevelWithDialogs, and the test outside a level caches the
// quit window itself.
class QuitTest : public TDialogTest {
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        engine::CProfiles& profiles = Engine().GetProfiles();
        ASSERT_TRUE(profiles.CreateProfile("Ann"));
        mRow = profiles.GetCurrentProfile()->GetRow();
    }

    int mRow = -1;
};

TEST_F(QuitTest, CancelRestoresExactlyWhatTheDialogPaused)
{
    // Both states vary independently, and all four cases run on the same level and dialog, one
    // after the other.
    const struct {
        bool mSoundsPaused;
        bool mOverPauseMenu;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    OpenLevelWithDialogs();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mSoundsPaused ? "sounds paused" : "sounds playing")
                     + (c.mOverPauseMenu ? ", over the pause menu" : ""));
        if (c.mOverPauseMenu)
            ui::GetWindowManager().OpenPauseScreen(nullptr);
        // Set before the dialog opens, because Cancel has to bring back the state found at that
        // moment.
        Engine().SetSoundsPaused(c.mSoundsPaused);
        // The event counts keep growing over the cases, so each is compared with its value just
        // before the step.
        const int opened = mEvents.Count(tutorials::kEventQuitShown);
        ui::GetWindowManager().OpenQuit(nullptr);
        EXPECT_TRUE(mQuit->IsVisible());
        EXPECT_EQ(mEvents.Count(tutorials::kEventQuitShown), opened + 1);
        EXPECT_TRUE(Engine().AreSoundsPaused());
        EXPECT_TRUE(Engine().IsAppPaused());
        DialogFrame(500);
        EXPECT_FLOAT_EQ(mQuit->GetVeil().mAlpha, 0.6f);

        const int closed = mEvents.Count(tutorials::kEventQuitHidden);
        Press(mQuit, mQuit, "Button_Cancel");
        EXPECT_EQ(mEvents.Count(tutorials::kEventQuitHidden), closed + 1);
        EXPECT_EQ(Engine().AreSoundsPaused(), c.mSoundsPaused);
        // The pause menu keeps the game paused; nothing else does.
        EXPECT_EQ(Engine().IsAppPaused(), c.mOverPauseMenu);
        // Closing takes time: the dialog is still visible after 450 ms and must be gone after 550.
        DialogFrame(450);
        EXPECT_TRUE(mQuit->IsVisible());
        DialogFrame(100);
        EXPECT_FALSE(mQuit->IsVisible());
        if (c.mOverPauseMenu)
            ui::GetWindowManager().ClosePauseScreen(nullptr);
        EXPECT_FALSE(QuitPosted());
    }
}

TEST_F(QuitTest, ShownAgainWhileClosingStartsOverAndRemembersTheSoundsAnew)
{
    OpenLevelWithDialogs();
    ui::GetWindowManager().OpenQuit(nullptr);
    DialogFrame(500);
    Press(mQuit, mQuit, "Button_Cancel");
    // Well short of the time closing takes, so the next Show meets a dialog that is still on its
    // way out.
    DialogFrame(100);
    // Changed after the first Cancel. A state remembered from the first opening would not include
    // this pause, and the second Cancel would then undo it.
    Engine().SetSoundsPaused(true);
    mQuit->Show();
    EXPECT_FLOAT_EQ(mQuit->GetFade(), 0.0f);
    Press(mQuit, mQuit, "Button_Cancel");
    DialogFrame(100);
    // The sounds were paused when the dialog started over: they stay so.
    EXPECT_TRUE(Engine().AreSoundsPaused());
}

TEST_F(QuitTest, AcceptInARunningLevelStoresTheCheckpointAndPostsTheQuitMessage)
{
    OpenLevelWithDialogs();
    ui::GetWindowManager().OpenQuit(nullptr);
    // Drops the events of opening, as the whole list is compared below, order included.
    mEvents.mCodes.clear();
    Press(mQuit, mQuit, "Button_Accept");
    EXPECT_EQ(mEvents.mCodes,
              (std::vector<int>{tutorials::kEventQuitDuringLevel, tutorials::kEventQuitConfirmed}));
    EXPECT_EQ(StoredInt("checkpoint", mRow), 1);
    EXPECT_EQ(StoredInt("checklevel", mRow), 0);
    // The dialog stays up while the game leaves.
    EXPECT_TRUE(mQuit->IsVisible());
    EXPECT_TRUE(QuitPosted());
}

TEST_F(QuitTest, AcceptOutsideALevelOnlyEndsTheSession)
{
    // With no level opened, the script is run and its window cached by hand, and mQuit is set for
    // Press.
    Run("ReadFile('ui/openwnd_quit.lua')");
    ui::GetWindowManager().CacheWindow(Slot::Quit);
    mQuit = Find<ui::CQuit>("Quit");
    ui::GetWindowManager().OpenQuit(nullptr);
    // Outside a level the dialog leaves the game unpaused, unlike over a running one.
    EXPECT_FALSE(Engine().IsAppPaused());
    mEvents.mCodes.clear();
    Press(mQuit, mQuit, "Button_Accept");
    EXPECT_EQ(mEvents.mCodes, (std::vector<int>{tutorials::kEventQuitConfirmed}));
    // Accept in a running level stores 1 here; without a level no checkpoint may be written.
    EXPECT_EQ(StoredInt("checkpoint", mRow), -7);
    EXPECT_TRUE(QuitPosted());
}

} // namespace
