// The system's folders for the program's data, after the XDG base directories.
#include "port/system/datafolders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// Works out folder paths from environment variables, the home folder and the user-dirs.dirs file,
// and creates folders on request. The lookups try their sources in a fixed order and return an
// empty string when none yields a path, so callers must test for that before appending to the
// result. Unset and empty variables count alike.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The XDG_DESKTOP_DIR line of user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop".
std::string DesktopFromUserDirs(const std::string& home)
{
    const std::string configHome = Environment("XDG_CONFIG_HOME").empty() ? home + "/.config" : Environment("XDG_CONFIG_HOME");
    std::ifstream in(configHome + "/user-dirs.dirs");
    const std::string key = "XDG_DESKTOP_DIR=";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With a home of /home/user, "$HOME/Desktop" has lost its quotes by now and becomes
        // /home/user/Desktop.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        return value;
    }
    return std::string();
}

} // namespace

std::string GetDataHomeFolder()
{
    const std::string data = Environment("XDG_DATA_HOME");
    // The XDG rules accept absolute paths only, so a relative value falls through to the default.
    if (!data.empty() && data[0] == '/')
        return data;
    const std::string home = Environment("HOME");
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string GetDesktopFolderPath()
{
    const std::string desktop = Environment("XDG_DESKTOP_DIR");
    if (!desktop.empty())
        return desktop;
    const std::string home = Environment("HOME");
    if (home.empty())
        return std::string();
    const std::string configured = DesktopFromUserDirs(home);
    if (!configured.empty())
        return configured;
    return IsFolder(home + "/Desktop") ? home + "/Desktop" : std::string();
}

bool CreateFolderPath(const std::string& path)
{
    // Starting at 1 skips the root slash: "/a/b/c" makes "/a" and "/a/b" here and the full path
    // below. Results are ignored because parents often exist already; a real failure shows in the
    // last step.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also reported for a plain file of that name, so the type decides.
    return IsFolder(path);
}
