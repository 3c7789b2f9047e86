// The program's entry: the arguments become one command line, as the
// framework's switches expect, and the game runs.
#include "game/ui/shell/gamemain.h"

#include <cstring>

int main(int argc, char** argv)
{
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
