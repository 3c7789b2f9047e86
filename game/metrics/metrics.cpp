// The game's play statistics.
#include "game/metrics/metrics.h"

#include "core/platform/application.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/structureholder.h"

namespace metrics {

namespace {

// The game clock's time, in whole seconds where a whole number is stored.
int Now()
{
    // The cast drops the fraction, so 12.9 is stored as 12 and the difference of two stamps can be
    // off by nearly a second.
    return static_cast<int>(engine::GetGameEngine().GetClock().GetGameTime());
}

int ReachedLevel()
{
    const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile();
    return profile ? profile->GetReachedLevel() : 0;
}

// The hired workers of the kind, once the level has the support that
// houses them and its worker panel has shown it complete.
int HiredOfMarkedSupport(int32_t supportType, uint32_t worker)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return 0;
    const engine::CLevelMapSupport* support = level->mMap.FindSupportByType(supportType);
    const engine::CWorkerTypeResume* type = level->mWorkers.FindTypeResume(worker);
    // The whole chain is the condition of the choice, so the count is read only when the summary
    // was found.
    return support && support->mPanelMark && type ? type->mHiredCount : 0;
}

// StartLevel sets these to 0. MultiTask is not listed because it is reset there on its own.
const char* const kLevelCounters[] = {
    "TutorialEnd",       "FinalMoney",         "FinalIncome",        "NobleAppeal",
    "MoneySpentMaterials", "MoneySpentUpgrades", "InsufficientMoney", "BuildClickNoWorker",
    "BuildClickNoMaterials", "MaxMultiTask",     "NoValidClicks",
};

// The states of the LevelComplete block, in the order they are added. OnEvent keeps some of them
// up to date during play, and CompleteLevel fills in the rest before it lists them.
const char* const kLevelCompleteStates[] = {
    "LevelNumber",         "PlayTime",           "EndState",           "TutorialEnd",    "FinalMoney",
    "FinalIncome",         "NobleAppeal",        "MoneySpentMaterials", "MoneySpentUpgrades",
    "InsufficientMoney",   "NumBuilders",        "NumDrafters",        "NumGardeners",   "NumSculptors",
    "BuildClickNoWorker",  "BuildClickNoMaterials", "MaxMultiTask",
};

// These keys work as switches: 1 when the level or screen opens, 0 when it is left.
const char* const kScreenTimers[] = {"LevelPlayTime", "MainMenuScreenTime", "ComicScreenTime", "HelpScreenTime",
                                     "MetaMapScreenTime"};

} // namespace

// Gives the session's keys their starting values and sets up the progress blocks. Blocks are not
// objects but sequences of SetState calls, so the order of the begin, add and end calls matters
// here and in the writers below.
CMetrics::CMetrics()
{
    SetState("VersionNumber", GetConfig("version"));
    SetIntState("LastLevel", 0);
    SetIntState("LevelNumber", 0);
    if (engine::GetGameEngine().GetProfiles().GetCurrentProfile())
        SetIntState("LastLevel", ReachedLevel());
    SetIntState("SessionTime", 1);
    for (const char* timer : kScreenTimers)
        SetIntState(timer, 0);
    static const struct {
        int mMinutes;
        const char* mName;
    } kProgress[] = {{15, "Progress-15"}, {30, "Progress-30"}, {45, "Progress-45"}, {59, "Progress-59"}};
    // For 15 the keys are begin-elapsed(15) and end-elapsed(15), both with the value Progress-15,
    // and the calls between them name the block's contents.
    for (const auto& block : kProgress) {
        SetState(TString::Format("begin-elapsed(%d)", block.mMinutes), block.mName);
        AddState("LastLevel");
        AddTimer("LevelPlayTime");
        SetState(TString::Format("end-elapsed(%d)", block.mMinutes), block.mName);
    }
}

CMetrics::~CMetrics() = default;

