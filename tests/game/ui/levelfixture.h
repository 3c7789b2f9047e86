#pragma once
// The level screen headless: a small hand-made level (a 1600 x 1200 map,
// structure definitions the test defines, 300 coins, six months, a goal out
// of reach) started in the engine, the level view's window types
// registered, and the screen script of the fixture, which builds the level
// view with its map, marks, preview and panels, the scroller and the
// overlay with its five layers. Frames run on the manual clock and step the
// windows by hand, in the order the screen's timers would.
#include "core/graphics/animatedtexture.h"
#include "core/graphics/imagefile.h"
#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/level.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelbackground.h"
#include "game/ui/level/levelchateaumark.h"
#include "game/ui/level/levelconstructionpreview.h"
#include "game/ui/level/levelcontinue.h"
#include "game/ui/level/levelfilter.h"
#include "game/ui/level/levelinvalidmark.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/level/leveloverlaylayer.h"
#include "game/ui/level/levelscroller.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/engine/levelrecords.h"
#include "tests/game/ui/screenfixture.h"

#include <filesystem>
#include <string>
#include <vector>

class TLevelScreenTest : public TScreenTest, protected TLevelRecords {
protected:
    static constexpr int kMapWidth = 1600;
    static constexpr int kMapHeight = 1200;

    void SetUp() override
    {
        TScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CLevel>();
        AddType<ui::CLevelBackground>();
        AddType<ui::CLevelInvalidMark>();
        AddType<ui::CLevelChateauMark>();
        AddType<ui::CLevelConstructionPreview>();
        AddType<ui::CLevelFilter>();
        AddType<ui::CLevelContinue>();
        AddType<ui::CLevelScroller>();
        AddType<ui::CLevelOverlay>();
        AddType<ui::CMessagebox>();
        AddType<ui::CBuildPanel>();
        AddType<ui::CPanelSupport>();
        mManager->AddWindowType("CLevelOverlayLayer", ui::CLevelOverlaylayer::GetFactory());

        core::CLevel& data = LevelData();
        data.mTimer.mMonthDuration = 60;
        data.mTimer.mLastMonth = 6;
        data.mBudget.mInitialCoins = 300;
        core::CObjectiveFinancial& goal = data.mObjectives.mFinancial;
        goal.mObjective = true;
        goal.mMain = true;
        goal.mCoins = 1 << 30;
        Engine().SetEventListener(&mEvents);

        WriteScript("openwnd_newstructure.lua",
                    "for _, n in ipairs({'new_people00', 'new_people01', 'new_people02', 'new_ninihud', "
                    "'new_firework'}) do CWindow{ name = n, w = 10, h = 10 }() end\n"
                    "CWindow{ name = 'new_structure', w = 40, h = 40 }()");
        WriteScript("openwnd_newfruittree.lua", "CWindow{ name = 'new_fruittree', w = 20, h = 20 }()");
        SetBackground(2, 2, kMapWidth / 2, kMapHeight / 2);
        WriteImage("ui/dot.png", 2, 2, 0xFFFFFFFFu);
        WriteImage("ui/cross.png", 20, 20, 0xFFFF0000u);
    }

    void TearDown() override
    {
        Engine().SetEventListener(nullptr);
        TScreenTest::TearDown();
    }

    static engine::CGameEngine& Engine() { return engine::GetGameEngine(); }
    static core::CLevel& LevelData() { return *engine::CGameEngine::GetLevelData(); }
    static engine::CLevel& Level() { return *engine::CGameEngine::GetLevel(); }

    // A structure definition the level offers (as a living quarter), with a
    // footprint of the size in tiles, its appeal and its cost.
    // Its finished picture is "anims/<id>.xml" when the test made one.
    static core::CStructure& DefineStructure(const char* id, int32_t type, int32_t size, int32_t appeal,
                                             int32_t cost)
    {
        core::CStructure& definition = *LevelData().mStructures.TakeSlot();
        definition.mId = core::MakeId(id);
        definition.mType = type;
        definition.mGroup = 1;
        definition.mSizeX = size;
        definition.mSizeY = size;
        definition.mAppeal = appeal;
        definition.mInitialCost = cost;
        definition.mSteps.Clear();
        core::CStructureStep& step = *definition.mSteps.TakeSlot();
        step.mDuration = 30.0f;
        std::snprintf(step.mAnimation.mFileName, sizeof step.mAnimation.mFileName, "anims/%s.xml", id);
        core::CLevelMap& map = LevelData().mMap;
        const int group = core::CLevelMap::kLivingQuarters;
        map.mEnabled[group][map.mEnabledCount[group]++] = definition.mId;
        return definition;
    }
    static core::CObstacle& DefineObstacle(const char* id, int32_t size)
    {
        core::CObstacle& definition = *LevelData().mObstacles.TakeSlot();
        definition.mId = core::MakeId(id);
        definition.mType = 1;
        definition.mSizeX = size;
        definition.mSizeY = size;
        definition.mStep.mDuration = 10.0f;
        return definition;
    }
    static void BlockCell(int column, int row)
    {
        core::CLevelMapTile tile;
        tile.mPositionX = column;
        tile.mPositionY = row;
        LevelData().mMap.AddTile(0, tile);
    }
    // A structure ready to be placed: the map's next free slot of the type.
    static engine::CLevelMapStructure* Prepare(int32_t type) { return Level().mMap.PrepareStructure(type); }

