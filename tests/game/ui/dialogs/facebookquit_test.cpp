// The social-edition quit dialog: a modal layer opened through the screen
// manager, fading on fixed ticks, reached by its layout through two global
// script functions that must not outlive it.
#include "core/script/lua.h"
#include "game/engine/gameevent.h"
#include "game/ui/dialogs/facebookquit.h"
#include "tests/game/ui/dialogfixture.h"

namespace {

using Slot = ui::CWindowManager::Slot;

// Keeps the dialog's layout in a script of its own and gives the game a current profile, whose
// stored values the quit test reads back by row.
class FacebookQuitTest : public TDialogTest {
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CFacebookQuit>();
        // The background's y of 150 is its resting place, which the first test expects it to reach
        // on the last opening tick.
        WriteScript("openwnd_facebookquit.lua",
                    "CFacebookQuit{ name = 'FacebookQuit', w = 800, h = 600,\n"
                    "  Window{ name = 'Background', x = 190, y = 150, w = 420, h = 300 } }()\n");
        engine::CProfiles& profiles = Engine().GetProfiles();
        ASSERT_TRUE(profiles.CreateProfile("Ann"));
        mRow = profiles.GetCurrentProfile()->GetRow();
    }

    // Uses EXPECT because a fatal assertion can't be used in a function that returns a value. The
    // result may therefore be null, and callers assert on it themselves.
    ui::CFacebookQuit* Open()
    {
        ui::GetWindowManager().OpenFacebookQuit();
        auto* dialog = ui::WindowCast<ui::CFacebookQuit>(ui::GetWindowManager().GetCached(Slot::FacebookQuit));
        EXPECT_NE(dialog, nullptr) << Log();
        return dialog;
    }

    // Calls a global script function the way the layout's buttons would. The text is pasted in
    // front of "()", so a longer chunk can be passed if it ends in a comment mark that swallows
    // the brackets.
    void Call(const char* function) { Run(std::string(function) + "()"); }

    int mRow = -1;
};

TEST_F(FacebookQuitTest, OpensAndClosesInSixteenTicksThenLeavesTheModalStack)
{
    mEvents.mCodes.clear();
    ui::CFacebookQuit* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Opening posts the hidden event once before the shown one, which is why the first cancel
    // below brings its count to 2 and not 1.
    EXPECT_EQ(mEvents.mCodes,
              (std::vector<int>{tutorials::kEventQuitHidden, tutorials::kEventQuitShown}));
    EXPECT_EQ(mManager->GetTopModal(), dialog);
    TWindow* background = dialog->FindChild("Background", -1);
    // Opening shows the first of sixteen ticks at once.
    EXPECT_EQ(background->GetRect().mTop, 131);
    // Opening used up the first tick and this loop makes fourteen more, so the veil is still short
    // of its full 0.6. The call after the check is the sixteenth.
    for (int tick = 2; tick < 16; ++tick)
        dialog->OnTimer();
    EXPECT_LT(dialog->GetVeil().mAlpha, 0.6f);
    dialog->OnTimer();
    EXPECT_FLOAT_EQ(dialog->GetVeil().mAlpha, 0.6f);
    EXPECT_EQ(background->GetRect().mTop, 150);

    Call("OnButtonCancel");
    EXPECT_EQ(mEvents.Count(tutorials::kEventQuitHidden), 2);
    // A second cancel while closing only posts the event again.
    Call("OnButtonCancel");
    EXPECT_EQ(mEvents.Count(tutorials::kEventQuitHidden), 3);
    // Closing takes sixteen timer calls of its own, as cancelling does not use one up: after
    // fifteen the dialog is still the top modal, and the next one removes it.
    for (int tick = 1; tick < 16; ++tick)
        dialog->OnTimer();
    EXPECT_EQ(mManager->GetTopModal(), dialog);
    dialog->OnTimer();
    EXPECT_NE(mManager->GetTopModal(), dialog);
}

TEST_F(FacebookQuitTest, QuitInARunningLevelSavesTheCheckpointAfterTheLevelOnlyTheSessionEnds)
{
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "level over" : "level running");
        engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
        // Both values start at 5 in each pass, a number the quit never writes. A running level
        // turns them into 1 and 0, while a finished one leaves the 5s alone.
        profile->SetInt("checkpoint", 5);
        profile->SetInt("checklevel", 5);
        OpenLevelWithDialogs();
        Level().mOver = over;
        ASSERT_NE(Open(), nullptr);
        // Cleared after opening, because opening posts events of its own.
        mEvents.mCodes.clear();
        Call("OnButtonQuit");
        EXPECT_EQ(mEvents.mCodes, over ? std::vector<int>{tutorials::kEventQuitConfirmed}
                                       : (std::vector<int>{tutorials::kEventQuitDuringLevel,
                                                           tutorials::kEventQuitConfirmed}));
        EXPECT_EQ(StoredInt("checkpoint", mRow), over ? 5 : 1);
        EXPECT_EQ(StoredInt("checklevel", mRow), over ? 5 : 0);
        // Popped by hand so that the next pass opens the dialog afresh without waiting out the
        // closing ticks.
        mManager->DoPopModal("FacebookQuit");
    }
}

TEST_F(FacebookQuitTest, TheScriptNamesDoNothingOnceTheDialogIsGone)
{
    ASSERT_NE(Open(), nullptr);
    mManager->DoPopModal("FacebookQuit");
    Idle();
    mEvents.mCodes.clear();
    // The guards accept either outcome, a name that is gone or one that does nothing. gDone is set
    // last, so finding it proves that the chunk ran to its end without a script error.
    Call("if OnButtonQuit then OnButtonQuit() end; if OnButtonCancel then OnButtonCancel() end; gDone = 1; --");
    EXPECT_TRUE(mEvents.mCodes.empty());
    lua_State* L = mScript->GetState();
    lua_getglobal(L, "gDone");
    EXPECT_TRUE(lua_isnumber(L, -1)) << Log();
    // lua_getglobal pushed the value, and popping it keeps the shared state's stack level.
    lua_pop(L, 1);

    // A name the scripts rebound meanwhile is theirs to keep.
    ASSERT_NE(Open(), nullptr);
    // Rebound while the dialog is still open, so its clean-up meets a function that is not its
    // own. gMine is set only if that function survives.
    Run("OnButtonCancel = function() gMine = 1 end");
    mManager->DoPopModal("FacebookQuit");
    Idle();
    Call("OnButtonCancel");
    lua_getglobal(L, "gMine");
    EXPECT_TRUE(lua_isnumber(L, -1));
    lua_pop(L, 1);
}

} // namespace
