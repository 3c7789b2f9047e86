/*
 * Fills the engine's game data and level data by hand on top of the base fixture, so that tests
 * know each wage, price and stock figure. SetUp first lets the base fixture replace the engine,
 * because the data it writes belongs to that engine, and then takes slots for workers, materials
 * and stock and writes them in place. It writes data only: calling Reset on the running level is
 * left to the test. The accessors go through the engine on each call and keep no pointer.
 */
#pragma once
// A running level over hand-made game data: the four worker kinds, six
// materials (one more than a level keeps), the tuning values the workers
// and the stock read, and a level with a six-month timer and 300 coins.
#include "game/core/core.h"
#include "game/core/level.h"
#include "tests/game/engine/enginefixture.h"

#include <cstring>

class TEconomyTest : public TEngineTest {
protected:
    static constexpr uint32_t kArch = core::MakeId("ARCH");
    static constexpr uint32_t kBuil = core::MakeId("BUIL");
    static constexpr uint32_t kScul = core::MakeId("SCUL");
    static constexpr uint32_t kGard = core::MakeId("GARD");
    static constexpr uint32_t kImage = core::MakeId("IMGP");

    void SetUp() override
    {
        TEngineTest::SetUp();
        core::CCore& data = *engine::CGameEngine::GetCore();
        const char* workers[] = {"ARCH", "BUIL", "SCUL", "GARD"};
        const int32_t wages[] = {60, 40, 50, 30};
        for (int i = 0; i < 4; ++i) {
            core::CWorker& worker = *data.mWorkers.TakeSlot();
            worker.mId = worker.mType = core::MakeId(workers[i]);
            worker.mCost.mAmount = wages[i];
            core::CImage& image = *worker.mImages.TakeSlot();
            image.mId = kImage;
            std::snprintf(image.mFileName, sizeof image.mFileName, "gfx/workers/%s.png", workers[i]);
        }
        for (int i = 1; i <= 6; ++i) {
            core::CMaterial& material = *data.mMaterials.TakeSlot();
            // The number is a single character, so this scheme holds for up to nine materials; the
            // closing 0 ends the string for snprintf. For i = 3 the id is MT03 and the price 30.
            const char id[5] = {'M', 'T', '0', static_cast<char>('0' + i), 0};
            material.mId = material.mType = core::MakeId(id);
            material.mCost.mAmount = 10 * i;
            core::CImage& image = *material.mImages.TakeSlot();
            image.mId = kImage;
            std::snprintf(image.mFileName, sizeof image.mFileName, "gfx/materials/%s.png", id);
        }
        data.mRainProductivityFactor = 0.5f;
        data.mSkunkProductivityFactor = 0.75f;
        data.mUmbrellaCost = 25;
        data.mDoctorCost = 15;
        data.mRecoverDuration = 20;

        core::CLevel& level = *engine::CGameEngine::GetLevelData();
        level.mTimer.mMonthDuration = 60;
        level.mTimer.mLastMonth = 6;
        level.mBudget.mInitialCoins = 300;
        AddStock("MT01", 4);
        AddStock("MT03", 2);
        // Past the five materials a level keeps: ignored.
        AddStock("MT06", 9);
    }

    // Takes a new slot on every call, so adding the same id twice gives two entries rather than
    // one larger one.
    static void AddStock(const char* id, int32_t units)
    {
        core::CMaterialTypeResume& entry = *engine::CGameEngine::GetLevelData()->mMaterials.TakeSlot();
        entry.mMaterial = core::MakeId(id);
        entry.mInitialNumber = units;
    }

    static engine::CLevel& Level() { return *engine::CGameEngine::GetLevel(); }
    static engine::CBudget& Budget() { return Level().mBudget; }
    static engine::CMaterialManager& Materials() { return Level().mMaterials; }
    static engine::CWorkerManager& Workers() { return Level().mWorkers; }
};
