// A full level map (200 structures, 150 obstacles, 150 fruit trees, 600
// people): the placement test the construction preview runs every frame,
// the depth-sorted draw list and one level update. Each benchmark also
// counts the heap allocations of its measured loop, which must stay 0.
#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelmap.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Running total of calls to the operator new at the end of the file. The benchmarks never reset
// it: each reads it before its loop and reports the difference afterwards, so the long set-up in
// FullLevel is left out. It is atomic because operator new can be called from any thread.
std::atomic<long> gAllocations{0};

// The level: every structure under construction with a builder, every
// obstacle being cleared by a gardener, ripe fruit trees, three people
// about each structure.
engine::CLevel& FullLevel()
{
    // Built on the first call and shared by all three benchmarks from then on, so whatever one run
    // changes in the level is what the next run starts from.
    static engine::CLevel* const level = [] {
        core::CCore& data = *engine::CGameEngine::GetCore();
        // These ids have to be in place before the FindWorker calls below look two of them up.
        for (const char* id : {"ARCH", "BUIL", "SCUL", "GARD"}) {
            core::CWorker& worker = *data.mWorkers.TakeSlot();
            worker.mId = worker.mType = core::MakeId(id);
        }
        core::CCost builder, gardener;
        builder.mAmount = gardener.mAmount = 1;
        builder.mWorker = data.FindWorker(core::MakeId("BUIL"));
        gardener.mWorker = data.FindWorker(core::MakeId("GARD"));

        core::CLevel& levelData = *engine::CGameEngine::GetLevelData();
        levelData.mTimer.mMonthDuration = 60;
        levelData.mTimer.mLastMonth = 12;
        // One definition serves all 200 records, which keep its address, so this slot must stay
        // where it is for as long as the map is used. The same holds for the rock and the apple.
        core::CStructure& house = *levelData.mStructures.TakeSlot();
        house.mId = core::MakeId("HOUS");
        house.mType = 2;
        house.mSizeX = house.mSizeY = 2;
        core::CStructureStep& step = *house.mSteps.TakeSlot();
        step.mDuration = 1000.0f;
        step.mResources.Append(builder);
        core::CObstacle& rock = *levelData.mObstacles.TakeSlot();
        rock.mId = core::MakeId("ROCK");
        rock.mSizeX = rock.mSizeY = 2;
        rock.mStep.mDuration = 1000.0f;
        rock.mStep.mResources.Append(gardener);
        core::CFruitTree& apple = *levelData.mFruitTrees.TakeSlot();
        apple.mId = core::MakeId("APPL");
        apple.mSizeX = apple.mSizeY = 1;
        apple.mStep.mResources.Append(gardener);
        // Rows of 20, 80 apart across and 60 down: i = 0 lands on (100, 100), i = 199 on (1620,
        // 640).
        for (int i = 0; i < 200; ++i) {
            core::CLevelMapStructure& record = *levelData.mMap.mStructures.TakeSlot();
            record.mDefinition = &house;
            record.mPositionX = 100 + 80 * (i % 20);
            record.mPositionY = 100 + 60 * (i / 20);
        }
        // Rows of 15 starting at y = 800, below the last row of structures; i = 149 lands on
        // (1220, 1340).
        for (int i = 0; i < 150; ++i) {
            core::CLevelMapObstacle& record = *levelData.mMap.mObstacles.TakeSlot();
            record.mDefinition = &rock;
            record.mPositionX = 100 + 80 * (i % 15);
            record.mPositionY = 800 + 60 * (i / 15);
        }
        // Rows of 10, 50 apart both ways; i = 149 lands on (1850, 800).
        for (int i = 0; i < 150; ++i) {
            core::CLevelMapFruitTree& record = *levelData.mMap.mFruitTrees.TakeSlot();
            record.mDefinition = &apple;
            record.mPositionX = 1400 + 50 * (i % 10);
            record.mPositionY = 100 + 50 * (i / 10);
        }
        for (int i = 0; i < 40; ++i) {
            core::CLevelMapTile tile;
            tile.mPositionX = 60 + i;
            tile.mPositionY = 100;
            levelData.mMap.AddTile(0, tile);
        }

        engine::CLevel& running = *engine::CGameEngine::GetLevel();
        // The definitions and map records are filled in before this point, and the running map is
        // queried only after it.
        running.Reset();
        engine::CLevelMap& map = running.mMap;
        std::vector<engine::CLevelMapStructure*> structures;
        map.GetStructures(&structures, true);
        std::vector<engine::CLevelMapPeople*> people;
        for (engine::CLevelMapStructure* structure : structures) {
            structure->StartWork();
            map.PopulateStructure(structure, &people, true);
            const TPoint at = structure->GetPosition();
            for (engine::CLevelMapPeople* person : people)
                person->Setup(structure, at.x + 10, at.y + 20, 20, 10);
        }
        running.mWorkers.HireWorkers(core::MakeId("BUIL"), 20);
        running.mWorkers.HireWorkers(core::MakeId("GARD"), 20);
        // Uses up the 20 hired builders, one for each of the first 20 structures; the other 180
        // have had StartWork called but are assigned nobody here. The index is unchecked, so the
        // map must hold at least 20 structures.
        for (int i = 0; i < 20; ++i)
            running.mWorkers.AssignWorkers(core::MakeId("BUIL"), structures[static_cast<size_t>(i)], 1);
        std::vector<engine::CLevelMapObstacle*> obstacles;
        map.GetObstacles(&obstacles, true);
        for (int i = 0; i < 20; ++i)
            running.mWorkers.AssignWorkers(core::MakeId("GARD"), obstacles[static_cast<size_t>(i)], 1);
        engine::GetGameEngine().GetClock().Reset();
        return &running;
    }();
    return *level;
}

