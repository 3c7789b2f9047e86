// What the shipped levels promise, met on their screens: the fruit trees
// (the one the fruit tip points at among them) and the ruins to demolish
// stand where the player sees them without scrolling and where the pointer
// reaches them, a builder taken to a ruin
// offers its demolition, the burglar of the burglars' level comes, and the
// letters' level brings a letter, named alike by its briefing and the
// estate map's note, and the living quarters a level asks for are offered
// by the build panel.
#include "core/windows/text.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/levelmapstructure.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t kBuilders = core::MakeId("BUIL");
// The part of the map seen before any scrolling: below the budget bar and
// above the side panel.
constexpr TRect kFirstView{0, 70, 800, 480};

class LevelFeaturesTest : public TShippedLevelTest, public ::testing::WithParamInterface<int> {
protected:
    // The window stands wholly in the first view, and the pointer reaches
    // its picture there rather than a panel over it.
    template <class T>
    void ExpectInTheFirstView(TWindow* window)
    {
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsOnScreen(window));
        const TRect rect = window->GetScreenRect();
        EXPECT_GE(rect.mLeft, kFirstView.mLeft);
        EXPECT_GE(rect.mTop, kFirstView.mTop);
        EXPECT_LE(rect.mRight, kFirstView.mRight);
        EXPECT_LE(rect.mBottom, kFirstView.mBottom);
        EXPECT_GE(ReachPoint<T>(window, kFirstView).x, 0);
    }

    // The fruit tree's window among the view's windows.
    static ui::CLevelFruitTree* TreeWindow(TWindow* parent, const engine::CLevelMapFruitTree* tree)
    {
        for (TWindow* child : parent->GetChildren()) {
            auto* window = ui::WindowCast<ui::CLevelFruitTree>(child);
            if (window && window->GetEntity() == tree)
                return window;
            if (ui::CLevelFruitTree* found = TreeWindow(child, tree))
                return found;
        }
        return nullptr;
    }

    // A label of the window, as drawn.
    static std::string Label(TWindow* window)
    {
        const TText* text = ui::WindowCast<TText>(window, &TText::Create);
        return text ? text->GetLabel().CStr() : std::string();
    }

    // Runs the game until the window shows, at most the seconds of game
    // time; whether it showed.
    bool RunUntilShown(TWindow* window, int seconds)
    {
        for (int frame = 0; frame < seconds * 20 && !IsOnScreen(window); ++frame)
            Frames(1);
        return IsOnScreen(window);
    }
};

class FruitTreeLevelTest : public LevelFeaturesTest { };
class RuinLevelTest : public LevelFeaturesTest { };

TEST_P(FruitTreeLevelTest, EveryFruitTreeStandsInTheFirstView)
{
    OpenAndPlay(GetParam());
    std::vector<engine::CLevelMapFruitTree*> trees;
    ASSERT_GT(Level().mMap.GetFruitTrees(&trees, true), 0);
    for (engine::CLevelMapFruitTree* tree : trees) {
        SCOPED_TRACE(tree->GetLevelId());
        ExpectInTheFirstView<ui::CLevelFruitTree>(TreeWindow(Cached(Slot::Level), tree));
    }
    // The fruit tip points at the tree by this name.
    ExpectInTheFirstView<ui::CLevelFruitTree>(ui::WindowCast<ui::CLevelFruitTree>(Find("fruittree98")));
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, FruitTreeLevelTest, ::testing::Values(6, 17, 18, 19, 25, 31));

