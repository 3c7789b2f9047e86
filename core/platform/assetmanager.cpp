// The cache of live assets by key, owned by the platform object.
#include "core/platform/assetmanager.h"

#include <vector>

namespace {

// Keeps a lookup from key to live asset without owning the assets, and reaches them all when
// device resources must be dropped or rebuilt. Both sweeps first collect strong references, so
// assets stay alive and the map is not being walked while their methods run.
TAssetManager* gAssetManager = nullptr;

} // namespace

TAssetManager* TAssetManager::Instance()
{
    return gAssetManager;
}

TAssetManager::TAssetManager()
{
    // A second manager does not take over, and its destruction leaves this pointer alone.
    if (!gAssetManager)
        gAssetManager = this;
}

TAssetManager::~TAssetManager()
{
    if (gAssetManager == this)
        gAssetManager = nullptr;
}

void TAssetManager::Add(const TString& key, const std::shared_ptr<TAsset>& asset)
{
    mAssets[key] = asset;
}

std::shared_ptr<TAsset> TAssetManager::Find(const TString& key) const
{
    const auto found = mAssets.find(key);
    // lock() gives an empty pointer for a dead asset, so an expired entry looks the same as a
    // missing one.
    return found != mAssets.end() ? found->second.lock() : nullptr;
}

void TAssetManager::Remove(const TString& key)
{
    mAssets.erase(key);
}

void TAssetManager::RestoreAll()
{
    // The assets are gathered first: restoring may add or remove entries.
    std::vector<std::shared_ptr<TAsset>> live;
    for (const auto& entry : mAssets) {
        if (std::shared_ptr<TAsset> asset = entry.second.lock())
            live.push_back(std::move(asset));
    }
    for (const auto& asset : live)
        asset->Restore();
}

void TAssetManager::PurgeExpired()
{
    std::vector<std::shared_ptr<TAsset>> live;
    for (auto entry = mAssets.begin(); entry != mAssets.end();) {
        if (std::shared_ptr<TAsset> asset = entry->second.lock()) {
            live.push_back(std::move(asset));
            ++entry;
        } else {
            // erase returns the next entry; advancing the erased iterator would be invalid.
            entry = mAssets.erase(entry);
        }
    }
    for (const auto& asset : live)
        asset->ReleaseResources();
}
