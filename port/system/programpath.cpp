// Where the running program lives.
#include "port/system/programpath.h"

#include <climits>
#include <cstdlib>

// Resolves the /proc/self/exe link and cuts the path after its last slash: "/opt/game/run" gives
// "/opt/game/".
std::string GetProgramPath()
{
    char resolved[PATH_MAX];
    if (!realpath("/proc/self/exe", resolved))
        return std::string();
    return std::string(resolved);
}

std::string GetProgramFolder()
{
    const std::string path = GetProgramPath();
    const std::string::size_type slash = path.rfind('/');
    // An unresolved path is empty and ends here, as the current directory.
    if (slash == std::string::npos)
        return std::string("./");
    return path.substr(0, slash + 1);
}
