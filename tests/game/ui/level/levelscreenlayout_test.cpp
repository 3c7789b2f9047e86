// Where the shipped level screen puts its panels on the first level, after
// the briefing: each window the player is meant to see lies on the screen.
// Sites side by side keep their displays' markers apart.
// On the first four levels no tutorial step's panel covers a button it
// asks the player to press.
#include "core/graphics/texture.h"
#include "game/tutorials/tutorial.h"
#include "game/tutorials/tutorialmanager.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelstructureminihud.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

const TRect kScreen{0, 0, 800, 600};

bool OnScreen(const TRect& rect)
{
    return rect.mLeft >= kScreen.mLeft && rect.mTop >= kScreen.mTop && rect.mRight <= kScreen.mRight &&
           rect.mBottom <= kScreen.mBottom && rect.mLeft < rect.mRight && rect.mTop < rect.mBottom;
}

bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.mLeft >= outer.mLeft && inner.mRight <= outer.mRight && inner.mTop >= outer.mTop &&
           inner.mBottom <= outer.mBottom;
}

bool Overlap(const TRect& a, const TRect& b)
{
    return a.mLeft < b.mRight && b.mLeft < a.mRight && a.mTop < b.mBottom && b.mTop < a.mBottom;
}

std::string Describe(const TRect& rect)
{
    return std::to_string(rect.mLeft) + "," + std::to_string(rect.mTop) + ".." + std::to_string(rect.mRight) +
           "," + std::to_string(rect.mBottom);
}

class LevelScreenLayoutTest : public TPlayingLevelTest<1> {
protected:
    // Siblings are drawn from the last made to the first made, so the
    // window made earlier lies beneath.
    static bool DrawnBeneath(TWindow* lower, TWindow* upper)
    {
        const auto& siblings = upper->GetParent()->GetChildren();
        const auto at = [&](TWindow* window) { return std::find(siblings.begin(), siblings.end(), window); };
        return lower->GetParent() == upper->GetParent() && at(lower) != siblings.end() && at(upper) != siblings.end()
               && std::distance(siblings.begin(), at(upper)) < std::distance(siblings.begin(), at(lower));
    }
};

// A step of a tutorial whose panel asks for a press of the button; the
// window the button stands in where its name is not the only one; the
// window the pointer rests on first where the button stands in a pop-up
// that opens over it.
struct TAskedButton {
    int mStep;
    const char* mButton;
    const char* mHolder = nullptr;
    const char* mRestOn = nullptr;
};
struct TTutorialButtons {
    int mLevel;
    std::vector<TAskedButton> mAsked;
};

void PrintTo(const TTutorialButtons& buttons, std::ostream* out)
{
    *out << "tutorial " << buttons.mLevel;
}

class TutorialPanelPlaceTest : public TShippedLevelTest, public testing::WithParamInterface<TTutorialButtons> {
protected:
    TutorialPanelPlaceTest() { mNewPlayer = true; }

    // The running tutorial brought to the step as the player's actions
    // bring it, and the step's panel shown.
    void GoToStep(int step)
    {
        engine::CTutorial& tutorial = *Engine().GetTutorials().GetCurrentTutorial();
        while (tutorial.mIndex < step && !tutorial.mFinished)
            tutorial.GetStep(tutorial.mIndex)->Advance();
        Frames(2);
        ASSERT_EQ(Engine().GetTutorials().GetStepIndex(), step);
    }

    // What the panel covers: the character's picture and the speech
    // background beside it, with its text and Skip button.
    static TRect Bubble(ui::CTutorial& panel)
    {
        TRect bubble = panel.FindChild("Bitmap_Background", -1)->GetScreenRect();
        for (const char* name : {"Bitmap_Character00", "Bitmap_Character01"}) {
            TWindow* character = Manager().FindWindowByName(name);
            if (ui::IsWindowVisible(character))
                bubble.SetUnion(bubble, character->GetScreenRect());
        }
        return bubble;
    }
};

} // namespace

