#pragma once
// The level screen of the level fixture with the windows of the map's work
// sites: structure windows, their mini displays, fireworks and people made
// on demand under the map, the two heads-up displays, the token windows,
// the off-screen alarms and a budget bar whose counters sit where the test
// puts them. The game data has two worker kinds and two materials; sites
// are built by hand at map points and worked by the engine's update.
#include "game/core/material.h"
#include "game/core/worker.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/workermanager.h"
#include "game/ui/level/levelflyingappeals.h"
#include "game/ui/level/levelflyingpaydays.h"
#include "game/ui/level/levelflyingscores.h"
#include "game/ui/level/levelmaterialalert.h"
#include "game/ui/level/levelpeople.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/level/levelstructurealarms.h"
#include "game/ui/level/levelstructurefireworks.h"
#include "game/ui/level/levelstructurehud.h"
#include "game/ui/level/levelstructureminihud.h"
#include "game/ui/level/levelworkeralert.h"
#include "game/ui/panels/budget.h"
#include "tests/game/ui/levelfixture.h"

#include <filesystem>
#include <initializer_list>
#include <string>

// A budget bar whose counters stand where the test wants the tokens to go.
class TTestBudget : public ui::CWindowClass<TTestBudget, ui::CBudget> {
public:
    static constexpr char kClassName[] = "TTestBudget";

    TPoint GetAppealTarget() override { return mAppealTarget; }
    TPoint GetMoneyTarget() override { return mMoneyTarget; }

    TPoint mAppealTarget{700, 10};
    TPoint mMoneyTarget{100, 10};
};

class TStructureTest : public TLevelScreenTest {
protected:
    static constexpr uint32_t kBuil = core::MakeId("BUIL");
    static constexpr uint32_t kGard = core::MakeId("GARD");
    static constexpr uint32_t kMt01 = core::MakeId("MT01");
    static constexpr uint32_t kMt02 = core::MakeId("MT02");

