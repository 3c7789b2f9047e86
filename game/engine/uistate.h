#pragma once
// The part of the level view's state that survives a resume: the build
// panel's tab and a placement the player had begun.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace engine {

class CUiState : public CGameEngineComponent {
public:
    void Reset();

    // Record "uistate": tab, construction mode, level id, structure type.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int32_t mBuildTab = 0;
    bool mConstructionMode = false;
    // The definition's type number of the structure being placed.
    int32_t mStructureType = 0;
    // The level id of the entity being placed.
    int32_t mLevelId = 0;
};

} // namespace engine
