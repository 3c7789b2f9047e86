// The program's entry: the arguments become one command line, as the
// framework's switches expect, and the game runs.
#include "game/ui/shell/gamemain.h"
#include "port/system/terminationwatch.h"

#include <cstring>

namespace {

// After SIGINT or SIGTERM the game ends in order; what keeps the request
// from the event pump longer than a slow start takes is cut short, so that
// it is gone in every state. An orderly end that waits on the metrics site
// is bounded too.
constexpr uint32_t kTerminationGraceMilliseconds = 3000;
constexpr uint32_t kOrderlyEndMilliseconds = 10000;

} // namespace

int main(int argc, char** argv)
{
    WatchForTermination(kTerminationGraceMilliseconds, kOrderlyEndMilliseconds);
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
