#pragma once
// The cache of live assets by key, owned by the platform object. It holds
// weak references only, so that a second request for a loaded file reuses
// the live object without keeping anything alive, and so that every live
// asset can drop and rebuild its device resources. Main thread only.
#include "core/platform/asset.h"
#include "core/platform/string.h"

#include <map>
#include <memory>

class TAssetManager {
public:
    // The manager of the running program: the one created first and not yet
    // destroyed (the platform object's); null when there is none.
    static TAssetManager* Instance();

    TAssetManager();
    virtual ~TAssetManager();
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;

    // Remembers the asset under the key, replacing an earlier entry.
    void Add(const TString& key, const std::shared_ptr<TAsset>& asset);
    // The live asset under the key, else empty.
    std::shared_ptr<TAsset> Find(const TString& key) const;
    void Remove(const TString& key);
    // Every live asset rebuilds its device resources, in key order.
    void RestoreAll();
    // Erases the entries of dead assets; every live one releases its device
    // resources, in key order.
    void PurgeExpired();

    size_t GetEntryCount() const { return mAssets.size(); }

private:
    std::map<TString, std::weak_ptr<TAsset>> mAssets;
};
