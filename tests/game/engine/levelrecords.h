#pragma once
// Records of the running level's data that map, level-screen and structure
// tests build by hand: costs of workers and materials, and structures and
// obstacles placed on the level file's map.
#include "game/core/level.h"
#include "game/engine/gameengine.h"

struct TLevelRecords {
    static core::CCost Needs(uint32_t type, int32_t amount = 1)
    {
        core::CCost cost;
        cost.mAmount = amount;
        cost.mWorker = engine::CGameEngine::GetCore()->FindWorker(type);
        return cost;
    }
    static core::CCost Costs(uint32_t material, int32_t amount)
    {
        core::CCost cost;
        cost.mAmount = amount;
        cost.mMaterial = engine::CGameEngine::GetCore()->FindMaterial(material);
        return cost;
    }
    // A structure of the level file, standing or waiting to be built.
    static void PlaceStructure(const core::CStructure& definition, int32_t x, int32_t y, bool constructed)
    {
        core::CLevel& level = *engine::CGameEngine::GetLevelData();
        core::CLevelMapStructure& record = *level.mMap.mStructures.TakeSlot();
        record = core::CLevelMapStructure();
        record.mNumber = 300 + level.mMap.mStructures.GetCount();
        record.mDefinition = &definition;
        record.mPositionX = x;
        record.mPositionY = y;
        record.mConstructed = constructed;
    }
    static void PlaceObstacle(const core::CObstacle& definition, int32_t x, int32_t y)
    {
        core::CLevel& level = *engine::CGameEngine::GetLevelData();
        core::CLevelMapObstacle& record = *level.mMap.mObstacles.TakeSlot();
        record = core::CLevelMapObstacle();
        record.mNumber = 400 + level.mMap.mObstacles.GetCount();
        record.mDefinition = &definition;
        record.mPositionX = x;
        record.mPositionY = y;
    }
};