void BM_FootprintBlocked(benchmark::State& state)
{
    engine::CLevelMap& map = FullLevel().mMap;
    engine::CLevelMapStructure* candidate = map.PrepareStructure(2);
    int blocked = 0;
    int step = 0;
    // Taken after the level and the candidate exist, so making them does not count.
    const long before = gAllocations.load();
    for (auto _ : state) {
        // Positions swept over the whole map, as the preview follows the
        // mouse.
        const TPoint at{50 + (step * 37) % 1800, 50 + (step * 53) % 1400};
        // x stays within 50 to 1849 and y within 50 to 1449. Step 49, for example, gives 1813 %
        // 1800 + 50 = 63 and 2597 % 1400 + 50 = 1247. The pair first repeats after 12600 steps.
        blocked += map.IsFootprintBlocked(*candidate, at) ? 1 : 0;
        ++step;
    }
    // Uses the sum, so the compiler cannot drop the tests as having no effect.
    benchmark::DoNotOptimize(blocked);
    // A total for the whole run, not an average: one allocation per pass would show as the number
    // of iterations.
    state.counters["allocations"] = static_cast<double>(gAllocations.load() - before);
}
BENCHMARK(BM_FootprintBlocked);

void BM_DrawList(benchmark::State& state)
{
    engine::CLevelMap& map = FullLevel().mMap;
    std::vector<engine::CMapEntity*> drawn;
    // An untimed first call lets the vector grow to the size of the list before the count starts.
    map.GetDrawList(&drawn, true);
    const long before = gAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(map.GetDrawList(&drawn, true));
    state.counters["entities"] = static_cast<double>(drawn.size());
    state.counters["allocations"] = static_cast<double>(gAllocations.load() - before);
}
BENCHMARK(BM_DrawList);

void BM_LevelUpdate(benchmark::State& state)
{
    engine::CLevel& level = FullLevel();
    engine::CGameEngineChanges changes;
    // Room is reserved once, outside the measured loop; clear() in the loop keeps the capacity, so
    // up to 1000 entries fit without a new allocation.
    changes.mPayingEntities.reserve(1000);
    changes.mCompletedStructures.reserve(1000);
    changes.mPaidStructures.reserve(1000);
    const engine::CGameClock& clock = engine::GetGameEngine().GetClock();
    const long before = gAllocations.load();
    for (auto _ : state) {
        // Flags and lists are emptied before each update so that results do not pile up from one
        // pass to the next. The level itself is not put back, and each update continues from the
        // last.
        changes.mFlags = 0;
        changes.mPayingEntities.clear();
        changes.mCompletedStructures.clear();
        changes.mPaidStructures.clear();
        level.Update(changes, clock);
    }
    state.counters["allocations"] = static_cast<double>(gAllocations.load() - before);
}
// Registered last, so in the library's default order the other two measure the level before any
// update has changed it.
BENCHMARK(BM_LevelUpdate);

} // namespace

// Counted, then served as the library's own operator new serves it: from
// malloc, which its operator delete frees.
void* operator new(std::size_t size)
{
    // Counted before the memory is requested, so a request that fails counts too.
    ++gAllocations;
    // malloc(0) may return null, which would be mistaken for failure here, so an empty request
    // asks for one byte.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

BENCHMARK_MAIN();
