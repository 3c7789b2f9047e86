// The shipped level screen as a player sees it, against golden images: each
// picture is a real level opened through the screen manager on the shipped
// data and art, with the window of interest brought up the way the game
// brings it up: the briefing, a letter, a request, the pay day, a debt and
// the warning of wages it cannot pay, the result
// of a won level, a lodging's tooltip, the notices, the heads-up strip, the
// shop, the burglar, the sawmill, the wood game and the fruit game of each
// kind of tree.
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelcommitable.h"
#include "game/core/fruittree.h"
#include "game/engine/levelmapfruittree.h"
#include "game/ui/dialogs/fruitminigame.h"
#include "game/ui/level/levelevent.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelrequest.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "game/ui/panels/woodprocessingminigame.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>
#include <vector>

namespace {

using LevelScreenImageTest = TPlayingLevelTest<1>;
using BriefingImageTest = TShippedLevelTest;
// A level with its warehouse standing and a sawmill to build.
class StoreImageTest : public TPlayingLevelTest<23> {
protected:
    // The level's sawmill bought as the build menu buys it; null when it
    // cannot be.
    engine::CLevelMapProcessing* BuySawmill()
    {
        Level().mBudget.AddMoney(5000);
        std::vector<engine::CLevelMapProcessing*> sawmills;
        Level().mMap.GetProcessings(&sawmills, true);
        auto* panel = Cached<ui::CPanelProcessing>(Slot::PanelProcessing);
        if (sawmills.empty() || !panel || panel->BuildProcessing(sawmills[0]) != engine::CLevel::kDone)
            return nullptr;
        return sawmills[0];
    }

    // The pointer on the sawmill's building.
    void PointAtTheSawmill()
    {
        TWindow* building = Find("Processing00");
        ASSERT_NE(building, nullptr);
        ASSERT_TRUE(ui::IsWindowVisible(building));
        const TPoint over = Middle(building);
        Point(over.x, over.y);
        Frames(2);
    }
};

class BurglarImageTest : public StoreImageTest {
protected:
    // The bottom strip he climbs up to. The rest of the screen is left out:
    // with no real pointer the headless display keeps its own at (0, 0),
    // where hiding it for the hand leaves a mark.
    static constexpr TRect kStrip{0, 400, 800, 600};

    // The burglar of a theft of two units of wood, as the engine reports
    // it, up to the step; null when he never gets there.
    ui::CPanelWarehouseBurglar* BurglarAtStep(int step)
    {
        auto* burglar = Cached<ui::CPanelWarehouseBurglar>(Slot::Burglar);
        engine::CLevelCommitable* theft = Level().mCommitables.Acquire();
        if (!burglar || !theft)
            return nullptr;
        theft->Init(engine::CLevelCommitable::kMaterialTaken, 2, core::MakeId("MT01"), nullptr, nullptr);
        engine::CGameEngineChanges changes;
        changes.mFlags = engine::CGameEngineChanges::kTheft;
        changes.mNewCommitables = {theft};
        burglar->Notify(changes);
        for (int i = 0; i < 400 && burglar->GetStep() < step; ++i)
            Frames(1, 20);
        return burglar->GetStep() == step ? burglar : nullptr;
    }

