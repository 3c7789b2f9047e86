// Every level's briefing, read with the level's data and the string table:
// it names only what the level has, and everything a win needs.
#include "core/platform/filesystem.h"
#include "core/platform/stringtable.h"
#include "game/core/core.h"
#include "game/core/coreparser.h"
#include "game/core/level.h"
#include "tests/support/tempfolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr int kLevelCount = 35;
constexpr uint32_t kWarehouse = MakeId("PWAR");

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '\'';
}

// The words that count copies before a name.
int CountWord(const std::string& word)
{
    static const std::map<std::string, int> kCounts = {
        {"a", 1},    {"an", 1}, {"the", 1}, {"one", 1}, {"two", 2}, {"three", 3},
        {"four", 4}, {"2", 2},  {"3", 3},   {"4", 4},   {"both", 1}};
    const auto found = kCounts.find(word);
    return found == kCounts.end() ? 1 : found->second;
}

// A briefing, lower case, from which each name found is cut out so that a
// longer name ("botanic garden") hides the shorter one inside it.
class TBriefing
{
public:
    explicit TBriefing(const std::string& text) : mText(Lower(text)) {}

    // How many the briefing asks for under either name; the plural alone
    // counts what the word before it says.
    int Take(const std::string& singular, const std::string& plural)
    {
        int most = 0;
        for (const std::string& name : {Lower(plural), Lower(singular)}) {
            if (name.empty())
                continue;
            for (size_t at = Find(name); at != std::string::npos; at = Find(name)) {
                const bool isPlural = name == Lower(plural) && plural != singular;
                most = std::max(most, isPlural ? std::max(2, CountWord(WordBefore(at))) : 1);
                mText.replace(at, name.size(), std::string(name.size(), '#'));
            }
        }
        return most;
    }

    // Whether a word of the briefing begins with the stem.
    bool Says(const std::string& stem) const
    {
        for (size_t at = mText.find(stem); at != std::string::npos; at = mText.find(stem, at + 1)) {
            if (at == 0 || !IsWordCharacter(mText[at - 1]))
                return true;
        }
        return false;
    }

private:
    size_t Find(const std::string& name) const
    {
        for (size_t at = mText.find(name); at != std::string::npos; at = mText.find(name, at + 1)) {
            const size_t end = at + name.size();
            if ((at == 0 || !IsWordCharacter(mText[at - 1])) &&
                (end == mText.size() || !IsWordCharacter(mText[end])))
                return at;
        }
        return std::string::npos;
    }

    std::string WordBefore(size_t at) const
    {
        size_t end = at;
        while (end > 0 && mText[end - 1] == ' ')
            --end;
        size_t begin = end;
        while (begin > 0 && IsWordCharacter(mText[begin - 1]))
            --begin;
        return mText.substr(begin, end - begin);
    }

    std::string mText;
};

class ShippedBriefingTest : public ::testing::Test
{
protected:
    ShippedBriefingTest()
    {
        ScanAssetFolder("assets", TString());
        mParser.SetFileInfo("SIM", "0.1", "TheQuorvane");
    }
    ~ShippedBriefingTest() override { ClearFileIndex(); }

    void LoadGameData()
    {
        ASSERT_TRUE(mStrings.Load("strings.xml"));
        ASSERT_TRUE(mParser.LoadMedals("thequorvane.xml", *mCore));
        ASSERT_TRUE(
            mParser.LoadGameFiles("thequorvane.xml", "structures.xml", "story.xml", *mCore));
        for (int step = 0; step < 7;)
            ASSERT_TRUE(mParser.LoadGameDataStep(*mCore, step));
        ASSERT_TRUE(mCore->IsLoaded());
    }

    void LoadLevel(int number)
    {
        const std::string file = "levels/level" + std::to_string(number) + ".map";
        ASSERT_TRUE(mParser.LoadLevelFile(file.c_str(), *mLevel, *mCore));
        for (int step = 0; step < 10;)
            ASSERT_TRUE(mParser.LoadLevelStep(*mLevel, *mCore, step));
    }

    std::string Text(const char* label)
    {
        TString text;
        mStrings.Lookup(text, label);
        return text.CStr();
    }

    TCurrentFolder mCurrent{fs::path(MQ_ASSETS_DIR).parent_path()};
    CCoreParser mParser;
    TStringTable mStrings;
    std::unique_ptr<CCore> mCore = std::make_unique<CCore>();
    std::unique_ptr<CLevel> mLevel = std::make_unique<CLevel>();
};

// The hazards and helps a briefing may name, each by the stems of its words,
// with whether the level brings it and whether it promises it (it comes
// for sure, so the briefing must prepare the player).
struct TFeature
{
    const char* mName;
    std::vector<std::string> mStems;
    bool mBrought;
    bool mPromised;
};

