// Sliders: orientation, value limits, dragging the thumb, paging clicks on
// the rail, and the rail drawn from its three pictures.
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/slider.h"
#include "core/windows/windowstyle.h"
#include "tests/core/windows/widgetfixture.h"

namespace {

// These tests build sliders from script text in a dialog layer and check their geometry, value,
// messages and pixels. SetUp draws one thumb and one roll picture, and the Slider helper splices
// both into each description, so a test adds just the keys it is about. The expected numbers rest
// on the 20 by 20 thumb: a slider 200 long leaves it 180 pixels of travel, and its left edge
// stands at 180 times the value. Pointer tests send screen coordinates, while the thumb's
// rectangle is relative to the slider.
class SliderTest : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check PushDialog would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        mDialog = PushDialog();
        mThumb = Picture("thumb", 20, 20, 0xFF00FF00);
        mRoll = Picture("roll", 20, 20, 0xFFFFFF00);
    }

    // The extra keys are appended to a table that already has entries, so they must start with a
    // comma. A failed lookup is recorded but does not stop the test, and the caller then gets
    // null.
    TSlider* Slider(const std::string& name, const std::string& keys)
    {
        Build("Slider{name = '" + name + "', sliderimage = '" + mThumb + "', sliderrollimage = '" + mRoll + "'" + keys
              + "}()");
        auto* slider = Find<TSlider>(name.c_str());
        EXPECT_NE(slider, nullptr) << name;
        return slider;
    }

    TRecordingModal* mDialog = nullptr;
    std::string mThumb;
    std::string mRoll;
};

} // namespace

TEST_F(SliderTest, OrientationFollowsTheDescription)
{
    // Without hslider the longer side decides the direction, and an explicit hslider wins over the
    // shape. The size across the slider becomes the thumb's 20, so 200 by 20 forced upright ends
    // as 20 by 20.
    const struct {
        const char* keys;
        bool horizontal;
        int width;
        int height;
    } cases[] = {
        {", w = 200, h = 20", true, 200, 20},
        {", w = 200, h = 20, hslider = false", false, 20, 20},
        {", w = 20, h = 200", false, 20, 200},
        {", w = 20, h = 200, hslider = true", true, 20, 20},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Earlier sliders stay in the dialog, so each case needs its own name for the lookup to
        // reach the new one.
        TSlider* slider = Slider("slider" + std::to_string(i++), c.keys);
        EXPECT_EQ(slider->IsHorizontal(), c.horizontal) << c.keys;
        EXPECT_EQ(slider->GetWidth(), c.width) << c.keys;
        EXPECT_EQ(slider->GetHeight(), c.height) << c.keys;
    }
}

TEST_F(SliderTest, ValuesAreHeldBetweenZeroAndOne)
{
    TSlider* slider = Slider("s", ", w = 200, h = 20, value = 0.5");
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    // Half of the 180 pixels of travel.
    EXPECT_EQ(slider->GetThumb()->GetRect().mLeft, 90);
    // Values outside the range are clamped before they are stored: 1.5 becomes 1 and puts the
    // thumb at 180, -0.2 becomes 0. Inside it, 0.25 gives 0.25 * 180 = 45.
    const struct {
        float set;
        float stored;
        int thumb;
    } cases[] = {{1.5f, 1.0f, 180}, {-0.2f, 0.0f, 0}, {0.25f, 0.25f, 45}};
    for (const auto& c : cases) {
        slider->SetValue(c.set, false);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.stored) << c.set;
        EXPECT_EQ(slider->GetThumb()->GetRect().mLeft, c.thumb) << c.set;
    }
    // One message for each of the three calls; the value given in the description sends none.
    EXPECT_EQ(Entries("dialog message 9"), (TLog{"dialog message 9 s", "dialog message 9 s", "dialog message 9 s"}));
}

