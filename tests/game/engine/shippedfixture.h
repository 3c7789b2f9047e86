#pragma once
// A fresh game engine over the shipped game data, read from the assembled
// asset folder, with helpers to read a shipped level file and run frames on
// the manual clock.
#include "core/platform/filesystem.h"
#include "game/core/core.h"
#include "tests/game/engine/enginefixture.h"

#include <filesystem>
#include <memory>
#include <string>

class TShippedDataTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        mInAssets = std::make_unique<TCurrentFolder>(std::filesystem::path(MQ_ASSETS_DIR).parent_path());
        ScanAssetFolder("assets", TString());
        LoadGameData();
    }
    void TearDown() override
    {
        Engine().DetachAll();
        mInAssets.reset();
        TEngineTest::TearDown();
    }

    static void LoadGameData()
    {
        Engine().LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
        for (int progress = 0, calls = 0; !engine::CGameEngine::GetCore()->IsLoaded() && calls < 20; ++calls)
            ASSERT_TRUE(Engine().LoadGameDataStep(progress));
    }
    // Reads "levels/level<number>.map" (or, resuming, the file the
    // checkpoint names) through the level steps.
    static void LoadLevelFile(int number, bool resume = false)
    {
        const std::string file = "levels/level" + std::to_string(number) + ".map";
        Engine().LoadLevel(file.c_str(), number, resume);
        for (int progress = 0, calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
            Engine().LoadLevelStep(progress);
        ASSERT_TRUE(Engine().IsLevelDataLoaded()) << file;
    }
    // The level read and started with game time running.
    static void StartShippedLevel(int number)
    {
        LoadLevelFile(number);
        Engine().StartLevel();
        Engine().ResumeGame();
    }
    static engine::CLevel& Level() { return *engine::CGameEngine::GetLevel(); }
    static void RunFrames(int frames, int milliseconds)
    {
        for (int frame = 0; frame < frames; ++frame) {
            AdvanceManualTime(milliseconds);
            Engine().Update();
        }
    }

    std::unique_ptr<TCurrentFolder> mInAssets;
};
