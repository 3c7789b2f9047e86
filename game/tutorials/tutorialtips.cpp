// The twenty-one context tips, one class per tip.
#include "game/tutorials/tutorialtips.h"

#include "game/core/material.h"
#include "game/core/processing.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelmapobstacle.h"
#include "game/engine/levelmapskunk.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/levelmapsupport.h"
#include "game/engine/material.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/workermanager.h"
#include "game/engine/workertyperesume.h"
#include "game/tutorials/customstep.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <variant>

namespace tutorials {

namespace {

// A shortage or a wait this long is worth a tip; tip 01 also waits this
// long between two showings.
constexpr float kLongWait = 40.0f;
// The once-a-level tips ask this far into the level.
constexpr float kOnceDelay = 2.0f;
// On this level the tips 01 to 11 speak through the second character.
constexpr int kSecondCharacterLevel = 9;
constexpr int kLastLevelCharacterClass = 11;

engine::CLevelMap* Map()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? &level->mMap : nullptr;
}

bool HasObstacles()
{
    engine::CLevelMap* map = Map();
    return map && map->GetObstacles(nullptr, false) > 0;
}

const CCustomEvent* AsCustom(const gamemaster::GMEvent& event)
{
    return dynamic_cast<const CCustomEvent*>(&event);
}

// The event's window when it is a structure window.
ui::CLevelStructure* StructureWindow(const gamemaster::GMEvent& event)
{
    const CCustomEvent* custom = AsCustom(event);
    return custom ? ui::WindowCast<ui::CLevelStructure>(custom->mWindow) : nullptr;
}

engine::CStructure* EventStructure(const gamemaster::GMEvent& event)
{
    ui::CLevelStructure* window = StructureWindow(event);
    return window ? window->GetStructure() : nullptr;
}

// A watch list entry for a shortage state: watched while the state is on;
// when it ends, true when it had lasted long enough (the window then leaves
// the list either way).
template <class Started>
bool UpdateWatch(std::vector<ui::CLevelStructure*>& watched, ui::CLevelStructure* window, bool on, Started started)
{
    const auto found = std::find(watched.begin(), watched.end(), window);
    if (on) {
        // A window set up afresh for another site reports its shortage
        // again without having reported its end.
        if (found == watched.end())
            watched.push_back(window);
        return false;
    }
    if (found == watched.end())
        return false;
    watched.erase(found);
    return ui::GameTime() - started() >= kLongWait;
}

// Umbrellas keep some of the workers going in the rain.
bool HasUmbrellas()
{
    std::vector<engine::CWorkerTypeResume*> kinds;
    if (engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager())
        workers->GetTypeResumes(&kinds, true);
    return std::any_of(kinds.begin(), kinds.end(),
                       [](const engine::CWorkerTypeResume* kind) { return kind->mUmbrellas; });
}

// The support kind that hires workers of the type; 0 for none.
int32_t SupportKindFor(uint32_t workerType)
{
    for (int32_t kind : {1, 3, 4, 5}) {
        if (engine::CLevelMapSupport::WorkerTypeFor(kind) == workerType)
            return kind;
    }
    return 0;
}

// Tip 01's arrow over the row of counters, when no counter shows the
// material a site lacks.
constexpr int32_t kCounterRowX = 580;
constexpr int32_t kCounterRowY = 445;
// An arrow's picture fills its square window.
constexpr int32_t kArrowSize = 40;

// The window that counts the material's stock: its counter in the
// warehouse, or for a processed material the panel of the building that
// makes it; null when the screen shows neither.
TWindow* CounterOf(uint32_t material)
{
    engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    const engine::CMaterial* record = materials && material ? materials->GetMaterial(material) : nullptr;
    if (!record)
        return nullptr;
    ui::CWindowManager& manager = ui::GetWindowManager();
    if (record->mDefinition && record->mDefinition->mProcessed) {
        auto* processing = ui::WindowCast<ui::CPanelProcessing>(manager.GetPanelProcessing());
        return processing ? processing->GetProcessingBuildings(material) : nullptr;
    }
    auto* warehouse = ui::WindowCast<ui::CPanelWarehouse>(manager.GetWarehouse());
    return warehouse ? warehouse->FindCounter(material) : nullptr;
}

// Where tip 18's panel leaves the skunk in view: the player must see the
// skunk the tip tells them to click. The usual place when every place
// covers it.
TPoint PlaceAwayFromSkunk(const engine::CLevel& level)
{
    // The character and the speech beside it, and the places they may
    // take between the top strip and the bottom one, the usual one first.
    constexpr int32_t kPanelWidth = 352;
    constexpr int32_t kPanelHeight = 110;
    constexpr TPoint kPlaces[] = {{140, 325}, {140, 80}, {430, 325}, {430, 80}};
    // What the skunk's pictures cover from its spot, standing at either
    // point, struck or jumping, with the broom's reach.
    constexpr int32_t kSkunkLeft = -40;
    constexpr int32_t kSkunkTop = -30;
    constexpr int32_t kSkunkRight = 190;
    constexpr int32_t kSkunkBottom = 130;
    std::vector<engine::CLevelMapSkunk*> skunks;
    if (level.mMap.GetSkunks(&skunks, true) == 0)
        return kPlaces[0];
    const TPoint spot = skunks.front()->GetPosition();
    const int32_t x = spot.x - level.mViewLeft;
    const int32_t y = spot.y - level.mViewTop;
    const auto clear = [&](const TPoint& place) {
        return place.x + kPanelWidth <= x + kSkunkLeft || x + kSkunkRight <= place.x
               || place.y + kPanelHeight <= y + kSkunkTop || y + kSkunkBottom <= place.y;
    };
    const TPoint* place = std::find_if(std::begin(kPlaces), std::end(kPlaces), clear);
    return place == std::end(kPlaces) ? kPlaces[0] : *place;
}

template <class... Tips>
void AddEach(engine::CTutorialTipManager& manager)
{
    (manager.AddTip(std::make_unique<Tips>()), ...);
}

} // namespace

