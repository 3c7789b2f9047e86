// A named group of assets that keeps them alive.
#include "core/platform/assetmap.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/texture.h"
#include "core/platform/assetmanager.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/sound/sound.h"

#include <cstdlib>

namespace {

// Tried in this order on a name that does not exist as given.
const char* const kStandardExtensions[] = {".xml", ".anm", ".jpg", ".jp2", ".png", ".spx", ".ogg", ".mesh", ".lua"};

// The table is created on first use, so a kind can be registered at any point of start-up without
// depending on the order in which globals are built.
std::map<TString, TAssetKind>& AssetKinds()
{
    static std::map<TString, TAssetKind> kinds;
    return kinds;
}

// Used when storing and when fetching, so "ui\a.png" and "ui/a.png" lead to the same entry.
TString SlashedName(const TString& name)
{
    TString slashed = name;
    slashed.Replace("\\", "/", TString::kReplaceAll);
    return slashed;
}

} // namespace

void RegisterAssetKind(const TString& extension, const TAssetKind& kind)
{
    AssetKinds()[extension] = kind;
}

void ClearAssetKinds()
{
    AssetKinds().clear();
}

TString MakeSoundAssetKey(const TString& name, const TString& query)
{
    const int group = query.Find("group=");
    // Steps over the six characters of "group="; atol stops at the first non-digit. For "a.ogg"
    // with "?group=3" the key is "a.ogg;0;3".
    const long number = group >= 0 ? std::atol(query.CStr() + group + 6) : 0;
    return TString::Format("%s;%d;%d", name.CStr(), 0, static_cast<int>(number));
}

TAssetMap::TAssetMap() = default;

TAssetMap::~TAssetMap() = default;

void TAssetMap::Clear()
{
    mAssets.clear();
}

// A given asset is stored directly and does not enter the asset manager. Otherwise the name is
// resolved to a file, looked up in the manager's cache and loaded only if it is not there. The
// entry is filed under the requested name, not the found file name, so later lookups must use the
// same spelling.
void TAssetMap::AddAsset(const TString& name, const std::shared_ptr<TAsset>& asset, bool quiet)
{
    const TString requested = SlashedName(name);
    if (asset) {
        mAssets[requested] = asset;
        return;
    }
    // The query is cut off for the file search and put back for the factory: "ui/click?group=2" is
    // searched as "ui/click" and may load as "ui/click.ogg?group=2".
    const int queryAt = requested.FindChar('?');
    const TString query = queryAt >= 0 ? requested.Substring(static_cast<unsigned>(queryAt)) : TString();
    const TString stem = queryAt >= 0 ? requested.Substring(0, queryAt) : requested;

    TString found;
    if (FileExists(stem)) {
        found = stem;
    } else {
        // The first hit wins, so with both a .jpg and a .png present the .jpg is loaded.
        for (const char* extension : kStandardExtensions) {
            if (FileExists(stem.Concat(extension))) {
                found = stem.Concat(extension);
                break;
            }
        }
    }
    if (found.IsEmpty()) {
        if (!quiet)
            WriteLog("TAssetMap::AddAsset: Failed to find asset %s with any standard extension "
                     "(jpg/jp2/png/anm/xml/ogg/mesh)",
                     requested.CStr());
        return;
    }
    // Searches from the end, so "a.b.ogg" gives "ogg", without the dot, as kinds are registered.
    const int dot = found.FindChar('.', TString::kBackward);
    const TString extension = dot >= 0 ? found.Substring(static_cast<unsigned>(dot) + 1) : TString();
    const TString fileName = found.Concat(query);

    const auto kind = AssetKinds().find(extension);
    std::shared_ptr<TAsset> loaded;
    TString key;
    TAssetManager* manager = TAssetManager::Instance();
    if (kind != AssetKinds().end()) {
        key = kind->second.mMakeKey(requested);
        if (manager) {
            loaded = manager->Find(key);
            // A cached asset of another kind is dropped here and loaded afresh; the new one then
            // replaces it under the key.
            if (loaded && !loaded->IsKindOf(kind->second.mTypeId))
                loaded.reset();
        }
        if (!loaded)
            loaded = kind->second.mFactory(fileName);
    }
    if (!loaded) {
        if (!quiet)
            WriteLog("TAssetMap::AddAsset: Error loading %s", fileName.CStr());
        return;
    }
    // Without a manager the asset is still kept by this map, just not shared through the cache.
    if (manager)
        manager->Add(key, loaded);
    mAssets[requested] = loaded;
}

void TAssetMap::AddAssets(const char* const* names)
{
    // The list must end with a null pointer, which stops the loop; a name that fails is logged and
    // the rest still load.
    for (; *names; ++names)
        AddAsset(*names);
}

bool TAssetMap::HasAsset(const TString& name) const
{
    const auto found = mAssets.find(name);
    return found != mAssets.end() && found->second;
}

// present is separate from the result: an asset of another kind gives an empty result with present
// true, which prevents a pointless reload.
std::shared_ptr<TAsset> TAssetMap::Fetch(const TString& requested, const void* typeId, bool& present)
{
    const auto lookup = [&]() -> std::shared_ptr<TAsset> {
        const auto found = mAssets.find(requested);
        present = found != mAssets.end() && found->second;
        return present && found->second->IsKindOf(typeId) ? found->second : nullptr;
    };
    std::shared_ptr<TAsset> asset = lookup();
    if (!present && mAutoLoad) {
        AddAsset(requested, nullptr, false);
        // Looks again instead of taking a result from AddAsset, which returns none; this also
        // applies the kind check to the new asset.
        asset = lookup();
    }
    return asset;
}

std::shared_ptr<TAsset> TAssetMap::GetAssetOfKind(const TString& name, const void* typeId, const char* kindName)
{
    const TString requested = SlashedName(name);
    bool present = false;
    std::shared_ptr<TAsset> asset = Fetch(requested, typeId, present);
    // A name held by an asset of another kind returns empty without a log line.
    if (!present)
        WriteLog("%s asset not found: %s (auto load set to %s)", kindName, requested.CStr(),
                 mAutoLoad ? "true" : "false");
    return asset;
}

std::shared_ptr<TTexture> TAssetMap::GetTexture(const TString& name)
{
    return CastFromAsset<TTexture>(GetAssetOfKind(name, TTexture::TypeTag(), "Texture"));
}

std::shared_ptr<TAnimatedTexture> TAssetMap::GetAnimatedTexture(const TString& name)
{
    return CastFromAsset<TAnimatedTexture>(GetAssetOfKind(name, TAnimatedTexture::TypeTag(), "Animated texture"));
}

// Follows the same path as the other getters but logs a line without the auto-load state.
std::shared_ptr<TSound> TAssetMap::GetSound(const TString& name)
{
    const TString requested = SlashedName(name);
    bool present = false;
    std::shared_ptr<TAsset> asset = Fetch(requested, TSound::TypeTag(), present);
    if (!present)
        WriteLog("Sound asset not found: %s", requested.CStr());
    return CastFromAsset<TSound>(asset);
}
