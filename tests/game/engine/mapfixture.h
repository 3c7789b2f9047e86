/*
 * Lets a test write level data by hand and then play it. The Define helpers fill in definitions,
 * and the Place and Enable helpers refer to them from the level map's records, so definitions come
 * first. StartMap then resets the running economy and map from that data, and Frame or FramesUntil
 * moves the manual clock and the map on together. Build acts for the player while the map runs.
 * LevelData reaches the written description and Map the running state, so a change to the first
 * after StartMap needs another StartMap.
 */
#pragma once
// A level map over hand-made definitions: the economy's workers and
// materials, plus structures, supports, processing buildings, obstacles
// and fruit trees the test defines, played in frames of 125 ms on the
// manual clock.
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelmap.h"
#include "tests/game/engine/economyfixture.h"
#include "tests/game/engine/levelrecords.h"

#include <initializer_list>

class TLevelMapTest : public TEconomyTest, protected TLevelRecords {
protected:
    static constexpr uint32_t kMt01 = core::MakeId("MT01");
    static constexpr uint32_t kMt02 = core::MakeId("MT02");
    static constexpr uint32_t kMt03 = core::MakeId("MT03");
    static constexpr uint32_t kMt04 = core::MakeId("MT04");
    static constexpr uint32_t kMt05 = core::MakeId("MT05");
    // An eighth of a second is exact in binary floating point, so eight frames can add up to one
    // second without rounding.
    static constexpr int kFrameMilliseconds = 125;

    // One phase: its duration in seconds and its resources.
    struct TPhase {
        float mDuration;
        // The list does not own its elements. Pass a TPhase straight to a Define helper, as the
        // tests do, rather than keeping one beyond the expression that made it.
        std::initializer_list<core::CCost> mResources;
    };

    void SetUp() override
    {
        // The base fixture goes first because the next line already needs its engine; game time
        // then counts from the start of the test.
        TEconomyTest::SetUp();
        Engine().GetClock().Reset();
    }

    // A template because structures, supports, processing buildings, obstacles and fruit trees
    // have steps of their own types, which share only the duration and the resource list.
    template <typename Step>
    static void FillStep(Step& step, const TPhase& phase)
    {
        step.mDuration = phase.mDuration;
        // Emptied first, so that a step which already held costs ends up with just those of the
        // phase.
        step.mResources.Clear();
        for (const core::CCost& cost : phase.mResources)
            step.mResources.Append(cost);
    }

    // A structure definition of the level; its group is 1.
    static core::CStructure& DefineStructure(const char* id, int32_t type, int32_t sizeX, int32_t sizeY,
                                             std::initializer_list<TPhase> phases)
    {
        core::CStructure& definition = *LevelData().mStructures.TakeSlot();
        definition.mId = core::MakeId(id);
        definition.mType = type;
        // A test that needs another group changes it through the returned reference, as the
        // objectives tests do for their fountain.
        definition.mGroup = 1;
        definition.mSizeX = sizeX;
        definition.mSizeY = sizeY;
        definition.mAppeal = 10;
        definition.mSteps.Clear();
        for (const TPhase& phase : phases)
            FillStep(*definition.mSteps.TakeSlot(), phase);
        return definition;
    }
    // Each level: duration, resources, coins, workers hired.
    struct TLevel {
        TPhase mPhase;
        int32_t mCoins;
        int32_t mWorkers;
    };
    // Levels become steps in the order given, so the first entry describes the first level.
    static core::CSupport& DefineSupport(const char* id, int32_t type, std::initializer_list<TLevel> levels)
    {
        core::CSupport& definition = *LevelData().mSupports.TakeSlot();
        definition.mId = core::MakeId(id);
        definition.mType = type;
        definition.mSteps.Clear();
        for (const TLevel& level : levels) {
            core::CSupportStep& step = *definition.mSteps.TakeSlot();
            FillStep(step, level.mPhase);
            step.mCoins = level.mCoins;
            step.mWorkers = level.mWorkers;
        }
        return definition;
    }
    static core::CProcessing& DefineProcessing(const char* id, std::initializer_list<TPhase> levels)
    {
        core::CProcessing& definition = *LevelData().mProcessings.TakeSlot();
        definition.mId = core::MakeId(id);
        // The type is fixed, so a lookup by type 1 finds this definition; two of them in one level
        // would share that type.
        definition.mType = 1;
        definition.mSteps.Clear();
        for (const TPhase& phase : levels)
            FillStep(*definition.mSteps.TakeSlot(), phase);
        return definition;
    }
    static core::CObstacle& DefineObstacle(const char* id, int32_t sizeX, int32_t sizeY, const TPhase& phase)
    {
        core::CObstacle& definition = *LevelData().mObstacles.TakeSlot();
        definition.mId = core::MakeId(id);
        definition.mType = 1;
        definition.mSizeX = sizeX;
        definition.mSizeY = sizeY;
        // An obstacle has a single step, not a list of them, so it takes one phase.
        FillStep(definition.mStep, phase);
        return definition;
    }
    static core::CFruitTree& DefineFruitTree(const char* id, std::initializer_list<core::CCost> needs)
    {
        core::CFruitTree& definition = *LevelData().mFruitTrees.TakeSlot();
        definition.mId = core::MakeId(id);
        definition.mType = 1;
        definition.mSizeX = 1;
        definition.mSizeY = 1;
        // The needs travel as the resources of a phase that takes no time.
        FillStep(definition.mStep, TPhase{0.0f, needs});
        return definition;
    }

