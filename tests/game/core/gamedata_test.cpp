// The game-data files read step by step: hand-written fixtures with the
// values they must give, and damaged ones that fail at a known step.
#include "gamedatafixture.h"

#include <cstring>
#include <functional>

namespace core::test {
namespace {

using GameDataTest = TGameDataFixture;

// Runs the game-data loader over the fixture files and compares what lands in mCore with the
// values written there, then repeats this with damaged files. A test first calls WriteData, which
// writes the files with any edits applied and indexes the tree again, so that the parser sees the
// new contents. LoadGameData then loads the three game files and runs steps 0 to 6, giving -1 on
// success, the first failing step, or -2 when the files themselves are refused. The checks read
// mCore, which the fixture makes anew for every test. Medals stand apart: LoadMedals reads them,
// not the steps.
TEST_F(GameDataTest, LoadsEveryDefinitionStepByStep)
{
    WriteData();
    // The medals have their own load call, so a damaged medal list shows up in this result and
    // leaves that of LoadGameData at -1.
    ASSERT_TRUE(mParser.LoadMedals("thequorvane.xml", *mCore));
    EXPECT_STREQ(mCore->mMedals.GetDescription(0), "First seal");
    EXPECT_EQ(mCore->mMedals.GetParameter(0), 3);
    // Here -1 stands for no parameter, so a caller can tell it from a real value such as the 3 of
    // slot 0.
    EXPECT_EQ(mCore->mMedals.GetParameter(1), -1);
    EXPECT_EQ(mCore->mMedals.GetParameter(2), -1);
    EXPECT_STREQ(mCore->mMedals.GetDescription(3), "");

    ASSERT_EQ(LoadGameData(), -1);
    EXPECT_TRUE(mCore->IsLoaded());

    // Workers and materials.
    ASSERT_EQ(mCore->mWorkers.GetCount(), 2);
    // MakeId packs the characters of a code into one integer, which is what the lists store and
    // search for.
    const CWorker* architect = mCore->FindWorker(MakeId("ARCH"));
    ASSERT_NE(architect, nullptr);
    EXPECT_EQ(architect->mType, MakeId("ARCH"));
    EXPECT_EQ(architect->mCost.mAmount, 50);
    // With both pointers null the amount of 50 belongs to neither a material nor a worker.
    EXPECT_EQ(architect->mCost.mMaterial, nullptr);
    EXPECT_EQ(architect->mCost.mWorker, nullptr);
    EXPECT_STREQ(architect->mDescription.mPlural, "Architects");
    ASSERT_EQ(architect->mImages.GetCount(), 2) << "the image without a file is dropped";
    EXPECT_STREQ(architect->mImages.FindById(MakeId("IMGP"))->mFileName, "gfx/workers/arch_p.png");
    EXPECT_STREQ(architect->mImages.FindById(MakeId("IMGS"))->mFileName, "gfx/workers/arch_s.jpg");
    ASSERT_EQ(architect->mAnimations.GetCount(), 1);
    EXPECT_STREQ(architect->mAnimations[0].mFileName, "debug/missinganm.anm");
    EXPECT_EQ(mCore->FindWorker(MakeId("BUIL"))->mImages.GetCount(), 0);

    const CMaterial* wood = mCore->FindMaterial(MakeId("MT01"));
    ASSERT_NE(wood, nullptr);
    EXPECT_FALSE(wood->mProcessed);
    EXPECT_EQ(wood->mUnitsToBuy, 10);
    EXPECT_EQ(wood->mMoreUnitsToBuy, 50);
    const CMaterial* planks = mCore->FindMaterial(MakeId("MT05"));
    EXPECT_TRUE(planks->mProcessed);
    // Comparing pointers shows that the cost refers to the very entry in the worker list and not
    // to a copy, so that entry has to stay in place for as long as the material is used.
    EXPECT_EQ(planks->mCost.mWorker, architect);

    // Supports, processings, structures and their steps.
    const CSupport* camp = mCore->FindSupport(MakeId("SCMP"));
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->mType, 1);
    EXPECT_EQ(camp->mSizeX, 3);
    EXPECT_EQ(camp->mRegistrationY, 20);
    EXPECT_EQ(camp->mMonthReward, 5);
    EXPECT_EQ(camp->mInitialCost, 100);
    // The ASSERT form ends the test when the count is wrong, which keeps the indexing below within
    // the list.
    ASSERT_EQ(camp->mSteps.GetCount(), 1);
    const CSupportStep& pitch = camp->mSteps[0];
    EXPECT_FLOAT_EQ(pitch.mDuration, 2.5f);
    EXPECT_EQ(pitch.mCoins, 10);
    EXPECT_EQ(pitch.mWorkers, 1);
    ASSERT_EQ(pitch.mResources.GetCount(), 2);
    EXPECT_EQ(pitch.mResources[0].mMaterial, wood);
    EXPECT_EQ(pitch.mResources[1].mAmount, 7);
    EXPECT_STREQ(pitch.mAnimation.mFileName, "gfx/anims/step.anm");
    EXPECT_STREQ(pitch.mSound.mFileName, "audio/sounds/gone.ogg?group=1") << "a missing sound file keeps the step";

