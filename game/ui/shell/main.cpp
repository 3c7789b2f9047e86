// The program's entry: the arguments become one command line, as the
// framework's switches expect, and the game runs.
#include "game/ui/shell/gamemain.h"
#include "port/system/terminationwatch.h"

#include <cstring>

namespace {

// After SIGINT or SIGTERM the game ends in order; what holds it longer is
// cut short, so that it is gone within a second in every state.
constexpr uint32_t kTerminationGraceMilliseconds = 500;

} // namespace

int main(int argc, char** argv)
{
    WatchForTermination(kTerminationGraceMilliseconds);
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
