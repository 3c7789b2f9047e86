// The four tutorials.
#include "game/tutorials/tutorialsteps.h"

#include "core/windows/window.h"
#include "game/core/corecontainer.h"
#include "game/core/material.h"
#include "game/core/structure.h"
#include "game/core/worker.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/structure.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"

#include <algorithm>
#include <memory>

namespace tutorials {

namespace {

// Builders the camp settlement lodges once its first upgrade is built: with
// these the fourth tutorial has no upgrade left to teach.
constexpr int32_t kBuildersAfterUpgrade = 4;
constexpr uint32_t kBuilders = core::MakeId("BUIL");
constexpr uint32_t kGardeners = core::MakeId("GARD");

bool IsButton(const CCustomEvent& event, const char* name)
{
    return event.mCode == kEventButtonPressed && event.mWindow && event.mWindow->GetName() == name;
}

engine::CLevelMap* Map()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? &level->mMap : nullptr;
}

// The structures of the type (0 for any) the player has placed on the
// estate and not pulled down. The sites the level's objectives name wait
// off the estate until the player places them, the chateau on its own
// place until it is placed.
std::vector<engine::CLevelMapStructure*> PlayerSites(int32_t type)
{
    std::vector<engine::CLevelMapStructure*> structures;
    std::vector<engine::CLevelMapStructure*> sites;
    if (engine::CLevelMap* map = Map())
        map->GetStructures(&structures, true);
    for (engine::CLevelMapStructure* structure : structures) {
        if (structure->IsPlayerBuilt() && structure->GetPosition().x != engine::CLevelMapStructure::kOffMap &&
            (structure->IsActive() || structure->IsComplete()) && (type == 0 || IsStructureOfType(structure, type)))
            sites.push_back(structure);
    }
    return sites;
}

bool HasWorkBegun(const engine::CStructure* site)
{
    return site->IsComplete() || site->GetPhaseIndex() > 0 || site->GetPhaseElapsed() > 0.0f;
}

bool HasStepDone(const engine::CStructure* site)
{
    return site->IsComplete() || site->GetPhaseIndex() > 0;
}

bool MissesWorkers(const engine::CStructure* site, uint32_t workerType)
{
    for (const core::CCost* missing : site->GetMissingWorkersList()) {
        if (!workerType || (missing->mWorker && missing->mWorker->mId == workerType))
            return true;
    }
    return false;
}

template <class Test>
int CountSites(int32_t type, Test test)
{
    const std::vector<engine::CLevelMapStructure*> sites = PlayerSites(type);
    return static_cast<int>(std::count_if(sites.begin(), sites.end(), test));
}

// The aims of the steps, each a state of the level.

template <int32_t Type, int Count>
bool Placed()
{
    return static_cast<int>(PlayerSites(Type).size()) >= Count;
}

template <int32_t Type>
bool WorkBegun()
{
    return CountSites(Type, HasWorkBegun) > 0;
}

// The player has placed sites of the type, and work has begun on each.
template <int32_t Type>
bool EveryWorkBegun()
{
    return Placed<Type, 1>() &&
           CountSites(Type, [](const engine::CStructure* site) { return !HasWorkBegun(site); }) == 0;
}

template <int32_t Type>
bool StepDone()
{
    return CountSites(Type, HasStepDone) > 0;
}

// The player has placed sites of the type, and none waits for workers of
// the kind.
template <uint32_t WorkerType, int32_t Type>
bool Tended()
{
    return Placed<Type, 1>() &&
           CountSites(Type, [](const engine::CStructure* site) { return MissesWorkers(site, WorkerType); }) == 0;
}

// Three works going: work has begun on three of the fountains and gardens.
bool ThreeWorksBegun()
{
    return CountSites(kFountain, HasWorkBegun) + CountSites(kGarden, HasWorkBegun) >= 3;
}

bool ThreeComplete()
{
    return CountSites(0, [](const engine::CStructure* site) { return site->IsComplete(); }) >= 3;
}

bool LevelWon()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level && level->AreObjectivesDone();
}

bool GardenCompleteOrLevelWon()
{
    return CountSites(kGarden, [](const engine::CStructure* site) { return site->IsComplete(); }) > 0 || LevelWon();
}

// Builders work on every obstacle, or it is cleared.
bool ObstaclesTended()
{
    std::vector<engine::CLevelMapObstacle*> obstacles;
    if (engine::CLevelMap* map = Map())
        map->GetObstacles(&obstacles, true);
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [](const engine::CStructure* obstacle) { return MissesWorkers(obstacle, 0); });
}

// Two workers are on the chateau, it is complete, or it has gone on to
// the construction step given (0 for none).
template <int32_t LaterStep>
bool ChateauManned()
{
    return CountSites(kChateau, [](const engine::CStructure* chateau) {
        return chateau->GetWorkers().size() >= 2 || chateau->IsComplete() ||
               (LaterStep > 0 && chateau->GetPhaseIndex() >= LaterStep);
    }) > 0;
}

bool IsBuiltOrBuilding(const engine::CStructure* support)
{
    return support && (support->IsActive() || support->IsComplete());
}

// Both lodgings the hire buttons buy are built or being built.
bool RoomsHired()
{
    engine::CLevelMap* map = Map();
    return map && IsBuiltOrBuilding(map->FindSupportByType(kPlanningRoom)) &&
           IsBuiltOrBuilding(map->FindSupportByType(kGardenerRoom));
}

