#pragma once
// Opening web and mail addresses in the user's programs.

// True for the address forms the program may hand on: http:, https: and
// mailto: (any case), without control characters.
bool IsOpenableAddress(const char* address);

// Starts the program (xdg-open when null or empty) with the address as its
// one argument, without a shell, and does not wait for it. False when the
// address is refused or the program cannot be started.
bool OpenAddress(const char* address, const char* program);

// Where accepted addresses go instead of a started program, so tests can
// see what would be opened.
class TAddressOpener {
public:
    virtual ~TAddressOpener() = default;
    virtual bool Open(const char* address, const char* program) = 0;
};

// Installs an opener (not owned); null returns to starting the program.
void SetAddressOpener(TAddressOpener* opener);