    // A point of his opaque body, from the middle of his picture down.
    static bool FindBody(ui::CPanelWarehouseBurglar& burglar, TPoint* body)
    {
        const TRect rect = burglar.GetScreenRect();
        for (int y = (rect.mTop + rect.mBottom) / 2; y < rect.mBottom; y += 2) {
            for (int x = rect.mLeft; x < rect.mRight; x += 2) {
                if (burglar.ContainsPoint(TPoint{x, y}, true)) {
                    *body = TPoint{x, y};
                    return true;
                }
            }
        }
        return false;
    }
};

// A level with a tree of each kind: apple, pear, cherry and plum.
class FruitImageTest : public TPlayingLevelTest<17> {
protected:
    // The map's window of the level's first tree of the kind.
    ui::CLevelFruitTree* TreeOfType(int type)
    {
        for (TWindow* child : Find("LevelMap")->GetChildren()) {
            auto* tree = ui::WindowCast<ui::CLevelFruitTree>(child);
            const engine::CLevelMapFruitTree* entity = tree ? tree->GetEntity() : nullptr;
            if (entity && entity->GetDefinition() && entity->GetDefinition()->mType == type)
                return tree;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(BriefingImageTest, TheBriefingTellsWhatEarnsTheRoyalSeal)
{
    OpenLevel(5);
    Frames(24);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::LevelFlow)->FindChild("Text_Royal_Appeal", -1)));
    ExpectScreen("level_briefing");
}

TEST_F(LevelScreenImageTest, AnUnrolledEventLetterOverTheLevel)
{
    engine::CLevelCommitable* gift = Level().mCommitables.Acquire();
    ASSERT_NE(gift, nullptr);
    gift->Init(engine::CLevelCommitable::kEventMoney, 40, 0, &engine::CGameEngine::GetLevelData()->mEvents[0],
               nullptr);
    Manager().OpenLevelEvent(gift);
    Frames(2);
    auto* letter = Cached<ui::CLevelEvent>(Slot::LevelEvent);
    ASSERT_NE(letter, nullptr);
    // The small papyrus in the top right corner unrolls on a click.
    ClickAt(750, 110);
    Frames(40);
    ASSERT_EQ(letter->GetProgress(), 1.0f);
    ExpectScreen("level_letter");
}

TEST_F(LevelScreenImageTest, ARequestBubbleOverTheDarkenedLevel)
{
    OpenRequest("IDS_LEVEL01_START");
    Frames(20);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::LevelRequest)->FindChild("Button_Continue", -1)));
    ExpectScreen("level_request");
}


TEST_F(LevelScreenImageTest, ThePayDayFrameUnderTheBudgetSaysItOnce)
{
    // The first month runs out; a second later the frame has slid down
    // under the budget, where it stays for a few seconds.
    for (int i = 0; i < 1000 && Level().mBudget.mElapsedMonths < 1.0f; ++i)
        Frames(1, 100);
    ASSERT_GE(Level().mBudget.mElapsedMonths, 1.0f);
    Frames(10, 100);
    ExpectScreenArea("level_payday", TRect{0, 0, 440, 120});
}

TEST_F(LevelScreenImageTest, ADebtBesideTheCoinsAndTheWarningOfWagesItCannotPay)
{
    Level().mBudget.mMoney = -1234;
    for (int i = 0; i < 1000 && Level().mBudget.mElapsedMonths < 0.65f; ++i)
        Frames(1, 100);
    Frames(10, 100);
    ExpectScreenArea("level_wages_warning", TRect{0, 0, 440, 120});
}

TEST_F(LevelScreenImageTest, TheResultOfAWonLevelCountedToTheEndWithTheSeal)
{
    ASSERT_NE(PlaceAndBuild(), nullptr);
    // Appeal above the level's threshold of 20 earns the seal.
    Level().mAppeal = 25;
    WinAndCountTheResult();
    if (HasFatalFailure())
        return;
    ExpectScreen("level_result");
}

TEST_F(LevelScreenImageTest, TheTooltipOfTheBuildersLodging)
{
    TWindow* lodging = LodgingPanel(core::MakeId("BUIL"));
    ASSERT_NE(lodging, nullptr);
    const TPoint over = Middle(lodging);
    Point(over.x, over.y);
    // The pointer rests until the hover comes.
    Mouse(kEventHover, over.x, over.y);
    Frames(10);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::Tooltip)));
    ExpectScreenArea("level_tooltip", TRect{0, 400, 800, 600});
}

TEST_F(LevelScreenImageTest, TheNoticesOfACompletedObjectiveAndAMedal)
{
    ASSERT_NE(PlaceAndBuild(), nullptr);
    Manager().QueueMedalAchieved(4);
    Frames(20);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::ObjectiveCompleted)));
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::MedalAchieved)));
    ExpectScreen("level_notices");
}

TEST_F(LevelScreenImageTest, TheHeadsUpStripOfBudgetObjectivesAndCounters)
{
    // A few seconds into the level: the time bar has moved on.
    Frames(100);
    ExpectScreen("level_headsup");
}

