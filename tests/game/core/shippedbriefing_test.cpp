// Every level's briefing, read with the level's data and the string table:
// it names only what the level has, and everything a win needs as the
// objectives count it: the buildings a win counts, with the counts and the
// names the objectives and the panels use, and any other building as one
// that only adds appeal or is optional.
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

// The words that count copies before a name; a plural without one names
// no count.
int CountWord(const std::string& word)
{
    static const std::map<std::string, int> kCounts = {
        {"a", 1},    {"an", 1}, {"the", 1}, {"one", 1}, {"two", 2}, {"three", 3},
        {"four", 4}, {"2", 2},  {"3", 3},   {"4", 4},   {"both", 1}};
    const auto found = kCounts.find(word);
    return found == kCounts.end() ? 0 : found->second;
}

// A briefing, lower case, from which each name found is cut out so that a
// longer name ("botanic garden") hides the shorter one inside it.
class TBriefing
{
public:
    explicit TBriefing(const std::string& text) : mText(Lower(text)) {}

    // How many the briefing asks for under either name; the plural alone
    // counts what the word before it says. The clauses that name it are
    // kept for EveryClauseSays, and whether a number came with a plural
    // for Counts.
    int Take(const std::string& singular, const std::string& plural)
    {
        mClauses.clear();
        mCounted = false;
        int most = 0;
        for (const std::string& name : {Lower(plural), Lower(singular)}) {
            if (name.empty())
                continue;
            for (size_t at = Find(name); at != std::string::npos; at = Find(name)) {
                const bool isPlural = name == Lower(plural) && plural != singular;
                const int counted = isPlural ? CountWord(WordBefore(at)) : 1;
                mCounted = mCounted || (isPlural && counted > 0);
                most = std::max(most, isPlural ? std::max(2, counted) : 1);
                mClauses.push_back(ClauseAround(at));
                mText.replace(at, name.size(), std::string(name.size(), '#'));
            }
        }
        return most;
    }

    // Whether every clause, between punctuation, that named what the last
    // Take found says one of the words.
    bool EveryClauseSays(const std::vector<std::string>& words) const
    {
        return !mClauses.empty() &&
               std::all_of(mClauses.begin(), mClauses.end(), [&words](const std::string& clause) {
                   return std::any_of(words.begin(), words.end(), [&clause](const std::string& word) {
                       return clause.find(word) != std::string::npos;
                   });
               });
    }

    // Whether the last Take found a plural with a number before it.
    bool Counts() const { return mCounted; }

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