int32_t HiredBuilders()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    const engine::CWorkerTypeResume* builders = level ? level->mWorkers.FindTypeResume(kBuilders) : nullptr;
    return builders ? builders->mHiredCount : 0;
}

bool CampUpgraded()
{
    return HiredBuilders() >= kBuildersAfterUpgrade;
}

// The camp settlement's upgrade is bought: being built, or built.
bool CampUpgradeBought()
{
    engine::CLevelMap* map = Map();
    const engine::CLevelMapSupport* camp = map ? map->FindSupportByType(kCampSettlement) : nullptr;
    return (camp && camp->IsActive()) || CampUpgraded();
}

// The level's money pays the camp settlement's next upgrade.
bool CanAffordCampUpgrade()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    const engine::CLevelMapSupport* camp = level ? level->mMap.FindSupportByType(kCampSettlement) : nullptr;
    return camp && level->mBudget.mMoney >= camp->GetNextLevelCost();
}

// The chateau has finished a step and the camp settlement's upgrade can be
// paid, or needs paying no more.
bool ChateauStepWithUpgradeInReach()
{
    return StepDone<kChateau>() && (CanAffordCampUpgrade() || CampUpgradeBought());
}

void AddNeed(TStockNeeds& needs, const core::CCost& cost)
{
    if (!cost.mMaterial)
        return;
    for (CStockNeed& need : needs) {
        if (need.mMaterial == cost.mMaterial->mId) {
            need.mUnits += cost.mAmount;
            return;
        }
    }
    needs.push_back({cost.mMaterial->mId, cost.mAmount});
}

// What the works under way still have to pay for the steps they stand
// at: the player's structures and the support and processing buildings
// being built.
TStockNeeds WorksNeeds()
{
    TStockNeeds needs;
    std::vector<engine::CStructure*> sites;
    for (engine::CLevelMapStructure* site : PlayerSites(0))
        sites.push_back(site);
    if (engine::CLevelMap* map = Map()) {
        std::vector<engine::CLevelMapSupport*> supports;
        std::vector<engine::CLevelMapProcessing*> processings;
        map->GetSupports(&supports, true);
        map->GetProcessings(&processings, true);
        sites.insert(sites.end(), supports.begin(), supports.end());
        sites.insert(sites.end(), processings.begin(), processings.end());
    }
    for (const engine::CStructure* site : sites) {
        for (const core::CCost* cost : site->GetMaterialsToPayList())
            AddNeed(needs, *cost);
    }
    return needs;
}

// What the player's structures of the type still need of materials up to
// their completion.
template <int32_t Type>
TStockNeeds NeedsToComplete()
{
    TStockNeeds needs;
    for (const engine::CLevelMapStructure* site : PlayerSites(Type)) {
        if (site->IsComplete())
            continue;
        for (const core::CCost* cost : site->GetMaterialsToPayList())
            AddNeed(needs, *cost);
        const core::CStructure* definition = site->GetDefinition();
        for (int32_t phase = site->GetPhaseIndex() + 1; definition && phase < definition->mSteps.GetCount(); ++phase) {
            for (const core::CCost& cost : definition->mSteps[phase].mResources)
                AddNeed(needs, cost);
        }
    }
    return needs;
}

// The current profile holds the quality mark of the running level.
bool HasLevelQuality()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    const engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile();
    if (!profile)
        return false;
    int score, time;
    bool quality;
    profile->GetLevelRecord(engine.GetLevelNumber(), score, time, quality);
    return quality;
}

// Workers are sent to a chateau that then has two or more.
bool MansChateau(const CCustomEvent& event)
{
    const engine::CStructure* chateau = StructureOf(event.mTarget);
    return event.mCode == kEventSendWorkers && IsStructureOfType(chateau, kChateau) &&
           static_cast<int>(chateau->GetWorkers().size()) + event.mCount >= 2;
}

bool IsOnChateau(const CCustomEvent& event, int32_t code)
{
    return event.mCode == code && IsStructureOfType(StructureOf(event.mWindow), kChateau);
}

// The build menu's buttons that close it: the shops open only while it is
// closed.
std::vector<CStepRule> ClosingBuildMenu()
{
    return {Button("Button_Tab1_Cancel"), Button("Button_Tab2_Cancel"), Button("Button_Tab3_Cancel"),
            Button("Button_Tab4_Cancel")};
}

template <class Step>
std::unique_ptr<CCustomStep> Make(const CStepScript& script)
{
    return std::make_unique<Step>(script);
}

