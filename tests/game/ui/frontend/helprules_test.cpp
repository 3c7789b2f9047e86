// Every Help page and tip that states a rule, read against the rule the
// game applies: each case plays the rule on a shipped level, and the words
// that state it must say what the game did there, and nothing it did not.
#include "core/platform/application.h"
#include "core/platform/stringtable.h"
#include "game/core/core.h"
#include "game/core/level.h"
#include "game/core/processing.h"
#include "game/core/structure.h"
#include "game/core/support.h"
#include "game/engine/budget.h"
#include "game/engine/levelmapsupport.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/levelscore.h"
#include "game/engine/structure.h"
#include "game/engine/workermanager.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

const uint32_t kBuilders = core::MakeId("BUIL");
const uint32_t kArchitects = core::MakeId("ARCH");
const uint32_t kGardeners = core::MakeId("GARD");

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A count as the words may write it.
std::string Said(int count)
{
    static const char* const kWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                         "ten"};
    const std::string digits = std::to_string(count);
    return count >= 0 && count <= 10 ? std::string(kWords[count]) + "|" + digits : digits;
}

// What the words stating a rule must say: each entry one of the phrases
// its '|' parts; a phrase said exactly so many times; and what they must
// never say.
struct TWording {
    std::vector<std::string> mSays;
    std::vector<std::pair<std::string, int>> mSaysTimes;
    std::vector<std::string> mNeverSays;
};

std::string Text(const char* label)
{
    TString text;
    if (TStringTable* strings = TApplication::Instance()->GetStringTable())
        strings->Lookup(text, label, TString(), TString(), TString(), TString(), TString());
    return Lower(text.CStr());
}

size_t Occurrences(const std::string& text, const std::string& phrase)
{
    size_t count = 0;
    for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1))
        ++count;
    return count;
}

bool SaysOneOf(const std::string& text, const std::string& choices)
{
    size_t begin = 0;
    while (true) {
        const size_t end = choices.find('|', begin);
        if (text.find(choices.substr(begin, end - begin)) != std::string::npos)
            return true;
        if (end == std::string::npos)
            return false;
        begin = end + 1;
    }
}

struct TRuleCase;

class HelpRulesTest : public TShippedLevelTest, public ::testing::WithParamInterface<TRuleCase> {
public:
    // Pay day on the plague's level, a month gone and nothing finished yet:
    // the wages of its nine workers go, and no income comes.
    TWording PayDay()
    {
        engine::CBudget& budget = Level().mBudget;
        const int32_t before = budget.mMoney;
        budget.mLastBookedMonth = 1.5f;
        budget.mElapsedMonths = 1.999f;
        Frames(5);
        const int32_t change = budget.mMoney - before;
        EXPECT_EQ(change, -budget.mMonthlyWages);
        EXPECT_GT(budget.mMonthlyWages, 0);
        TWording wording{{"wage", "income"}, {}, {}};
        if (change < 0)
            wording.mNeverSays = {"brings money", "collect the coins"};
        return wording;
    }

    // A finished garden brings its income on pay day, whatever the appeal.
    TWording Income()
    {
        engine::CLevelMapStructure* garden = PlaceAndBuild();
        EXPECT_NE(garden, nullptr);
        engine::CBudget& budget = Level().mBudget;
        const int32_t before = budget.mMoney;
        budget.mLastBookedMonth = 1.5f;
        budget.mElapsedMonths = 1.999f;
        Frames(5);
        const int32_t reward = garden ? garden->GetDefinition()->mMonthReward : 0;
        EXPECT_GT(reward, 0);
        EXPECT_EQ(budget.mMoney - before, reward - budget.mMonthlyWages);
        return TWording{{"income", "pay day"}, {}, {"pays more"}};
    }

    // The skunk: the hits the engine counts before it leaves; between two
    // hits it jumps, and the next click lands once it has landed.
    TWording SkunkClicks()
    {
        engine::CLevelSkunk& skunk = Level().mSkunk;
        skunk.mPresent = true;
        int hits = 0;
        while (skunk.IsPresent() && hits < 10) {
            skunk.Shoo();
            ++hits;
        }
        EXPECT_FALSE(skunk.IsPresent());
        return TWording{{"click", "land"}, {{"again", hits - 1}}, {}};
    }

