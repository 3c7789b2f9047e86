#include "game/tutorials/tutorialsteps.h"

#include "core/windows/window.h"
#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/material.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/structure.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"

#include <memory>

namespace tutorials {

namespace {

bool IsButton(const CCustomEvent& event, const char* name)
{
    return event.mCode == kEventButtonPressed && event.mWindow && event.mWindow->GetName() == name;
}

// The stock of the material; 0 when the level has none of it.
int32_t Stock(const char* material)
{
    const engine::CMaterial* record = engine::GetGameEngine().GetMaterial(core::MakeId(material));
    return record ? record->mStock : 0;
}

bool HasStock(const std::vector<CStockNeed>& needs)
{
    for (const CStockNeed& need : needs) {
        if (Stock(need.mMaterial) < need.mUnits)
            return false;
    }
    return true;
}

// The level's money buys the mini-shop's smallest pack of each material
// short of its units.
bool CanBuyShortStock(const std::vector<CStockNeed>& needs)
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    const engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    if (!level || !materials)
        return true;
    for (const CStockNeed& need : needs) {
        const engine::CMaterial* material = engine.GetMaterial(core::MakeId(need.mMaterial));
        if (!material || !material->mDefinition || material->mStock >= need.mUnits)
            continue;
        const int64_t price = materials->GetPurchaseCost(material->GetId(), material->mDefinition->mUnitsToBuy);
        if (level->mBudget.mMoney < price)
            return false;
    }
    return true;
}

// The level's money pays the camp settlement's next upgrade.
bool CanAffordCampUpgrade()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    const engine::CLevelMapSupport* camp = level ? level->mMap.FindSupportByType(kCampSettlement) : nullptr;
    return camp && level->mBudget.mMoney >= camp->GetNextLevelCost();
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

template <class Step>
std::unique_ptr<CCustomStep> Make(const CStepScript& script)
{
    return std::make_unique<Step>(script);
}

// The tutorials in order, each with its steps in the order the player takes
// them.
const std::vector<std::vector<CStepScript>>& Tutorials()
{
    static const std::vector<std::vector<CStepScript>> tutorials = {
        // Tutorial 1: a garden through the build panel, its gardeners, a second
        // garden, and the level seen through.
        {
            // CTutorial1Step01_0
            {.mId = 0x1010, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP1", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kGarden, .mArrows = {{7, "Level", 364, 465}}, .mAwait = {Button("Button_Build")}},
            // CTutorial1Step02_0
            {.mId = 0x10200, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP2", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kGarden, .mArrows = {{5, "Level", 182, 90}}, .mAwait = {Button("Button_Tab2")}},
            // CTutorial1Step03_0
            {.mId = 0x10300, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP3", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kGarden, .mArrows = {{5, "Bitmap_Tab2", 85, 120}}, .mAwait = {Button("Button_Garden")}},
            // CTutorial1Step04_0
            {.mId = 0x10400, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP4", .mPanelX = 140, .mPanelY = 65,
             .mShowPanel = false, .mPurchase = kGarden,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Garden")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // CTutorial1Step04_1
            {.mId = 0x10401, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP4", .mPanelX = 140, .mPanelY = 325,
             .mAwait = {Code(kEventStructureEntered)}},
            // CTutorial1Step05_0
            {.mId = 0x10500, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP5", .mPanelX = 140, .mPanelY = 445,
             .mArrows = {{5, "StructureHudA_Hud_Background_Small", -45, 35},
                         {5, "StructureHudB_Hud_Background_Small", -45, 35}, {7, "Level", 18, 476}},
             .mAllow = {PickUp("GARD")}, .mAwait = {Code(kEventStepWorkBegan)}},
            // CTutorial1Step06_0
            {.mId = 0x10600, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP6", .mPanelX = 10, .mPanelY = 70,
             .mArrows = {{3, "Level", 120, 35}, {3, "Level", 305, 35}}, .mAwait = {Code(kEventStepFinished)}},
            // CTutorial1Step07_0
            {.mId = 0x1007, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP7", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kGarden, .mArrows = {{7, "Level", 364, 465}, {3, "Level", 560, 30}},
             .mAwait = {Button("Button_Build")}},
            // CTutorial1Step08_0
            // A level resumed here opens its build menu on the first tab: the
            // gardens' tab stays within reach.
            {.mId = 0x10800, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP8", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kGarden, .mArrows = {{5, "Bitmap_Tab2", 85, 120}},
             .mAllow = {Button("Button_Build"), Button("Button_Tab2")}, .mAwait = {Button("Button_Garden")}},
            // CTutorial1Step08_1
            {.mId = 0x10801, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP8", .mPanelX = 140, .mPanelY = 335,
             .mShowPanel = false, .mPurchase = kGarden, .mArrows = {{5, "Bitmap_Tab2", 85, 120}},
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Garden")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // CTutorial1Step09_0
            {.mId = 0x10900, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP9", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kGarden, .mArrows = {{7, "Level", 364, 465}}, .mAwait = {Button("Button_Build")}},
            // CTutorial1Step09_1
            {.mId = 0x10901, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP9", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kGarden, .mAllow = {Button("Button_Build"), Button("Button_Tab2")},
             .mAwait = {Button("Button_Garden")}},
            // CTutorial1Step09_2
            {.mId = 0x10902, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP9", .mPanelX = 140, .mPanelY = 65,
             .mShowPanel = false, .mPurchase = kGarden,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Garden")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // CTutorial1Step10_0
            {.mId = 0x1100, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP10", .mPanelX = 140, .mPanelY = 445,
             .mAllowsEverything = true, .mMake = &Make<CTutorial1Step10_0>},
            // CTutorial1Step11_0
            {.mId = 0x11100, .mTextId = "IDS_TUTORIAL_TUTORIAL1_STEP11", .mPanelX = 140, .mPanelY = 445,
             .mAllowsEverything = true,
             .mAwait = {Code(kEventLevelWon), OnCompleteStructure(kEventStepFinished, kGarden)}},
        },
        // Tutorial 2: fountains and their drafters, three constructions at once,
        // the mini-shop, a gazebo, and the level seen through.
        {
            // CTutorial2Step01_0
            {.mId = 0x2010, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP1", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kFountain, .mArrows = {{7, "Level", 364, 465}}, .mAwait = {Button("Button_Build")}},
            // CTutorial2Step02_0
            {.mId = 0x20200, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP2", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kFountain, .mArrows = {{5, "Level", 182, 90}}, .mAwait = {Button("Button_Tab2")}},
            // CTutorial2Step03_0
            {.mId = 0x20300, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP3", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kFountain, .mArrows = {{5, "Bitmap_Tab2", 195, 70}, {3, "Level", 305, 35}},
             .mAwait = {Button("Button_Fountain")}},
            // CTutorial2Step03_1
            {.mId = 0x20301, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP3", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mPurchase = kFountain,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Fountain")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // CTutorial2Step04_0
            {.mId = 0x20400, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP4", .mPanelX = 140, .mPanelY = 325,
             .mAwait = {Code(kEventStructureEntered)}},
            // CTutorial2Step05_0
            {.mId = 0x20500, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP5", .mPanelX = 165, .mPanelY = 445,
             .mArrows = {{4, "structure124", 0, 65}, {7, "Level", 101, 476}}, .mAllow = {PickUp("ARCH")},
             .mAwait = {OnStructure(kEventStepWorkBegan, kFountain)}},
            // CTutorial2Step06_0
            {.mId = 0x20600, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP6", .mPanelX = 5, .mPanelY = 35,
             .mPurchase = kGarden,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Garden"),
                        Code(kEventPickUpWorkers)}, .mMake = &Make<CTutorial2Step06_0>},
            // CTutorial2Step07_0
            {.mId = 0x20700, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP7", .mPanelX = 5, .mPanelY = 35,
             .mAllow = {PickUp("BUIL"), PickUp("GARD")}, .mMake = &Make<CTutorial2Step07_0>},
            // CTutorial2Step08_0
            {.mId = 0x20800, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP8", .mPanelX = 5, .mPanelY = 95,
             .mAllowsEverything = true, .mArrows = {{3, "Level", 125, 60}}, .mMake = &Make<CTutorial2Step08_0>},
            // CTutorial2Step09_0
            {.mId = 0x20900, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP9", .mPanelX = 140, .mPanelY = 325,
             .mPurchase = kFountain, .mArrows = {{7, "Level", 364, 465}}, .mAwait = {Button("Button_Build")}},
            // CTutorial2Step09_1
            {.mId = 0x20901, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP9", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kFountain, .mAllow = {Button("Button_Build"), Button("Button_Tab2")},
             .mAwait = {Button("Button_Fountain")}},
            // CTutorial2Step09_2
            {.mId = 0x20902, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP9", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mPurchase = kFountain,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Fountain")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // CTutorial2Step10_0
            {.mId = 0x21000, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP10", .mPanelX = 165, .mPanelY = 445,
             .mArrows = {{5, "StructureHudA_Hud_Background_Small", -45, 35},
                         {5, "StructureHudB_Hud_Background_Small", -45, 35}, {7, "Level", 101, 476}},
             .mAllow = {PickUp("ARCH")}, .mAwait = {Code(kEventStepWorkBegan)}},
            // CTutorial2Step11_0
            {.mId = 0x21100, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP11", .mPanelX = 10, .mPanelY = 450,
             .mArrows = {{6, "Level", 500, 500}, {6, "Level", 565, 500}},
             .mAllow = {OnMaterial(kEventMaterialCounterRest, "MT01"), OnMaterial(kEventMaterialCounterRest, "MT03"),
                        OnMaterial(kEventBuyingMaterial, "MT01"), OnMaterial(kEventBuyingMaterial, "MT03")},
             .mStock = {{"MT01", 2}, {"MT03", 1}}, .mMake = &Make<CStockStep>},
            // CTutorial2Step12_0
            {.mId = 0x21200, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP12", .mPanelX = 245, .mPanelY = 445,
             .mAllow = {PickUp("BUIL")}, .mAwait = {Code(kEventStepWorkBegan)}},
            // CTutorial2Step13_0
            {.mId = 0x21300, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP13", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kGazebo, .mAllow = {Button("Button_Build"), Button("Button_Tab2")},
             .mAwait = {Button("Button_Gazebo")}},
            // CTutorial2Step13_1
            {.mId = 0x21301, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP13", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mPurchase = kGazebo,
             .mAllow = {Button("Button_Build"), Button("Button_Tab2"), Button("Button_Gazebo")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // CTutorial2Step13_2
            {.mId = 0x21302, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP13", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mAllowsEverything = true, .mAwait = {OnStructure(kEventStepWorkBegan, kGazebo)}},
            // CTutorial2Step14_0
            {.mId = 0x21400, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP14", .mPanelX = 10, .mPanelY = 445,
             .mAllow = {OnMaterial(kEventMaterialCounterRest, "MT01"), OnMaterial(kEventMaterialCounterRest, "MT03"),
                        OnMaterial(kEventBuyingMaterial, "MT01"), OnMaterial(kEventBuyingMaterial, "MT03")},
             .mStock = {{"MT01", 1}, {"MT03", 1}}, .mMake = &Make<CStockStep>},
            // CTutorial2Step14_1
            {.mId = 0x21401, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP14", .mPanelX = 140, .mPanelY = 445,
             .mShowPanel = false, .mAllowsEverything = true, .mAwait = {Code(kEventLevelWon)}},
            // CTutorial2Step15_0
            {.mId = 0x21500, .mTextId = "IDS_TUTORIAL_TUTORIAL2_STEP15", .mPanelX = 140, .mPanelY = 450,
             .mAllowsEverything = true, .mAwait = {Button("Button_LevelContinue")}},
        },
        // Tutorial 3: an obstacle cleared, the chateau built with drafters and
        // builders, an ornament bought, and the quality reward explained when it
        // was earned in this play.
        {
            // CTutorial3Step01_0
            {.mId = 0x30100, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP1", .mPanelX = 270, .mPanelY = 335,
             .mArrows = {{7, "Level", 175, 476}, {4, "structure110", -7, 75}}, .mAllow = {PickUp("BUIL")},
             .mMake = &Make<CTutorial3Step01_0>},
            // CTutorial3Step02_0
            {.mId = 0x30200, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP2", .mPanelX = 140, .mPanelY = 335,
             .mPurchase = kChateau, .mArrows = {{5, "Bitmap_Tab1", 85, 120}},
             .mAllow = {Button("Button_Build"), Button("Button_Tab1"), Button("Button_Chateau")},
             .mAwait = {Code(kEventStructurePlaced)}},
            // CTutorial3Step03_0
            {.mId = 0x30300, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP3", .mPanelX = 140, .mPanelY = 325,
             .mArrows = {{4, "structure08", -20, 75}, {7, "Level", 101, 476}}, .mAllow = {PickUp("ARCH")},
             .mAwait = {OnStructure(kEventStepWorkBegan, kChateau)}},
            // CTutorial3Step03_1
            {.mId = 0x30301, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP3", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mAllowsEverything = true, .mAwait = {OnStructure(kEventStepFinished, kChateau)}},
            // CTutorial3Step04_0
            {.mId = 0x30400, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP4", .mPanelX = 280, .mPanelY = 335,
             .mAllowsEverything = true, .mArrows = {{4, "structure08", -20, 75}, {7, "Level", 175, 476}},
             .mMake = &Make<CTutorial3Step04_0>},
            // CTutorial3Step05_0
            {.mId = 0x3050, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP5", .mPanelX = 140, .mPanelY = 300,
             .mPurchase = kVase, .mArrows = {{5, "BuildPanel", 555, 90}}, .mAllow = {Button("Button_Build")},
             .mAwait = {Button("Button_Tab4")}},
            // CTutorial3Step06_0
            {.mId = 0x3060, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP6", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kVase, .mArrows = {{5, "Bitmap_Tab4", 85, 115}},
             .mAllow = {Button("Button_Build"), Button("Button_Tab4")}, .mAwait = {Hover("Button_Vase1")}},
            // CTutorial3Step07_0
            {.mId = 0x3070, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP7", .mPanelX = 140, .mPanelY = 320,
             .mPurchase = kVase, .mAllow = {Button("Button_Build"), Button("Button_Tab4")},
             .mAwait = {Button("Button_Vase1")}},
            // CTutorial3Step07_1
            {.mId = 0x3071, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP7", .mPanelX = 140, .mPanelY = 320,
             .mShowPanel = false, .mAllowsEverything = true, .mMake = &Make<CTutorial3Step07_1>},
            // CTutorial3Step08_0
            {.mId = 0x30800, .mTextId = "IDS_TUTORIAL_TUTORIAL3_STEP8", .mPanelX = 5, .mPanelY = 380, .mCharacter = 1,
             .mShowReward = true, .mAllowsEverything = true,
             // The step starts once the results show the seal, after the fireworks'
             // Continue has gone: the results' own Continue is the one left to press.
             .mAwait = {Button("Button_Continue")}},
        },
        // Tutorial 4: lodgings hired, the build panel, the camp settlement's
        // upgrade, and workers on the chateau.
        {
            // CTutorial4Step01_0
            {.mId = 0x40100, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP1", .mPanelX = 140, .mPanelY = 325,
             .mArrows = {{8, "Button_Hire00", 40, -23}, {8, "Button_Hire01", 40, -23}}, .mAllow = {Code(kEventHire)},
             .mMake = &Make<CTutorial4Step01_0>},
            // CTutorial4Step02_0
            {.mId = 0x40200, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP2", .mPanelX = 270, .mPanelY = 75,
             .mAllowsEverything = true, .mArrows = {{3, "Level", 430, 50}}, .mAwait = {Button("Button_Build")}},
            // CTutorial4Step02_1
            {.mId = 0x40201, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP2", .mPanelX = 140, .mPanelY = 325,
             .mShowPanel = false, .mAllowsEverything = true, .mRefuse = {Sending("BUIL", kChateau)},
             .mMake = &Make<CTutorial4Step02_1>},
            // CTutorial4Step03_0
            {.mId = 0x40300, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP3", .mPanelX = 280, .mPanelY = 335,
             .mHideBuildPanel = true, .mArrows = {{7, "Level", 175, 476}},
             .mAllow = {Button("Button_Tab1"), Button("Button_Tab2"), Button("Button_Tab3"), Button("Button_Tab4"),
                        Button("Button_Tab1_Cancel"), Button("Button_Tab2_Cancel"), Button("Button_Tab3_Cancel"),
                        Button("Button_Tab4_Cancel")}, .mRefuse = {Sending("BUIL", kChateau)},
             .mAwait = {OnPanel(kEventWorkerPanelRest, kCampSettlement)}, .mMake = &Make<CTutorial4Step03_0>},
            // CTutorial4Step04_0
            {.mId = 0x40400, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP4", .mPanelX = 280, .mPanelY = 335,
             .mArrows = {{5, "MiniforceUpgrades", -42, 85}},
             .mAllow = {OnPanel(kEventWorkerPanelRest, kCampSettlement)}, .mRefuse = {Code(kEventUpgradesClosing)},
             .mMake = &Make<CTutorial4Step04_0>},
            // CTutorial4Step04_1
            {.mId = 0x40401, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP4", .mPanelX = 280, .mPanelY = 335,
             .mShowPanel = false, .mAllowsEverything = true,
             .mAwait = {OnPanel(kEventSupportStepDone, kCampSettlement)}},
            // CTutorial4Step05_0
            {.mId = 0x40500, .mTextId = "IDS_TUTORIAL_TUTORIAL4_STEP5", .mPanelX = 280, .mPanelY = 335,
             .mAllowsEverything = true, .mArrows = {{4, "structure16", -20, 75}, {7, "Level", 175, 476}},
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
    bool allowed = true;
    if (IsButton(event, "Button_Build")) {
        // The next step asks for the same button with its own words.
        allowed = false;
        Advance();
    }
    const engine::CStructure* structure = StructureOf(event.mWindow);
    if (event.mCode == kEventStepFinished && structure && structure->IsComplete())
        --CTutorial2Step06_0::sStructuresLeft;
    if (CTutorial2Step06_0::sStructuresLeft <= 0) {
        allowed = true;
        Advance();
        Advance();
    }
    return allowed;
}

CStockStep::CStockStep(const CStepScript& script) : CCustomStep(script), mStock(script.mStock) {}

bool CStockStep::Decide(const CCustomEvent& event)
{
    const bool allowed = CCustomStep::Decide(event);
    if (!HasStock(mStock))
        return allowed;
    Advance();
    return true;
}

bool CStockStep::CanAffordPurchase() const
{
    return CanBuyShortStock(mStock);
}

bool CTutorial3Step01_0::sHadQuality = false;

CTutorial3Step01_0::CTutorial3Step01_0(const CStepScript& script) : CCustomStep(script)
{
    sHadQuality = false;
}

bool CTutorial3Step01_0::Decide(const CCustomEvent& event)
{
    const bool allowed = CCustomStep::Decide(event);
    const engine::CStructure* structure = StructureOf(event.mWindow);
    if (event.mCode != kEventStepFinished || !structure || !structure->IsKind(kObstacleKind))
        return allowed;
    Advance();
    sHadQuality = HasLevelQuality();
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
