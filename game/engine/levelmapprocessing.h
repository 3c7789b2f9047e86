#pragma once
// A processing building, such as the wood processing shed, which turns a
// source material into a product. The panels show it, the map does not.
// Its levels are timed work phases like a support's; finishing one lets one
// of its workers go for good. The processing panel drives the conversion.
#include "game/engine/levelledsite.h"

namespace core {
class CLevelMapProcessing;
class CProcessing;
class CProcessingStep;
} // namespace core

namespace engine {

class CMaterial;

class CLevelMapProcessing : public CLevelledSite<core::CProcessing, core::CProcessingStep> {
public:
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int GetKind() const override { return kProcessing; }

    void SetupFromDefinition(const core::CProcessing* definition);
    // From the level file: a constructed record stands with its first level
    // built.
    void SetupFromLevelRecord(const core::CLevelMapProcessing& record);
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The level map presets every free slot as made by the player.
    void SetLevelId(uint32_t levelId) { mLevelId = levelId; }

    CMaterial* GetSourceMaterial() const { return mSourceMaterial; }
    CMaterial* GetProductMaterial() const { return mProductMaterial; }
    // The warehouse holds less of the source than one run takes.
    bool IsSourceShort() const;

protected:
    void FinishLevel(int32_t index) override;

private:
    void BindMaterials();

    CMaterial* mSourceMaterial = nullptr;
    CMaterial* mProductMaterial = nullptr;
    int32_t mReserved32 = 0;
};

} // namespace engine
