// Where the shipped level screen puts its panels on the first level, after
// the briefing: each window the player is meant to see lies on the screen.
// Sites side by side keep their displays' markers apart.
// On the first four levels no tutorial step's panel covers a button it
// asks the player to press.
// Every state of a level read as a player reads it (the layout check of
// tests/game/ui/layoutcheck.h): briefings, the panels and their pop-ups,
// the information boxes of sites at the top, middle and bottom of the view,
// buildings finished with their fireworks and the appeal they bring, appeal
// rising by the screen's edges, letters, requests, notices, hazards,
// mini-games, dialogs, every step of the four tutorials, the tips, the
// results and the tally of a level full of buildings.
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/material.h"
#include "game/core/worker.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelcommitable.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/levelmapsupport.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/workertyperesume.h"
#include "game/tutorials/customstep.h"
#include "game/tutorials/tutorial.h"
#include "game/tutorials/tutorialmanager.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelflyingappeals.h"
#include "game/ui/level/levelflyingscores.h"
#include "game/ui/level/levelflyingtokens.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelskunk.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/level/levelstructureminihud.h"
#include "game/ui/level/levelworkeralert.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/objectivemain.h"
#include "game/ui/panels/objectives.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/woodprocessingminigame.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/layoutcheck.h"
#include "tests/game/ui/shippedlevelfixture.h"
#include "tests/game/ui/tutorialwords.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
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