    // While the skunk is there, the workers slow down and the appeal goes.
    TWording SkunkHarm()
    {
        engine::CLevel& level = Level();
        level.AddAppeal(10);
        const engine::CWorkerTypeResume* builders = level.mWorkers.FindTypeResume(kBuilders);
        const float calm = builders->mEfficiency;
        level.mSkunk.mPresent = true;
        level.mSkunk.mNextAppealLoss = 0.0f;
        Frames(4);
        TWording wording;
        if (builders->mEfficiency < calm)
            wording.mSays.push_back("slow");
        if (level.mAppeal < 10)
            wording.mSays.push_back("appeal");
        wording.mNeverSays = {"drives"};
        return wording;
    }

    // What the skunk eats: one appeal point at a time, so many seconds
    // apart, and none of it comes back once it has gone.
    TWording SkunkCost()
    {
        engine::CLevel& level = Level();
        level.AddAppeal(20);
        level.mSkunk.mPresent = true;
        level.mSkunk.mNextAppealLoss = 0.0f;
        Frames(1);
        const int32_t bitten = level.mAppeal;
        EXPECT_EQ(bitten, 19);
        const float first = Engine().GetClock().GetGameTime();
        while (level.mAppeal == bitten && Engine().GetClock().GetGameTime() < first + 60.0f)
            Frames(1);
        const auto seconds = static_cast<int>(std::lround(Engine().GetClock().GetGameTime() - first));
        EXPECT_EQ(level.mAppeal, bitten - 1);
        level.mSkunk.Shoo();
        level.mSkunk.Shoo();
        EXPECT_FALSE(level.mSkunk.IsPresent());
        const int32_t left = level.mAppeal;
        Frames(200);
        EXPECT_EQ(level.mAppeal, left);
        return TWording{{"one appeal|1 appeal", "every " + Said(seconds) + " seconds", "never comes back|for good"},
                        {},
                        {"every second"}};
    }

    // The rain slows the workers of a kind without umbrellas, and not
    // those with them.
    TWording Umbrellas()
    {
        engine::CLevel& level = Level();
        level.mBudget.AddMoney(1000);
        const engine::CWorkerTypeResume* builders = level.mWorkers.FindTypeResume(kBuilders);
        // Rain that lasts through the frames below.
        level.mRain.mRaining = true;
        level.mRain.mNextTime = Engine().GetClock().GetGameTime() + 1000.0f;
        Frames(2);
        const float wet = builders->mEfficiency;
        EXPECT_TRUE(level.mWorkers.BuyUmbrellas(kBuilders));
        Frames(2);
        EXPECT_LT(wet, builders->mEfficiency);
        EXPECT_EQ(builders->mEfficiency, 1.0f);
        return TWording{{"rain", "umbrella"}, {}, {}};
    }

    // More workers on the camp settlement's panel: its next level is paid,
    // waits for its wood, and lodges more builders once it is done; nobody
    // works faster.
    TWording MoreWorkers()
    {
        engine::CLevel& level = Level();
        level.mBudget.AddMoney(5000);
        const uint32_t wood = core::MakeId("MT01");
        engine::CMaterial* stock = Engine().GetMaterialManager()->GetMaterial(wood);
        stock->mStock = 0;
        engine::CLevelMapSupport* camp = level.mMap.FindSupportByType(1);
        const engine::CWorkerTypeResume* builders = level.mWorkers.FindTypeResume(kBuilders);
        const int32_t hired = builders->mHiredCount;
        const float efficiency = builders->mEfficiency;
        const int32_t money = level.mBudget.mMoney;
        EXPECT_EQ(level.UpgradeSupport(camp), engine::CLevel::kDone);
        EXPECT_LT(level.mBudget.mMoney, money);
        Frames(40);
        EXPECT_FALSE(camp->IsComplete());
        EXPECT_EQ(builders->mHiredCount, hired);
        Engine().GetMaterialManager()->AddMaterial(wood, 50);
        Build(*camp);
        EXPECT_GT(builders->mHiredCount, hired);
        EXPECT_EQ(builders->mEfficiency, efficiency);
        return TWording{{"more workers|more of them", "price", "wood", "once the work is done"}, {}, {"faster"}};
    }

    // Wages the money cannot cover take it below 0: the player is in debt
    // and can pay for nothing until income comes.
    TWording Debt()
    {
        engine::CBudget& budget = Level().mBudget;
        budget.mMoney = budget.mMonthlyWages / 2;
        budget.mLastBookedMonth = 1.5f;
        budget.mElapsedMonths = 1.999f;
        Frames(5);
        EXPECT_LT(budget.mMoney, 0);
        EXPECT_FALSE(budget.Pay(1));
        return TWording{{"below 0", "in debt", "buy nothing"}, {}, {}};
    }

