// A processing building, such as the wood processing shed, which turns a source
// material into a product.
#include "game/engine/levelmapprocessing.h"

#include "game/core/level.h"
#include "game/core/processing.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/materialmanager.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/workermanager.h"

#include <algorithm>

namespace engine {

void CLevelMapProcessing::BindMaterials()
{
    // Both pointers become null when there is no manager or no definition. Callers set mDefinition
    // first, as the material ids come from it.
    CMaterialManager* materials = CGameEngine::GetMaterialManager();
    mSourceMaterial = materials && mDefinition ? materials->GetMaterial(mDefinition->mSourceMaterial) : nullptr;
    mProductMaterial = materials && mDefinition ? materials->GetMaterial(mDefinition->mProductMaterial) : nullptr;
}

bool CLevelMapProcessing::IsSourceShort() const
{
    // A missing definition or material counts as short. Stock equal to the amount is enough: with
    // 5 needed, 5 passes and 4 is short.
    return !mDefinition || !mSourceMaterial || mSourceMaterial->mStock < mDefinition->mSourceAmount;
}

void CLevelMapProcessing::SetupFromDefinition(const core::CProcessing* definition)
{
    mDefinition = definition;
    BindMaterials();
    // Processing levels cost no coins of their own.
    StandUnbuilt(0, 0);
    ClearLists();
    RecomputeFootprint();
}

void CLevelMapProcessing::SetupFromLevelRecord(const core::CLevelMapProcessing& record)
{
    // The level file gives a processing building no level: it stands at
    // its first.
    constexpr int32_t kRecordLevel = 1;
    mLevelId = static_cast<uint32_t>(record.mNumber);
    mDefinition = record.mDefinition;
    BindMaterials();
    // A constructed record whose definition has no phases falls back to unbuilt, as there is no
    // first level to stand on. StandBuilt takes an index from zero, hence 1 - 1 = 0.
    if (record.mConstructed && GetPhaseCount() > 0)
        StandBuilt(kRecordLevel - 1);
    else
        StandUnbuilt(kRecordLevel, 0);
    ClearLists();
    RecomputeFootprint();
}

void CLevelMapProcessing::FinishLevel(int32_t index)
{
    // The index counts from zero. With three phases, finishing 0 makes 1 the next level at cost 0;
    // finishing 2 sets the next level to 3, past the last index, and the cost to -1 as the mark
    // that none follows.
    if (index + 1 < GetPhaseCount()) {
        mNextLevel = index + 1;
        mNextLevelCost = 0;
    } else {
        mNextLevel = GetPhaseCount();
        mNextLevelCost = -1;
    }
    CWorkerManager* workers = CGameEngine::GetWorkerManager();
    // Just the first worker in the list is dismissed, and a level finished without workers
    // dismisses nobody.
    if (!mWorkers.empty() && workers)
        workers->DismissWorker(mWorkers.front());
}

void CLevelMapProcessing::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    Work(changes, clock, kProcessingColumn, 1.0f);
}

bool CLevelMapProcessing::Save(CSerializableBuffer& buffer)
{
    SaveRecordHead(buffer);
    buffer.WriteInt(mReserved32);
    // An id of 0 stands for no material, and Load turns it back into a null pointer.
    buffer.WriteInt(static_cast<int32_t>(mSourceMaterial ? mSourceMaterial->GetId() : 0));
    buffer.WriteInt(static_cast<int32_t>(mProductMaterial ? mProductMaterial->GetId() : 0));
    SaveWorkers(buffer, mWorkers);
    return true;
}

bool CLevelMapProcessing::Load(CSerializableBuffer& buffer)
{
    SRecordHead head;
    int32_t reserved32, sourceId, productId;
    TWorkerList workers;
    if (!ReadRecordHead(buffer, head) || !buffer.ReadInt(reserved32) || !buffer.ReadInt(sourceId) ||
        !buffer.ReadInt(productId) || !ReadWorkers(buffer, workers))
        return false;
    CMaterialManager* materials = CGameEngine::GetMaterialManager();
    CMaterial* source = sourceId && materials ? materials->GetMaterial(static_cast<uint32_t>(sourceId)) : nullptr;
    CMaterial* product = productId && materials ? materials->GetMaterial(static_cast<uint32_t>(productId)) : nullptr;
    // A nonzero id that finds no material, or no manager to ask, rejects the whole record. The
    // check comes before the assignments, so the building keeps its former state.
    if ((sourceId && !source) || (productId && !product))
        return false;
    mReserved32 = reserved32;
    // The materials come from the saved ids here, not from the definition through BindMaterials.
    mSourceMaterial = source;
    mProductMaterial = product;
    TakeRecord(head, workers);
    return true;
}

} // namespace engine