    const CProcessing* sawmill = mCore->FindProcessing(MakeId("PWOD"));
    ASSERT_NE(sawmill, nullptr);
    // A processing keeps its materials as identifiers, unlike a cost or a step resource, which
    // points at the entry; users have to look them up with FindMaterial.
    EXPECT_EQ(sawmill->mSourceMaterial, MakeId("MT01"));
    EXPECT_EQ(sawmill->mProductMaterial, MakeId("MT05"));
    EXPECT_EQ(sawmill->mSourceAmount, 4);
    EXPECT_EQ(sawmill->mProductAmount, 2);

    const CStructure* chateau = mCore->FindStructure(MakeId("SCHA"));
    ASSERT_NE(chateau, nullptr);
    EXPECT_EQ(chateau->mType, 1);
    EXPECT_EQ(chateau->mGroup, 1);
    EXPECT_EQ(chateau->mCategory, 1);
    EXPECT_EQ(chateau->mAppeal, 10);
    EXPECT_EQ(chateau->mPoints, 100);
    EXPECT_FLOAT_EQ(chateau->mDamage.mDuration, 3.0f);
    // Damage may come without resources, as <damage duration="3"/> does here, whereas a demolition
    // without them fails its step.
    EXPECT_EQ(chateau->mDamage.mResources.GetCount(), 0);
    EXPECT_EQ(chateau->mDemolish.mResources.GetCount(), 1);
    ASSERT_EQ(chateau->mSteps.GetCount(), 2);
    // A step resource can name a worker instead of a material; then mWorker is the pointer that is
    // set.
    EXPECT_EQ(chateau->mSteps[1].mResources[0].mWorker, mCore->FindWorker(MakeId("BUIL")));
    const CStructure* statue = mCore->FindStructure(MakeId("SOR5"));
    // The type text decides three values at once: "ornament05" gives type 22, group 5 and category
    // 4.
    EXPECT_EQ(statue->mType, 22);
    EXPECT_EQ(statue->mGroup, 5);
    EXPECT_EQ(statue->mCategory, 4);

    const CObstacle* oak = mCore->FindObstacle(MakeId("OTR1"));
    ASSERT_NE(oak, nullptr);
    EXPECT_FLOAT_EQ(oak->mStep.mDuration, 2.0f) << "only the first step counts";
    EXPECT_EQ(oak->mInitialCost, 30);
    EXPECT_EQ(mCore->FindFruitTree(MakeId("FRT1"))->mType, 1);

    // Audio and fonts: the missing sound is dropped without failing.
    ASSERT_EQ(mCore->mAudio.mMusics.GetCount(), 1);
    EXPECT_STREQ(mCore->mAudio.mMusics[0].mFileName, "audio/musics/level.ogg?group=2");
    ASSERT_EQ(mCore->mAudio.mSounds.GetCount(), 1);
    // The data names audio without an extension: "audio/sounds/wasb" gets ".ogg" and then
    // "?group=1". Musics get "?group=2" instead.
    EXPECT_STREQ(mCore->mAudio.mSounds[0].mFileName, "audio/sounds/wasb.ogg?group=1");
    EXPECT_STREQ(mCore->FindFont(MakeId("FNTP"))->mFileName, "fonts/fntp.anm");

