#pragma once
// An effect of the rules that the screens show before it counts: coins of a
// level event flying to the money counter, stolen goods leaving the
// warehouse, refunded materials flying into the stock. The level applies it
// when the animation ends.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CEvent;
}

namespace engine {

class CLevelMapStructure;

class CLevelCommitable : public CGameEngineComponent {
public:
    enum EType : int32_t {
        // Also the free state; applied like event money.
        kMoney = 1,
        kMaterialTaken = 2,
        kMaterialGiven = 3,
        kEventMoney = 4,
    };

    void Init(int32_t type, int32_t value, uint32_t material, const core::CEvent* event,
              CLevelMapStructure* structure);
    // Type 1, nothing else.
    void Clear();

    // Part of the commitables' record: type, value, material and the
    // event's id (16 bytes). The structure is not stored; a load finds the
    // event again in the level data and fails on an unknown one.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int32_t mType = kMoney;
    // Coins (signed) or units.
    int32_t mValue = 0;
    uint32_t mMaterial = 0;
    // Where the screens start the animation; none after a resume.
    CLevelMapStructure* mStructure = nullptr;
    const core::CEvent* mEvent = nullptr;
};

} // namespace engine