TEST_F(LevelScreenImageTest, TheShopOpenAboveTheCounterUnderThePointer)
{
    TWindow* counter = Find("Material00");
    ASSERT_NE(counter, nullptr);
    const TPoint over = Middle(counter);
    Point(over.x, over.y);
    Frames(10);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::Minishop)));
    ExpectScreen("level_minishop");
}

TEST_F(BurglarImageTest, TheBurglarAtHisFifthStep)
{
    ASSERT_NE(BurglarAtStep(5), nullptr);
    ExpectScreen("level_burglar");
}

TEST_F(BurglarImageTest, TheHandOverTheBurglarAndHisFallAfterThePunch)
{
    ui::CPanelWarehouseBurglar* burglar = BurglarAtStep(3);
    ASSERT_NE(burglar, nullptr);
    TPoint body;
    ASSERT_TRUE(FindBody(*burglar, &body));
    // Over him the hand stands in for the hidden pointer.
    Point(body.x, body.y);
    Frames(1, 20);
    ASSERT_TRUE(burglar->IsHandShown());
    ExpectScreenArea("level_burglar_hand", kStrip);

    Mouse(kEventLeftDown, body.x, body.y);
    Mouse(kEventLeftUp, body.x, body.y);
    ASSERT_TRUE(burglar->IsPunched());
    // Half a second into the punch, then just knocked out (the punch
    // takes 2.7 s), before he fades.
    Frames(25, 20);
    ExpectScreenArea("level_burglar_punched", kStrip);
    Frames(115, 20);
    ASSERT_TRUE(ui::IsWindowVisible(burglar));
    ExpectScreenArea("level_burglar_knockedout", kStrip);
}

TEST_F(StoreImageTest, TheSawmillBeingBuiltUnderThePointerWaitsForItsWorkers)
{
    engine::CLevelMapProcessing* sawmill = BuySawmill();
    ASSERT_NE(sawmill, nullptr);
    Frames(10);
    ASSERT_TRUE(sawmill->HasMissingWorkers());
    // The building's first step, lit up under the pointer, with the icon
    // of the worker it lacks.
    PointAtTheSawmill();
    ExpectScreen("level_sawmill");
}

TEST_F(StoreImageTest, TheWoodGameInItsReleaseWindow)
{
    engine::CLevelMapProcessing* sawmill = BuySawmill();
    ASSERT_NE(sawmill, nullptr);
    Build(*sawmill);
    ASSERT_TRUE(sawmill->IsComplete());
    engine::CGameEngine::GetMaterialManager()->AddMaterial(core::MakeId("MT01"), 10);
    Frames(10);

    // The pointer on the sawmill's panel opens the game; the saw is held
    // until its release window.
    PointAtTheSawmill();
    auto* game = Cached<ui::CWoodProcessingMiniGame>(Slot::WoodProcessingMiniGame);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(game));
    const TPoint saw = Middle(game->FindChild("Bitmap_Click", -1));
    Point(saw.x, saw.y);
    Mouse(kEventLeftDown, saw.x, saw.y);
    for (int i = 0; i < 100 && game->GetState() != ui::CWoodProcessingMiniGame::kReleaseWindow; ++i)
        Frames(1, 20);
    ASSERT_EQ(game->GetState(), ui::CWoodProcessingMiniGame::kReleaseWindow);
    ExpectScreen("level_woodgame");
}

TEST_F(FruitImageTest, EachTreesGameDropsItsOwnFruit)
{
    auto* game = Cached<ui::CFruitMiniGame>(Slot::FruitMiniGame);
    ASSERT_NE(game, nullptr);
    const char* const kinds[] = {"apple", "pear", "cherry", "plum"};
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(kinds[type - 1]);
        ui::CLevelFruitTree* tree = TreeOfType(type);
        ASSERT_NE(tree, nullptr);
        // The game opened for the tree as accepting the gardeners opens
        // it, its first fruits falling after two seconds.
        Engine().GetRandom().Seed(7);
        Manager().OpenFruitMiniGame(tree);
        Point(400, 400);
        Frames(40);
        ASSERT_TRUE(ui::IsWindowVisible(game));
        ExpectScreenArea(std::string("level_fruitgame_") + kinds[type - 1], game->GetScreenRect());
        game->Hide();
        Frames(20);
        ASSERT_FALSE(ui::IsWindowVisible(game));
    }
}