    // Tuning values.
    EXPECT_EQ(mCore->mTimeMultiplier, 2);
    EXPECT_EQ(mCore->mAppealMultiplier, 3);
    EXPECT_FLOAT_EQ(mCore->mRainProductivityFactor, 0.8f);
    EXPECT_EQ(mCore->mUmbrellaCost, 15);
    EXPECT_FLOAT_EQ(mCore->mPlagueProductivityFactor, 0.0f);
    EXPECT_EQ(mCore->mDoctorCost, 40);
    EXPECT_EQ(mCore->mRecoverDuration, 30);
    EXPECT_FLOAT_EQ(mCore->mSkunkProductivityFactor, 1.0f);
    EXPECT_FLOAT_EQ(mCore->mMinigameDuration, 12.0f);
    EXPECT_FLOAT_EQ(mCore->mFruitSpeed, 3.0f);
    EXPECT_FLOAT_EQ(mCore->mFruitTimeBetweenFalls, 0.5f);
    EXPECT_FLOAT_EQ(mCore->mBonusDuration, 10.0f);
    EXPECT_FLOAT_EQ(mCore->mProductivityExtra, 0.25f);
    EXPECT_FLOAT_EQ(mCore->mTreeTimeToRecover, 60.0f);
    EXPECT_FLOAT_EQ(mCore->mDemolishMaterialShare, 0.5f);
    // The cursor values come from the scroll element, read in step 6 after the demolition share;
    // without that element they keep their earlier values.
    EXPECT_FLOAT_EQ(mCore->mCursorForce, 1.5f);
    EXPECT_FLOAT_EQ(mCore->mCursorForceAttenuationOverTime, 0.9f);
    EXPECT_FLOAT_EQ(mCore->mCursorFriction, 0.25f);
    EXPECT_FLOAT_EQ(mCore->mCursorMass, 2.0f);
    EXPECT_FLOAT_EQ(mCore->mCursorMaxForce, 10.0f);
    EXPECT_FLOAT_EQ(mCore->mCursorMaxAcceleration, 20.0f);
    EXPECT_FLOAT_EQ(mCore->mCursorMaxVelocity, 30.0f);

    // Identifiers are compared as integers: case matters.
    EXPECT_EQ(mCore->FindWorker(MakeId("arch")), nullptr);
}

// Walks the scenes of a piece through its two lists, before and after the level, and looks inside
// one scene of each type.
TEST_F(GameDataTest, StoryScenesFollowTheirLists)
{
    WriteData();
    ASSERT_EQ(LoadGameData(), -1);
    const CStory& story = mCore->mStory;
    ASSERT_EQ(story.mPieces.GetCount(), 2);

    const CStoryPiece& first = story.GetPiece(0);
    const CStoryElement* before = first.GetFirstBefore();
    ASSERT_NE(before, nullptr);
    // The type has to be settled before the static_cast below, which checks nothing itself;
    // reading a dialogue as a CStoryNps would be undefined behaviour.
    ASSERT_EQ(before->GetType(), CStoryElement::kNarrated);
    // The walk passes the current element back in and ends on null, so a list of one element ends
    // at the first call.
    EXPECT_EQ(first.GetNextBefore(before), nullptr);
    const auto* intro = static_cast<const CStoryNps*>(before);
    // Scene codes may have three characters, as BG1 has here, while a worker identifier of three
    // characters fails its step.
    const CStoryBackground* sky = intro->FindBackground(MakeId("BG1"));
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->mLayers.GetCount(), 2);
    EXPECT_EQ(sky->mLayers[0].mVelocityX, 2);
    EXPECT_EQ(sky->mLayers[1].mPositionY, 20);
    ASSERT_EQ(intro->mVignettes.GetCount(), 1);
    const CStoryNpsVignette& once = intro->mVignettes[0];
    EXPECT_EQ(once.mMusic, MakeId("STM1"));
    // mSoundCount tells how many entries of mSounds are filled, so it is checked before they are
    // read.
    ASSERT_EQ(once.mSoundCount, 2);
    EXPECT_TRUE(once.mSounds[0].mLoop);
    EXPECT_FALSE(once.mSounds[1].mLoop);
    // The vignette stores only the codes; the music and the sound themselves are found in the
    // lists of the scene that owns it.
    EXPECT_NE(intro->FindMusic(MakeId("STM1")), nullptr);
    EXPECT_NE(intro->FindSound(MakeId("STS1")), nullptr);

