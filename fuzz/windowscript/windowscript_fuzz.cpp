// Runs any bytes as a window script in the running game: the game is
// started as its main routine starts it (its window types, the engine, the
// social module and the screen script, which opens the main menu), then
// each input runs in the window script on a modal layer of its own, with
// the window interface and the game's functions, and the game plays a few
// frames before the layer is closed again. Script errors and a spent
// instruction budget are not findings; a sanitizer report, a crash or a
// hang is.
#include "core/platform/application.h"
#include "core/platform/platformevent.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "fuzz/support/fuzzapplication.h"
#include "fuzz/support/scriptbudget.h"
#include "game/ui/shell/gamemain.h"
#include "port/system/systemtime.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr unsigned kStartTime = 1000000;
constexpr int kFrameMilliseconds = 16;
constexpr int kStartFrames = 60;
constexpr int kFrames = 6;
constexpr char kLayer[] = "FuzzLayer";

// Frames of the game as its main loop runs them, on the manual clock.
void PlayFrames(TApplication& application, int frames)
{
    TWindowManager* windows = application.GetWindowManager();
    for (int frame = 0; frame < frames; ++frame) {
        AdvanceManualTime(kFrameMilliseconds);
        TPlatformEvent event;
        application.GetNextEvent(event);
        windows->HandleEvent(event);
    }
}

TApplication& Game()
{
    static TApplication& application = []() -> TApplication& {
        SetManualTime(kStartTime);
        SetStartupSettings();
        TApplication& made = FuzzApplication();
        StartGame(&made);
        InstallScriptBudget(made.GetWindowManager()->GetWindowScript()->GetState());
        PlayFrames(made, kStartFrames);
        return made;
    }();
    return application;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TApplication& application = Game();
    TWindowManager* windows = application.GetWindowManager();
    auto* layer = new TModalWindow;
    layer->SetName(kLayer);
    windows->PushModal(layer);
    RefillScriptBudget();
    windows->RunLuaString(layer, TString(reinterpret_cast<const char*>(data), static_cast<unsigned>(size)));
    PlayFrames(application, kFrames);
    windows->DoPopModal(kLayer);
    PlayFrames(application, 1);
    return 0;
}