std::vector<TFeature> Features(const CLevel& level)
{
    const auto strikes = [](int32_t probability, int32_t occurrences) {
        return probability > 0 && occurrences > 0;
    };
    bool letters = false;
    bool lettersPromised = false;
    for (const CEvent& event : level.mEvents) {
        letters =
            letters || (level.mMaxEvents > 0 && strikes(event.mProbability, event.mMaxOccurrences));
        lettersPromised =
            lettersPromised || (level.mMaxEvents > 0 && event.mType == kEventCityContribution &&
                                event.mProbability >= 100 && event.mMaxOccurrences > 0);
    }
    bool warehouse = false;
    for (const CLevelMapSupport& support : level.mMap.mSupports)
        warehouse = warehouse || support.mDefinition->mId == kWarehouse;
    return {
        {"rain", {"rain"}, strikes(level.mRain.mProbability, level.mRain.mMaxOccurrences), false},
        {"the skunk",
         {"skunk"},
         strikes(level.mSkunk.mProbability, level.mSkunk.mMaxOccurrences),
         level.mSkunk.mProbability >= 100 && level.mSkunk.mMaxOccurrences > 0},
        {"sickness",
         {"sick", "plague", "doctor"},
         strikes(level.mPlague.mProbability, level.mPlague.mMaxOccurrences),
         level.mPlague.mProbability >= 100 && level.mPlague.mMaxOccurrences > 0},
        {"burglars",
         {"burglar", "thie"},
         strikes(level.mBurglar.mProbability, level.mBurglar.mMaxOccurrences),
         level.mBurglar.mProbability >= 100 && level.mBurglar.mMaxOccurrences > 0},
        {"letters", {"letter"}, letters, lettersPromised},
        {"fruit trees",
         {"fruit", "orchard", "harvest"},
         level.mMap.mFruitTrees.GetCount() > 0,
         false},
        {"the sawmill",
         {"sawmill", "plank"},
         warehouse && level.mMap.mProcessings.GetCount() > 0,
         false},
    };
}