    // Every play value but "before" goes after the level.
    const CStoryElement* after = first.GetFirstAfter();
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetType(), CStoryElement::kDialogue);
    const CStoryElement* later = first.GetNextAfter(after);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(first.GetNextAfter(later), nullptr);

    const auto* talk = static_cast<const CStoryDlg*>(after);
    ASSERT_EQ(talk->mBackgrounds.GetCount(), 1);
    const CStoryCharacter* speaker = nullptr;
    // The result is the expression, and the second argument receives the character it belongs to.
    // It can be left out, as the lookup of NONE below does.
    const CStoryCharacterExpression* happy = talk->FindExpression(MakeId("HAPY"), &speaker);
    ASSERT_NE(happy, nullptr);
    EXPECT_EQ(speaker, &talk->mCharacters[0]) << "the first character with the code wins";
    EXPECT_EQ(happy->mRegistrationX, 3);
    EXPECT_EQ(talk->FindExpression(MakeId("NONE")), nullptr);
    ASSERT_EQ(talk->mVignettes.GetCount(), 2);
    EXPECT_TRUE(talk->mVignettes[0].mTalkLeft);
    EXPECT_EQ(talk->mVignettes[0].mRight, MakeId("SAD"));
    // A side for which no expression is given reads as 0.
    EXPECT_EQ(talk->mVignettes[1].mLeft, 0u);
    EXPECT_EQ(talk->mVignettes[1].mRight, 0u);

    // A level without scenes, and indexes past the pieces read.
    EXPECT_EQ(story.GetPiece(1).GetFirstBefore(), nullptr);
    // Only two pieces were read, yet 39 and 40 still give a piece whose lists are empty, so
    // callers need no range check of their own.
    EXPECT_EQ(story.GetPiece(39).GetFirstAfter(), nullptr);
    EXPECT_EQ(story.GetPiece(40).GetFirstBefore(), nullptr);
}

// Plants 77 in a slot the file does not reach and expects it to survive, since LoadMedals writes
// the slots it reads and clears no others.
TEST_F(GameDataTest, MedalSlotsPastTheFileKeepTheirContents)
{
    WriteData();
    mCore->mMedals.mParameters[5] = 77;
    ASSERT_TRUE(mParser.LoadMedals("thequorvane.xml", *mCore));
    EXPECT_EQ(mCore->mMedals.GetParameter(5), 77);
}

// A damaged copy of the fixtures, the step that must fail (-2: the file
// load itself) and what must then hold.
struct TBadGameData {
    const char* mName;
    // Applied in order, each to the text the one before it left; an edit whose text is not found
    // makes WriteData fail the test.
    std::vector<TEdit> mEdits;
    int mFailingStep;
    // Left null when the step number says enough; the loop tests it before the call, because
    // calling an empty std::function throws.
    std::function<void(const CCore&)> mCheck;
};

