// The four full-screen states built from the shipped screen scripts: the
// main menu's picture set by the level reached, the progress map kept
// between openings, the level screen's tutorial choice, and the story; each
// switch leaves nothing of the previous state behind.
#include "core/platform/filesystem.h"
#include "core/platform/settings.h"
#include "core/script/lua.h"
#include "game/engine/customevent.h"
#include "game/engine/gameevent.h"
#include "game/engine/profiles.h"
#include "game/tutorials/tutorialsteps.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/between/metastructurechateau.h"
#include "game/ui/between/metastructurefireworks.h"
#include "game/ui/between/metastructurelevelinfo.h"
#include "game/ui/between/story.h"
#include "game/ui/between/storydlg.h"
#include "game/ui/between/storynps.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/screenfixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Slot = ui::CWindowManager::Slot;

// Builds the screens through the window manager, as opposed to running their scripts directly. The
// classes added in SetUp belong to the menu, progress map and story. None of the level screen's
// are added here, and the tests that open that screen check only tutorials and tips.
class ScreenSwitchTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        // Both set-up calls are followed by this check, because a fatal failure inside them does
        // not stop this function by itself.
        if (HasFatalFailure())
            return;
        UseShippedAssets();
        if (HasFatalFailure())
            return;
        AddType<ui::CButton>();
        AddType<ui::CMainMenu>();
        AddType<ui::CMetaStructure>();
        AddType<ui::CMetaStructureChateau>();
        AddType<ui::CMetaStructureFireworks>();
        AddType<ui::CMetaStructureLevelInfo>();
        AddType<ui::CMedalAchieved>();
        AddType<ui::CQuit>();
        AddType<ui::CStory>();
        AddType<ui::CStoryNps>();
        AddType<ui::CStoryDlg>();
    }

    ui::CWindowManager& Manager() { return ui::GetWindowManager(); }

    // Reads a global that opening a screen leaves in the Lua state. A global that is unset or not
    // a number gives -1, which no test expects, so an unset "parts" cannot pass for 0. Fractions
    // are cut off, and the pop leaves the Lua stack as it was.
    int GlobalNumber(const char* name)
    {
        lua_State* L = mScript->GetState();
        lua_getglobal(L, name);
        const int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tonumber(L, -1)) : -1;
        lua_pop(L, 1);
        return value;
    }

    // Expects the new player to become the current one. A function that returns a value cannot use
    // a fatal assertion, so a failure is only recorded here and callers check the pointer before
    // using it. The profile stays with the engine, so callers must not delete it.
    engine::CProfile* CreateProfile()
    {
        engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
        EXPECT_TRUE(profiles.CreateProfile("Ann"));
        return profiles.GetCurrentProfile();
    }

    // The four tutorials as the game builds them at start-up.
    void BuildTutorials()
    {
        tutorials::AddTutorials(engine::GetGameEngine().GetTutorials());
    }

    // Only the running level's number matters to the tutorial choice; the
    // level file itself is not needed.
    void SetRunningLevel(int number) { engine::GetGameEngine().LoadLevel("levels/none.xml", number, false); }
};

TEST_F(ScreenSwitchTest, TheMenuNumberFollowsTheLevelReached)
{
    // The rows sit on both sides of each change of picture: 6 still gives 1 and 7 gives 2, 34
    // gives 8 and 35 gives 9. Level 36 falls back to picture 1.
    const struct {
        int mReached;
        int mMenuNumber;
    } cases[] = {
        {0, 1},  {6, 1},  {7, 2},  {12, 2}, {13, 3}, {16, 3}, {17, 4}, {18, 4}, {19, 5},
        {24, 5}, {25, 6}, {27, 6}, {28, 7}, {30, 7}, {31, 8}, {34, 8}, {35, 9}, {36, 1},
    };
    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    for (const auto& c : cases) {
        // The level must be stored before the menu opens, since the number is set on opening. The
        // direct call to GetMenuNumber below then shows whether a wrong result comes from the
        // calculation or from handing it to the script.
        profile->SetInt("reached", c.mReached);
        Manager().OpenMainMenu();
        EXPECT_EQ(GlobalNumber("menu_number"), c.mMenuNumber) << "reached " << c.mReached;
        EXPECT_EQ(ui::CWindowManager::GetMenuNumber(c.mReached), c.mMenuNumber) << "reached " << c.mReached;
    }
}

TEST_F(ScreenSwitchTest, TheMainMenuCountsSealedLevelsAndWithoutAPlayerStartsAtTheFirstPicture)
{
    Manager().OpenMainMenu();
    EXPECT_EQ(GlobalNumber("menu_number"), 1);
    EXPECT_EQ(GlobalNumber("parts"), 0);
    auto* menu = ui::WindowCast<ui::CMainMenu>(Manager().GetCached(Slot::MainMenu));
    ASSERT_NE(menu, nullptr) << Log();
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_NE(menu->FindChild("Button_Play", -1), nullptr);

    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    // Of the five records saved, three count. Levels 1, 9 and 35 are sealed, level 36 is sealed
    // but left out of the count, and level 2 is saved without a seal. The menu has to be opened
    // again before "parts" shows this.
    for (int level : {1, 9, 35})
        profile->SaveLevelRecord(level, 100, 60, true);
    profile->SaveLevelRecord(36, 100, 60, true);
    profile->SaveLevelRecord(2, 100, 60, false);
    Manager().OpenMainMenu();
    EXPECT_EQ(GlobalNumber("parts"), 3);
}

