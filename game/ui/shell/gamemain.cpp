// The program's entry and the game's outermost control flow.
#include "game/ui/shell/gamemain.h"

#include "core/graphics/displayhost.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/enginemain.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/scriptbudget.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "game/engine/gameengine.h"
#include "game/tutorials/tipmoney.h"
#include "game/tutorials/tutorial.h"
#include "game/tutorials/tutorialarrow.h"
#include "game/tutorials/tutorialtip.h"
#include "game/ui/between/metareward.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/between/metastructurechateau.h"
#include "game/ui/between/metastructurefireworks.h"
#include "game/ui/between/metastructurelevelinfo.h"
#include "game/ui/between/story.h"
#include "game/ui/between/storydlg.h"
#include "game/ui/between/storynps.h"
#include "game/ui/dialogs/demolish.h"
#include "game/ui/dialogs/facebookquit.h"
#include "game/ui/dialogs/fruitboost.h"
#include "game/ui/dialogs/fruitminigame.h"
#include "game/ui/dialogs/gathering.h"
#include "game/ui/dialogs/options.h"
#include "game/ui/dialogs/paused.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/frontend/credits.h"
#include "game/ui/frontend/endcredits.h"
#include "game/ui/frontend/ending.h"
#include "game/ui/frontend/foreglance.h"
#include "game/ui/frontend/help.h"
#include "game/ui/frontend/highscores.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/medal.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/frontend/medalinfo.h"
#include "game/ui/frontend/medals.h"
#include "game/ui/frontend/name.h"
#include "game/ui/frontend/profile.h"
#include "game/ui/frontend/profiles.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelbackground.h"
#include "game/ui/level/levelchateaumark.h"
#include "game/ui/level/levelconstructionpreview.h"
#include "game/ui/level/levelcontinue.h"
#include "game/ui/level/levelevent.h"
#include "game/ui/level/levelfilter.h"
#include "game/ui/level/levelflow.h"
#include "game/ui/level/levelflyingappeals.h"
#include "game/ui/level/levelflyingpaydays.h"
#include "game/ui/level/levelflyingscores.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelinvalidmark.h"
#include "game/ui/level/levelmaterialalert.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/level/leveloverlaylayer.h"
#include "game/ui/level/levelpeople.h"
#include "game/ui/level/levelrain.h"
#include "game/ui/level/levelrequest.h"
#include "game/ui/level/levelscroller.h"
#include "game/ui/level/levelskunk.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/level/levelstructurealarms.h"
#include "game/ui/level/levelstructurefireworks.h"
#include "game/ui/level/levelstructurehud.h"
#include "game/ui/level/levelstructureminihud.h"
#include "game/ui/level/levelworkeralert.h"
#include "game/ui/panels/budget.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/mainpanelbuildings.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/mainpanelmaterials.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"
#include "game/ui/panels/mainpanelminishop.h"
#include "game/ui/panels/objectivecompleted.h"
#include "game/ui/panels/objectivemain.h"
#include "game/ui/panels/objectives.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/panels/panelprocessingbuildings.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "game/ui/panels/woodprocessingminigame.h"
#include "game/ui/shell/facebookcallbackscript.h"
#include "game/ui/shell/load.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/edit.h"
#include "game/ui/widgets/messagebox.h"
#include "game/ui/widgets/scrollbar.h"
#include "game/ui/widgets/scrollbarbutton.h"
#include "game/ui/widgets/tooltip.h"
#include "game/ui/widgets/window.h"
#include <array>
#include <cstdio>

namespace {

// The preferences key of every build of the game (secrets are never logged).
constexpr char kPrefsKey[] = "hQmRtLwzKbNa";
constexpr char kPrefsKeySuffix[] = "Mq7";

} // namespace

