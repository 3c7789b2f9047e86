// The hand cursor on the fixture level: picking workers up within the idle
// count, letting them go on empty ground or on a level object, cancelling,
// hovering and the scroll grab.
#include "core/windows/text.h"
#include "game/core/core.h"
#include "game/engine/gameevent.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/level/levelstructurehud.h"
#include "game/ui/level/levelworkeralert.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "game/ui/widgets/cursor.h"
#include "tests/game/ui/levelfixture.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t kBuil = core::MakeId("BUIL");
constexpr uint32_t kGard = core::MakeId("GARD");
constexpr uint32_t kArch = core::MakeId("ARCH");

// A window of the kind that notes what the hand tells it, hit over its
// whole rectangle and without the kind's own answers to the hand.
template <class Kind>
class TKindRecorder : public Kind {
public:
    explicit TKindRecorder(const char* name) { this->SetName(name); }

    bool IsHitTarget() override { return true; }
    bool ContainsPoint(TPoint point, bool) override { return ui::ScreenRectContains(*this, point); }
    bool OnHoverChanged(bool over) override { return Note(over ? "over" : "left"); }
    bool OnDragEnter(ui::IWindow*, ui::IWindow*) override { return Note("enter"); }
    bool OnDragLeave(ui::IWindow*, ui::IWindow*) override { return Note("leave"); }
    bool OnDrop(ui::IWindow*, ui::IWindow*) override { return Note("drop"); }

    std::vector<std::string> mLog;

private:
    bool Note(const char* what)
    {
        mLog.push_back(this->GetName().CStr() + std::string(" ") + what);
        return true;
    }
};

using TPanelRecorder = TKindRecorder<ui::CMainPanelBuilding>;

class CursorTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        core::CCore& data = *engine::CGameEngine::GetCore();
        for (const char* id : {"BUIL", "ARCH", "SCUL", "GARD"}) {
            core::CWorker& worker = *data.mWorkers.TakeSlot();
            worker.mId = worker.mType = core::MakeId(id);
        }
        StartLevel();
        OpenLevelScreen();
        mPanelA = Show(new TPanelRecorder("PanelA"), 100, 500);
        mPanelB = Show(new TPanelRecorder("PanelB"), 200, 500);
        Cursor().ResetDrag(true);
    }

    // The window shown under the main window, 50 pixels square at the point.
    template <class T>
    T* Show(T* window, int x, int y)
    {
        Place(window, mMain, x, y, 50, 50);
        SetWindowVisible(window, true);
        return window;
    }

    static ui::CCursor& Cursor() { return ui::GetCursor(); }
    static ui::CCursorWorkerAttachment& Hand() { return Cursor().mAttachment; }
    static engine::CWorkerManager& Workers() { return Level().mWorkers; }
    TString CarriedText() { return static_cast<TText*>(Find("Text_Units"))->GetLabel(); }
    bool CarriedShown() { return ui::IsWindowVisible(Find("Bitmap_Units")); }

    TPanelRecorder* mPanelA = nullptr;
    TPanelRecorder* mPanelB = nullptr;
};

} // namespace

TEST_F(CursorTest, PickingUpStopsAtTheIdleWorkersAndAnotherTypeStartsAfresh)
{
    Workers().HireWorkers(kBuil, 3);
    Workers().HireWorkers(kGard, 1);
    for (int click = 1; click <= 5; ++click)
        Hand().SetPayload(kBuil);
    EXPECT_EQ(Hand().mCount, 3);
    EXPECT_EQ(Hand().GetTypeCode(), kBuil);
    EXPECT_EQ(CarriedText(), TString("3"));
    EXPECT_TRUE(CarriedShown());

    // A type with exactly one idle worker carries that one.
    Hand().SetPayload(kGard);
    EXPECT_EQ(Hand().GetTypeCode(), kGard);
    EXPECT_EQ(Hand().mCount, 1);
    EXPECT_EQ(CarriedText(), TString("1"));
    Hand().SetPayload(kGard);
    EXPECT_EQ(Hand().mCount, 1);

    // Busy workers are not idle.
    Hand().CancelOnRightButton();
    EXPECT_FALSE(CarriedShown());
    Hand().SetPayload(kBuil);
    EXPECT_EQ(Hand().mCount, 1);

    // A type without idle workers, or one the level does not know, leaves the
    // hand empty: the workers already in it are not of that type.
    for (uint32_t type : {kArch, core::MakeId("XXXX")}) {
        Hand().SetPayload(kBuil);
        ASSERT_TRUE(Hand().IsCarrying());
        Hand().SetPayload(type);
        EXPECT_FALSE(Hand().IsCarrying());
        EXPECT_FALSE(CarriedShown());
    }
}

