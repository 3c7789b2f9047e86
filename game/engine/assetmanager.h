#pragma once
// The game's pictures, animations and sounds: a common group for the whole
// game and two level groups used in turn, so the previous level's assets
// stay loaded until the next level's are in and shared ones are never
// loaded twice. Sounds are also found by four-character id. Missing
// pictures and animations are answered with fallbacks.
#include "core/platform/assetmap.h"
#include "core/platform/string.h"

#include <cstdint>
#include <memory>

class TAnimatedTexture;
class TSound;
class TTexture;

namespace engine {

class CAssetManager {
public:
    static constexpr int kMaxSoundIds = 90;
    static constexpr int kSoftwareCursors = 2;

    CAssetManager();
    virtual ~CAssetManager();
    CAssetManager(const CAssetManager&) = delete;
    CAssetManager& operator=(const CAssetManager&) = delete;

    // From the current level group, else the common group, else the fallback.
    std::shared_ptr<TTexture> GetTexture(const TString& name);
    std::shared_ptr<TAnimatedTexture> GetAnimation(const TString& name);
    // The first sound entered with the id; empty when there is none.
    std::shared_ptr<TSound> FindSound(int32_t id) const;
    // From the common group, else the current level group; empty for an
    // empty sound name.
    std::shared_ptr<TSound> FindSoundByName(const TString& name);
    std::shared_ptr<TTexture> GetSoftwareCursor(int index) const;

    // The cursors, the interface animations and the five interface sounds.
    bool LoadCommonAssets();

    int GetSoundIdCount() const { return mIdCount; }

private:
    struct TSoundId {
        int32_t mId = 0;
        std::shared_ptr<TSound> mSound;
    };
    struct TCursor {
        TString mName;
        std::shared_ptr<TTexture> mTexture;
    };

    // Adds the sound to the group and enters it under the id unless the
    // group holds the name already (or, with always set, in any case). The
    // table never grows past its capacity.
    void AddSoundWithId(TAssetMap& group, int32_t id, const TString& name, bool always);

    TAssetMap mCommon;
    int32_t mCommonIdCount = 0;
    int32_t mIdCount = 0;
    TSoundId mIds[kMaxSoundIds];
    std::unique_ptr<TAssetMap> mCurrentLevel;
    std::unique_ptr<TAssetMap> mPreviousLevel;
    TCursor mCursors[kSoftwareCursors];
    std::shared_ptr<TTexture> mFallbackTexture;
    std::shared_ptr<TAnimatedTexture> mFallbackAnimation;
    bool mGameAssetsLoaded = false;
    bool mLevelAssetsLoaded = false;
    bool mStoryAssetsLoaded = false;
};

// The four-character id of a code of up to four characters: the first
// character in the lowest byte, shorter codes padded with zero bytes.
constexpr int32_t FourCC(const char* code)
{
    uint32_t value = 0;
    for (int i = 0; i < 4 && code[i]; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(code[i])) << (8 * i);
    return static_cast<int32_t>(value);
}

} // namespace engine
