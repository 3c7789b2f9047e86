#include "game/engine/assetmanager.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/texture.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/sound/sound.h"

namespace engine {

namespace {

const char* const kSoftwareCursorNames[CAssetManager::kSoftwareCursors] = {
    "ui/cursors/gfx/cursor_software.png",
    "ui/cursors/gfx/cursor_software_click.png",
};

const char* const kCommonAssets[] = {
    "ui/anims/firework_red_end.anm",
    "ui/anims/firework_blue_end.anm",
    "ui/cursors/gfx/cursor_hardware.png",
    "ui/cursors/gfx/cursor_hardware_click.png",
    "ui/anims/metareward_effect.anm",
    "ui/anims/sand_clock.anm",
    nullptr,
};

struct TCommonSound {
    const char* mId;
    const char* mName;
};

// "MBO1" is the same sound as "OPTP".
const TCommonSound kCommonSounds[] = {
    {"OPTP", "audio/sounds/sound_mouse_button_over?group=1"},
    {"MBD1", "audio/sounds/sound_mouse_button_down?group=1"},
    {"MBO1", "audio/sounds/sound_mouse_button_over?group=1"},
    {"INT1", "audio/musics/music_intro?group=2"},
    {"METS", "audio/musics/music_metastructure?group=2"},
};

// A sound whose name is only the suffix names no file.
bool IsEmptySoundName(const TString& name)
{
    return name == TString(".ogg?group=1") || name == TString(".ogg?group=2");
}

} // namespace

CAssetManager::CAssetManager()
    : mCurrentLevel(std::make_unique<TAssetMap>()), mPreviousLevel(std::make_unique<TAssetMap>())
{
}

CAssetManager::~CAssetManager() = default;

std::shared_ptr<TTexture> CAssetManager::GetTexture(const TString& name)
{
    if (mCurrentLevel->HasAsset(name))
        return mCurrentLevel->GetTexture(name);
    if (mCommon.HasAsset(name))
        return mCommon.GetTexture(name);
    WriteLog("Missing picture %s", name.CStr());
    return mFallbackTexture;
}

std::shared_ptr<TAnimatedTexture> CAssetManager::GetAnimation(const TString& name)
{
    if (mCurrentLevel->HasAsset(name))
        return mCurrentLevel->GetAnimatedTexture(name);
    if (mCommon.HasAsset(name))
        return mCommon.GetAnimatedTexture(name);
    WriteLog("Missing animation %s", name.CStr());
    return mFallbackAnimation;
}

std::shared_ptr<TSound> CAssetManager::FindSound(int32_t id) const
{
    for (int i = 0; i < mIdCount; ++i) {
        if (mIds[i].mId == id)
            return mIds[i].mSound;
    }
    return nullptr;
}

std::shared_ptr<TSound> CAssetManager::FindSoundByName(const TString& name)
{
    if (IsEmptySoundName(name))
        return nullptr;
    if (mCommon.HasAsset(name))
        return mCommon.GetSound(name);
    if (mCurrentLevel->HasAsset(name))
        return mCurrentLevel->GetSound(name);
    return nullptr;
}

std::shared_ptr<TTexture> CAssetManager::GetSoftwareCursor(int index) const
{
    return index >= 0 && index < kSoftwareCursors ? mCursors[index].mTexture : nullptr;
}

bool CAssetManager::LoadCommonAssets()
{
    SetConfig("automergemask", "1");
    mIdCount = 0;
    mCommonIdCount = 0;
    for (int i = 0; i < kSoftwareCursors; ++i) {
        mCursors[i].mName = kSoftwareCursorNames[i];
        mCursors[i].mTexture = TTexture::GetSimple(mCursors[i].mName);
    }
    mCommon.AddAssets(kCommonAssets);
    for (const TCommonSound& sound : kCommonSounds)
        AddSoundWithId(mCommon, FourCC(sound.mId), sound.mName, true);
    mCommonIdCount = mIdCount;
    return true;
}

void CAssetManager::AddSoundWithId(TAssetMap& group, int32_t id, const TString& name, bool always)
{
    const bool held = group.HasAsset(name);
    if (held && !always)
        return;
    if (!held)
        group.AddAsset(name);
    if (mIdCount >= kMaxSoundIds) {
        WriteLog("Sound id table full: %.4s (%s) not entered", reinterpret_cast<const char*>(&id), name.CStr());
        return;
    }
    mIds[mIdCount].mId = id;
    mIds[mIdCount].mSound = group.GetSound(name);
    ++mIdCount;
}

} // namespace engine