TEST_F(LevelScreenLayoutTest, TheWarehouseCountersLieInsideTheWarehouseAndTheShopOpensOnScreen)
{
    TWindow* warehouse = Cached(Slot::Warehouse);
    ASSERT_NE(warehouse, nullptr);
    const TRect store = warehouse->GetScreenRect();
    EXPECT_TRUE(OnScreen(store)) << Describe(store);
    // The first level has three raw materials to count.
    int shown = 0;
    for (int i = 0; i < 5; ++i) {
        TWindow* counter = Find(("Material0" + std::to_string(i)).c_str());
        ASSERT_NE(counter, nullptr);
        if (!ui::IsWindowVisible(counter))
            continue;
        ++shown;
        const TRect rect = counter->GetScreenRect();
        EXPECT_TRUE(Inside(rect, store))
            << "Material0" << i << " at " << Describe(rect) << " outside the warehouse at " << Describe(store);
    }
    EXPECT_EQ(shown, 3);

    TWindow* first = Find("Material00");
    const TPoint over = Middle(first);
    Point(over.x, over.y);
    Frames(10);
    TWindow* shop = Cached(Slot::Minishop);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(shop));
    EXPECT_TRUE(OnScreen(shop->GetScreenRect())) << Describe(shop->GetScreenRect());
}

TEST_F(LevelScreenLayoutTest, EachCounterShowsItsMaterialsIconAboveItsStock)
{
    const auto drawn = [this](const TRect& area) {
        mManager->Invalidate();
        Frames(1);
        return ReadBackBuffer(area.mLeft, area.mTop, area.mRight - area.mLeft, area.mBottom - area.mTop);
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* counter = ui::WindowCast<ui::CMainPanelMaterial>(Find(("Material0" + std::to_string(i)).c_str()));
        ASSERT_NE(counter, nullptr);
        ASSERT_TRUE(ui::IsWindowVisible(counter));
        ASSERT_NE(counter->GetIcon(), nullptr);
        // The icon's upper part, above the stock text: what the counter
        // draws there goes when the counter is moved away.
        const TRect rect = counter->GetScreenRect();
        const TRect icon{rect.mLeft, rect.mTop + 3, rect.mLeft + counter->GetIcon()->GetWidth(), rect.mTop + 40};
        const std::vector<uint32_t> shown = drawn(icon);
        const TRect place = counter->GetRect();
        counter->MoveTo(place.mLeft, place.mTop + 200);
        const std::vector<uint32_t> away = drawn(icon);
        counter->MoveTo(place.mLeft, place.mTop);
        EXPECT_NE(shown, away);
    }
}