    // One construction phase: its duration and its resources.
    struct TPhase {
        float mDuration;
        std::initializer_list<core::CCost> mResources;
    };

    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CLevelStructure>();
        AddType<ui::CLevelStructureHud>();
        AddType<ui::CLevelStructureMiniHud>();
        AddType<ui::CLevelStructureFireworks>();
        AddType<ui::CLevelStructureAlarms>();
        AddType<ui::CLevelPeople>();
        AddType<ui::CLevelFlyingAppeals>();
        AddType<ui::CLevelFlyingPaydays>();
        AddType<ui::CLevelFlyingScores>();
        AddType<ui::CLevelWorkerAlert>();
        AddType<ui::CLevelMaterialAlert>();
        AddType<TTestBudget>();
        core::CCore& data = *engine::CGameEngine::GetCore();
        for (const char* id : {"BUIL", "GARD"}) {
            core::CWorker& worker = *data.mWorkers.TakeSlot();
            worker.mId = worker.mType = core::MakeId(id);
        }
        for (const char* id : {"MT01", "MT02"}) {
            core::CMaterial& material = *data.mMaterials.TakeSlot();
            material.mId = material.mType = core::MakeId(id);
            core::CMaterialTypeResume& entry = *LevelData().mMaterials.TakeSlot();
            entry.mMaterial = material.mId;
            entry.mInitialNumber = 5;
        }
        MakeAnimation("site", 5, 40, 30, 0xFFFFFFFFu, 20, 30);
    }


    // A structure type of the level with its phases, each showing the
    // five-frame animation "anims/site.xml".
    static core::CStructure& DefineSite(const char* id, int32_t type, std::initializer_list<TPhase> phases)
    {
        core::CStructure& definition = DefineStructure(id, type, 2, 10, 0);
        definition.mMonthReward = 25;
        definition.mSteps.Clear();
        for (const TPhase& phase : phases) {
            core::CStructureStep& step = *definition.mSteps.TakeSlot();
            step.mDuration = phase.mDuration;
            for (const core::CCost& cost : phase.mResources)
                step.mResources.Append(cost);
            std::snprintf(step.mAnimation.mFileName, sizeof step.mAnimation.mFileName, "anims/site.xml");
        }
        return definition;
    }

    // The level and its screen with the windows of this fixture: both
    // displays, the token windows, the alarms and the test's budget bar.
    void OpenScreen()
    {
        StartLevel();
        OpenLevelScreen();
        if (TWindow* old = Find("Budget"))
            old->SetName("UnusedBudget");
        Run("TTestBudget{ name = 'Budget', w = 800, h = 40 }()\n"
            "CLevelFlyingAppeals{ name = 'LevelFlyingAppeals', w = 800, h = 600 }()\n"
            "CLevelFlyingPaydays{ name = 'LevelFlyingPaydays', w = 800, h = 600 }()\n"
            "CLevelFlyingScores{ name = 'LevelFlyingScores', w = 800, h = 600 }()\n"
            "CLevelStructureAlarms{ name = 'LevelStructureAlarms', w = 800, h = 600,\n"
            "  Bitmap{ name = 'Bitmap_Alert', image = 'ui/cross.png' } }()\n");
        ui::GetWindowManager().CacheWindow(ui::CWindowManager::Slot::Budget);
        mBudget = Find<TTestBudget>("Budget");
        mAppeals = Find<ui::CLevelFlyingAppeals>("LevelFlyingAppeals");
        mPaydays = Find<ui::CLevelFlyingPaydays>("LevelFlyingPaydays");
        mScores = Find<ui::CLevelFlyingScores>("LevelFlyingScores");
        mAlarms = Find<ui::CLevelStructureAlarms>("LevelStructureAlarms");
        mMap = Find("LevelMap");
    }

    // A site of the type the player placed at the map point, started.
    static engine::CLevelMapStructure* Build(int32_t type, int32_t x, int32_t y)
    {
        engine::CLevelMapStructure* site = Level().mMap.PrepareStructure(type);
        if (!site)
            return nullptr;
        site->SetPosition(TPoint{x, y});
        site->RecomputeFootprint();
        Level().mMap.AddStructure(site);
        site->StartWork();
        return site;
    }

    // The windows of a site, made from the fixture's templates under the
    // map and bound to it.
    struct TSiteWindows {
        ui::CLevelStructure* mStructure = nullptr;
        ui::CLevelStructureMiniHud* mMiniHud = nullptr;
        ui::CLevelStructureFireworks* mFireworks = nullptr;
    };
    TSiteWindows Windows(engine::CStructure* site)
    {
        const std::string n = std::to_string(++mSiteWindows);
        mManager->RunLuaString(mMap, ("CLevelStructure{ name = 'site" + n + "' }()\n"
                                      "CLevelStructureMiniHud{ name = 'minihud" + n + "', w = 60, h = 40,\n"
                                      "  Bitmap{ name = 'Bitmap_Units', image = 'ui/dot.png' },\n"
                                      "  Text{ name = 'Text_Units', x = 30, w = 30, h = 40 } }()\n"
                                      "CLevelStructureFireworks{ name = 'fireworks" + n + "', w = 400, h = 300,\n"
                                      "  Text{ name = 'Text_Step_Completed', w = 100, h = 20 },\n"
                                      "  Text{ name = 'Text_Building_Completed', w = 100, h = 20 },\n"
                                      "  Bitmap{ name = 'Bitmap_Step_Completed', x = 150, y = 200, w = 100, h = 20 },\n"
                                      "  Bitmap{ name = 'Bitmap_Building_Completed', x = 150, y = 200, w = 100, h = 20 },\n"
                                      "  Bitmap{ name = 'Bitmap_Firework_Blue_FirstStage', x = 150, y = 220, image = 'ui/dot.png' },\n"
                                      "  Bitmap{ name = 'Bitmap_Firework_Red_FirstStage', x = 200, y = 220, image = 'ui/dot.png' } }()\n")
                                         .c_str());
        TSiteWindows windows;
        windows.mStructure = Find<ui::CLevelStructure>(("site" + n).c_str());
        windows.mMiniHud = Find<ui::CLevelStructureMiniHud>(("minihud" + n).c_str());
        windows.mFireworks = Find<ui::CLevelStructureFireworks>(("fireworks" + n).c_str());
        windows.mStructure->Init(site, windows.mMiniHud);
        windows.mMiniHud->Init(windows.mStructure);
        windows.mFireworks->Init(windows.mStructure);
        return windows;
    }

    // A walker bound to one of the site's people, stepped every frame; the
    // site's windows are made when the test has none for it.
    ui::CLevelPeople* Person(engine::CStructure* site, ui::CLevelStructure* structure = nullptr)
    {
        std::vector<engine::CLevelMapPeople*> people;
        Level().mMap.PopulateStructure(site, &people, true);
        EXPECT_FALSE(people.empty());
        const std::string name = "people" + std::to_string(++mPeople);
        mManager->RunLuaString(mMap, ("CLevelPeople{ name = '" + name + "' }()").c_str());
        auto* person = Find<ui::CLevelPeople>(name.c_str());
        person->Init(structure ? structure : Windows(site).mStructure, people.empty() ? nullptr : people[0]);
        mTicking.push_back(person);
        return person;
    }

    // The animations of "ui/anims" whose names begin with the prefix, as the
    // game ships them.
    void UseShippedAnimations(const std::string& prefix)
    {
        const std::filesystem::path shipped = std::filesystem::path(MQ_ASSETS_DIR) / "ui" / "anims";
        const std::filesystem::path folder = mFolder.Path() / "assets" / "ui" / "anims";
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        }
        ScanAssetFolder("assets", TString());
    }

    // The game's common pictures and animations (fonts, shared animations)
    // as the loading screen loads them from the asset folder.
    static void LoadGameAssets()
    {
        engine::CAssetManager& assets = Engine().GetAssets();
        core::CCore& data = *engine::CGameEngine::GetCore();
        for (int step = 0, calls = 0; !assets.AreGameAssetsLoaded() && calls < 1000; ++calls)
            assets.LoadGameAssetsStep(data, step);
    }

    // One frame: the engine's update (which steps the clock), then the
    // level screen's windows and the fixture's own.
    void SiteFrame(unsigned milliseconds = 16)
    {
        AdvanceManualTime(milliseconds);
        Engine().Update();
        LevelFrame(0);
        for (TWindow* window : {static_cast<TWindow*>(mAppeals), static_cast<TWindow*>(mPaydays),
                                static_cast<TWindow*>(mScores), static_cast<TWindow*>(mAlarms)}) {
            if (window)
                window->OnTimer();
        }
        for (TWindow* window : mTicking)
            window->OnTimer();
    }
    void SiteFrames(int count, unsigned milliseconds = 16)
    {
        for (int i = 0; i < count; ++i)
            SiteFrame(milliseconds);
    }

    // The middle of the entity's footprint on the screen.
    static TPoint FootprintCentre(const engine::CMapEntity& entity)
    {
        const TVec2& back = entity.mFootprint[engine::CMapEntity::kBackLeft];
        const TVec2& front = entity.mFootprint[engine::CMapEntity::kFrontRight];
        return TPoint{static_cast<int>((back.x + front.x) / 2) - Level().mViewLeft,
                      static_cast<int>((back.y + front.y) / 2) - Level().mViewTop};
    }

    // A bubble just opened over a map object (the demolition bubble, the
    // gathering popup): the side it shows, "<prefix>_Above" or
    // "<prefix>_Below", and its top-left corner on the screen. A close
    // request while it fades in is ignored; faded in, it keeps its side and
    // its place on the map while the view scrolls by the step; the closing
    // step then hides it.
    template <class Bubble, class Close>
    void ExpectBubbleOverTheMap(Bubble& bubble, const std::string& prefix, bool below, TPoint corner, TPoint scroll,
                                Close close)
    {
        TWindow* above = bubble.FindChild((prefix + "_Above").c_str(), -1);
        TWindow* under = bubble.FindChild((prefix + "_Below").c_str(), -1);
        ASSERT_NE(above, nullptr);
        ASSERT_NE(under, nullptr);
        EXPECT_EQ(ui::IsWindowVisible(under), below);
        EXPECT_EQ(ui::IsWindowVisible(above), !below);
        EXPECT_EQ(bubble.GetScreenRect().mLeft, corner.x);
        EXPECT_EQ(bubble.GetScreenRect().mTop, corner.y);

        static_cast<ui::IWindow&>(bubble).OnRightMouseDown(TPoint{0, 0});
        SiteFrames(30);
        EXPECT_FLOAT_EQ(bubble.GetFade(), 1.0f);
        mScroller->SetView(TVec2(static_cast<float>(Level().mViewLeft + scroll.x),
                                 static_cast<float>(Level().mViewTop + scroll.y)));
        SiteFrame();
        EXPECT_EQ(bubble.GetScreenRect().mLeft, corner.x - scroll.x);
        EXPECT_EQ(bubble.GetScreenRect().mTop, corner.y - scroll.y);
        EXPECT_EQ(ui::IsWindowVisible(under), below);

        close();
        SiteFrames(30);
        EXPECT_FALSE(bubble.IsVisible());
    }

    static engine::CWorkerManager& Workers() { return Level().mWorkers; }
    static int Stock(uint32_t material) { return Level().mMaterials.GetMaterial(material)->mStock; }

    TTestBudget* mBudget = nullptr;
    ui::CLevelFlyingAppeals* mAppeals = nullptr;
    ui::CLevelFlyingPaydays* mPaydays = nullptr;
    ui::CLevelFlyingScores* mScores = nullptr;
    ui::CLevelStructureAlarms* mAlarms = nullptr;
    TWindow* mMap = nullptr;
    // Windows the test wants stepped every frame too.
    std::vector<TWindow*> mTicking;
    int mSiteWindows = 0;
    int mPeople = 0;
};