    std::string ClauseAround(size_t at) const
    {
        static const char* const kBreaks = ".,;:()";
        const size_t before = mText.find_last_of(kBreaks, at);
        const size_t begin = before == std::string::npos ? 0 : before + 1;
        const size_t end = mText.find_first_of(kBreaks, at);
        return mText.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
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
    std::vector<std::string> mClauses;
    bool mCounted = false;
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
        std::set<uint32_t> unbuilt;
        for (const CLevelMapSupport& support : level.mMap.mSupports) {
            supports.insert(support.mDefinition->mId);
            if (!support.mConstructed)
                unbuilt.insert(support.mDefinition->mId);
        }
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
        // A building the win counts only through the appeal is named as
        // one that adds appeal, or as optional, and without a count the
        // player would build to and see vanish at the win.
        const std::vector<std::string> kUncounted = {"appeal", "optional"};
        std::map<const CStructure*, int> named;
        std::set<const CStructure*> uncounted;
        for (const CStructure* structure : byName) {
            const std::string name = Text(structure->mDescription.mDescription);
            const int count = words.Take(name, Text(structure->mDescription.mPlural));
            if (count == 0)
                continue;
            named[structure] = count;
            const bool buildable = enabled(structure->mId) && groups.count(structure->mGroup) > 0;
            EXPECT_TRUE(sites.count(structure->mId) > 0 || ruins.count(structure->mId) > 0 || buildable)
                << "it names a " << name << ", which the level does not have";
            if (ruins.count(structure->mId) > 0)
                continue;
            if (groups.count(structure->mGroup) == 0 || words.EveryClauseSays(kUncounted)) {
                uncounted.insert(structure);
                EXPECT_TRUE(words.EveryClauseSays(kUncounted))
                    << "level " << number << " asks for the " << Lower(name)
                    << ", which no objective counts";
                EXPECT_FALSE(words.Counts())
                    << "level " << number << " counts the " << Lower(name)
                    << ", which no objective counts";
            }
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
            if (words.Take(name, Text(support.mDescription.mPlural)) == 0 ||
                support.mId == kWarehouse)
                continue;
            EXPECT_EQ(supports.count(support.mId), 1u)
                << "it names a " << name << ", which the level does not have";
            // A lodging not yet built comes with the Hire button of its
            // workers' panel, and the build panel calls it built already.
            if (unbuilt.count(support.mId) > 0) {
                EXPECT_TRUE(words.EveryClauseSays({"hire"}))
                    << "level " << number << " asks to build the " << Lower(name)
                    << ", which its workers' panel hires";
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

        // What a win needs: every site (the appeal asks for nearly all of
        // them), as many as the map holds of those the objectives count,
        // as many of each group as its objective counts, the ruins by the
        // objective's own word, the supports to enlarge as the objective
        // says it, and the planks the sawmill saws.
        int processedNeeded = 0;
        for (const auto& [id, count] : sites) {
            const CStructure* structure = mCore->mStructures.FindById(id);
            ASSERT_NE(structure, nullptr);
            const std::string name = Text(structure->mDescription.mDescription);
            const auto found = named.find(structure);
            const int said = found == named.end() ? 0 : found->second;
            if (uncounted.count(structure) > 0)
                EXPECT_GT(said, 0) << "the " << name << " the level wants";
            else
                EXPECT_EQ(said, count) << "the " << name << " the level wants";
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
                if (structure->mGroup == group.mGroup && uncounted.count(structure) == 0 &&
                    ruins.count(structure->mId) == 0)
                    inGroup += count;
            }
            const CDescription& line = group.mDescription;
            EXPECT_EQ(inGroup, group.mAmount)
                << "level " << number << " asks for " << inGroup << " where \""
                << Text(group.mAmount == 1 ? line.mDescription : line.mPlural) << "\" counts "
                << group.mAmount;
        }
        if (objectives.mDemolish.mObjective && objectives.mDemolish.mMain) {
            // The names of the buildings were cut out of the words read so
            // far: a ruined shed still says "ruin".
            const TBriefing whole(briefing);
            const std::string objective = Text(objectives.mDemolish.mDescription.mDescription);
            EXPECT_TRUE(whole.Says("demolish") && whole.Says("ruin"))
                << "level " << number << " does not call the ruins what \"" << objective << "\" does";
            int ruinsNamed = 0;
            for (const auto& [structure, count] : named)
                ruinsNamed += ruins.count(structure->mId) > 0 ? count : 0;
            if (ruinsNamed == 0)
                ruinsNamed = words.Take("ruin", "ruins");
            EXPECT_EQ(ruinsNamed, objectives.mDemolish.mStructures)
                << "level " << number << " names " << ruinsNamed << " ruins where \"" << objective
                << "\" counts " << objectives.mDemolish.mStructures;
        }
        if (objectives.mUpgrades.mObjective && objectives.mUpgrades.mMain) {
            const std::string objective = Lower(Text(objectives.mUpgrades.mDescription.mDescription));
            EXPECT_NE(Lower(briefing).find(objective), std::string::npos)
                << "level " << number << " does not say \"" << objective << "\" as its objective does";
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

// Each name is read with its clause, up to the punctuation, and a plural
// with whether a number came with it.
TEST(BriefingReadingTest, ANameIsReadInItsClause)
{
    TBriefing briefing("Build a chapel; fountains add appeal, a vase is optional, and so is a gazebo.");
    EXPECT_EQ(briefing.Take("Chapel", "Chapels"), 1);
    EXPECT_FALSE(briefing.EveryClauseSays({"appeal", "optional"}));
    EXPECT_EQ(briefing.Take("Fountain", "Fountains"), 2);
    EXPECT_TRUE(briefing.EveryClauseSays({"appeal", "optional"}));
    EXPECT_FALSE(briefing.Counts());
    EXPECT_EQ(briefing.Take("Vase", "Vases"), 1);
    EXPECT_TRUE(briefing.EveryClauseSays({"appeal", "optional"}));
    // "Optional" in another clause does not reach it.
    EXPECT_EQ(briefing.Take("Gazebo", "Gazebos"), 1);
    EXPECT_FALSE(briefing.EveryClauseSays({"appeal", "optional"}));
    // Each clause that names it must say it.
    TBriefing twice("Two gardens add appeal; lay out a garden.");
    EXPECT_EQ(twice.Take("Garden", "Gardens"), 2);
    EXPECT_TRUE(twice.Counts());
    EXPECT_FALSE(twice.EveryClauseSays({"appeal"}));
    TBriefing hired("Hire workers at the planning room, then build the gardener room.");
    EXPECT_EQ(hired.Take("Planning room", "Planning rooms"), 1);
    EXPECT_TRUE(hired.EveryClauseSays({"hire"}));
    EXPECT_EQ(hired.Take("Gardener room", "Gardener rooms"), 1);
    EXPECT_FALSE(hired.EveryClauseSays({"hire"}));
}

} // namespace
} // namespace core
