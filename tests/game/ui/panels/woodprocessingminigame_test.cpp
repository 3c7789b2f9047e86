// The processing panel and the wood-processing game on the fixture level
// with a finished wood processing center (two wood make one plank): the
// panel's stock with planks in flight, the game opened over the panel, a
// release in the window converting at once, early and late releases, the
// alert of a short stock, and the pictures each state shows.
#include "core/platform/platformevent.h"
#include "game/core/processing.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/panels/panelprocessingbuildings.h"
#include "game/ui/panels/woodprocessingminigame.h"
#include "tests/game/ui/headsupfixture.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Product of the sawmill set up below. Its source, kMt01, comes from the base fixture, and the
// tests count on a starting stock of 5 of it and 0 of this one.
constexpr uint32_t kMt05 = core::MakeId("MT05");

// Builds the data, the level and both windows anew for each test. The tests then drive the game by
// calling its handlers and timer directly, so a state changes at a known tick.
class WoodGameTest : public THeadsUpTest {
protected:
    void SetUp() override
    {
        THeadsUpTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone; without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        AddType<ui::CPanelProcessing>();
        AddType<ui::CPanelProcessingBuildings>();
        AddType<ui::CPanelProcessingBuilding>();
        AddType<ui::CWoodProcessingMiniGame>();
        core::CCore& data = *engine::CGameEngine::GetCore();
        core::CMaterial& planks = *data.mMaterials.TakeSlot();
        planks.mId = planks.mType = kMt05;
        planks.mProcessed = true;
        // The level keeps its own list of materials beside the core's definitions, so the plank is
        // entered in both before the level opens.
        LevelData().mMaterials.TakeSlot()->mMaterial = kMt05;
        core::CProcessing& sawmill = *data.mProcessings.TakeSlot();
        sawmill.mId = core::MakeId("WPRC");
        sawmill.mType = 1;
        // One round takes two wood and gives one plank: a stock of 5 and 0 becomes 3 and 1, and a
        // stock of 1 is too short to start.
        sawmill.mSourceAmount = 2;
        sawmill.mProductAmount = 1;
        sawmill.mInitialCost = 200;
        core::CProcessingStep& step = *sawmill.mSteps.TakeSlot();
        step.mDuration = 10.0f;
        std::snprintf(step.mAnimation.mFileName, sizeof step.mAnimation.mFileName, "anims/site.xml");
        core::CLevelMap& map = LevelData().mMap;
        // Appends the id behind those already enabled: the old count is the index written, and the
        // same expression raises it by one.
        map.mEnabled[core::CLevelMap::kProcessings][map.mEnabledCount[core::CLevelMap::kProcessings]++] = sawmill.mId;
        core::CLevelMapProcessing& standing = *map.mProcessings.TakeSlot();
        // Points at the definition in the core's slot instead of copying it, so that slot has to
        // stay in place while the level uses the building.
        standing.mDefinition = &sawmill;
        standing.mConstructed = true;
        // The script below names this picture for Bitmap_DstMaterial, so it is written before the
        // script runs.
        WriteImage("ui/planks.png", 16, 16, 0xFFC09050u);

        OpenLevel();
        UseMaterials();
        OpenStorePanels();
        // The positions add up from parent to child: Processing00 lies at 500 + 100 and 100 + 20,
        // which is the (600, 120) that OpenGame relies on. Moving a panel or Bitmap_Click here
        // means changing the points in OpenGame, Press and Release as well.
        Run("CPanelProcessing{ name = 'PanelProcessing', x = 500, y = 100, w = 300, h = 120,\n"
            "  CPanelProcessingBuildings{ name = 'PanelProcessingBuildings', w = 300, h = 120,\n"
            "    CPanelProcessingBuilding{ name = 'Processing00', x = 100, y = 20, w = 100, h = 100,\n"
            "      CButton{ name = 'Button_Build', w = 100, h = 30, Text{ name = 'Button_Text', w = 100, h = 30 },\n"
            "        Bitmap{ name = 'Bitmap_NotUse', w = 100, h = 30 } },\n"
            "      Bitmap{ name = 'Bitmap_Disabled', w = 10, h = 10 },\n"
            "      Text{ name = 'Text_Workers_Units', y = 80, w = 100, h = 20 },\n"
            "      Bitmap{ name = 'Bitmap_Builder00', w = 10, h = 10 }, Bitmap{ name = 'Bitmap_Builder01', w = 10, h = 10 },\n"
            "      Bitmap{ name = 'Bitmap_Builder02', w = 10, h = 10 },\n"
            "      Bitmap{ name = 'Bitmap_Workers_Units', x = 10, y = 60, w = 20, h = 20 },\n"
            "      Bitmap{ name = 'Bitmap_Progressbar_Background', y = 90, w = 101, h = 6 },\n"
            "      Bitmap{ name = 'Bitmap_Progressbar', y = 90, w = 101, h = 6 } } } }()\n"
            "CWoodProcessingMiniGame{ name = 'WoodProcessingMiniGame', w = 300, h = 150,\n"
            "  Bitmap{ name = 'Bitmap_Background', w = 300, h = 150 },\n"
            "  Bitmap{ name = 'Bitmap_Miss', w = 10, h = 10, Text{ name = 'Text_Miss', w = 10, h = 10 } },\n"
            "  Bitmap{ name = 'Bitmap_Click', x = 100, y = 50, w = 50, h = 50 },\n"
            "  Bitmap{ name = 'Bitmap_Release', x = 100, y = 50, w = 50, h = 50 },\n"
            "  Bitmap{ name = 'Bitmap_Tool', x = 150, y = 20, w = 30, h = 30 },\n"
            "  Bitmap{ name = 'Bitmap_ToolShadow', x = 150, y = 60, w = 30, h = 10 },\n"
            "  Bitmap{ name = 'Bitmap_Plank00', x = 20, y = 80, w = 100, h = 20 },\n"
            "  Bitmap{ name = 'Bitmap_Plank01', x = 20, y = 80, w = 100, h = 20 },\n"
            "  Bitmap{ name = 'Bitmap_Plank02', x = 20, y = 80, w = 100, h = 20 },\n"
            "  Bitmap{ name = 'Bitmap_Plank03', x = 20, y = 80, w = 100, h = 20 },\n"
            "  Bitmap{ name = 'Bitmap_WoodShavings00', w = 10, h = 10 }, Bitmap{ name = 'Bitmap_WoodShavings01', w = 10, h = 10 },\n"
            "  Bitmap{ name = 'Bitmap_WoodShavings02', w = 10, h = 10 }, Bitmap{ name = 'Bitmap_Alert', w = 10, h = 10 },\n"
            "  Bitmap{ name = 'Bitmap_SrcMaterial', image = 'ui/dot.png' }, Bitmap{ name = 'Bitmap_DstMaterial', image = 'ui/planks.png' },\n"
            "  Bitmap{ name = 'Bitmap_Right_Arrow', w = 10, h = 10 }, Bitmap{ name = 'Bitmap_Left_Arrow', w = 10, h = 10 } }()\n");
        using Slot = ui::CWindowManager::Slot;
        for (Slot slot : {Slot::PanelProcessing, Slot::WoodProcessingMiniGame})
            ui::GetWindowManager().CacheWindow(slot);
        mPanel = Find<ui::CPanelProcessingBuilding>("Processing00");
        mGame = Find<ui::CWoodProcessingMiniGame>("WoodProcessingMiniGame");
        ASSERT_NE(mPanel, nullptr) << Log();
        ASSERT_NE(mGame, nullptr) << Log();
        // The panel must have found the building placed on the map above; without it there is
        // nothing to produce.
        ASSERT_NE(mPanel->GetProcessing(), nullptr);
        // Drops the sounds made during setup, so that the tests can expect exact counts.
        mSounds.Clear();
    }

