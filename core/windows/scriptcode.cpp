// A script file compiled once into a binary chunk and shared through the asset
// manager under its file name.
#include "core/windows/scriptcode.h"

#include "core/platform/assetmanager.h"
#include "core/platform/assetmap.h"
#include "core/script/auxlib.h"
#include "core/script/lua.h"

#include <vector>

// Compiles script source files into binary chunks and hands them out as shared assets. Get looks
// in the asset manager under the file name first; on a miss it compiles the file in a temporary
// interpreter state, gathers the dumped chunk through AppendBlock and stores the result for later
// callers. The address of a static byte is the type identity that IsKindOf and the asset map
// registration compare.
const void* TScriptCode::TypeTag()
{
    static const char tag = 0;
    return &tag;
}

TScriptCode::TScriptCode(const char* bytes, unsigned size) : mCode(bytes, size), mSize(size) { }

const char* TScriptCode::GetClassName() const
{
    return "TScriptCode";
}

bool TScriptCode::IsKindOf(const void* typeId) const
{
    return typeId == TypeTag() || TAsset::IsKindOf(typeId);
}

std::shared_ptr<TScriptCode> TScriptCode::CastFromAsset(const std::shared_ptr<TAsset>& asset)
{
    return ::CastFromAsset<TScriptCode>(asset);
}

namespace {

// lua_dump may deliver the chunk in several pieces, so each one is appended to those before it.
int AppendBlock(lua_State*, const void* block, size_t size, void* data)
{
    auto* bytes = static_cast<std::vector<char>*>(data);
    const char* begin = static_cast<const char*>(block);
    bytes->insert(bytes->end(), begin, begin + size);
    return 0;
}

} // namespace

// The search path matters only on a miss: a cached chunk is returned whatever path is given. An
// empty name gives null and leaves *error untouched.
std::shared_ptr<TScriptCode> TScriptCode::Get(const TString& fileName, const TString& searchPath, TString* error)
{
    if (fileName.IsEmpty())
        return nullptr;
    TAssetManager* assets = TAssetManager::Instance();
    if (assets) {
        if (auto cached = CastFromAsset(assets->Find(fileName)))
            return cached;
    }
    lua_State* L = lua_open();
    lua_pushstring(L, searchPath.IsEmpty() ? "assets/?;../?;?" : searchPath.CStr());
    lua_setglobal(L, "LUA_PATH");
    if (luaL_loadfile(L, fileName.CStr()) != 0) {
        // The message must be read before lua_close, which frees the state's strings.
        if (error)
            *error = TString(lua_tostring(L, -1));
        lua_close(L);
        return nullptr;
    }
    std::vector<char> bytes;
    lua_dump(L, AppendBlock, &bytes);
    lua_close(L);
    auto code = std::make_shared<TScriptCode>(bytes.data(), static_cast<unsigned>(bytes.size()));
    if (assets)
        assets->Add(fileName, code);
    return code;
}

void RegisterScriptCodeAssetKind()
{
    TAssetKind kind;
    kind.mMakeKey = [](const TString& requested) { return requested; };
    kind.mFactory = [](const TString& fileName) -> std::shared_ptr<TAsset> {
        return TScriptCode::Get(fileName, TString(), nullptr);
    };
    kind.mTypeId = TScriptCode::TypeTag();
    RegisterAssetKind("lua", kind);
}