// What a tutorial panel covers: the character's picture and the speech
// background beside it, with its text and Skip button.
TRect Bubble(ui::CTutorial& panel)
{
    TRect bubble = panel.FindChild("Bitmap_Background", -1)->GetScreenRect();
    for (const char* name : {"Bitmap_Character00", "Bitmap_Character01"}) {
        TWindow* character = ui::GetWindowManager().FindWindowByName(name);
        if (ui::IsWindowVisible(character))
            bubble.SetUnion(bubble, character->GetScreenRect());
    }
    return bubble;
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

// What the works miss, without which a step that sends the player to the
// shop does not come at all.
enum class TMissing { kNothing, kWoodForTheCampsUpgrade, kWoodForAGazebo };

// A step of a tutorial whose panel asks for a press of the button; the
// window the button stands in where its name is not the only one; the
// window the pointer rests on first where the button stands in a pop-up
// that opens over it.
struct TAskedButton {
    int mStep;
    const char* mButton;
    const char* mHolder = nullptr;
    const char* mRestOn = nullptr;
    TMissing mMissing = TMissing::kNothing;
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
    // The level's wood is all used, and a work begun that needs some.
    void MakeMissing(TMissing missing)
    {
        Engine().GetMaterial(core::MakeId("MT01"))->mStock = 0;
        if (missing == TMissing::kWoodForTheCampsUpgrade)
            ASSERT_EQ(Level().mMap.FindSupportByType(1)->StartNextLevel(), 0);
        if (missing == TMissing::kWoodForAGazebo)
            ASSERT_NE(PlaceThroughTheView(3), nullptr);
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

// The player moves the pointer from a counter straight up to a pack of
// the shop that opened over it and clicks: the shop stays open on the way
// and sells the pack, the small one and the large one.
TEST_F(LevelScreenLayoutTest, BothPacksOfTheShopAreReachedStraightUpFromTheirCounter)
{
    Level().mBudget.AddMoney(5000);
    auto* counter = ui::WindowCast<ui::CMainPanelMaterial>(Find("Material00"));
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->GetMaterial(), nullptr);
    const engine::CMaterial& material = *counter->GetMaterial();
    for (const auto& [button, units] : {std::pair{"Button_Buy", material.mDefinition->mUnitsToBuy},
                                        std::pair{"Button_BuyMore", material.mDefinition->mMoreUnitsToBuy}}) {
        SCOPED_TRACE(button);
        const TPoint start = Middle(counter);
        Point(start.x, start.y);
        Frames(10);
        TWindow* shop = Cached(Slot::Minishop);
        ASSERT_TRUE(ui::IsWindowVisible(shop));
        TWindow* pack = shop->FindChild(button, -1);
        ASSERT_NE(pack, nullptr);
        const TPoint target = Middle(pack);
        EXPECT_EQ(target.x, start.x);
        for (int y = start.y; y >= target.y; y -= 4) {
            Point(start.x, y);
            Frames(1);
            ASSERT_TRUE(ui::IsWindowVisible(shop)) << "closed at y " << y;
        }
        const int stock = material.mStock;
        ClickAt(target.x, target.y);
        Frames(2);
        EXPECT_EQ(material.mStock, stock + units);
        Point(start.x, 300);
        Frames(10);
    }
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

// A won level closed with its Continue: the points of a building in the
// middle of the view, with room above it, rise the whole 50 pixels
// straight up.
TEST_F(LevelScreenLayoutTest, ABuildingsPointsRiseFiftyPixelsWhereThereIsRoom)
{
    auto* view = Cached<ui::CLevel>(Slot::Level);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(PlaceAndBuild([this, view](int32_t type) -> engine::CLevelMapStructure* {
                  engine::CLevelMapStructure* site = Level().mMap.PrepareStructure(type);
                  if (!site || view->BeginConstruction(site) != engine::CLevel::kDone)
                      return nullptr;
                  ClickAt(400, 330);
                  if (!view->IsPlacing())
                      return site;
                  view->CancelConstruction(false);
                  return nullptr;
              }),
              nullptr);
    Frames(100);
    mMain->OnKeyDown('W', 0);
    Frames(20);
    ClickOn(Cached(Slot::LevelContinue)->FindChild("Button_LevelContinue", -1));
    auto* scores = Find<ui::CLevelFlyingScores>("LevelFlyingScores");
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->GetActive().size(), 1u);
    const ui::CLevelFlyingScores::TToken& token = *scores->GetActive().front();
    EXPECT_FLOAT_EQ(token.mRiseX, token.mStartX);
    EXPECT_FLOAT_EQ(token.mRiseY, token.mStartY - ui::CLevelFlyingTokens::kRise);
}

TEST_P(TutorialPanelPlaceTest, NoStepsPanelCoversTheButtonItAsksFor)
{
    OpenAndPlay(GetParam().mLevel);
    auto* panel = ui::WindowCast<ui::CTutorial>(Manager().GetCached(Slot::Tutorial));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(Engine().GetTutorials().GetTutorialNumber(), GetParam().mLevel - 1);
    for (const TAskedButton& asked : GetParam().mAsked) {
        SCOPED_TRACE("step " + std::to_string(asked.mStep) + ", " + asked.mButton);
        if (asked.mMissing != TMissing::kNothing)
            MakeMissing(asked.mMissing);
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
                                      {13, "Button_Buy", "Minishop", "Material00",
                                       TMissing::kWoodForTheCampsUpgrade},
                                      {15, "Button_Gazebo"},
                                      {18, "Button_Buy", "Minishop", "Material00", TMissing::kWoodForAGazebo},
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

namespace {

class LevelReadingTest;

// A state of a level, or a walk through several, and whether the player
// meets the tutorials; the walk is given the level number.
struct TLevelStates {
    const char* mName;
    int mLevel;
    bool mNewPlayer;
    void (LevelReadingTest::*mWalk)(int level);
};

void PrintTo(const TLevelStates& states, std::ostream* out)
{
    *out << states.mName;
}

class LevelReadingTest : public TShippedLevelTest, public testing::WithParamInterface<TLevelStates> {
public:
    LevelReadingTest() { mNewPlayer = GetParam().mNewPlayer; }

    // The briefing's letterbox with the noble's bubble and the objectives.
    void Briefings(int)
    {
        for (int level : {1, 2, 3, 4, 5, 12, 23, 35}) {
            OpenLevel(level);
            Frames(24);
            Check("briefing of level " + std::to_string(level));
        }
    }

    // The level a few seconds after the briefing.
    void Playing(int level)
    {
        OpenAndPlay(level);
        Frames(100);
        Check("level " + std::to_string(level));
    }

    // The pointer on each worker panel and each material counter. The
    // tooltip of a worker panel leaves the other panels' counts and the
    // Build and Menu buttons free.
    void Tooltips(int level)
    {
        OpenAndPlay(level);
        for (const char* row : {"MainPanelBuildings", "MainPanelMaterials"}) {
            for (TWindow* child : Find(row)->GetChildren()) {
                if (!ui::IsWindowVisible(child))
                    continue;
                const std::string name = child->GetName().CStr();
                Hover(child);
                Check("pointer on " + name);
                TWindow* tooltip = Cached(Slot::Tooltip);
                if (std::string(row) != "MainPanelBuildings" || !ui::IsWindowVisible(tooltip))
                    continue;
                TWindow* support = Cached(Slot::PanelSupport);
                std::vector<TWindow*> free{support->FindChild("Button_Build", -1),
                                           support->FindChild("Button_Menu", -1)};
                for (TWindow* other : Find(row)->GetChildren()) {
                    if (other != child && ui::IsWindowVisible(other))
                        free.push_back(other->FindChild("Text_Workers_Units", -1));
                }
                for (TWindow* window : free) {
                    ASSERT_NE(window, nullptr);
                    EXPECT_FALSE(ui::IsWindowVisible(window) && Overlap(tooltip->GetScreenRect(), window->GetScreenRect()))
                        << "the tooltip of " << name << " at " << Describe(tooltip->GetScreenRect()) << " on "
                        << window->GetName().CStr() << " at " << Describe(window->GetScreenRect());
                }
            }
        }
    }

    // Each tab of the build panel, with the balloon over each button that
    // shows one: every structure of the tab, every support and the sawmill.
    void BuildPanel(int level)
    {
        OpenAndPlay(level);
        ClickOn(Cached(Slot::PanelSupport)->FindChild("Button_Build", -1));
        Frames(20);
        TWindow* menu = Cached(Slot::BuildPanel);
        ASSERT_TRUE(IsOnScreen(menu));
        TWindow* balloon = menu->FindChild("Bitmap_MonthReward", -1);
        int balloons = 0;
        for (int tab = 1; tab <= 4; ++tab) {
            const std::string name = "tab " + std::to_string(tab);
            ClickOn(Find(("Button_Tab" + std::to_string(tab)).c_str()));
            Frames(10);
            Check(name);
            std::vector<TWindow*> buttons;
            std::vector<TWindow*> pending{menu};
            while (!pending.empty()) {
                TWindow* window = pending.back();
                pending.pop_back();
                pending.insert(pending.end(), window->GetChildren().begin(), window->GetChildren().end());
                const std::string own = window->GetName().CStr();
                if (ui::WindowCast<ui::CButton>(window) && own.rfind("Button_Tab", 0) != 0 && IsOnScreen(window))
                    buttons.push_back(window);
            }
            for (TWindow* button : buttons) {
                Hover(button);
                if (!ui::IsWindowVisible(balloon))
                    continue;
                ++balloons;
                Check(name + ", the balloon over " + button->GetName().CStr());
            }
            Point(400, 450);
            Frames(2);
        }
        // The level's structures, supports and sawmill on every tab.
        EXPECT_GE(balloons, 20);
    }

    // The money notice a purchase in the build menu brings, beside the
    // balloon of what it refuses: over each building of the first row, and
    // over a support.
    void MoneyNotice(int level)
    {
        OpenAndPlay(level);
        ClickOn(Cached(Slot::PanelSupport)->FindChild("Button_Build", -1));
        Frames(20);
        TWindow* menu = Cached(Slot::BuildPanel);
        ASSERT_TRUE(IsOnScreen(menu));
        ClickOn(Find("Button_Tab1"));
        Frames(10);
        TWindow* balloon = menu->FindChild("Bitmap_MonthReward", -1);
        int notices = 0;
        for (const char* name : {"Button_Stable", "Button_GuestHouse", "Button_ServantsHouse", "Button_Warehouse"}) {
            TWindow* button = menu->FindChild(name, -1);
            if (!IsOnScreen(button))
                continue;
            Hover(button);
            if (!ui::IsWindowVisible(balloon))
                continue;
            Manager().OpenTipMoney(Level().mBudget.mMoney + 250);
            Frames(10);
            ASSERT_TRUE(IsOnScreen(Cached(Slot::TipMoney)));
            ++notices;
            Check(std::string("the money notice beside the balloon over ") + name);
            // The money comes, and the notice goes.
            Level().mBudget.AddMoney(250);
            Frames(10);
        }
        EXPECT_GE(notices, 2);
    }

    // The shop over each counter. The pointer on a counter opens the
    // material's shop under its name (and the tooltip, while it shows,
    // says the same): a player learns what each material is, the marble
    // too.
    void Minishop(int level)
    {
        OpenAndPlay(level);
        int counters = 0;
        for (int i = 0; i < 5; ++i) {
            TWindow* counter = Shown(("Material0" + std::to_string(i)).c_str());
            if (!counter)
                continue;
            ++counters;
            Hover(counter);
            const std::string name = "Material0" + std::to_string(i);
            Check("shop over " + name);
            TWindow* shop = Cached(Slot::Minishop);
            ASSERT_TRUE(ui::IsWindowVisible(shop)) << name;
            const std::string title = LabelOf(shop->FindChild("Text_Title", -1));
            EXPECT_FALSE(title.empty()) << name;
            TWindow* tooltip = Cached(Slot::Tooltip);
            if (ui::IsWindowVisible(tooltip)) {
                EXPECT_EQ(LabelOf(tooltip->FindChild("Text_Message", -1)), title) << name;
            }
            Point(300, 300);
            Frames(12);
        }
        // Wood, stone, plants and marble.
        EXPECT_EQ(counters, 4);
    }

    static std::string LabelOf(TWindow* window)
    {
        auto* text = ui::WindowCast<TText>(window, &TText::Create);
        return text ? text->GetLabel().CStr() : "";
    }

    // Sites near the top corners, in the middle, near the bottom and on the
    // side panel's edge, each under the pointer and then pinned.
    void InformationBoxes(int level)
    {
        OpenAndPlay(level);
        for (TPoint at : {TPoint{200, 140}, TPoint{560, 140}, TPoint{400, 300}, TPoint{150, 400}, TPoint{600, 420},
                          TPoint{330, 450}}) {
            engine::CLevelMapStructure* site = PlaceAt(at);
            ASSERT_NE(site, nullptr);
            Frames(10);
            TWindow* window = SiteWindow(site);
            ASSERT_NE(window, nullptr);
            const std::string where = std::to_string(at.x) + "," + std::to_string(at.y);
            Hover(window);
            Check("pointer on the site at " + where);
            ClickOn(window);
            Frames(12);
            Check("site at " + where + " pinned");
            ExpectTheStepAboveTheSidePanel(where);
            ExpectTheWorkerTheSiteNeeds(site);
            Point(790, 300);
            Frames(12);
        }
    }

    // Each building the level offers, finished where the player placed it,
    // and one finished as low on the view as the ground takes it, read over
    // the show of its firework while the appeal it brings rises from it and
    // waits there, before it flies to the budget.
    void Completions(int level)
    {
        OpenAndPlay(level);
        auto* view = Cached<ui::CLevel>(Slot::Level);
        ASSERT_NE(view, nullptr);
        const std::vector<const core::CStructure*> offered = Offered();
        ASSERT_FALSE(offered.empty());
        // The appeal is kept short of the seal's, whose notice slides out
        // from behind the budget's board and is read in its own states.
        int finished = 0;
        const auto watch = [this, &finished](engine::CLevelMapStructure* building, const std::string& what) {
            Level().mAppeal = 0;
            Build(*building);
            if (!building->IsComplete())
                return;
            ++finished;
            for (int moment = 0; moment < 7; ++moment) {
                Frames(5);
                Check(what + " finished, " + std::to_string(moment * 250) + " ms on");
            }
            Frames(40);
        };
        Level().mBudget.AddMoney(5000);
        engine::CLevelMapStructure* lowest = Level().mMap.PrepareStructure(offered.front()->mType);
        ASSERT_EQ(view->BeginConstruction(lowest), engine::CLevel::kDone);
        for (int y = 470; y > 300 && view->IsPlacing(); y -= 4) {
            for (int x = 100; x < 700 && view->IsPlacing(); x += 20)
                ClickAt(x, y);
        }
        ASSERT_FALSE(view->IsPlacing());
        watch(lowest, "the lowest site");
        ASSERT_EQ(finished, 1);
        for (const core::CStructure* definition : offered) {
            Level().mBudget.AddMoney(5000);
            if (engine::CLevelMapStructure* building = PlaceThroughTheView(definition->mType))
                watch(building, std::string(reinterpret_cast<const char*>(&definition->mId), 4));
        }
        EXPECT_GE(finished, 4);
    }

    // The level's buildings, one after the other, placed as the player
    // places them on every spot of the view they take and built: over
    // thirty of them, some under the top strip, some by the screen's edges.
    // The level is won and closed with its Continue once their fireworks
    // are over, and the tally is read at its busiest, while every
    // building's points wait over it, before they glide to the result.
    void Scores(int level)
    {
        OpenAndPlay(level);
        auto* view = Cached<ui::CLevel>(Slot::Level);
        ASSERT_NE(view, nullptr);
        const std::vector<const core::CStructure*> offered = Offered();
        ASSERT_FALSE(offered.empty());
        int built = 0;
        size_t next = 0;
        for (int y = 100; y < 470; y += 30) {
            for (int x = 20; x < 780; x += 40) {
                Level().mBudget.AddMoney(5000);
                engine::CLevelMapStructure* site = Level().mMap.PrepareStructure(offered[next++ % offered.size()]->mType);
                if (!site || view->BeginConstruction(site) != engine::CLevel::kDone)
                    continue;
                ClickAt(x, y);
                if (view->IsPlacing()) {
                    view->CancelConstruction(false);
                    continue;
                }
                // The appeal is held short of the level's objective: the
                // level is won when the player stops building.
                Level().mAppeal = 0;
                Build(*site);
                built += site->IsComplete() ? 1 : 0;
            }
        }
        ASSERT_GE(built, 30);
        Frames(100);
        mMain->OnKeyDown('W', 0);
        Frames(20);
        ClickOn(Cached(Slot::LevelContinue)->FindChild("Button_LevelContinue", -1));
        // The points rise for a second and wait for one.
        Frames(30);
        Check("the tally of " + std::to_string(built) + " buildings, their points waiting over them");
    }

    // The structures the level offers in its build panel.
    static std::vector<const core::CStructure*> Offered()
    {
        const core::CLevel& data = *engine::CGameEngine::GetLevelData();
        const core::CLevelMap& map = data.mMap;
        std::vector<const core::CStructure*> offered;
        for (int group = 0; group < core::CLevelMap::kEnabledGroupCount; ++group) {
            for (int i = 0; i < map.mEnabledCount[group]; ++i) {
                if (const core::CStructure* definition = data.FindStructureById(map.mEnabled[group][i]))
                    offered.push_back(definition);
            }
        }
        return offered;
    }

    // Appeal rising by each side edge of the screen, read while it rises
    // and waits there.
    void AppealByTheEdges(int level)
    {
        OpenAndPlay(level);
        auto* appeals = Find<ui::CLevelFlyingAppeals>("LevelFlyingAppeals");
        ASSERT_NE(appeals, nullptr);
        for (const int x : {0, 799}) {
            appeals->LaunchAppeal(TPoint{x, 300}, 88);
            for (int moment = 0; moment < 7; ++moment) {
                Frames(5);
                Check("appeal rising at " + std::to_string(x) + ", " + std::to_string(moment * 250) + " ms on");
            }
            Frames(60);
        }
    }

    // The pause menu, its options and the quit question.
    void Dialogs(int level)
    {
        OpenAndPlay(level);
        ClickOn(Find("Button_Menu"));
        Frames(20);
        Check("pause menu");
        ClickOn(Cached(Slot::Paused)->FindChild("Button_Options", -1));
        Frames(20);
        Check("options");
        ClickOn(Cached(Slot::Options)->FindChild("Button_Accept", -1));
        Frames(20);
        ClickOn(Cached(Slot::Paused)->FindChild("Button_Quit", -1));
        Frames(20);
        Check("quit");
    }

    // The pause menu opened while a pay day's coins fly to the budget.
    void PauseOnPayDay(int level)
    {
        OpenAndPlay(level);
        ASSERT_NE(PlaceAndBuild(), nullptr);
        for (int i = 0; i < 1000 && Level().mBudget.mElapsedMonths < 1.0f; ++i)
            Frames(1, 50);
        Frames(2);
        ClickOn(Find("Button_Menu"));
        Frames(20);
        ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::Paused)));
        Check("pause menu on a pay day");
        ExpectScreen("level_paused_payday");
    }

    // A building's appeal at the end of its pop on its counter, where it
    // stands largest, beside five figures of coins; a pay day's coins
    // halfway through their wait above their building, then at the end of
    // their pop.
    void Tokens(int level)
    {
        using Tokens = ui::CLevelFlyingTokens;
        OpenAndPlay(level);
        Level().mBudget.AddMoney(50000);
        ASSERT_NE(PlaceThroughTheView(), nullptr);
        CheckToken("LevelFlyingAppeals", Tokens::kArriving, 1.0f, "appeal popping on its counter");
        for (int i = 0; i < 1000 && Level().mBudget.mElapsedMonths < 1.0f; ++i)
            Frames(1, 50);
        CheckToken("LevelFlyingPaydays", Tokens::kWaiting, 0.5f, "coins waiting above their building");
        CheckToken("LevelFlyingPaydays", Tokens::kArriving, 1.0f, "coins popping on their counter");
    }

    // The screen read once a token of the pool is in the phase and at least
    // that far through it.
    void CheckToken(const char* pool, uint32_t phase, float t, const std::string& state)
    {
        auto* tokens = ui::WindowCast<ui::CLevelFlyingTokens>(Find(pool));
        ASSERT_NE(tokens, nullptr) << pool;
        const auto reached = [tokens, phase, t] {
            return std::any_of(tokens->GetActive().begin(), tokens->GetActive().end(),
                               [phase, t](const ui::CLevelFlyingTokens::TToken* token) {
                                   return token->mPhase == phase && token->mT >= t;
                               });
        };
        for (int i = 0; i < 2000 && !reached(); ++i)
            Frames(1, 10);
        ASSERT_TRUE(reached()) << state;
        Check(state);
    }

    // A gift and a tax, waiting and unrolled.
    void Letters(int level)
    {
        OpenAndPlay(level);
        for (int value : {40, -40}) {
            engine::CLevelCommitable* letter = Level().mCommitables.Acquire();
            ASSERT_NE(letter, nullptr);
            letter->Init(engine::CLevelCommitable::kEventMoney, value, 0,
                         &engine::CGameEngine::GetLevelData()->mEvents[0], nullptr);
            Manager().OpenLevelEvent(letter);
            Frames(2);
            Check("letter of " + std::to_string(value) + " waiting");
            ClickAt(750, 110);
            Frames(40);
            Check("letter of " + std::to_string(value));
            ClickOn(Cached(Slot::LevelEvent)->FindChild("Button_Accept", -1));
            Frames(40);
        }
    }

    void Request(int level)
    {
        OpenAndPlay(level);
        OpenRequest("IDS_LEVEL01_START");
        Frames(20);
        Check("request");
        ClickOn(Cached(Slot::LevelRequest)->FindChild("Button_Continue", -1));
        Frames(20);
    }

    // The pay day, a debt and the warning of wages it cannot pay, a medal,
    // the money notice and a completed objective.
    void Notices(int level)
    {
        OpenAndPlay(level);
        for (int i = 0; i < 1000 && Level().mBudget.mElapsedMonths < 1.0f; ++i)
            Frames(1, 100);
        Frames(10, 100);
        Check("pay day");
        // In debt, and the next pay day's wages warned of.
        Level().mBudget.mMoney = -1234;
        for (int i = 0; i < 1000 && Level().mBudget.mElapsedMonths < 1.6f; ++i)
            Frames(1, 100);
        Frames(10, 100);
        ASSERT_TRUE(ui::IsWindowVisible(Find("Text_Debt")));
        ASSERT_GE(Find("Bitmap_Wages_Frame")->GetScreenRect().mTop, 68);
        Check("in debt, the wages warned of");
        Level().mBudget.mMoney = 5000;
        Manager().QueueMedalAchieved(4);
        Frames(10);
        Check("medal achieved");
        Frames(100);
        Manager().OpenTipMoney(250);
        Frames(10);
        Check("money notice");
        Frames(100);
        ASSERT_NE(PlaceAndBuild(), nullptr);
        Frames(4);
        Check("objective completed");
    }

    // Rain, the skunk, the plague among the builders and a burglar at the
    // warehouse, each as the engine reports it.
    void Hazards(int level)
    {
        OpenAndPlay(level);
        const auto tell = [](uint32_t flags) {
            engine::CGameEngineChanges changes;
            changes.mFlags = flags;
            Engine().Notify(changes);
        };
        tell(engine::CGameEngineChanges::kRainBegan);
        Frames(40);
        Check("rain");
        Level().mSkunk.mPresent = true;
        tell(engine::CGameEngineChanges::kSkunkArrived);
        Frames(40);
        Check("the skunk");
        ExpectTheSkunkBelowTheTopStrip();
        Level().mWorkers.FindTypeResume(core::MakeId("BUIL"))->mSick = true;
        tell(engine::CGameEngineChanges::kSicknessRose);
        Frames(20);
        Check("the plague");
        engine::CLevelCommitable* theft = Level().mCommitables.Acquire();
        ASSERT_NE(theft, nullptr);
        theft->Init(engine::CLevelCommitable::kMaterialTaken, 2, core::MakeId("MT01"), nullptr, nullptr);
        engine::CGameEngineChanges changes;
        changes.mFlags = engine::CGameEngineChanges::kTheft;
        changes.mNewCommitables = {theft};
        Engine().Notify(changes);
        Frames(40, 20);
        Check("a burglar");
    }

    // The skunk as it comes to a new player, at a spot under the place its
    // tip's panel takes first, with the tip that tells them to click it:
    // the panel stands away from every point where the broom reaches the
    // skunk.
    void SkunkTip(int level)
    {
        OpenAndPlay(level);
        auto* skunk = ui::WindowCast<ui::CLevelSkunk>(Find("LevelSkunk"));
        ASSERT_NE(skunk, nullptr);
        for (int i = 0; i < 50 && !Level().mSkunk.mArmed; ++i)
            Frames(1);
        ASSERT_TRUE(Level().mSkunk.mArmed);
        const TRect usualPlace{140, 325, 492, 435};
        uint32_t seed = 0;
        for (; seed < 2000; ++seed) {
            Engine().GetRandom().Seed(seed);
            skunk->ChooseSpot();
            TPoint picture;
            skunk->GetScreenPoint(picture);
            const TRect body{picture.x, picture.y, picture.x + 60, picture.y + 60};
            if (skunk->GetSpot().x != ui::CLevelSkunk::kNoSpot && Overlap(usualPlace, body))
                break;
        }
        ASSERT_LT(seed, 2000u);
        Engine().GetRandom().Seed(seed);
        Level().mSkunk.mPresent = true;
        engine::CGameEngineChanges changes;
        changes.mFlags = engine::CGameEngineChanges::kSkunkArrived;
        Engine().Notify(changes);
        TWindow* tip = Find("TutorialTip");
        const std::string words = LabelOf(tip->FindChild("Text_Message", -1));
        const auto told = [&] {
            return ui::IsWindowVisible(tip) && LabelOf(tip->FindChild("Text_Message", -1)) != words
                   && LabelOf(tip->FindChild("Text_Message", -1)).find("skunk") != std::string::npos;
        };
        for (int i = 0; i < 400 && !told(); ++i)
            Frames(1);
        ASSERT_TRUE(told());
        Frames(20);
        Check("the skunk and its tip");
        std::vector<TRect> panel;
        for (TWindow* part : tip->GetChildren()) {
            if (ui::IsWindowVisible(part))
                panel.push_back(part->GetScreenRect());
        }
        for (TWindow* character : {Find("Bitmap_Character00"), Find("Bitmap_Character01")}) {
            if (character && ui::IsWindowVisible(character))
                panel.push_back(character->GetScreenRect());
        }
        ASSERT_FALSE(panel.empty());
        int reached = 0;
        for (int y = 0; y < 600; y += 3) {
            for (int x = 0; x < 800; x += 3) {
                if (ReachedAt<ui::CLevelSkunk>(TPoint{x, y}) != skunk)
                    continue;
                ++reached;
                for (const TRect& part : panel)
                    ASSERT_FALSE(part.Contains(x, y))
                        << "the tip at " << Describe(part) << " on the skunk at " << x << "," << y;
            }
        }
        EXPECT_GT(reached, 0);
    }

    // A lodging's next level bought without the wood its work takes, its
    // panel saying so, with the pop-up of the lodging beside it.
    void Waiting(int level)
    {
        OpenAndPlay(level);
        engine::CMaterialManager& materials = Level().mMaterials;
        const uint32_t wood = core::MakeId("MT01");
        materials.AddMaterial(wood, -materials.GetMaterial(wood)->mStock);
        auto* lodging = ui::WindowCast<ui::CMainPanelBuilding>(Find("Support_A"));
        ASSERT_NE(lodging, nullptr);
        Level().mBudget.AddMoney(5000);
        ASSERT_EQ(Level().UpgradeSupport(static_cast<engine::CLevelMapSupport*>(lodging->mSupport)),
                  engine::CLevel::kDone);
        Frames(4);
        TWindow* needs = lodging->FindChild("Text_Needs", -1);
        ASSERT_NE(needs, nullptr);
        ASSERT_TRUE(IsOnScreen(needs));
        Check("a lodging's next level waiting for wood");
        Hover(Find("Support_G"));
        Check("a lodging's next level waiting for wood, the pop-up of the next lodging");
    }

    // Buildings placed as high on the view as the ground lets them, along
    // the top strip from one end of the screen to the other: each site's
    // plot and its mini display (the workers' count, the clock and the
    // alert) stand below the strip, where the player sees them, and the
    // pinned box of the last, at the screen's right edge, reads whole.
    void HighestSites(int level)
    {
        OpenAndPlay(level);
        Level().mBudget.AddMoney(50000);
        const int stripBottom = StripBottom();
        int placed = 0;
        for (int x = 60; x <= 680; x += 155) {
            engine::CLevelMapStructure* site = PlaceAt(TPoint{x, stripBottom});
            if (!site)
                continue;
            ++placed;
            Frames(4);
            const std::string where = "the site placed from " + std::to_string(x) + "," + std::to_string(stripBottom);
            ExpectBelowTheStrip(site, where);
            Check(where);
        }
        EXPECT_GE(placed, 3);
    }

    // The chateau bought from the build panel's first tab goes where the
    // level outlines it: in the first view, with its plot and its mini
    // display (and the alert for the drafters its first step waits for)
    // below the top strip.
    void Chateau(int level)
    {
        OpenAndPlay(level);
        engine::CLevelMapStructure* chateau = BuyTheChateau();
        ASSERT_NE(chateau, nullptr);
        ASSERT_TRUE(chateau->IsActive());
        EXPECT_EQ(Level().mViewLeft, 0);
        EXPECT_EQ(Level().mViewTop, 0);
        const int panelTop = Cached(Slot::PanelSupport)->GetScreenRect().mTop;
        for (const auto corner : {engine::CMapEntity::kFrontLeft, engine::CMapEntity::kFrontRight})
            EXPECT_LE(chateau->mFootprint[corner].y, static_cast<float>(panelTop));
        ExpectBelowTheStrip(chateau, "the chateau");
        Check("the chateau placed");
    }

    // The chateau bought as the player buys it, with the side panel's
    // Build, the first tab and the chateau's button; it goes where the
    // level outlines it. Null when it was not placed.
    engine::CLevelMapStructure* BuyTheChateau()
    {
        Level().mBudget.AddMoney(5000);
        ClickOn(Cached(Slot::PanelSupport)->FindChild("Button_Build", -1));
        Frames(2);
        TWindow* menu = Cached(Slot::BuildPanel);
        ClickOn(menu->FindChild("Button_Tab1", -1));
        Frames(2);
        ClickOn(menu->FindChild("Button_Chateau", -1));
        Frames(1);
        auto* view = Cached<ui::CLevel>(Slot::Level);
        if (!view || !view->IsPlacing())
            return nullptr;
        for (int frame = 0; frame < 200 && view->IsPlacing(); ++frame)
            Frames(1);
        Frames(4);
        std::vector<engine::CLevelMapStructure*> sites;
        Level().mMap.GetStructures(&sites, true);
        const auto chateau = std::find_if(sites.begin(), sites.end(), [](engine::CLevelMapStructure* site) {
            return site->IsStructureType(engine::CLevelMapStructure::kChateauType);
        });
        return chateau == sites.end() ? nullptr : *chateau;
    }

    // The site's plot and its mini display stand below the top strip.
    void ExpectBelowTheStrip(engine::CLevelMapStructure* site, const std::string& where)
    {
        const int stripBottom = StripBottom();
        for (const auto corner : {engine::CMapEntity::kBackLeft, engine::CMapEntity::kBackRight}) {
            EXPECT_GE(site->mFootprint[corner].y - static_cast<float>(Level().mViewTop), static_cast<float>(stripBottom))
                << where;
        }
        auto* window = ui::WindowCast<ui::CLevelStructure>(SiteWindow(site));
        ASSERT_NE(window, nullptr) << where;
        ASSERT_NE(window->GetMiniHud(), nullptr) << where;
        EXPECT_GE(window->GetMiniHud()->GetScreenRect().mTop, stripBottom) << where;
    }

    // The lower edge of the top strip: the budget's board and the
    // objectives beside it.
    int StripBottom()
    {
        return std::max(Find("Objectives")->GetScreenRect().mBottom,
                        Find("Budget")->GetParent()->FindChild("Bitmap_Background", 1)->GetScreenRect().mBottom);
    }

    // The skunk sent to the highest spots it takes, of the many it chooses
    // from, is drawn below the top strip, where the player can see it and
    // reach it with the broom. The ground under the strip refuses it, so the
    // spots are found first and each is then chosen again from the same seed.
    void ExpectTheSkunkBelowTheTopStrip()
    {
        auto* skunk = ui::WindowCast<ui::CLevelSkunk>(Find("LevelSkunk"));
        ASSERT_NE(skunk, nullptr);
        const int stripBottom = StripBottom();
        constexpr uint32_t kSeed = 7;
        std::vector<std::pair<int, int>> taken; // the spot's height, the choice
        Engine().GetRandom().Seed(kSeed);
        for (int choice = 0; choice < 2000; ++choice) {
            skunk->ChooseSpot();
            if (skunk->GetSpot().y != ui::CLevelSkunk::kNoSpot)
                taken.emplace_back(skunk->GetSpot().y, choice);
        }
        ASSERT_GE(taken.size(), 3u);
        std::partial_sort(taken.begin(), taken.begin() + 3, taken.end());
        for (int highest = 0; highest < 3; ++highest) {
            Engine().GetRandom().Seed(kSeed);
            for (int choice = 0; choice <= taken[static_cast<size_t>(highest)].second; ++choice)
                skunk->ChooseSpot();
            Frames(2);
            TPoint picture;
            skunk->GetScreenPoint(picture);
            const std::string where =
                "the skunk at the spot " + std::to_string(skunk->GetSpot().x) + "," + std::to_string(skunk->GetSpot().y);
            EXPECT_GE(picture.y, stripBottom) << where;
            EXPECT_GE(picture.x, 0) << where;
        }
    }

    // The sawmill bought and waiting for its builder, the wood game over the
    // sawmill's panel, the demolition question over
    // a finished building, the gathering question over a ripe tree and the
    // fruit game, as it opens with every fruit hanging and once they fall.
    void MiniGames(int level)
    {
        OpenAndPlay(level);
        Level().mBudget.AddMoney(5000);
        std::vector<engine::CLevelMapProcessing*> sawmills;
        Level().mMap.GetProcessings(&sawmills, true);
        auto* processing = Cached<ui::CPanelProcessing>(Slot::PanelProcessing);
        ASSERT_FALSE(sawmills.empty());
        ASSERT_EQ(processing->BuildProcessing(sawmills[0]), engine::CLevel::kDone);
        Frames(4);
        ASSERT_NE(Find("Text_Needs"), nullptr);
        ASSERT_TRUE(IsOnScreen(Find("Text_Needs")));
        Check("the sawmill bought, waiting for a builder");

        Build(*sawmills[0]);
        engine::CGameEngine::GetMaterialManager()->AddMaterial(core::MakeId("MT01"), 10);
        Frames(10);
        Hover(Find("Processing00"));
        Check("the wood game");
        // The saw held through its cut and let go in the release window:
        // the boards slide away and the next log takes their place.
        auto* game = Cached<ui::CWoodProcessingMiniGame>(Slot::WoodProcessingMiniGame);
        ASSERT_NE(game, nullptr);
        const TPoint saw = Middle(game->FindChild("Bitmap_Tool", -1));
        Point(saw.x, saw.y);
        Mouse(kEventLeftDown, saw.x, saw.y);
        const auto frameUntil = [&](int state) {
            for (int frame = 0; frame < 200 && game->GetState() != state; ++frame)
                Frames(1, 20);
            return game->GetState() == state;
        };
        ASSERT_TRUE(frameUntil(ui::CWoodProcessingMiniGame::kReleaseWindow));
        Mouse(kEventLeftUp, saw.x, saw.y);
        ASSERT_TRUE(frameUntil(ui::CWoodProcessingMiniGame::kSuccess));
        Check("the wood game as its boards start to slide");
        Frames(17, 20);
        Check("the wood game halfway through the slide");
        Frames(16, 20);
        ASSERT_EQ(game->GetState(), ui::CWoodProcessingMiniGame::kSuccess);
        Check("the wood game at the slide's end");
        ASSERT_TRUE(frameUntil(ui::CWoodProcessingMiniGame::kReady));
        Check("the wood game ready for the next log");
        Point(300, 300);
        Frames(20);

        engine::CLevelMapStructure* building = PlaceThroughTheView();
        ASSERT_NE(building, nullptr);
        Frames(20);
        TWindow* window = SiteWindow(building);
        ASSERT_NE(window, nullptr);
        CarryWorkers(core::MakeId("BUIL"), 2, Middle(window));
        Frames(20);
        ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::Demolish)));
        Check("the demolition question");
    }

    void FruitGame(int level)
    {
        OpenAndPlay(level);
        std::vector<engine::CLevelMapFruitTree*> trees;
        Level().mMap.GetFruitTrees(&trees, true);
        TWindow* tree = nullptr;
        for (engine::CLevelMapFruitTree* candidate : trees) {
            for (TWindow* child : Find("LevelMap")->GetChildren()) {
                auto* window = ui::WindowCast<ui::CLevelFruitTree>(child);
                if (!tree && candidate->IsRipe() && window && window->GetEntity() == candidate
                    && ui::IsWindowVisible(window))
                    tree = window;
            }
        }
        ASSERT_NE(tree, nullptr);
        const int gardeners = Level().mWorkers.FindTypeResume(core::MakeId("GARD"))->GetIdleCount();
        ASSERT_GT(gardeners, 0);
        CarryWorkers(core::MakeId("GARD"), gardeners, Middle(tree));
        Frames(20);
        TWindow* gathering = Cached(Slot::Gathering);
        ASSERT_TRUE(ui::IsWindowVisible(gathering));
        Check("the gathering question");
        ClickOn(VisibleSide(gathering, "Bitmap_Gathering")->FindChild("Button_Accept", -1));
        Frames(20, 20);
        ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::FruitMiniGame)));
        Check("the fruit game as it opens, every fruit hanging");
        Frames(40, 20);
        ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::FruitMiniGame)));
        Check("the fruit game");
    }

    // A won level before and after its result, and a lost one.
    void Results(int level)
    {
        OpenAndPlay(level);
        ASSERT_NE(PlaceAndBuild(), nullptr);
        mMain->OnKeyDown('W', 0);
        Frames(20);
        Check("won, before Continue");
        Level().mAppeal = 25;
        WinAndCountTheResult();
        Check("won with the seal");
        OpenAndPlay(level + 1);
        Level().mBudget.mElapsedMonths = Level().mBudget.mLastMonth;
        Frames(60);
        Check("lost");
    }

    // The royal seal reached: its ceremony, then the seal in its socket
    // for the rest of the level.
    void Seal(int level)
    {
        OpenAndPlay(level);
        Level().mAppeal = engine::CGameEngine::GetLevelData()->mRoyalSealOfQuality;
        for (int moment = 1; moment <= 14; ++moment) {
            Frames(10);
            Check("the seal reached, " + std::to_string(moment * 500) + " ms on");
        }
        Frames(600);
        Check("the seal held half a minute on");
    }

    // Each step of the level's tutorial, brought on as the player's actions
    // bring it. A step without a panel shows no figure either; the first
    // level's garden, placed while the panel waits for it, stays in view
    // when the next step asks the player to point at it; the fourth
    // level's objectives stay clear of the step that points at them. The
    // chateau is bought where the third tutorial asks for it and while the
    // fourth waits for its first step, so the steps after point at it.
    void Tutorial(int level)
    {
        OpenAndPlay(level);
        engine::CTutorial* tutorial = Engine().GetTutorials().GetCurrentTutorial();
        auto* panel = Cached<ui::CTutorial>(Slot::Tutorial);
        ASSERT_NE(tutorial, nullptr);
        ASSERT_NE(panel, nullptr);
        for (int step = 0; step < 40 && !tutorial->mFinished; ++step) {
            Frames(20);
            const int index = tutorial->mIndex;
            const std::string name = "step " + std::to_string(index);
            const auto* script = static_cast<tutorials::CCustomStep*>(tutorial->GetStep(index));
            Check(name, TTutorialWords::Named(script->GetTextId().CStr()));
            if (!script->mShowPanel) {
                for (const char* figure : {"Bitmap_Character00", "Bitmap_Character01"})
                    EXPECT_FALSE(ui::IsWindowVisible(Find(figure))) << name << ", " << figure;
            }
            if (level == 1 && index == 3) {
                // The player places the garden where the step says, in the
                // upper half of the meadow.
                engine::CLevelMapStructure* garden = PlaceAt(TPoint{320, 200}, core::MakeId("SGAR"));
                ASSERT_NE(garden, nullptr);
                Frames(20);
                ASSERT_EQ(tutorial->mIndex, 4);
                ASSERT_TRUE(panel->IsVisible());
                TWindow* site = SiteWindow(garden);
                ASSERT_NE(site, nullptr);
                EXPECT_FALSE(Overlap(Bubble(*panel), site->GetScreenRect()))
                    << "panel at " << Describe(Bubble(*panel)) << ", garden at " << Describe(site->GetScreenRect());
                continue;
            }
            if (level == 3 && index == 1) {
                ASSERT_NE(BuyTheChateau(), nullptr);
                Frames(20);
                ASSERT_EQ(tutorial->mIndex, 2);
                continue;
            }
            if (level == 4 && index == 1) {
                const TRect objectives = Cached(Slot::Objectives)->GetScreenRect();
                EXPECT_FALSE(Overlap(Bubble(*panel), objectives))
                    << "panel at " << Describe(Bubble(*panel)) << ", objectives at " << Describe(objectives);
            }
            if (level == 4 && index == 2) {
                ASSERT_NE(BuyTheChateau(), nullptr);
            }
            tutorial->GetStep(index)->Advance();
        }
    }

    // The objectives panel of every level as it comes up and once all but
    // the appeal show done, their texts at their longest and shortest: each
    // line has a row of its own under the one before, every text inside the
    // panel's frame.
    void Objectives(int)
    {
        for (int level = 1; level <= 35; ++level) {
            OpenAndPlay(level);
            auto* objectives = Cached<ui::CObjectives>(Slot::Objectives);
            ASSERT_NE(objectives, nullptr);
            const std::string name = "objectives of level " + std::to_string(level);
            ExpectOwnRows(*objectives, name);
            Check(name);
            std::vector<engine::CObjective*> listed;
            Level().mObjectives.GetObjectiveList(&listed, true);
            for (engine::CObjective* objective : listed)
                objective->mCompleted = objective->mKind != engine::CObjective::kAppeal;
            objectives->OnTimer();
            ExpectOwnRows(*objectives, name + " done");
            Check(name + " done");
        }
    }

