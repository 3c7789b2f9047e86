// The level screen at its busiest, frame by frame as the program runs it:
// the largest shipped level (level 34: the widest map and the most
// structures) with every structure it offers placed and built, the last few
// still under way with their workers walking to them, rain falling, the
// skunk on the estate, the plague among the workers, the fireworks of the
// structures just finished, and the side panel and heads-up displays open.
// One frame is the window timers (the main window's runs the engine's and
// the screen manager's updates), then the frame step that draws the screen
// and presents it to a hidden window, on one core and the manual clock
// moved on by one 16 ms timer tick. The counters split the frame, in the
// main thread's processor time, into update, drawing and presenting;
// presenting is timed by presenting the drawn frame once more. The process's
// peak resident memory is reported beside them.
#include "bench/level/peakmemory.h"
#include "core/graphics/dxcontext.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/platformevent.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/platform/winplatform.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmap.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/levelmapsupport.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"
#include "port/system/systemtime.h"
#include "tests/support/supplysite.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 34;
constexpr unsigned kFrameMilliseconds = 16;
// Structures left under way, their workers on the road.
constexpr int kUnfinished = 3;

// The calling thread's processor time: the frame runs on one thread, and
// unlike the wall clock this does not stretch while other programs keep the
// processors busy.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

engine::CLevel& Level()
{
    return *engine::CGameEngine::GetLevel();
}

// The program's objects headless on the assembled assets, a player profile
// and the level open on the level screen.
class TBusyLevel {
public:
    TBusyLevel()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char folder[] = "/tmp/mqbench-level-XXXXXX";
        mFolder = mkdtemp(folder);
        SetManualTime(1000000);
        SetDataFolders((mFolder / "user").c_str(), (mFolder / "common").c_str(), (mFolder / "desktop").c_str());
        SetConfig("encryptionkey", "QuorvaneBldr");
        SetConfig("encryptionkeysuffix", "Mq7");
        // Instant completion builds the estate before the frames are timed.
        SetConfig("cheatmode", "1");
        mPlatform = new TWinPlatform("--multiple", 1, true);
        mApplication = new TApplication(mPlatform);
        mPlatform->CreateMainWindow();
        TRenderer::Instance();
        mApplication->SetDisplay(800, 600, false);
        mWindows = mApplication->GetWindowManager();
        fs::current_path(fs::path(MQ_ASSETS_DIR).parent_path());
        ScanAssetFolder("assets", TString());
        mApplication->GetStringTable()->LoadFile(TString("::" MQ_ASSETS_DIR "/strings.xml"));
        for (const TGameWindowType& type : GetGameWindowTypes())
            mWindows->AddWindowType(type.mName, type.mFactory);
        engine::ResetGameEngine();
        Engine().Init();
        // The main window as the screen script builds it, with its frame
        // timer.
        mWindows->RunLuaString(
            mWindows->GetTopModal(), "CMainWindow{ name = 'MainWindow', x = 0, y = 0, w = 800, h = 600 }()");
        ui::GetWindowManager().SetTutorialsSkipped(true);
        Engine().GetProfiles().CreateProfile("Ann");
        Load();
        ui::GetWindowManager().OpenLevelScreen();
        MakeBusy();
    }

    ~TBusyLevel()
    {
        ui::GetWindowManager().ClearCache();
        Engine().Shutdown();
        engine::ResetGameEngine();
        WYFacebook::TFacebookManager::Shutdown();
        delete mApplication;
        ClearFileIndex();
        ClearSettings();
        UseRealTime();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }

    bool IsReady() const { return ui::IsMainWindowCreated() && engine::CGameEngine::GetLevel() && mBuilt > 0; }
    int GetBuilt() const { return mBuilt; }
    int GetSites() const { return mSites; }

    // As the program's idle pass: the windows closed since the last pass
    // deleted, then the window timers and the messages they post, the
    // engine's and the screens' update.
    void Update()
    {
        AdvanceManualTime(kFrameMilliseconds);
        // Every event the pump hands over first deletes the windows closed
        // since the last one; this one does nothing more.
        TPlatformEvent flush;
        flush.type = kEventActivation;
        mWindows->HandleEvent(flush);
        mWindows->GetTopModal()->RunTasks(kIdlePass);
        mWindows->DeliverMessages();
    }
    // Draws the screen and presents it, as the frame step does.
    void Draw() { mWindows->FrameStep(); }
    void PresentAgain() { TPlatform::Instance()->GetContext()->PresentFrame(); }