TEST_F(CursorTest, WorkersLetGoOnEmptyGroundGoBackAndOnALevelObjectAreDelivered)
{
    Workers().HireWorkers(kBuil, 2);
    Hand().SetPayload(kBuil);
    Hand().SetPayload(kBuil);
    mEvents.mCodes.clear();
    Cursor().OnMouseMove(600, 100);
    EXPECT_TRUE(Cursor().Drop(nullptr));
    EXPECT_EQ(mEvents.mCodes, (std::vector<int>{tutorials::kEventDropNotCarriedOut,
                                                tutorials::kEventNoValidTarget}));
    EXPECT_FALSE(Hand().IsCarrying());
    EXPECT_FALSE(CarriedShown());

    // Over a worker panel the workers go to the panel, which delivers them.
    Hand().SetPayload(kBuil);
    mEvents.mCodes.clear();
    Cursor().OnMouseMove(120, 520);
    EXPECT_EQ(Cursor().mDropTarget, mPanelA);
    EXPECT_TRUE(Cursor().Drop(nullptr));
    EXPECT_EQ(mPanelA->mLog, (std::vector<std::string>{"PanelA over", "PanelA enter", "PanelA drop"}));
    EXPECT_TRUE(mEvents.mCodes.empty());
    EXPECT_EQ(Cursor().mDropTarget, nullptr);
}

TEST_F(CursorTest, TheHandHoversTheLevelObjectsAndLeavesTheWorkersWithTheKindsThatTakeThem)
{
    struct Case {
        const char* mKind;
        ui::CWindow* mWindow;
        bool mHovered;
        bool mTakesWorkers;
    };
    const Case cases[] = {
        {"structure", Show(new TKindRecorder<ui::CLevelStructure>("Structure"), 300, 100), true, true},
        {"processing panel", Show(new TKindRecorder<ui::CPanelProcessingBuilding>("Processing"), 400, 100), true,
         true},
        {"structure display", Show(new TKindRecorder<ui::CLevelStructureHud>("Hud"), 500, 100), true, true},
        {"fruit tree", Show(new TKindRecorder<ui::CLevelFruitTree>("Tree"), 300, 200), true, true},
        {"medal", Show(new TKindRecorder<ui::CMedalAchieved>("Medal"), 400, 200), true, false},
        {"warehouse burglar", Show(new TKindRecorder<ui::CPanelWarehouseBurglar>("Burglar"), 500, 200), false,
         true},
        {"worker alert", Show(new TKindRecorder<ui::CLevelWorkerAlert>("Alert"), 300, 300), false, true},
        {"plain window", Show(new TKindRecorder<ui::CWindow>("Plain"), 400, 300), false, false},
    };
    Workers().HireWorkers(kBuil, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mKind);
        Hand().SetPayload(kBuil);
        const TRect rect = c.mWindow->GetScreenRect();
        Cursor().OnMouseMove(rect.mLeft + 25, rect.mTop + 25);
        EXPECT_EQ(Cursor().mHovered == c.mWindow, c.mHovered);
        EXPECT_EQ(Cursor().mDropTarget == c.mWindow, c.mHovered);

        // Let go over the window, as its drop target even where the hand
        // would not find it: a kind that takes the workers keeps them in hand
        // for itself to deliver; over any other they go back.
        Cursor().mDropTarget = c.mWindow;
        mEvents.mCodes.clear();
        Cursor().Drop(nullptr);
        EXPECT_EQ(Hand().IsCarrying(), c.mTakesWorkers);
        EXPECT_EQ(mEvents.mCodes.empty(), c.mTakesWorkers);
        Hand().CancelOnRightButton();
    }
}

TEST_F(CursorTest, OfTheLevelObjectsUnderThePointerTheHandPrefersOneKindToAnotherWhicheverLiesInFront)
{
    // Stacked at one spot, back to front, the kinds the hand prefers most
    // at the back; only the medal popup, which would hide the rest from the
    // hand in front of them, lies behind them all.
    const std::vector<ui::CWindow*> stack = {
        Show(new TKindRecorder<ui::CMedalAchieved>("Medal"), 300, 100),
        Show(new TKindRecorder<ui::CLevelStructure>("StructureBehind"), 300, 100),
        Show(new TKindRecorder<ui::CLevelStructure>("Structure"), 300, 100),
        Show(new TKindRecorder<ui::CMainPanelBuilding>("Panel"), 300, 100),
        Show(new TKindRecorder<ui::CPanelProcessingBuilding>("Processing"), 300, 100),
        Show(new TKindRecorder<ui::CLevelStructureHud>("Hud"), 300, 100),
        Show(new TKindRecorder<ui::CLevelFruitTree>("Tree"), 300, 100),
    };
    const TPoint spot{325, 125};
    ASSERT_EQ(ui::GetWindowManager().CollectWindowsAt(spot, true).front(), stack.back());
    // Of two of a kind, the one in front.
    for (const char* name : {"Structure", "StructureBehind", "Panel", "Processing", "Hud", "Tree", "Medal"}) {
        Cursor().OnMouseMove(spot.x, spot.y);
        ASSERT_NE(Cursor().mHovered, nullptr);
        EXPECT_EQ(dynamic_cast<ui::CWindow*>(Cursor().mHovered)->GetName(), TString(name));
        SetWindowVisible(dynamic_cast<ui::CWindow*>(Cursor().mHovered), false);
    }
    Cursor().OnMouseMove(spot.x, spot.y);
    EXPECT_EQ(Cursor().mHovered, nullptr);
}