void AddTips(engine::CTutorialTipManager& manager)
{
    AddEach<CTutorialTip01, CTutorialTip02, CTutorialTip03, CTutorialTip04, CTutorialTip05, CTutorialTip06,
            CTutorialTip07, CTutorialTip08, CTutorialTip09, CTutorialTip10, CTutorialTip11, CTutorialTip12,
            CTutorialTip13, CTutorialTip14, CTutorialTip15, CTutorialTip16, CTutorialTip17, CTutorialTip18,
            CTutorialTip19, CTutorialTip20, CTutorialTip21>(manager);
}

CGameTip::CGameTip(int32_t id, int classNumber, int32_t panelX, int32_t panelY)
    : CCustomTip(id), mLevelCharacter(classNumber <= kLastLevelCharacterClass)
{
    mTextId = TString::Format("IDS_TUTORIAL_TIP_%.2d", classNumber);
    mPanelX = panelX;
    mPanelY = panelY;
}

void CGameTip::Point(int highlight, EArrowDirection direction, const char* target, int32_t x, int32_t y)
{
    mHighlights[highlight].PointUnderLevel(direction, target, x, y);
    (highlight == 0 ? mUseHighlight1 : mUseHighlight2) = true;
}

bool CGameTip::Save(engine::CSerializableBuffer& buffer)
{
    for (const TKeptField& kept : mKept) {
        if (bool* const* flag = std::get_if<bool*>(&kept.mField))
            buffer.WriteBool(**flag);
        else
            buffer.WriteInt(*std::get<int32_t*>(kept.mField));
    }
    return CTutorialTip::Save(buffer);
}