void CMetrics::OnEvent(const tutorials::CCustomEvent& event)
{
    switch (event.mCode) {
    case tutorials::kEventNoWorkerFree:
        Raise("BuildClickNoWorker", 1);
        break;
    case tutorials::kEventUpgradeBought:
    case tutorials::kEventUmbrellasBought:
        Raise("MoneySpentUpgrades", event.mAmount);
        break;
    case tutorials::kEventDropWithoutMaterials:
        Raise("BuildClickNoMaterials", 1);
        break;
    case tutorials::kEventMaterialBought:
        Raise("MoneySpentMaterials", event.mAmount);
        break;
    case tutorials::kEventStructurePlaced:
        // MultiTask is the number of buildings under way and MaxMultiTask its peak. Three placed,
        // one completed and one more placed give 1, 2, 3, 2, 3, with a peak of 3.
        Raise("MultiTask", 1);
        if (GetInt("MaxMultiTask") < GetInt("MultiTask"))
            SetIntState("MaxMultiTask", GetInt("MultiTask"));
        break;
    case tutorials::kEventNotAffordable:
        Raise("InsufficientMoney", 1);
        break;
    case tutorials::kEventStepFinished:
        // Steps that leave the building incomplete do not lower the number, as it is still under
        // way.
        if (const engine::CStructure* building = engine::GetEventStructure(event); building && building->IsComplete())
            Raise("MultiTask", -1);
        break;
    case tutorials::kEventTutorialsOff:
        WriteDisabledBlock("TutorialsDisabled");
        break;
    case tutorials::kEventTipsOff:
        WriteDisabledBlock("TutorialTipsDisabled");
        break;
    case tutorials::kEventMainWindowCreated:
        SetIntState("SessionTime", 1);
        break;
    case tutorials::kEventQuitConfirmed:
        // The session's switch goes to 0 before the block that lists its timer is written.
        SetIntState("SessionTime", 0);
        WriteSessionBlock();
        break;
    case tutorials::kEventProfileChosen:
        SetIntState("LastLevel", ReachedLevel());
        break;
    case tutorials::kEventMainMenuOpened:
    case tutorials::kEventMainMenuClosing:
        // The comparison yields 1 for the opening event and 0 for the closing one, so a single
        // line serves both. The story, help and map cases below do the same.
        SetIntState("MainMenuScreenTime", event.mCode == tutorials::kEventMainMenuOpened);
        break;
    case tutorials::kEventLevelOpened:
        StartLevel();
        break;
    case tutorials::kEventResultWithoutSeal:
    case tutorials::kEventResultWithSeal:
    case tutorials::kEventResultLost:
    case tutorials::kEventQuitDuringLevel:
    case tutorials::kEventLevelRestarted:
        // All five ways out of a level end here; the code is passed on so that EndState can tell
        // them apart.
        SetIntState("LevelPlayTime", 0);
        CompleteLevel(event.mCode);
        break;
    case tutorials::kEventStoryStarts:
    case tutorials::kEventStoryEnds:
        SetIntState("ComicScreenTime", event.mCode == tutorials::kEventStoryStarts);
        break;
    case tutorials::kEventHelpShown:
    case tutorials::kEventHelpHidden:
        SetIntState("HelpScreenTime", event.mCode == tutorials::kEventHelpShown);
        break;
    case tutorials::kEventProgressMapShown:
    case tutorials::kEventProgressMapHidden:
        SetIntState("MetaMapScreenTime", event.mCode == tutorials::kEventProgressMapShown);
        break;
    case tutorials::kEventPlacementBlocked:
        // Blocked clicks and drags without a target each have their own time stamp but share one
        // counter.
        CountInvalidClick("InitialClickTime");
        break;
    case tutorials::kEventNoValidTarget:
        CountInvalidClick("InitialDragTime");
        break;
    case tutorials::kEventConstructionStalled:
        WriteStalledBlock(event);
        break;
    default:
        break;
    }
}

void CMetrics::Raise(const char* key, int by)
{
    // The step may be negative, as when a completed building lowers MultiTask.
    SetIntState(key, GetInt(key) + by);
}

int CMetrics::GetInt(const char* key)
{
    // States are read back as text, so the number is parsed on each call.
    return GetState(key).ToInt();
}

void CMetrics::BeginStatus(const char* name)
{
    SetState("begin-status", name);
}

void CMetrics::EndStatus(const char* name)
{
    SetState("end-status", name);
}

void CMetrics::AddState(const char* name)
{
    // This passes the name of a state, not its value, so callers bring the state up to date first.
    SetState("add-state", name);
}

void CMetrics::AddTimer(const char* name)
{
    SetState("add-timer", name);
}

void CMetrics::StoreLevelNumber()
{
    // StartLevel does not set LevelNumber, so each method that lists it in a block calls this
    // beforehand. Without a level the number is 0.
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    SetIntState("LevelNumber", level ? level->mLevelNumber : 0);
}

void CMetrics::StartLevel()
{
    SetIntState("LevelPlayTime", 1);
    for (const char* counter : kLevelCounters)
        SetIntState(counter, 0);
    SetIntState("LastLevel", ReachedLevel());
    // One reading serves all three stamps, so they start out equal.
    const int now = Now();
    SetIntState("InitialPlayTime", now);
    SetIntState("InitialClickTime", now);
    SetIntState("InitialDragTime", now);
    // Buildings left unfinished in the level before must not count in this one.
    SetIntState("MultiTask", 0);
}