// WinMain calls this before EngineMain, so the values are in place when the framework starts.
// Numbers and switches are passed as text too.
void SetStartupSettings()
{
    SetConfig("gamename", "the-quorvane-builder");
    SetConfig("utf8mode", "1");
    SetConfig("automergemask", "1");
    SetConfig("verbosedebug", "1");
    SetConfig("hittestchildren", "1");
    SetConfig("vsync", "1");
    SetConfig("softwaretextureculling", "1");
    // The stored profiles are readable only under the key they were written
    // with. assets/settings.xml may give a deployment its own; these are
    // the game's, so a damaged settings file does not hide every profile.
    SetConfig("encryptionkey", kPrefsKey);
    SetConfig("encryptionkeysuffix", kPrefsKeySuffix);
    SetConfig("mqgamehandle", "quorvane");
    // The number is part of the setting's name, which comes out as "mqgamemodename1".
    SetConfig(TString::Format("%s%d", "mqgamemodename", 1), "quorvane_story");
    // The order fixes each medal's number. This list has the queen before the burglars while
    // kMedalHandles has them the other way round, so an index into one does not fit the other.
    static const char* const kMedals[] = {
        "quorvane_chateau",  "quorvane_burgundy", "quorvane_lorraine", "quorvane_provence", "quorvane_bretagne",
        "quorvane_lyonnais", "quorvane_paris",    "quorvane_queen",    "quorvane_burglars", "quorvane_complete",
    };
    // The names count from 1: i = 0 sets "mqgamemedalname1" to the chateau and i = 9 sets
    // "mqgamemedalname10" to the completed game. The bound must be kept equal to the length of the
    // list.
    for (int i = 0; i < 10; ++i)
        SetConfig(TString::Format("%s%d", "mqgamemedalname", i + 1), kMedals[i]);
}

int WinMain(const TString& commandLine, int showCommand)
{
    // The game's global objects exist before the framework does.
    engine::GetGameEngine();
    // These calls are made for their effect alone; the objects they return are not needed here.
    ui::GetWindowManager();
    ui::GetCursor();
    SetStartupSettings();
    // GameMain is handed over as a function, so the game's own flow begins when the framework
    // calls it, after the settings above are made.
    return EngineMain(commandLine, showCommand, GameMain, false);
}

