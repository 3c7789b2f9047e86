#pragma once
// The screens between levels headless on the shipped assets: a current
// player, tutorials off, and helpers that step the loading screen and the
// estate map on the manual clock.
#include "game/ui/between/metastructure.h"
#include "game/ui/shell/load.h"
#include "tests/game/ui/frontendfixture.h"

#include <string>

class TBetweenTest : public TFrontEndTest {
protected:
    void SetUp() override
    {
        TFrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        // The main window took its common assets from the test's own folder.
        engine::GetGameEngine().LoadCommonAssets();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        Player().SetInt("tutsenabled", 0);
        Player().SetInt("tipsenabled", 0);
    }

    engine::CProfile& Player() { return *Profiles().GetCurrentProfile(); }

    ui::CLoad* Load() { return Cached<ui::CLoad>(Slot::Load); }
    ui::CMetaStructure* Map() { return Cached<ui::CMetaStructure>(Slot::MetaStructure); }

    // Steps the loading screen frame by frame until it has opened the next
    // screen (or the frames run out); answers the frames taken.
    int RunLoad(unsigned milliseconds = 17, int limit = 2000)
    {
        int frames = 0;
        while (Load() && frames < limit) {
            Frames(1, milliseconds, {Slot::Load});
            ++frames;
        }
        return frames;
    }

    // A finished level's record in the player's row.
    void Finish(int level, int score, bool seal)
    {
        Player().SaveLevelRecord(level, score, 300, seal);
        if (level > Player().GetInt("reached", 0))
            Player().SetInt("reached", level);
    }

    static bool AllLoaded()
    {
        engine::CGameEngine& engine = engine::GetGameEngine();
        return engine::CGameEngine::GetCore()->IsLoaded() && engine.GetAssets().AreGameAssetsLoaded()
               && engine.IsLevelDataLoaded() && engine.GetAssets().AreLevelAssetsLoaded();
    }
};
