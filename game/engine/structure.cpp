// A work site.
#include "game/engine/structure.h"

#include "game/core/material.h"
#include "game/core/structure.h"
#include "game/core/worker.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/materialmanager.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/workermanager.h"

#include <algorithm>

namespace engine {

namespace {

// Room for a phase's resource list without growing during play.
constexpr size_t kListReserve = 8;

// Returns 0 for an entry without a worker, which callers take as "skip this entry".
uint32_t WorkerTypeOf(const core::CCost& entry)
{
    return entry.mWorker ? entry.mWorker->mType : 0;
}

} // namespace

CStructure::CStructure()
{
    mWorkers.reserve(kListReserve);
    mMaterialsToPay.reserve(kListReserve);
    mMissingWorkers.reserve(kListReserve);
}

bool CStructure::HasMissingWorkers() const
{
    return !mMissingWorkers.empty();
}

bool CStructure::HasMaterialsToPay() const
{
    return !mMaterialsToPay.empty();
}

int CStructure::CountWorkersOfType(uint32_t typeCode, TWorkerList* out, bool clearFirst) const
{
    return CountWorkers(mWorkers, typeCode, out, clearFirst);
}

// With clearFirst false the matches are appended, so one out list can gather several types. A null
// out only counts.
int CStructure::CountWorkers(const TWorkerList& workers, uint32_t typeCode, TWorkerList* out, bool clearFirst)
{
    if (out && clearFirst)
        out->clear();
    int count = 0;
    for (CWorker* worker : workers) {
        if (worker->GetTypeCode() != typeCode)
            continue;
        ++count;
        if (out)
            out->push_back(worker);
    }
    return count;
}

const CStructure::TWorkerList& CStructure::GetWorkers() const
{
    return mWorkers;
}

int CStructure::GetMaterialsToPay(TCostList* out, bool clearFirst) const
{
    return CopyList(mMaterialsToPay, out, clearFirst);
}

const CStructure::TCostList& CStructure::GetMaterialsToPayList() const
{
    return mMaterialsToPay;
}

const CStructure::TCostList& CStructure::GetMissingWorkersList() const
{
    return mMissingWorkers;
}

int CStructure::GetMissingWorkers(TCostList* out, bool clearFirst) const
{
    return CopyList(mMissingWorkers, out, clearFirst);
}

// Checks the type but sets no upper number: further workers of a needed type are taken too and
// raise the speed through WorkerContribution.
bool CStructure::AcceptWorker(CWorker* worker)
{
    if (!worker || !IsActive() || IsComplete() || !mPhaseResources ||
        !NeedsWorkerType(*mPhaseResources, worker->GetTypeCode()))
        return false;
    mWorkers.push_back(worker);
    // A new worker can only shorten the missing list, so an empty one needs no rebuild.
    if (!mMissingWorkers.empty())
        RebuildMissingWorkers();
    return true;
}

bool CStructure::ReleaseWorker(CWorker* worker)
{
    HandBackWorker(mWorkers, worker, this);
    // The worker may have been the last of its type, which puts that type's entries back on the
    // missing list and stops CanWork.
    RebuildMissingWorkers();
    return true;
}

bool CStructure::NeedsWorkerType(const core::CCostContainer& resources, uint32_t typeCode)
{
    return std::any_of(resources.begin(), resources.end(), [typeCode](const core::CCost& entry) {
        return entry.mWorker && entry.mWorker->mType == typeCode;
    });
}

void CStructure::HandBackWorker(TWorkerList& workers, CWorker* worker, CMapEntity* site)
{
    workers.erase(std::remove(workers.begin(), workers.end(), worker), workers.end());
    if (CWorkerManager* manager = CGameEngine::GetWorkerManager())
        manager->FreeWorker(worker, site);
}

float CStructure::WorkerContribution(EWorkColumn column, int count, float efficiency)
{
    switch (count) {
    case 0:
        return 0.0f;
    case 1:
        return efficiency;
    case 2:
        return 1.5f * efficiency;
    case 3:
        return 1.75f * efficiency;
    default:
        break;
    }
    const float extra = static_cast<float>(count - 3);
    switch (column) {
    case kBuildingColumn:
        return (1.75f + 0.25f * extra) * efficiency;
    case kProcessingColumn:
        return 12.5f * extra + 1.75f * efficiency;
    case kObstacleColumn:
        break;
    }
    return 0.25f * extra + 1.75f * efficiency;
}

// Keeps a pointer to the phase's resources, so the phase must outlive its use here. The two cost
// lists point at entries of those resources and are not touched, so they need a rebuild or
// clearing after a phase change.
void CStructure::SetPhaseReferences(const core::CStructureStep* phase)
{
    mPhaseAnimation = phase ? phase->mAnimation.mFileName : "";
    mPhaseSound = phase ? phase->mSound.mFileName : "";
    mPhaseDescription = phase ? phase->mDescription.mDescription : "";
    mPhaseResources = phase ? &phase->mResources : nullptr;
}

// Only forgets the workers; ReleaseAllWorkers is the one that tells the manager they are free.
void CStructure::ClearLists()
{
    mWorkers.clear();
    mMaterialsToPay.clear();
    mMissingWorkers.clear();
}

void CStructure::RebuildMaterialsToPay()
{
    mMaterialsToPay.clear();
    // Progress above zero means the phase has been paid for; listing its materials again would
    // charge them twice.
    if (GetProgress() > 0.0f || !mPhaseResources)
        return;
    if (IsKind(kStructure) && IsComplete())
        return;
    // These two kinds owe materials only while a phase runs, whereas a structure lists them until
    // it is complete, active or not.
    if ((IsKind(kSupport) || IsKind(kProcessing)) && !IsActive())
        return;
    for (const core::CCost& entry : *mPhaseResources) {
        if (entry.mMaterial)
            mMaterialsToPay.push_back(&entry);
    }
}

// One assigned worker fills all entries of its type. If the phase names types A and B and two A
// workers are present, only B is listed. Unlike the materials, progress is not looked at, so a
// worker leaving in mid-phase is missed again.
void CStructure::RebuildMissingWorkers()
{
    mMissingWorkers.clear();
    if (!mPhaseResources)
        return;
    if (IsKind(kStructure) && IsComplete())
        return;
    if ((IsKind(kSupport) || IsKind(kProcessing)) && !IsActive())
        return;
    for (const core::CCost& entry : *mPhaseResources) {
        const uint32_t type = WorkerTypeOf(entry);
        if (type != 0 && CountWorkersOfType(type, nullptr, false) == 0)
            mMissingWorkers.push_back(&entry);
    }
}

void CStructure::RebuildLists()
{
    RebuildMissingWorkers();
    RebuildMaterialsToPay();
}

// An empty list counts as paid, so this can be called every frame: the materials are taken once
// and later calls return true at once.
bool CStructure::PayMaterials(CGameEngineChanges& changes)
{
    if (mMaterialsToPay.empty())
        return true;
    CMaterialManager* materials = CGameEngine::GetMaterialManager();
    if (!materials)
        return false;
    // All entries are checked before the first is taken, so a shortage leaves the stock untouched.
    for (const core::CCost* entry : mMaterialsToPay) {
        if (!materials->HasMaterial(entry->mMaterial->mId, entry->mAmount))
            return false;
    }
    for (const core::CCost* entry : mMaterialsToPay)
        materials->TakeMaterial(entry->mMaterial->mId, entry->mAmount);
    mMaterialsToPay.clear();
    changes.mFlags |= CGameEngineChanges::kMaterialsPaid;
    changes.mPayingEntities.push_back(this);
    // The change record gets a pointer to the phase's whole resource list, not a copy and not just
    // the entries paid.
    changes.mPaidResources.push_back(mPhaseResources);
    return true;
}

bool CStructure::CanWork(CGameEngineChanges& changes)
{
    // The order matters: PayMaterials takes from the stock, so it comes last and runs only when
    // the site is active and no worker type is missing.
    return IsActive() && !HasMissingWorkers() && PayMaterials(changes);
}

// Entries counts those naming a worker type even when nobody of that type is assigned; such an
// entry adds 0 to the sum. Without a manager or a known type the efficiency is 0.
float CStructure::SumWorkerContributions(EWorkColumn column, int& entries) const
{
    entries = 0;
    float sum = 0.0f;
    if (!mPhaseResources)
        return sum;
    CWorkerManager* workers = CGameEngine::GetWorkerManager();
    for (const core::CCost& entry : *mPhaseResources) {
        const uint32_t type = WorkerTypeOf(entry);
        if (type == 0)
            continue;
        ++entries;
        const CWorkerTypeResume* resume = workers ? workers->FindTypeResume(type) : nullptr;
        const float efficiency = resume ? resume->mEfficiency : 0.0f;
        sum += WorkerContribution(column, CountWorkersOfType(type, nullptr, false), efficiency);
    }
    return sum;
}

void CStructure::ReleaseAllWorkers()
{
    if (CWorkerManager* workers = CGameEngine::GetWorkerManager()) {
        // The loop walks mWorkers itself, so FreeWorker must not change this list during the call;
        // it is emptied afterwards.
        for (CWorker* worker : mWorkers)
            workers->FreeWorker(worker, this);
    }
    mWorkers.clear();
}

void CStructure::SaveWorkers(CSerializableBuffer& buffer, const TWorkerList& workers)
{
    buffer.WriteInt(static_cast<int32_t>(workers.size()));
    for (const CWorker* worker : workers) {
        // Pointers mean nothing in a later run, so a worker is stored as type code and index,
        // which ReadWorkers looks up again. Two workers take 4 + 2 * 8 = 20 bytes.
        buffer.WriteInt(static_cast<int32_t>(worker->GetTypeCode()));
        buffer.WriteInt(worker->mIndex);
    }
}

// Only fills the list and leaves the workers themselves unchanged; AdoptWorkers binds them to the
// site. After false the list may hold the first few workers and should not be used.
bool CStructure::ReadWorkers(CSerializableBuffer& buffer, TWorkerList& workers)
{
    workers.clear();
    int32_t count;
    // The count is checked before the loop, so a damaged record cannot ask for more workers than
    // the workforce has.
    if (!buffer.ReadInt(count) || count < 0 || count > CWorkerManager::kTypeCount * CWorkerManager::kWorkersPerType)
        return false;
    CWorkerManager* manager = CGameEngine::GetWorkerManager();
    for (int32_t i = 0; i < count; ++i) {
        int32_t type, index;
        if (!buffer.ReadInt(type) || !buffer.ReadInt(index))
            return false;
        CWorker* worker = manager ? manager->GetWorker(static_cast<uint32_t>(type), index) : nullptr;
        if (!worker)
            return false;
        workers.push_back(worker);
    }
    return true;
}

// The two lists must be different objects, since the target is emptied before the loaded one is
// read. Workers previously in the target are dropped without being freed.
void CStructure::AdoptWorkers(TWorkerList& into, const TWorkerList& loaded, CMapEntity* site)
{
    into.clear();
    for (CWorker* worker : loaded) {
        worker->mSite = site;
        worker->mBusy = true;
        into.push_back(worker);
    }
}

} // namespace engine