// The tutorials in order, each with its steps in the order the player takes
// them. A row's label is its index in its tutorial and what the step waits
// for.
const std::vector<std::vector<CStepScript>>& Tutorials()
{
    static const std::vector<std::vector<CStepScript>> tutorials = {
        // Tutorial 1: a garden through the build panel, its gardeners, a second
        // garden, and the level seen through.
        {
            // 0: open the build panel
            {.mId = 0x1010, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP1", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kGarden, .mAim = &Placed<kGarden, 1>,
             .mArrows = {{kArrowDown, "Level", 364, 465}}, .mAwait = {Button("Button_Build")}},
            // 1: the second tab
            {.mId = 0x10200, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP2", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kGarden, .mAim = &Placed<kGarden, 1>,
             .mArrows = {{kArrowRight, "Level", 182, 90}}, .mAwait = {Button("Button_Tab2")}},
            // 2: the garden's button
            {.mId = 0x10300, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP3", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kGarden, .mAim = &Placed<kGarden, 1>, .mArrows = {{kArrowRight, "Bitmap_Tab2", 85, 120}},
             .mAwait = {Button("Button_Garden")}},
            // 3: the garden placed, the panel hidden
            {.mId = 0x10400, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP4", .mPanelX = 140, .mPanelY = 65,
             .mShowPanel = false, .mPurchase = kGarden, .mAim = &Placed<kGarden, 1>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Garden")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // 4: the pointer on the garden
            {.mId = 0x10401, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP4", .mPanelX = 140, .mPanelY = 325,
             .mAim = &WorkBegun<kGarden>, .mAwait = {Code(kEventStructureEntered)}},
            // 5: gardeners to it until its work begins
            {.mId = 0x10500, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP5", .mPanelX = 140, .mPanelY = 445,
             .mAim = &WorkBegun<kGarden>,
             .mArrows = {{kArrowRight, "StructureHudA_Hud_Background_Small", -45, 35},
                         {kArrowRight, "StructureHudB_Hud_Background_Small", -45, 35}, {kArrowDown, "Level", 18, 476}},
             .mAllow = {PickUp("GARD")}, .mAwait = {Code(kEventStepWorkBegan)}},
            // 6: a construction step finished
            {.mId = 0x10600, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP6", .mPanelX = 10, .mPanelY = 70,
             .mAim = &StepDone<0>,
             .mArrows = {{kArrowUp, "Level", 90, 42}, {kArrowUp, "Level", 305, 35}},
             .mAwait = {Code(kEventStepFinished)}},
            // 7: the build panel, for the second garden
            {.mId = 0x1007, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP7", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kGarden, .mAim = &Placed<kGarden, 2>,
             .mArrows = {{kArrowDown, "Level", 364, 465}, {kArrowUp, "Level", 560, 30}},
             .mAwait = {Button("Button_Build")}},
            // 8: the garden's button
            // A level resumed here opens its build menu on the first tab: the
            // gardens' tab stays within reach.
            {.mId = 0x10800, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP8", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kGarden, .mAim = &Placed<kGarden, 2>, .mArrows = {{kArrowRight, "Bitmap_Tab2", 85, 120}},
             .mAllow = {Button("Button_Build"), Button("Button_Tab2")}, .mAwait = {Button("Button_Garden")}},
            // 9: the second garden placed, the panel hidden
            {.mId = 0x10801, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP8", .mPanelX = 140, .mPanelY = 335,
             .mShowPanel = false, .mPurchase = kGarden, .mAim = &Placed<kGarden, 2>,
             .mArrows = {{kArrowRight, "Bitmap_Tab2", 85, 120}},
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Garden")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // 10: the build panel, for another garden. Steps 10 to 12 count
            // as done while two gardens stand, as steps 7 to 9 leave them: the
            // level asks for two, and a tutorial never makes the player pay
            // for one he does not need.
            {.mId = 0x10900, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP9", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kGarden, .mAim = &Placed<kGarden, 2>,
             .mArrows = {{kArrowDown, "Level", 364, 465}}, .mAwait = {Button("Button_Build")}},
            // 11: the garden's button
            {.mId = 0x10901, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP9", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kGarden, .mAim = &Placed<kGarden, 2>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2")},
             .mAwait = {Button("Button_Garden")}},
            // 12: that garden placed, the panel hidden
            {.mId = 0x10902, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP9", .mPanelX = 140, .mPanelY = 65,
             .mShowPanel = false, .mPurchase = kGarden, .mAim = &Placed<kGarden, 2>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Garden")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // 13: two drops on unfinished gardens, or a garden finished
            {.mId = 0x1100, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP10", .mPanelX = 140, .mPanelY = 445,
             .mAllowsEverything = true, .mAim = &Tended<kGardeners, kGarden>, .mMake = &Make<CTutorial1Step10_0>},
            // 14: a garden finished, or the level won; the last step
            {.mId = 0x11100, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP11", .mPanelX = 140, .mPanelY = 445,
             .mAllowsEverything = true, .mAim = &GardenCompleteOrLevelWon,
             .mAwait = {Code(kEventLevelWon), OnCompleteStructure(kEventStepFinished, kGarden)}},
        },
        // Tutorial 2: fountains and their drafters, three constructions at once,
        // the mini-shop, a gazebo, and the level seen through.
        {
            // 0: open the build panel
            {.mId = 0x2010, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP1", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kFountain, .mAim = &Placed<kFountain, 1>,
             .mArrows = {{kArrowDown, "Level", 364, 465}}, .mAwait = {Button("Button_Build")}},
            // 1: the second tab
            {.mId = 0x20200, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP2", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kFountain, .mAim = &Placed<kFountain, 1>,
             .mArrows = {{kArrowRight, "Level", 182, 90}}, .mAwait = {Button("Button_Tab2")}},
            // 2: the fountain's button
            {.mId = 0x20300, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP3", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kFountain, .mAim = &Placed<kFountain, 1>,
             .mArrows = {{kArrowRight, "Bitmap_Tab2", 195, 70}, {kArrowUp, "Level", 305, 35}},
             .mAwait = {Button("Button_Fountain")}},
            // 3: the fountain placed, the panel hidden
            {.mId = 0x20301, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP3", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mPurchase = kFountain, .mAim = &Placed<kFountain, 1>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Fountain")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // 4: the pointer on the fountain
            {.mId = 0x20400, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP4", .mPanelX = 140, .mPanelY = 325,
             .mAim = &WorkBegun<kFountain>, .mAwait = {Code(kEventStructureEntered)}},
            // 5: drafters to it until its work begins
            {.mId = 0x20500, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP5", .mPanelX = 165, .mPanelY = 445,
             .mAim = &WorkBegun<kFountain>,
             .mArrows = {{kArrowRightUp, "structure124", 0, 65}, {kArrowDown, "Level", 101, 476}},
             .mAllow = {PickUp("ARCH")}, .mAwait = {OnStructure(kEventStepWorkBegan, kFountain)}},
            // 6: two gardens placed; the works begun and the constructions finished are counted from here
            {.mId = 0x20600, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP6", .mPanelX = 5, .mPanelY = 35,
             .mPurchase = kGarden, .mAim = &Placed<kGarden, 2>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Garden"),
                        Code(kEventPickUpWorkers)}, .mMake = &Make<CTutorial2Step06_0>},
            // 7: work begun three times
            {.mId = 0x20700, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP7", .mPanelX = 5, .mPanelY = 35,
             .mAim = &ThreeWorksBegun,
             .mAllow = {PickUp("BUIL"), PickUp("GARD")}, .mMake = &Make<CTutorial2Step07_0>},
            // 8: the constructions finished, or the build panel opened
            {.mId = 0x20800, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP8", .mPanelX = 5, .mPanelY = 95,
             .mAllowsEverything = true, .mAim = &ThreeComplete, .mArrows = {{kArrowUp, "Level", 40, 60}},
             .mMake = &Make<CTutorial2Step08_0>},
            // 9: the build panel, for another fountain
            {.mId = 0x20900, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP9", .mPanelX = 140, .mPanelY = 325,
             .mPurchase = kFountain, .mAim = &Placed<kFountain, 2>,
             .mArrows = {{kArrowDown, "Level", 364, 465}}, .mAwait = {Button("Button_Build")}},
            // 10: the fountain's button
            {.mId = 0x20901, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP9", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kFountain, .mAim = &Placed<kFountain, 2>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2")},
             .mAwait = {Button("Button_Fountain")}},
            // 11: that fountain placed, the panel hidden
            {.mId = 0x20902, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP9", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mPurchase = kFountain, .mAim = &Placed<kFountain, 2>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Fountain")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // 12: drafters until work begins
            {.mId = 0x21000, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP10", .mPanelX = 165, .mPanelY = 445,
             .mAim = &EveryWorkBegun<kFountain>,
             .mArrows = {{kArrowRight, "StructureHudA_Hud_Background_Small", -45, 35},
                         {kArrowRight, "StructureHudB_Hud_Background_Small", -45, 35}, {kArrowDown, "Level", 101, 476}},
             .mAllow = {PickUp("ARCH")}, .mAwait = {Code(kEventStepWorkBegan)}},
            // 13: two loads of wood and one of plants in stock
            {.mId = 0x21100, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP11", .mPanelX = 10, .mPanelY = 450,
             .mArrows = {{kArrowRightDown, "Level", 500, 500}, {kArrowRightDown, "Level", 565, 500}},
             .mAllow = ClosingBuildMenu(), .mNeeds = &WorksNeeds, .mMake = &Make<CStockStep>},
            // 14: builders until work begins
            {.mId = 0x21200, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP12", .mPanelX = 245, .mPanelY = 445,
             .mAim = &Tended<kBuilders, 0>,
             .mAllow = {PickUp("BUIL")}, .mAwait = {Code(kEventStepWorkBegan)}},
            // 15: the gazebo's button
            {.mId = 0x21300, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP13", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kGazebo, .mAim = &Placed<kGazebo, 1>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2")},
             .mAwait = {Button("Button_Gazebo")}},
            // 16: the gazebo placed, the panel hidden
            {.mId = 0x21301, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP13", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mPurchase = kGazebo, .mAim = &Placed<kGazebo, 1>,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Gazebo")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // 17: work begun on the gazebo, the panel hidden
            {.mId = 0x21302, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP13", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mAllowsEverything = true, .mAim = &WorkBegun<kGazebo>,
             .mAwait = {OnStructure(kEventStepWorkBegan, kGazebo)}},
            // 18: a load of wood and one of plants in stock
            {.mId = 0x21400, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP14", .mPanelX = 10, .mPanelY = 445,
             .mAllow = ClosingBuildMenu(), .mNeeds = &NeedsToComplete<kGazebo>, .mMake = &Make<CStockStep>},
            // 19: the level won, the panel hidden
            {.mId = 0x21401, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP14", .mPanelX = 140, .mPanelY = 445,
             .mShowPanel = false, .mAllowsEverything = true, .mAim = &LevelWon, .mAwait = {Code(kEventLevelWon)}},
            // 20: the end-of-level Continue; the last step
            {.mId = 0x21500, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP15", .mPanelX = 140, .mPanelY = 450,
             .mAllowsEverything = true, .mAwait = {Button("Button_LevelContinue")}},
        },
        // Tutorial 3: an obstacle cleared, the chateau built with drafters and
        // builders, an ornament bought, and the quality reward explained when it
        // was earned in this play.
        {
            // 0: builders clear the obstacle
            {.mId = 0x30100, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP1", .mPanelX = 270, .mPanelY = 335,
             .mAim = &ObstaclesTended,
             .mArrows = {{kArrowDown, "Level", 175, 476}, {kArrowRightUp, "structure110", -7, 75}},
             .mAllow = {PickUp("BUIL")}, .mMake = &Make<CTutorial3Step01_0>},
            // 1: the chateau chosen and placed
            {.mId = 0x30200, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP2", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kChateau, .mAim = &Placed<kChateau, 1>, .mArrows = {{kArrowRight, "Bitmap_Tab1", 85, 120}},
             .mAllow = {Button("Button_Build"), Button("Button_Tab1"), Button("Button_Chateau")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // 2: drafters to the chateau until its work begins
            {.mId = 0x30300, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP3", .mPanelX = 140, .mPanelY = 325,
             .mAim = &WorkBegun<kChateau>,
             .mArrows = {{kArrowRightUp, "structure08", -20, 75}, {kArrowDown, "Level", 101, 476}},
             .mAllow = {PickUp("ARCH")}, .mAwait = {OnStructure(kEventStepWorkBegan, kChateau)}},
            // 3: the chateau's first construction step, the panel hidden
            {.mId = 0x30301, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP3", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mAllowsEverything = true, .mAim = &StepDone<kChateau>,
             .mAwait = {OnStructure(kEventStepFinished, kChateau)}},
            // 4: two workers on the chateau, or a later step of it
            {.mId = 0x30400, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP4", .mPanelX = 280, .mPanelY = 335,
             .mAllowsEverything = true, .mAim = &ChateauManned<2>,
             .mArrows = {{kArrowRightUp, "structure08", -20, 75}, {kArrowDown, "Level", 175, 476}},
             .mMake = &Make<CTutorial3Step04_0>},
            // 5: the last tab
            {.mId = 0x3050, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP5", .mPanelX = 140, .mPanelY = 300,
             .mPurchase = kVase, .mAim = &Placed<kVase, 1>,
             .mArrows = {{kArrowRight, "BuildPanel", 555, 90}}, .mAllow = {Button("Button_Build")},
             .mAwait = {Button("Button_Tab4")}},
            // 6: the pointer on the vase
            {.mId = 0x3060, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP6", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kVase, .mAim = &Placed<kVase, 1>, .mArrows = {{kArrowRight, "Bitmap_Tab4", 85, 115}},
             .mAllow = {Button("Button_Build"), Button("Button_Tab4")}, .mAwait = {Hover("Button_Vase1")}},
            // 7: the vase's button
            {.mId = 0x3070, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP7", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kVase, .mAim = &Placed<kVase, 1>, .mAllow = {Button("Button_Build"), Button("Button_Tab4")},
             .mAwait = {Button("Button_Vase1")}},
            // 8: the results' extra panel, the panel hidden
            {.mId = 0x3071, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP7", .mPanelX = 140, .mPanelY = 320,
             .mShowPanel = false, .mAllowsEverything = true, .mMake = &Make<CTutorial3Step07_1>},
            // 9: the reward explained; the last step
            {.mId = 0x30800, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP8", .mPanelX = 5, .mPanelY = 380, .mCharacter = 1,
             .mShowReward = true, .mAllowsEverything = true,
             // The step starts once the results show the seal, after the fireworks'
             // Continue has gone: the results' own Continue is the one left to press.
             .mAwait = {Button("Button_Continue")}},
        },
        // Tutorial 4: lodgings hired, the build panel, the camp settlement's
        // upgrade, and workers on the chateau.
        {
            // 0: both lodgings hired and raised
            {.mId = 0x40100, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP1", .mPanelX = 140, .mPanelY = 325,
             .mAim = &RoomsHired,
             .mArrows = {{kArrowLeftDown, "Button_Hire00", 40, -23}, {kArrowLeftDown, "Button_Hire01", 40, -23}},
             .mAllow = {Code(kEventHire)}, .mMake = &Make<CTutorial4Step01_0>},
            // 1: open the build panel
            {.mId = 0x40200, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP2", .mPanelX = 270, .mPanelY = 75,
             .mAllowsEverything = true, .mAim = &Placed<kChateau, 1>, .mArrows = {{kArrowUp, "Level", 430, 50}},
             .mAwait = {Button("Button_Build")}},
            // 2: a chateau step with the camp's upgrade affordable, the panel hidden
            {.mId = 0x40201, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP2", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mAllowsEverything = true, .mAim = &ChateauStepWithUpgradeInReach,
             .mRefuse = {Sending("BUIL", kChateau)}, .mMake = &Make<CTutorial4Step02_1>},
            // 3: the pointer on the camp settlement's panel
            {.mId = 0x40300, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP3", .mPanelX = 280, .mPanelY = 335,
             .mHideBuildPanel = true, .mAim = &CampUpgradeBought, .mArrows = {{kArrowDown, "Level", 175, 476}},
             .mAllow = {Button("Button_Tab1"), Button("Button_Tab2"), Button("Button_Tab3"), Button("Button_Tab4"),
                        Button("Button_Tab1_Cancel"), Button("Button_Tab2_Cancel"), Button("Button_Tab3_Cancel"),
                        Button("Button_Tab4_Cancel")}, .mRefuse = {Sending("BUIL", kChateau)},
             .mAwait = {OnPanel(kEventWorkerPanelRest, kCampSettlement)}, .mMake = &Make<CTutorial4Step03_0>},
            // 4: the camp settlement's More workers
            {.mId = 0x40400, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP4", .mPanelX = 280, .mPanelY = 335,
             .mAim = &CampUpgradeBought,
             .mArrows = {{kArrowRight, "MiniforceUpgrades", -42, 85}},
             .mAllow = {OnPanel(kEventWorkerPanelRest, kCampSettlement)}, .mRefuse = {Code(kEventUpgradesClosing)},
             .mMake = &Make<CTutorial4Step04_0>},
            // 5: the camp settlement upgraded, the panel hidden
            {.mId = 0x40401, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP4", .mPanelX = 280, .mPanelY = 335,
             .mShowPanel = false, .mAllowsEverything = true, .mAim = &CampUpgraded,
             .mAwait = {OnPanel(kEventSupportStepDone, kCampSettlement)}},
            // 6: two workers on the chateau; the last step
            {.mId = 0x40500, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP5", .mPanelX = 280, .mPanelY = 335,
             .mAllowsEverything = true, .mAim = &ChateauManned<0>,
             .mArrows = {{kArrowRightUp, "structure16", -20, 75}, {kArrowDown, "Level", 175, 476}},
             .mMake = &Make<CTutorial4Step05_0>},
        },
    };
    return tutorials;
}

} // namespace

