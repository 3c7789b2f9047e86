// The level's workforce.
#include "game/engine/workermanager.h"

#include "game/core/core.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/structure.h"

#include <memory>

namespace engine {

// Keeps two views of the workforce in step: single worker records and one summary per kind, both
// indexed by the kind's position in this table. Assigning marks a record busy and raises its
// summary's count; FreeWorker undoes both, but only for the site the worker is at. Reset or Load
// must bind the definitions first, because a worker's kind is read through its definition and the
// counts cannot be found without it. Update works out efficiency afresh each frame, while recovery
// and the boost's remaining time carry over.
const uint32_t CWorkerManager::kTypeCodes[kTypeCount] = {core::MakeId("ARCH"), core::MakeId("BUIL"),
                                                         core::MakeId("SCUL"), core::MakeId("GARD")};

// Gives the row of a kind in mWorkers and mTypes, so BUIL gives 1. Any other code, such as the 0
// of an unbound worker, gives -1, which callers must test before they index.
int CWorkerManager::TypeIndex(uint32_t typeCode)
{
    for (int type = 0; type < kTypeCount; ++type) {
        if (kTypeCodes[type] == typeCode)
            return type;
    }
    return -1;
}

void CWorkerManager::BindDefinitions()
{
    const core::CCore* data = CGameEngine::GetCore();
    for (int type = 0; type < kTypeCount; ++type) {
        // Without game data the definition becomes null, and the id is then saved and compared as
        // 0.
        const core::CWorker* definition = data ? data->FindWorker(kTypeCodes[type]) : nullptr;
        for (int index = 0; index < kWorkersPerType; ++index) {
            mWorkers[type][index].mDefinition = definition;
            mWorkers[type][index].mIndex = index;
        }
        mTypes[type].mDefinition = definition;
    }
}

// Only the workers' own links to their sites are cleared here; the sites are not told.
void CWorkerManager::Reset()
{
    BindDefinitions();
    for (int type = 0; type < kTypeCount; ++type) {
        for (CWorker& worker : mWorkers[type]) {
            worker.mBusy = false;
            worker.mHired = false;
            worker.mSite = nullptr;
        }
        CWorkerTypeResume& summary = mTypes[type];
        summary.mBusyCount = 0;
        summary.mHiredCount = 0;
        summary.mReserved = 0;
        summary.mTotalHired = 0;
        summary.mEfficiency = 1.0f;
        summary.mRecovery = 1.0f;
        summary.mUmbrellas = false;
        summary.mSick = false;
        summary.mDoctorCalled = false;
    }
    for (int32_t& count : mHiredPerType)
        count = 0;
    mReserved = 0;
    mSickCount = 0;
    mBoostActive = false;
    mBoostExtra = 0.0f;
    mBoostTimeLeft = 0.0f;
}

void CWorkerManager::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    // The countdown runs before the start check below, so a new boost keeps its full duration in
    // its first update. With 10 seconds and frames of 0.5, it stands at 10 after the first update
    // and at 9.5 after the second.
    if (mBoostActive) {
        mBoostTimeLeft -= clock.GetFrameDelta();
        // A remainder of exactly 0 still counts as active for this frame.
        if (mBoostTimeLeft < 0.0f) {
            mBoostExtra = 0.0f;
            mBoostActive = false;
            mBoostTimeLeft = 0.0f;
        }
    }
    // The boost begins here and not in StartProductivityBoost because this is where a change
    // record is at hand to carry the flag.
    if (!mBoostActive && mBoostTimeLeft > 0.0f) {
        mBoostActive = true;
        changes.mFlags |= CGameEngineChanges::kWorkerBoost;
    }
    // Without a level there is neither rain nor skunk.
    const CLevel* level = CGameEngine::GetLevel();
    UpdateTypes(changes, clock.GetFrameDelta(), level && level->IsRaining(), level && level->IsSkunkPresent(),
                GetGameEngine().IsTutorialRunning());
}