    // A plain picture of the test's asset folder.
    void WriteImage(const std::string& name, int width, int height, uint32_t argb)
    {
        const std::filesystem::path path = mFolder.Path() / "assets" / name;
        std::filesystem::create_directories(path.parent_path());
        const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
        ASSERT_TRUE(SavePng(TString("::").Concat(path.c_str()), pixels.data(), width, height, width * 4));
        ScanAssetFolder("assets", TString());
    }

    // An animation "anims/<name>.xml" of the asset folder: `frames` frames,
    // each `width` x `height` in one colour, registered at (regX, regY).
    std::shared_ptr<TAnimatedTexture> MakeAnimation(const std::string& name, int frames, int width, int height,
                                                    uint32_t argb = 0xFFFFFFFFu, int regX = 0, int regY = 0)
    {
        const std::filesystem::path folder = mFolder.Path() / "assets" / "anims";
        std::filesystem::create_directories(folder);
        const std::vector<uint32_t> pixels(static_cast<size_t>(width) * frames * height, argb);
        const std::filesystem::path image = folder / (name + ".png");
        EXPECT_TRUE(SavePng(TString("::").Concat(image.c_str()), pixels.data(), width * frames, height,
                            width * frames * 4));
        std::string xml = "<sequence name=\"" + name + "\">\n  <img name=\"" + name + ".png\"/>\n  <framelist>\n";
        for (int i = 0; i < frames; ++i) {
            xml += "    <frame x=\"" + std::to_string(i * width) + "\" y=\"0\" w=\"" + std::to_string(width)
                   + "\" h=\"" + std::to_string(height) + "\" regx=\"" + std::to_string(regX) + "\" regy=\""
                   + std::to_string(regY) + "\"/>\n";
        }
        xml += "  </framelist>\n</sequence>\n";
        mFolder.Write("assets/anims/" + name + ".xml", xml);
        ScanAssetFolder("assets", TString());
        return TAnimatedTexture::Get(("anims/" + name + ".xml").c_str());
    }