// Goes from menu to map to story and back to the menu. After each switch it checks that the old
// windows are gone from the cache, and that the old screen's main window is gone from the tree.
TEST_F(ScreenSwitchTest, ASwitchLeavesNothingOfThePreviousScreen)
{
    Manager().OpenMainMenu();
    ASSERT_NE(Find("MainMenu"), nullptr) << Log();
    Manager().OpenProgressMap(4);
    EXPECT_EQ(Manager().GetCached(Slot::MainMenu), nullptr);
    EXPECT_EQ(Find("MainMenu"), nullptr);
    for (const char* name : {"MetaStructure", "MedalAchieved", "MetaStructureLevelInfo", "Quit"})
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_TRUE(Find<ui::CMetaStructure>("MetaStructure")->IsVisible());
    // The map's dialogs are created along with it but start hidden. They must be cleared with it
    // all the same, which the slot checks after OpenStory prove.
    for (const char* name : {"MedalAchieved", "MetaStructureLevelInfo", "Quit"})
        EXPECT_FALSE(ui::WindowCast<ui::CWindow>(Find(name))->IsVisible()) << name;

    Manager().OpenStory(4, true, false, true);
    for (Slot slot : {Slot::MetaStructure, Slot::MedalAchieved, Slot::MetaStructureLevelInfo, Slot::Quit})
        EXPECT_EQ(Manager().GetCached(slot), nullptr);
    EXPECT_EQ(Find("MetaStructure"), nullptr);
    auto* story = ui::WindowCast<ui::CStory>(Manager().GetCached(Slot::Story));
    ASSERT_NE(story, nullptr) << Log();
    // Without game data the level has no story: it ends at once.
    EXPECT_FALSE(story->IsVisible());

    Manager().OpenMainMenu();
    EXPECT_EQ(Manager().GetCached(Slot::Story), nullptr);
    EXPECT_EQ(Find("Story"), nullptr);
}

// Compares pointers: the second opening must give back the same window, in the slot and in the
// tree. The map is hidden in between, so its being visible at the end can only come from that
// second opening.
TEST_F(ScreenSwitchTest, TheProgressMapOpenedAgainIsOnlyShown)
{
    Manager().OpenProgressMap(-1);
    auto* map = ui::WindowCast<ui::CMetaStructure>(Manager().GetCached(Slot::MetaStructure));
    ASSERT_NE(map, nullptr) << Log();
    map->Hide();
    Manager().OpenProgressMap(5);
    EXPECT_EQ(Manager().GetCached(Slot::MetaStructure), map);
    EXPECT_EQ(Find("MetaStructure"), map);
    EXPECT_TRUE(map->IsVisible());
}

TEST_F(ScreenSwitchTest, OnlyTheFirstLevelsRunATutorialAndTheDebugSwitchSkipsIt)
{
    BuildTutorials();
    engine::CTutorialManager& tutorials = engine::GetGameEngine().GetTutorials();
    ASSERT_EQ(tutorials.GetTutorialCount(), 4);
    const struct {
        int mLevel;
        bool mCheatMode;
        bool mSkipped;
        bool mTutorial;
    } cases[] = {
        {1, false, false, true}, {4, false, false, true},   {5, false, false, false},
        {22, false, false, false}, {23, false, false, false}, {35, false, false, false}, {1, true, true, false},
        // Without "cheatmode" the debug switch does nothing.
        {1, false, true, true},
    };
    // Each round sets both switches and the level anew before opening the screen, so nothing
    // carries over. The last row needs this: it expects a tutorial right after a row in which it
    // was skipped.
    for (const auto& c : cases) {
        SetConfig("cheatmode", c.mCheatMode ? "1" : "0");
        Manager().SetTutorialsSkipped(c.mSkipped);
        SetRunningLevel(c.mLevel);
        engine::GetGameEngine().StartLevel();
        Manager().OpenLevelScreen();
        EXPECT_EQ(tutorials.IsRunning(), c.mTutorial) << "level " << c.mLevel << " skipped " << c.mSkipped;
        // The money tip takes part on every level, past level 22 too; only
        // the debug switch leaves it out.
        const bool setUp = !(c.mCheatMode && c.mSkipped);
        EXPECT_EQ(engine::GetGameEngine().GetTips().FindTip(3)->mEnabled, setUp) << "level " << c.mLevel;
    }
}

// Level 1 normally runs a tutorial, as the test above shows, so only the player's own setting can
// keep it from running here.
TEST_F(ScreenSwitchTest, APlayerWithoutTutorialsStartsTheFirstLevelWithoutOne)
{
    BuildTutorials();
    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    profile->SetInt("tutsenabled", 0);
    SetRunningLevel(1);
    Manager().OpenLevelScreen();
    EXPECT_FALSE(engine::GetGameEngine().GetTutorials().IsRunning());
}

