#pragma once
// One open listing of a native folder; "." and ".." are never returned.
#include "core/platform/string.h"

class TFileFinder {
public:
    TFileFinder() = default;
    explicit TFileFinder(const char* folder);
    ~TFileFinder();
    TFileFinder(const TFileFinder&) = delete;
    TFileFinder& operator=(const TFileFinder&) = delete;

    // Closes an open listing and, given a folder, opens one on it.
    void Open(const char* folder);

    // The next entry. Without isFolder, folders are skipped.
    bool Next(TString& name, bool* isFolder = nullptr);

private:
    void Close();

    void* mDir = nullptr;
    TString mFolder;
};