TEST_F(SliderTest, DraggingTheThumbSetsTheValue)
{
    TSlider* slider = Slider("s", ", x = 100, y = 100, w = 200, h = 20");
    // The slider starts at screen x 100 with its thumb at the near end, so 110 is the middle of
    // the thumb.
    Move(110, 110);
    EXPECT_TRUE(mManager->IsHovered(slider));
    EXPECT_EQ(slider->GetThumb()->GetTexture(), TTexture::Get(TString(mRoll.c_str())));
    Press(110, 110);
    // Past the far end, outside the slider: the drag goes on.
    Move(400, 150);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_EQ(slider->GetThumb()->GetRect().mLeft, 180);
    // The thumb was gripped 10 pixels in, so its left edge goes to 200 - 100 - 10 = 90, which is
    // half the travel.
    Move(200, 110);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    Release(200, 300);
    EXPECT_FALSE(mManager->IsHovered(slider));
    const TLog changes = Entries("dialog message");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), "dialog message 10 s");
    // The two drag moves send one change each, for 1.0 and 0.5; the press and the release add
    // none.
    EXPECT_EQ(std::count(changes.begin(), changes.end(), std::string("dialog message 9 s")), 2);
}

TEST_F(SliderTest, RailClicksAskForPagesWithoutMovingTheThumb)
{
    TSlider* slider = Slider("s", ", x = 100, y = 100, w = 200, h = 20, value = 0.5");
    // At 0.5 the thumb covers screen x 190 to 210, so 120 lies on the rail before it and 280 on
    // the rail after it.
    const struct {
        int x;
        const char* message;
    } cases[] = {{120, "dialog message 11 s"}, {280, "dialog message 12 s"}};
    for (const auto& c : cases) {
        mLog.clear();
        Click(c.x, 110);
        // The prefix also matches message 10, so the exact comparison shows that a rail click does
        // not end in a drag message.
        EXPECT_EQ(Entries("dialog message 1"), TLog{c.message}) << c.x;
        EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    }
}

TEST_F(SliderTest, ASecondDescriptionChangesNothing)
{
    TSlider* slider = Slider("s", ", w = 200, h = 20, value = 0.5");
    // Each key besides the name differs from the slider's present state, so applying any of them
    // again would show below.
    mScript->DoLuaString("gAgain = {name = 's', w = 20, h = 300, value = 0.1, hslider = false}");
    lua_getglobal(L, "gAgain");
    TLuaTable again(L);
    TWindowStyle style(&again);
    slider->InitFromTable(style);
    EXPECT_TRUE(slider->IsHorizontal());
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    EXPECT_EQ(slider->GetWidth(), 200);
    EXPECT_EQ(slider->GetHeight(), 20);
}

TEST_F(SliderTest, TheRailIsDrawnFromItsThreePicturesAlongTheSlider)
{
    // Authored upright: 10 across, 4 along.
    const std::string top = Picture("top", 10, 4, 0xFFFF0000);
    const std::string middle = Picture("middle", 10, 4, 0xFF00FF00);
    const std::string bottom = Picture("bottom", 10, 4, 0xFF0000FF);
    Slider("s", ", x = 100, y = 100, w = 200, h = 20, value = 0.5, railtop = '" + top + "', railmid = '" + middle
                    + "', railbot = '" + bottom + "'");
    DrawFrame();
    // Along the slider the end pictures take 4 pixels each, 100 to 104 and 296 to 300, and the
    // middle one fills the rest. Across, 10 of 20 pixels are covered, so the rail runs from y 105
    // to 115. The point (195, 102) is above those rows, so its green comes from the thumb.
    const struct {
        int x;
        int y;
        uint32_t rgb;
    } cases[] = {
        {101, 110, 0xFF0000},
        {150, 110, 0x00FF00},
        {250, 106, 0x00FF00},
        {298, 110, 0x0000FF},
        // Across, the rail is centred in the thumb's 20 pixels.
        {150, 103, 0x000000},
        {150, 116, 0x000000},
        // The thumb lies over the rail.
        {200, 110, 0x00FF00},
        {195, 102, 0x00FF00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenPixel(c.x, c.y), c.rgb) << c.x << "," << c.y;
}
