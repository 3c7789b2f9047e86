// The base of every loadable resource (textures, animated textures, sounds,
// models, compiled scripts), held by shared pointer.
#include "core/platform/asset.h"

const void* TAsset::TypeId()
{
    static const char id = 0;
    return &id;
}

TAsset::~TAsset() = default;

const char* TAsset::GetClassName() const
{
    return "TAsset";
}

bool TAsset::IsKindOf(const void* typeId) const
{
    return typeId == TypeId();
}

void TAsset::ReleaseResources() {}

void TAsset::Restore() {}
