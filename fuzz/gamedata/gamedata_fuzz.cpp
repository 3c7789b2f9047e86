// Reads any bytes as each of the game-data files at once (main file,
// structures file and story file share one document) through every
// game-data step, and as a story scene of either kind. The parser must
// neither read nor write past a list or a text, whatever the file holds.
#include "core/platform/memoryfile.h"
#include "core/platform/xmlnode.h"
#include "game/core/core.h"
#include "game/core/coreparser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The game data is tens of megabytes: one object serves every input, as
    // one serves the program from start to end.
    static core::CCore* const gameData = new core::CCore;
    core::CCoreParser parser;
    parser.SetFileInfo("SIM", "0.1", "TheQuorvane");
    RegisterMemoryFile("fuzz.xml", data, static_cast<unsigned>(size));
    parser.LoadMedals("fuzz.xml", *gameData);
    parser.LoadGameFiles("fuzz.xml", "fuzz.xml", "fuzz.xml", *gameData);

    // Every step runs, also when the file information would have stopped
    // the load.
    TXmlNode document;
    document.ParseText(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    TXmlNode* root = document.FindChild("root");
    gameData->PrepareGameData("fuzz.xml", "fuzz.xml", "fuzz.xml", root, root, root);
    for (int step = 0; step < 8;)
        parser.LoadGameDataStep(*gameData, step);

    static core::CStoryNps* const narrated = new core::CStoryNps;
    static core::CStoryDlg* const dialogue = new core::CStoryDlg;
    narrated->Parse("fuzz.xml", root, parser);
    dialogue->Parse("fuzz.xml", root, parser);
    RegisterMemoryFile("fuzz.xml", nullptr, 0);
    return 0;
}
