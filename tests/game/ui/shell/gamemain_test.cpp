// The game started through its entry routine, headless on the shipped
// assets: window types, the main loop's handling of platform events, the
// exit survey.
#include "core/platform/prefsdb.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowscript.h"
#include "port/window/openaddress.h"
#include "port/window/scriptedeventsource.h"
#include "port/window/virtualkeys.h"
#include "port/window/nativemessage.h"
#include "tests/core/windows/windowfixture.h"
#include "tests/game/ui/gamefixture.h"

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

namespace {

using GameMainTest = TGameTest;

TEST_F(GameMainTest, EveryRegisteredTypeCreatesAWindowOfItsClass)
{
    // The list has 89 entries but the set keeps 88, so exactly one entry repeats a name. A new
    // window type changes both counts.
    const auto types = GetGameWindowTypes();
    ASSERT_EQ(types.size(), 89u);
    std::set<std::string> names;
    for (const TGameWindowType& type : types)
        names.insert(type.mName);
    EXPECT_EQ(names.size(), 88u);

    // Then only queues the step; RunGame carries it out. What it captures by reference must
    // therefore live until RunGame returns.
    Then([&] {
        // The main screen script built the one main window.
        ui::CMainWindow* main = ui::GetMainWindow();
        // An ASSERT inside a step leaves only this lambda. The game still runs to its end and the
        // test is marked as failed.
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetClassName(), TString("CMainWindow"));
        EXPECT_EQ(main->GetParent(), Windows()->GetTopModal());
        EXPECT_EQ(engine::GetGameEngine().GetTutorials().GetTutorialCount(), 4);
        EXPECT_EQ(engine::GetGameEngine().GetTips().GetTipCount(), 21);

        TWindow* screen = Windows()->GetTopModal();
        std::string script;
        // Adds one line for each name, such as CLevelOverlayLayer{ name = 'theCLevelOverlayLayer',
        // w = 10, h = 10 }(). CMainWindow is left out because the game has already built its only
        // one.
        for (const std::string& name : names) {
            if (name != "CMainWindow")
                script += name + "{ name = 'the" + name + "', w = 10, h = 10 }()\n";
        }
        Windows()->RunLuaString(screen, script.c_str());
        for (const std::string& name : names) {
            if (name == "CMainWindow")
                continue;
            SCOPED_TRACE(name);
            TWindow* window = screen->FindChild(("the" + name).c_str(), -1);
            ASSERT_NE(window, nullptr);
            // One class reports its name with a small l in "layer", unlike the name it is
            // registered under, so the two are not interchangeable in lookups.
            EXPECT_EQ(std::string(window->GetClassName().CStr()),
                      name == "CLevelOverlayLayer" ? "CLevelOverlaylayer" : name);
        }
    });
    EXPECT_EQ(RunGame(), 0);
}

// Before the main window exists nothing of the game's scripts runs: closing
// ends the loop at once.
class MainLoopTest : public TWindowSystemTest {};

// RunMainLoop returning at all shows that the close ended the loop. The empty gCalls shows that
// neither the focus loss nor the close called its script function.
TEST_F(MainLoopTest, ClosingBeforeTheMainWindowExistsQuitsWithoutAScript)
{
    ASSERT_FALSE(ui::IsMainWindowCreated());
    TWindowScript* script = mManager->GetWindowScript();
    script->DoLuaString("gCalls = '' function CloseApp() gCalls = gCalls .. 'close ' end "
                        "function PauseApp() gCalls = gCalls .. 'pause ' end");
    auto source = std::make_unique<TScriptedEventSource>();
    source->Focus(false).Close();
    // The loop's window takes over the source here, so its events have to be added before the
    // move.
    mPlatform->GetMainWindow().SetEventSource(std::move(source));
    RunMainLoop(mApplication);
    EXPECT_EQ(GlobalText(script->GetState(), "gCalls"), "");
}

// The shell's script functions replaced by recording ones.
void RecordShellCalls()
{
    // Once these are in place a call only adds its word to gCalls. Nothing is paused, started or
    // asked for any more, so checks on the real windows have to come before.
    TGameTest::Run("gCalls = '' "
                   "function CloseApp() gCalls = gCalls .. 'close ' end "
                   "function PauseApp() gCalls = gCalls .. 'pause ' end "
                   "function StartApp() gCalls = gCalls .. 'start ' end");
}

// The pattern has to match the whole text: "pause pause start " passes, while "pause start pause "
// or a missing start fails.
TEST_F(GameMainTest, FocusLossAndReturnRunThePauseAndStartScripts)
{
    Wait(200);
    Then(RecordShellCalls);
    Then([](TNativeWindow& window) { window.InputFocus(false); });
    Frames(2);
    Then([](TNativeWindow& window) { window.InputFocus(true); });
    Frames(2);
    // The platform reports a focus change as more than one activation event;
    // each reaches the scripts.
    Then([] { EXPECT_THAT(GlobalText(Script(), "gCalls"), testing::MatchesRegex("(pause )+(start )+")); });
    EXPECT_EQ(RunGame(), 0);
}