void AddTutorials(engine::CTutorialManager& manager)
{
    for (const std::vector<CStepScript>& steps : Tutorials()) {
        auto tutorial = std::make_unique<engine::CTutorial>(static_cast<int32_t>(steps.size()));
        for (const CStepScript& script : steps)
            tutorial->AddStep(script.mMake ? script.mMake(script) : std::make_unique<CCustomStep>(script));
        manager.AddTutorial(std::move(tutorial));
    }
}

CTutorial1Step10_0::CTutorial1Step10_0(const CStepScript& script) : CCustomStep(script) {}

void CTutorial1Step10_0::OnStart()
{
    mGardenSends = 0;
}

bool CTutorial1Step10_0::Decide(const CCustomEvent& event)
{
    if (mGardenSends >= 2)
        mGardenSends = 0;
    const engine::CStructure* structure = StructureOf(event.mCode == kEventSendWorkers ? event.mTarget : event.mWindow);
    const bool garden = IsStructureOfType(structure, kGarden);
    if (event.mCode == kEventSendWorkers && garden && !structure->IsComplete())
        ++mGardenSends;
    if (mGardenSends >= 2)
        Advance();
    if (event.mCode == kEventStepFinished && garden && structure->IsComplete()) {
        // A finished garden makes the last step's point already.
        mGardenSends = 0;
        Advance();
        Advance();
    }
    return true;
}

