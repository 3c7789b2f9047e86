#pragma once
// One member of the level's workforce: its kind, its number within the
// kind, whether it is hired and whether it is working at a site.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CWorker;
}

namespace engine {

class CMapEntity;

class CWorker : public CGameEngineComponent {
public:
    // The definition's type: "ARCH", "BUIL", "SCUL" or "GARD"; 0 unbound.
    uint32_t GetTypeCode() const;

    // Part of the worker manager's record: the definition's id, the index,
    // busy and hired (10 bytes). A load keeps the definition the manager
    // bound and fails when the stored id is another one.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    const core::CWorker* mDefinition = nullptr;
    int32_t mIndex = 0;
    bool mBusy = false;
    bool mHired = false;
    // The work site or fruit tree it works at; a checkpoint does not hold
    // it, the sites' own records bring their workers back.
    CMapEntity* mSite = nullptr;
};

} // namespace engine