// Plays the same actions twice, first with tutorials on and then with them off. In the first round
// the awaited actions are let through and the one in between is refused; in the second, both are
// let through.
TEST_F(ScreenSwitchTest, OnTheFirstLevelTheTutorialRefusesWhatItsStepDoesNotExpectUntilItEnds)
{
    BuildTutorials();
    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    engine::CGameEngine& engine = engine::GetGameEngine();
    // Keeps the buttons alive until the test ends, because the events carry plain pointers to
    // them. Holding them through unique_ptr means a growing vector does not move the windows.
    std::vector<std::unique_ptr<ui::CWindow>> buttons;
    // Returns whether the event was let through, as decided before the engine updates. The update
    // then runs, so the next event meets the tutorial in its new state. A null button sends an
    // event without a window.
    auto post = [&](int32_t code, const char* button) {
        TWindow* window = nullptr;
        if (button) {
            buttons.push_back(std::make_unique<ui::CWindow>());
            buttons.back()->SetName(button);
            window = buttons.back().get();
        }
        const bool allowed = engine.DispatchEvent(tutorials::CCustomEvent(code, window));
        engine.Update();
        return allowed;
    };
    // What the first tutorial waits for up to the step that counts worker
    // drops on gardens.
    const struct {
        int32_t mCode;
        const char* mButton;
    } awaited[] = {{tutorials::kEventButtonPressed, "Button_Build"},
                   {tutorials::kEventButtonPressed, "Button_Tab2"},
                   {tutorials::kEventButtonPressed, "Button_Garden"},
                   {tutorials::kEventStructurePlaced, nullptr},
                   {tutorials::kEventStructureEntered, nullptr},
                   {tutorials::kEventStepWorkBegan, nullptr},
                   {tutorials::kEventStepFinished, nullptr},
                   {tutorials::kEventButtonPressed, "Button_Build"},
                   {tutorials::kEventButtonPressed, "Button_Garden"},
                   {tutorials::kEventStructurePlaced, nullptr},
                   {tutorials::kEventButtonPressed, "Button_Build"},
                   {tutorials::kEventButtonPressed, "Button_Garden"},
                   {tutorials::kEventStructurePlaced, nullptr}};
    for (const bool enabled : {true, false}) {
        profile->SetInt("tutsenabled", enabled ? 1 : 0);
        SetRunningLevel(1);
        Manager().OpenLevelScreen();
        engine.ResumeGame();
        ASSERT_EQ(engine.GetTutorials().IsRunning(), enabled);
        for (const auto& action : awaited) {
            // Taking workers back is never what the first steps ask for.
            EXPECT_EQ(post(tutorials::kEventTakeBackWorkers, nullptr), !enabled) << action.mCode;
            EXPECT_TRUE(post(action.mCode, action.mButton)) << action.mCode;
        }
        if (enabled) {
            engine::CTutorial& tutorial = *engine.GetTutorials().GetTutorial(0);
            // The 13 awaited actions must have moved the tutorial on by 13 steps. The 13 refused
            // events in between must not have moved it at all, or the index would differ.
            ASSERT_EQ(tutorial.mIndex, 13);
            // The step that counts worker drops is moved on by hand, so no drops need to be
            // posted. Winning the level then ends the tutorial.
            tutorial.GetStep(13)->Advance();
            EXPECT_TRUE(post(tutorials::kEventLevelWon, nullptr));
            EXPECT_TRUE(tutorial.mFinished);
        }
        // The event refused throughout the first round is now let through, as is a button the
        // tutorial did not ask for. This holds both after the tutorial has ended and when none
        // ran.
        EXPECT_TRUE(post(tutorials::kEventTakeBackWorkers, nullptr));
        EXPECT_TRUE(post(tutorials::kEventButtonPressed, "Button_Tab1"));
    }
}

// Needs no fixture, as it works on its own tutorial and manager. A tutorial with room for two
// steps is given three and must keep two.
TEST(TutorialTest, StepsAndTutorialsBeyondTheirRoomAreDropped)
{
    engine::CTutorial tutorial(2);
    auto first = std::make_unique<tutorials::CCustomStep>(0x40100);
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The tutorial
    // then owns the step, so the pointer can still be used to check its link back.
    engine::CTutorialStep* step = first.get();
    tutorial.AddStep(std::move(first));
    tutorial.AddStep(std::make_unique<tutorials::CCustomStep>(0x40200));
    tutorial.AddStep(std::make_unique<tutorials::CCustomStep>(0x40201));
    EXPECT_EQ(tutorial.GetStepCount(), 2);
    EXPECT_EQ(step->mTutorial, &tutorial);

    engine::CTutorialManager manager;
    // Five tutorials prove the limit only while kMaxTutorials is below five; raising it that far
    // means raising this count too.
    for (int i = 0; i < 5; ++i)
        manager.AddTutorial(std::make_unique<engine::CTutorial>(1));
    EXPECT_EQ(manager.GetTutorialCount(), engine::CTutorialManager::kMaxTutorials);
}

} // namespace