TEST_F(GameDataTest, DamagedFilesFailAtTheirStep)
{
    std::string tooManyMedals;
    // One medal more than the 25 slots hold.
    for (int i = 0; i < 26; ++i)
        tooManyMedals += "<medal description=\"M" + std::to_string(i) + "\"/>";
    std::string tooManySounds;
    // One sound more than the 90 the block holds. Counting from 100 keeps each identifier at four
    // characters and unique, from S100 to S190.
    for (int i = 0; i < 91; ++i)
        tooManySounds += "<sound id=\"S" + std::to_string(100 + i) + "\" name=\"audio/sounds/wasb\"/>";

    // Some cases sit on either side of a limit: a duration of ten characters, 2.50000000, loads,
    // and one of eleven fails step 2. Where an element is renamed, its closing tag is renamed too,
    // because mismatched tags would make the file load fail with -2 before any step ran.
    const std::vector<TBadGameData> cases = {
        {"wrong fileinfo game", {{"thequorvane.xml", "TheQuorvane", "Other"}}, -2, nullptr},
        {"closing tag naming another element", {{"structures.xml", "</supports>", "</support>"}}, -2, nullptr},
        {"unknown structure type loads as type 0",
         {{"structures.xml", "type=\"ornament05\"", "type=\"mystery\""}},
         -1,
         [](const CCore& core) {
             // An unknown structure type is accepted as 0, while an unknown support type or fruit
             // tree type fails its step.
             const CStructure* statue = core.FindStructure(MakeId("SOR5"));
             // Inside a lambda a failed ASSERT leaves only the lambda, which is enough to avoid
             // the null pointer on the next line.
             ASSERT_NE(statue, nullptr);
             EXPECT_EQ(statue->mType, 0);
         }},
        {"support type with a capital letter",
         {{"structures.xml", "type=\"campsettlement\"", "type=\"Campsettlement\""}},
         2,
         [](const CCore& core) { EXPECT_EQ(core.FindSupport(MakeId("SCMP")), nullptr); }},
        {"material processed written Yes",
         {{"thequorvane.xml", "processed=\"yes\"", "processed=\"Yes\""}},
         1,
         [](const CCore& core) { EXPECT_EQ(core.FindMaterial(MakeId("MT05")), nullptr); }},
        {"three-character identifier",
         {{"thequorvane.xml", "<worker id=\"BUIL\"", "<worker id=\"BUI\""}},
         1,
         [](const CCore& core) { EXPECT_EQ(core.mWorkers.GetCount(), 1); }},
        {"structure without damage",
         {{"structures.xml", "<damage duration=\"3\"/>", ""}},
         2,
         [](const CCore& core) { EXPECT_EQ(core.FindStructure(MakeId("SCHA")), nullptr); }},
        {"demolition without resources",
         {{"structures.xml", "<resources><resource type=\"COIN\" amount=\"10\"/></resources>", ""}},
         2,
         nullptr},
        {"step duration of 11 characters",
         {{"structures.xml", "duration=\"2.5\"", "duration=\"2.500000000\""}},
         2,
         nullptr},
        {"step duration of 10 characters",
         {{"structures.xml", "duration=\"2.5\"", "duration=\"2.50000000\""}},
         -1,
         nullptr},
        {"step without sound",
         {{"structures.xml", "<sound id=\"STPS\" name=\"audio/sounds/gone\"/>", ""}},
         2,
         nullptr},
        {"obstacle without steps",
         {{"structures.xml", "<initial_cost coins=\"30\"/>\n      <steps>", "<initial_cost coins=\"30\"/>\n      <stepz>"},
          {"structures.xml", "</steps>\n    </obstacle>", "</stepz>\n    </obstacle>"}},
         3,
         [](const CCore& core) { EXPECT_EQ(core.mObstacles.GetCount(), 0); }},
        {"fruit tree of an unknown type",
         {{"structures.xml", "fruittree1", "fruittree9"}},
         3,
         nullptr},
        {"worker without info is dropped from the strict list",
         {{"thequorvane.xml", "<info description=\"Builder\"/>", ""}},
         1,
         [](const CCore& core) { EXPECT_EQ(core.FindWorker(MakeId("BUIL")), nullptr); }},
        {"audio lists are lenient: no sounds at all",
         {{"thequorvane.xml", "<sounds>", "<noises>"}, {"thequorvane.xml", "</sounds>", "</noises>"}},
         -1,
         [](const CCore& core) { EXPECT_EQ(core.mAudio.mSounds.GetCount(), 0); }},
        {"more sounds than the block holds",
         {{"thequorvane.xml", "<sound id=\"WASB\" name=\"audio/sounds/wasb\"/>", tooManySounds}},
         4,
         [](const CCore& core) { EXPECT_EQ(core.mAudio.mSounds.GetCount(), 90); }},
        {"story element without play",
         {{"story.xml", "play=\"before\"", ""}},
         0,
         nullptr},
        {"scene file with a wrong fileinfo",
         {{"story/intro.xml", "version=\"0.1\"", "version=\"0.2\""}},
         0,
         nullptr},
        {"scene music and sound whose files are missing are dropped",
         {{"story/intro.xml", "name=\"audio/musics/level\"", "name=\"audio/musics/gone\""},
          {"story/intro.xml", "name=\"audio/sounds/wasb\"", "name=\"audio/sounds/gone\""}},
         -1,
         [](const CCore& core) {
             const CStoryElement* intro = core.mStory.GetPiece(0).GetFirstBefore();
             // The scene itself must survive the loss of its files: only the two entries go, and
             // the load still gives -1.
             ASSERT_NE(intro, nullptr);
             EXPECT_EQ(intro->mMusics.GetCount(), 0);
             EXPECT_EQ(intro->mSounds.GetCount(), 0);
         }},
        {"scene without musics",
         {{"story/intro.xml", "<musics><music id=\"STM1\" name=\"audio/musics/level\"/></musics>", ""}},
         0,
         nullptr},
        {"layer moving along both axes",
         {{"story/intro.xml", "velx=\"2\"", "velx=\"2\" vely=\"1\""}},
         0,
         nullptr},
        {"more medals than slots",
         {{"thequorvane.xml", "<medal description=\"First seal\" parameter=\"3\"/>", tooManyMedals}},
         -1,
         nullptr},
    };

    // One game data object serves every case: each load starts from the
    // emptied lists, as the engine's reload does.
    for (const TBadGameData& bad : cases) {
        // Adds the name of the case to any failure reported in this round, which the line number
        // alone would not tell.
        SCOPED_TRACE(bad.mName);
        // Starts again from the untouched fixtures, so the damage of one case never reaches the
        // next.
        WriteData(bad.mEdits);
        // LoadGameData goes on after a failed step and remembers the first one, so the check below
        // sees everything the remaining steps could still read.
        EXPECT_EQ(LoadGameData(), bad.mFailingStep);
        if (bad.mCheck)
            bad.mCheck(*mCore);
    }
}