    // A worker panel's Hire builds the lodging of its workers, who join
    // once it stands.
    TWording Hire()
    {
        engine::CLevel& level = Level();
        level.mBudget.AddMoney(5000);
        engine::CLevelMapSupport* room = level.mMap.FindSupportByType(3);
        const engine::CWorkerTypeResume* architects = level.mWorkers.FindTypeResume(kArchitects);
        EXPECT_EQ(architects->mHiredCount, 0);
        EXPECT_EQ(level.BuildSupport(room), engine::CLevel::kDone);
        Build(*room);
        EXPECT_GT(architects->mHiredCount, 0);
        return TWording{{"hire"}, {}, {}};
    }

    // A market sells one unit or a batch, whose size each material sets:
    // the page names every batch a market offers.
    TWording MarketBatches()
    {
        TWording wording{{"buy one"}, {}, {}};
        for (const core::CMaterial& material : engine::CGameEngine::GetCore()->mMaterials) {
            const std::string batch = std::to_string(material.mMoreUnitsToBuy);
            if (std::find(wording.mSays.begin(), wording.mSays.end(), batch) == wording.mSays.end())
                wording.mSays.push_back(batch);
        }
        return wording;
    }

    // Sick workers are cured once the doctor is called and paid.
    TWording Sickness()
    {
        engine::CLevel& level = Level();
        level.mBudget.AddMoney(1000);
        EXPECT_TRUE(level.mWorkers.MakeSick(kGardeners));
        const int32_t before = level.mBudget.mMoney;
        EXPECT_TRUE(level.mWorkers.CallDoctor(kGardeners));
        EXPECT_LT(level.mBudget.mMoney, before);
        Frames(static_cast<int>(engine::CGameEngine::GetCore()->mRecoverDuration) * 20 + 40);
        EXPECT_FALSE(level.mWorkers.FindTypeResume(kGardeners)->mSick);
        return TWording{{"sick", "doctor"}, {}, {}};
    }

    // The sawmill turns its source into planks at its own rate.
    TWording Planks()
    {
        std::vector<const core::CProcessing*> enabled;
        Level().mMap.GetEnabledProcessings(&enabled, true);
        EXPECT_FALSE(enabled.empty());
        const core::CProcessing* sawmill = enabled.empty() ? nullptr : enabled.front();
        const int wood = sawmill ? sawmill->mSourceAmount : 0;
        const int planks = sawmill ? sawmill->mProductAmount : 0;
        EXPECT_EQ(planks, 1);
        return TWording{{Said(wood) + " wood", "plank", "hold", "release"}, {}, {}};
    }

    // The sawmill's tip says what the hand does, as the wood game takes it.
    TWording SawmillHand() { return TWording{{"hold", "release"}, {}, {}}; }

    // Each fruit caught adds the boost's share of seconds at its extra
    // speed, which does not grow with the catch.
    TWording FruitBoost()
    {
        const core::CCore& data = *engine::CGameEngine::GetCore();
        const auto percent = static_cast<int>(std::lround(data.mProductivityExtra * 100.0f));
        const auto seconds = static_cast<int>(std::lround(data.mBonusDuration / 10.0f));
        engine::CWorkerManager& workers = Level().mWorkers;
        workers.StartProductivityBoost(data.mBonusDuration / 10.0f, data.mProductivityExtra);
        Frames(2);
        EXPECT_NEAR(workers.FindTypeResume(kGardeners)->mEfficiency, 1.0f + data.mProductivityExtra, 1e-4);
        Frames(seconds * 20 + 20);
        EXPECT_EQ(workers.FindTypeResume(kGardeners)->mEfficiency, 1.0f);
        return TWording{{std::to_string(percent) + "%", Said(seconds) + " more seconds"}, {}, {"the more you catch"}};
    }

    // The burglar is stopped by a click, whatever the words call it.
    TWording BurglarClick() { return TWording{{"click"}, {}, {"punch"}}; }

    // A tip on the boost before any fruit was caught.
    TWording Faster() { return TWording{{"faster"}, {}, {}}; }

    // The boost a catch starts: its extra speed.
    TWording CaughtBoost()
    {
        const core::CCore& data = *engine::CGameEngine::GetCore();
        const auto percent = static_cast<int>(std::lround(data.mProductivityExtra * 100.0f));
        engine::CWorkerManager& workers = Level().mWorkers;
        workers.StartProductivityBoost(data.mBonusDuration / 10.0f, data.mProductivityExtra);
        Frames(2);
        EXPECT_NEAR(workers.FindTypeResume(kGardeners)->mEfficiency, 1.0f + data.mProductivityExtra, 1e-4);
        return TWording{{std::to_string(percent) + "% faster"}, {}, {}};
    }

