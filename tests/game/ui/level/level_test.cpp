// The level view: placing a building from the first click to its windows,
// the chateau placed at its own place after the view glides there, the
// won level's picture, the construct panel, and the structure slots.
#include "core/windows/image.h"
#include "game/engine/gameevent.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/shell/mainwindow.h"
#include "port/window/virtualkeys.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/levelfixture.h"
#include "tests/game/ui/refusingtutorial.h"

namespace {

// Carries a hand-made level from setup to play. SetUp only lays down data, so a test can still
// change it before Open starts the level and shows the view. A placement then runs Prepare,
// BeginConstruction and Click, with LevelFrame for whatever the view does over time; results are
// read from mEvents, the sound recorder and the level's own state.
class LevelViewTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before building on a half-made fixture.
        if (HasFatalFailure())
            return;
        // A bare message box stands in for the real script, so a refused purchase has a window
        // named Messagebox to open.
        WriteScript("openwnd_messagebox.lua", "CMessagebox{ name = 'Messagebox', x = 200, y = 200, w = 400, h = 200 }()");
        MakeAnimation("HOUS", 1, 60, 40, 0xFFC08040u, 30, 35);
        MakeAnimation("CHAT", 1, 100, 80, 0xFFE0E0E0u, 50, 70);
        // Type 5 has appeal 10 and costs 50. The next two differ from it in appeal, 0 and -5,
        // which is what the placement sound depends on.
        const core::CStructure& house = DefineStructure("HOUS", 5, 2, 10, 50);
        DefineStructure("BARE", 6, 2, 0, 50);
        DefineStructure("SMEL", 7, 2, -5, 50);
        const core::CStructure& chateau = DefineStructure("CHAT", 1, 3, 40, 100);
        // The order matters: Open takes the first structure as the standing one and the second as
        // the chateau. The chateau starts inactive and far from the map's corner, so placing it
        // has to move the view.
        PlaceStructure(house, 400, 300, true);
        PlaceStructure(chateau, 1300, 1000, false);
    }

    void Open()
    {
        // The level must run before its screen opens, and the two structures are fetched from the
        // running level, not from the data SetUp wrote.
        StartLevel();
        OpenLevelScreen();
        ASSERT_NE(mLevel, nullptr);
        std::vector<engine::CLevelMapStructure*> structures;
        Level().mMap.GetStructures(&structures, true);
        ASSERT_EQ(structures.size(), 2u);
        mStanding = structures[0];
        mChateau = structures[1];
        mLevel->Show();
    }

    // A left click on the level view at the screen point.
    void Click(TPoint point) { static_cast<ui::IWindow*>(mLevel)->OnMouseDown(point); }
    // Gives the click that would put the new building exactly on the standing one. Placement
    // subtracts the building's centre offset from the clicked point, so adding it here cancels
    // out. It holds only while the view is unscrolled; a scrolled view must also take off its left
    // and top.
    TPoint OverStanding(const engine::CLevelMapStructure& placed) const
    {
        const TPoint at = mStanding->GetPosition();
        return TPoint{at.x + placed.mCenterOffset.x, at.y + placed.mCenterOffset.y};
    }
    // Walks the whole window tree from the main window with an explicit stack. Hidden windows
    // count too, so a reused window and a newly made one can be told apart by the total.
    int CountNamed(const char* prefix) const
    {
        int count = 0;
        std::vector<TWindow*> open{mMain};
        while (!open.empty()) {
            TWindow* window = open.back();
            open.pop_back();
            // Searching backwards from position 0 can match only at the start, so this is a
            // case-sensitive prefix test: "structure" counts structure00 but not StructureHudA.
            count += std::string(window->GetName().CStr()).rfind(prefix, 0) == 0;
            open.insert(open.end(), window->GetChildren().begin(), window->GetChildren().end());
        }
        return count;
    }
    bool Shown(const char* name) { return ui::IsWindowVisible(Find(name)); }

    // Active from the start, it is the obstacle for blocked clicks. Null until the level is
    // opened.
    engine::CLevelMapStructure* mStanding = nullptr;
    engine::CLevelMapStructure* mChateau = nullptr;
};

