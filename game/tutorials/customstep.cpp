// The base of the tutorials' steps.
#include "game/tutorials/customstep.h"

#include "core/platform/application.h"
#include "core/platform/stringtable.h"
#include "core/windows/window.h"
#include "game/core/corecontainer.h"
#include "game/core/level.h"
#include "game/core/worker.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/structure.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"

namespace tutorials {

// Turns a step's script into one flat rule list and answers each game event from it. OnEvent hands
// the event to Decide, which picks a starting answer, lets ApplyRules override it and lifts a
// refusal while the step's purchase cannot be paid for; the outcome goes out through
// SetEventResult. The free functions from Code to OnMaterial build rules that set just the fields
// to be tested. Matches checks those fields against an event and reads its windows through
// StructureOf, WorkerTypeOf and PanelServes.
CCustomStep::CCustomStep(int32_t id) : CTutorialStep(id) {}

CCustomStep::CCustomStep(const CStepScript& script) : CCustomStep(script.mId)
{
    mTextId = script.mTextId;
    mPanelX = script.mPanelX;
    mPanelY = script.mPanelY;
    mShowPanel = script.mShowPanel;
    mCharacter = script.mCharacter;
    mShowReward = script.mShowReward;
    mHideBuildPanel = script.mHideBuildPanel;
    mAllowsEverything = script.mAllowsEverything;
    mPurchase = script.mPurchase;
    mAim = script.mAim;
    for (const CStepArrow& arrow : script.mArrows) {
        // The count doubles as the index of the next free record. With five arrows placed it is 5,
        // and a sixth arrow in the script is dropped instead of being written past the array.
        const size_t count = mHighlights.size();
        if (count >= kMaxHighlights)
            break;
        CHighlightSpec& highlight = mHighlightRecords[count];
        highlight.PointUnderLevel(arrow.mDirection, arrow.mTarget, arrow.mOffsetX, arrow.mOffsetY);
        mHighlights.push_back(&highlight);
    }
    // The order of these calls sets the priority, because the last matching rule decides. An event
    // listed in both mAllow and mRefuse ends up refused; one listed in mAwait as well ends up
    // allowed and moves the tutorial on.
    AddRules(script.mAllow, kAllow);
    AddRules(script.mRefuse, kRefuse);
    AddRules(script.mAwait, kAwait);
}

CCustomStep::~CCustomStep() = default;

int CCustomStep::OnEvent(const gamemaster::GMEvent& event)
{
    // Every poster builds the full record; a bare one carries only its code.
    const auto* custom = dynamic_cast<const CCustomEvent*>(&event);
    // Decide runs before the aim is tested, since an awaited event may already call Advance there;
    // IsCurrent is asked afterwards for that reason.
    bool allowed = custom ? Decide(*custom) : Decide(CCustomEvent(event.mCode, nullptr));
    // A step the player has done ahead of it holds nothing back, not even
    // until the next frame moves the tutorial on.
    if (IsCurrent() && IsAimReached()) {
        allowed = true;
        Advance();
    }
    SetEventResult(allowed, false);
    // A refused event counts as consumed too: the 1 makes the game master's DispatchEvent stop
    // before it reaches the registered components.
    return 1;
}

bool CCustomStep::Decide(const CCustomEvent& event)
{
    // This is only the starting answer, so a refuse rule can still hold back a neutral event.
    const bool allowed = ApplyRules(event, mAllowsEverything || engine::IsTutorialNeutralEvent(event));
    // The purchase is looked at only after a refusal and can only turn it into a pass. The rules
    // have run by then, so the check has no bearing on whether the tutorial moved on.
    return allowed || !CanAffordPurchase();
}

bool CCustomStep::IsAimReached() const
{
    return mAim && mAim();
}

TString CCustomStep::GetText() const
{
    return LookupText(mTextId);
}

bool CCustomStep::CanAffordPurchase() const
{
    if (!mPurchase)
        return true;
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    const core::CStructure* definition = data ? data->FindStructureByType(mPurchase) : nullptr;
    // A missing level, missing level data or an unknown structure type counts as affordable, which
    // leaves the step's refusals in force.
    return !definition || !level || level->mBudget.CanAfford(definition->mInitialCost);
}

bool CCustomStep::ApplyRules(const CCustomEvent& event, bool allowed)
{
    // The loop does not stop at a match. Later rules overwrite the answer of earlier ones, and
    // with no match the caller's starting answer stands.
    for (const CAnsweredRule& rule : mRules) {
        if (!Matches(rule.mRule, event))
            continue;
        allowed = rule.mAnswer != kRefuse;
        if (rule.mAnswer == kAwait)
            Advance();
    }
    return allowed;
}

void CCustomStep::AddRules(const std::vector<CStepRule>& rules, EAnswer answer)
{
    for (const CStepRule& rule : rules)
        mRules.push_back({rule, answer});
}

CStepRule Code(int32_t code)
{
    CStepRule rule;
    rule.mCode = code;
    return rule;
}

CStepRule Button(const char* name)
{
    CStepRule rule = Code(kEventButtonPressed);
    // Just the pointer is stored, so the name must outlive every copy of the rule, as a string
    // literal does.
    rule.mWindowName = name;
    return rule;
}

CStepRule Hover(const char* name)
{
    CStepRule rule = Code(kEventStructureButtonRest);
    rule.mWindowName = name;
    return rule;
}

CStepRule PickUp(const char* workerType)
{
    CStepRule rule = Code(kEventPickUpWorkers);
    rule.mWorkerType = core::MakeId(workerType);
    return rule;
}

CStepRule OnStructure(int32_t code, int32_t structureType)
{
    CStepRule rule = Code(code);
    rule.mStructureType = structureType;
    return rule;
}

CStepRule OnCompleteStructure(int32_t code, int32_t structureType)
{
    CStepRule rule = OnStructure(code, structureType);
    // Matches demands a structure for this flag even when the type is 0; such a rule accepts a
    // complete structure of whatever type.
    rule.mComplete = true;
    return rule;
}

CStepRule Sending(const char* workerType, int32_t structureType)
{
    CStepRule rule = OnStructure(kEventSendWorkers, structureType);
    rule.mWorkerType = core::MakeId(workerType);
    return rule;
}

CStepRule OnPanel(int32_t code, int32_t supportType)
{
    CStepRule rule = Code(code);
    rule.mSupportType = supportType;
    return rule;
}

CStepRule OnMaterial(int32_t code, const char* material)
{
    CStepRule rule = Code(code);
    rule.mMaterial = core::MakeId(material);
    return rule;
}

engine::CStructure* StructureOf(TWindow* window)
{
    if (!window || !window->IsKindOf(ui::CLevelStructure::GetFactory()))
        return nullptr;
    return static_cast<ui::CLevelStructure*>(window)->GetStructure();
}

uint32_t WorkerTypeOf(TWindow* window)
{
    if (!window || !window->IsKindOf(ui::CMainPanelBuilding::GetFactory()))
        return 0;
    const engine::CWorkerTypeResume* resume = static_cast<ui::CMainPanelBuilding*>(window)->mResume;
    // A panel without a resume or definition gives 0. Matches compares only against a nonzero
    // type, so 0 cannot satisfy a rule.
    return resume && resume->mDefinition ? resume->mDefinition->mId : 0;
}

bool PanelServes(TWindow* window, int32_t supportType)
{
    const engine::CStructure* support = nullptr;
    if (!window)
        return false;
    // The two panel classes each have their own mSupport, so each needs its own cast. A window of
    // neither class leaves the support null and answers false.
    if (window->IsKindOf(ui::CMainPanelBuilding::GetFactory()))
        support = static_cast<ui::CMainPanelBuilding*>(window)->mSupport;
    else if (window->IsKindOf(ui::CMainPanelMiniforceUpgrades::GetFactory()))
        support = static_cast<ui::CMainPanelMiniforceUpgrades*>(window)->mSupport;
    return support && support->IsSupportType(supportType);
}

bool IsStructureOfType(const engine::CStructure* structure, int32_t type)
{
    return structure && structure->IsStructureType(type);
}

TString LookupText(const TString& label)
{
    TString text;
    // An empty label or a missing application gives an empty text.
    if (const TApplication* application = TApplication::Instance(); application && label.Length() > 0)
        application->GetStringTable()->Lookup(text, label);
    return text;
}

bool Matches(const CStepRule& rule, const CCustomEvent& event)
{
    if (rule.mCode != event.mCode)
        return false;
    if (rule.mWindowName && !(event.mWindow && event.mWindow->GetName() == rule.mWindowName))
        return false;
    // Sent workers are described by the event itself, with the receiving structure in mTarget; for
    // other codes both facts come from mWindow. Sending with type kGazebo thus compares
    // mWorkerType with the worker's id, then tests the target's structure for type 3.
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