TEST_F(CursorTest, TheDropTargetFollowsTheMouseOnlyWhileWorkersAreCarried)
{
    Cursor().OnMouseMove(120, 520);
    EXPECT_EQ(Cursor().mHovered, mPanelA);
    EXPECT_EQ(Cursor().mDropTarget, nullptr);

    Workers().HireWorkers(kBuil, 1);
    Hand().SetPayload(kBuil);
    Cursor().OnMouseMove(220, 520);
    Cursor().OnMouseMove(600, 100);
    EXPECT_EQ(mPanelA->mLog, (std::vector<std::string>{"PanelA over", "PanelA left"}));
    EXPECT_EQ(mPanelB->mLog, (std::vector<std::string>{"PanelB over", "PanelB enter", "PanelB left", "PanelB leave"}));
    EXPECT_EQ(Cursor().mHovered, nullptr);
    EXPECT_EQ(Cursor().mDropTarget, nullptr);

    // A drop with no target looks under the mouse once more.
    mPanelB->mLog.clear();
    Cursor().mX = 210;
    Cursor().mY = 510;
    Cursor().Drop(nullptr);
    EXPECT_EQ(mPanelB->mLog, (std::vector<std::string>{"PanelB over", "PanelB enter", "PanelB drop"}));
}

TEST_F(CursorTest, CancellingPostsTheEventEmptiesTheHandAndTellsTheTargetNothing)
{
    Workers().HireWorkers(kBuil, 1);
    Hand().SetPayload(kBuil);
    Cursor().OnMouseMove(120, 520);
    mPanelA->mLog.clear();
    mEvents.mCodes.clear();
    Cursor().CancelDrag();
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventDragCancelled});
    EXPECT_FALSE(Hand().IsCarrying());
    EXPECT_EQ(Cursor().mDropTarget, nullptr);
    EXPECT_TRUE(mPanelA->mLog.empty());

    // With nothing carried no event is posted.
    Cursor().CancelDrag();
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventDragCancelled});

    // A right press with nothing in hand clears the attachment quietly.
    Hand().SetPayload(kBuil);
    Cursor().OnRightButtonUp();
    EXPECT_FALSE(Hand().IsCarrying());
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventDragCancelled});
}

TEST_F(CursorTest, DuringTheScrollGrabNothingIsHoveredAndMovesAreRelative)
{
    Workers().HireWorkers(kBuil, 1);
    Hand().SetPayload(kBuil);
    Cursor().OnMouseMove(120, 520);
    ASSERT_EQ(Cursor().mHovered, mPanelA);
    ASSERT_EQ(Cursor().mDropTarget, mPanelA);

    Cursor().BeginScrollGrab(20, 30, Find("LevelMap"));
    EXPECT_TRUE(Cursor().IsScrolling());
    // The scroll animation plays in the carried workers' place.
    EXPECT_TRUE(ui::GetWindowManager().GetLevelOverlay()->IsPlayingModalAnimation());
    Cursor().OnMouseMove(125, 522);
    EXPECT_EQ(Cursor().mX, 5);
    EXPECT_EQ(Cursor().mY, 2);
    EXPECT_EQ(Cursor().mHovered, nullptr);
    EXPECT_EQ(Cursor().mDropTarget, nullptr);

    // The pointer goes back to the grab point, in screen coordinates.
    TPoint grab{20, 30};
    Find("LevelMap")->ClientToScreen(grab);
    Cursor().EndScrollGrab();
    EXPECT_FALSE(Cursor().IsScrolling());
    EXPECT_EQ(Cursor().mX, grab.x);
    EXPECT_EQ(Cursor().mY, grab.y);
    EXPECT_FALSE(ui::GetWindowManager().GetLevelOverlay()->IsPlayingModalAnimation());
}

TEST_F(CursorTest, ALevelScreenResetForgetsTheCarriedWorkers)
{
    Workers().HireWorkers(kGard, 1);
    Hand().SetPayload(kGard);
    Cursor().OnMouseMove(120, 520);
    Cursor().ResetDrag(false);
    EXPECT_EQ(Cursor().mHovered, nullptr);
    EXPECT_EQ(Cursor().mDropTarget, nullptr);
    EXPECT_EQ(Hand().mCount, 1);
    Cursor().ResetDrag(true);
    EXPECT_EQ(Hand().mCount, 0);
    EXPECT_EQ(Hand().GetTypeCode(), kBuil);
}