// The same level behind the level screen the game opens: the shipped screen
// scripts over the fixture's pictures, every game window type.
class ShippedLevelScreenTest : public LevelViewTest {
protected:
    // Copies only the scripts over the fixture's folder, so the pictures stay the small ones made
    // by the base SetUp.
    void SetUp() override
    {
        LevelViewTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::filesystem::path shipped = std::filesystem::path(MQ_ASSETS_DIR) / "ui";
        for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
            if (entry.path().extension() == ".lua")
                mFolder.Write("assets/ui/" + entry.path().filename().string(),
                              ReadShippedAsset("ui/" + entry.path().filename().string()));
        }
        // The scan comes after the copying, since it can find only files that are already there,
        // and both it and the window types must be ready before OpenShipped runs the scripts.
        ScanAssetFolder("assets", TString());
        for (const TGameWindowType& type : GetGameWindowTypes())
            mManager->AddWindowType(type.mName, type.mFactory);
    }

    // Used in place of Open: the window manager opens the screen as in the game, and
    // FindLevelWindows then picks up the windows that the tests reach through members.
    void OpenShipped()
    {
        StartLevel();
        ui::GetWindowManager().OpenLevelScreen();
        FindLevelWindows();
        ASSERT_NE(mLevel, nullptr);
        // The level's briefing opened over the view; it goes as accepting it
        // leaves the level: hidden, and the level no longer marked over.
        SetWindowVisible(Find("LevelFlow"), false);
        Level().mOver = false;
        std::vector<engine::CLevelMapStructure*> structures;
        Level().mMap.GetStructures(&structures, true);
        ASSERT_EQ(structures.size(), 2u);
        mStanding = structures[0];
        mChateau = structures[1];
    }
};

} // namespace

TEST_F(ShippedLevelScreenTest, TheOpenedScreenPlaysTheLevelsLoopsAndPlacesUnderThePointerOfAScrolledView)
{
    // Recording starts before the screen opens; later, the opening stop and the two loops would be
    // missed.
    TSoundRecorder sounds;
    OpenShipped();
    EXPECT_EQ(sounds.mRequests, (std::vector<std::string>{"stopall", "loop LVLM", "loop LVLB"}));
    EXPECT_TRUE(ui::IsWindowVisible(mLevel));
    // The view looks at the map 300 pixels right and 200 down.
    ASSERT_NE(mScroller, nullptr);
    mScroller->SetView(TVec2(300.0f, 200.0f));
    // The frame carries the scroller's position into the level's view offset, which the clicks
    // below rely on.
    LevelFrame();
    ASSERT_EQ(Level().mViewLeft, 300);

    engine::CLevelMapStructure* house = Prepare(5);
    ASSERT_EQ(mLevel->BeginConstruction(house), engine::CLevel::kDone);
    sounds.Clear();
    const TPoint standing = mStanding->GetPosition();
    // Map to screen: take off the view, then add the centre offset. A building at map (400, 300)
    // appears at (100, 100) in this view, so the click lands on it and is refused.
    Click(TPoint{standing.x - 300 + house->mCenterOffset.x, standing.y - 200 + house->mCenterOffset.y});
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"WASB"});
    EXPECT_EQ(mEvents.Count(tutorials::kEventPlacementBlocked), 1);
    EXPECT_TRUE(mLevel->IsPlacing());

    // The cursor keeps its own position, and calling the view's handler directly does not go
    // through it, so both are told.
    ui::GetCursor().OnMouseMove(400, 450);
    static_cast<ui::IWindow*>(mLevel)->OnMouseMove(TPoint{400, 450});
    LevelFrame();
    ASSERT_TRUE(mLevel->IsPlacing());
    // The ghost stands under the pointer on the scrolled map.
    TPoint ghost{0, 0};
    // The preview's own corner (0, 0) turned into screen coordinates gives the ghost's top left,
    // which lies the centre offset and the registration point away from the pointer.
    mPreview->ClientToScreen(ghost);
    EXPECT_EQ(ghost.x, 400 - house->mCenterOffset.x - house->GetRegX());
    EXPECT_EQ(ghost.y, 450 - house->mCenterOffset.y - house->GetRegY());
    Click(TPoint{400, 450});
    // The new structure window then starts its own work sounds.
    const std::vector<std::string> played = sounds.Played();
    // Only the first two sounds are fixed; the size check keeps the indexing below in range.
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[0], "WASB");
    EXPECT_EQ(played[1], "APPY");
    EXPECT_TRUE(house->IsActive());
    // Screen x 400 plus view left 300 is map x 700, and y 450 plus 200 is 650; the centre offset
    // is then taken off.
    EXPECT_EQ(house->GetPosition().x, 700 - house->mCenterOffset.x);
    EXPECT_EQ(house->GetPosition().y, 650 - house->mCenterOffset.y);
    TWindow* placed = Find("structure00");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetParent(), Find("LevelMap"));
}