TEST_F(ShippedBriefingTest, EveryBriefingNamesWhatItsLevelHasAndEverythingAWinNeeds)
{
    LoadGameData();
    std::vector<std::string> tabs;
    for (int tab = 1; tab <= 4; ++tab)
        tabs.push_back(Text(("IDS_BUILDPANEL_TAB" + std::to_string(tab)).c_str()) + " tab");

    for (int number = 1; number <= kLevelCount; ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        LoadLevel(number);
        const CLevel& level = *mLevel;
        const std::string briefing = Text(level.mFlow.mStartMessage);
        ASSERT_FALSE(briefing.empty());
        // The estate map's note on the level is the same briefing.
        EXPECT_EQ(Text(("IDS_LEVEL_" + std::to_string(number) + "_MESSAGE_START").c_str()),
                  briefing);
        SCOPED_TRACE(briefing);
        TBriefing words(briefing);
        for (const std::string& tab : tabs)
            words.Take(tab, tab);

        // What the map holds, by the ids of its definitions (the level's own
        // copies of the game data's): the sites to build, the ruins to
        // demolish, the obstacles, and the supports standing or to build.
        std::map<uint32_t, int> sites;
        std::set<uint32_t> ruins;
        for (const CLevelMapStructure& placed : level.mMap.mStructures) {
            if (placed.mConstructed)
                ruins.insert(placed.mDefinition->mId);
            else
                ++sites[placed.mDefinition->mId];
        }
        std::set<uint32_t> obstacles;
        for (const CLevelMapObstacle& obstacle : level.mMap.mObstacles)
            obstacles.insert(obstacle.mDefinition->mId);
        std::set<uint32_t> supports;
        for (const CLevelMapSupport& support : level.mMap.mSupports)
            supports.insert(support.mDefinition->mId);
        const CObjectives& objectives = level.mObjectives;
        std::set<int32_t> groups;
        for (const CObjectiveTypeGroup& group : objectives.mGroups.mGroups)
            groups.insert(group.mGroup);
        const auto enabled = [&level](uint32_t id) {
            for (int group = 0; group < CLevelMap::kEnabledGroupCount; ++group) {
                const uint32_t* begin = level.mMap.mEnabled[group];
                if (std::find(begin, begin + level.mMap.mEnabledCount[group], id) !=
                    begin + level.mMap.mEnabledCount[group])
                    return true;
            }
            return false;
        };

        // Longer names first, so that a name inside another is not found
        // twice.
        std::vector<const CStructure*> byName;
        for (const CStructure& structure : mCore->mStructures)
            byName.push_back(&structure);
        std::sort(byName.begin(), byName.end(), [this](const CStructure* a, const CStructure* b) {
            return Text(a->mDescription.mDescription).size() >
                   Text(b->mDescription.mDescription).size();
        });
        std::map<const CStructure*, int> named;
        for (const CStructure* structure : byName) {
            const std::string name = Text(structure->mDescription.mDescription);
            const int count = words.Take(name, Text(structure->mDescription.mPlural));
            if (count == 0)
                continue;
            named[structure] = count;
            const bool buildable = enabled(structure->mId) && groups.count(structure->mGroup) > 0;
            EXPECT_TRUE(sites.count(structure->mId) > 0 || ruins.count(structure->mId) > 0 || buildable)
                << "it names a " << name << ", which the level does not have";
        }
        for (const CObstacle& obstacle : mCore->mObstacles) {
            const std::string name = Text(obstacle.mDescription.mDescription);
            if (words.Take(name, Text(obstacle.mDescription.mPlural)) > 0) {
                EXPECT_EQ(obstacles.count(obstacle.mId), 1u)
                    << "it names a " << name << ", which the level does not have";
            }
        }
        for (const CSupport& support : mCore->mSupports) {
            const std::string name = Text(support.mDescription.mDescription);
            // The warehouse's counters stand on every level's panel.
            if (words.Take(name, Text(support.mDescription.mPlural)) > 0 &&
                support.mId != kWarehouse) {
                EXPECT_EQ(supports.count(support.mId), 1u)
                    << "it names a " << name << ", which the level does not have";
            }
        }
        for (const TFeature& feature : Features(level)) {
            const bool said =
                std::any_of(feature.mStems.begin(), feature.mStems.end(),
                            [&words](const std::string& stem) { return words.Says(stem); });
            EXPECT_TRUE(!said || feature.mBrought)
                << "it names " << feature.mName << ", which the level does not bring";
            EXPECT_TRUE(said || !feature.mPromised)
                << "it leaves out " << feature.mName << ", which comes for sure";
        }

        // What a win needs: every site, as many as the map holds (the
        // appeal asks for nearly all of them), enough of the group the
        // objectives count, the ruins, the supports to enlarge, and the
        // planks the sawmill saws.
        int processedNeeded = 0;
        for (const auto& [id, count] : sites) {
            const CStructure* structure = mCore->mStructures.FindById(id);
            ASSERT_NE(structure, nullptr);
            const auto found = named.find(structure);
            EXPECT_EQ(found == named.end() ? 0 : found->second, count)
                << "the " << Text(structure->mDescription.mDescription) << " the level wants";
            for (const CStructureStep& step : structure->mSteps) {
                for (const CCost& cost : step.mResources) {
                    if (cost.mMaterial && cost.mMaterial->mProcessed)
                        processedNeeded += cost.mAmount * count;
                }
            }
        }
        for (const CObjectiveTypeGroup& group : objectives.mGroups.mGroups) {
            int inGroup = 0;
            for (const auto& [structure, count] : named) {
                if (structure->mGroup == group.mGroup)
                    inGroup += count;
            }
            EXPECT_GE(inGroup, group.mAmount)
                << "the objective " << Text(group.mSecondDescription.mDescription);
        }
        if (objectives.mDemolish.mObjective && objectives.mDemolish.mMain) {
            EXPECT_TRUE(words.Says("demolish")) << "the ruins to demolish";
        }
        if (objectives.mUpgrades.mObjective && objectives.mUpgrades.mMain) {
            for (const CObjectiveUpgrade& upgrade : objectives.mUpgrades.mUpgrades) {
                const CLevelMapSupport* support = level.FindPlacedSupport(upgrade.mSupport);
                ASSERT_NE(support, nullptr);
                const std::string name =
                    Lower(Text(support->mDefinition->mDescription.mDescription));
                EXPECT_NE(Lower(briefing).find(name), std::string::npos)
                    << "the " << name << " to enlarge";
            }
        }
        int processedStock = 0;
        for (const CMaterialTypeResume& material : level.mMaterials) {
            const CMaterial* definition = mCore->mMaterials.FindById(material.mMaterial);
            if (definition && definition->mProcessed)
                processedStock += material.mInitialNumber;
        }
        if (processedNeeded > processedStock) {
            EXPECT_TRUE(words.Says("plank") && words.Says("sawmill"))
                << "the planks its buildings need";
        }
    }
}

// The test's reading of a briefing: a name inside a longer one is not taken
// for it, and the word before a plural counts its copies.
TEST(BriefingReadingTest, NamesAreFoundWholeAndCounted)
{
    struct Case
    {
        const char* text;
        const char* singular;
        const char* plural;
        int count;
    };
    const Case cases[] = {
        {"Lay out two gardens.", "Garden", "Gardens", 2},
        {"A chapel and a garden.", "Garden", "Gardens", 1},
        {"Three gardens, then a garden.", "Garden", "Gardens", 3},
        {"A guest house.", "Garden", "Gardens", 0},
        {"The gardener room.", "Garden", "Gardens", 0},
        {"Build the servants' house.", "Servants' house", "Servants' houses", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBriefing briefing(c.text);
        EXPECT_EQ(briefing.Take(c.singular, c.plural), c.count);
    }
    TBriefing botanic("A botanic garden and two gardens.");
    EXPECT_EQ(botanic.Take("Botanic garden", "Botanic gardens"), 1);
    EXPECT_EQ(botanic.Take("Garden", "Gardens"), 2);
    EXPECT_TRUE(botanic.Says("two"));
    EXPECT_FALSE(botanic.Says("arden"));
}

} // namespace
} // namespace core
