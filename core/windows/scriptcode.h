#pragma once
// A script file compiled once into a binary chunk and shared through the
// asset manager under its file name.
#include "core/platform/asset.h"
#include "core/platform/string.h"

#include <string>

class TScriptCode : public TAsset {
public:
    static const void* TypeTag();

    TScriptCode(const char* bytes, unsigned size);

    const char* GetClassName() const override;
    bool IsKindOf(const void* typeId) const override;

    // The cached chunk of the file, compiling it on first need; empty on
    // failure, with the compiler's message in *error when given.
    static std::shared_ptr<TScriptCode> Get(const TString& fileName, const TString& searchPath, TString* error);
    static std::shared_ptr<TScriptCode> CastFromAsset(const std::shared_ptr<TAsset>& asset);

    // The chunk bytes, which may hold zero bytes.
    const std::string& GetCode() const { return mCode; }
    unsigned GetSize() const { return mSize; }

private:
    std::string mCode;
    unsigned mSize;
};

// Makes asset maps load ".lua" files as compiled scripts.
void RegisterScriptCodeAssetKind();
