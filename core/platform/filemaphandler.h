#pragma once
// Read-only mappings of whole files. A TFileMapHandler names one mounted
// archive; the mapping itself lives in a TFileMapData shared by the handler
// and by every archive member opened from it, so a member keeps reading
// valid bytes even when its archive is mounted again meanwhile.
#include "core/platform/string.h"

#include <cstddef>
#include <memory>

class TFileMapData {
public:
    TFileMapData() = default;
    ~TFileMapData();
    TFileMapData(const TFileMapData&) = delete;
    TFileMapData& operator=(const TFileMapData&) = delete;

    // Maps the whole file; a leading "::" is dropped. Closes first.
    bool Open(const TString& path);
    void Close();

    const unsigned char* GetView() const { return mView; }
    size_t GetSize() const { return mSize; }

private:
    int mFile = -1;
    const unsigned char* mView = nullptr;
    size_t mSize = 0;
};

class TFileMapHandler {
public:
    // A handler with a new, closed mapping.
    TFileMapHandler();
    virtual ~TFileMapHandler();

    // Remembers the path and maps the file.
    bool Open(const TString& path);
    // Gives up this handler's share of the mapping, which is unmapped once
    // no open member reads from it any more.
    void Close();

    const unsigned char* GetView() const { return mData->GetView(); }
    size_t GetSize() const { return mData->GetSize(); }
    const TString& GetPath() const { return mPath; }
    const std::shared_ptr<TFileMapData>& GetData() const { return mData; }

private:
    std::shared_ptr<TFileMapData> mData;
    TString mPath;
};
