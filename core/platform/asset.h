#pragma once
// The base of every loadable resource (textures, animated textures, sounds,
// models, compiled scripts), held by shared pointer. Each asset class has a
// type identifier: a static function returning an address unique to the
// class, compared and never interpreted.
#include <memory>

class TAsset : public std::enable_shared_from_this<TAsset> {
public:
    static const void* TypeId();

    virtual ~TAsset();

    virtual const char* GetClassName() const;
    // True for the class's own identifier and those of its bases.
    virtual bool IsKindOf(const void* typeId) const;
    // Frees device resources (display lost or changed).
    virtual void ReleaseResources();
    // Rebuilds them once the device is back.
    virtual void Restore();
};

// The asset as a T (a class with a static TypeTag), sharing ownership with
// the argument; empty when it is null or of another kind.
template <class T>
std::shared_ptr<T> CastFromAsset(const std::shared_ptr<TAsset>& asset)
{
    if (!asset || !asset->IsKindOf(T::TypeTag()))
        return nullptr;
    return std::static_pointer_cast<T>(asset);
}
