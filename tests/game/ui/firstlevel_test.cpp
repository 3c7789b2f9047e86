// The first level played through the screen manager on the shipped data:
// the briefing accepted, a structure placed and built, the debug win with
// its fireworks, the result sequence after Continue, and Continue leading
// on to the story.
#include "core/windows/text.h"
#include "game/engine/level.h"
#include "game/engine/materialmanager.h"
#include "game/engine/profiles.h"
#include "game/engine/workermanager.h"
#include "game/ui/gamemain.h"
#include "game/ui/level.h"
#include "game/ui/levelflow.h"
#include "game/ui/leveloverlay.h"
#include "game/ui/leveloverlaylayer.h"
#include "tests/game/ui/screenfixture.h"

#include <string>

namespace {

using Slot = ui::CWindowManager::Slot;

class FirstLevelTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        UseShippedAssets();
        if (HasFatalFailure())
            return;
        for (const TGameWindowType& type : GetGameWindowTypes())
            mManager->AddWindowType(type.mName, type.mFactory);
        // The debug keys, and no tutorial in the way.
        SetConfig("cheatmode", "1");
        Manager().SetTutorialsSkipped(true);
        engine::CProfiles& profiles = Engine().GetProfiles();
        ASSERT_TRUE(profiles.CreateProfile("Ann"));

        Engine().LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
        for (int progress = 0, calls = 0; !engine::CGameEngine::GetCore()->IsLoaded() && calls < 20; ++calls)
            ASSERT_TRUE(Engine().LoadGameDataStep(progress));
        for (int progress = 0, calls = 0; calls < 1000 && Engine().LoadGameAssetsStep(progress); ++calls) {
        }
        // The level loads in steps as the load screen runs them; the last
        // asset step starts it.
        Engine().LoadLevel("levels/level1.map", 1, false);
        for (int progress = 0, calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
            Engine().LoadLevelStep(progress);
        ASSERT_TRUE(Engine().IsLevelDataLoaded());
        for (int progress = 0, calls = 0; !Engine().GetAssets().AreLevelAssetsLoaded() && calls < 1000; ++calls)
            Engine().LoadLevelAssetsStep(progress, false);
        ASSERT_NE(engine::CGameEngine::GetLevel(), nullptr);
        Manager().OpenLevelScreen();
    }

    static engine::CGameEngine& Engine() { return engine::GetGameEngine(); }
    static engine::CLevel& Level() { return *engine::CGameEngine::GetLevel(); }
    static ui::CWindowManager& Manager() { return ui::GetWindowManager(); }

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

    ui::CLevelFlow* Flow() { return ui::WindowCast<ui::CLevelFlow>(Manager().GetCached(Slot::LevelFlow)); }

