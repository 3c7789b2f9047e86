// Stores any bytes as each checkpoint record of a profile and loads the
// components that read them: their reads must stay inside the record,
// whatever its length.
#include "core/platform/filesystem.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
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
        std::atexit(RemoveFolder);
    }
    return engine::GetGameEngine();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::CGameEngine& game = Engine();
    TPrefsDB* store = engine::CGameEngine::GetPrefsDB();
    for (const char* key : {"checkpoint_clock", "checkpoint_level", "checkpoint_uistate", "checkpoint_tutorials",
                            "checkpoint_tutorialtips"})
        store->SetBinary(key, data, static_cast<int>(size), 0, false);
    engine::CSerializableBuffer buffer("checkpoint");
    game.GetClock().Load(buffer);
    engine::CGameEngine::GetLevel()->Load(buffer);
    game.GetUiState().Load(buffer);
    game.GetTutorials().Load(buffer);
    game.GetTips().Load(buffer);
    return 0;
}
