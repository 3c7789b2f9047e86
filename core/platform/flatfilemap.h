#pragma once
// The back end of "@" locations (members of mounted ".mqp" archives) and the
// mounting of a folder's archives. Until archives are supported no location
// of this form exists: mounting finds nothing and opens fail.
#include "core/platform/file.h"

class TFlatFileMap : public TFileData {
public:
    bool Open(const TString&, int) override { return false; }
    void Close() override {}
    void Unget() override {}
    void Seek(int, int) override {}
    int Length() override { return 0; }
    int Tell() override { return 0; }
    int Read(void*, int) override { return 0; }
    int Write(const void*, int) override { return 0; }
    bool Eof() override { return true; }
};

// Mounts every archive file of a native folder into the file index.
void MountArchives(const TString& folder);
