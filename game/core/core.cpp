// The root of the game data that does not depend on the level.
#include "game/core/core.h"

#include <cstdio>

namespace core {

// Fills the level-independent game data in steps. PrepareGameData stores the file names and
// document roots; ParseStep then reads one portion per call, driven by a counter that the caller
// keeps and starts at 0. Steps 0 to 5 hand the stored roots to the story, the lists and the audio
// block, and step 6 reads the tuning values. The order matters because the parser's checks for
// known identifiers search these same lists, so an identifier is known only once its list has been
// read.
CCore::CCore() = default;

void CCore::PrepareGameData(const char* mainFile, const char* structuresFile, const char* storyFile,
                            TXmlNode* mainRoot, TXmlNode* structuresRoot, TXmlNode* storyRoot)
{
    // The names are copied, cut to 260 characters if longer, because the steps use them in later
    // calls.
    std::snprintf(mMainFile, sizeof mMainFile, "%s", mainFile);
    std::snprintf(mStructuresFile, sizeof mStructuresFile, "%s", structuresFile);
    std::snprintf(mStoryFile, sizeof mStoryFile, "%s", storyFile);
    // The roots stay owned by their documents, which must remain loaded until the last step is
    // done.
    mMainRoot = mainRoot;
    mStructuresRoot = structuresRoot;
    mStoryRoot = storyRoot;
    // Clearing only sets the count to 0; records already built stay in their slots and are parsed
    // over.
    mWorkers.Clear();
    mMaterials.Clear();
    mSupports.Clear();
    mProcessings.Clear();
    mStructures.Clear();
    mObstacles.Clear();
    mAudio.Reset();
}

bool CCore::ParseStep(CCoreParser& parser, int& step)
{
    const int current = step++;
    switch (current) {
    case 0:
        return mStory.Parse(mStoryFile, mStoryRoot, parser);
    case 1: {
        // Both lists are read before the results are combined, so a failure in the workers does
        // not skip the materials.
        const bool workers = mWorkers.Parse(mMainFile, mMainRoot, parser);
        const bool materials = mMaterials.Parse(mMainFile, mMainRoot, parser);
        return workers && materials;
    }
    case 2: {
        bool result = mSupports.Parse(mStructuresFile, mStructuresRoot, parser);
        result = mProcessings.Parse(mStructuresFile, mStructuresRoot, parser) && result;
        return mStructures.Parse(mStructuresFile, mStructuresRoot, parser) && result;
    }
    case 3: {
        const bool obstacles = mObstacles.Parse(mStructuresFile, mStructuresRoot, parser);
        return mFruitTrees.Parse(mStructuresFile, mStructuresRoot, parser) && obstacles;
    }
    case 4:
        return mAudio.Parse(mMainFile, mMainRoot, parser);
    case 5:
        return mFonts.Parse(mMainFile, mMainRoot, parser);
    case 6:
        return ParseTuningValues(parser);
    // Counts past 6 read nothing, mark the data loaded and succeed.
    default:
        mLoaded = true;
        return true;
    }
}

bool CCore::ParseTuningValues(CCoreParser& parser)
{
    const char* file = mMainFile;
    bool result = true;
    // Each of these reads converts as 0 when it fails, and is made whatever
    // the earlier ones gave.
    const auto integer = [&](TXmlNode* element, const char* name, int minLength, int32_t& value) {
        result = parser.ReadInt(file, element, name, minLength, 100, value) && result;
    };
    const auto real = [&](TXmlNode* element, const char* name, int minLength, float& value) {
        result = parser.ReadFloat(file, element, name, minLength, 100, value) && result;
    };
    // Takes whole numbers only: "2.5" is read as 2 and becomes 2.0.
    const auto fromInteger = [&](TXmlNode* element, const char* name, float& value) {
        int32_t read = 0;
        result = parser.ReadInt(file, element, name, 1, 100, read) && result;
        value = static_cast<float>(read);
    };
    // A percentage as a share: 25 becomes 0.25.
    const auto hundredths = [&](TXmlNode* element, const char* name, int minLength, float& value) {
        int32_t read = 0;
        result = parser.ReadInt(file, element, name, minLength, 100, read) && result;
        value = static_cast<float>(static_cast<double>(read) / 100.0);
    };
    // Turns a reduction into the factor that remains: 30 gives (100 - 30) / 100 = 0.7, and a
    // failed read gives 1, no reduction.
    const auto productivity = [&](TXmlNode* element, float& value) {
        int32_t read = 0;
        result = parser.ReadInt(file, element, "productivity_reduction", 1, 100, read) && result;
        value = static_cast<float>((100.0 - static_cast<double>(read)) / 100.0);
    };

    // A missing section ends the step at once, so the values of the sections after it stay as they
    // were.
    TXmlNode* score = parser.FindFirstChild(mMainRoot, "score");
    if (!score)
        return false;
    // A minimum length of 0 does not make a value optional, since ReadText refuses empty text
    // whatever the minimum.
    integer(score, "time_multiplier", 0, mTimeMultiplier);
    integer(score, "appeal_multiplier", 0, mAppealMultiplier);

    TXmlNode* rain = parser.FindFirstChild(mMainRoot, "rain");
    if (!rain)
        return false;
    productivity(rain, mRainProductivityFactor);
    integer(rain, "umbrella_cost", 1, mUmbrellaCost);

    TXmlNode* plague = parser.FindFirstChild(mMainRoot, "plague");
    if (!plague)
        return false;
    productivity(plague, mPlagueProductivityFactor);
    integer(plague, "doctor_cost", 0, mDoctorCost);
    integer(plague, "recover_duration", 0, mRecoverDuration);

    TXmlNode* skunk = parser.FindFirstChild(mMainRoot, "skunk");
    if (!skunk)
        return false;
    productivity(skunk, mSkunkProductivityFactor);

    TXmlNode* fruit = parser.FindFirstChild(mMainRoot, "fruitminigame");
    if (!fruit)
        return false;
    fromInteger(fruit, "minigame_duration", mMinigameDuration);
    fromInteger(fruit, "fruit_speed", mFruitSpeed);
    real(fruit, "fruit_time_between_falls", 1, mFruitTimeBetweenFalls);
    fromInteger(fruit, "bonus_duration", mBonusDuration);
    hundredths(fruit, "productivity_extra", 1, mProductivityExtra);
    fromInteger(fruit, "tree_time_to_recover", mTreeTimeToRecover);

    TXmlNode* demolish = parser.FindFirstChild(mMainRoot, "demolish");
    if (!demolish)
        return false;
    hundredths(demolish, "material_percentage", 0, mDemolishMaterialShare);

    TXmlNode* scroll = parser.FindFirstChild(mMainRoot, "scroll");
    if (!scroll)
        return false;
    real(scroll, "cursor_force", 0, mCursorForce);
    real(scroll, "cursor_force_attenuation_over_time", 0, mCursorForceAttenuationOverTime);
    real(scroll, "cursor_friction", 0, mCursorFriction);
    real(scroll, "cursor_mass", 0, mCursorMass);
    real(scroll, "cursor_max_force", 0, mCursorMaxForce);
    real(scroll, "cursor_max_acceleration", 0, mCursorMaxAcceleration);
    real(scroll, "cursor_max_velocity", 0, mCursorMaxVelocity);

    mLoaded = true;
    return result;
}

} // namespace core