private:
    void Load()
    {
        Engine().LoadCommonAssets();
        Engine().LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
        for (int progress = 0, calls = 0; !engine::CGameEngine::GetCore()->IsLoaded() && calls < 20; ++calls)
            Engine().LoadGameDataStep(progress);
        for (int progress = 0, calls = 0; calls < 1000 && !Engine().GetAssets().AreGameAssetsLoaded(); ++calls)
            Engine().LoadGameAssetsStep(progress);
        const std::string file = "levels/level" + std::to_string(kLevel) + ".map";
        Engine().LoadLevel(file.c_str(), kLevel, false);
        for (int progress = 0, calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
            Engine().LoadLevelStep(progress);
        // Every hazard comes at once and lasts.
        core::CLevel& data = *engine::CGameEngine::GetLevelData();
        data.mRain.mProbability = 100;
        data.mRain.mMinDelay = 1;
        data.mRain.mMaxOccurrences = 100;
        data.mRain.mMinDuration = data.mRain.mMaxDuration = 10000;
        data.mSkunk.mProbability = 100;
        data.mSkunk.mMinDelay = 1;
        data.mSkunk.mMinAppeal = 0;
        data.mSkunk.mMaxOccurrences = 100;
        data.mPlague.mProbability = 100;
        data.mPlague.mMinDelay = 1;
        data.mPlague.mMaxOccurrences = 100;
        for (int progress = 0, calls = 0; !Engine().GetAssets().AreLevelAssetsLoaded() && calls < 1000; ++calls)
            Engine().LoadLevelAssetsStep(progress, false);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Update();
            Draw();
        }
    }

    // The sites the level file leaves waiting and each structure the level
    // offers, placed on the first free spot of the map, and every support
    // and processing building it offers that does not stand yet, ordered;
    // all but the last few built at once, their materials and workers given
    // as the shop would.
    void MakeBusy()
    {
        // The briefing accepted once the screen has faded in; time runs, the
        // skunk may come.
        Frames(80);
        ClickOn("Button_Accept");
        Frames(30);
        Level().mSkunk.mArmed = true;
        Level().mBudget.AddMoney(1000000);
        Frames(1);
        engine::CLevelMap& map = Level().mMap;
        std::vector<engine::CStructure*> sites;
        // The sites the level file leaves waiting off the map, as the
        // objectives offer them in the shop.
        std::vector<engine::CLevelMapStructure*> waiting;
        map.GetStructures(&waiting, true);
        for (engine::CLevelMapStructure* structure : waiting) {
            if (!structure->IsActive() && !structure->IsComplete() && Place(structure))
                sites.push_back(structure);
        }
        // Supports and processing buildings start when ordered: those the
        // level file placed waiting, then those it offers that do not stand
        // yet, each prepared in the next free slot as it is ordered.
        std::vector<engine::CLevelMapSupport*> supports;
        map.GetSupports(&supports, true);
        for (engine::CLevelMapSupport* support : supports) {
            if (!support->IsComplete() && Level().BuildSupport(support) == engine::CLevel::kDone)
                sites.push_back(support);
        }
        std::vector<const core::CSupport*> supportsOffered;
        map.GetEnabledSupports(&supportsOffered, true);
        for (const core::CSupport* definition : supportsOffered) {
            engine::CLevelMapSupport* support = map.PrepareSupport(definition->mType);
            if (support && Level().BuildSupport(support) == engine::CLevel::kDone)
                sites.push_back(support);
        }
        std::vector<engine::CLevelMapProcessing*> processings;
        map.GetProcessings(&processings, true);
        for (engine::CLevelMapProcessing* processing : processings) {
            if (!processing->IsComplete() && Level().BuildProcessing(processing) == engine::CLevel::kDone)
                sites.push_back(processing);
        }
        std::vector<const core::CProcessing*> processingsOffered;
        map.GetEnabledProcessings(&processingsOffered, true);
        for (const core::CProcessing* definition : processingsOffered) {
            engine::CLevelMapProcessing* processing = map.PrepareProcessing(definition->mType);
            if (processing && Level().BuildProcessing(processing) == engine::CLevel::kDone)
                sites.push_back(processing);
        }
        std::vector<const core::CStructure*> offered;
        map.GetEnabledLivingQuarters(&offered, false);
        map.GetEnabledDecoratives(&offered, false);
        map.GetEnabledEntertainments(&offered, false);
        map.GetEnabledOrnaments(&offered, false);
        for (const core::CStructure* definition : offered) {
            engine::CLevelMapStructure* structure = map.PrepareStructure(definition->mType);
            if (structure && Place(structure))
                sites.push_back(structure);
        }
        mSites = static_cast<int>(sites.size());
        for (size_t i = 0; i < sites.size(); ++i) {
            if (i + kUnfinished < sites.size())
                Build(*sites[i]);
            else
                SupplySite(Engine(), *sites[i]);
        }
        // Rain, skunk and plague arrive within these seconds of game time.
        Frames(60);
    }

    // A left click in the middle of the level panel's button, as the player
    // makes it.
    void ClickOn(const char* name)
    {
        TWindow* flow = ui::GetWindowManager().GetCached(ui::CWindowManager::Slot::LevelFlow);
        TWindow* button = flow ? flow->FindChild(name, -1) : nullptr;
        if (!button)
            return;
        const TRect rect = button->GetRect();
        TPoint middle{(rect.mRight - rect.mLeft) / 2, (rect.mBottom - rect.mTop) / 2};
        button->ClientToScreen(middle);
        ui::GetCursor().OnMouseMove(middle.x, middle.y);
        for (int type : {kEventMouseMove, kEventLeftDown, kEventLeftUp})
            ui::GetWindowManager().DispatchMouse(middle, type, 0);
    }

    // Puts the structure on the first free spot of the map, as a click
    // there would.
    bool Place(engine::CLevelMapStructure* structure)
    {
        const core::CLevel& data = *engine::CGameEngine::GetLevelData();
        for (int y = 100; y < data.mMapHeight - 60; y += 24) {
            for (int x = 60; x < data.mMapWidth - 60; x += 24) {
                if (Level().TryPlaceStructure(structure, TPoint{x, y}) == engine::CLevel::kDone)
                    return true;
            }
        }
        return false;
    }

    void Build(engine::CStructure& structure)
    {
        Engine().SetInstantCompletion(true);
        // Instant completion finishes each phase once its workers are there;
        // they still walk, so this takes up to a minute of game time.
        for (int frame = 0; frame < 4000 && !structure.IsComplete(); ++frame) {
            if (frame % 50 == 0)
                SupplySite(Engine(), structure);
            Update();
        }
        Engine().SetInstantCompletion(false);
        if (structure.IsComplete())
            ++mBuilt;
    }

    fs::path mFolder;
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
    TWindowManager* mWindows = nullptr;
    int mBuilt = 0;
    int mSites = 0;
};

void BM_LevelFrame(benchmark::State& state)
{
    TBusyLevel level;
    if (!level.IsReady()) {
        state.SkipWithError("the level did not open or nothing could be built");
        return;
    }
    double update = 0.0, drawn = 0.0, present = 0.0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        level.Update();
        const double updated = ThreadSeconds();
        level.Draw();
        const double shown = ThreadSeconds();
        state.PauseTiming();
        const double again = ThreadSeconds();
        level.PresentAgain();
        present += ThreadSeconds() - again;
        state.ResumeTiming();
        update += updated - start;
        drawn += shown - updated;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["built"] = level.GetBuilt();
    state.counters["sites"] = level.GetSites();
    state.counters["update_ms"] = update / frames * 1000.0;
    state.counters["draw_ms"] = (drawn - present) / frames * 1000.0;
    state.counters["present_ms"] = present / frames * 1000.0;
    state.counters["update_share"] = update / (update + drawn);
    state.counters["draw_share"] = (drawn - present) / (update + drawn);
    state.counters["present_share"] = present / (update + drawn);
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
// The fireworks of the last finished structures last some three seconds of
// game time: 180 frames stay within them.
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(180)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