    // A left click in the middle of the window, as the player makes it.
    void ClickOn(TWindow* window)
    {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ui::IsWindowVisible(window)) << window->GetName().CStr();
        TRect rect = window->GetRect();
        TPoint middle{(rect.mRight - rect.mLeft) / 2, (rect.mBottom - rect.mTop) / 2};
        window->ClientToScreen(middle);
        ui::GetCursor().OnMouseMove(middle.x, middle.y);
        Mouse(kEventMouseMove, middle.x, middle.y);
        Mouse(kEventLeftDown, middle.x, middle.y);
        Mouse(kEventLeftUp, middle.x, middle.y);
    }
    TWindow* FlowChild(const char* name) { return Flow() ? Flow()->FindChild(name, -1) : nullptr; }

    // The materials and workers each step asks for go to the site, which
    // finishes each step at once.
    void Build(engine::CLevelMapStructure& structure)
    {
        engine::CWorkerManager& workers = *Engine().GetWorkerManager();
        Engine().SetInstantCompletion(true);
        for (int frame = 0; frame < 60 && !structure.IsComplete(); ++frame) {
            // Its materials, bought as the shop would.
            engine::CStructure::TCostList materials;
            structure.GetMaterialsToPay(&materials, true);
            for (const core::CCost* cost : materials) {
                if (cost->mMaterial)
                    Engine().GetMaterialManager()->AddMaterial(cost->mMaterial->mId, cost->mAmount);
            }
            engine::CStructure::TCostList missing;
            structure.GetMissingWorkers(&missing, true);
            for (const core::CCost* cost : missing) {
                if (!cost->mWorker)
                    continue;
                // The kinds the level has not hired yet come as the shop
                // would send them.
                workers.HireWorkers(cost->mWorker->mType, cost->mAmount);
                workers.AssignWorkers(cost->mWorker->mType, &structure, cost->mAmount);
            }
            Frames(1, 16);
        }
        Engine().SetInstantCompletion(false);
    }

    // Places the level's first structure on the first free spot and builds
    // it at once.
    engine::CLevelMapStructure* PlaceAndBuild()
    {
        engine::CLevel& level = Level();
        level.mBudget.AddMoney(5000);
        const core::CLevel& data = *engine::CGameEngine::GetLevelData();
        const core::CLevelMap& map = data.mMap;
        for (int group = 0; group < core::CLevelMap::kEnabledGroupCount; ++group) {
            for (int i = 0; i < map.mEnabledCount[group]; ++i) {
                const core::CStructure* definition = data.FindStructureById(map.mEnabled[group][i]);
                if (!definition)
                    continue;
                for (int y = 150; y < 500; y += 20) {
                    for (int x = 100; x < 700; x += 20) {
                        engine::CLevelMapStructure* structure = level.mMap.PrepareStructure(definition->mType);
                        if (structure && level.TryPlaceStructure(structure, TPoint{x, y}) == engine::CLevel::kDone) {
                            Build(*structure);
                            return structure;
                        }
                    }
                }
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(FirstLevelTest, TheBriefingTheWinAndItsResultsLeadOnToTheStory)
{
    // The level opens with the briefing over the paused game.
    Frames(2);
    ui::CLevelFlow* flow = Flow();
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(ui::IsWindowVisible(flow));
    EXPECT_TRUE(Engine().GetClock().IsPaused());
    // The screen rises out of black over a second; clicks wait for it.
    Frames(22);
    EXPECT_FALSE(Manager().IsFading());
    ClickOn(FlowChild("Button_Accept"));
    Frames(12);
    EXPECT_FALSE(ui::IsWindowVisible(flow));
    EXPECT_FALSE(Engine().GetClock().IsPaused());

    engine::CLevelMapStructure* structure = PlaceAndBuild();
    ASSERT_NE(structure, nullptr);
    EXPECT_TRUE(structure->IsComplete());

    // The debug key wins the level: fireworks over the view and the
    // level's Continue button.
    mMain->OnKeyDown('W', 0);
    Frames(20);
    EXPECT_TRUE(Level().AreObjectivesDone());
    ui::CLevelOverlay* overlay = Manager().GetLevelOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_GT(overlay->GetLayer(ui::CLevelOverlay::kTopLayer)->CountAnimations(), 0);
    TWindow* levelContinue = Manager().GetCached(Slot::LevelContinue);
    ASSERT_NE(levelContinue, nullptr);
    EXPECT_TRUE(ui::IsWindowVisible(levelContinue));

    // Continue ends the fireworks and opens the result sequence, which is
    // stored in the player's profile.
    ClickOn(levelContinue->FindChild("Button_LevelContinue", -1));
    Frames(2);
    ASSERT_EQ(Flow(), flow);
    EXPECT_TRUE(ui::IsWindowVisible(flow));
    EXPECT_EQ(flow->GetState(), 0);
    engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetInt("reached", 0), 1);

    for (int i = 0; i < 400 && flow->GetState() < ui::CLevelFlow::kFinal; ++i)
        Frames(1);
    EXPECT_EQ(flow->GetState(), ui::CLevelFlow::kFinal);
    Frames(1);
    const TText* total = ui::WindowCast<TText>(FlowChild("Text_Total_Value"), &TText::Create);
    ASSERT_NE(total, nullptr);
    EXPECT_NE(std::string(total->GetLabel().CStr()), "0");

    // Continue fades to black and the level's after-level story follows.
    ClickOn(FlowChild("Button_Continue"));
    Frames(15);
    EXPECT_NE(Manager().GetCached(Slot::Story), nullptr);
    EXPECT_EQ(Manager().GetCached(Slot::Level), nullptr);
}