TEST_F(ShippedLevelScreenTest, NoPauseWhileTheViewFadesOutTowardTheEnding)
{
    OpenShipped();
    // The pause screen holds the application paused while it is up.
    const auto paused = [] { return engine::GetGameEngine().IsAppPaused(); };
    // Escape pauses and resumes a running level.
    mMain->OnKeyDown(kVkEscape, 0);
    // Escape is shown to work both ways first, so that its having no effect later can only come
    // from the closing view.
    ASSERT_TRUE(paused());
    mMain->OnKeyDown(kVkEscape, 0);
    ASSERT_FALSE(paused());

    engine::CGameEngineChanges changes;
    // A build request makes the view start closing. From then on both ways to pause, the key and
    // the direct call, must be ignored.
    changes.mFlags = engine::CGameEngineChanges::kBuildRequest;
    mLevel->Notify(changes);
    ASSERT_TRUE(mLevel->IsClosing());
    mMain->OnKeyDown(kVkEscape, 0);
    EXPECT_FALSE(paused());
    mMain->PauseApp();
    EXPECT_FALSE(paused());
}

TEST_F(LevelViewTest, ABlockedClickKeepsPlacingAndAFreeOnePlacesTheBuilding)
{
    Open();
    // The opened level already has structure windows, so the new one is expected at this index,
    // right after them.
    const int windows = mLevel->GetStructureCount();
    engine::CLevelMapStructure* house = Prepare(5);
    ASSERT_EQ(mLevel->BeginConstruction(house), engine::CLevel::kDone);
    EXPECT_TRUE(mLevel->IsPlacing());
    EXPECT_TRUE(Engine().GetUiState().mConstructionMode);
    EXPECT_EQ(Engine().GetUiState().mStructureType, 5);

    TSoundRecorder sounds;
    Click(OverStanding(*house));
    EXPECT_EQ(mEvents.Count(tutorials::kEventPlacementBlocked), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructurePlaced), 0);
    EXPECT_TRUE(mLevel->IsPlacing());
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"WASB"});

    Click(TPoint{200, 450});
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructurePlaced), 1);
    EXPECT_EQ(sounds.Played(), (std::vector<std::string>{"WASB", "APPY"}));
    EXPECT_TRUE(house->IsActive());
    EXPECT_FALSE(mLevel->IsPlacing());
    EXPECT_FALSE(Engine().GetUiState().mConstructionMode);
    // This event belongs to a placement given up by the player; a successful one ends without it.
    EXPECT_EQ(mEvents.Count(tutorials::kEventConstructionLeft), 0);
    ASSERT_EQ(mLevel->GetStructureCount(), windows + 1);
    TWindow* placed = mLevel->GetStructureWindow(windows);
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(placed->GetName().CStr(), "structure00");
    EXPECT_TRUE(ui::IsWindowVisible(placed));
    EXPECT_TRUE(Shown("StructureHudA"));
    // One price of 50 from the starting 300: the blocked click cost nothing.
    EXPECT_EQ(Level().mBudget.mMoney, 300 - 50);
}

TEST_F(LevelViewTest, TooLittleMoneyShowsTheMessageBoxAndKeepsPlacing)
{
    Open();
    engine::CLevelMapStructure* house = Prepare(5);
    ASSERT_EQ(mLevel->BeginConstruction(house), engine::CLevel::kDone);
    // Lowered after construction began, so the shortage, 10 against a price of 50, is met at the
    // click and not at the start.
    Level().mBudget.mMoney = 10;
    TSoundRecorder sounds;
    Click(TPoint{200, 450});
    EXPECT_TRUE(Shown("Messagebox"));
    EXPECT_TRUE(mLevel->IsPlacing());
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructurePlaced), 0);
    EXPECT_FALSE(house->IsActive());
    // Checks all requests, not just the played sounds, so a loop or a stop would fail here too.
    EXPECT_TRUE(sounds.mRequests.empty());
}