// Step 6 is the last of the seven, so its failure leaves the earlier data in place but the whole
// not marked as loaded.
TEST_F(GameDataTest, MissingScrollKeepsTheDataNotLoaded)
{
    WriteData({{"thequorvane.xml", "<scroll ", "<scrollx "}});
    EXPECT_EQ(LoadGameData(), 6);
    EXPECT_FALSE(mCore->IsLoaded());
    // Read before the missing element, hence kept; the cursor force below stays at the 0 of a new
    // CCore.
    EXPECT_FLOAT_EQ(mCore->mDemolishMaterialShare, 0.5f);
    EXPECT_FLOAT_EQ(mCore->mCursorForce, 0.0f);
}

TEST_F(GameDataTest, MedalsPastTheSlotsAreNotStored)
{
    std::string medals;
    // Each parameter equals the index of its medal, so the value found in a slot tells which medal
    // was stored there.
    for (int i = 0; i < 26; ++i)
        medals += "<medal description=\"M" + std::to_string(i) + "\" parameter=\"" + std::to_string(i) + "\"/>";
    WriteData({{"thequorvane.xml", "<medal description=\"First seal\" parameter=\"3\"/>", medals}});
    EXPECT_FALSE(mParser.LoadMedals("thequorvane.xml", *mCore));
    // Slot 24 is the last one and still gets its medal; medal 25 has no slot, and that makes the
    // call return false.
    EXPECT_EQ(mCore->mMedals.GetParameter(24), 24);
    CMedals medalsOnly;
    EXPECT_FALSE(medalsOnly.Parse("thequorvane.xml", nullptr, mParser));
}

TEST_F(GameDataTest, MissingFilesFailTheLoad)
{
    // Both tags are renamed so that the file stays well formed and only the medal list is missing.
    WriteData({{"thequorvane.xml", "<medals>", "<prizes>"}, {"thequorvane.xml", "</medals>", "</prizes>"}});
    EXPECT_FALSE(mParser.LoadMedals("thequorvane.xml", *mCore));
    EXPECT_FALSE(mParser.LoadMedals("absent.xml", *mCore));
    // One absent file out of the three is enough to refuse the load.
    EXPECT_FALSE(mParser.LoadGameFiles("thequorvane.xml", "absent.xml", "story.xml", *mCore));
    EXPECT_FALSE(mParser.IsXmlFileValid("absent.xml"));
    // A level file passes as well, so the check does not depend on the .xml extension.
    EXPECT_TRUE(mParser.IsXmlFileValid("levels/level1.map"));

    // Step 7 and later only mark the data loaded.
    int step = 9;
    EXPECT_TRUE(mParser.LoadGameDataStep(*mCore, step));
    // The parser advances the step through its reference argument. The loop in LoadGameData relies
    // on this, as it never increments the step itself.
    EXPECT_EQ(step, 10);
    EXPECT_TRUE(mCore->IsLoaded());
}

} // namespace
} // namespace core::test
