#include "game/tutorials/customstep.h"

#include "core/windows/window.h"
#include "game/core/corecontainer.h"
#include "game/core/level.h"
#include "game/core/worker.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/structure.h"
#include "game/engine/workertyperesume.h"
#include "game/tutorials/gameevent.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"

namespace tutorials {

namespace {


} // namespace

CCustomStep::CCustomStep(int32_t id) : CTutorialStep(id) {}

CCustomStep::~CCustomStep() = default;

int CCustomStep::OnEvent(const gamemaster::GMEvent& event)
{
    // Every poster builds the full record; a bare one carries only its code.
    const auto* custom = dynamic_cast<const CCustomEvent*>(&event);
    const bool allowed = custom ? Decide(*custom) : Decide(CCustomEvent(event.mCode, nullptr));
    SetEventResult(allowed, false);
    return 1;
}

bool CCustomStep::Decide(const CCustomEvent& event)
{
    const bool allowed = ApplyRules(event, mAllowsEverything || engine::IsTutorialNeutralEvent(event));
    return allowed || !CanAffordPurchase();
}

bool CCustomStep::CanAffordPurchase() const
{
    if (!mPurchase)
        return true;
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    const core::CStructure* definition = data ? data->FindStructureByType(mPurchase) : nullptr;
    return !definition || !level || level->mBudget.CanAfford(definition->mInitialCost);
}

bool CCustomStep::ApplyRules(const CCustomEvent& event, bool allowed)
{
    for (const CRule& rule : mRules) {
        if (!Matches(rule, event))
            continue;
        allowed = rule.mAnswer != CRule::kRefuse;
        if (rule.mAnswer == CRule::kAwait)
            Advance();
    }
    return allowed;
}

void CCustomStep::SetText(const char* textId, int32_t panelX, int32_t panelY)
{
    mTextId = textId;
    mPanelX = panelX;
    mPanelY = panelY;
}

void CCustomStep::AddHighlight(int32_t direction, const char* target, int32_t offsetX, int32_t offsetY)
{
    const size_t count = mHighlights.size();
    if (count >= kMaxHighlights)
        return;
    CHighlightSpec& highlight = mHighlightRecords[count];
    highlight.PointUnderLevel(direction, target, offsetX, offsetY);
    mHighlights.push_back(&highlight);
}

void CCustomStep::AddRules(std::initializer_list<CRule> rules, CRule::EAnswer answer)
{
    for (CRule rule : rules) {
        rule.mAnswer = answer;
        mRules.push_back(rule);
    }
}

CCustomStep::CRule CCustomStep::Code(int32_t code)
{
    CRule rule;
    rule.mCode = code;
    return rule;
}

CCustomStep::CRule CCustomStep::Button(const char* name)
{
    CRule rule = Code(kEventButtonPressed);
    rule.mWindowName = name;
    return rule;
}

CCustomStep::CRule CCustomStep::Hover(const char* name)
{
    CRule rule = Code(kEventStructureButtonRest);
    rule.mWindowName = name;
    return rule;
}

CCustomStep::CRule CCustomStep::PickUp(const char* workerType)
{
    CRule rule = Code(kEventPickUpWorkers);
    rule.mWorkerType = core::MakeId(workerType);
    return rule;
}

CCustomStep::CRule CCustomStep::OnStructure(int32_t code, int32_t structureType)
{
    CRule rule = Code(code);
    rule.mStructureType = structureType;
    return rule;
}

CCustomStep::CRule CCustomStep::OnCompleteStructure(int32_t code, int32_t structureType)
{
    CRule rule = OnStructure(code, structureType);
    rule.mComplete = true;
    return rule;
}

CCustomStep::CRule CCustomStep::Sending(const char* workerType, int32_t structureType)
{
    CRule rule = OnStructure(kEventSendWorkers, structureType);
    rule.mWorkerType = core::MakeId(workerType);
    return rule;
}

CCustomStep::CRule CCustomStep::OnPanel(int32_t code, int32_t supportType)
{
    CRule rule = Code(code);
    rule.mSupportType = supportType;
    return rule;
}

CCustomStep::CRule CCustomStep::OnMaterial(int32_t code, const char* material)
{
    CRule rule = Code(code);
    rule.mMaterial = core::MakeId(material);
    return rule;
}

engine::CStructure* CCustomStep::StructureOf(TWindow* window)
{
    if (!window || !window->IsKindOf(ui::CLevelStructure::GetFactory()))
        return nullptr;
    return static_cast<ui::CLevelStructure*>(window)->GetStructure();
}

uint32_t CCustomStep::WorkerTypeOf(TWindow* window)
{
    if (!window || !window->IsKindOf(ui::CMainPanelBuilding::GetFactory()))
        return 0;
    const engine::CWorkerTypeResume* resume = static_cast<ui::CMainPanelBuilding*>(window)->mResume;
    return resume && resume->mDefinition ? resume->mDefinition->mId : 0;
}

bool CCustomStep::PanelServes(TWindow* window, int32_t supportType)
{
    const engine::CStructure* support = nullptr;
    if (!window)
        return false;
    if (window->IsKindOf(ui::CMainPanelBuilding::GetFactory()))
        support = static_cast<ui::CMainPanelBuilding*>(window)->mSupport;
    else if (window->IsKindOf(ui::CMainPanelMiniforceUpgrades::GetFactory()))
        support = static_cast<ui::CMainPanelMiniforceUpgrades*>(window)->mSupport;
    return support && support->IsSupportType(supportType);
}

bool CCustomStep::IsStructureOfType(const engine::CStructure* structure, int32_t type)
{
    return structure && structure->IsStructureType(type);
}

bool CCustomStep::Matches(const CRule& rule, const CCustomEvent& event)
{
    if (rule.mCode != event.mCode)
        return false;
    if (rule.mWindowName && !(event.mWindow && event.mWindow->GetName() == rule.mWindowName))
        return false;
    const bool sending = event.mCode == kEventSendWorkers;
    if (rule.mWorkerType) {
        const uint32_t type = sending ? static_cast<uint32_t>(event.mWorkerType) : WorkerTypeOf(event.mWindow);
        if (type != rule.mWorkerType)
            return false;
    }
    if (rule.mStructureType || rule.mComplete) {
        const engine::CStructure* structure = StructureOf(sending ? event.mTarget : event.mWindow);
        if (!structure || (rule.mStructureType && !IsStructureOfType(structure, rule.mStructureType)) ||
            (rule.mComplete && !structure->IsComplete()))
            return false;
    }
    if (rule.mSupportType && !PanelServes(event.mWindow, rule.mSupportType))
        return false;
    return !rule.mMaterial || static_cast<uint32_t>(event.mId) == rule.mMaterial;
}

} // namespace tutorials