TEST_F(LevelViewTest, APlacedBuildingSoundsWhetherItsDefinitionHasAppeal)
{
    Open();
    struct Case {
        int32_t type;
        TPoint at;
        const char* sound;
    };
    // Definitions' appeal 10, 0 and -5.
    for (const Case& c : {Case{5, {200, 450}, "APPY"}, Case{6, {200, 150}, "APPN"}, Case{7, {650, 450}, "APPN"}}) {
        // The three places are apart from each other and from the standing house, so no click is
        // blocked, and 300 covers three prices of 50.
        ASSERT_EQ(mLevel->BeginConstruction(Prepare(c.type)), engine::CLevel::kDone) << c.type;
        // A new recorder each round, made after construction began, hears this click alone.
        TSoundRecorder sounds;
        Click(c.at);
        ASSERT_FALSE(mLevel->IsPlacing()) << c.type;
        EXPECT_EQ(sounds.Played(), std::vector<std::string>{c.sound}) << c.type;
    }
}

TEST_F(LevelViewTest, TheLevelsMusicAndBackgroundLoopFromTheShowUntilTheLevelEnds)
{
    struct Case {
        const char* what;
        int flag;
    };
    for (const Case& c : {Case{"won", engine::CGameEngineChanges::kLevelWon},
                          Case{"lost", engine::CGameEngineChanges::kLevelLost}}) {
        TSoundRecorder sounds;
        // The first round opens the level; the second shows the same view again, which must
        // restart the loops that the first ending stopped.
        if (!mLevel)
            Open();
        else
            mLevel->Show();
        EXPECT_EQ(sounds.mRequests, (std::vector<std::string>{"loop LVLM", "loop LVLB"})) << c.what;
        sounds.Clear();
        engine::CGameEngineChanges changes;
        changes.mFlags = c.flag;
        mLevel->Notify(changes);
        EXPECT_EQ(sounds.Count("stoploops"), 1) << c.what;
        EXPECT_EQ(sounds.Count("stop LVLM"), 1) << c.what;
        EXPECT_EQ(sounds.Count("stop LVLB"), 1) << c.what;
        EXPECT_TRUE(sounds.Played().empty()) << c.what;
    }
}

TEST_F(LevelViewTest, ARightClickCancelsWithItsEventTheBuildPanelWithout)
{
    Open();
    struct Case {
        const char* what;
        bool rightClick;
        int cancelEvents;
    };
    for (const Case& c : {Case{"right click", true, 1}, Case{"build panel", false, 0}}) {
        // The event count runs on across the rounds, so each round compares with its own start.
        const int before = mEvents.Count(tutorials::kEventConstructionLeft);
        ASSERT_EQ(mLevel->BeginConstruction(Prepare(5)), engine::CLevel::kDone) << c.what;
        LevelFrame();
        ASSERT_TRUE(mLevel->IsPlacing()) << c.what;
        if (c.rightClick) {
            static_cast<ui::IWindow*>(mLevel)->OnRightMouseDown(TPoint{200, 450});
        } else {
            SetWindowVisible(Find("BuildPanel"), true);
            // The panel cancels the placement only when a frame finds it visible, so a frame must
            // run between showing and hiding it.
            LevelFrame();
            SetWindowVisible(Find("BuildPanel"), false);
        }
        EXPECT_FALSE(mLevel->IsPlacing()) << c.what;
        EXPECT_EQ(mEvents.Count(tutorials::kEventConstructionLeft) - before, c.cancelEvents)
            << c.what;
        EXPECT_FALSE(mPreview->GetEntity()) << c.what;
        EXPECT_FALSE(Engine().GetUiState().mConstructionMode) << c.what;
    }
}

TEST_F(LevelViewTest, TheChateauGlidesIntoViewAndIsPlacedByItself)
{
    Open();
    ASSERT_EQ(mLevel->BeginConstruction(mChateau), engine::CLevel::kDone);
    EXPECT_TRUE(mLevel->IsPlacingAtSite());
    // Input stays off for the whole glide, so every way out of it must turn input back on; the
    // refused placements below check the same.
    EXPECT_TRUE(ui::GetWindowManager().IsInputDisabled());
    EXPECT_TRUE(mScroller->HasTarget());
    int frames = 0;
    // The frame limit turns a glide that never ends into a failed check instead of a hang.
    while (mLevel->IsPlacing() && frames < 1000) {
        LevelFrame();
        ++frames;
    }
    EXPECT_FALSE(mLevel->IsPlacing());
    EXPECT_TRUE(mChateau->IsActive());
    EXPECT_FALSE(ui::GetWindowManager().IsInputDisabled());
    EXPECT_GT(Level().mViewLeft, 0);
    EXPECT_GT(Level().mViewTop, 0);
    EXPECT_FALSE(mScroller->HasTarget());
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructurePlaced), 1);
    EXPECT_FALSE(mChateauMark->IsOutlined());
}