void CWorkerManager::UpdateTypes(CGameEngineChanges& changes, float frameTime, bool raining, bool skunkPresent,
                                 bool tutorialRunning)
{
    const core::CCore* data = CGameEngine::GetCore();
    const float rainFactor = data ? data->mRainProductivityFactor : 1.0f;
    const float skunkFactor = data ? data->mSkunkProductivityFactor : 1.0f;
    const int32_t recoverDuration = data ? data->mRecoverDuration : 0;
    int32_t sickCount = 0;
    for (CWorkerTypeResume& summary : mTypes) {
        // Penalties are subtracted from 1, not multiplied together. With a rain factor of 0.7 and
        // a skunk factor of 0.8 the result is 1 - 0.3 - 0.2 = 0.5, and a running tutorial raises
        // that to 1.25.
        float efficiency = 1.0f;
        // Umbrellas do two things: they cancel the rain penalty and let the boost work in the
        // rain.
        const bool wet = raining && !summary.mUmbrellas;
        if (wet)
            efficiency -= 1.0f - rainFactor;
        if (skunkPresent)
            efficiency -= 1.0f - skunkFactor;
        if (mBoostActive && !wet)
            efficiency += mBoostExtra;
        // Sickness leaves the efficiency alone here and only moves the recovery, which stands
        // still until the doctor is called. With a duration of 20 and frames of 0.5, each update
        // adds 0.025, so a cure takes about 40 updates.
        if (summary.mSick) {
            if (summary.mDoctorCalled) {
                // A cure without a duration takes effect at once.
                if (recoverDuration > 0)
                    summary.mRecovery += frameTime / static_cast<float>(recoverDuration);
                else
                    summary.mRecovery = 1.0f;
            }
            if (summary.mRecovery < 1.0f) {
                ++sickCount;
            } else {
                // Recovery can overshoot, so it is set back to exactly 1. Clearing mSick lets
                // MakeSick strike this kind again.
                summary.mRecovery = 1.0f;
                summary.mSick = false;
                summary.mDoctorCalled = false;
            }
        }
        if (tutorialRunning)
            efficiency *= 2.5f;
        // The penalties can add up to more than 1: factors of 0.3 and 0.4 give 1 - 0.7 - 0.6 =
        // -0.3, which becomes 0.
        if (efficiency < 0.0f)
            efficiency = 0.0f;
        summary.mEfficiency = efficiency;
    }
    // The flags follow the net change in the number of sick kinds, so one cure and one new
    // sickness in the same frame raise neither.
    if (sickCount > mSickCount)
        changes.mFlags |= CGameEngineChanges::kSicknessRose;
    else if (sickCount < mSickCount)
        changes.mFlags |= CGameEngineChanges::kSicknessFell;
    mSickCount = sickCount;
}

CWorkerTypeResume* CWorkerManager::FindTypeResume(uint32_t typeCode)
{
    const int type = TypeIndex(typeCode);
    return type < 0 ? nullptr : &mTypes[type];
}

CWorker* CWorkerManager::GetWorker(uint32_t typeCode, int32_t index)
{
    const int type = TypeIndex(typeCode);
    if (type < 0 || index < 0 || index >= kWorkersPerType)
        return nullptr;
    return &mWorkers[type][index];
}

void CWorkerManager::HireWorkers(uint32_t typeCode, int32_t count)
{
    const int type = TypeIndex(typeCode);
    if (type < 0 || count <= 0)
        return;
    int32_t hired = 0;
    // Records are taken in index order and the array is the limit: with 18 of 20 hired, a request
    // for 5 hires 2.
    for (CWorker& worker : mWorkers[type]) {
        if (hired == count)
            break;
        if (!worker.mHired) {
            worker.mHired = true;
            ++hired;
        }
    }
    // DismissWorker lowers only the first of these three, so the other two record hires made, not
    // present strength.
    mTypes[type].mHiredCount += hired;
    mTypes[type].mTotalHired += hired;
    mHiredPerType[type] += hired;
}

CWorker* CWorkerManager::FindFreeWorker(int type)
{
    // The lowest free index goes first.
    for (CWorker& worker : mWorkers[type]) {
        if (worker.mHired && !worker.mBusy)
            return &worker;
    }
    return nullptr;
}

