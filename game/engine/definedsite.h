#pragma once
// A map entity built from a definition of the game data: its footprint
// size, the picture's registration point and rectangle, its description
// label and its type all come from the definition, and an entity without
// one answers zeros and empty texts. Written once here for every site kind;
// the member bodies are instantiated in definedsite.cpp for the kinds that
// exist.
#include "game/engine/mapentity.h"

namespace engine {

class CSerializableBuffer;

template <class Base, class Definition>
class CDefinedSite : public Base {
public:
    bool IsFruitTreeType(int32_t type) const override { return IsKindOfType(CMapEntity::kFruitTree, type); }
    bool IsObstacleType(int32_t type) const override { return IsKindOfType(CMapEntity::kObstacle, type); }
    bool IsStructureType(int32_t type) const override { return IsKindOfType(CMapEntity::kStructure, type); }
    bool IsProcessingType(int32_t type) const override { return IsKindOfType(CMapEntity::kProcessing, type); }
    bool IsSupportType(int32_t type) const override { return IsKindOfType(CMapEntity::kSupport, type); }
    float GetSizeX() const override;
    float GetSizeY() const override;
    int32_t GetRegX() const override;
    int32_t GetRegY() const override;
    TRect GetImageRect() const override;

    const Definition* GetDefinition() const { return mDefinition; }

protected:
    // The definition's description label; empty without a definition.
    const char* GetDefinitionLabel() const;
    // Every site's checkpoint record opens alike: the base record, the
    // definition's id (0 without one) and the level id.
    void SaveRecordStart(CSerializableBuffer& buffer, uint32_t levelId);
    // Reads that opening and finds the definition in the running level's
    // data; false when the record ends early or names no such definition.
    bool ReadRecordStart(CSerializableBuffer& buffer, const Definition*& definition, uint32_t& levelId);

    const Definition* mDefinition = nullptr;

private:
    // Whether this is an entity of the kind whose definition has the type.
    bool IsKindOfType(int kind, int32_t type) const;
};

} // namespace engine
