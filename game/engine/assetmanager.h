#pragma once
// The game's pictures, animations and sounds: a common group for the whole
// game and two level groups used in turn, so the previous level's assets
// stay loaded until the next level's are in and shared ones are never
// loaded twice. Sounds are also found by four-character id. Missing
// pictures and animations are answered with fallbacks.
#include "core/platform/assetmap.h"
#include "core/platform/rect.h"
#include "core/platform/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class TAnimatedTexture;
class TSound;
class TTexture;

namespace core {
class CCore;
class CLevel;
class CStoryElement;
} // namespace core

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
    std::shared_ptr<TSound> FindSound(uint32_t id) const;
    // From the common group, else the current level group; empty for an
    // empty sound name.
    std::shared_ptr<TSound> FindSoundByName(const TString& name);
    // The game data's font of the id as an animation of the common group.
    std::shared_ptr<TAnimatedTexture> GetFont(uint32_t id);
    std::shared_ptr<TTexture> GetSoftwareCursor(int index) const;

    // The cursors, the interface animations and the five interface sounds.
    bool LoadCommonAssets();
    // The step operations load one asset per call, or two in the lists of
    // sounds, level images and building animations; step counts the assets
    // passed and starts at 0. They always answer true; the loaded flags tell
    // when a list is done.
    bool LoadGameAssetsStep(core::CCore& core, int& step);
    // The first step swaps the level groups and drops the previous level's
    // sound ids; the previous level's assets are released once the new
    // level's are all in, so assets both share stay loaded.
    bool LoadLevelAssetsStep(core::CLevel& level, int& step);
    // Runs every remaining step of a story scene in one call.
    bool LoadStoryElementAssets(const core::CStoryElement& element, int& total, int& step);

    bool AreGameAssetsLoaded() const { return mGameAssetsLoaded; }
    bool AreLevelAssetsLoaded() const { return mLevelAssetsLoaded; }
    bool AreStoryAssetsLoaded() const { return mStoryAssetsLoaded; }
    void ClearLevelAssetsLoaded() { mLevelAssetsLoaded = false; }
    int GetSoundIdCount() const { return mIdCount; }

    // An entry of a step list.
    struct TStepAsset;

private:
    // A definition's picture rectangle: from (0, 0, 0, 0), every frame of
    // each of its animations widens it.
    void WidenPictureRect(TRect& rect, const char* animationName);
    template <typename Steps>
    TRect PictureRect(const Steps& steps);

    struct TSoundId {
        uint32_t mId = 0;
        std::shared_ptr<TSound> mSound;
    };
    struct TCursor {
        TString mName;
        std::shared_ptr<TTexture> mTexture;
    };

    // Adds the sound to the group and enters it under the id unless the
    // group holds the name already (or, with always set, in any case). The
    // table never grows past its capacity.
    void AddSoundWithId(TAssetMap& group, uint32_t id, const TString& name, bool always);
    void AddStepAsset(TAssetMap& group, const TStepAsset& asset);
    // Adds the asset at the step, and the next one too while the pair is
    // not complete; true once the list is passed.
    bool RunStep(TAssetMap& group, const std::vector<TStepAsset>& list, int& step);

    TAssetMap mCommon;
    int32_t mCommonIdCount = 0;
    int32_t mIdCount = 0;
    TSoundId mIds[kMaxSoundIds];
    std::unique_ptr<TAssetMap> mCurrentLevel;
    std::unique_ptr<TAssetMap> mPreviousLevel;
    TCursor mCursors[kSoftwareCursors];
    std::shared_ptr<TTexture> mFallbackTexture;
    std::shared_ptr<TAnimatedTexture> mFallbackAnimation;
    const core::CCore* mCore = nullptr;
    bool mGameAssetsLoaded = false;
    bool mLevelAssetsLoaded = false;
    bool mStoryAssetsLoaded = false;
};

} // namespace engine
