// The framework's main routine.
#include "core/platform/enginemain.h"

#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/services/portalbridge.h"
#include "port/system/pluginlibrary.h"
#include "port/system/runtimerand.h"
#include "port/system/systemtime.h"
#include "port/system/terminationwatch.h"
#include "port/window/nativewindow.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The test harness: a library beside the program whose "TestHook" sees the
// command line before anything else runs.
constexpr char kHarnessName[] = "mqHarness.so";
using TTestHook = void* (*)(const char* commandLine);

bool Contains(const TString& text, const char* part)
{
    // This is a plain substring search, so a switch counts wherever its letters occur in the
    // command line.
    return text.Find(part) >= 0;
}

std::unique_ptr<TPluginLibrary> RunTestHook(const TString& commandLine)
{
    std::unique_ptr<TPluginLibrary> harness = TPluginLibrary::LoadFromProgramFolder(kHarnessName);
    if (harness) {
        if (auto hook = reinterpret_cast<TTestHook>(harness->FindSymbol("TestHook")))
            hook(commandLine.CStr());
    }
    // The library is handed back, not dropped, so that EngineMain holds it until it returns.
    // Without a harness this is null and the start goes on as usual.
    return harness;
}

} // namespace

// The order of the steps matters. The instance check comes before anything is logged, the data
// folders before the log that lives in them, the application before the main window, and the
// settings and plug-ins before the game's own routine.
int EngineMain(const TString& commandLine, int showCommand, TGameMainRoutine gameMain, bool noSingleInstance)
{
    const std::unique_ptr<TPluginLibrary> harness = RunTestHook(commandLine);

    const bool hostWindow = Contains(commandLine, "-wnd=");
    // A start inside a host's window skips the check too, so a second copy may run there.
    const bool skipInstanceCheck = noSingleInstance || hostWindow || Contains(commandLine, "--multiple");
    // The remainder keeps the seed within 0..104728; a time of 1000 gives 8627000 % 104729 =
    // 39222.
    RuntimeSrand((GetSystemMilliseconds() * 8627u) % 104729u);

    TWinPlatform* platform = new TWinPlatform(commandLine, showCommand, skipInstanceCheck);
    // Nothing is logged yet, and a start that leaves at once leaves no log:
    // whoever started it reads why on the terminal.
    if (platform->IsSecondInstance()) {
        std::fprintf(stderr, "%s is already running; this copy ends.\n",
                     platform->mGameName.CStr());
        // Until the application object is built, each early exit deletes the platform itself.
        // Later exits delete only the application.
        delete platform;
        return 0;
    }

    if (hostWindow) {
        // The 5 is the length of "-wnd=", so the handle text starts right behind it.
        const TString handle = commandLine.Substring(static_cast<unsigned>(commandLine.Find("-wnd=")) + 5);
        if (!platform->OpenHostChannel(handle)) {
            delete platform;
            return -1;
        }
        platform->mChildMode = true;
        SetConfig("activex", "1");
    }
    if (Contains(commandLine, "-msn"))
        InstallMsnPortalHandler();
    if (Contains(commandLine, "-zylom"))
        InstallZylomPortalHandler();
    if (Contains(commandLine, "-aol"))
        InstallAolPortalHandler();
    if (Contains(commandLine, "--axtest")) {
        platform->mHostTestMode = true;
        platform->mChildMode = true;
    }

    platform->ChooseDataFolders(platform->mGameName);
    // The log goes into the user data folder, so this has to follow ChooseDataFolders. In child
    // mode the folder is set only with the Pq option.
    if (!platform->mChildMode || HasPqOption())
        SetLogFolder(platform->mUserDataFolder.CStr(), platform->IsAnotherInstanceRunning());
    const TInstanceGuard& guard = platform->GetInstanceGuard();
    // A lock that could not be taken is reported only now, once the log has its folder, and the
    // game still starts.
    if (!skipInstanceCheck && !guard.IsHeld())
        WriteLog("ERROR: cannot take the one-instance lock %s; a second copy of the game would run beside this one",
            guard.GetPath().c_str());

    TApplication* application = new TApplication(platform);
    // Nothing to show the game on: it ends rather than run unseen.
    if (!platform->CreateMainWindow()) {
        std::fprintf(stderr, "%s cannot open its window: %s\n", platform->mGameName.CStr(),
                     TNativeWindow::GetLastError());
        delete application;
        return -1;
    }
    // A "-wnd=" start sets this before the window is made, the host test only afterwards.
    if (platform->mHostTestMode)
        SetConfig("activex", "1");
    application->InitSound();
    TRenderer::Instance();

    SetConfig("installkey", platform->mProgramFolder);
    SetConfig("startupdir", platform->mStartupFolder);
    if (Contains(commandLine, "--cheat"))
        SetConfig("cheatcode", CheatCodeSwitch(commandLine));
    // The pairs behind "options=" are applied after the settings above, so a pair naming one of
    // those is set last.
    ApplyOptionsSwitch(commandLine);
    application->CreateMetricsHandler();
    if (HasPqOption())
        InstallMsnPortalHandler();
    // The plug-ins join as handlers before the three states below are set.
    LoadGameStatePlugins();

    TGameState* gameState = TGameState::Instance();
    gameState->SetState("cmdline", commandLine);
    gameState->SetState("commondatadir", platform->mCommonDataFolder);
    gameState->SetState("userdatadir", platform->mUserDataFolder);

    // The whole game runs inside this call; its return starts the teardown.
    gameMain(application, commandLine);

    delete application;
    return 0;
}

