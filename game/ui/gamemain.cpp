#include "game/ui/gamemain.h"

#include "core/platform/application.h"
#include "core/platform/enginemain.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/engine/gameengine.h"
#include "game/medals/medalsrules.h"
#include "game/metrics/metrics.h"
#include "game/tutorials/customevent.h"
#include "game/ui/cursor.h"
#include "game/ui/windowmanager.h"

void SetStartupSettings()
{
    // "encryptionkey" is a secret: it comes from assets/settings.xml.
    SetConfig("gamename", "the-quorvane-builder");
    SetConfig("utf8mode", "1");
    SetConfig("automergemask", "1");
    SetConfig("verbosedebug", "1");
    SetConfig("hittestchildren", "1");
    SetConfig("vsync", "1");
    SetConfig("softwaretextureculling", "1");
    SetConfig("mqgamehandle", "quorvane");
    SetConfig(TString::Format("%s%d", "mqgamemodename", 1), "quorvane_story");
    static const char* const kMedals[] = {
        "quorvane_chateau",  "quorvane_burgundy", "quorvane_lorraine", "quorvane_provence", "quorvane_bretagne",
        "quorvane_lyonnais", "quorvane_paris",    "quorvane_queen",    "quorvane_burglars", "quorvane_complete",
    };
    for (int i = 0; i < 10; ++i)
        SetConfig(TString::Format("%s%d", "mqgamemedalname", i + 1), kMedals[i]);
}

int WinMain(const TString& commandLine, int showCommand)
{
    // The game's global objects exist before the framework does.
    engine::GetGameEngine();
    ui::GetWindowManager();
    ui::GetCursor();
    SetStartupSettings();
    return EngineMain(commandLine, showCommand, GameMain, false);
}

void GameMain(TApplication* application, const TString& commandLine)
{
    WriteLog("%s %s started with \"%s\".", application->GetGameName().CStr(), application->GetVersion().CStr(),
             RedactedCommandLine(commandLine).CStr());
    engine::CGameEngine& engine = engine::GetGameEngine();
    engine.Init();
    // The game's rules for play statistics and medals, registered with the
    // engine for the whole run; made once the game-state store stands.
    metrics::CMetrics metrics;
    medals::CMedalsRules medals;
    engine.SetEventListener(&metrics);
    engine.GetMedals().RegisterRules(&medals);
    application->SetDisplay(kGameWidth, kGameHeight, false);
    engine.DispatchEvent(tutorials::CCustomEvent(kEventSessionStarted, nullptr));
    // The function the main loop script returns becomes the screen coroutine.
    TWindowManager* manager = application->GetWindowManager();
    if (FileExists(kMainLoopScript))
        manager->RunLuaFile(manager->GetTopModal(), kMainLoopScript);
    RunMainLoop(application);
    // Leaving the loop is the player's confirmed quit.
    engine.DispatchEvent(tutorials::CCustomEvent(kEventSessionEnded, nullptr));
    engine.GetMedals().RegisterRules(nullptr);
    engine.SetEventListener(nullptr);
    engine.Shutdown();
}

void RunMainLoop(TApplication* application)
{
    TPlatformEvent event;
    for (;;) {
        application->GetNextEvent(event);
        // Until the game's own windows answer it, closing ends the game.
        if (event.type == kEventQuit || event.type == kEventCloseRequest)
            return;
        application->GetWindowManager()->HandleEvent(event);
    }
}