TEST_F(LevelViewTest, AChateauLargerThanTheViewIsPlacedOnceTheGlideStalls)
{
    // Replaces the picture before the level opens, with one ten times as large each way. It can
    // never fit in the view, so the placement must not wait for the whole chateau to show.
    MakeAnimation("CHAT", 1, 1000, 800, 0xFFE0E0E0u, 500, 700);
    Open();
    ASSERT_EQ(mLevel->BeginConstruction(mChateau), engine::CLevel::kDone);
    int frames = 0;
    while (mLevel->IsPlacing() && frames < 2000) {
        LevelFrame();
        ++frames;
    }
    EXPECT_FALSE(mLevel->IsPlacing());
    EXPECT_TRUE(mChateau->IsActive());
    EXPECT_FALSE(ui::GetWindowManager().IsInputDisabled());
}

TEST_F(LevelViewTest, ARefusedChateauClickEndsThePlacementOnceWithInputBack)
{
    Open();
    ASSERT_EQ(mLevel->BeginConstruction(mChateau), engine::CLevel::kDone);
    // The money went elsewhere while the view glided.
    Level().mBudget.mMoney = 0;
    for (int i = 0; i < 1000 && mLevel->IsPlacing(); ++i)
        LevelFrame();
    EXPECT_FALSE(mLevel->IsPlacing());
    EXPECT_FALSE(ui::GetWindowManager().IsInputDisabled());
    EXPECT_FALSE(mChateau->IsActive());
    // More frames after the end would reveal a placement tried again each frame, as a second
    // message box.
    for (int i = 0; i < 10; ++i)
        LevelFrame();
    EXPECT_EQ(CountNamed("Messagebox"), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventConstructionLeft), 0);
}

TEST_F(LevelViewTest, AChateauClickATutorialRefusesEndsThePlacementOnceQuietly)
{
    Open();
    // Refuses the placed event for as long as it lives, so it must outlast the glide.
    const TRefusingTutorial tutorial({tutorials::kEventStructurePlaced});
    ASSERT_EQ(mLevel->BeginConstruction(mChateau), engine::CLevel::kDone);
    TSoundRecorder sounds;
    for (int i = 0; i < 1000 && mLevel->IsPlacing(); ++i)
        LevelFrame();
    EXPECT_FALSE(mLevel->IsPlacing());
    EXPECT_FALSE(ui::GetWindowManager().IsInputDisabled());
    for (int i = 0; i < 10; ++i)
        LevelFrame();
    // The refused attempt is itself counted, so one means it was tried once and not repeated.
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructurePlaced), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventConstructionLeft), 0);
    EXPECT_EQ(CountNamed("Messagebox"), 0);
    EXPECT_TRUE(sounds.Played().empty());
}

TEST_F(LevelViewTest, WinningHidesTheHudsAndShowsTheCompletedPictureForTwoSeconds)
{
    Open();
    // Both panels are put up first, otherwise finding them hidden after the win would prove
    // nothing.
    mLevel->ShowHudA(nullptr);
    mLevel->ShowHudB(nullptr);
    Level().mObjectives.mAllCompleted = true;
    engine::CGameEngineChanges changes;
    changes.mFlags = engine::CGameEngineChanges::kLevelWon;
    mLevel->Notify(changes);
    EXPECT_FALSE(Shown("StructureHudA"));
    EXPECT_FALSE(Shown("StructureHudB"));
    EXPECT_TRUE(Shown("Bitmap_LevelCompleted"));
    EXPECT_EQ(mEvents.Count(tutorials::kEventLevelWon), 1);
    // Frames of 0.25 s: fully visible for 2 s, then falling at 2 per second.
    std::vector<float> alphas;
    for (int i = 0; i < 11; ++i) {
        LevelFrame(250);
        alphas.push_back(mLevel->GetCompletedAlpha());
    }
    // Eight frames of 0.25 s make the 2 s at full strength. Each later frame takes off 2 x 0.25 =
    // 0.5, giving 0.5 and then 0, where it stays.
    const std::vector<float> expected{1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 0, 0};
    ASSERT_EQ(alphas.size(), expected.size());
    for (size_t i = 0; i < alphas.size(); ++i)
        EXPECT_NEAR(alphas[i], expected[i], 1e-3f) << i;
}

