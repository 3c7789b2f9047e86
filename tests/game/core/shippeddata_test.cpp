// The game data as it ships: its generator still writes exactly the files
// checked in, and every file, level and scene loads and keeps the rules the
// engine and the screens rely on.
#include "core/platform/filesystem.h"
#include "core/platform/stringtable.h"
#include "game/core/core.h"
#include "game/core/coreparser.h"
#include "game/core/level.h"
#include "tests/support/tempfolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace core {
namespace {

namespace fs = std::filesystem;

// Levels are numbered from 1 to this count, while story pieces are indexed from 0, so level 1 has
// piece 0 and level 35 has piece 34.
constexpr int kLevelCount = 35;

// Reads in binary so that comparisons are byte for byte, line endings included. A file that cannot
// be opened reads as an empty string, which then differs from any counterpart with content.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files the generator writes, relative to the asset folder.
std::vector<std::string> GeneratedFiles(const fs::path& assets)
{
    std::vector<std::string> names = {"thequorvane.xml", "structures.xml", "story.xml"};
    // Scene names come from the folder itself, as their number is not fixed, whereas the level
    // names follow from the count. The folder is walked in no specified order, so two of these
    // lists can be compared by size but not entry by entry.
    for (const auto& entry : fs::directory_iterator(assets / "story"))
        names.push_back("story/" + entry.path().filename().string());
    for (int level = 1; level <= kLevelCount; ++level)
        names.push_back("levels/level" + std::to_string(level) + ".map");
    return names;
}

// Runs the generator into a temporary folder and compares each result with its counterpart in the
// source tree, so an edit made by hand to a generated file, or a generator change without
// regenerated files, fails here.
TEST(ShippedDataTest, GeneratorWritesTheCheckedInFiles)
{
    TTempFolder folder;
    // The generator is given a copy of the string-table recipe, which keeps the checked-in one out
    // of its reach. The last check of this test compares the two, so the run must leave the copy
    // with the same bytes.
    const fs::path strings = fs::path(MQ_SOURCE_DIR) / "tools/art/strings.lua";
    fs::copy_file(strings, folder.Path() / "strings.lua");
    // Standard output goes to report.txt, which becomes the failure message if the command returns
    // anything but zero.
    const std::string command = std::string(MQ_PYTHON) + " " + MQ_GAMEDATA_GENERATOR + " --assets " +
                                (folder / "assets") + " --files " + (folder / "files.txt") + " --recipe " +
                                (folder / "gamedata.lua") + " --strings " + (folder / "strings.lua") + " > " +
                                (folder / "report.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(folder.Path() / "report.txt");
    const fs::path shipped = fs::path(MQ_SOURCE_DIR) / "assets";
    const std::vector<std::string> names = GeneratedFiles(shipped);
    // The loop below goes through the shipped names only, so a scene that the generator writes but
    // that is not checked in would go unnoticed without this count. The three fixed files and the
    // 35 levels are in both lists by construction, so a difference in size can only come from the
    // story folder.
    EXPECT_EQ(GeneratedFiles(folder.Path() / "assets").size(), names.size()) << "scene files differ in number";
    for (const std::string& name : names)
        EXPECT_TRUE(ReadAll(shipped / name) == ReadAll(folder.Path() / "assets" / name)) << name;
    EXPECT_TRUE(ReadAll(MQ_GAMEDATA_FILES) == ReadAll(folder.Path() / "files.txt")) << "files.txt";
    EXPECT_TRUE(ReadAll(fs::path(MQ_SOURCE_DIR) / "tools/art/gamedata.lua") == ReadAll(folder.Path() / "gamedata.lua"))
        << "the art recipe";
    EXPECT_TRUE(ReadAll(strings) == ReadAll(folder.Path() / "strings.lua")) << "the string-table recipe";
}

// The assembled asset folder: the data with the art made for it.
class ShippedDataLoadTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so mCurrent already exists when the relative name
    // "assets" is scanned.
    ShippedDataLoadTest()
    {
        ScanAssetFolder("assets", TString());
        mParser.SetFileInfo("SIM", "0.1", "TheQuorvane");
    }
    // The file index outlives the fixture, so it is emptied here and each test starts from its own
    // scan.
    ~ShippedDataLoadTest() override { ClearFileIndex(); }

    // Declared first so that it is built before the other members and destroyed after them.
    TCurrentFolder mCurrent{fs::path(MQ_ASSETS_DIR).parent_path()};
    CCoreParser mParser;
    std::unique_ptr<CCore> mCore = std::make_unique<CCore>();
    // A single level object is loaded again for each level number in turn, so nothing taken from
    // it by reference may be kept past one turn of the loop. What is needed later is copied into
    // sets.
    std::unique_ptr<CLevel> mLevel = std::make_unique<CLevel>();
};

TEST_F(ShippedDataLoadTest, EveryFileTheDataNamesIsMade)
{
    std::ifstream list(MQ_GAMEDATA_FILES);
    std::string line;
    int files = 0;
    while (std::getline(list, line)) {
        // Blank lines and those starting with # are not entries. In the others the name ends at
        // the first space: "a.png 64 64" gives "a.png", and a line without a space is taken whole.
        if (line.empty() || line[0] == '#')
            continue;
        const std::string name = line.substr(0, line.find(' '));
        EXPECT_TRUE(FileExists(name.c_str())) << name;
        ++files;
    }
    // With a list that is missing or cut short the loop would check little or nothing and still
    // pass, so a minimum number of entries is required.
    EXPECT_GT(files, 150);
}

// Loads in the order the data depends on: medals, game files, the game-data steps, then each level
// against the finished core. ASSERT guards what later lines index or dereference, while EXPECT
// lets the remaining checks run. Labels are gathered along the way and looked up once at the end.
TEST_F(ShippedDataLoadTest, EveryStepOfTheGameDataAndOfEveryLevelSucceeds)
{
    ASSERT_TRUE(mParser.LoadMedals("thequorvane.xml", *mCore));
    ASSERT_TRUE(mParser.LoadGameFiles("thequorvane.xml", "structures.xml", "story.xml", *mCore));
    // The loop has no increment because LoadGameDataStep advances the step it is passed. The
    // number is copied first so that a failure names the step that was run and not the one after
    // it.
    for (int step = 0; step < 7;) {
        const int current = step;
        EXPECT_TRUE(mParser.LoadGameDataStep(*mCore, step)) << "game-data step " << current;
    }
    ASSERT_TRUE(mCore->IsLoaded());
    const CCore& core = *mCore;

    // The engine finds workers and materials by these codes, in this order.
    const char* const workers[] = {"ARCH", "BUIL", "SCUL", "GARD"};
    // The count is asserted before the loop because the loop indexes the list directly.
    ASSERT_EQ(core.mWorkers.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(workers[i]);
        EXPECT_EQ(core.mWorkers[i].mId, MakeId(workers[i]));
        EXPECT_EQ(core.mWorkers[i].mType, core.mWorkers[i].mId);
        EXPECT_EQ(core.mWorkers[i].mCost.mMaterial, nullptr) << "worker costs are in coins";
        EXPECT_EQ(core.mWorkers[i].mCost.mWorker, nullptr);
    }
    const char* const materials[] = {"MT01", "MT02", "MT03", "MT04", "MT05"};
    ASSERT_EQ(core.mMaterials.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(materials[i]);
        EXPECT_EQ(core.mMaterials[i].mId, MakeId(materials[i]));
        EXPECT_EQ(core.mMaterials[i].mType, core.mMaterials[i].mId);
        EXPECT_EQ(core.mMaterials[i].mProcessed, i == 4) << "only the sawmill's product is processed";
    }
    // Four workers and five materials give nine image lists, each of which must hold all three
    // ids, so 27 lookups in all.
    for (const auto* images : {&core.mWorkers[0].mImages, &core.mWorkers[1].mImages, &core.mWorkers[2].mImages,
                               &core.mWorkers[3].mImages, &core.mMaterials[0].mImages, &core.mMaterials[1].mImages,
                               &core.mMaterials[2].mImages, &core.mMaterials[3].mImages, &core.mMaterials[4].mImages}) {
        for (const char* id : {"IMGP", "IMGS", "IMGA"})
            EXPECT_NE(images->FindById(MakeId(id)), nullptr) << id;
    }

    // Every type of every name table has a definition.
    std::set<int32_t> structureTypes;
    // Several structures may share a type, so the set counts distinct types. There must be 27 of
    // them, and neither 0 nor 19 may be among them.
    for (const CStructure& structure : core.mStructures)
        structureTypes.insert(structure.mType);
    EXPECT_EQ(structureTypes.size(), 27u);
    EXPECT_EQ(structureTypes.count(0), 0u);
    EXPECT_EQ(structureTypes.count(19), 0u);
    std::set<int32_t> supportTypes;
    for (const CSupport& support : core.mSupports)
        supportTypes.insert(support.mType);
    // Comparing whole sets catches a missing type as well as an unexpected one.
    EXPECT_EQ(supportTypes, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(core.mProcessings.GetCount(), 1);
    EXPECT_EQ(core.mProcessings[0].mType, 1);
    EXPECT_EQ(core.mObstacles.GetCount(), 5);
    EXPECT_EQ(core.mFruitTrees.GetCount(), 4);

    // The ids the screens look up.
    for (const char* font : {"FNTP", "FNTN", "FNTS", "FNTA", "FNTD"})
        EXPECT_NE(core.FindFont(MakeId(font)), nullptr) << font;
    for (const char* music : {"LVLM", "LVLB", "WIN1", "LSE1"})
        EXPECT_NE(core.mAudio.mMusics.FindById(MakeId(music)), nullptr) << music;
    for (const char* sound : {"WASB", "APPY", "APPN", "LVLC", "RSCS", "EVTA", "EVTC", "EVTD", "WOVR", "WASG", "STPD",
                              "STPS", "BACM", "RNIN", "RNMD", "RNEN", "SKKW", "SKKR", "SKKH", "DGP1", "PLIN", "PLND",
                              "PLEN", "OBJO", "WPCS", "WPCW", "WPCR", "BURL", "BURS", "BURP", "BCOI", "LVLU", "MTRP",
                              "TFMS", "TFMR", "TFMC"})
        EXPECT_NE(core.mAudio.mSounds.FindById(MakeId(sound)), nullptr) << sound;

    // The medals whose parameters the rules read.
    for (int medal = 0; medal < CMedals::kCount; ++medal) {
        EXPECT_STRNE(core.mMedals.GetDescription(medal), "") << medal;
        // Medals 0 to 14 and 22 need a parameter above zero; the others need only a description.
        if (medal <= 14 || medal == 22) {
            EXPECT_GT(core.mMedals.GetParameter(medal), 0) << medal;
        }
    }

    // Every level's story loads with the game data: scenes before and after
    // each level, and the closing sequence in the piece after the last one.
    ASSERT_EQ(core.mStory.mPieces.GetCount(), kLevelCount + 1);
    for (int index = 0; index < kLevelCount; ++index) {
        const CStoryPiece& piece = core.mStory.GetPiece(index);
        EXPECT_NE(piece.GetFirstBefore(), nullptr) << "level " << index + 1;
        EXPECT_NE(piece.GetFirstAfter(), nullptr) << "level " << index + 1;
    }
    EXPECT_NE(core.mStory.GetPiece(kLevelCount).GetFirstBefore(), nullptr) << "the closing sequence";
    EXPECT_EQ(core.mStory.GetPiece(kLevelCount).GetFirstAfter(), nullptr) << "the closing sequence";

    // Every text the data names is a label of the game's string table.
    std::set<std::string> labels;
    // An empty text means that the data names no label there, so it is left out of the lookup. The
    // set also merges repeats, so a label shared by many levels is looked up once.
    const auto addLabel = [&labels](const char* text) {
        if (text[0] != 0)
            labels.insert(text);
    };
    const auto addDescription = [&addLabel](const CDescription& description) {
        addLabel(description.mDescription);
        addLabel(description.mPlural);
    };
    for (int medal = 0; medal < CMedals::kCount; ++medal)
        addLabel(core.mMedals.GetDescription(medal));
    for (const CWorker& worker : core.mWorkers)
        addDescription(worker.mDescription);
    for (const CMaterial& material : core.mMaterials)
        addDescription(material.mDescription);
    for (const CSupport& support : core.mSupports) {
        addDescription(support.mDescription);
        for (const CSupportStep& step : support.mSteps)
            addDescription(step.mDescription);
    }
    for (const CStructure& structure : core.mStructures) {
        addDescription(structure.mDescription);
        for (const CStructureStep& step : structure.mSteps)
            addDescription(step.mDescription);
    }
    for (const CObstacle& obstacle : core.mObstacles)
        addDescription(obstacle.mDescription);
    for (const CFruitTree& tree : core.mFruitTrees)
        addDescription(tree.mDescription);
    // The bound is inclusive, unlike the level loop above, so that the closing sequence's texts at
    // index 35 are gathered too.
    for (int index = 0; index <= kLevelCount; ++index) {
        const CStoryPiece& piece = core.mStory.GetPiece(index);
        for (const CStoryNps& scene : piece.mNarrated) {
            for (const CStoryNpsVignette& vignette : scene.mVignettes)
                addLabel(vignette.mText);
        }
        for (const CStoryDlg& scene : piece.mDialogues) {
            for (const CStoryDlgVignette& vignette : scene.mVignettes)
                addLabel(vignette.mText);
        }
    }

    // Both sets are filled across all the levels and checked after the loop, since no single level
    // has to show every event type.
    std::set<uint32_t> eventTypes;
    std::set<std::string> appealTexts;
    for (int number = 1; number <= kLevelCount; ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        const std::string file = "levels/level" + std::to_string(number) + ".map";
        ASSERT_TRUE(mParser.IsXmlFileValid(file.c_str()));
        ASSERT_TRUE(mParser.LoadLevelFile(file.c_str(), *mLevel, *mCore));
        // As with the game data, LoadLevelStep advances the step itself, so the number is saved
        // for the message.
        for (int step = 0; step < 10;) {
            const int current = step;
            EXPECT_TRUE(mParser.LoadLevelStep(*mLevel, *mCore, step)) << "level step " << current;
        }
        const CLevel& level = *mLevel;
        ASSERT_TRUE(level.IsLoaded());

        // The first three lists are the definitions the level carries, the next three are what is
        // placed on its map; neither may be empty.
        EXPECT_GT(level.mSupports.GetCount(), 0);
        EXPECT_GT(level.mProcessings.GetCount(), 0);
        EXPECT_GT(level.mStructures.GetCount(), 0);
        EXPECT_GT(level.mMap.mSupports.GetCount(), 0);
        EXPECT_GT(level.mMap.mProcessings.GetCount(), 0);
        EXPECT_GT(level.mMap.mStructures.GetCount(), 0);
        EXPECT_GT(level.mWorkers.GetCount(), 0);
        EXPECT_GT(level.mEvents.GetCount(), 0);
        for (const CEvent& event : level.mEvents) {
            EXPECT_NE(event.mType, 0u);
            eventTypes.insert(event.mType);
            addLabel(event.mMessage);
            addLabel(event.mSignature);
        }
        for (const char* text : {level.mName, level.mFlow.mStartMessage, level.mFlow.mWinMessage,
                                 level.mFlow.mLoseMessage})
            addLabel(text);
        // The element type is spelled out because the objectives are of different classes, so a
        // plain braced list of their addresses would have no common type to deduce.
        for (const CObjective* objective : std::initializer_list<const CObjective*>{
                 &level.mObjectives.mAppeal, &level.mObjectives.mFinancial, &level.mObjectives.mDemolish,
                 &level.mObjectives.mUpgrades})
            addDescription(objective->mDescription);
        appealTexts.insert(level.mObjectives.mAppeal.mDescription.mDescription);
        for (const CObjectiveStructure& objective : level.mObjectives.mStructures)
            addDescription(objective.mDescription);
        for (const CObjectiveStructureBag& bag : level.mObjectives.mBags.mBags)
            addDescription(bag.mDescription);
        for (const CObjectiveTypeGroup& group : level.mObjectives.mGroups.mGroups)
            addDescription(group.mDescription);
        for (const char* image : {"NOBU", "NOBN", "NOBC"})
            EXPECT_NE(level.mFlow.mImages.FindById(MakeId(image)), nullptr) << image;
        EXPECT_GT(level.mMap.mTileLayers[0].GetCount(), 0);

        // The build panel offers only what the level has copies of, and
        // something on every tab but the leisure one: its buildings all
        // take planks, which a level without a warehouse cannot make.
        for (int group = 0; group < CLevelMap::kEnabledGroupCount; ++group) {
            if (group != CLevelMap::kEntertainments)
                EXPECT_GT(level.mMap.mEnabledCount[group], 0) << "group " << group;
            for (int i = 0; i < level.mMap.mEnabledCount[group]; ++i) {
                const uint32_t id = level.mMap.mEnabled[group][i];
                // The group decides which of the level's lists an id must be found in: supports
                // and processings have their own, and the ids of every other group are structures.
                const bool offered = group == CLevelMap::kSupports      ? level.FindSupportById(id) != nullptr
                                     : group == CLevelMap::kProcessings ? level.FindProcessingById(id) != nullptr
                                                                        : level.FindStructureById(id) != nullptr;
                EXPECT_TRUE(offered) << "group " << group << " entry " << i;
            }
        }
        for (const CLevelMapSupport& support : level.mMap.mSupports) {
            ASSERT_NE(support.mDefinition, nullptr);
            // An upgrade level counts the steps already reached, so it may equal the number of
            // steps but not exceed it: with three steps, 3 passes and 4 fails. Supports not yet
            // built are not checked.
            if (support.mConstructed) {
                EXPECT_LE(support.mUpgradeLevel, support.mDefinition->mSteps.GetCount());
            }
        }

        // Objectives: bag members and triggers name structure objectives.
        const CObjectives& objectives = level.mObjectives;
        // Empty lists would let the loops below pass without checking anything, so each must have
        // an entry.
        ASSERT_GT(objectives.mStructures.GetCount(), 0);
        ASSERT_GT(objectives.mBags.mBags.GetCount(), 0);
        ASSERT_GT(objectives.mGroups.mGroups.GetCount(), 0);
        // The numbers are all gathered before any reference is checked, because a trigger may name
        // an objective that comes later in the list. In a set the count is 0 or 1, so 1 means that
        // the objective exists.
        std::set<int32_t> structureObjectives;
        for (const CObjectiveStructure& objective : objectives.mStructures)
            structureObjectives.insert(objective.mNumber);
        for (const CObjectiveStructureBag& bag : objectives.mBags.mBags) {
            for (int i = 0; i < bag.mStructureCount; ++i)
                EXPECT_EQ(structureObjectives.count(bag.mStructures[i]), 1u);
        }
        for (const CObjectiveStructure& objective : objectives.mStructures) {
            for (int i = 0; i < objective.mTriggerCount; ++i)
                EXPECT_EQ(structureObjectives.count(objective.mTriggers[i]), 1u);
        }

        // The asset manager holds at most 90 sound and music ids per level,
        // five of them shared by every level.
        const int audioIds = 5 + core.mAudio.mMusics.GetCount() + core.mAudio.mSounds.GetCount() +
                             level.mAudio.mMusics.GetCount() + level.mAudio.mSounds.GetCount();
        EXPECT_LE(audioIds, 90);

        // Nothing can strike on the first level; rain comes from the second.
        if (number == 1) {
            EXPECT_EQ(level.mRain.mMaxOccurrences, 0);
            EXPECT_EQ(level.mSkunk.mMaxOccurrences, 0);
            EXPECT_EQ(level.mPlague.mMaxOccurrences, 0);
            EXPECT_EQ(level.mBurglar.mMaxOccurrences, 0);
            for (const CEvent& event : level.mEvents)
                EXPECT_EQ(event.mMaxOccurrences, 0);
        }
        if (number >= 2) {
            // The product is zero if either factor is, so rain needs both a chance of coming and
            // at least one occurrence.
            EXPECT_GT(level.mRain.mMaxOccurrences * level.mRain.mProbability, 0);
        }
    }
    // An exact match: each of the four types must occur in some level, and no event may have
    // another type.
    EXPECT_EQ(eventTypes, (std::set<uint32_t>{kEventTransportCosts, kEventAdditionalTaxes, kEventClientPleased,
                                              kEventCityContribution}));

    TStringTable strings;
    ASSERT_TRUE(strings.Load("strings.xml"));
    TString text;
    for (const std::string& name : labels) {
        strings.Lookup(text, name.c_str());
        // The lookup's result is compared with "#####", the text that marks a label the table does
        // not have.
        EXPECT_STRNE(text.CStr(), "#####") << name;
    }
    // A floor on the number of labels, so that the check above cannot pass merely because little
    // was gathered.
    EXPECT_GT(labels.size(), 200u);
    // The appeal a level asks for is named in its objective: the objective
    // list puts the target in place of the star.
    for (const std::string& name : appealTexts) {
        strings.Lookup(text, name.c_str());
        EXPECT_NE(std::string(text.CStr()).find('*'), std::string::npos) << name << ": " << text.CStr();
    }
}

// The third material goes by one name in every text the player reads, the
// name of what its pictures show: its counter, the shop, the sites' boxes
// and the tutorials' panels.
TEST_F(ShippedDataLoadTest, ThePlantsGoByOneName)
{
    TStringTable strings;
    ASSERT_TRUE(strings.Load("strings.xml"));
    TString text;
    for (const char* label : {"IDS_MATERIAL_MT03", "IDS_MATERIAL_MT03_PLURAL"}) {
        // The singular and the plural label must give the same word, so the name does not change
        // with the amount.
        strings.Lookup(text, label);
        EXPECT_STREQ(text.CStr(), "Plants") << label;
    }
    // Nothing calls them by another name.
    const std::string table = ReadAll(fs::path(MQ_ASSETS_DIR) / "strings.xml");
    // The search is case-sensitive, so "eedling" leaves out the first letter to match both
    // "Seedling" and "seedling".
    for (const char* other : {"eedling", "Seed", "seeds"})
        EXPECT_EQ(table.find(other), std::string::npos) << other;
}

} // namespace
} // namespace core
