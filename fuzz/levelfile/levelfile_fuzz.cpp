// Reads any bytes as a level file through all its steps, against the game
// data that ships. The level object is reused for every input, as the
// engine reuses it for every level.
#include "core/platform/memoryfile.h"
#include "fuzz/support/shippedassets.h"
#include "game/core/core.h"
#include "game/core/coreparser.h"
#include "game/core/level.h"

#include <cstddef>
#include <cstdint>

namespace {

struct TShippedData {
    core::CCoreParser mParser;
    core::CCore* mCore = new core::CCore;
    core::CLevel* mLevel = new core::CLevel;

    TShippedData()
    {
        IndexShippedAssets();
        mParser.SetFileInfo("SIM", "0.1", "TheQuorvane");
        mParser.LoadGameFiles("thequorvane.xml", "structures.xml", "story.xml", *mCore);
        for (int step = 0; step < 7;)
            mParser.LoadGameDataStep(*mCore, step);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TShippedData* const shipped = new TShippedData;
    RegisterMemoryFile("levels/fuzz.map", data, static_cast<unsigned>(size));
    if (shipped->mParser.LoadLevelFile("levels/fuzz.map", *shipped->mLevel, *shipped->mCore)) {
        for (int step = 0; step < 11;)
            shipped->mParser.LoadLevelStep(*shipped->mLevel, *shipped->mCore, step);
    }
    RegisterMemoryFile("levels/fuzz.map", nullptr, 0);
    return 0;
}
