#include "core/platform/assetmanager.h"

TAssetManager::TAssetManager() = default;

TAssetManager::~TAssetManager() = default;