TEST_F(LevelViewTest, TheConstructPanelRisesWhileThePointerIsLow)
{
    Open();
    TWindow* panel = Find("Bitmap_Construct");
    ASSERT_EQ(mLevel->BeginConstruction(Prepare(5)), engine::CLevel::kDone);
    struct Case {
        int pointerY;
        int top;
    };
    // Shown at its designed place (300, 500), 325 pixels higher from y 360.
    for (const Case& c : {Case{359, 500}, Case{360, 175}, Case{100, 500}, Case{599, 175}}) {
        ui::GetCursor().OnMouseMove(200, c.pointerY);
        // Thirty frames let the panel finish moving, so its resting place is checked and not a
        // point on the way.
        for (int i = 0; i < 30; ++i)
            LevelFrame();
        EXPECT_EQ(mLevel->GetConstructPanel(), 1.0f);
        EXPECT_EQ(panel->GetRect().mTop, c.top) << c.pointerY;
        EXPECT_EQ(panel->GetRect().mLeft, 300);
    }
    mLevel->CancelConstruction(false);
    for (int i = 0; i < 30; ++i)
        LevelFrame();
    EXPECT_EQ(mLevel->GetConstructPanel(), 0.0f);
}

TEST_F(LevelViewTest, ARemovedStructuresWindowsAreReusedByTheNextPlacement)
{
    Open();
    engine::CLevelMapStructure* house = Prepare(5);
    ASSERT_EQ(mLevel->BeginConstruction(house), engine::CLevel::kDone);
    Click(TPoint{200, 450});
    const int count = mLevel->GetStructureCount();
    TWindow* removed = mLevel->GetStructureWindow(count - 1);
    ASSERT_NE(removed, nullptr);
    // Includes hidden windows, so any window made later would raise it.
    const int made = CountNamed("structure");

    mLevel->QueueStructureRemoval(removed);
    // Removal is only queued; the count drops in the next frame.
    EXPECT_EQ(mLevel->GetStructureCount(), count);
    LevelFrame();
    EXPECT_EQ(mLevel->GetStructureCount(), count - 1);
    EXPECT_FALSE(ui::IsWindowVisible(removed));

    ASSERT_EQ(mLevel->BeginConstruction(Prepare(6)), engine::CLevel::kDone);
    Click(TPoint{200, 200});
    ASSERT_FALSE(mLevel->IsPlacing());
    EXPECT_EQ(mLevel->GetStructureCount(), count);
    EXPECT_EQ(mLevel->GetStructureWindow(count - 1), removed);
    EXPECT_TRUE(ui::IsWindowVisible(removed));
    EXPECT_EQ(CountNamed("structure"), made);
}

TEST_F(LevelViewTest, RemovingWithEverySlotInUseStaysWithinTheSlots)
{
    Open();
    // The check inside the loop also ends it if a window is refused early, when the count would
    // stop growing.
    while (mLevel->GetStructureCount() < ui::CLevel::kStructureSlots)
        ASSERT_NE(mLevel->CreateStructureWindows(mStanding), nullptr);
    EXPECT_EQ(mLevel->CreateStructureWindows(mStanding), nullptr);
    const int last = ui::CLevel::kStructureSlots - 1;
    TWindow* first = mLevel->GetStructureWindow(1);
    TWindow* second = mLevel->GetStructureWindow(2);
    TWindow* lastWindow = mLevel->GetStructureWindow(last);
    mLevel->QueueStructureRemoval(first);
    LevelFrame();
    // Removal closes the gap: the windows after the removed one each move down a slot, and the
    // removed one goes to the slot just past the count. With every slot used, that is the last
    // slot, still within the array.
    EXPECT_EQ(mLevel->GetStructureCount(), last);
    EXPECT_EQ(mLevel->GetStructureWindow(1), second);
    EXPECT_EQ(mLevel->GetStructureWindow(last - 1), lastWindow);
    EXPECT_EQ(mLevel->GetStructureWindow(last), first);
    // The spare window kept past the count is taken again before anything new is made.
    EXPECT_EQ(mLevel->CreateStructureWindows(mStanding), first);
}