private:
    TLayoutCheck::TRecording mRecording;

    // Lines beside each other read as one objective: a shown line starts
    // its row below the line before it, overlapping it by no more than
    // the rows' own 5 pixels.
    static void ExpectOwnRows(ui::CObjectives& objectives, const std::string& state)
    {
        const ui::CObjectiveMain* before = nullptr;
        for (int i = 0; i < ui::CObjectives::kLineCount; ++i) {
            const ui::CObjectiveMain* line = objectives.GetLine(i);
            if (!line || !ui::IsWindowVisible(line))
                continue;
            if (before)
                EXPECT_GE(line->GetRect().mTop, before->GetRect().mTop + before->GetHeight() - 5)
                    << state << ": line " << i << " at " << Describe(line->GetScreenRect())
                    << " shares the row of the line before it at " << Describe(before->GetScreenRect());
            before = line;
        }
    }

    // The screen as the next frame draws it, read; `named` are the windows
    // the running tutorial step's words name.
    void Check(const std::string& state, const std::vector<std::string>& named = {})
    {
        mManager->Invalidate();
        Idle();
        ExpectReadable(std::string(GetParam().mName) + ", " + state, named);
    }


    // The window of the name when it is shown.
    TWindow* Shown(const char* name)
    {
        TWindow* window = Find(name);
        return window && ui::IsWindowVisible(window) ? window : nullptr;
    }

    // A site of the first enabled structure that fits, placed as the player
    // places it near the screen point (the view in construction mode, a
    // click on free ground), left to be built.
    // With an id, a site of that structure only.
    engine::CLevelMapStructure* PlaceAt(TPoint screen, uint32_t id = 0)
    {
        auto* view = Cached<ui::CLevel>(Slot::Level);
        const core::CLevel& data = *engine::CGameEngine::GetLevelData();
        return PlaceFirst([&](int32_t type) -> engine::CLevelMapStructure* {
            const core::CStructure* definition = id ? data.FindStructureById(id) : nullptr;
            if (id && (!definition || definition->mType != type))
                return nullptr;
            engine::CLevelMapStructure* site = Level().mMap.PrepareStructure(type);
            if (!view || !site || view->BeginConstruction(site) != engine::CLevel::kDone)
                return nullptr;
            for (int dy = 0; dy < 120 && view->IsPlacing(); dy += 8) {
                for (int dx = 0; dx < 160 && view->IsPlacing(); dx += 8)
                    ClickAt(screen.x + (dx % 16 ? -dx : dx), screen.y + dy);
            }
            if (!view->IsPlacing())
                return site;
            view->CancelConstruction(false);
            return nullptr;
        });
    }

    // The pinned box's step, its sign and its name, stands above the side
    // panel, where the player reads it.
    void ExpectTheStepAboveTheSidePanel(const std::string& where)
    {
        const int panelTop = Cached(Slot::PanelSupport)->GetScreenRect().mTop;
        for (const char* name : {"Bitmap_Step", "Text_Step"}) {
            TWindow* part = Find("StructureHudA")->FindChild(name, -1);
            ASSERT_NE(part, nullptr) << name;
            EXPECT_LE(part->GetScreenRect().mBottom, panelTop) << "the site at " << where << ", " << name;
        }
    }

    // The pinned box shows the worker the site's step waits for, in that
    // worker's own picture.
    void ExpectTheWorkerTheSiteNeeds(engine::CLevelMapStructure* site)
    {
        engine::CStructure::TCostList missing;
        site->GetMissingWorkers(&missing, true);
        ASSERT_FALSE(missing.empty());
        const core::CWorker& needed = *missing.front()->mWorker;
        TWindow* shown = nullptr;
        for (TWindow* background : Find("StructureHudA")->GetChildren()) {
            TWindow* candidate = background->FindChild("WorkerAlert", -1);
            if (ui::IsWindowVisible(background) && ui::IsWindowVisible(candidate))
                shown = candidate;
        }
        ASSERT_NE(shown, nullptr);
        auto* alert = ui::WindowCast<ui::CLevelWorkerAlert>(shown);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->GetWorkerType(), needed.mType);
        auto* picture = ui::WindowCast<TImage>(alert->FindChild("Bitmap_Worker", -1), &TImage::Create);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->GetTexture(), nullptr);
        // The four letters of the worker's id, in memory order, name its
        // pictures.
        std::string trade(reinterpret_cast<const char*>(&needed.mId), 4);
        for (char& c : trade)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string file = picture->GetTexture()->GetFileLabel().CStr();
        EXPECT_NE(file.find(trade + "_alert"), std::string::npos) << file;
    }

    // The site's window on the map.
    TWindow* SiteWindow(engine::CLevelMapStructure* site)
    {
        for (TWindow* child : Find("LevelMap")->GetChildren()) {
            auto* window = ui::WindowCast<ui::CLevelStructure>(child);
            if (window && window->GetStructure() == site)
                return window;
        }
        return nullptr;
    }
};

} // namespace