// The table pairs the name a window type is registered under with the factory that makes it. The
// array's size is written out: a row too many does not compile, while a row too few leaves an
// empty entry that StartGame would register as well. Change the 89 together with the rows.
std::span<const TGameWindowType> GetGameWindowTypes()
{
    // The high-score screen is named twice; the second entry replaces the
    // first with the same factory. The overlay layer's class spells its name
    // differently from its type name.
    static const std::array<TGameWindowType, 89> kTypes = {{
        {"CLoad", ui::CLoad::GetFactory()},
        {"CMainWindow", ui::CMainWindow::GetFactory()},
        {"CWindow", ui::CWindow::GetFactory()},
        {"CButton", ui::CButton::GetFactory()},
        {"CEdit", ui::CEdit::GetFactory()},
        {"CScrollbarButton", ui::CScrollbarButton::GetFactory()},
        {"CScrollbar", ui::CScrollbar::GetFactory()},
        {"CTooltip", ui::CTooltip::GetFactory()},
        {"CMessagebox", ui::CMessagebox::GetFactory()},
        {"CMainMenu", ui::CMainMenu::GetFactory()},
        {"CProfiles", ui::CProfiles::GetFactory()},
        {"CProfile", ui::CProfile::GetFactory()},
        {"CName", ui::CName::GetFactory()},
        {"COptions", ui::COptions::GetFactory()},
        {"CHighScores", ui::CHighScores::GetFactory()},
        {"CMedalInfo", ui::CMedalInfo::GetFactory()},
        {"CMedals", ui::CMedals::GetFactory()},
        {"CMedal", ui::CMedal::GetFactory()},
        {"CMedalAchieved", ui::CMedalAchieved::GetFactory()},
        {"CHighScores", ui::CHighScores::GetFactory()},
        {"CCredits", ui::CCredits::GetFactory()},
        {"CEndCredits", ui::CEndCredits::GetFactory()},
        {"CHelp", ui::CHelp::GetFactory()},
        {"CQuit", ui::CQuit::GetFactory()},
        {"CFacebookQuit", ui::CFacebookQuit::GetFactory()},
        {"CPaused", ui::CPaused::GetFactory()},
        {"CForeglance", ui::CForeglance::GetFactory()},
        {"CStoryNps", ui::CStoryNps::GetFactory()},
        {"CStoryDlg", ui::CStoryDlg::GetFactory()},
        {"CStory", ui::CStory::GetFactory()},
        {"CEnding", ui::CEnding::GetFactory()},
        {"CMainPanelMiniforceUpgrades", ui::CMainPanelMiniforceUpgrades::GetFactory()},
        {"CMainPanelMaterials", ui::CMainPanelMaterials::GetFactory()},
        {"CMainPanelMaterial", ui::CMainPanelMaterial::GetFactory()},
        {"CMainPanelMinishop", ui::CMainPanelMinishop::GetFactory()},
        {"CPanelWarehouseBurglar", ui::CPanelWarehouseBurglar::GetFactory()},
        {"CPanelWarehouse", ui::CPanelWarehouse::GetFactory()},
        {"CPanelSupport", ui::CPanelSupport::GetFactory()},
        {"CPanelProcessing", ui::CPanelProcessing::GetFactory()},
        {"CPanelProcessingBuilding", ui::CPanelProcessingBuilding::GetFactory()},
        {"CPanelProcessingBuildings", ui::CPanelProcessingBuildings::GetFactory()},
        {"CMainPanelBuilding", ui::CMainPanelBuilding::GetFactory()},
        {"CMainPanelBuildings", ui::CMainPanelBuildings::GetFactory()},
        {"CWoodProcessingMiniGame", ui::CWoodProcessingMiniGame::GetFactory()},
        {"CFruitMiniGame", ui::CFruitMiniGame::GetFactory()},
        {"CFruitBoost", ui::CFruitBoost::GetFactory()},
        {"CBuildPanel", ui::CBuildPanel::GetFactory()},
        {"CLevel", ui::CLevel::GetFactory()},
        {"CLevelPeople", ui::CLevelPeople::GetFactory()},
        {"CLevelSkunk", ui::CLevelSkunk::GetFactory()},
        {"CLevelScroller", ui::CLevelScroller::GetFactory()},
        {"CLevelFlyingPaydays", ui::CLevelFlyingPaydays::GetFactory()},
        {"CLevelFlyingAppeals", ui::CLevelFlyingAppeals::GetFactory()},
        {"CLevelFlyingScores", ui::CLevelFlyingScores::GetFactory()},
        {"CLevelContinue", ui::CLevelContinue::GetFactory()},
        {"CLevelBackground", ui::CLevelBackground::GetFactory()},
        {"CLevelEvent", ui::CLevelEvent::GetFactory()},
        {"CLevelChateauMark", ui::CLevelChateauMark::GetFactory()},
        {"CLevelInvalidMark", ui::CLevelInvalidMark::GetFactory()},
        {"CLevelRain", ui::CLevelRain::GetFactory()},
        {"CLevelFilter", ui::CLevelFilter::GetFactory()},
        {"CLevelOverlay", ui::CLevelOverlay::GetFactory()},
        {"CLevelOverlayLayer", ui::CLevelOverlaylayer::GetFactory()},
        {"CLevelStructure", ui::CLevelStructure::GetFactory()},
        {"CLevelStructureHud", ui::CLevelStructureHud::GetFactory()},
        {"CLevelStructureAlarms", ui::CLevelStructureAlarms::GetFactory()},
        {"CLevelStructureMiniHud", ui::CLevelStructureMiniHud::GetFactory()},
        {"CLevelStructureFireworks", ui::CLevelStructureFireworks::GetFactory()},
        {"CLevelFruitTree", ui::CLevelFruitTree::GetFactory()},
        {"CLevelConstructionPreview", ui::CLevelConstructionPreview::GetFactory()},
        {"CLevelMaterialAlert", ui::CLevelMaterialAlert::GetFactory()},
        {"CLevelWorkerAlert", ui::CLevelWorkerAlert::GetFactory()},
        {"CDemolish", ui::CDemolish::GetFactory()},
        {"CGathering", ui::CGathering::GetFactory()},
        {"CBudget", ui::CBudget::GetFactory()},
        {"CLevelFlow", ui::CLevelFlow::GetFactory()},
        {"CLevelRequest", ui::CLevelRequest::GetFactory()},
        {"CObjectiveCompleted", ui::CObjectiveCompleted::GetFactory()},
        {"CObjectiveMain", ui::CObjectiveMain::GetFactory()},
        {"CObjectives", ui::CObjectives::GetFactory()},
        {"CTutorialArrow", ui::CTutorialArrow::GetFactory()},
        {"CTutorial", ui::CTutorial::GetFactory()},
        {"CTutorialTip", ui::CTutorialTip::GetFactory()},
        {"CTipMoney", ui::CTipMoney::GetFactory()},
        {"CMetaStructureFireworks", ui::CMetaStructureFireworks::GetFactory()},
        {"CMetaStructureLevelInfo", ui::CMetaStructureLevelInfo::GetFactory()},
        {"CMetaStructureChateau", ui::CMetaStructureChateau::GetFactory()},
        {"CMetaStructure", ui::CMetaStructure::GetFactory()},
        {"CMetaReward", ui::CMetaReward::GetFactory()},    }};
    // The span points into the static array, so it stays valid after the return.
    return kTypes;
}

