// Stores any bytes as the tutorials' checkpoint record of a profile whose
// engine holds the game's four tutorials, loads it and runs a frame and an
// event: a record that fits sets the run, any other leaves it unchanged, and
// no read or index leaves the record or the tutorials.
#include "core/platform/filesystem.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"
#include "game/tutorials/customevent.h"
#include "game/tutorials/tutorialsteps.h"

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

// One engine with one profile and the four tutorials for the whole run, in
// a folder removed at exit.
engine::CGameEngine& Engine()
{
    if (gFolder.empty()) {
        char pattern[] = "/tmp/mqfuzz-tutorials-XXXXXX";
        gFolder = mkdtemp(pattern);
        SetDataFolders(gFolder.c_str(), gFolder.c_str(), gFolder.c_str());
        SetConfig("encryptionkey", "QuorvaneBldr");
        engine::GetGameEngine().Init();
        engine::GetGameEngine().GetProfiles().CreateProfile("fuzz");
        tutorials::AddTutorials(engine::GetGameEngine().GetTutorials());
        std::atexit(RemoveFolder);
    }
    return engine::GetGameEngine();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::CGameEngine& game = Engine();
    engine::CTutorialManager& tutorials = game.GetTutorials();
    tutorials.SelectTutorial(-1);
    engine::CGameEngine::GetPrefsDB()->SetBinary("checkpoint_tutorials", data, static_cast<int>(size), 0, false);
    engine::CSerializableBuffer buffer("checkpoint");
    tutorials.Load(buffer);
    engine::CGameEngineChanges changes;
    for (int frame = 0; frame < 3; ++frame)
        tutorials.Update(changes, game.GetClock());
    for (int32_t code : {1000, 1026, 1034, 1043, 1044})
        tutorials.FilterEvent(tutorials::CCustomEvent(code, nullptr));
    return 0;
}