TEST_F(LevelScreenLayoutTest, AfterTheBriefingTheObjectivesShowInsideTheBudgetStrip)
{
    TWindow* objectives = Cached(Slot::Objectives);
    TWindow* budget = Cached(Slot::Budget);
    ASSERT_NE(objectives, nullptr);
    ASSERT_NE(budget, nullptr);
    ASSERT_EQ(objectives->GetParent(), budget);
    const TRect panel = objectives->GetScreenRect();
    EXPECT_TRUE(OnScreen(panel)) << Describe(panel);
    EXPECT_TRUE(Inside(panel, budget->GetScreenRect())) << Describe(panel);
    // The budget's own board keeps to its side of the strip.
    TWindow* board = budget->GetParent()->FindChild("Bitmap_Background", 1);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(Overlap(board->GetScreenRect(), panel)) << Describe(board->GetScreenRect());
    // The first level has two objectives; each line lies in the panel.
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
        TWindow* line = objectives->FindChild(("MainObjective0" + std::to_string(i)).c_str(), 1);
        ASSERT_NE(line, nullptr);
        if (!ui::IsWindowVisible(line))
            continue;
        ++shown;
        EXPECT_TRUE(Inside(line->GetScreenRect(), panel)) << "MainObjective0" << i << " at "
                                                           << Describe(line->GetScreenRect());
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(LevelScreenLayoutTest, ThePaydayAndSealFramesWaitBehindTheBudgetsBoard)
{
    TWindow* budget = Cached(Slot::Budget);
    ASSERT_NE(budget, nullptr);
    TWindow* strip = budget->GetParent();
    TWindow* board = strip->FindChild("Bitmap_Background", 1);
    ASSERT_NE(board, nullptr);
    for (const char* name : {"Bitmap_Payday_Frame", "Bitmap_RoyalSeal_Frame"}) {
        SCOPED_TRACE(name);
        TWindow* frame = strip->FindChild(name, 1);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(Inside(frame->GetScreenRect(), board->GetScreenRect())) << Describe(frame->GetScreenRect());
        EXPECT_TRUE(DrawnBeneath(frame, board));
    }
}

TEST_F(LevelScreenLayoutTest, TheWonLevelsContinueLeavesTheSupportPanelsButtonsFree)
{
    mMain->OnKeyDown('W', 0);
    Frames(20);
    TWindow* levelContinue = Cached(Slot::LevelContinue);
    ASSERT_NE(levelContinue, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(levelContinue));
    const TRect shown = levelContinue->GetScreenRect();
    EXPECT_TRUE(OnScreen(shown)) << Describe(shown);
    for (const char* name : {"Button_Menu", "Button_Build"}) {
        TWindow* button = Find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(Overlap(shown, button->GetScreenRect()))
            << name << " at " << Describe(button->GetScreenRect()) << " under " << Describe(shown);
    }
}

// The first level won by building and the debug key, its result counted to
// the end.
// Sites packed as tightly as the map lets the player put them, all under
// work: no marker of a site's display (worker, count, clock, badge) lies on
// another, of the same site or of a neighbour's.
TEST_F(LevelScreenLayoutTest, TheDisplaysOfSitesSideBySideKeepTheirMarkersApart)
{
    Level().mBudget.AddMoney(5000);
    const core::CLevel& data = *engine::CGameEngine::GetLevelData();
    int32_t type = -1;
    for (int group = 0; group < core::CLevelMap::kEnabledGroupCount && type < 0; ++group) {
        for (int i = 0; i < data.mMap.mEnabledCount[group] && type < 0; ++i) {
            const core::CStructure* definition = data.FindStructureById(data.mMap.mEnabled[group][i]);
            if (definition && definition->mSizeX == 2 && definition->mSizeY == 2)
                type = definition->mType;
        }
    }
    ASSERT_GE(type, 0);
    // Row after row from the top left, each site clicked onto the first
    // free spot.
    auto* view = Cached<ui::CLevel>(Slot::Level);
    ASSERT_NE(view, nullptr);
    TWindow* map = view->FindChild("LevelMap", -1);
    ASSERT_NE(map, nullptr);
    std::vector<engine::CLevelMapStructure*> sites;
    for (int placed = 0; placed < 6; ++placed) {
        engine::CLevelMapStructure* site = Level().mMap.PrepareStructure(type);
        ASSERT_NE(site, nullptr);
        ASSERT_EQ(view->BeginConstruction(site), engine::CLevel::kDone);
        TPoint spot{0, 0};
        for (int y = 200; y < 440 && spot.x == 0; y += 2) {
            for (int x = 200; x < 440 && spot.x == 0; x += 2) {
                if (Level().CheckPlacementAt(site, TPoint{x, y}) == engine::CLevel::kDone)
                    spot = TPoint{x, y};
            }
        }
        ASSERT_NE(spot.x, 0) << placed;
        TPoint click{spot.x + site->mCenterOffset.x, spot.y + site->mCenterOffset.y};
        map->ClientToScreen(click);
        ClickAt(click.x, click.y);
        ASSERT_FALSE(view->IsPlacing()) << placed;
        ASSERT_EQ(site->GetPosition().x, spot.x);
        sites.push_back(site);
    }
    for (int frame = 0; frame < 20; ++frame) {
        for (engine::CLevelMapStructure* site : sites)
            SupplySite(Engine(), *site);
        Frames(1);
    }
    Frames(20);

    std::vector<std::pair<TRect, std::string>> markers;
    int clocks = 0;
    std::vector<TWindow*> pending{Cached(Slot::Level)};
    while (!pending.empty()) {
        TWindow* window = pending.back();
        pending.pop_back();
        for (TWindow* child : window->GetChildren())
            pending.push_back(child);
        auto* display = ui::WindowCast<ui::CLevelStructureMiniHud>(window);
        if (!display || !ui::IsWindowVisible(display))
            continue;
        const TRect at = display->GetScreenRect();
        const std::string name = display->GetName().CStr();
        const std::pair<const char*, bool> parts[] = {{"Bitmap_Units", display->AreUnitsShown()},
                                                      {"Text_Units", display->AreUnitsShown()},
                                                      {"Bitmap_Alert", display->GetAlertAlpha() > 0.0f},
                                                      {"Bitmap_Demolish", display->GetDemolishAlpha() > 0.0f}};
        for (const auto& [part, shown] : parts) {
            if (TWindow* marker = display->FindChild(part, -1); marker && shown)
                markers.emplace_back(marker->GetScreenRect(), name + " " + part);
        }
        const TRect clock = display->GetClockRect();
        if (clock.mRight > clock.mLeft) {
            ++clocks;
            markers.emplace_back(TRect{clock.mLeft + at.mLeft, clock.mTop + at.mTop, clock.mRight + at.mLeft,
                                       clock.mBottom + at.mTop},
                                 name + " clock");
        }
    }
    EXPECT_GE(clocks, 4);
    for (size_t i = 0; i < markers.size(); ++i) {
        for (size_t j = i + 1; j < markers.size(); ++j) {
            EXPECT_FALSE(Overlap(markers[i].first, markers[j].first))
                << markers[i].second << " " << Describe(markers[i].first) << " on " << markers[j].second << " "
                << Describe(markers[j].first);
        }
    }
}

class LevelResultLayoutTest : public TPlayingLevelTest<1> {
protected:
    void SetUp() override
    {
        TPlayingLevelTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(PlaceAndBuild(), nullptr);
        WinAndCountTheResult();
    }

    static TRect Rect(const char* name) { return Cached(Slot::LevelFlow)->FindChild(name, -1)->GetScreenRect(); }
};

TEST_F(LevelResultLayoutTest, TheNoblesBubbleStaysClearOfTheResultPapyrusAndTheRuleSpansItsRows)
{
    const TRect papyrus = Rect("Papyrus_Clipper");
    const TRect bubble = Rect("Bitmap_Chat_Bubble");
    EXPECT_TRUE(OnScreen(bubble)) << Describe(bubble);
    EXPECT_FALSE(Overlap(bubble, papyrus)) << Describe(bubble) << " under " << Describe(papyrus);
    EXPECT_TRUE(Inside(Rect("Text_Chat_Bobble"), bubble));
    // The rule above the total is a line as wide as the rows it closes.
    const TRect rule = Rect("Bitmap_Separator");
    const TRect row = Rect("Text_Total");
    const TRect value = Rect("Text_Total_Value");
    EXPECT_LE(rule.mLeft, row.mLeft);
    EXPECT_GE(rule.mRight, value.mRight);
    EXPECT_LE(rule.mBottom - rule.mTop, 4);
    EXPECT_LE(rule.mBottom, row.mTop);
}

TEST_P(TutorialPanelPlaceTest, NoStepsPanelCoversTheButtonItAsksFor)
{
    OpenAndPlay(GetParam().mLevel);
    auto* panel = ui::WindowCast<ui::CTutorial>(Manager().GetCached(Slot::Tutorial));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(Engine().GetTutorials().GetTutorialNumber(), GetParam().mLevel - 1);
    for (const TAskedButton& asked : GetParam().mAsked) {
        SCOPED_TRACE("step " + std::to_string(asked.mStep) + ", " + asked.mButton);
        GoToStep(asked.mStep);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(panel->IsVisible());
        if (asked.mRestOn) {
            TWindow* under = Manager().FindWindowByName(asked.mRestOn);
            ASSERT_NE(under, nullptr);
            const TPoint middle = Middle(under);
            Point(middle.x, middle.y);
            Frames(20);
        }
        TWindow* holder = asked.mHolder ? Manager().FindWindowByName(asked.mHolder) : ui::GetMainWindow();
        ASSERT_NE(holder, nullptr);
        TWindow* button = holder->FindChild(asked.mButton, -1);
        ASSERT_NE(button, nullptr);
        if (asked.mRestOn) {
            EXPECT_TRUE(ui::IsWindowVisible(button));
        }
        const TRect bubble = Bubble(*panel);
        const TRect place = button->GetScreenRect();
        EXPECT_FALSE(Overlap(bubble, place)) << "panel at " << Describe(bubble) << ", button at " << Describe(place);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachTutorial, TutorialPanelPlaceTest,
    testing::Values(TTutorialButtons{1,
                                     {{0, "Button_Build"},
                                      {1, "Button_Tab2"},
                                      {2, "Button_Garden"},
                                      {7, "Button_Build"},
                                      {8, "Button_Garden"},
                                      {10, "Button_Build"},
                                      {11, "Button_Garden"}}},
                    TTutorialButtons{2,
                                     {{0, "Button_Build"},
                                      {1, "Button_Tab2"},
                                      {2, "Button_Fountain"},
                                      {9, "Button_Build"},
                                      {10, "Button_Fountain"},
                                      {13, "Button_Buy", "Minishop", "Material00"},
                                      {15, "Button_Gazebo"},
                                      {18, "Button_Buy", "Minishop", "Material02"},
                                      {20, "Button_LevelContinue"}}},
                    TTutorialButtons{3,
                                     {{1, "Button_Chateau"},
                                      {5, "Button_Tab4"},
                                      {6, "Button_Vase1"},
                                      {7, "Button_Vase1"},
                                      {9, "Button_Continue", "LevelFlow"}}},
                    TTutorialButtons{4,
                                     {{0, "Button_Hire00"},
                                      {0, "Button_Hire01"},
                                      {1, "Button_Build"},
                                      {4, "Button_Workforce", "MiniforceUpgrades", "Support_B"}}}),
    [](const testing::TestParamInfo<TTutorialButtons>& info) { return "Level" + std::to_string(info.param.mLevel); });
