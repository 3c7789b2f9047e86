// Scroll bars: the position within its range, the owner told of each
// change, locking, step buttons that repeat while held, and the wheel.
#include "core/windows/slider.h"
#include "game/ui/widgets/scrollbar.h"
#include "game/ui/widgets/scrollbarbutton.h"
#include "tests/game/ui/screenfixture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The bar and its owner stand apart on the screen and are joined only by AttachScrollbar. Input
// can thus be aimed at either one, and the owner's log shows what the bar passed on.
class ScrollbarTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CScrollbar>();
        AddType<ui::CScrollbarButton>();
        // The slider fills the 160 pixels between the two buttons. The bar's position is checked
        // against this slider's value, which runs from 0 to 1.
        Run("CScrollbar{ name = 'Bar', x = 10, y = 10, w = 20, h = 200,\n"
            "  CScrollbarButton{ name = 'Button_ScrollUp', x = 0, y = 0, w = 20, h = 20 },\n"
            "  Slider{ name = 'Slider_Scroller', x = 0, y = 20, w = 20, h = 160 },\n"
            "  CScrollbarButton{ name = 'Button_ScrollDown', x = 0, y = 180, w = 20, h = 20 },\n"
            "}()");
        mBar = Find<ui::CScrollbar>("Bar");
        ASSERT_NE(mBar, nullptr) << Log();
        mSlider = Find<TSlider>("Slider_Scroller");
        ASSERT_NE(mSlider, nullptr);
        mUp = Find<ui::CScrollbarButton>("Button_ScrollUp");
        mDown = Find<ui::CScrollbarButton>("Button_ScrollDown");
        ASSERT_NE(mUp, nullptr);
        ASSERT_NE(mDown, nullptr);
        // The owner covers (100, 100) to (400, 400), so a wheel step at (200, 200) meets the owner
        // and not the bar.
        mOwner = Recorder("owner", mMain, 100, 100, 300, 300);
        mOwner->AttachScrollbar(mBar);
    }

    // A press and a release at the middle of a button.
    void Click(ui::CScrollbarButton* button)
    {
        const TRect rect = button->GetScreenRect();
        Mouse(kEventLeftDown, rect.mLeft + 10, rect.mTop + 10);
        Mouse(kEventLeftUp, rect.mLeft + 10, rect.mTop + 10);
    }

    // Timer ticks of the held button, 50 ms apart.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves one step at a time with an Idle after each, so the tests can count
            // single timer ticks.
            AdvanceManualTime(50);
            Idle();
        }
    }

    // Only the owner's scroll entries are counted, as the log also holds other events.
    int Told() { return static_cast<int>(std::count(mLog.begin(), mLog.end(), "owner scrolled")); }

    ui::CScrollbar* mBar = nullptr;
    TSlider* mSlider = nullptr;
    ui::CScrollbarButton* mUp = nullptr;
    ui::CScrollbarButton* mDown = nullptr;
    TGameRecorder* mOwner = nullptr;
};

} // namespace

TEST_F(ScrollbarTest, PositionsAreClampedAndTheOwnerIsToldAtOnceAndByTheSlidersMessage)
{
    EXPECT_EQ(mBar->GetPosition(), 0);
    EXPECT_EQ(mSlider->GetValue(), 0.0f);
    struct Case {
        int value;
        int position;
        float fraction;
    };
    // The range starts out as 0 to 100: 150 is cut to 100, -5 is raised to 0, and 25 stays, with
    // the slider at 0.25.
    const Case cases[] = {{150, 100, 1.0f}, {-5, 0, 0.0f}, {25, 25, 0.25f}};
    for (const Case& c : cases) {
        mLog.clear();
        EXPECT_EQ(mBar->SetPosition(c.value), c.position) << c.value;
        EXPECT_EQ(mBar->GetPosition(), c.position);
        EXPECT_FLOAT_EQ(mSlider->GetValue(), c.fraction);
        // The owner hears of one change twice: once from SetPosition directly and once through the
        // slider's message.
        EXPECT_EQ(Told(), 2) << c.value;
    }

    // A new range keeps the position where it fits.
    mBar->SetRange(10, 20);
    // The position was 25, above the new range of 10 to 20, so it moves to the nearer end.
    EXPECT_EQ(mBar->GetPosition(), 20);
    EXPECT_EQ(mBar->SetPosition(15), 15);
    EXPECT_EQ(mBar->GetPosition(), 15);
    // The fraction is measured from the start of the range: (15 - 10) / (20 - 10) = 0.5.
    EXPECT_FLOAT_EQ(mSlider->GetValue(), 0.5f);

    // With both ends equal the slider sits at its start.
    mBar->SetRange(5, 5);
    // A range without length would make that fraction 0 / 0, so this case needs its own answer,
    // the slider's start.
    EXPECT_EQ(mBar->SetPosition(7), 5);
    EXPECT_EQ(mSlider->GetValue(), 0.0f);
    EXPECT_EQ(mBar->GetPosition(), 5);
}