bool CWorkerManager::FreeWorker(CWorker* worker, CMapEntity* site)
{
    // The site check keeps a repeated release from lowering the busy count twice, since the first
    // one clears mSite.
    if (!worker || worker->mSite != site)
        return false;
    const int type = TypeIndex(worker->GetTypeCode());
    if (type >= 0)
        --mTypes[type].mBusyCount;
    worker->mBusy = false;
    worker->mSite = nullptr;
    return true;
}

template <class Site>
int32_t CWorkerManager::AssignTo(uint32_t typeCode, Site* site, int32_t count)
{
    const int type = TypeIndex(typeCode);
    if (type < 0 || !site)
        return 0;
    int32_t sent = 0;
    while (sent < count) {
        CWorker* worker = FindFreeWorker(type);
        // The worker is marked only after the site accepts it, so a refusal leaves it free. The
        // marking must precede the next round, or FindFreeWorker would return the same worker
        // again. With 2 free workers and a count of 3, the answer is 2.
        if (!worker || !site->AcceptWorker(worker))
            break;
        worker->mSite = site;
        worker->mBusy = true;
        ++mTypes[type].mBusyCount;
        ++sent;
    }
    return sent;
}

int32_t CWorkerManager::AssignWorkers(uint32_t typeCode, CStructure* site, int32_t count)
{
    return AssignTo(typeCode, site, count);
}

int32_t CWorkerManager::AssignWorkersToFruitTree(uint32_t typeCode, CLevelMapFruitTree* tree, int32_t count)
{
    return AssignTo(typeCode, tree, count);
}

template <class Site>
int32_t CWorkerManager::ReleaseFrom(uint32_t typeCode, Site* site, int32_t count)
{
    if (!site)
        return 0;
    // The workers are gathered in a separate list first, so the loop does not walk the site's own
    // storage while ReleaseWorker changes it.
    std::vector<CWorker*> workers;
    site->CountWorkersOfType(typeCode, &workers, true);
    int32_t released = 0;
    for (CWorker* worker : workers) {
        if (released == count)
            break;
        site->ReleaseWorker(worker);
        ++released;
    }
    return released;
}

int32_t CWorkerManager::ReleaseWorkers(uint32_t typeCode, CStructure* site, int32_t count)
{
    return ReleaseFrom(typeCode, site, count);
}

int32_t CWorkerManager::ReleaseWorkersFromFruitTree(uint32_t typeCode, CLevelMapFruitTree* tree, int32_t count)
{
    return ReleaseFrom(typeCode, tree, count);
}

void CWorkerManager::DismissWorker(CWorker* worker)
{
    if (!worker)
        return;
    // The release comes before the fields are cleared, because FreeWorker refuses a worker whose
    // mSite no longer matches. Whatever is not a fruit tree is cast to a structure, so mSite must
    // hold one of these two, as the assign methods ensure.
    if (CMapEntity* site = worker->mSite) {
        if (site->IsKind(CMapEntity::kFruitTree))
            static_cast<CLevelMapFruitTree*>(site)->ReleaseWorker(worker);
        else
            static_cast<CStructure*>(site)->ReleaseWorker(worker);
    }
    const int type = TypeIndex(worker->GetTypeCode());
    // The test of mHired keeps a second dismissal from lowering the count again.
    if (type >= 0 && worker->mHired)
        --mTypes[type].mHiredCount;
    worker->mBusy = false;
    worker->mHired = false;
    worker->mSite = nullptr;
}

int32_t CWorkerManager::GetUmbrellaCost() const
{
    const core::CCore* data = CGameEngine::GetCore();
    // Twice the base price: 50 in the game data makes 100.
    return data ? data->mUmbrellaCost * 2 : 0;
}

bool CWorkerManager::BuyUmbrellas(uint32_t typeCode)
{
    CWorkerTypeResume* summary = FindTypeResume(typeCode);
    CLevel* level = CGameEngine::GetLevel();
    // Pay stands last so that money is taken only when every other condition holds.
    if (!summary || !level || summary->mUmbrellas || !level->mBudget.Pay(GetUmbrellaCost()))
        return false;
    summary->mUmbrellas = true;
    return true;
}