TEST_P(RuinLevelTest, EveryRuinStandsInTheFirstViewAndABuilderOffersItsDemolition)
{
    OpenAndPlay(GetParam());
    // The structures the level file raised before play are its ruins.
    std::vector<engine::CLevelMapStructure*> structures;
    Level().mMap.GetStructures(&structures, true);
    auto* view = Cached<ui::CLevel>(Slot::Level);
    int ruins = 0;
    for (engine::CLevelMapStructure* structure : structures) {
        if (!structure->IsComplete() || structure->IsPlayerBuilt())
            continue;
        ++ruins;
        SCOPED_TRACE(structure->GetLevelId());
        ExpectInTheFirstView<ui::CLevelStructure>(view->FindStructureWindow(structure));
    }
    ASSERT_GT(ruins, 0);
    // The first ruin's window takes a builder and asks about demolishing.
    for (engine::CLevelMapStructure* structure : structures) {
        if (!structure->IsComplete() || structure->IsPlayerBuilt())
            continue;
        const TPoint ruin = ReachPoint<ui::CLevelStructure>(view->FindStructureWindow(structure), kFirstView);
        ASSERT_GE(ruin.x, 0);
        CarryWorkers(kBuilders, 1, ruin);
        TWindow* demolish = Cached(Slot::Demolish);
        EXPECT_TRUE(IsOnScreen(demolish));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, RuinLevelTest, ::testing::Values(8, 14, 26, 28, 29, 32, 34));

// The levels whose objectives ask for one more of the living quarters: the
// build panel's first tab offers one, and building it ticks an objective.
class LivingQuartersLevelTest : public LevelFeaturesTest { };

TEST_P(LivingQuartersLevelTest, TheBuildPanelOffersTheLivingQuartersTheObjectivesAskFor)
{
    OpenAndPlay(GetParam());
    Level().mBudget.AddMoney(5000);
    TWindow* list = Cached(Slot::Objectives);
    const auto ticked = [&] {
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            TWindow* line = list->FindChild(("MainObjective0" + std::to_string(i)).c_str(), -1);
            count += IsOnScreen(line) && IsOnScreen(line->FindChild("Bitmap_Checked", -1));
        }
        return count;
    };
    const int before = ticked();

    ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
    Frames(2);
    TWindow* menu = Cached(Slot::BuildPanel);
    ClickOn(menu->FindChild("Button_Tab1", -1));
    Frames(1);
    std::string offered;
    for (const char* name : {"Chateau", "Stable", "GuestHouse", "ServantsHouse", "Chapel"}) {
        auto* button = ui::WindowCast<ui::CButton>(menu->FindChild((std::string("Button_") + name).c_str(), -1));
        if (button && button->IsEnabled() && IsOnScreen(button)) {
            offered = name;
            break;
        }
    }
    ClickOn(menu->FindChild("Button_Tab1_Cancel", -1));
    Frames(2);
    ASSERT_FALSE(offered.empty()) << "the living quarters' tab offers nothing";

    engine::CLevelMapStructure* structure = PlaceFromTheMenu("Tab1", offered);
    ASSERT_NE(structure, nullptr) << offered;
    Build(*structure);
    Frames(20);
    EXPECT_GT(ticked(), before);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LivingQuartersLevelTest, ::testing::Values(15, 16));

TEST_F(LevelFeaturesTest, TheBurglarsLevelBringsItsBurglarEarly)
{
    OpenAndPlay(12);
    EXPECT_TRUE(RunUntilShown(Cached(Slot::Burglar), 60));
}

TEST_F(LevelFeaturesTest, TheLettersLevelSaysSoAndBringsALetterEarly)
{
    OpenLevel(5);
    Frames(24);
    auto* flow = Cached<ui::CWindow>(Slot::LevelFlow);
    const std::string briefing = Label(flow->FindChild("Text_Chat_Bobble", -1));
    EXPECT_NE(briefing.find("Letters"), std::string::npos) << briefing;
    // The estate map's note on the level says the same.
    EXPECT_EQ(flow->LookupString("IDS_LEVEL_5_MESSAGE_START").CStr(), briefing);
    ClickOn(flow->FindChild("Button_Accept", -1));
    Frames(12);
    EXPECT_TRUE(RunUntilShown(Cached(Slot::LevelEvent), 60));
}

} // namespace
