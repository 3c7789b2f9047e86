#pragma once
// The summary of one kind of worker: how many are hired and busy, how fast
// they work this frame, and their umbrellas and sickness.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CWorker;
}

namespace engine {

class CWorkerTypeResume : public CGameEngineComponent {
public:
    // The file of the definition's picture with that id, or "*Missing*".
    const char* GetImageFile(uint32_t imageId) const;
    // Hired workers not at work.
    int32_t GetIdleCount() const { return mHiredCount - mBusyCount; }

    // Part of the worker manager's record (31 bytes); a load fails when the
    // stored definition id is not the one the manager bound.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    const core::CWorker* mDefinition = nullptr;
    int32_t mBusyCount = 0;
    int32_t mHiredCount = 0;
    int32_t mReserved = 0;
    int32_t mTotalHired = 0;
    float mEfficiency = 1.0f;
    bool mUmbrellas = false;
    bool mSick = false;
    bool mDoctorCalled = false;
    // 0 when the sickness strikes, 1 when cured.
    float mRecovery = 1.0f;
};

} // namespace engine