    // The panel at (600, 120) opens the game 111 left and 142 above it; the
    // saw's click picture then lies at (589, 28) to (639, 78).
    void OpenGame()
    {
        // This point is inside the building's panel, which spans (600, 120) to (700, 220). The
        // panel's timer then opens the game for the pointer resting there.
        MoveMouse(650, 150);
        mPanel->OnTimer();
        // A failure here leaves this helper alone, not the test that called it; the test runs on
        // and reports its own failures too.
        ASSERT_TRUE(ui::IsWindowVisible(mGame));
        ASSERT_EQ(mGame->GetScreenRect().mLeft, 489);
        // Brings the pointer onto the click picture, to the same point that Press and Release
        // pass.
        MoveMouse(600, 40);
    }

    // One tick is a 50 ms frame followed by the game's timer, so 24 ticks make 1.2 s.
    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            Frame(50);
            mGame->OnTimer();
        }
    }

    // Calls the handler itself, without going through the window manager. The tests require a true
    // result where a round has to start and ignore it where the press may be refused.
    bool Press() { return mGame->OnMouseDown(TPoint{600, 40}); }
    bool Release() { return mGame->OnMouseUp(TPoint{600, 40}); }

    // The game's pictures shown, by name without "Bitmap_", in one order.
    std::string Shown()
    {
        // The order here is the order of the names in the result, and the expected rows of the
        // picture test are compared as whole strings. A picture added or moved here changes those
        // rows.
        static const char* const kPictures[] = {
            "Tool", "ToolShadow", "Click", "Release", "Miss", "Alert", "Left_Arrow", "Right_Arrow", "Plank00",
            "Plank01", "Plank02", "Plank03", "WoodShavings00", "WoodShavings01", "WoodShavings02"};
        std::string shown;
        for (const char* picture : kPictures) {
            if (ui::IsWindowVisible(Find((std::string("Bitmap_") + picture).c_str())))
                shown += shown.empty() ? picture : std::string(" ") + picture;
        }
        return shown;
    }

    // The material has to be known to the manager, as the result is used without a null check.
    static int32_t Stock(uint32_t id) { return engine::CGameEngine::GetMaterialManager()->GetMaterial(id)->mStock; }

    ui::CPanelProcessingBuilding* mPanel = nullptr;
    ui::CWoodProcessingMiniGame* mGame = nullptr;
};

