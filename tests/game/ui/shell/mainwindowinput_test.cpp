// The main window in the running game: how raw mouse input becomes the
// screen manager's events, the keys and the debug keys, and the shell's
// script functions. Return and keypad Enter on the name entry, Escape on
// the options.
#include "core/windows/modalwindow.h"
#include "game/engine/gameengine.h"
#include "game/engine/profiles.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/widgets/window.h"
#include "port/window/nativemessage.h"
#include "port/window/virtualkeys.h"
#include "tests/game/ui/gamefixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The keys of "+" and "-" beside the number row.
constexpr int kKeyPlus = 187;
constexpr int kKeyMinus = 189;

// A game window in front of every screen that notes what reaches it, with
// the point and the interface time.
class TInputRecorder : public ui::CWindowClass<TInputRecorder, ui::CWindow> {
public:
    static constexpr char kClassName[] = "TInputRecorder";

    bool OnMouseDown(TPoint point) override { return Note("down", point); }
    bool OnMouseUp(TPoint point) override { return Note("up", point); }
    bool OnRightMouseDown(TPoint point) override { return Note("rightdown", point); }
    bool OnRightMouseUp(TPoint point) override { return Note("rightup", point); }
    bool OnLongPress(TPoint point) override { return Note("long", point); }
    bool OnWheelUp() override { return Note("wheelup", {}); }
    bool OnWheelDown() override { return Note("wheeldown", {}); }

    std::vector<std::string> mLog;
    std::vector<float> mTimes;

private:
    bool Note(const char* what, TPoint point)
    {
        mLog.push_back(std::string(what) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        mTimes.push_back(engine::GetGameEngine().GetClock().GetInterfaceTime());
        return true;
    }
};

// A scene in front of the recorder, open so that it takes every click over
// it. Its first click, or long press, closes it: at once, or with a screen
// fade after which it hides.
class TClosingScene : public ui::CWindowClass<TClosingScene, ui::CWindow>
{
public:
    static constexpr char kClassName[] = "TClosingScene";

    explicit TClosingScene(float fadeSeconds = 0.0f) : mFadeSeconds(fadeSeconds) {}

    // Covers the screen and takes its clicks.
    void Start()
    {
        SetSize(800, 600);
        Open();
        SetTimer(16, kTimerRepeat, kTimerFromDueTime, kTimerSkipMissed);
    }
    bool OnMouseDown(TPoint) override { return true; }
    bool OnMouseUp(TPoint) override { return Close(); }
    bool OnLongPress(TPoint) override { return Close(); }
    bool OnTimer() override
    {
        if (mClosing && !ui::GetWindowManager().IsFading())
            Hide();
        return true;
    }

private:
    bool Close()
    {
        if (mFadeSeconds <= 0.0f) {
            Hide();
        } else if (!mClosing) {
            mClosing = true;
            ui::GetWindowManager().StartFadeOut(-1.0f / mFadeSeconds, false);
        }
        return true;
    }

    float mFadeSeconds;
    bool mClosing = false;
};

class MainWindowInputTest : public TGameTest {
protected:
    // After the opening fade, a recorder covers the screen.
    void StartWithRecorder()
    {
        Wait(1200);
        Then([this] {
            mRecorder = new TInputRecorder;
            mRecorder->SetSize(800, 600);
            ui::MoveWindowUnder(ui::GetMainWindow(), mRecorder);
        });
    }