// Brings up the engine and the display, then takes the options from one of two places: the current
// profile if there is one, else the general preferences.
void InitGameEngineAndOptions()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    engine.Init();
    TApplication::Instance()->SetDisplay(kGameWidth, kGameHeight, false);
    if (const engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile()) {
        engine.ApplyProfileOptions(*profile);
        // The remembered player's social-network session is taken up when
        // the manager is initialised.
        WYFacebook::TFacebookManager::Instance()->SetCurrentUser(profile->GetRow());
        // The profile's options are complete in themselves, so the preferences below are not read.
        return;
    }
    // Without a preferences store the same defaults apply as are handed to GetInt: both volumes
    // 750, not muted, full screen. Keep the two copies of each default equal.
    TPrefsDB* prefs = engine::CGameEngine::GetPrefsDB();
    const int musicVolume = prefs ? prefs->GetInt("mvolume", 750, -1) : 750;
    const int soundVolume = prefs ? prefs->GetInt("svolume", 750, -1) : 750;
    const int muted = prefs ? prefs->GetInt("muteall", 0, -1) : 0;
    const int fullScreen = prefs ? prefs->GetInt("fullscreen", 1, -1) : 1;
    // Only a stored 1 counts as on; a 2 under "fullscreen" or "muteall" would count as off. The
    // sound volume goes in before the music volume, the reverse of the order they are read in.
    engine.ApplyOptions(fullScreen == 1, muted == 1, soundVolume, musicVolume);
}

namespace {

// A missing label is no error here: the text comes back as "#####", and a caller that must not use
// that has to test for it, as GameMain does with the survey address.
TString LookupLabel(TApplication* application, const char* label)
{
    TString text;
    application->GetStringTable()->Lookup(text, label);
    return text;
}

// Set by ReportLevelNotKeptOnExit while the game runs, and read by GameMain once the main loop has
// ended.
bool sLevelNotKept = false;

// After the main loop ended on a failed load: the player hears why the game
// closed and where to look.
void ReportLoadFailure(TApplication* application)
{
    char text[1024];
    // A long message or log path is cut at 1023 characters, leaving room for the closing zero. The
    // temporary strings live until the call ends, so their CStr pointers hold that long.
    std::snprintf(text, sizeof(text), "%s\n\n%s", LookupLabel(application, "IDS_LOAD_FAILED").CStr(),
                  GetLogPath().CStr());
    TDisplayHost().ShowMessage(application->GetGameName().CStr(), text);
}

} // namespace

// Only notes the fact; GameMain shows the message after the main loop, and several calls still
// give one message.
void ReportLevelNotKeptOnExit()
{
    sLevelNotKept = true;
}

// Either switch is enough. The exit survey in GameMain is narrower and asks for "prerelease"
// alone.
bool IsPreviewOrPrereleaseBuild()
{
    return IsEnabled("foreglance") || IsEnabled("prerelease");
}

// Runs the game from start to end: start, main loop, messages to the player, shutdown. The
// framework gets it from WinMain and calls it with the application.
void GameMain(TApplication* application, const TString& commandLine)
{
    // The command line passes through RedactedCommandLine first, so the log does not hold it as
    // typed.
    WriteLog("%s %s started with \"%s\".", application->GetGameName().CStr(), application->GetVersion().CStr(),
             RedactedCommandLine(commandLine).CStr());
    // Cleared before the start, so that only a report made during this run brings up the message.
    sLevelNotKept = false;
    StartGame(application);
    RunMainLoop(application);
    // Asked after the loop because StartGame returns normally even when the screen script failed.
    // This test and the next are independent: if both hold, the player sees two messages, the load
    // failure first.
    if (engine::GetGameEngine().HasLoadFailed())
        ReportLoadFailure(application);
    if (sLevelNotKept)
        TDisplayHost().ShowMessage(application->GetGameName().CStr(),
                                   LookupLabel(application, "IDS_MESSAGEBOX_MESSAGE_LEVEL_NOT_KEPT").CStr());

    // The survey opens only after the messages above, and only if the string table has an address
    // for it.
    if (IsEnabled("prerelease")) {
        const TString survey = LookupLabel(application, "exit_survey_url");
        // "#####" is the string table's answer for a missing label.
        if (!survey.IsEmpty() && survey != "#####")
            application->OpenUrl(survey);
    }
    // Shutdown comes last, since the load failure test above still asks the engine.
    engine::GetGameEngine().Shutdown();
    WYFacebook::TFacebookManager::Shutdown();
}