TEST_F(GameMainTest, ClosingTheWindowAsksForConfirmationInsteadOfQuitting)
{
    Wait(1200);
    Then([](TNativeWindow& window) { window.InputCloseRequest(); });
    Frames(3);
    Then([] {
        TWindow* quit = ui::GetWindowManager().FindWindowByName("Quit");
        ASSERT_NE(quit, nullptr) << "no quit confirmation";
        EXPECT_TRUE(quit->IsVisibleInTree());
    });
    // The game is still running: a further close asks again.
    Then(RecordShellCalls);
    // CloseApp is the recording one by now, so this request opens no window. Exactly one "close "
    // means that one request runs the script once.
    Then([](TNativeWindow& window) { window.InputCloseRequest(); });
    Frames(2);
    Then([] { EXPECT_EQ(GlobalText(Script(), "gCalls"), "close "); });
    EXPECT_EQ(RunGame(), 0);
}

TEST_F(GameMainTest, AFullScreenSwitchIsStoredOnceWithinAFrame)
{
    for (const bool withProfile : {false, true}) {
        SCOPED_TRACE(withProfile ? "profile" : "no profile");
        // Each round needs a driver of its own, with no steps left from the round before. mDriver
        // is a plain pointer to it and has to be set before the next step is queued.
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        // Stays -1 in the round without a profile and becomes the profile's row in the other. The
        // first step sets it and the later steps read it, hence the capture by reference.
        int row = -1;
        Then([&] {
            engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
            if (withProfile) {
                ASSERT_TRUE(profiles.CreateProfile("Ann"));
                profiles.SetCurrentProfile(profiles.GetProfile(0));
                row = profiles.GetCurrentProfile()->GetRow();
            }
            // 7 is a marker: the switch stores 0 or 1, so a 7 read back means that nothing was
            // written in between.
            engine::CGameEngine::GetPrefsDB()->SetInt("fullscreen", 7, row, true);
        });
        Then([](TNativeWindow& window) { window.InputKey(kVkReturn, false, true, kKeyAlt); });
        Frames(1);
        Then([&] {
            TPrefsDB* prefs = engine::CGameEngine::GetPrefsDB();
            // The default of -5 is neither 0 nor 1, so a missing entry fails the check below
            // instead of passing for a stored value.
            const int stored = prefs->GetInt("fullscreen", -5, row);
            EXPECT_TRUE(stored == 0 || stored == 1) << stored;
            // Stored once: a later frame does not write it again.
            prefs->SetInt("fullscreen", 7, row, true);
        });
        Frames(3);
        Then([&] { EXPECT_EQ(engine::CGameEngine::GetPrefsDB()->GetInt("fullscreen", -5, row), 7); });
        EXPECT_EQ(RunGame(), 0);
    }
}

// Stands in for the real opener, so that no browser starts during the test. It reports success and
// keeps each address as its own string, which stays valid after the caller's text is gone.
class TRecordingOpener : public TAddressOpener {
public:
    bool Open(const char* address, const char*) override
    {
        mOpened.push_back(address);
        return true;
    }
    std::vector<std::string> mOpened;
};

TEST_F(GameMainTest, TheExitSurveyOpensOnlyWhenItsAddressIsKnown)
{
    struct TCase {
        const char* mSwitches;
        const char* mAddress;
        std::vector<std::string> mOpened;
    };
    // The survey needs both the prerelease switch and the address. The first row lacks the address
    // and the last one the switch, and neither may open anything.
    const TCase cases[] = {
        {"options=prerelease=1", nullptr, {}},
        {"options=prerelease=1", "https://survey.invalid/q", {"https://survey.invalid/q"}},
        {"", "https://survey.invalid/q", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.mSwitches) + " " + (c.mAddress ? c.mAddress : "no label"));
        TRecordingOpener opener;
        SetAddressOpener(&opener);
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        if (c.mAddress)
            Then([&] { LoadStrings({{"exit_survey_url", c.mAddress}}); });
        EXPECT_EQ(RunGame(c.mSwitches), 0);
        // The opener lives only for this round of the loop, so it is taken out before it is
        // destroyed.
        SetAddressOpener(nullptr);
        EXPECT_EQ(opener.mOpened, c.mOpened);
    }
}

TEST_F(GameMainTest, TheSocialNetworkKeysNeverReachTheLog)
{
    EXPECT_EQ(RunGame("options=facebook_app_id=314159265358&facebook_api_key=0fabf4db4fc9e28984e52b5d08b5f9df"
                      "&encryptionkey=SecretWord12"),
              0);
    const std::string log = Log();
    // An empty log would pass every search below without proving anything.
    EXPECT_FALSE(log.empty());
    for (const char* secret : {"314159265358", "0fabf4db4fc9e28984e52b5d08b5f9df", "SecretWord12"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
}

} // namespace
