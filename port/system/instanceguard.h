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

    // Takes the lock "<name>_MUTEX" in the runtime folder, else in the
    // fallback folder. False when another process holds it.
    bool Acquire(const std::string& name, const std::string& fallbackFolder);
    void Release();
    bool IsHeld() const { return mDescriptor >= 0; }

private:
    int mDescriptor = -1;
};
