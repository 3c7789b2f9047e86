#pragma once
// A shipped level played through the screen manager: the game data, the
// game's assets and the level loaded in steps as the load screen runs them,
// a player profile, the level screen opened as the game opens it, with the
// debug keys on and no tutorial in the way. Frames run the whole program's
// step on the manual clock; clicks go where the player's pointer would; the
// screen is drawn into the software back buffer for golden images.
#include "game/core/objectives.h"
#include "game/engine/level.h"
#include "game/engine/objective.h"
#include "game/engine/profiles.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelflow.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "tests/game/ui/screenfixture.h"
#include "tests/support/goldenimage.h"
#include "tests/support/supplysite.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class TShippedLevelTest : public TScreenTest {
protected:
    using Slot = ui::CWindowManager::Slot;

    void SetUp() override
    {
        TScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        UseShippedScreens();
        if (HasFatalFailure())
            return;
        // Labels are looked up in the string table, as the program does.
        mManager->SetScriptFlag(true);
        if (!mNewPlayer) {
            SetConfig("cheatmode", "1");
            Manager().SetTutorialsSkipped(true);
        }
        ASSERT_TRUE(Engine().GetProfiles().CreateProfile("Ann"));
        LoadShippedGameData();
    }

    // Loads the level as the load screen does (its last asset step starts
    // it, or resumes it from the player's checkpoint) and opens its screen.
    void OpenLevel(int number, bool resume = false)
    {
        Engine().LoadLevel(("levels/level" + std::to_string(number) + ".map").c_str(), number, resume);
        for (int progress = 0, calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
            Engine().LoadLevelStep(progress);
        ASSERT_TRUE(Engine().IsLevelDataLoaded());
        for (int progress = 0, calls = 0; !Engine().GetAssets().AreLevelAssetsLoaded() && calls < 1000; ++calls)
            Engine().LoadLevelAssetsStep(progress, resume);
        ASSERT_NE(engine::CGameEngine::GetLevel(), nullptr);
        Manager().OpenLevelScreen();
    }

    // The level opened, its screen risen out of black and its briefing
    // accepted: the game runs.
    void OpenAndPlay(int number)
    {
        OpenLevel(number);
        if (HasFatalFailure())
            return;
        Frames(24);
        ASSERT_FALSE(Manager().IsFading());
        ClickOn(Cached(Slot::LevelFlow)->FindChild("Button_Accept", -1));
        Frames(12);
        ASSERT_FALSE(ui::IsWindowVisible(Cached(Slot::LevelFlow)));
        ASSERT_FALSE(Engine().GetClock().IsPaused());
        // The map and the panels brighten out of the briefing's dark.
        Frames(60);
    }

    // Set by a test's constructor: the player meets the tutorials and tips
    // as a new player does, without the debug keys.
    bool mNewPlayer = false;
    // The request OpenRequest shows.
    engine::CObjective mRequest{engine::CObjective::kFinancial};
    core::CObjective mRequestDefinition;

    static engine::CGameEngine& Engine() { return engine::GetGameEngine(); }
    static engine::CLevel& Level() { return *engine::CGameEngine::GetLevel(); }
    static ui::CWindowManager& Manager() { return ui::GetWindowManager(); }
    static TWindow* Cached(Slot slot) { return Manager().GetCached(slot); }
    template <class T>
    static T* Cached(Slot slot)
    {
        return ui::WindowCast<T>(Manager().GetCached(slot));
    }

    // A frame of the running program: the clock, the game, the screen
    // manager, then every window timer.
    void Frames(int count, unsigned milliseconds = 50)
    {
        for (int i = 0; i < count; ++i) {
            AdvanceManualTime(milliseconds);
            Engine().Update();
            Manager().Update();
            Idle();
        }
    }

    // The pointer moved to the screen point, as the main window reports it.
    void Point(int x, int y)
    {
        ui::GetCursor().OnMouseMove(x, y);
        Mouse(kEventMouseMove, x, y);
    }
    void ClickAt(int x, int y)
    {
        Point(x, y);
        Mouse(kEventLeftDown, x, y);
        Mouse(kEventLeftUp, x, y);
    }
    // A left click in the middle of the window, as the player makes it.
    void ClickOn(TWindow* window)
    {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ui::IsWindowVisible(window)) << window->GetName().CStr();
        const TPoint middle = Middle(window);
        ClickAt(middle.x, middle.y);
    }
    // The window and every window it lies in are shown.
    static bool IsOnScreen(const TWindow* window)
    {
        for (; window; window = window->GetParent()) {
            if (!ui::IsWindowVisible(window))
                return false;
        }
        return true;
    }
    // The window of the kind that the player's pointer reaches at the
    // screen point: the hand finds a window only where it is drawn.
    template <class T>
    static T* ReachedAt(TPoint point)
    {
        for (ui::CWindow* window : Manager().CollectWindowsAt(point, true)) {
            if (T* found = ui::WindowCast<T>(window))
                return found;
        }
        return nullptr;
    }
    // A point of the area where the pointer reaches the window, before any
    // other of its kind; (-1, -1) when there is none.
    template <class T>
    static TPoint ReachPoint(TWindow* window, const TRect& area = TRect{0, 0, 800, 600})
    {
        const TRect rect = window->GetScreenRect();
        for (int y = std::max(rect.mTop, area.mTop); y < std::min(rect.mBottom, area.mBottom); y += 2) {
            for (int x = std::max(rect.mLeft, area.mLeft); x < std::min(rect.mRight, area.mRight); x += 2) {
                if (ReachedAt<T>(TPoint{x, y}) == window)
                    return TPoint{x, y};
            }
        }
        return TPoint{-1, -1};
    }
    static TPoint Middle(TWindow* window)
    {
        const TRect rect = window->GetScreenRect();
        return TPoint{(rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2};
    }
    // The pointer comes to rest in the middle of the window for the frames
    // its pop-up or balloon takes to rise.
    void Hover(TWindow* window, int frames = 12)
    {
        ASSERT_NE(window, nullptr);
        const TPoint middle = Middle(window);
        Point(middle.x, middle.y);
        Mouse(kEventHover, middle.x, middle.y);
        Frames(frames);
    }

    // A pack of the first material bought from the shop that rises over its
    // counter.
    void BuyPackOfWood()
    {
        Hover(Find("Material00"));
        ClickOn(Cached(Slot::Minishop)->FindChild("Button_Buy", -1));
    }

    // The materials and workers each step asks for go to the site, which
    // finishes each step at once.
    void Build(engine::CStructure& structure)
    {
        Engine().SetInstantCompletion(true);
        for (int frame = 0; frame < 60 && !structure.IsComplete(); ++frame) {
            SupplySite(Engine(), structure);
            Frames(1, 16);
        }
        Engine().SetInstantCompletion(false);
    }

    // Places the level's first structure that the placing step puts on the
    // map (it takes the structure's type and answers the structure placed,
    // or null), then builds it at once.
    template <class Place>
    engine::CLevelMapStructure* PlaceAndBuild(Place place)
    {
        engine::CLevelMapStructure* structure = PlaceFirst(place);
        if (structure)
            Build(*structure);
        return structure;
    }
    // ... left to be built.
    template <class Place>
    engine::CLevelMapStructure* PlaceFirst(Place place)
    {
        Level().mBudget.AddMoney(5000);
        const core::CLevel& data = *engine::CGameEngine::GetLevelData();
        const core::CLevelMap& map = data.mMap;
        for (int group = 0; group < core::CLevelMap::kEnabledGroupCount; ++group) {
            for (int i = 0; i < map.mEnabledCount[group]; ++i) {
                const core::CStructure* definition = data.FindStructureById(map.mEnabled[group][i]);
                if (!definition)
                    continue;
                if (engine::CLevelMapStructure* structure = place(definition->mType))
                    return structure;
            }
        }
        return nullptr;
    }
    // ... on the first free spot.
    engine::CLevelMapStructure* PlaceAndBuild()
    {
        return PlaceAndBuild([](int32_t type) -> engine::CLevelMapStructure* {
            for (int y = 150; y < 500; y += 20) {
                for (int x = 100; x < 700; x += 20) {
                    engine::CLevelMapStructure* structure = Level().mMap.PrepareStructure(type);
                    if (structure && Level().TryPlaceStructure(structure, TPoint{x, y}) == engine::CLevel::kDone)
                        return structure;
                }
            }
            return nullptr;
        });
    }

    // The map's window of the kind that shows the entity.
    template <class T, class Entity>
    T* MapWindowOf(const Entity* entity, Entity* (T::*get)() const)
    {
        TWindow* map = Find("LevelMap");
        if (!map)
            return nullptr;
        for (TWindow* child : map->GetChildren()) {
            T* window = ui::WindowCast<T>(child);
            if (window && ui::IsWindowVisible(window) && (window->*get)() == entity)
                return window;
        }
        return nullptr;
    }
    // The level's first structure placed through the view and built, with
    // the middle of its picture on the map, where the player's pointer lets
    // go over it; null when it could not be built or the pointer reaches
    // another window there.
    engine::CLevelMapStructure* BuildWithinReach(TPoint* at)
    {
        engine::CLevelMapStructure* building = PlaceThroughTheView();
        if (!building || !building->IsComplete())
            return nullptr;
        Frames(20);
        auto* window = MapWindowOf<ui::CLevelStructure, engine::CStructure>(building, &ui::CLevelStructure::GetStructure);
        if (!window)
            return nullptr;
        *at = Middle(window);
        return ReachedAt<ui::CLevelStructure>(*at) == window ? building : nullptr;
    }

    // The level's first structure, placed as the player places it (the
    // level view in construction mode, a click on free ground in the
    // middle of the screen), then built at once.
    engine::CLevelMapStructure* PlaceThroughTheView()
    {
        return PlaceAndBuild([this](int32_t type) { return PlaceThroughTheView(type); });
    }
    // A structure of the type placed so, left to be built; null when none
    // could be.
    engine::CLevelMapStructure* PlaceThroughTheView(int32_t type)
    {
        auto* view = Cached<ui::CLevel>(Slot::Level);
        engine::CLevelMapStructure* structure = Level().mMap.PrepareStructure(type);
        if (!view || !structure || view->BeginConstruction(structure) != engine::CLevel::kDone)
            return nullptr;
        for (int y = 200; y < 380 && view->IsPlacing(); y += 20) {
            for (int x = 200; x < 440 && view->IsPlacing(); x += 20)
                ClickAt(x, y);
        }
        if (!view->IsPlacing())
            return structure;
        view->CancelConstruction(false);
        return nullptr;
    }

    // A structure chosen as the player chooses it, with the side panel's
    // Build, the build menu's tab and the structure's button, then placed
    // with a click on free ground of the view; null when none was placed.
    engine::CLevelMapStructure* PlaceFromTheMenu(const std::string& tab, const std::string& button)
    {
        std::vector<engine::CLevelMapStructure*> structures;
        Level().mMap.GetStructures(&structures, true);
        std::vector<bool> worked;
        for (const engine::CLevelMapStructure* structure : structures)
            worked.push_back(structure->IsActive() || structure->IsComplete());
        ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
        Frames(2);
        TWindow* menu = Cached(Slot::BuildPanel);
        ClickOn(menu->FindChild(("Button_" + tab).c_str(), -1));
        Frames(1);
        ClickOn(menu->FindChild(("Button_" + button).c_str(), -1));
        Frames(2);
        auto* view = Cached<ui::CLevel>(Slot::Level);
        for (int y = 200; y < 440 && view->IsPlacing(); y += 20) {
            for (int x = 100; x < 700 && view->IsPlacing(); x += 20) {
                ClickAt(x, y);
                Frames(1);
            }
        }
        Level().mMap.GetStructures(&structures, true);
        for (size_t i = 0; i < structures.size(); ++i) {
            if (structures[i]->IsActive() && (i >= worked.size() || !worked[i]))
                return structures[i];
        }
        return nullptr;
    }

    // A noble's request with the text of the label, opened over the level
    // as the engine opens it.
    void OpenRequest(const char* label)
    {
        std::snprintf(mRequestDefinition.mMessage, sizeof mRequestDefinition.mMessage, "%s", label);
        mRequest.mDefinition = &mRequestDefinition;
        Manager().OpenLevelRequest(&mRequest);
    }

    // The level won with the debug key, its result counted to the end.
    void WinAndCountTheResult()
    {
        mMain->OnKeyDown('W', 0);
        Frames(20);
        ClickOn(Cached(Slot::LevelContinue)->FindChild("Button_LevelContinue", -1));
        auto* flow = Cached<ui::CLevelFlow>(Slot::LevelFlow);
        ASSERT_NE(flow, nullptr);
        for (int i = 0; i < 400 && flow->GetState() < ui::CLevelFlow::kFinal; ++i)
            Frames(1);
        ASSERT_EQ(flow->GetState(), ui::CLevelFlow::kFinal);
        Frames(2);
    }

    // Carries workers of the kind from their lodging's panel, a click each,
    // and lets them go with a click at the screen point.
    void CarryWorkers(uint32_t type, int count, TPoint to)
    {
        TWindow* lodging = LodgingPanel(type);
        ASSERT_NE(lodging, nullptr);
        for (int i = 0; i < count; ++i)
            ClickOn(lodging);
        ASSERT_EQ(ui::GetCursor().mAttachment.mCount, count);
        Point(to.x, to.y);
        Frames(2);
        ClickAt(to.x, to.y);
        Frames(20);
    }
    // The first worker panel of the kind of worker, built or offered for
    // hire.
    TWindow* LodgingPanel(uint32_t type)
    {
        TWindow* row = Find("MainPanelBuildings");
        if (!row)
            return nullptr;
        for (TWindow* child : row->GetChildren()) {
            auto* panel = ui::WindowCast<ui::CMainPanelBuilding>(child);
            if (panel && ui::IsWindowVisible(panel) && panel->mResume && panel->mResume->mDefinition
                && panel->mResume->mDefinition->mId == type)
                return panel;
        }
        return nullptr;
    }
    // The shown one of a speech bubble's two sides, "<prefix>_Above" and
    // "<prefix>_Below".
    static TWindow* VisibleSide(TWindow* bubble, const std::string& prefix)
    {
        for (const char* side : {"_Above", "_Below"}) {
            TWindow* window = bubble->FindChild((prefix + side).c_str(), -1);
            if (window && ui::IsWindowVisible(window))
                return window;
        }
        return nullptr;
    }
    // The whole screen as the next frame draws it, against the golden image
    // "tests/game/ui/images/<name>.png".
    void ExpectScreen(const std::string& name) { ExpectScreenArea(name, TRect{0, 0, 800, 600}); }
    // The same, cut to the area of the screen.
    void ExpectScreenArea(const std::string& name, const TRect& area)
    {
        mManager->Invalidate();
        Idle();
        const int width = area.mRight - area.mLeft;
        const int height = area.mBottom - area.mTop;
        ExpectGoldenImage("tests/game/ui/images/" + name + ".png",
                          ReadBackBuffer(area.mLeft, area.mTop, width, height), width, height, 3, MQ_BUILD_DIR);
    }
};

// The shipped level of the number opened, its briefing accepted, before
// each test.
template <int Number>
class TPlayingLevelTest : public TShippedLevelTest {
protected:
    void SetUp() override
    {
        TShippedLevelTest::SetUp();
        if (!HasFatalFailure())
            OpenAndPlay(Number);
    }
};
