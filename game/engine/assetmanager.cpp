// The game's pictures, animations and sounds.
#include "game/engine/assetmanager.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/texture.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/sound/sound.h"
#include "game/core/core.h"
#include "game/core/level.h"
#include "game/core/story.h"

#include <algorithm>

namespace engine {

namespace {

// Entry i belongs to mCursors[i], and GetSoftwareCursor takes the same index: 0 is the normal
// pointer, 1 the clicked one. The array is sized by kSoftwareCursors, so a third pointer needs
// that constant raised as well.
const char* const kSoftwareCursorNames[CAssetManager::kSoftwareCursors] = {
    "ui/cursors/gfx/cursor_software.png",
    "ui/cursors/gfx/cursor_software_click.png",
};

// AddAssets is handed the bare list with no count, so the closing nullptr has to stay last; new
// names go above it.
const char* const kCommonAssets[] = {
    "ui/anims/firework_red_end.anm",
    "ui/anims/firework_blue_end.anm",
    "ui/cursors/gfx/cursor_hardware.png",
    "ui/cursors/gfx/cursor_hardware_click.png",
    "ui/anims/metareward_effect.anm",
    "ui/anims/sand_clock.anm",
    nullptr,
};

// An interface sound as it is written in the table: the id is four characters of text, which
// LoadCommonAssets turns into a number with MakeId before entering it.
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

// These 45 animations follow the two fallbacks in the step list of LoadGameAssetsStep, so they
// take steps 2 to 46, one per call, and the fonts start at step 47.
const char* const kGameAnimations[] = {
    "ui/anims/clock.anm", "ui/anims/workers_in.anm", "ui/anims/workers_comeback.anm", "ui/anims/scroll.anm",
    "ui/anims/hammer.anm", "ui/anims/smoke.anm", "ui/anims/rubble.anm", "ui/anims/burglar_punched.anm",
    "ui/anims/burglar_hand.anm", "ui/anims/burglar_knockedout.anm", "ui/anims/skunk_walk.anm",
    "ui/anims/skunk_broom.anm", "ui/anims/skunk_hitted.anm", "ui/anims/skunk_jump.anm", "ui/anims/royalseal.anm",
    "ui/anims/royalring.anm", "ui/anims/royallost.anm", "ui/anims/people_01.anm", "ui/anims/people_02.anm",
    "ui/anims/people_03.anm", "ui/anims/people_04.anm", "ui/anims/people_05.anm", "ui/anims/people_06.anm",
    "ui/anims/people_07.anm", "ui/anims/people_08.anm", "ui/anims/people_09.anm", "ui/anims/people_10.anm",
    "ui/anims/people_11.anm", "ui/anims/people_12.anm", "ui/anims/people_13.anm", "ui/anims/people_14.anm",
    "ui/anims/people_15.anm", "ui/anims/people_16.anm", "ui/anims/fruit_basket.anm", "ui/anims/fruit_sparkles.anm",
    "ui/anims/fruit_tree1.anm", "ui/anims/fruit_tree2.anm", "ui/anims/fruit_tree3.anm", "ui/anims/fruit_tree4.anm",
    "ui/anims/fruit_worker_basket.anm", "ui/anims/fruit_worker_tree.anm", "ui/anims/fruit_falling.anm",
    "ui/anims/fruit_falling2.anm", "ui/anims/fruit_falling3.anm", "ui/anims/fruit_falling4.anm",
};

// Both fallbacks live in the common group and are the first two steps of the game list. The
// members that answer failed lookups are filled from them only when that whole list is done; until
// then a failed lookup answers an empty pointer.
constexpr const char* kFallbackTexture = "debug/missinggfx.png";
constexpr const char* kFallbackAnimation = "debug/missinganm.anm";

// A sound whose name is only the suffix names no file.
bool IsEmptySoundName(const TString& name)
{
    // The whole name is compared, so a real file name that merely ends in one of these suffixes is
    // not caught.
    return name == TString(".ogg?group=1") || name == TString(".ogg?group=2");
}

} // namespace

// One asset of a step list. Lists loaded two per call number their
// entries, so that a call ends after an odd index within the list.
struct CAssetManager::TStepAsset {
    enum TKind { kTexture, kAnimation, kSound };
    TKind mKind;
    TString mName;
    // Used for sounds only; pictures and animations are found by name.
    uint32_t mId = 0;
    // The list it belongs to and its index there; -1 for one-per-call lists.
    int mList = -1;
    // Counts within the list, not within the whole vector. An even index opens a pair and the odd
    // one after it closes it.
    int mIndex = 0;
};

namespace {

using TStepAsset = CAssetManager::TStepAsset;

// Appends a list loaded two per call.
class TPairedList {
public:
    // The vector is held by reference and must outlive this object. Lists that follow each other
    // in one vector need different numbers, or RunStep would pair the last entry of one with the
    // first of the next.
    TPairedList(std::vector<TStepAsset>& assets, int list) : mAssets(assets), mList(list) {}
    void Add(TStepAsset::TKind kind, const char* name, uint32_t id = 0)
    {
        // The index grows by one per entry wherever the vector stands, so pairing does not depend
        // on how many entries were appended before this list.
        mAssets.push_back({kind, name, id, mList, mIndex++});
    }

private:
    std::vector<TStepAsset>& mAssets;
    int mList;
    int mIndex = 0;
};

// Music and sounds share one numbering, so a pair may hold one of each: with three pieces of
// music, the third is loaded together with the first sound.
void AddAudio(TPairedList& list, const core::CAudio& audio)
{
    for (const core::CMusic& music : audio.mMusics)
        list.Add(TStepAsset::kSound, music.mFileName, music.mId);
    for (const core::CSound& sound : audio.mSounds)
        list.Add(TStepAsset::kSound, sound.mFileName, sound.mId);
}

// Entries made here keep the default list number -1, so RunStep loads them one per call.
template <typename Definition>
void AddImagesAndAnimations(std::vector<TStepAsset>& list, const Definition& definition)
{
    for (const core::CImage& image : definition.mImages)
        list.push_back({TStepAsset::kTexture, image.mFileName});
    for (const core::CAnimation& animation : definition.mAnimations)
        list.push_back({TStepAsset::kAnimation, animation.mFileName});
}

template <typename Steps>
void AddStepAnimations(TPairedList& list, const Steps& steps)
{
    for (const auto& step : steps)
        list.Add(TStepAsset::kAnimation, step.mAnimation.mFileName);
}

} // namespace

// Both level groups exist from the start because the lookups use mCurrentLevel without checking
// it.
CAssetManager::CAssetManager()
    : mCurrentLevel(std::make_unique<TAssetMap>()), mPreviousLevel(std::make_unique<TAssetMap>())
{
}

CAssetManager::~CAssetManager() = default;

// The first group holding the name wins, so a level's picture hides a common one of the same name.
// A pointer picture counts only once its texture is loaded.
std::shared_ptr<TTexture> CAssetManager::GetTexture(const TString& name)
{
    if (mCurrentLevel->HasAsset(name))
        return mCurrentLevel->GetTexture(name);
    if (mCommon.HasAsset(name))
        return mCommon.GetTexture(name);
    // The pointer pictures are held apart from the common assets, but the
    // screens switch between them by name.
    for (const TCursor& cursor : mCursors) {
        if (cursor.mTexture && cursor.mName == name)
            return cursor.mTexture;
    }
    // Each failed lookup writes a line, so a missing picture asked for on every frame fills the
    // log.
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

// The table is searched from the front, where the common sounds stand. A level sound entered under
// an id the common part already uses is therefore not reached by id.
std::shared_ptr<TSound> CAssetManager::FindSound(uint32_t id) const
{
    for (int i = 0; i < mIdCount; ++i) {
        if (mIds[i].mId == id)
            return mIds[i].mSound;
    }
    return nullptr;
}

// The common group is asked first here, the reverse of pictures and animations. A miss is answered
// with an empty pointer and no log line, so callers must check the result.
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

// The font table belongs to the game data, which is known only after the first LoadGameAssetsStep
// call. Before that, and for an unknown id, the fallback animation is answered.
std::shared_ptr<TAnimatedTexture> CAssetManager::GetFont(uint32_t id)
{
    const core::CFont* font = mCore ? mCore->FindFont(id) : nullptr;
    return font ? mCommon.GetAnimatedTexture(font->mFileName) : mFallbackAnimation;
}

// Empty for an index outside 0 to 1, and also before LoadCommonAssets has run.
std::shared_ptr<TTexture> CAssetManager::GetSoftwareCursor(int index) const
{
    return index >= 0 && index < kSoftwareCursors ? mCursors[index].mTexture : nullptr;
}

// Has to run before the other load operations, since it sets the sound id table back to empty and
// would drop whatever they had entered.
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
    // The last argument enters the id even if the group holds the name already. Without it "MBO1"
    // would be skipped, because "OPTP" has brought in the same name.
    for (const TCommonSound& sound : kCommonSounds)
        AddSoundWithId(mCommon, core::MakeId(sound.mId), sound.mName, true);
    mCommonIdCount = mIdCount;
    return true;
}

// The whole list is built anew on each call and step is only an index into it. The game data must
// therefore stay unchanged between the first and the last call, or steps would skip or repeat
// assets.
bool CAssetManager::LoadGameAssetsStep(core::CCore& core, int& step)
{
    // Only the address is kept, for GetFont, so the game data must outlive its use here.
    mCore = &core;
    SetConfig("automergemask", "1");
    std::vector<TStepAsset> list;
    list.push_back({TStepAsset::kTexture, kFallbackTexture});
    list.push_back({TStepAsset::kAnimation, kFallbackAnimation});
    for (const char* name : kGameAnimations)
        list.push_back({TStepAsset::kAnimation, name});
    for (const core::CFont& font : core.mFonts)
        list.push_back({TStepAsset::kAnimation, font.mFileName});
    TPairedList audio(list, 0);
    AddAudio(audio, core.mAudio);
    for (const core::CWorker& worker : core.mWorkers)
        AddImagesAndAnimations(list, worker);
    for (const core::CMaterial& material : core.mMaterials)
        AddImagesAndAnimations(list, material);
    // RunStep goes on answering true when it is called after the end. The flag keeps such a call
    // from moving the table mark once level sounds have been entered, which would make them
    // survive level changes.
    if (RunStep(mCommon, list, step) && !mGameAssetsLoaded) {
        mFallbackTexture = mCommon.GetTexture(kFallbackTexture);
        mFallbackAnimation = mCommon.GetAnimatedTexture(kFallbackAnimation);
        // The game's own sounds play in every level: a level change cuts the
        // id table back to here, not to the five start-up ids.
        mCommonIdCount = mIdCount;
        mGameAssetsLoaded = true;
    }
    return true;
}

// Like the game list, this one is rebuilt per call and needs unchanged level data. The caller
// starts a level with step 0 and the loaded flag cleared; with the flag still set, the picture
// rectangles would not be computed and the previous group would not be released.
bool CAssetManager::LoadLevelAssetsStep(core::CLevel& level, int& step)
{
    if (step == 0) {
        std::swap(mCurrentLevel, mPreviousLevel);
        // Overwriting the entries gives up the table's hold on each sound. Lowering the count
        // alone would keep the old sounds alive until their slots were used again.
        for (int i = mCommonIdCount; i < mIdCount; ++i)
            mIds[i] = TSoundId();
        mIdCount = mCommonIdCount;
    }
    std::vector<TStepAsset> list;
    const core::CLevelBackground& background = level.mBackground;
    // Tiles are numbered from 1 and listed row by row: 3 rows of 4 columns give 12 entries at
    // steps 0 to 11, loaded one per call.
    for (int row = 1; row <= background.mRows; ++row) {
        for (int column = 1; column <= background.mColumns; ++column)
            list.push_back({TStepAsset::kTexture, background.GetTile(row, column)});
    }
    const int tileCount = static_cast<int>(list.size());
    // The building animations share one numbering, so a pair may span two kinds. The lists for
    // images and audio below carry other numbers: with five animations the calls load 0 and 1,
    // then 2 and 3, then 4 alone, as the next entry belongs to list 1.
    TPairedList animations(list, 0);
    for (const core::CSupport& support : level.mSupports)
        AddStepAnimations(animations, support.mSteps);
    for (const core::CProcessing& processing : level.mProcessings)
        AddStepAnimations(animations, processing.mSteps);
    for (const core::CStructure& structure : level.mStructures)
        AddStepAnimations(animations, structure.mSteps);
    for (const core::CObstacle& obstacle : level.mObstacles)
        animations.Add(TStepAsset::kAnimation, obstacle.mStep.mAnimation.mFileName);
    for (const core::CFruitTree& tree : level.mFruitTrees)
        animations.Add(TStepAsset::kAnimation, tree.mStep.mAnimation.mFileName);
    TPairedList images(list, 1);
    for (const core::CImage& image : level.mFlow.mImages)
        images.Add(TStepAsset::kTexture, image.mFileName);
    TPairedList audio(list, 2);
    AddAudio(audio, level.mAudio);

    // Taken before RunStep moves step on. Comparing both sides finds the one call that loads the
    // last tile, so the map is measured once, as soon as its tiles are in. A level without tiles
    // keeps its map size as it was.
    const bool tilesBefore = step < tileCount;
    const bool done = RunStep(*mCurrentLevel, list, step);
    if (tilesBefore && step >= tileCount) {
        // The map is as wide as the first row of tiles and as high as the
        // tiles down the last column.
        level.mMapWidth = 0;
        level.mMapHeight = 0;
        for (int column = 1; column <= background.mColumns; ++column) {
            // Asked of the level group directly rather than through GetTexture of this class, so
            // the fallback picture's size does not enter the sum.
            const std::shared_ptr<TTexture> tile = mCurrentLevel->GetTexture(background.GetTile(1, column));
            level.mMapWidth += tile ? tile->GetWidth() : 0;
        }
        for (int row = 1; row <= background.mRows; ++row) {
            const std::shared_ptr<TTexture> tile =
                mCurrentLevel->GetTexture(background.GetTile(row, background.mColumns));
            level.mMapHeight += tile ? tile->GetHeight() : 0;
        }
    }
    // The rectangles are read from the animations' frames, so they can be computed only when the
    // whole list is loaded.
    if (done && !mLevelAssetsLoaded) {
        for (core::CSupport& support : level.mSupports)
            support.mImageRect = PictureRect(support.mSteps);
        for (core::CProcessing& processing : level.mProcessings)
            processing.mImageRect = PictureRect(processing.mSteps);
        for (core::CStructure& structure : level.mStructures)
            structure.mImageRect = PictureRect(structure.mSteps);
        for (core::CObstacle& obstacle : level.mObstacles) {
            obstacle.mImageRect = TRect{0, 0, 0, 0};
            WidenPictureRect(obstacle.mImageRect, obstacle.mStep.mAnimation.mFileName);
        }
        for (core::CFruitTree& tree : level.mFruitTrees) {
            tree.mImageRect = TRect{0, 0, 0, 0};
            WidenPictureRect(tree.mImageRect, tree.mStep.mAnimation.mFileName);
        }
        // Released only now, after the new group holds everything it needs. This also leaves an
        // empty group for the swap at the next level's step 0.
        mPreviousLevel->Clear();
        mLevelAssetsLoaded = true;
    }
    return true;
}

void CAssetManager::WidenPictureRect(TRect& rect, const char* animationName)
{
    const std::shared_ptr<TAnimatedTexture> animation = GetAnimation(animationName);
    if (!animation)
        return;
    for (int frame = 0; frame < animation->GetFrameCount(); ++frame) {
        const TRect extent = animation->GetFrameExtent(frame);
        int x, y;
        animation->GetFrameRegistration(frame, x, y);
        // The edges only move outward. With a left edge at 0, an extent of 10 and a registration
        // of -30 give -20 and move it there, while 10 and -5 give 5 and leave it.
        rect.mLeft = std::min(rect.mLeft, extent.mLeft + x);
        rect.mTop = std::min(rect.mTop, extent.mTop + y);
        rect.mRight = std::max(rect.mRight, extent.mRight);
        rect.mBottom = std::max(rect.mBottom, extent.mBottom);
    }
}

// The rectangle starts at the origin and so contains it whatever the frames cover; no steps at all
// give (0, 0, 0, 0).
template <typename Steps>
TRect CAssetManager::PictureRect(const Steps& steps)
{
    TRect rect{0, 0, 0, 0};
    for (const auto& step : steps)
        WidenPictureRect(rect, step.mAnimation.mFileName);
    return rect;
}

// Everything goes into the current level group, and the sound ids are entered behind the common
// ones, so the next level's first step drops those ids. Step 3 has no work, and step 4 acts only
// for a dialogue.
bool CAssetManager::LoadStoryElementAssets(const core::CStoryElement& element, int& total, int& step)
{
    total = 4;
    for (; step <= total; ++step) {
        if (step == 0) {
            for (const core::CStoryBackground& background : element.mBackgrounds) {
                for (const core::CStoryBackgroundLayer& layer : background.mLayers)
                    mCurrentLevel->AddAsset(layer.mImage);
            }
        } else if (step == 1) {
            for (const core::CSound& sound : element.mSounds)
                AddSoundWithId(*mCurrentLevel, sound.mId, sound.mFileName, false);
        } else if (step == 2) {
            for (const core::CMusic& music : element.mMusics)
                AddSoundWithId(*mCurrentLevel, music.mId, music.mFileName, false);
        } else if (step == 4 && element.GetType() == core::CStoryElement::kDialogue) {
            // The faces a dialogue shows over its background.
            for (const core::CStoryCharacter& character : static_cast<const core::CStoryDlg&>(element).mCharacters) {
                for (const core::CStoryCharacterExpression& expression : character.mExpressions)
                    mCurrentLevel->AddAsset(expression.mImage);
            }
        }
    }
    // The loop runs through step 4 and leaves step at 5; callers get it back equal to total.
    step = total;
    mStoryAssetsLoaded = true;
    return true;
}

// Moves step past what it loads. A list of five paired entries takes three calls: 0 and 1, 2 and
// 3, then 4. An empty list, or a step already past the end, answers true without loading.
bool CAssetManager::RunStep(TAssetMap& group, const std::vector<TStepAsset>& list, int& step)
{
    const int count = static_cast<int>(list.size());
    while (step >= 0 && step < count) {
        const TStepAsset& asset = list[static_cast<size_t>(step++)];
        AddStepAsset(group, asset);
        // The second asset is loaded only if the one just added has an even index in a paired list
        // and the next entry belongs to the same list. The check on count comes before the access,
        // so the last entry does not read past the end.
        const bool pairOpen = asset.mList >= 0 && asset.mIndex % 2 == 0 && step < count &&
                              list[static_cast<size_t>(step)].mList == asset.mList;
        if (!pairOpen)
            break;
    }
    // The call that loads the last asset already answers true; no further call is needed to notice
    // the end.
    return step >= count;
}

void CAssetManager::AddStepAsset(TAssetMap& group, const TStepAsset& asset)
{
    // A sound with an empty name loads nothing but still uses up its place in the list, which
    // keeps step in line with the entries.
    if (asset.mKind == TStepAsset::kSound) {
        if (!IsEmptySoundName(asset.mName))
            AddSoundWithId(group, asset.mId, asset.mName, false);
        return;
    }
    if (!group.HasAsset(asset.mName))
        group.AddAsset(asset.mName);
}

void CAssetManager::AddSoundWithId(TAssetMap& group, uint32_t id, const TString& name, bool always)
{
    const bool held = group.HasAsset(name);
    // A name the group holds already keeps the id it was first entered with; the second id is not
    // entered.
    if (held && !always)
        return;
    if (!held)
        group.AddAsset(name);
    // The sound has joined the group by now, so with a full table it can still be found by name,
    // only not by id.
    if (mIdCount >= kMaxSoundIds) {
        // The id's four bytes are printed as text. They have no terminating zero, so the precision
        // of 4 is what stops the read.
        WriteLog("Sound id table full: %.4s (%s) not entered", reinterpret_cast<const char*>(&id), name.CStr());
        return;
    }
    mIds[mIdCount].mId = id;
    mIds[mIdCount].mSound = group.GetSound(name);
    ++mIdCount;
}

} // namespace engine