int32_t CWorkerManager::GetDoctorCost(uint32_t typeCode)
{
    const CWorkerTypeResume* summary = FindTypeResume(typeCode);
    const core::CCore* data = CGameEngine::GetCore();
    // The price grows with the hired workers, busy or idle: 6 hired at 25 each cost 150.
    return summary && data ? summary->mHiredCount * data->mDoctorCost : 0;
}

bool CWorkerManager::CallDoctor(uint32_t typeCode)
{
    CWorkerTypeResume* summary = FindTypeResume(typeCode);
    CLevel* level = CGameEngine::GetLevel();
    // As with the umbrellas, the payment is tried only after the other checks.
    if (!summary || !level || summary->mHiredCount <= 0 || !summary->mSick ||
        !level->mBudget.Pay(GetDoctorCost(typeCode)))
        return false;
    summary->mDoctorCalled = true;
    return true;
}

bool CWorkerManager::MakeSick(uint32_t typeCode)
{
    CWorkerTypeResume* summary = FindTypeResume(typeCode);
    if (!summary || summary->mHiredCount <= 0 || summary->mSick)
        return false;
    // mSickCount is left to the next update, whose comparison then raises kSicknessRose; counting
    // here would hide the change.
    summary->mSick = true;
    summary->mDoctorCalled = false;
    summary->mRecovery = 0.0f;
    return true;
}

void CWorkerManager::StartProductivityBoost(float duration, float extraEfficiency)
{
    // A new call replaces a running boost instead of adding to it: with 20 seconds left, a new 10
    // leaves 10. The flag is not raised again in that case, as the boost is already active.
    mBoostTimeLeft = duration;
    mBoostExtra = extraEfficiency;
}

int CWorkerManager::GetTypeResumes(std::vector<CWorkerTypeResume*>* out, bool clearFirst)
{
    // The pointers lead into mTypes, so they last as long as the manager. A null list is allowed
    // and still gets the number of kinds.
    if (out) {
        if (clearFirst)
            out->clear();
        for (CWorkerTypeResume& summary : mTypes)
            out->push_back(&summary);
    }
    return kTypeCount;
}

bool CWorkerManager::Save(CSerializableBuffer& buffer)
{
    // Load must read in this same order. The fields take 14 bytes, the hired counts 20, the 80
    // workers 800 and the 4 summaries 124, together 958.
    buffer.WriteByte(mReserved);
    buffer.WriteInt(mSickCount);
    buffer.WriteFloat(mBoostExtra);
    buffer.WriteFloat(mBoostTimeLeft);
    buffer.WriteBool(mBoostActive);
    for (int32_t count : mHiredPerType)
        buffer.WriteInt(count);
    for (auto& workers : mWorkers) {
        for (CWorker& worker : workers)
            worker.Save(buffer);
    }
    for (CWorkerTypeResume& summary : mTypes)
        summary.Save(buffer);
    return CommitRecord(buffer, "wrkmgr");
}

// Pointers from GetWorker and FindTypeResume stay valid across a load, because the final
// assignment copies into the same arrays.
bool CWorkerManager::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "wrkmgr"))
        return false;
    // Read into a copy so that a damaged record leaves the workforce as it was.
    auto loaded = std::make_unique<CWorkerManager>();
    // This must precede the reading of the workers and summaries: their loads compare the stored
    // ids with the bound definitions, and a fresh worker's index is 0 until it is bound.
    loaded->BindDefinitions();
    if (!buffer.ReadByte(loaded->mReserved) || !buffer.ReadInt(loaded->mSickCount) ||
        !buffer.ReadFloat(loaded->mBoostExtra) || !buffer.ReadFloat(loaded->mBoostTimeLeft) ||
        !buffer.ReadBool(loaded->mBoostActive))
        return false;
    for (int32_t& count : loaded->mHiredPerType) {
        if (!buffer.ReadInt(count))
            return false;
    }
    for (auto& workers : loaded->mWorkers) {
        for (CWorker& worker : workers) {
            if (!worker.Load(buffer))
                return false;
        }
    }
    for (CWorkerTypeResume& summary : loaded->mTypes) {
        if (!summary.Load(buffer))
            return false;
    }
    *this = *loaded;
    return true;
}

} // namespace engine