bool CGameTip::LoadOwn(engine::CSerializableBuffer& buffer)
{
    for (const TKeptField& kept : mKept) {
        bool* const* flag = std::get_if<bool*>(&kept.mField);
        if (!(flag ? buffer.ReadBool(**flag) : buffer.ReadInt(*std::get<int32_t*>(kept.mField))))
            return false;
    }
    return true;
}

bool CGameTip::Load(engine::CSerializableBuffer& buffer)
{
    const bool own = LoadOwn(buffer);
    return CTutorialTip::Load(buffer) && own;
}

void CGameTip::Refresh()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    const engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile();
    mShownBefore = profile && profile->IsTipShown(mId);
    if (mLevelCharacter)
        mCharacter = engine.GetLevelNumber() == kSecondCharacterLevel ? 1 : 0;
    for (const TKeptField& kept : mKept) {
        if (kept.mPerLevel)
            std::visit([](auto* field) { *field = {}; }, kept.mField);
    }
}

COnceTip::COnceTip(int32_t id, int classNumber, int32_t panelX, int32_t panelY, int32_t trigger)
    : CGameTip(id, classNumber, panelX, panelY), mTrigger(trigger)
{
    KeepPerLevel(mDone);
}

void COnceTip::Update()
{
    if (mTrigger == 0 && !mDone && ui::GameTime() >= kOnceDelay) {
        RequestShow();
        mDone = true;
    }
}

void COnceTip::OnEvent(const gamemaster::GMEvent& event)
{
    if (mTrigger != 0 && event.mCode == mTrigger && !mDone) {
        RequestShow();
        mDone = true;
    }
}

CTutorialTip01::CTutorialTip01() : CGameTip(1, 1, 255, 250)
{
    Point(0, kArrowDown, "Level", kCounterRowX, kCounterRowY);
}

void CTutorialTip01::OnEvent(const gamemaster::GMEvent& event)
{
    ui::CLevelStructure* window = event.mCode == kEventMaterialShortage ? StructureWindow(event) : nullptr;
    if (window && UpdateWatch(mWatched, window, window->HasMaterialShortage(),
                              [window] { return window->GetMaterialShortageStart(); }))
        RequestClose();
}

void CTutorialTip01::Update()
{
    const float now = ui::GameTime();
    if (now - mTimeShown < kLongWait)
        return;
    for (ui::CLevelStructure* window : mWatched) {
        if (now - window->GetMaterialShortageStart() >= kLongWait) {
            PointAtCounterOf(window->GetShortMaterial());
            RequestShow();
            return;
        }
    }
}

void CTutorialTip01::PointAtCounterOf(uint32_t material)
{
    TWindow* counter = CounterOf(material);
    if (!counter) {
        Point(0, kArrowDown, "Level", kCounterRowX, kCounterRowY);
        return;
    }
    // Down onto the middle of the counter's top.
    Point(0, kArrowDown, counter->GetName().CStr(), (counter->GetWidth() - kArrowSize) / 2, -kArrowSize);
}

void CTutorialTip01::Refresh()
{
    CGameTip::Refresh();
    mWatched.clear();
}

bool CTutorialTip01::LoadOwn(engine::CSerializableBuffer& buffer)
{
    mWatched.clear();
    return CGameTip::LoadOwn(buffer);
}

CTutorialTip02::CTutorialTip02() : CGameTip(3, 2, 25, 100)
{
    Point(0, kArrowUp, "Level", 80, 44);
}

void CTutorialTip02::OnEvent(const gamemaster::GMEvent& event)
{
    if (event.mCode != kEventNotAffordable)
        return;
    const CCustomEvent* custom = AsCustom(event);
    mValue = custom ? custom->mAmount : 0;
    // Waiting is the advice only while pay day brings money.
    if (const engine::CLevel* level = engine::CGameEngine::GetLevel())
        mTextId = level->mBudget.PaydayText("IDS_TUTORIAL_TIP_02");
    RequestShow();
}