    // The map's backdrop: rows x columns tiles of one size and colour (the map takes their size when the level's
    // pictures load).
    void SetBackground(int rows, int columns, int width, int height, uint32_t argb = 0xFF306030u)
    {
        core::CLevelBackground& background = LevelData().mBackground;
        background.mRows = rows;
        background.mColumns = columns;
        // One picture serves every tile.
        const std::string name = "levels/tile_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        WriteImage(name, width, height, argb);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c)
                std::snprintf(background.mTiles[r - 1][c - 1], sizeof background.mTiles[r - 1][c - 1], "%s",
                              name.c_str());
        }
    }

    // Loads the level's pictures and starts the level from its data, as
    // the level screen finds it.
    void StartLevel()
    {
        engine::CAssetManager& assets = Engine().GetAssets();
        for (int step = 0, calls = 0; !assets.AreLevelAssetsLoaded() && calls < 1000; ++calls)
            assets.LoadLevelAssetsStep(LevelData(), step);
        ASSERT_TRUE(assets.AreLevelAssetsLoaded());
        Engine().StartLevel();
        Engine().ResumeGame();
    }

    // The level screen of the fixture: the level view over the map with its
    // marks, the construction preview, the construct panel and the completed
    // picture; the scroller; the overlay and its five layers; the budget bar.
    void OpenLevelScreen()
    {
        std::string layers;
        for (int i = 0; i < 5; ++i)
            layers += "CLevelOverlayLayer{ name = 'LevelOverlayLayer0" + std::to_string(i) + "', w = 800, h = 600 }()\n";
        Run("CLevel{ name = 'Level', w = 800, h = 600,\n"
            "  CLevelBackground{ name = 'LevelMap',\n"
            "    CWindow{ name = 'Structure00', w = 10, h = 10 },\n"
            "    CWindow{ name = 'StructureMiniHud00', w = 10, h = 10 },\n"
            "    CWindow{ name = 'Fireworks00', w = 10, h = 10 },\n"
            "    CLevelInvalidMark{ name = 'LevelInvalidMark', Bitmap{ name = 'Bitmap_Dot', image = 'ui/dot.png' } },\n"
            "    CLevelChateauMark{ name = 'LevelChateauMark', Bitmap{ name = 'Bitmap_Dot', image = 'ui/dot.png' } },\n"
            "    CLevelConstructionPreview{ name = 'LevelConstructionPreview',\n"
            "      Bitmap{ name = 'Bitmap_Cross', image = 'ui/cross.png' } } },\n"
            "  Bitmap{ name = 'Bitmap_Construct', x = 300, y = 500, w = 200, h = 40,\n"
            "    Text{ name = 'Text_Construct', w = 200, h = 40 } },\n"
            "  Bitmap{ name = 'Bitmap_LevelCompleted', x = 200, y = 200, w = 400, h = 100,\n"
            "    Text{ name = 'Text_Description', w = 400, h = 100 } },\n"
            "  CWindow{ name = 'StructureHudA', w = 100, h = 60 },\n"
            "  CWindow{ name = 'StructureHudB', w = 100, h = 60 } }()\n"
            "CLevelScroller{ name = 'LevelScroller' }()\n"
            + layers
            + "CLevelOverlay{ name = 'LevelOverlay', w = 800, h = 600,\n"
              "  Text{ name = 'Text_Units', w = 30, h = 20 },\n"
              "  Bitmap{ name = 'Bitmap_Units', w = 30, h = 20 },\n"
              "  Bitmap{ name = 'Bitmap_Reason', w = 200, h = 48, Text{ name = 'Text_Reason', w = 184, h = 40 } } }()\n"
              "CWindow{ name = 'Budget', x = 0, y = 0, w = 800, h = 40 }()\n"
              "CBuildPanel{ name = 'BuildPanel', x = 0, y = 400, w = 800, h = 200 }()\n"
              "CPanelSupport{ name = 'PanelSupport' }()\n");
        using Slot = ui::CWindowManager::Slot;
        for (Slot slot :
             {Slot::Level, Slot::LevelOverlay, Slot::LevelScroller, Slot::Budget, Slot::BuildPanel, Slot::PanelSupport})
            ui::GetWindowManager().CacheWindow(slot);
        SetWindowVisible(Find("BuildPanel"), false);
        FindLevelWindows();
    }

    // The screen's windows the frames step and the tests look at.
    void FindLevelWindows()
    {
        mLevel = Find<ui::CLevel>("Level");
        mScroller = Find<ui::CLevelScroller>("LevelScroller");
        mOverlay = Find<ui::CLevelOverlay>("LevelOverlay");
        mPreview = Find<ui::CLevelConstructionPreview>("LevelConstructionPreview");
        mInvalidMark = Find<ui::CLevelInvalidMark>("LevelInvalidMark");
        mChateauMark = Find<ui::CLevelChateauMark>("LevelChateauMark");
    }

    static void SetWindowVisible(TWindow* window, bool visible) { ui::SetWindowVisible(window, visible); }

    // The mouse moves to the screen point, as the main window reports it.
    void MoveMouse(int x, int y)
    {
        ui::GetCursor().OnMouseMove(x, y);
        Mouse(8, x, y);
    }

    // One frame of the given length: the clock, the screen manager, then
    // the level view, the preview and the marks, the scroller and the
    // overlay with its layers.
    void LevelFrame(unsigned milliseconds = 16)
    {
        Frame(milliseconds);
        for (TWindow* window : {static_cast<TWindow*>(mScroller), static_cast<TWindow*>(mLevel),
                                static_cast<TWindow*>(mPreview), static_cast<TWindow*>(mInvalidMark),
                                static_cast<TWindow*>(mOverlay)}) {
            if (window)
                window->OnTimer();
        }
        for (int i = 0; i < 5; ++i) {
            if (mOverlay && mOverlay->GetLayer(i))
                mOverlay->GetLayer(i)->OnTimer();
        }
    }

    TEventLog mEvents;
    ui::CLevel* mLevel = nullptr;
    ui::CLevelScroller* mScroller = nullptr;
    ui::CLevelOverlay* mOverlay = nullptr;
    ui::CLevelConstructionPreview* mPreview = nullptr;
    ui::CLevelInvalidMark* mInvalidMark = nullptr;
    ui::CLevelChateauMark* mChateauMark = nullptr;
};