TEST_F(WoodGameTest, AReleaseInsideTheWindowSawsAPlankAtOnce)
{
    OpenGame();
    // A copy taken before the round, since the planks move while the saw works.
    const TRect firstLog = Find("Bitmap_Plank00")->GetRect();
    ASSERT_TRUE(Press());
    // +1.2 s: waited, sawed, and inside the release window.
    Tick(24);
    EXPECT_EQ(mGame->GetState(), ui::CWoodProcessingMiniGame::kReleaseWindow);
    EXPECT_EQ(mSounds.Count("play WPCS"), 1);
    Release();
    EXPECT_EQ(Stock(kMt01), 3);
    EXPECT_EQ(Stock(kMt05), 1);
    // The plank already counts in the stock, but the panel still holds it as pending until its
    // flight ends.
    EXPECT_EQ(mPanel->GetPendingUnits(), 1);
    // A press during the rest of the round does nothing.
    Press();
    Tick(20);
    EXPECT_EQ(mGame->GetState(), ui::CWoodProcessingMiniGame::kSuccess);
    EXPECT_EQ(mSounds.Count("play WPCR"), 1);
    // Neither the release in the window nor the extra press may sound like a miss.
    EXPECT_EQ(mSounds.Count("play WPCW"), 0);
    Tick(15);
    EXPECT_EQ(mGame->GetState(), ui::CWoodProcessingMiniGame::kReady);
    // Still 3 and not 1: the extra press took no wood.
    EXPECT_EQ(Stock(kMt01), 3);
    // The next log lies where the first one did.
    EXPECT_EQ(Find("Bitmap_Plank00")->GetRect(), firstLog);
}

TEST_F(WoodGameTest, AnEarlyOrLateReleaseIsAMiss)
{
    // +0.3 s, and holding for 2.5 s past the window; either stops the saw.
    for (int ticks : {6, 50}) {
        SCOPED_TRACE(ticks);
        // Both passes share one fixture, so the first pass's sounds would otherwise make these
        // counts 2.
        mSounds.Clear();
        OpenGame();
        ASSERT_TRUE(Press());
        Tick(ticks);
        Release();
        EXPECT_EQ(mSounds.Count("play WPCW"), 1);
        EXPECT_EQ(mSounds.Count("stop WPCS"), 1);
        // A miss costs no wood, which also leaves the second pass with the full stock.
        EXPECT_EQ(Stock(kMt01), 5);
        EXPECT_EQ(Stock(kMt05), 0);
        // Another 1.5 s brings the game back to ready; the next pass can start its round only from
        // there.
        Tick(30);
        EXPECT_EQ(mGame->GetState(), ui::CWoodProcessingMiniGame::kReady);
    }
}

TEST_F(WoodGameTest, AShortStockShowsTheAlertForASecond)
{
    engine::CGameEngine::GetMaterialManager()->GetMaterial(kMt01)->mStock = 1;
    OpenGame();
    Press();
    EXPECT_EQ(mGame->GetState(), ui::CWoodProcessingMiniGame::kNotEnoughMaterial);
    EXPECT_TRUE(ui::IsWindowVisible(Find("Bitmap_Alert")));
    EXPECT_EQ(mSounds.Count("play WPCW"), 1);
    // 19 ticks are 0.95 s and two more make 1.05 s, so the checks stand one tick either side of
    // the full second.
    Tick(19);
    EXPECT_EQ(mGame->GetState(), ui::CWoodProcessingMiniGame::kNotEnoughMaterial);
    Tick(2);
    EXPECT_EQ(mGame->GetState(), ui::CWoodProcessingMiniGame::kReady);
    EXPECT_FALSE(ui::IsWindowVisible(Find("Bitmap_Alert")));
    EXPECT_EQ(Stock(kMt05), 0);
}