// The order matters: window types, engine and script callbacks must all be ready before the screen
// script runs, because it builds the main window from them.
void StartGame(TApplication* application)
{
    TRenderer* renderer = TRenderer::Instance();
    // The hints are set before InitGameEngineAndOptions sets the display.
    for (const char* hint : {"new_subtractive", "new_render_blend", "texture_rectangle", "mac_use_hw_cursors"})
        renderer->SetOption(hint, "1");
    application->SetWindowTitle(LookupLabel(application, "APP_TITLE"));

    TWindowManager* windows = application->GetWindowManager();
    // Types are added in table order, which is what lets the second high-score entry replace the
    // first.
    for (const TGameWindowType& type : GetGameWindowTypes())
        windows->AddWindowType(type.mName, type.mFactory);

    // Must come before the social-network manager's Init below, which takes up the current user
    // set in here and is handed the preferences store.
    InitGameEngineAndOptions();
    // Two cursor images are set, one for each value of the last argument: the software cursor with
    // false, the hardware one with true.
    application->SetMouseCursor(TTexture::GetSimple("ui/cursors/gfx/cursor_software.png"), 1, 1, false);
    application->SetMouseCursor(TTexture::Get("ui/cursors/gfx/cursor_hardware.png", 0), 1, 1, true);

    TWindowScript* script = windows->GetWindowScript();
    // The watch is put on the script state before the screen script runs in it; RunMainLoop then
    // restarts the budget for each event.
    WatchScriptBudget(script->GetState());
    // Registered before the screen script runs, so the dialogs' scripts find these globals from
    // the start.
    RegisterFacebookCallbacks(script->GetState());
    // The identifier and key are deployment settings; empty ones fall back
    // to the string table's labels of the same names.
    WYFacebook::TFacebookManager::Instance()->Init(GetConfig("facebook_app_id"), GetConfig("facebook_api_key"),
                                                    TString(), engine::CGameEngine::GetPrefsDB(), 23);
    // The screen is the script's current window, so that the main window
    // it builds stands on it and the function it returns becomes the screen
    // coroutine.
    const bool ran = windows->RunLuaFile(windows->GetTopModal(), kMainLoopScript);
    // Without its main window the game would show a black screen for ever.
    if (!ran || !ui::IsMainWindowCreated()) {
        // The order of the tests matters: a missing file also makes the run fail, so it is asked
        // about first. The last case is a script that ran to its end without building the main
        // window.
        const char* problem = !FileExists(kMainLoopScript) ? "is missing"
                              : !ran                       ? "failed (the line before tells why)"
                                                           : "made no main window";
        // The start is not broken off here. The failure is handed to the engine, and GameMain asks
        // HasLoadFailed once the main loop has ended.
        engine::GetGameEngine().ReportLoadFailure(TString::Format("the screen script %s %s", kMainLoopScript, problem));
    }
    // Set after the screen script has run, so this value replaces any the script may have given
    // the option.
    renderer->SetOption("fps", "0");
}

// Handles one event per turn until a quit event comes, or a close request while there is no main
// window. A case that breaks passes its event on to the windows; one that returns or continues
// keeps it from them.
void RunMainLoop(TApplication* application)
{
    TWindowManager* windows = application->GetWindowManager();
    // From here a signal ends the game in order: what watches it knows the
    // start is over.
    WriteLog("The game's main loop runs.");
    for (;;) {
        TPlatformEvent event;
        application->GetNextEvent(event);
        // Comes before the switch because the cases below already run Lua; each event thus starts
        // with a fresh budget.
        RestartScriptBudget();
        switch (event.type) {
        case kEventActivation:
            // PauseApp and StartApp are called only once the main window stands; before that the
            // event just goes on to the windows.
            if (ui::IsMainWindowCreated()) {
                // 0 pauses and 1 starts again; with another value neither script function is
                // called.
                if (event.value == 0)
                    windows->GetWindowScript()->DoLuaString("PauseApp()");
                else if (event.value == 1)
                    windows->GetWindowScript()->DoLuaString("StartApp()");
            }
            // Leaves the switch only, so HandleEvent still gets the activation.
            break;
        case kEventQuit:
            // Ends the loop without passing the event on; GameMain then goes on to its messages
            // and the shutdown.
            return;
        case kEventFullScreenSwitch:
            // The switch is only noted as pending here. A value other than 0 becomes 1, so 5 asks
            // for the same as 1.
            ui::SetPendingFullScreen(event.value != 0 ? 1 : 0);
            break;
        case kEventCloseRequest:
            // Without a main window there is no screen to ask the player on, so the request ends
            // the loop at once.
            if (!ui::IsMainWindowCreated())
                return;
            // The script takes over the request, and the loop keeps running until a quit event
            // arrives.
            windows->GetWindowScript()->DoLuaString("CloseApp()");
            // Skips HandleEvent, so the windows do not get a close request the script has already
            // been given.
            continue;
        default:
            break;
        }
        // Reached by activations, full-screen switches and the event types without a case of their
        // own.
        windows->HandleEvent(event);
    }
}