bool CTutorial1Step10_0::Save(engine::CSerializableBuffer& buffer)
{
    CTutorialStep::Save(buffer);
    buffer.WriteFields(mGardenSends);
    return true;
}

bool CTutorial1Step10_0::Load(engine::CSerializableBuffer& buffer)
{
    return CTutorialStep::Load(buffer) && buffer.ReadFields(mGardenSends);
}

int32_t CTutorial2Step06_0::sWorkStarted = 0;
int32_t CTutorial2Step06_0::sStructuresLeft = 3;

CTutorial2Step06_0::CTutorial2Step06_0(const CStepScript& script) : CCustomStep(script)
{
    sWorkStarted = 0;
    sStructuresLeft = 3;
}

void CTutorial2Step06_0::OnStart()
{
    mPlaced = 0;
    sWorkStarted = 0;
    sStructuresLeft = 3;
}

bool CTutorial2Step06_0::Count(const CCustomEvent& event)
{
    const engine::CStructure* structure = StructureOf(event.mWindow);
    if (event.mCode == kEventStepWorkBegan &&
        (IsStructureOfType(structure, kFountain) || IsStructureOfType(structure, kGarden))) {
        ++sWorkStarted;
        return true;
    }
    if (event.mCode == kEventStepFinished && structure && structure->IsComplete()) {
        --sStructuresLeft;
        return true;
    }
    return false;
}

