#pragma once
// A building site supplied at once: the materials its step still asks for are
// paid as the shop would pay them, and the workers it misses are hired, kinds
// the level has none of included, and sent to it.
#include "game/core/description.h"
#include "game/engine/gameengine.h"
#include "game/engine/materialmanager.h"
#include "game/engine/structure.h"
#include "game/engine/workermanager.h"

inline void SupplySite(engine::CGameEngine& engine, engine::CStructure& structure)
{
    engine::CStructure::TCostList materials;
    structure.GetMaterialsToPay(&materials, true);
    for (const core::CCost* cost : materials) {
        if (cost->mMaterial)
            engine.GetMaterialManager()->AddMaterial(cost->mMaterial->mId, cost->mAmount);
    }
    engine::CWorkerManager& workers = *engine.GetWorkerManager();
    engine::CStructure::TCostList missing;
    structure.GetMissingWorkers(&missing, true);
    for (const core::CCost* cost : missing) {
        if (!cost->mWorker)
            continue;
        workers.HireWorkers(cost->mWorker->mType, cost->mAmount);
        workers.AssignWorkers(cost->mWorker->mType, &structure, cost->mAmount);
    }
}
