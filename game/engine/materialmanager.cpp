// The level's stock of up to five materials.
#include "game/engine/materialmanager.h"

#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

#include <algorithm>

namespace engine {

// Keeps the stock in a fixed array whose first mCount slots are bound to definitions. Reset fills
// it from the game data and the level data; the other methods find a slot by id through IndexOf
// and work on it in place. Buying also goes through the level's budget and event record, while
// taking and adding change the stock alone. Looking up a slot or a price works even while the
// stock is disabled.
void CMaterialManager::Reset()
{
    mEnabled = false;
    mGuard = false;
    const core::CCore* data = CGameEngine::GetCore();
    mCount = data ? std::min(data->mMaterials.GetCount(), kMaxMaterials) : 0;
    for (int slot = 0; slot < kMaxMaterials; ++slot) {
        CMaterial& material = mMaterials[slot];
        // Without game data mCount is 0, so the null pointer is not followed.
        material.mDefinition = slot < mCount ? &data->mMaterials[slot] : nullptr;
        material.mSlot = slot;
        material.mStock = 0;
        material.mReserved = 0;
        material.mUnitPrice = material.mDefinition ? material.mDefinition->mCost.mAmount : 0;
    }
    const core::CLevel* level = CGameEngine::GetLevelData();
    if (!level)
        return;
    for (const core::CMaterialTypeResume& entry : level->mMaterials) {
        // Entries for a material outside the bound slots are skipped. Several entries for one
        // material add up, and the sum is held at 0 after each: 3 followed by -5 gives 0.
        const int32_t slot = IndexOf(entry.mMaterial);
        if (slot >= 0)
            mMaterials[slot].mStock = std::max(0, mMaterials[slot].mStock + entry.mInitialNumber);
    }
}

int32_t CMaterialManager::IndexOf(uint32_t id) const
{
    // Unbound slots answer id 0, so the search stops at mCount to keep them from matching.
    for (int slot = 0; slot < mCount; ++slot) {
        if (mMaterials[slot].GetId() == id)
            return slot;
    }
    return -1;
}

CMaterial* CMaterialManager::GetMaterial(uint32_t id)
{
    const int32_t slot = IndexOf(id);
    // Points into the manager's own array: a later Reset or Load changes the material behind the
    // pointer.
    return slot < 0 ? nullptr : &mMaterials[slot];
}

bool CMaterialManager::HasMaterial(uint32_t id, int32_t units)
{
    const CMaterial* material = GetMaterial(id);
    return mEnabled && material && material->mStock >= units;
}

int64_t CMaterialManager::GetPurchaseCost(uint32_t id, int32_t units) const
{
    const int32_t index = IndexOf(id);
    if (index < 0 || units < 0)
        return 0;
    // At a price of 200, one unit costs 200, two also cost 200 and five cost 800. The product is
    // formed in 64 bits so that it cannot overflow.
    return static_cast<int64_t>(mMaterials[index].mUnitPrice) * (units <= 1 ? units : units - 1);
}

bool CMaterialManager::BuyMaterial(uint32_t id, int32_t units)
{
    CMaterial* material = GetMaterial(id);
    CLevel* level = CGameEngine::GetLevel();
    if (!mEnabled || !material || !level || units < 0)
        return false;
    const int64_t cost = GetPurchaseCost(id, units);
    // The range check must come before the cast, which could otherwise turn a huge cost into a
    // small or negative one.
    if (cost > INT32_MAX || !level->mBudget.CanAfford(static_cast<int32_t>(cost)))
        return false;
    material->mStock = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(material->mStock) + units));
    level->mBudget.Pay(static_cast<int32_t>(cost));
    level->mEvents.RecordPurchase(units, level->mBudget.mElapsedMonths);
    return true;
}

bool CMaterialManager::TakeMaterial(uint32_t id, int32_t units)
{
    CMaterial* material = GetMaterial(id);
    // All or nothing: asked for 5 units, a stock of 3 keeps its 3 and the answer is false.
    if (!mEnabled || !material || material->mStock < units)
        return false;
    material->mStock -= units;
    return true;
}

int32_t CMaterialManager::AddMaterial(uint32_t id, int32_t delta)
{
    CMaterial* material = GetMaterial(id);
    if (!mEnabled || !material)
        return 0;
    const int64_t stock = static_cast<int64_t>(material->mStock) + delta;
    // A stock of 3 with a delta of -2 answers -2, but with -5 it answers 3. The shortfall answer
    // is positive, so a caller cannot tell from the sign alone whether units came or went.
    if (stock < 0) {
        const int32_t held = material->mStock;
        material->mStock = 0;
        return held;
    }
    material->mStock = static_cast<int32_t>(std::min<int64_t>(stock, INT32_MAX));
    return delta;
}

int CMaterialManager::GetMaterials(std::vector<CMaterial*>* out, bool clearFirst)
{
    if (out) {
        if (clearFirst)
            out->clear();
        for (int slot = 0; slot < mCount; ++slot)
            out->push_back(&mMaterials[slot]);
    }
    // Counts the bound slots only, not entries already in an uncleared list; with a null list the
    // call just answers the count.
    return mCount;
}

bool CMaterialManager::Save(CSerializableBuffer& buffer)
{
    buffer.WriteBool(mEnabled);
    buffer.WriteBool(mGuard);
    buffer.WriteInt(mCount);
    // Each material appends its fields to the same buffer, and the record is committed once after
    // the last. The count goes first because Load needs it to know how many follow.
    for (int slot = 0; slot < mCount; ++slot)
        mMaterials[slot].Save(buffer);
    return CommitRecord(buffer, "matmgr");
}

bool CMaterialManager::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "matmgr"))
        return false;
    bool enabled, guard;
    int32_t count;
    if (!buffer.ReadBool(enabled) || !buffer.ReadBool(guard) || !buffer.ReadInt(count))
        return false;
    if (count < 0 || count > kMaxMaterials)
        return false;
    // Loaded aside so that a bad entry half-way through does not leave a mix of old and new stock.
    CMaterial materials[kMaxMaterials];
    for (int slot = 0; slot < count; ++slot) {
        // Slots are where the screens find a material; a record out of order
        // is not one this game wrote.
        if (!materials[slot].Load(buffer) || materials[slot].mSlot != slot)
            return false;
    }
    // Slots past the count get their number as in Reset and otherwise keep the defaults: no
    // definition and no stock.
    for (int slot = count; slot < kMaxMaterials; ++slot)
        materials[slot].mSlot = slot;
    mEnabled = enabled;
    mGuard = guard;
    mCount = count;
    for (int slot = 0; slot < kMaxMaterials; ++slot)
        mMaterials[slot] = materials[slot];
    return true;
}

} // namespace engine
