#pragma once
// The pool of twenty pending effects and the list of those taken, in the
// order they were taken.
#include "game/engine/gameenginecomponent.h"
#include "game/engine/levelcommitable.h"

#include <vector>

namespace engine {

class CLevelCommitables : public CGameEngineComponent {
public:
    static constexpr int kPoolSize = 20;

    CLevelCommitables();

    // The free slot with the lowest index, taken and listed; null when all
    // twenty are taken (the caller then creates no effect).
    CLevelCommitable* Acquire();
    // Frees a taken slot; false, and nothing changes, for anything else.
    bool Release(CLevelCommitable* commitable);
    void Reset();
    int GetActive(std::vector<CLevelCommitable*>* out, bool clearFirst) const;

    // Writes the in-use bytes and the twenty slots and commits the record
    // "commitable", whose leading word the level's objectives wrote. Load
    // reads the same from the record the level fetched; the list is then in
    // slot order.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    std::vector<CLevelCommitable*> mActive;
    CLevelCommitable mPool[kPoolSize];
    bool mInUse[kPoolSize] = {};
};

} // namespace engine
