#pragma once
// The level's stock of up to five materials. The player buys them, work
// sites take them for their phases, events and demolitions give them back
// and the burglar steals them. Materials are named by their definition's
// four-character id.
#include "game/engine/gameenginecomponent.h"
#include "game/engine/material.h"

#include <cstdint>
#include <vector>

namespace engine {

class CMaterialManager : public CGameEngineComponent {
public:
    static constexpr int kMaxMaterials = 5;

    // Binds the first five material definitions of the game data to the
    // slots and adds the level's starting stock; disabled, unguarded.
    void Reset();

    // While disabled, buying, taking and adding do nothing; the level view
    // enables the stock when it opens.
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

    // -1 for a material the level does not have.
    int32_t IndexOf(uint32_t id) const;
    CMaterial* GetMaterial(uint32_t id);
    bool HasMaterial(uint32_t id, int32_t units);
    // Units beyond the first come at a discount of one: n > 1 units cost
    // n - 1 unit prices; 0 for an unknown material or a negative count.
    int64_t GetPurchaseCost(uint32_t id, int32_t units) const;
    // Charges the purchase cost. False when disabled, unknown, for a
    // negative count or when the budget cannot afford it.
    bool BuyMaterial(uint32_t id, int32_t units);
    bool TakeMaterial(uint32_t id, int32_t units);
    // Adds delta units (signed). Answers delta, or when the stock cannot
    // give that much, empties it and answers what it held; 0 when disabled
    // or unknown.
    int32_t AddMaterial(uint32_t id, int32_t delta);
    int GetMaterials(std::vector<CMaterial*>* out, bool clearFirst);

    // Record "matmgr". A load resolves every material through the game data
    // and fails on an unknown id or a count above five.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    bool mEnabled = false;
    // While set the burglar does nothing.
    bool mGuard = false;
    int32_t mCount = 0;
    CMaterial mMaterials[kMaxMaterials];
};

} // namespace engine