CTutorialTip03::CTutorialTip03() : CGameTip(2, 3, 140, 320)
{
    Point(0, kArrowDown, "Level", 10, -40);
    Point(1, kArrowRightUp, "Level", 0, 0);
    Keep(mDone);
}

void CTutorialTip03::OnEvent(const gamemaster::GMEvent& event)
{
    ui::CLevelStructure* window = !mDone && event.mCode == kEventWorkerShortage ? StructureWindow(event) : nullptr;
    if (window && UpdateWatch(mWatched, window, window->IsWaitingForWorkers(),
                              [window] { return window->GetWorkerWaitStart(); }))
        RequestClose();
}

bool CTutorialTip03::Qualifies(ui::CLevelStructure& window, float now, char& letter)
{
    engine::CStructure* structure = window.GetStructure();
    engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager();
    engine::CLevelMap* map = Map();
    if (!structure || !workers || !map || !window.IsWaitingForWorkers() ||
        now - window.GetWorkerWaitStart() < kLongWait)
        return false;
    // Only a kind the step still lacks counts: a site whose builders work
    // while its architect is missing does not wait for the idle builders.
    for (const core::CCost* need : structure->GetMissingWorkersList()) {
        const core::CWorker* worker = need->mWorker;
        if (!worker)
            continue;
        const engine::CWorkerTypeResume* resume = workers->FindTypeResume(worker->mId);
        const int32_t kind = SupportKindFor(worker->mId);
        const engine::CLevelMapSupport* support = kind != 0 ? map->FindSupportByType(kind) : nullptr;
        if (resume && resume->GetIdleCount() > 0 && support && support->IsComplete()) {
            letter = static_cast<char>(worker->mId & 0xFF);
            return true;
        }
    }
    return false;
}

void CTutorialTip03::Update()
{
    if (mDone)
        return;
    const float now = ui::GameTime();
    for (ui::CLevelStructure* window : mWatched) {
        char letter = 0;
        if (!Qualifies(*window, now, letter))
            continue;
        mHighlights[0].mTargetName = TString::Format("Support_%c", letter);
        mHighlights[1].mTargetName = window->GetName();
        mHighlights[1].mOffsetX = -20;
        mHighlights[1].mOffsetY = window->GetHeight() - 40;
        RequestShow();
        mDone = true;
        return;
    }
}

void CTutorialTip03::Refresh()
{
    // The tip stays done until the program ends.
    CGameTip::Refresh();
    mWatched.clear();
}

bool CTutorialTip03::LoadOwn(engine::CSerializableBuffer& buffer)
{
    mWatched.clear();
    return CGameTip::LoadOwn(buffer);
}

CTutorialTip04::CTutorialTip04() : CGameTip(4, 4, 140, 320)
{
    Point(0, kArrowDown, "Support_B", 10, -40);
}

void CTutorialTip04::Update()
{
    if (mTimeShown == 0.0f && HasObstacles())
        RequestShow();
}

CTutorialTip05::CTutorialTip05() : CGameTip(5, 5, 140, 320)
{
    Point(0, kArrowDown, "Support_B", 10, -40);
    Keep(mDone);
}

void CTutorialTip05::Update()
{
    if (!mDone && ui::GameTime() - mTimeShown >= kLongWait)
        RequestShow();
}

void CTutorialTip05::OnEvent(const gamemaster::GMEvent& event)
{
    engine::CStructure* structure = event.mCode == kEventStepFinished ? EventStructure(event) : nullptr;
    if (structure && structure->IsKind(engine::CMapEntity::kObstacle))
        mDone = true;
}

void CTutorialTip05::Refresh()
{
    CGameTip::Refresh();
    mDone = !HasObstacles();
}

CTutorialTip06::CTutorialTip06() : CGameTip(6, 6, 10, 165)
{
    KeepPerLevel(mDone);
}

