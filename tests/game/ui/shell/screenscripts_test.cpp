// Every screen script the game ships runs headless with the game's window
// types and creates each window the game looks up, of the class the game
// expects; the level screen keeps its windows, hides the dialogs and puts
// the objectives into the level flow.
#include "core/windows/text.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelflow.h"
#include "game/ui/panels/objectives.h"
#include "game/ui/shell/gamemain.h"
#include "tests/game/ui/screenfixture.h"
#include "tests/support/goldenimage.h"

#include <string>
#include <vector>

namespace {

using Slot = ui::CWindowManager::Slot;

// Names one window and the exact class name its GetClassName must give. A window of a derived
// class with its own class name fails the check, so a class renamed in a script needs its row
// changed too.
struct TWindowSpec {
    const char* mName;
    const char* mClass;
};

// Pairs one script with the windows that must exist after it has run alone. Windows left out of
// the list are simply not checked.
struct TScriptSpec {
    const char* mFile;
    std::vector<TWindowSpec> mWindows;
};

// The windows of the level screen's own script.
const std::vector<TWindowSpec> kLevelWindows = {
    {"Level", "CLevel"},
    {"LevelMap", "CLevelBackground"},
    {"Structure00", "CLevelStructure"},
    {"People00", "CLevelPeople"},
    {"StructureMiniHud00", "CLevelStructureMiniHud"},
    {"Fireworks00", "CLevelStructureFireworks"},
    {"LevelSkunk", "CLevelSkunk"},
    {"LevelChateauMark", "CLevelChateauMark"},
    {"LevelInvalidMark", "CLevelInvalidMark"},
    {"LevelFilter", "CLevelFilter"},
    {"LevelRain", "CLevelRain"},
    {"LevelFlyingPaydays", "CLevelFlyingPaydays"},
    {"LevelFlyingAppeals", "CLevelFlyingAppeals"},
    {"LevelFlyingScores", "CLevelFlyingScores"},
    {"StructureHudA", "CLevelStructureHud"},
    {"StructureHudB", "CLevelStructureHud"},
    {"WorkerAlert", "CLevelWorkerAlert"},
    {"MaterialAlert00", "CLevelMaterialAlert"},
    {"MaterialAlert01", "CLevelMaterialAlert"},
    {"Bitmap_LevelCompleted", "TImage"},
    {"Text_Description", "TText"},
    {"Bitmap_Construct", "TImage"},
    {"Text_Construct", "TText"},
    {"LevelConstructionPreview", "CLevelConstructionPreview"},
    {"LevelOverlay", "CLevelOverlay"},
    {"LevelOverlayLayer00", "CLevelOverlaylayer"},
    {"LevelOverlayLayer04", "CLevelOverlaylayer"},
    {"LevelScroller", "CLevelScroller"},
    {"LevelStructureAlarms", "CLevelStructureAlarms"},
    {"LevelFlow", "CLevelFlow"},
    {"LevelEvent", "CLevelEvent"},
    {"LevelRequest", "CLevelRequest"},
    {"LevelContinue", "CLevelContinue"},
    {"Warehouse", "CPanelWarehouse"},
    {"PanelSupport", "CPanelSupport"},
    {"Button_Build", "CButton"},
    {"Demolish", "CDemolish"},
    {"Gathering", "CGathering"},
    {"MedalAchieved", "CMedalAchieved"},
    {"PanelProcessing", "CPanelProcessing"},
    {"Budget", "CBudget"},
    {"Objectives", "CObjectives"},
    {"ObjectiveCompleted", "CObjectiveCompleted"},
    {"BuildPanel", "CBuildPanel"},
    {"MiniforceUpgrades", "CMainPanelMiniforceUpgrades"},
    {"FruitBoost", "CFruitBoost"},
    {"Minishop", "CMainPanelMinishop"},
    {"Burglar", "CPanelWarehouseBurglar"},
    {"WoodProcessingMiniGame", "CWoodProcessingMiniGame"},
    {"FruitMiniGame", "CFruitMiniGame"},
    {"Tutorial", "CTutorial"},
    {"TutorialTip", "CTutorialTip"},
    {"TipMoney", "CTipMoney"},
};

// Each entry is judged on its own, because the window tree is emptied between scripts. That is why
// MedalAchieved stands under both the level and the progress map script, and StoryNps under both
// the story and the ending. kLevelWindows is copied in here while the globals are initialised, so
// it has to stay defined above this table.
const std::vector<TScriptSpec> kScripts = {
    {"ui/openwnd_load.lua", {{"Load", "CLoad"}}},
    {"ui/openwnd_mainmenu.lua", {{"MainMenu", "CMainMenu"}, {"Button_Play", "CButton"}, {"Button_Quit", "CButton"}}},
    {"ui/openwnd_metastructure.lua",
     {{"MetaStructure", "CMetaStructure"},
      {"MedalAchieved", "CMedalAchieved"},
      {"MetaStructureLevelInfo", "CMetaStructureLevelInfo"},
      {"Chateau01", "CMetaStructureChateau"},
      {"ChateauShadow35", "CMetaStructureChateau"},
      {"Bitmap_RoyalSeal35", "TImage"},
      {"Noble07", "TImage"},
      {"NobleGlow07", "TImage"},
      {"Bitmap_Arrow_Up", "TImage"},
      {"Bitmap_Arrow_UpRight", "TImage"},
      {"Fireworks", "CMetaStructureFireworks"},
      {"Bitmap_Firework_Blue_FirstStage", "TImage"},
      {"Text_CareerBonus", "TText"},
      {"Button_MainMenu", "CButton"},
      {"Button_Continue", "CButton"},
      {"Button_MetaReward", "CButton"},
      {"Bitmap_LevelInfo_Down", "TImage"},
      {"Text_RoyalSealNotReached", "TText"}}},
    {"ui/openwnd_quit.lua", {{"Quit", "CQuit"}}},
    {"ui/openwnd_level.lua", kLevelWindows},
    {"ui/openwnd_tooltip.lua", {{"Tooltip", "CTooltip"}, {"Text_Message", "TText"}}},
    {"ui/openwnd_paused.lua", {{"Paused", "CPaused"}}},
    {"ui/openwnd_options.lua", {{"Options", "COptions"}}},
    {"ui/openwnd_help.lua", {{"Help", "CHelp"}}},
    {"ui/openwnd_messagebox.lua", {{"Messagebox", "CMessagebox"}}},
    {"ui/openwnd_story.lua",
     {{"Story", "CStory"},
      {"StoryNps", "CStoryNps"},
      {"StoryDlg", "CStoryDlg"},
      {"Text_Story_Up", "TText"},
      {"Text_Story_Down", "TText"},
      {"Text_Chat", "TText"},
      {"Button_Skip", "CButton"},
      {"Button_Next", "CButton"}}},
    {"ui/openwnd_profiles.lua", {{"Profiles", "CProfiles"}}},
    {"ui/openwnd_name.lua", {{"Name", "CName"}}},
    {"ui/openwnd_highscores.lua", {{"HighScores", "CHighScores"}}},
    {"ui/openwnd_medals.lua", {{"Medals", "CMedals"}, {"MedalInfo", "CMedalInfo"}}},
    {"ui/openwnd_credits.lua", {{"Credits", "CCredits"}}},
    {"ui/openwnd_foreglance.lua", {{"Foreglance", "CForeglance"}}},
    {"ui/openwnd_ending.lua", {{"Ending", "CEnding"}, {"StoryNps", "CStoryNps"}, {"StoryDlg", "CStoryDlg"}}},
    {"ui/openwnd_facebookquit.lua", {{"FacebookQuit", "CFacebookQuit"}}},
    {"ui/openwnd_metareward.lua",
     {{"MetaReward", "CMetaReward"},
      {"Chateau_Prev_Part", "TImage"},
      {"Chateau_Next_Part", "TImage"},
      {"Bitmap_Family", "TImage"},
      {"Bitmap_Preview", "TImage"},
      {"Bitmap_Fin", "TImage"},
      {"Bitmap_RoyalSeal", "TImage"},
      {"Text_RoyalSeal", "TText"},
      {"Text_Message", "TText"},
      {"Text_Credits", "TText"},
      {"Button_MetaStructure", "CButton"},
      {"EndCredits", "CEndCredits"}}},
    {"ui/openwnd_newstructure.lua",
     {{"new_people00", "CLevelPeople"},
      {"new_people01", "CLevelPeople"},
      {"new_people02", "CLevelPeople"},
      {"new_structure", "CLevelStructure"},
      {"new_ninihud", "CLevelStructureMiniHud"},
      {"new_firework", "CLevelStructureFireworks"}}},
    {"ui/openwnd_newfruittree.lua", {{"new_fruittree", "CLevelFruitTree"}}},
};

class ScreenScriptTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        // A fatal assertion returns only from the function it stands in, so a failed base set-up
        // would otherwise carry on into the next call.
        if (HasFatalFailure())
            return;
        UseShippedScreens();
    }

    ui::CWindowManager& Manager() { return ui::GetWindowManager(); }

    // Counts the places in the log where the text starts. The search resumes one character after
    // each hit, so overlapping hits count too: "aa" in "aaa" gives 2. The log is copied once,
    // which keeps the positions valid during the loop.
    int Count(const std::string& text)
    {
        const std::string log = Log();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

// Runs the scripts one after another under the same main window, looks up the listed windows after
// each, then clears up for the next. The log is read only at the end, so its two checks cover the
// whole run.
TEST_F(ScreenScriptTest, EveryShippedScriptCreatesItsWindowsWithTheirClasses)
{
    for (const TScriptSpec& script : kScripts) {
        engine::CGameEngine::RunScript(mMain, TString(), script.mFile);
        for (const TWindowSpec& window : script.mWindows) {
            TWindow* found = Find(window.mName);
            // A missing window ends the whole test, since the next line uses the pointer. A wrong
            // class is only recorded, and the remaining windows are still looked at.
            ASSERT_NE(found, nullptr) << script.mFile << ": " << window.mName << "\n" << Log();
            EXPECT_EQ(std::string(found->GetClassName().CStr()), window.mClass) << script.mFile << ": " << window.mName;
        }
        // The cache is cleared first so that the manager does not keep pointers to windows the
        // next line deletes. Deleting the children matters for the lookups: Text_Message is
        // expected from both the tooltip and the reward script, and one left over from the first
        // could hide its absence in the second.
        Manager().ClearCache();
        mMain->DeleteChildren();
    }
    // A script may stop halfway and still have made the windows listed for it, so the log must
    // also be free of script errors.
    EXPECT_EQ(Count("Lua error"), 0) << Log();
    EXPECT_EQ(Count("Failed to run script"), 0) << Log();
}

TEST_F(ScreenScriptTest, TheLevelScreenKeepsItsWindowsHidesTheDialogsAndMovesTheObjectivesIntoTheFlow)
{
    // A hidden window must still sit in its slot: the loop below first demands a cached window and
    // only then compares its visibility. Objectives has no row, as its place in the level flow is
    // checked separately.
    const struct {
        Slot mSlot;
        bool mVisible;
    } kept[] = {
        {Slot::Level, true},          {Slot::LevelOverlay, true},  {Slot::Warehouse, true},
        {Slot::PanelSupport, true},   {Slot::Budget, true},
        // No level map larger than the screen here: the scroller stays hidden.
        {Slot::LevelScroller, false},
        {Slot::Demolish, false},      {Slot::Gathering, false},    {Slot::MedalAchieved, false},
        {Slot::PanelProcessing, false}, {Slot::BuildPanel, false}, {Slot::MiniforceUpgrades, false},
        {Slot::FruitBoost, false},    {Slot::Minishop, false},     {Slot::Burglar, false},
        {Slot::WoodProcessingMiniGame, false}, {Slot::FruitMiniGame, false}, {Slot::LevelSkunk, false},
        {Slot::Tooltip, false},       {Slot::Messagebox, false},   {Slot::LevelContinue, false},
        {Slot::LevelEvent, false},    {Slot::LevelRequest, false}, {Slot::LevelFlow, false},
        {Slot::Tutorial, false},      {Slot::TutorialTip, false},  {Slot::TipMoney, false},
        {Slot::Paused, false},        {Slot::Options, false},      {Slot::Help, false},
        {Slot::Quit, false},
    };
    // The menu is opened first so that the level screen has something to replace. Without it, the
    // two checks that the menu is gone would pass without proving anything.
    Manager().OpenMainMenu();
    // The level is loaded before its screen opens. The screen switch tests also expect no tutorial
    // on level 23, which agrees with the last check here.
    engine::GetGameEngine().LoadLevel("levels/none.xml", 23, false);
    Manager().OpenLevelScreen();
    // The cache slot and the window tree are checked separately, because a window could leave one
    // and stay in the other.
    EXPECT_EQ(Manager().GetCached(Slot::MainMenu), nullptr);
    EXPECT_EQ(Find("MainMenu"), nullptr);
    for (const auto& k : kept) {
        auto* window = ui::WindowCast<ui::CWindow>(Manager().GetCached(k.mSlot));
        ASSERT_NE(window, nullptr) << static_cast<int>(k.mSlot) << "\n" << Log();
        EXPECT_EQ(window->IsVisible(), k.mVisible) << window->GetName().CStr();
    }
    TWindow* objectives = Manager().GetCached(Slot::Objectives);
    TWindow* flow = Manager().GetCached(Slot::LevelFlow);
    ASSERT_NE(objectives, nullptr);
    ASSERT_NE(flow, nullptr);
    // The parent is compared by pointer, so the objectives must be a direct child of the flow. The
    // flow itself is expected to be hidden in the table above.
    EXPECT_EQ(objectives->GetParent(), flow);
    EXPECT_FALSE(engine::GetGameEngine().GetTutorials().IsRunning());
}

TEST_F(ScreenScriptTest, TheLettersAndTheResultPapyrussFixedTextsComeFromTheStringTable)
{
    // As the game does once its string table is loaded.
    mManager->SetScriptFlag(true);
    // The level script runs on its own here, without OpenLevelScreen, so the labels compared below
    // are those the script leaves behind. The flag has to be set before this call.
    engine::CGameEngine::RunScript(mMain, TString(), "ui/openwnd_level.lua");
    const struct {
        const char* mWindow;
        const char* mText;
        const char* mLabel;
    } texts[] = {
        {"LevelEvent", "Text_Continue", "IDS_LEVELEVENT_CONTINUE"},
        {"LevelFlow", "Text_Structures", "IDS_LEVELFLOW_STRUCTURES"},
        {"LevelFlow", "Text_Total", "IDS_LEVELFLOW_TOTAL"},
        {"LevelFlow", "Text_Seal_Description", "IDS_LEVELFLOW_SEAL_DESCRIPTION"},
    };
    for (const auto& t : texts) {
        TWindow* window = Find(t.mWindow);
        ASSERT_NE(window, nullptr) << t.mWindow;
        // The search starts at the owning window, so a text of the same name elsewhere does not
        // count. The cast gives null both for no child and for a child that is not a TText, and
        // the assertion below catches either case.
        auto* text = dynamic_cast<TText*>(window->FindChild(t.mText, -1));
        ASSERT_NE(text, nullptr) << t.mText;
        TString expected;
        mApplication->GetStringTable()->Lookup(expected, TString(t.mLabel));
        // If the table gave "#####" for a label, the window's text could hold the same and the
        // comparison below would pass. This check makes such a label fail.
        EXPECT_NE(std::string(expected.CStr()), "#####") << t.mLabel;
        EXPECT_EQ(std::string(text->GetLabel().CStr()), expected.CStr()) << t.mText;
    }
}

// The first test proves only that these windows exist somewhere. Here each must have the level map
// as its direct parent; being a deeper descendant or a sibling is not enough.
TEST_F(ScreenScriptTest, TheMarksAndThePreviewLieOnTheMapWithTheTemplates)
{
    engine::CGameEngine::RunScript(mMain, TString(), "ui/openwnd_level.lua");
    TWindow* map = Find("LevelMap");
    ASSERT_NE(map, nullptr);
    for (const char* name : {"Structure00", "People00", "StructureMiniHud00", "Fireworks00", "LevelSkunk", "LevelFilter",
                             "LevelChateauMark", "LevelInvalidMark", "LevelConstructionPreview"}) {
        TWindow* window = Find(name);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->GetParent(), map) << name;
    }
}