    // Entities of the level file.
    static void PlaceSupport(const core::CSupport& definition, bool constructed, int32_t level)
    {
        core::CLevelMapSupport& record = *LevelData().mMap.mSupports.TakeSlot();
        record = core::CLevelMapSupport();
        // The slot is taken before the count is read, so the first support is 101 and the second
        // 102. Objectives name buildings by these numbers.
        record.mNumber = 100 + LevelData().mMap.mSupports.GetCount();
        record.mDefinition = &definition;
        record.mConstructed = constructed;
        record.mUpgradeLevel = level;
    }
    static void PlaceProcessing(const core::CProcessing& definition, bool constructed)
    {
        core::CLevelMapProcessing& record = *LevelData().mMap.mProcessings.TakeSlot();
        record = core::CLevelMapProcessing();
        // Numbered from 201, apart from the supports' range.
        record.mNumber = 200 + LevelData().mMap.mProcessings.GetCount();
        record.mDefinition = &definition;
        record.mConstructed = constructed;
    }
    static void PlaceFruitTree(const core::CFruitTree& definition, int32_t x, int32_t y)
    {
        core::CLevelMapFruitTree& record = *LevelData().mMap.mFruitTrees.TakeSlot();
        record = core::CLevelMapFruitTree();
        // Numbered from 501, in the order of placing.
        record.mNumber = 500 + LevelData().mMap.mFruitTrees.GetCount();
        record.mDefinition = &definition;
        record.mPositionX = x;
        record.mPositionY = y;
    }
    static void EnableStructure(const core::CStructure& definition)
    {
        core::CLevelMap& map = LevelData().mMap;
        // The definition's own group plays no part here: a structure of group 2 is listed under
        // living quarters as well.
        const int group = core::CLevelMap::kLivingQuarters;
        // Appends the id and raises the count in one step; the caller must stay within the array's
        // size.
        map.mEnabled[group][map.mEnabledCount[group]++] = definition.mId;
    }
    static void EnableSupport(const core::CSupport& definition)
    {
        core::CLevelMap& map = LevelData().mMap;
        const int group = core::CLevelMap::kSupports;
        map.mEnabled[group][map.mEnabledCount[group]++] = definition.mId;
    }
    static void EnableProcessing(const core::CProcessing& definition)
    {
        core::CLevelMap& map = LevelData().mMap;
        const int group = core::CLevelMap::kProcessings;
        map.mEnabled[group][map.mEnabledCount[group]++] = definition.mId;
    }
    static void BlockCell(int column, int row)
    {
        core::CLevelMapTile tile;
        tile.mPositionX = column;
        tile.mPositionY = row;
        LevelData().mMap.AddTile(0, tile);
    }

    // The level's economy and its map start from the level data; the stock
    // is open.
    static void StartMap()
    {
        // Resetting the materials also closes the stock, so it is opened again at the end;
        // otherwise nothing could be taken or bought.
        Materials().Reset();
        Workers().Reset();
        Map().Reset();
        Materials().SetEnabled(true);
    }

    // One frame of the map's update; answers what it recorded.
    engine::CGameEngineChanges Frame()
    {
        // Manual time moves first, then the clock reads it, then the map plays the elapsed time.
        // In another order the map would play a frame with stale time.
        AdvanceManualTime(kFrameMilliseconds);
        Engine().GetClock().Update();
        engine::CGameEngineChanges changes;
        Map().Update(changes, Engine().GetClock());
        return changes;
    }
    // Frames until the condition holds; answers how many ran, or -1 after
    // the limit.
    template <typename Condition>
    int FramesUntil(Condition condition, int limit = 10000)
    {
        // The condition is tested only after a frame, so the smallest answer is 1. The default
        // limit is 10000 frames of 125 ms, or 1250 seconds on the manual clock. What the frames
        // recorded is dropped.
        for (int frame = 1; frame <= limit; ++frame) {
            Frame();
            if (condition())
                return frame;
        }
        return -1;
    }

    // A structure the player places at the position and starts.
    static engine::CLevelMapStructure* Build(int32_t type, int32_t x, int32_t y)
    {
        // Null means the map offers no structure of that type, so tests assert on the result.
        engine::CLevelMapStructure* structure = Map().PrepareStructure(type);
        if (!structure)
            return nullptr;
        structure->SetPosition(TPoint{x, y});
        // The footprint is worked out after the position is set and before the map receives the
        // structure, so the map never sees it with an outdated one.
        structure->RecomputeFootprint();
        Map().AddStructure(structure);
        structure->StartWork();
        return structure;
    }

    static core::CLevel& LevelData() { return *engine::CGameEngine::GetLevelData(); }
    static engine::CLevelMap& Map() { return Level().mMap; }
};
