// Stores any bytes as a profile's checkpoint and resumes it as the loading
// screen does: the level file that the engine record names is read through
// the level steps against the shipped game data, then every component reads
// its record back. A checkpoint that loads is played for a few frames.
// Whatever the records hold, no read may leave its record and the level
// must run on what was loaded.
//
// The input holds the records in the order of kRecords, each as a 32-bit
// little-endian length and its bytes; a length beyond the input takes the
// rest, and records past the end of the input are empty.
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "fuzz/support/scratchfolder.h"
#include "fuzz/support/shippedassets.h"
#include "game/engine/gameengine.h"
#include "game/tutorials/tutorialsteps.h"
#include "port/system/systemtime.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kRecords[] = {"engine",  "clock",  "level",   "budget",     "matmgr",  "wrkmgr",
                                "lvlmap",  "flow",   "events",  "rain",       "skunk",   "plague",
                                "burglar", "commitable", "uistate", "tutorials", "tutorialtips"};

constexpr int kLevelSteps = 20;
constexpr int kFrames = 8;
constexpr int kFrameMilliseconds = 125;
constexpr unsigned kStartTime = 1000000;

void ShutDown()
{
    engine::GetGameEngine().Shutdown();
}

// One engine over the shipped game data, with one profile and the game's
// tutorials, for the whole run.
engine::CGameEngine& Engine()
{
    static engine::CGameEngine& game = [] () -> engine::CGameEngine& {
        SetManualTime(kStartTime);
        UseScratchDataFolders();
        IndexShippedAssets();
        SetConfig("encryptionkey", "QuorvaneBldr");
        engine::CGameEngine& made = engine::GetGameEngine();
        made.Init();
        made.GetProfiles().CreateProfile("fuzz");
        tutorials::AddTutorials(made.GetTutorials());
        made.LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
        for (int progress = 0, step = 0; !engine::CGameEngine::GetCore()->IsLoaded() && step < kLevelSteps; ++step)
            made.LoadGameDataStep(progress);
        if (!engine::CGameEngine::GetCore()->IsLoaded())
            std::abort();
        std::atexit(ShutDown);
        return made;
    }();
    return game;
}

uint32_t TakeLength(const uint8_t*& data, size_t& size)
{
    uint32_t length = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size)
        length |= static_cast<uint32_t>(*data) << (8 * i);
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::CGameEngine& game = Engine();
    TPrefsDB* store = engine::CGameEngine::GetPrefsDB();
    for (const char* record : kRecords) {
        const size_t length = std::min<size_t>(TakeLength(data, size), size);
        store->SetBinary(std::string("checkpoint_").append(record).c_str(), data, static_cast<int>(length), 0, false);
        data += length;
        size -= length;
    }

    // Every input starts as the first resume of a run does, on a level that
    // nothing has played yet.
    SetManualTime(kStartTime);
    game.StartLevel();
    const int failures = game.GetLoadFailureCount();
    game.LoadLevel("", 0, true);
    for (int progress = 0, step = 0;
         !game.IsLevelDataLoaded() && game.GetLoadFailureCount() == failures && step < kLevelSteps; ++step)
        game.LoadLevelStep(progress);
    if (!game.IsLevelDataLoaded() || game.GetLoadFailureCount() != failures || !game.LoadCheckpoint())
        return 0;

    game.ResumeGame();
    for (int frame = 0; frame < kFrames; ++frame) {
        AdvanceManualTime(kFrameMilliseconds);
        game.Update();
    }
    game.PauseGame();
    return 0;
}