// The picture depends on the order of steps: string flag, fade, menu, then time moved by hand
// until the fade is over. Only after that is the screen redrawn and compared.
TEST_F(ScreenScriptTest, TheMainMenuDrawsAsTheGoldenImageOnceFadedIn)
{
    mManager->SetScriptFlag(true);
    // The game starts on a black screen that lightens over a second.
    Manager().StartFadeOut(-1.0f, true);
    Manager().OpenMainMenu();
    TWindow* menu = Manager().GetCached(Slot::MainMenu);
    ASSERT_NE(menu, nullptr);
    // The menu rises out of black on its own timer.
    for (int frame = 0; frame < 20 && Manager().IsFading(); ++frame) {
        // Time moves in steps of 100, at most 20 times, so the loop covers up to 2000 and leaves
        // early once the fade ends. A fade that never ends fails the check after the loop instead
        // of hanging the test.
        Frame(100);
        menu->OnTimer();
    }
    EXPECT_FALSE(Manager().IsFading());
    AdvanceManualTime(1000);
    // The whole picture is marked for redrawing and drawn by Idle, so the back buffer read next
    // shows the menu after the last time step.
    mManager->Invalidate();
    Idle();
    ExpectGoldenImage("tests/game/ui/images/mainmenu.png", ReadBackBuffer(800, 600), 800, 600, 3, MQ_BUILD_DIR);
}

} // namespace
