#pragma once
// Keeps the program to one running instance: an exclusive lock on a file
// named after the program, released when the guard goes away (or the
// process ends, however it ends).
#include <string>

class TInstanceGuard {
public:
    TInstanceGuard() = default;
    ~TInstanceGuard();
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // Takes the lock "<name>_MUTEX" in the runtime folder when there is
    // one, else in the fallback folder, which is made when missing. False
    // when another process holds it; true as well when no lock file could
    // be opened at all (IsHeld tells).
    bool Acquire(const std::string& name, const std::string& fallbackFolder);
    void Release();
    bool IsHeld() const { return mDescriptor >= 0; }
    // The lock file of the last Acquire.
    const std::string& GetPath() const { return mPath; }

private:
    int mDescriptor = -1;
    std::string mPath;
};
