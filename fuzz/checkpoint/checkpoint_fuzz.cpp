// Stores any bytes as each checkpoint record of a profile and loads the
// components that read them: their reads must stay inside the record,
// whatever its length.
#include "core/platform/filesystem.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string gFolder;

void RemoveFolder()
{
    engine::GetGameEngine().Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

// Definitions the map's entity records name ("HOUS", "CAMP", "MILL", "ROCK",
// "APPL"), the workers and materials they and the stock refer to, and the
// event that the events record and a pending effect may name ("CLPL"), so
// that whole records resolve.
void DefineLevel()
{
    core::CCore& data = *engine::CGameEngine::GetCore();
    for (const char* id : {"ARCH", "BUIL", "SCUL", "GARD"}) {
        core::CWorker& worker = *data.mWorkers.TakeSlot();
        worker.mId = worker.mType = core::MakeId(id);
    }
    for (const char* id : {"MT01", "MT02", "MT03", "MT04", "MT05"}) {
        core::CMaterial& material = *data.mMaterials.TakeSlot();
        material.mId = material.mType = core::MakeId(id);
    }
    core::CCost builder;
    builder.mAmount = 1;
    builder.mWorker = data.FindWorker(core::MakeId("BUIL"));
    core::CLevel& level = *engine::CGameEngine::GetLevelData();
    core::CStructure& house = *level.mStructures.TakeSlot();
    house.mId = core::MakeId("HOUS");
    house.mSizeX = house.mSizeY = 2;
    for (int i = 0; i < 3; ++i) {
        core::CStructureStep& step = *house.mSteps.TakeSlot();
        step.mDuration = 5.0f;
        step.mResources.Append(builder);
    }
    core::CSupport& camp = *level.mSupports.TakeSlot();
    camp.mId = core::MakeId("CAMP");
    camp.mType = 1;
    camp.mSteps.TakeSlot()->mResources.Append(builder);
    core::CProcessing& mill = *level.mProcessings.TakeSlot();
    mill.mId = core::MakeId("MILL");
    mill.mSteps.TakeSlot()->mResources.Append(builder);
    core::CObstacle& rock = *level.mObstacles.TakeSlot();
    rock.mId = core::MakeId("ROCK");
    rock.mStep.mResources.Append(builder);
    level.mFruitTrees.TakeSlot()->mId = core::MakeId("APPL");
    level.mEvents.TakeSlot()->mType = core::kEventClientPleased;
    engine::CLevel& running = *engine::CGameEngine::GetLevel();
    running.mMaterials.Reset();
    running.mWorkers.Reset();
}

// One engine with one profile for the whole run, in a folder removed at exit.
engine::CGameEngine& Engine()
{
    if (gFolder.empty()) {
        char pattern[] = "/tmp/mqfuzz-checkpoint-XXXXXX";
        gFolder = mkdtemp(pattern);
        SetDataFolders(gFolder.c_str(), gFolder.c_str(), gFolder.c_str());
        SetConfig("encryptionkey", "QuorvaneBldr");
        engine::GetGameEngine().Init();
        engine::GetGameEngine().GetProfiles().CreateProfile("fuzz");
        DefineLevel();
        std::atexit(RemoveFolder);
    }
    return engine::GetGameEngine();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::CGameEngine& game = Engine();
    TPrefsDB* store = engine::CGameEngine::GetPrefsDB();
    for (const char* key :
         {"checkpoint_clock", "checkpoint_level", "checkpoint_budget", "checkpoint_matmgr", "checkpoint_wrkmgr",
          "checkpoint_lvlmap", "checkpoint_flow", "checkpoint_events", "checkpoint_rain", "checkpoint_skunk",
          "checkpoint_plague", "checkpoint_burglar", "checkpoint_commitable", "checkpoint_uistate",
          "checkpoint_tutorials", "checkpoint_tutorialtips"})
        store->SetBinary(key, data, static_cast<int>(size), 0, false);
    engine::CSerializableBuffer buffer("checkpoint");
    game.GetClock().Load(buffer);
    engine::CGameEngine::GetLevel()->Load(buffer);
    game.GetUiState().Load(buffer);
    game.GetTutorials().Load(buffer);
    game.GetTips().Load(buffer);
    return 0;
}
