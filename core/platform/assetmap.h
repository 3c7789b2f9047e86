#pragma once
// A named group of assets that keeps them alive: a level or screen loads its
// assets into a map by name and looks them up later by the same names. A
// name without its extension is found by trying the standard extensions;
// the extension chooses the asset kind, and each kind registers itself
// (texture, animated texture, sound, model, compiled script) with the
// factory that loads it and the key the asset manager caches it under.
#include "core/platform/asset.h"
#include "core/platform/string.h"

#include <map>
#include <memory>

class TAnimatedTexture;
class TSound;
class TTexture;

struct TAssetKind {
    // The asset-manager key of a requested name (query part included).
    TString (*mMakeKey)(const TString& requested) = nullptr;
    // Loads the found file (query part appended); empty on failure.
    std::shared_ptr<TAsset> (*mFactory)(const TString& fileName) = nullptr;
    // The kind's type identifier, checked on assets found in the cache.
    const void* mTypeId = nullptr;
};

// Makes an extension (without the dot, e.g. "png") load as the kind,
// replacing an earlier registration.
void RegisterAssetKind(const TString& extension, const TAssetKind& kind);
// Forgets every registration (shutdown, tests).
void ClearAssetKinds();

// The asset-manager key of a sound: "<name>;0;<group>", the group being the
// number behind "group=" in the query (0 without one).
TString MakeSoundAssetKey(const TString& name, const TString& query);

class TAssetMap {
public:
    TAssetMap();
    virtual ~TAssetMap();
    TAssetMap(const TAssetMap&) = delete;
    TAssetMap& operator=(const TAssetMap&) = delete;

    void Clear();

    // Stores the asset under the name ("\" read as "/", query part kept);
    // without one, finds and loads the name. quiet drops the failure lines.
    void AddAsset(const TString& name, const std::shared_ptr<TAsset>& asset = nullptr, bool quiet = false);
    // AddAsset for each name of a null-terminated list.
    void AddAssets(const char* const* names);
    bool HasAsset(const TString& name) const;

    // The asset under the name when it is of the kind; empty when it is of
    // another kind. A name not in the map is loaded when mAutoLoad is set;
    // a name still missing is logged as "<kindName> asset not found: ...".
    std::shared_ptr<TAsset> GetAssetOfKind(const TString& name, const void* typeId, const char* kindName);
    std::shared_ptr<TTexture> GetTexture(const TString& name);
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name);
    std::shared_ptr<TSound> GetSound(const TString& name);

    bool mAutoLoad = false;

private:
    // The asset under the name when it is of the kind, loading a missing
    // name when mAutoLoad is set; present tells whether the name is there.
    std::shared_ptr<TAsset> Fetch(const TString& requested, const void* typeId, bool& present);

    std::map<TString, std::shared_ptr<TAsset>> mAssets;
};
