// The game's side of the social-network dialogs, called from script as the
// dialogs call it.
#include "game/ui/frontend/name.h"
#include "game/ui/shell/facebookcallbackscript.h"
#include "tests/game/ui/gamefixture.h"
#include "tests/game/ui/screenfixture.h"

#include <string>

namespace {

// The pause and the medal index are set through free functions rather than held by the fixture, so
// they could carry over into the next test. TearDown puts both back, before the base class tears
// down the rest.
class FacebookCallbackScriptTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the registration would go on with a script that may not exist.
        if (HasFatalFailure())
            return;
        RegisterFacebookCallbacks(mScript->GetState());
    }

    void TearDown() override
    {
        Run("Facebook_Callback_ExitPause()");
        SetFacebookMedalIndex(0);
        TScreenTest::TearDown();
    }

    std::string Global(const char* name) { return GlobalText(mScript->GetState(), name); }

    // Expects no profile to exist yet: index 0 is taken to be Ann. The creation is checked with
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    engine::CProfile* MakeProfile()
    {
        engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
        EXPECT_TRUE(profiles.CreateProfile("Ann"));
        profiles.SetCurrentProfile(profiles.GetProfile(0));
        return profiles.GetCurrentProfile();
    }
};

TEST_F(FacebookCallbackScriptTest, TheDialogsPauseResumesOnlyWhatItPaused)
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    // Both starting states are needed: leaving the dialog's pause must let a running game run on,
    // but must leave a game that was already paused as it was.
    for (const bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "application paused before" : "running before");
        if (pausedBefore)
            engine.PauseApplication();
        Run("Facebook_Callback_EnterPause()");
        EXPECT_TRUE(IsFacebookPauseActive());
        EXPECT_TRUE(engine.IsAppPaused());
        Run("Facebook_Callback_ExitPause()");
        EXPECT_FALSE(IsFacebookPauseActive());
        EXPECT_EQ(engine.IsAppPaused(), pausedBefore);
        if (pausedBefore)
            engine.ResumeApplication();
    }
}

TEST_F(FacebookCallbackScriptTest, MedalHandlesComeFromTheTableAndAreEmptyOutsideIt)
{
    // The rows take both edges of the table from each side: 14 and 25 give an empty handle, while
    // 15 and 24 give the first and the last one.
    const struct {
        int mIndex;
        const char* mHandle;
    } cases[] = {
        {-1, ""},
        {0, ""},
        {14, ""},
        {15, "the-quorvane-builder_first_chateau"},
        {22, "the-quorvane-builder_burglars"},
        {23, "the-quorvane-builder_queen"},
        {24, "the-quorvane-builder_game_completed"},
        {25, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mIndex);
        SetFacebookMedalIndex(c.mIndex);
        Run("gHandle = Facebook_Callback_GetMedalName()");
        EXPECT_EQ(Global("gHandle"), c.mHandle);
    }
}

TEST_F(FacebookCallbackScriptTest, CheckUsersOpensTheNameEntryOnlyWithoutAProfile)
{
    // The type has to be known before the script below can build a CName window.
    AddType<ui::CName>();
    WriteScript("openwnd_name.lua", "CName{ name = 'Name', w = 100, h = 50 }()");
    Run("gAnswer = tostring(Facebook_Callback_CheckUsers())");
    EXPECT_EQ(Global("gAnswer"), "false");
    ui::CName* name = Find<ui::CName>("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->IsVisible());

    // Put away at once (its own Hide fades it out first).
    name->ui::CWindow::Hide();
    // With a profile there the same call answers true, and the window hidden above has to stay
    // hidden.
    MakeProfile();
    Run("gAnswer = tostring(Facebook_Callback_CheckUsers())");
    EXPECT_EQ(Global("gAnswer"), "true");
    EXPECT_FALSE(name->IsVisible());
}

TEST_F(FacebookCallbackScriptTest, TheScoreReachesTheScriptAsTextsThatRunNothing)
{
    // A caption written as if to break out of a quoted script text.
    LoadStrings({{"facebook_stream_score_game_mode", "Story"},
                 {"facebook_stream_postcaption_score", "]] gBroken = true --[[ &lt;total_score&gt; and &lt;total_score&gt;"}});
    // Joining a nil in Lua is an error, so gRest is set only if level, total_story_mode and
    // total_score all arrive as texts, even empty ones.
    Run("function Facebook_SetScoreData(kind, data) gKind = kind gMode = data.game_mode gScore = data.score "
        "gCaption = data.caption gRest = data.level .. data.total_story_mode .. data.total_score end");

    // Without a profile only the mode is given.
    Run("Facebook_Callback_RequestScoreData()");
    EXPECT_EQ(Global("gKind"), "score");
    EXPECT_EQ(Global("gMode"), "Story");
    EXPECT_EQ(Global("gScore"), "");
    EXPECT_EQ(Global("gCaption"), "");

    MakeProfile()->SetInt("careerscore", 12345);
    Run("Facebook_Callback_RequestScoreData()");
    const std::string score = engine::CGameEngine::FormatNumber(12345).CStr();
    EXPECT_EQ(Global("gScore"), score);
    // Both score marks are filled in, and the brackets in front of them arrive unchanged.
    EXPECT_EQ(Global("gCaption"), "]] gBroken = true --[[ " + score + " and " + score);
    EXPECT_EQ(Global("gRest"), "");
    // Had the caption been pasted between [[ and ]], its leading ]] would have closed the text and
    // the assignment would have run. A global that was never set reads as empty.
    EXPECT_EQ(Global("gBroken"), "");
}

TEST_F(FacebookCallbackScriptTest, TheLoginCompletesThroughTheScript)
{
    Run("function Complete_Facebook_Login_After_UserCheck() gCompleted = 'yes' end");
    RunCompleteFacebookLoginScript();
    EXPECT_EQ(Global("gCompleted"), "yes");
}

} // namespace