TEST_F(ScrollbarTest, EachButtonAndWheelStepMovesByTen)
{
    // Starting in the middle keeps every step clear of the ends, where clamping would shorten it.
    mBar->SetPosition(50);
    struct Case {
        const char* what;
        std::function<void()> act;
        int position;
    };
    // The order matters, since each case goes on from the position the last one left. The up
    // button and the wheel towards the user raise the position; their opposites lower it.
    const std::vector<Case> cases = {
        {"up button", [&] { Click(mUp); }, 60},
        {"down button", [&] { Click(mDown); }, 50},
        {"wheel towards the user", [&] { static_cast<ui::IWindow*>(mBar)->OnWheelDown(); }, 60},
        {"wheel away from the user", [&] { static_cast<ui::IWindow*>(mBar)->OnWheelUp(); }, 50},
        // Over the owner the wheel reaches its bar.
        {"wheel over the owner", [&] { Mouse(kEventOtherButton, 200, 200, kWheelBackward); }, 60},
        {"wheel away over the owner", [&] { Mouse(kEventOtherButton, 200, 200, kWheelForward); }, 50},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(mBar->GetPosition(), c.position) << c.what;
    }
}

TEST_F(ScrollbarTest, AnOpenOwnerSwallowsOnlyTheWheelStepsItsBarTook)
{
    TGameRecorder* beneath = Recorder("beneath", mMain, 0, 0, 800, 600);
    // The owner becomes a child of the recorder, so a wheel step that it does not swallow would go
    // on to that parent.
    ui::MoveWindowUnder(beneath, mOwner);
    EXPECT_EQ(mOwner->GetParent(), beneath);
    mOwner->Open();
    mLog.clear();
    Mouse(kEventOtherButton, 200, 200, kWheelBackward);
    // The bar's step gives the usual two scroll entries and then the owner's own wheel entry.
    // Nothing from the window beneath follows, so the step ended there.
    EXPECT_EQ(mLog, (TLog{"owner scrolled", "owner scrolled", "owner wheeldown"}));

    // Without its bar the step goes on to the window beneath.
    auto* bare = Recorder("bare", beneath, 500, 100, 100, 100);
    bare->Open();
    mLog.clear();
    Mouse(kEventOtherButton, 550, 150, kWheelBackward);
    EXPECT_EQ(mLog, (TLog{"bare wheeldown", "beneath wheeldown"}));
}

TEST_F(ScrollbarTest, ALockedBarIgnoresButtonsWheelAndRange)
{
    mBar->SetPosition(30);
    mBar->SetLocked(true);
    mLog.clear();
    EXPECT_EQ(mBar->SetPosition(80), 30);
    Click(mUp);
    Click(mDown);
    static_cast<ui::IWindow*>(mBar)->OnWheelDown();
    // Applying this range would move the position from 30 to 50.
    mBar->SetRange(50, 60);
    EXPECT_EQ(mBar->GetPosition(), 30);
    EXPECT_EQ(Told(), 0);
    mBar->SetLocked(false);
    // Reaching 80 also shows that the range given while locked was dropped and not stored for
    // later, as 50 to 60 would have cut it to 60.
    EXPECT_EQ(mBar->SetPosition(80), 80);
}

TEST_F(ScrollbarTest, AHeldButtonRepeatsFromTheEleventhTickUntilReleasedOrLeft)
{
    const TRect rect = mUp->GetScreenRect();
    Mouse(kEventLeftDown, rect.mLeft + 10, rect.mTop + 10);
    // The press itself makes the first step, without waiting for a tick or the release.
    EXPECT_EQ(mBar->GetPosition(), 10);
    Ticks(10);
    EXPECT_EQ(mBar->GetPosition(), 10);
    Ticks(1);
    EXPECT_EQ(mBar->GetPosition(), 20);
    // Once repeating has begun each tick is a step, so three ticks lead from 20 to 50.
    Ticks(3);
    EXPECT_EQ(mBar->GetPosition(), 50);
    Mouse(kEventLeftUp, rect.mLeft + 10, rect.mTop + 10);
    Ticks(20);
    EXPECT_EQ(mBar->GetPosition(), 50);

    // Released before the eleventh tick: the press step only.
    Mouse(kEventLeftDown, rect.mLeft + 10, rect.mTop + 10);
    Ticks(9);
    Mouse(kEventLeftUp, rect.mLeft + 10, rect.mTop + 10);
    Ticks(20);
    EXPECT_EQ(mBar->GetPosition(), 60);

    // The pointer leaving the held button stops it as well.
    Mouse(kEventLeftDown, rect.mLeft + 10, rect.mTop + 10);
    Ticks(11);
    // From 60 the press gives 70 and the eleventh tick 80. The nine ticks of the earlier press do
    // not count towards this one, or the repeat would have begun sooner.
    EXPECT_EQ(mBar->GetPosition(), 80);
    // No release is sent, so leaving alone has to end the repeating.
    mUp->OnMouseLeave();
    Ticks(20);
    EXPECT_EQ(mBar->GetPosition(), 80);
}