TEST_P(LevelReadingTest, NothingIsCutCoveredOrOnSomethingElse)
{
    (this->*GetParam().mWalk)(GetParam().mLevel);
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, LevelReadingTest,
    testing::Values(TLevelStates{"Briefings", 1, false, &LevelReadingTest::Briefings},
                    // Levels of each kind of panel: lodgings only, supports, fruit trees,
                    // guards and the infirmary, the warehouse and the sawmill, all of them.
                    TLevelStates{"Playing1", 1, false, &LevelReadingTest::Playing},
                    TLevelStates{"Playing4", 4, false, &LevelReadingTest::Playing},
                    TLevelStates{"Playing6", 6, false, &LevelReadingTest::Playing},
                    TLevelStates{"Playing12", 12, false, &LevelReadingTest::Playing},
                    TLevelStates{"Playing23", 23, false, &LevelReadingTest::Playing},
                    TLevelStates{"Playing30", 30, false, &LevelReadingTest::Playing},
                    TLevelStates{"Tooltips", 23, false, &LevelReadingTest::Tooltips},
                    TLevelStates{"BuildPanel", 30, false, &LevelReadingTest::BuildPanel},
                    TLevelStates{"MoneyNotice", 30, false, &LevelReadingTest::MoneyNotice},
                    TLevelStates{"Minishop", 23, false, &LevelReadingTest::Minishop},
                    TLevelStates{"InformationBoxes", 1, false, &LevelReadingTest::InformationBoxes},
                    TLevelStates{"Completions2", 2, false, &LevelReadingTest::Completions},
                    TLevelStates{"Completions35", 35, false, &LevelReadingTest::Completions},
                    TLevelStates{"AppealByTheEdges", 1, false, &LevelReadingTest::AppealByTheEdges},
                    TLevelStates{"Dialogs", 1, false, &LevelReadingTest::Dialogs},
                    TLevelStates{"PauseOnPayDay", 1, false, &LevelReadingTest::PauseOnPayDay},
                    TLevelStates{"Tokens", 1, false, &LevelReadingTest::Tokens},
                    TLevelStates{"Letters", 1, false, &LevelReadingTest::Letters},
                    TLevelStates{"Request", 1, false, &LevelReadingTest::Request},
                    TLevelStates{"Notices", 1, false, &LevelReadingTest::Notices},
                    TLevelStates{"Results", 1, false, &LevelReadingTest::Results},
                    TLevelStates{"Scores", 2, false, &LevelReadingTest::Scores},
                    TLevelStates{"Seal", 1, false, &LevelReadingTest::Seal},
                    TLevelStates{"Hazards", 23, false, &LevelReadingTest::Hazards},
                    TLevelStates{"SkunkTip", 10, true, &LevelReadingTest::SkunkTip},
                    TLevelStates{"Objectives", 1, false, &LevelReadingTest::Objectives},
                    // Maps three and four background tiles wide.
                    TLevelStates{"HighestSites1", 1, false, &LevelReadingTest::HighestSites},
                    TLevelStates{"HighestSites18", 18, false, &LevelReadingTest::HighestSites},
                    TLevelStates{"HighestSites30", 30, false, &LevelReadingTest::HighestSites},
                    TLevelStates{"Chateau3", 3, false, &LevelReadingTest::Chateau},
                    TLevelStates{"Chateau4", 4, false, &LevelReadingTest::Chateau},
                    TLevelStates{"MiniGames", 23, false, &LevelReadingTest::MiniGames},
                    TLevelStates{"Waiting", 26, false, &LevelReadingTest::Waiting},
                    TLevelStates{"FruitGame", 6, false, &LevelReadingTest::FruitGame},
                    TLevelStates{"Tutorial1", 1, true, &LevelReadingTest::Tutorial},
                    TLevelStates{"Tutorial2", 2, true, &LevelReadingTest::Tutorial},
                    TLevelStates{"Tutorial3", 3, true, &LevelReadingTest::Tutorial},
                    TLevelStates{"Tutorial4", 4, true, &LevelReadingTest::Tutorial}),
    [](const testing::TestParamInfo<TLevelStates>& info) { return std::string(info.param.mName); });
