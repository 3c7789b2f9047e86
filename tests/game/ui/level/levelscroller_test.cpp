// The level scroller: a drag followed frame by frame against the force,
// friction and velocity worked out by hand, the map's edges, the glide to a
// window, the blocking windows, the stall step and the keys.
#include "tests/game/ui/levelfixture.h"

namespace {

class LevelScrollerTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        core::CCore& tuning = *engine::CGameEngine::GetCore();
        tuning.mCursorForce = 100.0f;
        tuning.mCursorForceAttenuationOverTime = 2.0f;
        tuning.mCursorFriction = 0.5f;
        tuning.mCursorMass = 1.0f;
        tuning.mCursorMaxForce = 1000.0f;
        tuning.mCursorMaxVelocity = 100000.0f;
        WriteScript("openwnd_messagebox.lua", "CMessagebox{ name = 'Messagebox', x = 200, y = 200, w = 400, h = 200 }()");
    }

    void Open()
    {
        StartLevel();
        OpenLevelScreen();
        ASSERT_NE(mScroller, nullptr);
    }

    // One frame of the scroller alone, on real time.
    void ScrollFrame(unsigned milliseconds)
    {
        Frame(milliseconds);
        mScroller->OnTimer();
    }

    // Grabs the map with a long press at the point, then moves the mouse
    // by the offset.
    void Drag(TPoint at, TPoint by)
    {
        ui::GetCursor().OnMouseMove(at.x, at.y);
        mScroller->OnLongPress(at);
        ui::GetCursor().OnMouseMove(at.x + by.x, at.y + by.y);
        static_cast<ui::IWindow*>(mScroller)->OnMouseMove(at);
    }

    static void ExpectNear(TVec2 got, float x, float y, const char* what)
    {
        EXPECT_NEAR(got.x, x, 1e-3f) << what;
        EXPECT_NEAR(got.y, y, 1e-3f) << what;
    }
};

} // namespace

TEST_F(LevelScrollerTest, ADragPushesTheViewFrameByFrameAsWorkedOutByHand)
{
    Open();
    EXPECT_TRUE(ui::IsWindowVisible(mScroller));
    Drag(TPoint{400, 300}, TPoint{-10, 0});
    EXPECT_TRUE(mScroller->IsDragStarted());
    EXPECT_TRUE(ui::GetCursor().IsScrolling());
    // Moved 10 pixels left: a push of 100 to the right.
    ExpectNear(mScroller->GetForce(), 100.0f, 0.0f, "push");

    // Frame 1 (0.1 s): the force decays to 1 - 2 x 0.1 = 0.8 of a unit; the
    // motion takes the force before the decay, 100, with no friction on a
    // view at rest: acceleration 100, velocity 10, view 1.
    ScrollFrame(100);
    ExpectNear(mScroller->GetForce(), 0.8f, 0.0f, "force 1");
    ExpectNear(mScroller->GetAcceleration(), 100.0f, 0.0f, "acceleration 1");
    ExpectNear(mScroller->GetVelocity(), 10.0f, 0.0f, "velocity 1");
    ExpectNear(mScroller->GetView(), 1.0f, 0.0f, "view 1");
    EXPECT_EQ(Level().mViewLeft, 1);

    // Frame 2: force 0.8 less friction 0.5 of the unit velocity, 0.3; the
    // acceleration 100.3; the velocity its direction plus 10.03; the view
    // 1 + 1.103.
    ScrollFrame(100);
    ExpectNear(mScroller->GetForce(), 0.8f, 0.0f, "force 2");
    ExpectNear(mScroller->GetAcceleration(), 100.3f, 0.0f, "acceleration 2");
    ExpectNear(mScroller->GetVelocity(), 11.03f, 0.0f, "velocity 2");
    ExpectNear(mScroller->GetView(), 2.103f, 0.0f, "view 2");

    // Frame 3: 100.6, 11.06, 2.103 + 1.106.
    ScrollFrame(100);
    ExpectNear(mScroller->GetAcceleration(), 100.6f, 0.0f, "acceleration 3");
    ExpectNear(mScroller->GetVelocity(), 11.06f, 0.0f, "velocity 3");
    ExpectNear(mScroller->GetView(), 3.209f, 0.0f, "view 3");
    EXPECT_EQ(Level().mViewLeft, 3);

    static_cast<ui::IWindow*>(mScroller)->OnMouseUp(TPoint{390, 300});
    EXPECT_FALSE(mScroller->IsDragStarted());
    EXPECT_FALSE(ui::GetCursor().IsScrolling());
}

