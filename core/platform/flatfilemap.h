#pragma once
// ".mqp" archives and the back end of their members. An archive is the
// magic "MQPK", an int32 member count, one record per member (uint8 name
// length, the name, int32 offset and int32 size from the start of the
// file) and the member bytes anywhere behind the records, all little-endian.
// Mounting maps the archive read-only and enters every member into the file
// index under the location "@<archive>:<offset>,<size>"; an open member
// reads straight from the mapped view.
#include "core/platform/file.h"

#include <memory>

class TFileMapData;

class TFlatFileMap : public TFileData {
public:
    bool Open(const TString& location, int mode) override;
    void Close() override;
    void Unget() override;
    void Seek(int offset, int origin) override;
    int Length() override { return mSize; }
    int Tell() override { return mPosition; }
    int Read(void* buffer, int count) override;
    // Archives are read-only: a write or append open succeeds, every write
    // stores nothing.
    int Write(const void*, int) override { return 0; }
    bool Eof() override { return mEnd; }

private:
    int mMode = 0;
    // Keeps the archive's mapping alive while the member is open.
    std::shared_ptr<TFileMapData> mMapping;
    const unsigned char* mData = nullptr;
    int mSize = 0;
    int mPosition = 0;
    bool mEnd = false;
};

// Mounts every archive of a native folder (files whose names contain
// ".mqp"), in name order, so that later archives win for a member name.
void MountArchives(const TString& folder);

// Mounts one archive by its virtual name. Mounting a path again reuses its
// archive number.
void MountArchive(const TString& path);