bool CTutorial2Step06_0::Decide(const CCustomEvent& event)
{
    if (mPlaced >= 2) {
        mPlaced = 0;
        sWorkStarted = 0;
        sStructuresLeft = 3;
    }
    bool allowed = CCustomStep::Decide(event);
    if (event.mCode == kEventStructurePlaced)
        ++mPlaced;
    allowed = Count(event) || allowed;
    if (mPlaced == 2)
        Advance();
    return allowed;
}

bool CTutorial2Step06_0::Save(engine::CSerializableBuffer& buffer)
{
    CTutorialStep::Save(buffer);
    buffer.WriteFields(sWorkStarted, sStructuresLeft);
    return true;
}

bool CTutorial2Step06_0::Load(engine::CSerializableBuffer& buffer)
{
    return CTutorialStep::Load(buffer) && buffer.ReadFields(sWorkStarted, sStructuresLeft);
}

CTutorial2Step07_0::CTutorial2Step07_0(const CStepScript& script) : CCustomStep(script) {}

bool CTutorial2Step07_0::Decide(const CCustomEvent& event)
{
    bool allowed = CCustomStep::Decide(event);
    allowed = CTutorial2Step06_0::Count(event) || allowed;
    if (CTutorial2Step06_0::sWorkStarted >= 3) {
        allowed = true;
        Advance();
    }
    return allowed;
}

