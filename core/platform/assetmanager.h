#pragma once
// The cache of live assets by name, owned by the platform object.

class TAssetManager {
public:
    TAssetManager();
    virtual ~TAssetManager();
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;
};