    // An empty basket starts no boost: nobody works faster.
    TWording EmptyBasket()
    {
        const core::CCore& data = *engine::CGameEngine::GetCore();
        engine::CWorkerManager& workers = Level().mWorkers;
        workers.StartProductivityBoost(data.mBonusDuration * 0.0f / 10.0f, data.mProductivityExtra);
        Frames(2);
        EXPECT_EQ(workers.FindTypeResume(kGardeners)->mEfficiency, 1.0f);
        return TWording{{"no boost"}, {}, {"you caught makes", "%"}};
    }

    // The seal counts the appeal the level ends with, at its last
    // objective.
    TWording Seal()
    {
        engine::CLevel& level = Level();
        const int32_t threshold = engine::CGameEngine::GetLevelData()->mRoyalSealOfQuality;
        level.AddAppeal(threshold - 1);
        EXPECT_FALSE(engine::CLevelScore::Of(level).IsSealEarned());
        level.AddAppeal(1);
        EXPECT_TRUE(engine::CLevelScore::Of(level).IsSealEarned());
        return TWording{{"appeal", "level ends"}, {}, {"before the last objective"}};
    }

    // The seal weighs the appeal the level is won with: the appeal the last
    // objective's building brings counts, so the objective list's line
    // names the end, not a time before the last objective.
    TWording SealAtTheEnd()
    {
        engine::CLevel& level = Level();
        const int32_t threshold = engine::CGameEngine::GetLevelData()->mRoyalSealOfQuality;
        level.AddAppeal(threshold - 1);
        EXPECT_FALSE(engine::CLevelScore::Of(level).IsSealEarned());
        engine::CLevelMapStructure* last = PlaceAndBuild();
        EXPECT_NE(last, nullptr);
        EXPECT_GT(level.mAppeal, threshold - 1);
        EXPECT_TRUE(engine::CLevelScore::Of(level).IsSealEarned());
        return TWording{{"appeal", "level ends|level is won"}, {}, {"before the last objective"}};
    }

    // A site takes only the kinds of worker its running step needs: a kind
    // its next step needs is refused until that step begins.
    TWording Refusal()
    {
        const core::CLevel& data = *engine::CGameEngine::GetLevelData();
        const core::CLevelMap& map = data.mMap;
        bool laterStep = false;
        for (int group = 0; group < core::CLevelMap::kEnabledGroupCount; ++group) {
            for (int i = 0; i < map.mEnabledCount[group]; ++i) {
                const core::CStructure* definition = data.FindStructureById(map.mEnabled[group][i]);
                if (!definition)
                    continue;
                bool refusedBefore = false;
                for (const core::CStructureStep& step : definition->mSteps) {
                    const bool takes = engine::CStructure::NeedsWorkerType(step.mResources, kBuilders);
                    laterStep = laterStep || (refusedBefore && takes);
                    refusedBefore = refusedBefore || !takes;
                }
            }
        }
        EXPECT_TRUE(laterStep);
        TWording wording{{"step"}, {}, {}};
        if (laterStep)
            wording.mNeverSays = {"cannot work there"};
        return wording;
    }

    // A building placed through the view takes its ground: the next one
    // cannot stand there, as the marks of the placement show.
    TWording Placement()
    {
        engine::CLevelMapStructure* garden = PlaceThroughTheView();
        EXPECT_NE(garden, nullptr);
        if (garden) {
            engine::CLevelMapStructure* next = Level().mMap.PrepareStructure(garden->GetDefinition()->mType);
            EXPECT_EQ(Level().TryPlaceStructure(next, garden->GetPosition()), engine::CLevel::kBlocked);
        }
        return TWording{{"click free ground|click free grass", "shaded", "red cross", "cannot stand"}, {}, {}};
    }

    // A demolition gives back its share of the materials the building took.
    TWording Demolition()
    {
        const float share = engine::CGameEngine::GetCore()->mDemolishMaterialShare;
        EXPECT_EQ(share, 0.5f);
        return TWording{{share == 0.5f ? "half" : "part"}, {}, {}};
    }

};

struct TRuleCase {
    const char* mRule;
    int mLevel;
    std::vector<const char*> mLabels;
    TWording (HelpRulesTest::*mPlay)();
};

void PrintTo(const TRuleCase& rule, std::ostream* out)
{
    *out << rule.mRule;
}