TEST_F(LevelScrollerTest, AMapEdgeStopsTheMotionAlongItsAxisOnly)
{
    Open();
    Level().SetViewOrigin(0, 100);
    // Pushed left and down from the left edge.
    Drag(TPoint{400, 300}, TPoint{30, -40});
    ScrollFrame(100);
    EXPECT_EQ(mScroller->GetView().x, 0.0f);
    EXPECT_EQ(mScroller->GetVelocity().x, 0.0f);
    EXPECT_EQ(mScroller->GetForce().x, 0.0f);
    EXPECT_GT(mScroller->GetVelocity().y, 0.0f);
    EXPECT_GT(mScroller->GetView().y, 100.0f);

    // The far edges too: the view ends 800 x 600 before the map's end.
    mScroller->SetView(TVec2(5000.0f, 5000.0f));
    EXPECT_EQ(Level().mViewLeft, kMapWidth - 800);
    EXPECT_EQ(Level().mViewTop, kMapHeight - 600);
}

TEST_F(LevelScrollerTest, AMapTheSizeOfTheScreenHidesTheScroller)
{
    SetBackground(1, 1, 800, 600);
    Open();
    EXPECT_FALSE(ui::IsWindowVisible(mScroller));
    mScroller->SetTarget(mLevel);
    EXPECT_FALSE(mScroller->HasTarget());
}

TEST_F(LevelScrollerTest, AMessageBoxEndsTheDrag)
{
    Open();
    Drag(TPoint{400, 300}, TPoint{-10, 0});
    ScrollFrame(16);
    ASSERT_TRUE(mScroller->IsDragStarted());
    ui::GetWindowManager().OpenMessageBox(1, nullptr, "IDS_A", "IDS_B", nullptr);
    ScrollFrame(16);
    EXPECT_FALSE(mScroller->IsEnabled());
    EXPECT_FALSE(mScroller->IsDragStarted());
    EXPECT_FALSE(ui::GetCursor().IsScrolling());
}

TEST_F(LevelScrollerTest, TheGlideMovesAtTwoHundredPixelsASecondAndAStallCountsAsOneFrame)
{
    Open();
    // Level with the view's centre.
    auto* target = Place(new ui::CWindow, Find("LevelMap"), 1000, 250, 100, 100);
    mScroller->SetTarget(target);
    ASSERT_TRUE(mScroller->HasTarget());
    // Straight to the right: 0.1 s moves 20 pixels, a 0.7 s stall 0.16 s.
    ScrollFrame(100);
    EXPECT_NEAR(mScroller->GetView().x, 20.0f, 1e-3f);
    EXPECT_NEAR(mScroller->GetView().y, 0.0f, 1e-3f);
    Find("LevelMap")->MoveTo(-Level().mViewLeft, -Level().mViewTop);
    ScrollFrame(700);
    EXPECT_NEAR(mScroller->GetView().x, 20.0f + 32.0f, 1e-2f);
}

TEST_F(LevelScrollerTest, TheGlideEndsOnceTheTargetShrunkByTwentyIsInView)
{
    Open();
    TWindow* map = Find("LevelMap");
    struct Case {
        int left;
        bool done;
    };
    // A 100-pixel target: shrunk, it spans left + 20 .. left + 80, and the
    // view's right edge (800) is outside.
    for (const Case& c : {Case{719, true}, Case{720, false}}) {
        auto* target = Place(new ui::CWindow, map, c.left, 200, 100, 100);
        mScroller->SetTarget(target);
        ScrollFrame(100);
        EXPECT_EQ(mScroller->HasTarget(), !c.done) << c.left;
        EXPECT_EQ(mScroller->GetView().x > 0.0f, !c.done) << c.left;
        mScroller->SetView(TVec2());
        mScroller->SetTarget(nullptr);
        delete target;
    }
}

TEST_F(LevelScrollerTest, KeysAreRecordedButDoNotMoveTheView)
{
    Open();
    ScrollFrame(16);
    mScroller->OnKeyDown('D', 0);
    mScroller->OnKeyDown(0x81, 0);
    EXPECT_TRUE(mScroller->IsKeyDown(2));
    EXPECT_TRUE(mScroller->IsKeyDown(3));
    for (int i = 0; i < 10; ++i)
        ScrollFrame(100);
    EXPECT_EQ(Level().mViewLeft, 0);
    EXPECT_EQ(Level().mViewTop, 0);
    mScroller->OnKeyUp('D');
    EXPECT_FALSE(mScroller->IsKeyDown(2));
}