    TInputRecorder* mRecorder = nullptr;
};

TEST_F(MainWindowInputTest, LeftPressesAreHeldBackUntilReleasedOrHeldLongEnough)
{
    struct TCase {
        const char* mName;
        uint32_t mHeld;
        // A fade starts before the press and lasts this long (0: none).
        uint32_t mFade;
        std::vector<std::string> mLog;
    };
    const TCase cases[] = {
        {"quick click", 50, 0, {"down 100,100", "up 110,105"}},
        {"held 0.2 s", 250, 0, {"long 100,100", "up 110,105"}},
        // The screen that has faded in takes a press made during its fade:
        // a quick click whole, a held one as a long press when it is clear.
        {"clicked during a fade", 100, 500, {"down 100,100", "up 110,105"}},
        {"clicked across the end of a fade", 150, 100, {"down 100,100", "up 110,105"}},
        {"held across the end of a fade", 600, 300, {"long 100,100", "up 110,105"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mName);
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        StartWithRecorder();
        if (c.mFade)
            Then([&] { ui::GetWindowManager().StartFadeIn(1000.0f / static_cast<float>(c.mFade), false); });
        Press(TPointerButton::Left, 100, 100);
        Wait(c.mHeld);
        Release(TPointerButton::Left, 110, 105);
        Wait(c.mFade);
        Frames(2);
        Then([&] {
            EXPECT_EQ(mRecorder->mLog, c.mLog);
            // A quick click arrives whole at the release.
            if (c.mLog.size() == 2 && c.mLog[0].starts_with("down")) {
                EXPECT_EQ(mRecorder->mTimes[0], mRecorder->mTimes[1]);
            }
        });
        EXPECT_EQ(RunGame(), 0);
    }
}

// A press goes to the window it was made on: one that takes that window's
// place before the press is given gets none of it, only the clicks after.
TEST_F(MainWindowInputTest, APressWhoseWindowIsReplacedBeforeItIsGivenGoesNowhere)
{
    struct TCase {
        const char* mName;
        uint32_t mHeld;
    };
    const TCase cases[] = {
        {"a quick click", 100},
        {"a long press", 300},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mName);
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        StartWithRecorder();
        Press(TPointerButton::Left, 100, 100);
        Wait(50);
        Then([this] {
            delete mRecorder;
            mRecorder = new TInputRecorder;
            mRecorder->SetSize(800, 600);
            ui::MoveWindowUnder(ui::GetMainWindow(), mRecorder);
        });
        Wait(c.mHeld - 50);
        Release(TPointerButton::Left, 100, 100);
        Wait(100);
        Press(TPointerButton::Left, 300, 200);
        Release(TPointerButton::Left, 300, 200);
        Frames(2);
        Then([this] { EXPECT_EQ(mRecorder->mLog, (std::vector<std::string>{"down 300,200", "up 300,200"})); });
        EXPECT_EQ(RunGame(), 0);
    }
}

// The click a fade held back waits a frame past the fade's end; a click the
// player makes on the screen in that frame is taken too, after it.
TEST_F(MainWindowInputTest, AClickJustAfterAFadeIsTakenAfterTheClickTheFadeHeldBack)
{
    StartWithRecorder();
    Then([] { ui::GetWindowManager().StartFadeIn(10.0f, false); });
    Press(TPointerButton::Left, 100, 100);
    Release(TPointerButton::Left, 100, 100);
    Until("the fade's end", [] { return !ui::GetWindowManager().IsFading(); });
    Press(TPointerButton::Left, 300, 200);
    Release(TPointerButton::Left, 300, 200);
    Frames(2);
    Then([this] {
        EXPECT_EQ(mRecorder->mLog, (std::vector<std::string>{"down 100,100", "up 100,100", "down 300,200", "up 300,200"}));
    });
    EXPECT_EQ(RunGame(), 0);
}

TEST_F(MainWindowInputTest, AClickThatClosesASceneIsTheScenesAloneAndSoIsADoubleClicksSecond)
{
    // The recorder beneath stands for a live button under the scene's
    // button that closes it.
    struct TCase
    {
        const char* mName;
        float mFadeSeconds;
        // Steps of input and time after the scene is up, at (100, 100):
        // 'p' press, 'r' release, 'c' the scene closes by itself, 'w' 50 ms,
        // 'm' the pointer goes 10 pixels aside and comes back.
        const char* mInput;
        std::vector<std::string> mBeneath;
    };
    const TCase cases[] = {
        {"a quick double click", 0.0f, "prwprw", {}},
        {"a quick triple click", 0.0f, "prwprwwprw", {}},
        {"released after the scene closed", 0.0f, "pwcr", {}},
        {"held into a long press that closes it", 0.0f, "pwwwwwwr", {}},
        {"a double click over its fade-out", 0.3f, "prwwprwwwwwww", {}},
        {"pressed in its fade-out, released after", 0.3f, "prwwwwpwwwwr", {}},
        {"clicks on through its fade-out", 0.3f, "prwprwprwprwprwprwprwprw", {}},
        // However long the pause, what the scene uncovered takes a click
        // only once the pointer has moved.
        {"a click after a pause", 0.0f, "prwwwwwwwwwwwwprw", {}},
        {"a click after the fade and a pause", 0.3f, "prwwwwwwwwwwwwwwwwprw", {}},
        {"clicks on after a long pause", 0.3f, "prwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwprwwwwwwwwwwwwwwwwwwwwprw", {}},
        {"a click after a pause, the pointer moved", 0.0f, "prwwwwwwwwwwwwmprw", {"down 100,100", "up 100,100"}},
        {"a click after the fade and a pause, the pointer moved", 0.3f, "prwwwwwwwwwwwwwwwwmprw",
         {"down 100,100", "up 100,100"}},
        {"a double click after a pause, the pointer moved", 0.0f, "prwwwwwwwwwwwwmprwprw",
         {"down 100,100", "up 100,100", "down 100,100", "up 100,100"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mName);
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        StartWithRecorder();
        auto scene = std::make_shared<TClosingScene*>();
        Then([&c, scene] {
            *scene = new TClosingScene(c.mFadeSeconds);
            ui::MoveWindowUnder(ui::GetMainWindow(), *scene);
            (*scene)->Start();
        });
        Frames(1);
        for (const char* step = c.mInput; *step; ++step) {
            switch (*step) {
                case 'p':
                    Press(TPointerButton::Left, 100, 100);
                    break;
                case 'r':
                    Release(TPointerButton::Left, 100, 100);
                    break;
                case 'c':
                    Then([scene] { (*scene)->Hide(); });
                    break;
                case 'm':
                    Then([](TNativeWindow& window) { window.InputPointerMoved(110, 100); });
                    Frames(1);
                    Then([](TNativeWindow& window) { window.InputPointerMoved(100, 100); });
                    break;
                default:
                    Wait(50);
                    break;
            }
        }
        Frames(2);
        Then([&] {
            EXPECT_FALSE(ui::IsWindowVisible(*scene));
            EXPECT_EQ(mRecorder->mLog, c.mBeneath);
        });
        EXPECT_EQ(RunGame(), 0);
    }
}

TEST_F(MainWindowInputTest, TheMiddleButtonIsDroppedAndTheOthersPassed)
{
    StartWithRecorder();
    Press(TPointerButton::Middle, 200, 200);
    Release(TPointerButton::Middle, 200, 200);
    Press(TPointerButton::Right, 210, 200);
    Release(TPointerButton::Right, 220, 200);
    Then([](TNativeWindow& window) { window.InputWheel(1); });
    Then([](TNativeWindow& window) { window.InputWheel(-1); });
    Frames(2);
    Then([this] {
        EXPECT_EQ(mRecorder->mLog,
                  (std::vector<std::string>{"rightdown 210,200", "rightup 220,200", "wheelup 0,0", "wheeldown 0,0"}));
    });
    EXPECT_EQ(RunGame(), 0);
}

TEST_F(MainWindowInputTest, EachClickOnAnOptionsCheckBoxTogglesItOnce)
{
    using Slot = ui::CWindowManager::Slot;
    struct TCase {
        const char* mBox;
        // A pointer moved onto the box first makes it a hovered control,
        // which the window system hands its clicks straight to.
        bool mMovedFirst;
    };
    const TCase cases[] = {
        {"Check_MuteAll", true}, {"Check_FullScreen", true}, {"Check_MuteAll", false}, {"Check_FullScreen", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.mBox) + (c.mMovedFirst ? ", moved onto it first" : ", clicked where it lies"));
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        const auto ready = [](Slot slot) {
            TWindow* window = ui::GetWindowManager().GetCached(slot);
            return window && ui::IsWindowVisible(window) && !ui::GetWindowManager().IsFading();
        };
        const auto option = [&c] {
            bool fullScreen = false;
            bool muted = false;
            int sound = 0;
            int music = 0;
            engine::GetGameEngine().GetOptions(fullScreen, muted, sound, music);
            return c.mBox == std::string("Check_MuteAll") ? muted : fullScreen;
        };
        const auto middle = [](TWindow* window) {
            const TRect rect = window ? window->GetScreenRect() : TRect();
            return TPoint{(rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2};
        };
        Until("the main menu", [&] { return ready(Slot::MainMenu); });
        PlayerClick([&] { return middle(ui::GetWindowManager().FindWindowByName("Button_Options")); });
        Until("the options", [&] { return ready(Slot::Options); });
        auto box = std::make_shared<TPoint>();
        auto before = std::make_shared<bool>();
        Then([&, box, before] {
            TWindow* check = ui::GetWindowManager().FindWindowByName(c.mBox);
            ASSERT_NE(check, nullptr);
            const TRect rect = check->GetScreenRect();
            *box = TPoint{rect.mLeft + 8, (rect.mTop + rect.mBottom) / 2};
            *before = option();
        });
        for (const bool changed : {true, false}) {
            if (c.mMovedFirst) {
                PlayerClick([box] { return *box; });
            } else {
                Then([box](TNativeWindow& window) {
                    window.InputButton(TPointerButton::Left, true, box->x, box->y);
                    window.InputButton(TPointerButton::Left, false, box->x, box->y);
                });
            }
            Frames(2);
            Then([&, before, changed] { EXPECT_EQ(option(), *before != changed); });
        }
        EXPECT_EQ(RunGame(), 0);
    }
}

// Modal windows above the screen, as dialogs of the framework leave them.
void PushModals(int count)
{
    TWindowManager* windows = TGameTest::Windows();
    for (int i = 0; i < count; ++i) {
        auto* modal = new TModalWindow;
        modal->SetSize(100, 100);
        windows->PushModal(modal);
    }
}

TEST_F(MainWindowInputTest, TheQuitMessageClosesEveryModalWindowAboveTheScreen)
{
    TModalWindow* screen = nullptr;
    Wait(100);
    Then([&] {
        screen = Windows()->GetTopModal();
        PushModals(2);
        Run("SendGameMessage('other')");
        EXPECT_NE(Windows()->GetTopModal(), screen);
        Run("SendGameMessage('quit')");
        EXPECT_EQ(Windows()->GetTopModal(), screen);
        // With nothing above the screen it leaves the screen alone.
        Run("SendGameMessage('quit')");
        EXPECT_EQ(Windows()->GetTopModal(), screen);
    });
    EXPECT_EQ(RunGame(), 0);
}

TEST_F(MainWindowInputTest, DebugKeysActOnlyInCheatMode)
{
    for (const bool cheat : {false, true}) {
        SCOPED_TRACE(cheat ? "cheatmode" : "no cheatmode");
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        Wait(100);
        for (int i = 0; i < 10; ++i)
            Key(kKeyPlus);
        Then([&] { EXPECT_FLOAT_EQ(engine::GetGameEngine().GetClock().mTimeScale, cheat ? 6.0f : 1.0f); });
        Key(kKeyMinus);
        Then([&] { EXPECT_FLOAT_EQ(engine::GetGameEngine().GetClock().mTimeScale, cheat ? 4.5f : 1.0f); });
        for (int i = 0; i < 10; ++i)
            Key(kKeyMinus);
        Then([] { EXPECT_FLOAT_EQ(engine::GetGameEngine().GetClock().mTimeScale, 1.0f); });
        Key('S');
        Then([&] { EXPECT_EQ(engine::GetGameEngine().IsMuted(), cheat); });
        Key('Z');
        Then([&] { EXPECT_EQ(engine::GetGameEngine().IsInstantCompletion(), cheat); });
        Key('W');
        Then([&] { EXPECT_EQ(engine::CGameEngine::GetLevel()->mObjectives.mDebugWin, cheat); });
        Key('T');
        Then([&] {
            EXPECT_EQ(ui::GetWindowManager().AreTutorialsSkipped(), cheat);
            ui::GetWindowManager().SetTutorialsSkipped(false);
        });
        Key('M');
        Then([&] {
            EXPECT_EQ(ui::CMetaStructure::sQueueDebugMedal, cheat);
            ui::CMetaStructure::sQueueDebugMedal = false;
        });
        // Escape outside a level changes nothing.
        Key(kVkEscape);
        Then([] { EXPECT_EQ(ui::GetWindowManager().FindWindowByName("Paused"), nullptr); });
        EXPECT_EQ(RunGame(cheat ? "options=cheatmode=1" : ""), 0);
    }
}

TEST_F(MainWindowInputTest, OnTheProgressMapPlusAndMinusMoveTheReachedLevelWithinItsRange)
{
    struct TCase {
        int mFrom;
        int mKey;
        int mTo;
    };
    const TCase cases[] = {{34, kKeyPlus, 35}, {35, kKeyPlus, 35}, {1, kKeyMinus, 0}, {0, kKeyMinus, 0}};
    ui::CMetaStructure* map = nullptr;
    Wait(100);
    Then([&] {
        engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
        ASSERT_TRUE(profiles.CreateProfile("Ann"));
        profiles.SetCurrentProfile(profiles.GetProfile(0));
        map = new ui::CMetaStructure;
        map->SetName("MetaStructure");
        ui::MoveWindowUnder(ui::GetMainWindow(), map);
        ui::GetWindowManager().CacheWindow(ui::CWindowManager::Slot::MetaStructure);
    });
    for (const TCase& c : cases) {
        Then([&] {
            map->mReachedLevel = c.mFrom;
            engine::GetGameEngine().GetProfiles().GetCurrentProfile()->SetInt("reached", -1);
        });
        Key(c.mKey);
        Then([&] {
            SCOPED_TRACE(std::to_string(c.mFrom) + (c.mKey == kKeyPlus ? " +" : " -"));
            EXPECT_EQ(map->mReachedLevel, c.mTo);
            EXPECT_EQ(engine::GetGameEngine().GetProfiles().GetCurrentProfile()->GetInt("reached", -5),
                      c.mFrom == c.mTo ? -1 : c.mTo);
            // The game's speed stays as it was.
            EXPECT_FLOAT_EQ(engine::GetGameEngine().GetClock().mTimeScale, 1.0f);
        });
    }
    EXPECT_EQ(RunGame("options=cheatmode=1"), 0);
}

} // namespace

namespace {

using Slot = ui::CWindowManager::Slot;

bool Ready(Slot slot)
{
    TWindow* window = ui::GetWindowManager().GetCached(slot);
    return window && ui::IsWindowVisible(window) && !ui::GetWindowManager().IsFading();
}

// The main menu shown, its opening fade over, a button of it pressed.
class MainMenuKeysTest : public MainWindowInputTest {
protected:
    void Press(const char* button)
    {
        PlayerClick([button] {
            TWindow* window = ui::GetWindowManager().GetCached(Slot::MainMenu)->FindChild(button, -1);
            const TRect rect = window ? window->GetScreenRect() : TRect{};
            return TPoint{(rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2};
        });
    }
};

// A player names the new profile and presses Return, as keypad Enter did
// already; a second name and keypad Enter make a second profile.
TEST_F(MainMenuKeysTest, ReturnAndKeypadEnterEachTakeTheNameOnce)
{
    const struct {
        const char* mName;
        bool mKeypad;
    } cases[] = {{"Ann", false}, {"Bob", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        Until("the main menu", [] { return Ready(Slot::MainMenu); });
        Then([] { ui::GetWindowManager().OpenNameEntry(nullptr, 0, nullptr); });
        Until("the name entry", [] { return Ready(Slot::Name); });
        for (const char letter : std::string(c.mName))
            Then([letter](TNativeWindow& window) { window.InputCharacter(static_cast<uint32_t>(letter)); });
        Frames(2);
        Then([keypad = c.mKeypad](TNativeWindow& window) {
            window.InputKey(kVkReturn, keypad, true, 0);
            window.InputKey(kVkReturn, keypad, false, 0);
        });
        Wait(1000);
        Then([name = std::string(c.mName)] {
            engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
            ASSERT_EQ(profiles.GetProfileCount(), 1);
            EXPECT_EQ(std::string(profiles.GetProfile(0)->GetName().CStr()), name);
            EXPECT_FALSE(ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::Name)));
            EXPECT_FALSE(ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::Messagebox)));
        });
        EXPECT_EQ(RunGame(), 0);
        std::filesystem::remove_all(mRoot / "data");
    }
}

// Escape on the options closes them, keeping what they show, and leaves
// the main menu beneath as it was: no quit question comes up.
TEST_F(MainMenuKeysTest, EscapeClosesTheOptionsOverTheMainMenu)
{
    Until("the main menu", [] { return Ready(Slot::MainMenu); });
    Press("Button_Options");
    Until("the options", [] { return Ready(Slot::Options); });
    Key(kVkEscape);
    Wait(1000);
    Then([] {
        EXPECT_FALSE(ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::Options)));
        EXPECT_FALSE(ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::Quit)));
        EXPECT_TRUE(ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)));
    });
    EXPECT_EQ(RunGame(), 0);
}

} // namespace