// The two heads-up displays of the level view from the full template:
// step, four backgrounds with their alerts and the message panel. The
// background pictures are 100 x 40 (small) to 160 x 60 (large).
inline std::string HudScript(const std::string& name)
{
    const auto alert = [](const std::string& kind, const std::string& alertName, const std::string& picture) {
        return kind + "{ name = '" + alertName + "', w = 40, h = 30, Bitmap{ name = '" + picture
               + "' }, Bitmap{ name = 'Bitmap_Units', w = 10, h = 10 }, Text{ name = 'Text_Units', w = 20, h = 10 } },\n";
    };
    const auto background = [&alert](const std::string& backgroundName, const std::string& image, int materials,
                                      bool next) {
        std::string text = "Bitmap{ name = '" + backgroundName + "', image = '" + image + "',\n";
        text += alert("CLevelWorkerAlert", "WorkerAlert", "Bitmap_Worker");
        for (int i = 0; i < materials; ++i)
            text += alert("CLevelMaterialAlert", "MaterialAlert0" + std::to_string(i), "Bitmap_Material");
        text += "Text{ name = 'Description', w = 100, h = 20 },\n";
        if (next)
            text += "Text{ name = 'Text_AllDone', w = 100, h = 20 },\n";
        return text + "},\n";
    };
    return "CLevelStructureHud{ name = '" + name + "',\n"
           "Bitmap{ name = 'Bitmap_Step', image = 'ui/dot.png' }, Text{ name = 'Text_Step', w = 100, h = 20 },\n"
           + background("Hud_Background_Small", "ui/hudsmall.png", 1, false)
           + background("Hud_Background_Medium", "ui/hudmedium.png", 2, false)
           + background("Hud_Background_Large", "ui/hudlarge.png", 2, false)
           + background("Hud_Background_Next", "ui/hudnext.png", 2, true)
           + "Bitmap{ name = 'Hud_Bitmap_Message', image = 'ui/hudsmall.png', Text{ name = 'Text_Message', w = 100, h = 20 } } }()\n";
}