void CMetrics::CountInvalidClick(const char* key)
{
    // Under 5 seconds since the stamp, only the stamp moves; from 5 on, the click is counted and
    // the stamp stays. With a stamp of 100, an event at 103 moves it to 103, one at 109 is counted
    // with 6 seconds, and one at 110 is counted with 7.
    const int seconds = Now() - GetInt(key);
    if (seconds < 5) {
        SetIntState(key, Now());
        return;
    }
    Raise("NoValidClicks", 1);
    StoreLevelNumber();
    BeginStatus("NoValidClicks");
    AddState("LevelNumber");
    SetIntState("add-value", seconds);
    EndStatus("NoValidClicks");
}

void CMetrics::WriteSessionBlock()
{
    BeginStatus("SessionData");
    AddState("VersionNumber");
    AddTimer("SessionTime");
    for (const char* timer : kScreenTimers)
        AddTimer(timer);
    // The reached level goes in as a plain value, read at this moment, not through the LastLevel
    // state.
    SetIntState("add-value", ReachedLevel());
    EndStatus("SessionData");
}

// The same name must open and close the block, so it is passed in once and used for both.
void CMetrics::WriteDisabledBlock(const char* name)
{
    StoreLevelNumber();
    // Play time counts from the stamp StartLevel took: 130 now and 40 then make 90.
    SetIntState("PlayTime", Now() - GetInt("InitialPlayTime"));
    BeginStatus(name);
    AddState("LevelNumber");
    AddTimer("LevelPlayTime");
    SetState("add-value", "PlayTime");
    EndStatus(name);
}

void CMetrics::WriteStalledBlock(const tutorials::CCustomEvent& event)
{
    StoreLevelNumber();
    TString name;
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    const core::CStructure* structure = data ? data->FindStructureById(static_cast<uint32_t>(event.mTypeId)) : nullptr;
    const TApplication* application = TApplication::Instance();
    // Without level data, a matching structure or an application, the name stays as constructed
    // and the block is still written.
    if (structure && application)
        application->GetStringTable()->Lookup(name, structure->mDescription.mDescription);
    BeginStatus("BuildProcessStalled");
    AddState("LevelNumber");
    SetState("add-value", name);
    // The second value follows the name, with its fraction dropped, so 7.8 seconds are written as
    // 7.
    SetIntState("add-value", static_cast<int>(event.mSeconds));
    EndStatus("BuildProcessStalled");
}

void CMetrics::CompleteLevel(int code)
{
    StoreLevelNumber();
    SetIntState("PlayTime", Now() - GetInt("InitialPlayTime"));
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    // Without a level, money, income and appeal are all stored as 0.
    SetIntState("FinalMoney", level ? level->mBudget.mMoney : 0);
    SetIntState("FinalIncome", level ? level->mBudget.mEarned : 0);
    SetIntState("NobleAppeal", level ? level->mAppeal : 0);
    // The state is the distance of the event code from kEventResultWithoutSeal, so a code one
    // higher gives 1. Renumbering those codes would change the meaning of the statistics.
    SetIntState("EndState", code == tutorials::kEventResultWithoutSeal ? 0 : code - tutorials::kEventResultWithoutSeal);
    // The manager forgets a finished tutorial but keeps its number.
    const engine::CTutorialManager& tutorials = engine::GetGameEngine().GetTutorials();
    const engine::CTutorial* tutorial = tutorials.IsEnabled() ? tutorials.GetTutorial(tutorials.GetTutorialNumber()) : nullptr;
    // The value is -1 when tutorials are off or none is found, 0 when the tutorial is finished and
    // 1 while it is still open.
    SetIntState("TutorialEnd", !tutorial ? -1 : tutorial->mFinished ? 0 : 1);
    static const struct {
        const char* mKey;
        int32_t mSupportType;
        uint32_t mWorker;
    } kWorkforce[] = {{"NumBuilders", 1, core::MakeId("BUIL")},
                      {"NumDrafters", 3, core::MakeId("ARCH")},
                      {"NumGardeners", 5, core::MakeId("GARD")},
                      {"NumSculptors", 4, core::MakeId("SCUL")}};
    // A kind is reported only if its support is present and marked: 4 hired gardeners without a
    // marked support of type 5 are stored as 0.
    for (const auto& workforce : kWorkforce)
        SetIntState(workforce.mKey, HiredOfMarkedSupport(workforce.mSupportType, workforce.mWorker));
    // The block is opened only now, when all the states it lists have been set.
    BeginStatus("LevelComplete");
    for (const char* state : kLevelCompleteStates)
        AddState(state);
    EndStatus("LevelComplete");
}

} // namespace metrics