void CTutorialTip06::OnEvent(const gamemaster::GMEvent& event)
{
    if (event.mCode == kEventUmbrellasBought) {
        mDone = true;
        RequestClose();
    }
    // Umbrellas bought before a checkpoint was left stay bought.
    if (event.mCode == kEventRainBegins && !mDone && !HasUmbrellas() && mTimeShown == 0.0f)
        RequestShow();
}

CTutorialTip07::CTutorialTip07() : CGameTip(7, 7, 10, 165)
{
    KeepPerLevel(mDone);
    KeepPerLevel(mRainCount);
}

void CTutorialTip07::OnEvent(const gamemaster::GMEvent& event)
{
    if (event.mCode == kEventUmbrellasBought) {
        mDone = true;
        RequestClose();
    }
    if (event.mCode != kEventRainBegins || mDone || HasUmbrellas())
        return;
    if (mRainCount == 0)
        mRainCount = 1;
    else
        RequestShow();
}

CTutorialTip08::CTutorialTip08() : CGameTip(8, 8, 140, 320) {}

void CTutorialTip08::OnEvent(const gamemaster::GMEvent& event)
{
    if (event.mCode == kEventWorkersRefused)
        RequestShow();
}

CTutorialTip09::CTutorialTip09() : CGameTip(9, 9, 10, 165)
{
    KeepPerLevel(mDone);
}

void CTutorialTip09::Update()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (mDone || !level || level->mBudget.mElapsedMonths <= level->mBudget.mLastMonth / 2.0f)
        return;
    RequestShow();
    mDone = true;
}

CTutorialTip10::CTutorialTip10() : CGameTip(10, 10, 140, 320)
{
    Point(0, kArrowDown, "Level", 82, 450);
    KeepPerLevel(mCompleted);
    KeepPerLevel(mDone);
}

void CTutorialTip10::Update()
{
    engine::CLevelMap* map = Map();
    if (mDone || !map)
        return;
    std::vector<engine::CStructure*> sites;
    map->GetSortedStructuresAndObstacles(&sites, true);
    // Obstacles never count as works in progress.
    const auto working = std::count_if(sites.begin(), sites.end(), [](const engine::CStructure* site) {
        return site->IsKind(engine::CMapEntity::kStructure) && site->IsActive();
    });
    if (working >= 2) {
        mDone = true;
        RequestClose();
    } else if (mCompleted > 2) {
        RequestShow();
    }
}

void CTutorialTip10::OnEvent(const gamemaster::GMEvent& event)
{
    engine::CStructure* structure = event.mCode == kEventStepFinished ? EventStructure(event) : nullptr;
    if (structure && structure->IsComplete())
        ++mCompleted;
}

CTutorialTip11::CTutorialTip11() : CGameTip(11, 11, 10, 165)
{
    Point(0, kArrowDown, "Level", 82, 450);
    Keep(mReserved);
    KeepPerLevel(mDone);
}

void CTutorialTip11::OnEvent(const gamemaster::GMEvent& event)
{
    if (event.mCode != kEventNoWorkerFree)
        return;
    const CCustomEvent* custom = AsCustom(event);
    mMissing = custom ? WorkerTypeOf(custom->mWindow) : 0;
    RequestShow();
    mDone = true;
}

void CTutorialTip11::Refresh()
{
    CGameTip::Refresh();
    mMissing = 0;
}

void CTutorialTip11::Update()
{
    engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager();
    const engine::CWorkerTypeResume* kind = mMissing && workers ? workers->FindTypeResume(mMissing) : nullptr;
    if (!kind || kind->GetIdleCount() <= 0)
        return;
    RequestClose();
    mMissing = 0;
}

CTutorialTip12::CTutorialTip12() : COnceTip(12, 12, 300, 165, 0)
{
    Point(0, kArrowDown, "Level", 658, 450);
}

CTutorialTip13::CTutorialTip13() : COnceTip(13, 13, 300, 165, 0)
{
    Point(0, kArrowDown, "Level", 475, 500);
}

