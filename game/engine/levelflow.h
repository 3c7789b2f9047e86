#pragma once
// Whether the level view opens the level's briefing when it opens, and the
// pictures the briefing shows. Every level start asks for the briefing;
// nothing in the engine clears the request, a checkpoint keeps it.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace engine {

class CLevelFlow : public CGameEngineComponent {
public:
    void SetShowFlow() { mShowFlow = true; }
    // The file name of the running level's briefing picture with the id, or
    // "*Missing*" when the level has none of that id.
    const char* GetImageFile(uint32_t id) const;

    // Record "flow": the request byte.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    bool mShowFlow = false;
};

} // namespace engine
