#pragma once
// A support building: builders' camp, planning room, sculptor's studio,
// gardener's room, warehouse, infirmary or security post. The panels show
// it, the map does not. Each of its levels is a timed work phase; finishing
// a level hires that level's new workers of the building's worker type.
#include "game/engine/levelledsite.h"

namespace core {
class CLevelMapSupport;
class CSupport;
class CSupportStep;
} // namespace core

namespace engine {

class CLevelMapSupport : public CLevelledSite<core::CSupport, core::CSupportStep> {
public:
    // The worker type a support of the definition type hires; "NONE" for
    // one that hires nobody.
    static uint32_t WorkerTypeFor(int32_t supportType);
    static constexpr uint32_t kNoWorkers = core::MakeId("NONE");

    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int GetKind() const override { return kSupport; }

    void SetupFromDefinition(const core::CSupport* definition);
    // From the level file: a constructed record stands at its level with
    // the workers of every level up to it hired.
    void SetupFromLevelRecord(const core::CLevelMapSupport& record);
    // 7 while a level is being built, 6 when there is no further level;
    // otherwise the next level starts and 0. The caller has paid for it.
    int StartNextLevel();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    uint32_t GetWorkerTypeCode() const { return mWorkerTypeCode; }

    // Set by the building's worker panel once it shows the support
    // complete; not saved.
    bool mPanelMark = false;

protected:
    void FinishLevel(int32_t index) override;

private:
    int32_t GetLevelCoins(int32_t index) const;

    uint32_t mWorkerTypeCode = kNoWorkers;
};

} // namespace engine