CTutorial2Step08_0::CTutorial2Step08_0(const CStepScript& script) : CCustomStep(script) {}

bool CTutorial2Step08_0::Decide(const CCustomEvent& event)
{
    const engine::CStructure* structure = StructureOf(event.mWindow);
    if (event.mCode == kEventStepFinished && structure && structure->IsComplete())
        --CTutorial2Step06_0::sStructuresLeft;
    // The press opens the build panel that step 9 asks for: the player is
    // not made to press it twice, and goes on to the fountain's button.
    if (IsButton(event, "Button_Build") || CTutorial2Step06_0::sStructuresLeft <= 0) {
        Advance();
        Advance();
    }
    return true;
}

CStockStep::CStockStep(const CStepScript& script) : CCustomStep(script), mNeeds(script.mNeeds) {}

TStockNeeds CStockStep::GetShortfall() const
{
    TStockNeeds shortfall;
    engine::CGameEngine& engine = engine::GetGameEngine();
    for (const CStockNeed& need : mNeeds ? mNeeds() : TStockNeeds()) {
        const engine::CMaterial* material = engine.GetMaterial(need.mMaterial);
        const int32_t missing = need.mUnits - (material ? material->mStock : 0);
        if (missing > 0)
            shortfall.push_back({need.mMaterial, missing});
    }
    return shortfall;
}

bool CStockStep::IsAimReached() const
{
    return GetShortfall().empty();
}

bool CStockStep::Decide(const CCustomEvent& event)
{
    if (CCustomStep::Decide(event))
        return true;
    if (event.mCode != kEventMaterialCounterRest && event.mCode != kEventBuyingMaterial)
        return false;
    // The shops of what the step asks for open and sell.
    const TStockNeeds shortfall = GetShortfall();
    return std::any_of(shortfall.begin(), shortfall.end(), [&event](const CStockNeed& need) {
        return need.mMaterial == static_cast<uint32_t>(event.mId);
    });
}

bool CStockStep::CanAffordPurchase() const
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    const engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    if (!level || !materials)
        return true;
    // A load of each material short: the player buys on from there.
    for (const CStockNeed& need : GetShortfall()) {
        const engine::CMaterial* material = engine.GetMaterial(need.mMaterial);
        if (material && material->mDefinition &&
            level->mBudget.mMoney < materials->GetPurchaseCost(need.mMaterial, material->mDefinition->mUnitsToBuy))
            return false;
    }
    return true;
}

TString CStockStep::GetText() const
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    std::vector<TString> loads;
    for (const CStockNeed& need : GetShortfall()) {
        const engine::CMaterial* material = engine.GetMaterial(need.mMaterial);
        const int32_t pack = material && material->mDefinition ? std::max(material->mDefinition->mUnitsToBuy, 1) : 1;
        const int32_t count = (need.mUnits + pack - 1) / pack;
        const char name[] = {static_cast<char>(need.mMaterial), static_cast<char>(need.mMaterial >> 8),
                             static_cast<char>(need.mMaterial >> 16), static_cast<char>(need.mMaterial >> 24), 0};
        TString words = LookupText(TString::Format(count == 1 ? "IDS_TUTORIAL_LOAD_%s" : "IDS_TUTORIAL_LOADS_%s",
                                                   name));
        words.Replace("*", engine::CGameEngine::FormatNumber(count));
        loads.push_back(words);
    }
    // "a, b and c", joined from the end.
    TString list;
    for (size_t i = loads.size(); i-- > 0;) {
        if (i + 1 == loads.size()) {
            list = loads[i];
            continue;
        }
        TString joined = LookupText(i + 2 == loads.size() ? "IDS_TUTORIAL_LIST_AND" : "IDS_TUTORIAL_LIST_COMMA");
        joined.Replace("*", loads[i]);
        joined.Replace("*", list);
        list = joined;
    }
    TString text = CCustomStep::GetText();
    text.Replace("*", list);
    return text;
}

bool CTutorial3Step01_0::sHadQuality = false;

CTutorial3Step01_0::CTutorial3Step01_0(const CStepScript& script) : CCustomStep(script)
{
    sHadQuality = false;
}

void CTutorial3Step01_0::OnStart()
{
    // The mark is earned only when the level's results show: what the
    // profile holds as the step starts is what it held when the obstacle
    // went.
    sHadQuality = HasLevelQuality();
}

bool CTutorial3Step01_0::Decide(const CCustomEvent& event)
{
    const bool allowed = CCustomStep::Decide(event);
    const engine::CStructure* structure = StructureOf(event.mWindow);
    if (event.mCode != kEventStepFinished || !structure || !structure->IsKind(kObstacleKind))
        return allowed;
    Advance();
    return true;
}

bool CTutorial3Step01_0::Save(engine::CSerializableBuffer& buffer)
{
    CTutorialStep::Save(buffer);
    buffer.WriteFields(sHadQuality);
    return true;
}

bool CTutorial3Step01_0::Load(engine::CSerializableBuffer& buffer)
{
    return CTutorialStep::Load(buffer) && buffer.ReadFields(sHadQuality);
}

