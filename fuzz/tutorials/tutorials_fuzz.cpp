// Stores any bytes as the tutorials' checkpoint record of a profile whose
// engine holds the game's four tutorials, loads it and runs a frame and an
// event: a record that fits sets the run, any other leaves it unchanged, and
// no read or index leaves the record or the tutorials.
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "fuzz/support/scratchfolder.h"
#include "game/engine/customevent.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"
#include "game/tutorials/tutorialsteps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void ShutDown()
{
    engine::GetGameEngine().Shutdown();
}

// One engine with one profile and the four tutorials for the whole run.
engine::CGameEngine& Engine()
{
    static engine::CGameEngine& game = []() -> engine::CGameEngine& {
        UseScratchDataFolders();
        SetConfig("encryptionkey", "QuorvaneBldr");
        engine::CGameEngine& made = engine::GetGameEngine();
        made.Init();
        made.GetProfiles().CreateProfile("fuzz");
        tutorials::AddTutorials(made.GetTutorials());
        std::atexit(ShutDown);
        return made;
    }();
    return game;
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