CTutorialTip14::CTutorialTip14() : COnceTip(14, 14, 300, 165, kEventProcessingFinished)
{
    Point(0, kArrowDown, "Level", 475, 500);
}

int32_t CTutorialTip14::CountProducts() const
{
    std::vector<engine::CLevelMapProcessing*> processings;
    if (engine::CLevelMap* map = Map())
        map->GetProcessings(&processings, true);
    int32_t products = 0;
    for (const engine::CLevelMapProcessing* processing : processings) {
        const core::CProcessing* definition = processing->GetDefinition();
        const engine::CMaterial* product =
            definition ? engine::GetGameEngine().GetMaterial(definition->mProductMaterial) : nullptr;
        products += product ? product->mStock : 0;
    }
    return products;
}

void CTutorialTip14::OnEvent(const gamemaster::GMEvent& event)
{
    const bool asked = mDone;
    COnceTip::OnEvent(event);
    if (mDone && !asked)
        mProductsAsked = CountProducts();
}

void CTutorialTip14::Update()
{
    COnceTip::Update();
    // A first product sawn or worked, the player has done what the tip told.
    if (mProductsAsked < 0 || CountProducts() <= mProductsAsked)
        return;
    RequestClose();
    mProductsAsked = -1;
}

void CTutorialTip14::Refresh()
{
    COnceTip::Refresh();
    mProductsAsked = -1;
}

CTutorialTip15::CTutorialTip15() : COnceTip(15, 15, 140, 325, 0) {}

CTutorialTip16::CTutorialTip16() : COnceTip(16, 16, 140, 325, 0) {}

CTutorialTip17::CTutorialTip17() : COnceTip(17, 17, 140, 325, 0) {}

// Told at the first arrival rather than at the level's start: the skunk
// comes only once a building stands, and a player told earlier has
// forgotten the two clicks by then.
CTutorialTip18::CTutorialTip18() : CGameTip(18, 18, 140, 325)
{
    KeepPerLevel(mDone);
}

void CTutorialTip18::Refresh()
{
    CGameTip::Refresh();
    mAsked = false;
}

void CTutorialTip18::Update()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return;
    // Shooed away, the skunk has taken the tip with it.
    if (mAsked && !level->IsSkunkPresent()) {
        RequestClose();
        mAsked = false;
    }
    if (mDone || !level->IsSkunkPresent())
        return;
    const TPoint place = PlaceAwayFromSkunk(*level);
    mPanelX = place.x;
    mPanelY = place.y;
    RequestShow();
    mDone = true;
    mAsked = true;
}

CTutorialTip19::CTutorialTip19() : COnceTip(19, 19, 140, 325, 0)
{
    Point(0, kArrowRightUp, "fruittree98", -5, 55);
}

void CTutorialTip19::OnEvent(const gamemaster::GMEvent& event)
{
    COnceTip::OnEvent(event);
    // The gardeners have picked a tree's fruit.
    if (event.mCode == kEventFruitGameEnded)
        RequestClose();
}

CTutorialTip20::CTutorialTip20() : COnceTip(20, 20, 140, 325, kEventFruitGameEnded)
{
    Point(0, kArrowRightUp, "FruitBoost", 15, 40);
}

void CTutorialTip20::OnEvent(const gamemaster::GMEvent& event)
{
    const bool asked = mDone;
    COnceTip::OnEvent(event);
    if (!mDone || asked)
        return;
    // An empty basket starts no boost, so there is no speed to tell of and
    // no meter to point at.
    const engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager();
    const bool boosted = workers && workers->mBoostTimeLeft > 0.0f;
    mTextId = boosted ? "IDS_TUTORIAL_TIP_20" : "IDS_TUTORIAL_TIP_20_NONE";
    mUseHighlight1 = boosted;
}

CTutorialTip21::CTutorialTip21() : COnceTip(21, 21, 140, 325, 0)
{
    Point(0, kArrowRightUp, "FruitBoost", 15, 40);
}

} // namespace tutorials
