// Opening web and mail addresses in the user's programs.
#include "port/window/openaddress.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

namespace {

TAddressOpener* gOpener = nullptr;

} // namespace

void SetAddressOpener(TAddressOpener* opener)
{
    gOpener = opener;
}

bool IsOpenableAddress(const char* address)
{
    if (!address)
        return false;
    for (const char* p = address; *p; ++p) {
        // Where plain char is signed, a UTF-8 byte such as 0xC3 would be negative and fall below
        // 0x20; the cast keeps it at 195, so it passes.
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return strncasecmp(address, "http://", 7) == 0 || strncasecmp(address, "https://", 8) == 0
           || strncasecmp(address, "mailto:", 7) == 0;
}

bool OpenAddress(const char* address, const char* program)
{
    if (!IsOpenableAddress(address))
        return false;
    // The opener sees just addresses that passed the check, but gets program as the caller gave
    // it, null or empty included.
    if (gOpener)
        return gOpener->Open(address, program);
    std::string file = program && *program ? program : "xdg-open";
    // argv needs writable strings, so both texts are copied; the copies must live until
    // posix_spawnp returns.
    std::string argument = address;
    char* argv[] = {file.data(), argument.data(), nullptr};

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The opened program outlives a game that ends, and no terminal signal
    // meant for the game reaches it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int failure = posix_spawnp(&child, file.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0)
        return false;
    // Waiting in a detached thread reaps the child when it ends, so no zombie stays behind. The id
    // is captured by value because this function returns first.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
