// Start-up: the whole program through its entry routine, headless, from the
// call to the main menu shown and its first frame step, with a fresh user
// folder each time and the asset files in the file cache from the runs
// before. The program then quits as a player closing the window would. The
// peak resident memory of the process is reported beside it.
#include "bench/level/peakmemory.h"
#include "core/platform/application.h"
#include "core/platform/enginemain.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "game/engine/gameengine.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/shell/windowmanager.h"
#include "port/window/nativewindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// Seconds from the start of a run.
struct TStartFigures {
    double mShown = 0.0;
    double mDrawn = 0.0;
};

// Watches the pump: notes when the main menu is first shown and when the
// pump has come round again a frame step later, then asks the program to
// quit. The main window owns it; the figures outlive it.
class TStartWatch : public TEventSource {
public:
    TStartWatch(TClock::time_point start, TStartFigures& figures) : mStart(start), mFigures(figures) { }

    void Collect(TNativeWindow& window) override
    {
        if (mQuitPosted || !ui::IsMainWindowCreated())
            return;
        const TClock::time_point now = TClock::now();
        if (mFigures.mShown == 0.0) {
            if (ui::IsWindowVisible(ui::GetWindowManager().GetCached(ui::CWindowManager::Slot::MainMenu)))
                mFigures.mShown = Seconds(now);
            return;
        }
        // The frame step draws at most every 12 ms: one has run since.
        if (Seconds(now) - mFigures.mShown < 0.013)
            return;
        mFigures.mDrawn = Seconds(now);
        window.PostQuit(0);
        mQuitPosted = true;
    }
    void Wait(TNativeWindow&, unsigned) override { }

    double Seconds(TClock::time_point now) const { return std::chrono::duration<double>(now - mStart).count(); }

private:
    TClock::time_point mStart;
    TStartFigures& mFigures;
    bool mQuitPosted = false;
};

// Handed to the program as it starts.
std::unique_ptr<TStartWatch> gWatch;

void InstallAndRun(TApplication* application, const TString& commandLine)
{
    application->GetPlatform()->GetMainWindow().SetEventSource(std::move(gWatch));
    GameMain(application, commandLine);
}

void BM_StartToMainMenu(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char folder[] = "/tmp/mqbench-start-XXXXXX";
    const fs::path root = mkdtemp(folder);
    fs::create_directories(root / "work");
    fs::create_directory_symlink(MQ_ASSETS_DIR, root / "work/assets");
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    fs::create_directories(root / "run");
    const fs::path previous = fs::current_path();
    double shown = 0.0, drawn = 0.0;
    int run = 0;
    for (auto _ : state) {
        // A new player each time: no preferences yet.
        setenv("XDG_DATA_HOME", (root / ("data" + std::to_string(run++))).c_str(), 1);
        TStartFigures figures;
        const TClock::time_point start = TClock::now();
        gWatch = std::make_unique<TStartWatch>(start, figures);
        engine::ResetGameEngine();
        SetStartupSettings();
        const std::string commandLine = "-wd=" + (root / "work").string() + " --multiple";
        EngineMain(commandLine.c_str(), 1, &InstallAndRun, false);
        shown += figures.mShown;
        drawn += figures.mDrawn;
        state.SetIterationTime(figures.mDrawn);
        ClearSettings();
        fs::current_path(previous);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["menu_shown_ms"] = shown / runs * 1000.0;
    state.counters["first_frame_ms"] = drawn / runs * 1000.0;
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

// Five starts: the first fills the file cache, the others start warm.
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