namespace {

// Walks the pairs behind "options=": the name, then where the value starts
// and ends in the command line.
template <typename TVisit>
void VisitOptions(const TString& commandLine, TVisit visit)
{
    const int at = commandLine.Find("options=");
    if (at < 0)
        return;
    const std::string text = commandLine.CStr();
    // The positions passed on count from the start of the whole command line. "options=a=1&b=2"
    // gives ("a", 10, 11) and ("b", 14, 15), the end being exclusive, so a visitor can cut the
    // value from its own copy of the line.
    size_t pos = static_cast<size_t>(at) + 8;
    while (pos < text.size() && text[pos] != ' ') {
        const size_t equals = text.find('=', pos);
        // A last piece without "=" is no pair and ends the walk.
        if (equals == std::string::npos)
            return;
        const size_t value = equals + 1;
        size_t end = text.find('&', value);
        if (end == std::string::npos)
            end = text.find(' ', value);
        const size_t stop = end == std::string::npos ? text.size() : end;
        visit(TString(text.substr(pos, equals - pos).c_str()), value, stop);
        pos = end == std::string::npos ? text.size() : end + 1;
    }
}

} // namespace

void StartTerminationWatch(uint32_t boundMilliseconds)
{
    WatchForTermination(boundMilliseconds);
}

void ApplyOptionsSwitch(const TString& commandLine)
{
    const std::string text = commandLine.CStr();
    VisitOptions(commandLine, [&](const TString& name, size_t value, size_t end) {
        SetConfig(name, TString(text.substr(value, end - value).c_str()));
    });
}

TString RedactedCommandLine(const TString& commandLine)
{
    const std::string text = commandLine.CStr();
    std::string shown;
    size_t copied = 0;
    VisitOptions(commandLine, [&](const TString& name, size_t value, size_t end) {
        if (!IsSecretSetting(name))
            return;
        // copied marks how far the original has been taken over. The text up to and including the
        // "=" is added, then the stars, and copied jumps behind the value. With k secret,
        // "options=k=abc&v=1" becomes "options=k=***&v=1".
        shown += text.substr(copied, value - copied) + "***";
        copied = end;
    });
    // The rest after the last secret value follows unchanged; without any secret value this is the
    // whole line.
    shown += text.substr(copied);
    // Each cheat code is read as CheatCodeSwitch reads the first: what
    // follows the switch and one separator, up to the next space.
    for (size_t cheat = shown.find("--cheat"); cheat != std::string::npos;
         cheat = shown.find("--cheat", cheat + 8)) {
        // "--cheat" has 7 characters and the separator makes 8, so "--cheat=abc -x" becomes
        // "--cheat=*** -x".
        const size_t code = cheat + 8;
        if (code >= shown.size())
            break;
        // Without a further space find gives npos, and the minimum turns that into the end of the
        // line.
        const size_t end = std::min(shown.find(' ', code), shown.size());
        // An empty code is left as it is, so no stars suggest a code that was not given.
        if (end > code)
            shown.replace(code, end - code, "***");
    }
    return TString(shown.c_str());
}

TString CheatCodeSwitch(const TString& commandLine)
{
    const int at = commandLine.Find("--cheat");
    if (at < 0)
        return TString();
    // The code follows the switch and one separator; a switch at the very
    // end of the line has none.
    const TString rest = commandLine.Substring(static_cast<unsigned>(at) + 8);
    const int space = rest.FindChar(' ');
    // "--cheat=abc -x" yields "abc"; with no space behind the code, everything to the end of the
    // line belongs to it.
    return space >= 0 ? rest.Substring(0, space) : rest;
}

void LoadGameStatePlugins()
{
    TGameState* gameState = TGameState::Instance();
    TString name;
    while (FileEnumerate("", name, false)) {
        if (name == TString("foreglance.mqmod") || name.Find(".mqmod") < 0)
            continue;
        auto* plugin = new TDllGameState;
        // A loaded plug-in is handed to the game state and must not be deleted here. One that
        // fails to load was never registered, so it is freed at once.
        if (plugin->Load(name))
            gameState->AddHandler(plugin);
        else
            delete plugin;
    }
}