CTutorial3Step04_0::CTutorial3Step04_0(const CStepScript& script) : CCustomStep(script) {}

bool CTutorial3Step04_0::Decide(const CCustomEvent& event)
{
    // A later construction step means workers are on the chateau anyway.
    if (MansChateau(event) ||
        (IsOnChateau(event, kEventStepFinished) && StructureOf(event.mWindow)->GetPhaseIndex() > 1))
        Advance();
    return true;
}

CTutorial3Step07_1::CTutorial3Step07_1(const CStepScript& script) : CCustomStep(script) {}

bool CTutorial3Step07_1::Decide(const CCustomEvent& event)
{
    if (event.mCode != kEventResultsExtraPanel)
        return true;
    Advance();
    // The reward is explained only when the mark was earned in this play.
    if (CTutorial3Step01_0::sHadQuality || !HasLevelQuality())
        Advance();
    return true;
}

CTutorial4Step01_0::CTutorial4Step01_0(const CStepScript& script) : CCustomStep(script) {}

void CTutorial4Step01_0::OnStart()
{
    mPlanningRoomDone = false;
    mGardenerRoomDone = false;
}

bool CTutorial4Step01_0::Decide(const CCustomEvent& event)
{
    if (mPlanningRoomDone && mGardenerRoomDone) {
        mPlanningRoomDone = false;
        mGardenerRoomDone = false;
    }
    bool allowed = CCustomStep::Decide(event);
    if (IsButton(event, "Button_Tab1")) {
        allowed = false;
        mPlanningRoomDone = false;
        mGardenerRoomDone = false;
    }
    if (event.mCode == kEventSupportStepDone && PanelServes(event.mWindow, kPlanningRoom)) {
        allowed = true;
        mPlanningRoomDone = true;
    }
    if (event.mCode == kEventSupportStepDone && PanelServes(event.mWindow, kGardenerRoom)) {
        allowed = true;
        mGardenerRoomDone = true;
    }
    if (mPlanningRoomDone && mGardenerRoomDone)
        Advance();
    return allowed;
}

bool CTutorial4Step01_0::Save(engine::CSerializableBuffer& buffer)
{
    CTutorialStep::Save(buffer);
    buffer.WriteFields(mPlanningRoomDone, mGardenerRoomDone);
    return true;
}

bool CTutorial4Step01_0::Load(engine::CSerializableBuffer& buffer)
{
    return CTutorialStep::Load(buffer) && buffer.ReadFields(mPlanningRoomDone, mGardenerRoomDone);
}

CTutorial4Step02_1::CTutorial4Step02_1(const CStepScript& script) : CCustomStep(script) {}

void CTutorial4Step02_1::OnStart()
{
    mChateauStepDone = false;
}

bool CTutorial4Step02_1::Decide(const CCustomEvent& event)
{
    const bool allowed = CCustomStep::Decide(event);
    const bool chateauStep = IsOnChateau(event, kEventStepFinished);
    if (chateauStep)
        mChateauStepDone = true;
    if (!chateauStep && !(event.mCode == kEventMoneyArrived && mChateauStepDone))
        return allowed;
    if (!CanAffordCampUpgrade())
        return allowed;
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    const engine::CWorkerTypeResume* builders = level->mWorkers.FindTypeResume(core::MakeId("BUIL"));
    // With four builders hired already the upgrade is not needed.
    const int advances = builders && builders->mHiredCount >= 4 ? 4 : 1;
    for (int advance = 0; advance < advances; ++advance)
        Advance();
    return true;
}

bool CTutorial4Step02_1::Save(engine::CSerializableBuffer& buffer)
{
    CTutorialStep::Save(buffer);
    buffer.WriteFields(mChateauStepDone);
    return true;
}

bool CTutorial4Step02_1::Load(engine::CSerializableBuffer& buffer)
{
    return CTutorialStep::Load(buffer) && buffer.ReadFields(mChateauStepDone);
}

CTutorial4Step03_0::CTutorial4Step03_0(const CStepScript& script) : CCustomStep(script) {}

bool CTutorial4Step03_0::CanAffordPurchase() const
{
    return CanAffordCampUpgrade();
}

CTutorial4Step04_0::CTutorial4Step04_0(const CStepScript& script) : CCustomStep(script) {}

bool CTutorial4Step04_0::Decide(const CCustomEvent& event)
{
    bool allowed = CCustomStep::Decide(event);
    if (!IsButton(event, "Button_Workforce"))
        return allowed;
    TWindow* holder = event.mWindow->GetParent();
    TWindow* popup = holder ? holder->GetParent() : nullptr;
    if (popup && popup->IsKindOf(ui::CMainPanelMiniforceUpgrades::GetFactory()) &&
        PanelServes(popup, kCampSettlement)) {
        allowed = true;
        Advance();
    }
    return allowed;
}

bool CTutorial4Step04_0::CanAffordPurchase() const
{
    return CanAffordCampUpgrade();
}

CTutorial4Step05_0::CTutorial4Step05_0(const CStepScript& script) : CCustomStep(script) {}

bool CTutorial4Step05_0::Decide(const CCustomEvent& event)
{
    if (MansChateau(event) || IsOnChateau(event, kEventStepFinished))
        Advance();
    return true;
}

} // namespace tutorials