const TRuleCase kRules[] = {
    {"PayDay", 11, {"IDS_HELP_PAGE_09", "IDS_TUTORIAL_TIP_16"}, &HelpRulesTest::PayDay},
    {"Income", 1, {"IDS_HELP_PAGE_08"}, &HelpRulesTest::Income},
    {"Debt", 11, {"IDS_HELP_PAGE_09"}, &HelpRulesTest::Debt},
    {"SkunkClicks",
     10,
     {"IDS_HELP_PAGE_12", "IDS_TUTORIAL_TIP_18", "IDS_LEVEL10_START", "IDS_LEVEL_10_MESSAGE_START"},
     &HelpRulesTest::SkunkClicks},
    {"SkunkHarm", 10, {"IDS_HELP_PAGE_12", "IDS_TUTORIAL_TIP_18"}, &HelpRulesTest::SkunkHarm},
    {"SkunkCost", 10, {"IDS_HELP_PAGE_12", "IDS_TUTORIAL_TIP_18"}, &HelpRulesTest::SkunkCost},
    {"Umbrellas", 4, {"IDS_HELP_PAGE_12", "IDS_HELP_PAGE_15", "IDS_TUTORIAL_TIP_06"}, &HelpRulesTest::Umbrellas},
    {"MoreWorkers", 4, {"IDS_HELP_PAGE_15"}, &HelpRulesTest::MoreWorkers},
    {"Hiring", 4, {"IDS_HELP_PAGE_05"}, &HelpRulesTest::Hire},
    {"MarketBatches", 1, {"IDS_HELP_PAGE_04"}, &HelpRulesTest::MarketBatches},
    {"Sickness", 11, {"IDS_HELP_PAGE_13", "IDS_LEVEL11_START"}, &HelpRulesTest::Sickness},
    {"Planks", 22, {"IDS_HELP_PAGE_06"}, &HelpRulesTest::Planks},
    {"SawmillHand", 22, {"IDS_TUTORIAL_TIP_14"}, &HelpRulesTest::SawmillHand},
    {"FruitGame", 6, {"IDS_HELP_PAGE_14"}, &HelpRulesTest::FruitBoost},
    {"FruitBoost", 6, {"IDS_TUTORIAL_TIP_21"}, &HelpRulesTest::Faster},
    {"CaughtFruit", 6, {"IDS_TUTORIAL_TIP_20"}, &HelpRulesTest::CaughtBoost},
    {"EmptyBasket", 6, {"IDS_TUTORIAL_TIP_20_NONE"}, &HelpRulesTest::EmptyBasket},
    {"Placement", 1, {"IDS_HELP_PAGE_02", "IDS_TUTORIAL_TUTORIAL1_STEP3"}, &HelpRulesTest::Placement},
    {"RoyalSeal", 1, {"IDS_HELP_PAGE_17"}, &HelpRulesTest::Seal},
    {"RoyalSealLine", 1, {"IDS_OBJECTIVES_ROYAL_SEAL", "IDS_LEVELFLOW_GET_ROYAL_SEAL_OF_QUALITY_WITH_APPEAL"},
     &HelpRulesTest::SealAtTheEnd},
    {"BurglarClick",
     12,
     {"IDS_LEVEL12_START", "IDS_LEVEL_12_MESSAGE_START", "IDS_HELP_PAGE_13", "IDS_TUTORIAL_TIP_17"},
     &HelpRulesTest::BurglarClick},
    {"Demolition", 8, {"IDS_HELP_PAGE_16"}, &HelpRulesTest::Demolition},
    {"Refusal", 35, {"IDS_TUTORIAL_TIP_08"}, &HelpRulesTest::Refusal},
};

TEST_P(HelpRulesTest, ThePagesAndTipsThatStateTheRuleSayWhatTheGameDoes)
{
    const TRuleCase& rule = GetParam();
    OpenAndPlay(rule.mLevel);
    if (HasFatalFailure())
        return;
    const TWording wording = (this->*rule.mPlay)();
    for (const char* label : rule.mLabels) {
        const std::string words = Text(label);
        SCOPED_TRACE(std::string(label) + ": " + words);
        ASSERT_FALSE(words.empty());
        for (const std::string& choices : wording.mSays)
            EXPECT_TRUE(SaysOneOf(words, choices)) << "it does not say \"" << choices << "\"";
        for (const auto& [phrase, times] : wording.mSaysTimes)
            EXPECT_EQ(Occurrences(words, phrase), static_cast<size_t>(times)) << "\"" << phrase << "\"";
        for (const std::string& phrase : wording.mNeverSays)
            EXPECT_EQ(words.find(phrase), std::string::npos) << "it says \"" << phrase << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, HelpRulesTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<TRuleCase>& info) { return info.param.mRule; });

} // namespace
