// The program's entry: the arguments become one command line, as the
// framework's switches expect, and the game runs.
#include "core/platform/enginemain.h"
#include "game/ui/shell/gamemain.h"

#include <cstring>

namespace {

// After SIGINT or SIGTERM the game ends in order when it can within this
// bound, and at once when it cannot.
constexpr uint32_t kTerminationMilliseconds = 1000;

} // namespace

int main(int argc, char** argv)
{
    StartTerminationWatch(kTerminationMilliseconds);
    TString commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine.AppendChar(' ');
        const bool quote = std::strchr(argv[i], ' ') != nullptr;
        if (quote)
            commandLine.AppendChar('"');
        commandLine.Append(argv[i]);
        if (quote)
            commandLine.AppendChar('"');
    }
    return WinMain(commandLine, 1);
}
