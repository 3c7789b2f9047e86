#pragma once
// One material of the level's stock: what it is, its slot, how many units
// the warehouse holds and what one unit costs.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CMaterial;
}

namespace engine {

class CMaterial : public CGameEngineComponent {
public:
    // The file of the definition's picture with that id, or "*Missing*".
    const char* GetImageFile(uint32_t imageId) const;
    uint32_t GetId() const;

    // Part of the material manager's record: the definition's id, the slot,
    // the stock, the reserved word and the unit price (20 bytes). A load
    // finds the definition again in the game data and fails on an unknown
    // id or a negative stock.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    const core::CMaterial* mDefinition = nullptr;
    int32_t mSlot = 0;
    // Never below 0.
    int32_t mStock = 0;
    int32_t mReserved = 0;
    int32_t mUnitPrice = 0;
};

} // namespace engine