// Each state shows the pictures its row names and hides the others the rows
// name; the saw's shadow and the first shavings, which no row names, stay
// on the bench throughout.
TEST_F(WoodGameTest, EachStateShowsThePicturesOfItsRow)
{
    // Per state, the sets of pictures shown, in the order they came.
    std::map<int, std::vector<std::string>> seen;
    // Adds a set only if it differs from the last one noted for the same state. A state entered
    // again with the same pictures adds nothing, while a set that returns after another is listed
    // twice.
    const auto record = [&] {
        std::vector<std::string>& sets = seen[mGame->GetState()];
        const std::string shown = Shown();
        if (sets.empty() || sets.back() != shown)
            sets.push_back(shown);
    };
    // Steps of 20 ms, finer than Tick, so that sets shown briefly while sawing are caught as well.
    const auto tick = [&] {
        Frame(20);
        mGame->OnTimer();
        record();
    };
    OpenGame();
    tick();
    // A round released inside the window.
    ASSERT_TRUE(Press());
    bool released = false;
    // Ready ends the loop only after the release, because the game may still report it just after
    // the press. The limit of 200 ticks, or 4 s, keeps a stuck round from hanging the test.
    for (int i = 0; i < 200 && !(released && mGame->GetState() == ui::CWoodProcessingMiniGame::kReady); ++i) {
        tick();
        // The tick above has already recorded this state, so releasing on its first tick loses
        // none of its pictures.
        if (!released && mGame->GetState() == ui::CWoodProcessingMiniGame::kReleaseWindow) {
            Release();
            released = true;
        }
    }
    ASSERT_TRUE(released);
    // A release while the saw still waits, then a press short of wood.
    ASSERT_TRUE(Press());
    // A single 20 ms tick keeps the release ahead of the sawing. Later, the opening sawing set
    // would be listed again behind the four from the first round and the comparison would fail.
    tick();
    Release();
    // Recorded without a tick in between, to catch what the release itself shows.
    record();
    for (int i = 0; i < 40 && mGame->GetState() != ui::CWoodProcessingMiniGame::kReady; ++i)
        tick();
    // Lowered only now: the first round left 3 wood, and the second needed at least 2 to start.
    engine::CGameEngine::GetMaterialManager()->GetMaterial(kMt01)->mStock = 1;
    Press();
    record();

    using Game = ui::CWoodProcessingMiniGame;
    const std::map<int, std::vector<std::string>> expected = {
        {Game::kReady, {"Tool ToolShadow Click Left_Arrow Plank00 WoodShavings00"}},
        {Game::kSawing,
         {"Tool ToolShadow Plank00 Plank01 WoodShavings00", "Tool ToolShadow Plank01 WoodShavings00 WoodShavings01",
          "Tool ToolShadow Plank01 Plank02 WoodShavings00 WoodShavings02",
          "Tool ToolShadow Plank01 Plank03 WoodShavings00 WoodShavings02"}},
        {Game::kReleaseWindow, {"ToolShadow Release Right_Arrow Plank03 WoodShavings00 WoodShavings02"}},
        {Game::kSuccess, {"Tool ToolShadow Plank00 Plank03 WoodShavings00"}},
        {Game::kMiss, {"Tool ToolShadow Click Miss Left_Arrow Plank00 WoodShavings00"}},
        {Game::kNotEnoughMaterial, {"ToolShadow Alert WoodShavings00"}},
    };
    // Compares whole maps, so a state or a set of pictures that no row expects fails the test just
    // like a missing one.
    EXPECT_EQ(seen, expected);
}

TEST_F(WoodGameTest, ThePanelShowsTheStockOnceThePlanksLandAndClicksAwayCloseTheGame)
{
    mPanel->OnTimer();
    EXPECT_EQ(mEvents.Count(tutorials::kEventProcessingFinished), 1);
    EXPECT_EQ(Label(Find("Text_Workers_Units")), "0");
    // Sends a plank on its way; the label has to stay at 0 until OnOverlayItemDone reports the
    // landing and the next timer call refreshes the text.
    mPanel->Produce(nullptr, nullptr, 10, 10);
    mPanel->OnTimer();
    EXPECT_EQ(Label(Find("Text_Workers_Units")), "0");
    mPanel->OnOverlayItemDone(0);
    mPanel->OnTimer();
    EXPECT_EQ(Label(Find("Text_Workers_Units")), "1");
    // Three timer calls have passed, yet the finished building was announced once.
    EXPECT_EQ(mEvents.Count(tutorials::kEventProcessingFinished), 1);

    // A left click outside the game's pictures closes it, a right click too.
    OpenGame();
    // Well outside the game, which spans 489 to 789 across and ends at 128 down.
    MoveMouse(100, 500);
    // The click that closes the game is also reported as handled.
    EXPECT_TRUE(mGame->OnMouseDown(TPoint{100, 500}));
    EXPECT_FALSE(ui::IsWindowVisible(mGame));
    OpenGame();
    // Sent as a mouse event, unlike the left click above, which calls the game's handler directly.
    Mouse(kEventOtherButton, 100, 500, kRightDown);
    EXPECT_FALSE(ui::IsWindowVisible(mGame));
}

} // namespace
