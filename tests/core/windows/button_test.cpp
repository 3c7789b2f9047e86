// Buttons: looks by type and toggle state, pointer tracking, masks, radio
// groups, clicks and the commands they run.
#include "core/platform/settings.h"
#include "core/windows/button.h"
#include "core/windows/image.h"
#include "tests/core/windows/widgetfixture.h"

namespace {

class ButtonTest : public TWidgetTest {
protected:
    // A failed ASSERT in the base set-up only returns from that function, so the failure is
    // checked here before the dialog is pushed.
    void SetUp() override
    {
        TWidgetTest::SetUp();
        if (HasFatalFailure())
            return;
        mDialog = PushDialog();
        // The text of a Lua table with four pictures of one size, for layers 0 to 3 in this order.
        // It can be pasted straight after "graphics = " in a build script.
        mLooks = "{'" + Picture("normal", 40, 20, 0xFFFF0000) + "', '" + Picture("pressed", 40, 20, 0xFF00FF00)
            + "', '" + Picture("hover", 40, 20, 0xFF0000FF) + "', '" + Picture("on", 40, 20, 0xFFFFFFFF) + "'}";
    }

    // A null window counts as not visible, so a false result alone does not prove that the window
    // exists.
    bool Visible(TWindow* window) { return window && (window->GetFlags() & kWindowVisible); }

    TRecordingModal* mDialog = nullptr;
    std::string mLooks;
};

} // namespace

TEST_F(ButtonTest, AToggleShowsItsLayersByStateAndToggleState)
{
    // The closing "()" calls what the Button constructor returns. No w or h is given, so the 40 by
    // 20 checked below comes from the pictures.
    Build("Button{name = 'toggle', x = 100, y = 100, type = kToggle, on = true, graphics = " + mLooks + "}()");
    auto* toggle = Find<TButton>("toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->GetWidth(), 40);
    EXPECT_EQ(toggle->GetHeight(), 20);
    EXPECT_TRUE(toggle->GetToggleState());
    // The layer depends on both states. While on, the toggle shows 1 at rest, 3 under the pointer
    // and 0 when pressed; once off, it shows 2 under the pointer.
    EXPECT_EQ(toggle->GetCurrentLayer(), 1);
    Move(110, 110);
    EXPECT_EQ(toggle->GetState(), TButton::kHover);
    EXPECT_EQ(toggle->GetCurrentLayer(), 3);
    EXPECT_TRUE(mManager->IsHovered(toggle));
    Press(110, 110);
    EXPECT_EQ(toggle->GetCurrentLayer(), 0);

    // Pressed, moved out and released outside: no click.
    Move(300, 300);
    EXPECT_EQ(toggle->GetState(), TButton::kNormal);
    EXPECT_FALSE(mManager->IsHovered(toggle));
    Release(300, 300);
    EXPECT_TRUE(toggle->GetToggleState());
    EXPECT_EQ(toggle->GetCurrentLayer(), 1);
    EXPECT_TRUE(Entries("dialog message 3").empty());

    // A click flips it and reports the press to the parent.
    Move(110, 110);
    // The toggle is still on here, because the aborted press changed nothing, so one full click
    // must end at false. The pointer stays inside, hence hover after the release.
    Press(110, 110);
    Release(110, 110);
    EXPECT_FALSE(toggle->GetToggleState());
    EXPECT_EQ(toggle->GetState(), TButton::kHover);
    EXPECT_EQ(toggle->GetCurrentLayer(), 2);
    // Comparing the whole filtered list also proves that the message came exactly once.
    EXPECT_EQ(Entries("dialog message 3"), TLog{"dialog message 3 toggle"});
}

TEST_F(ButtonTest, AnEmptyGraphicsEntryShowsThePreviousPictureAgain)
{
    const std::string a = Picture("a", 30, 10, 0xFFFF0000);
    const std::string b = Picture("b", 30, 12, 0xFF0000FF);
    Build("Button{name = 'push', graphics = {'" + a + "', '', '" + b + "'}}()"
          "Button{name = 'late', graphics = {'', '" + a + "'}}()");
    auto* push = Find<TButton>("push");
    ASSERT_NE(push, nullptr);
    // The children are named after their place in the graphics list, so an empty second entry
    // leaves a gap: image0 and image2 exist, image1 does not.
    TWindow* first = push->FindChild("image0", 1);
    TWindow* third = push->FindChild("image2", 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(push->FindChild("image1", 1), nullptr);
    EXPECT_EQ(push->GetChildren().size(), 2u);
    // The pictures are 10 and 12 high, and the button has the height of the taller one.
    EXPECT_EQ(push->GetHeight(), 12);
    // Layer 1 has no picture of its own and falls back to the one of layer 0; layer 2 must hide
    // that one and show its own.
    const struct {
        int layer;
        bool first;
        bool third;
    } cases[] = {{0, true, false}, {1, true, false}, {2, false, true}};
    for (const auto& c : cases) {
        push->SelectLayer(c.layer);
        EXPECT_EQ(Visible(first), c.first) << c.layer;
        EXPECT_EQ(Visible(third), c.third) << c.layer;
    }
    // An empty first entry adds nothing to layer 0.
    auto* late = Find<TButton>("late");
    ASSERT_NE(late, nullptr);
    late->SelectLayer(0);
    // This would also hold if image1 were missing; the check on layer 1 below proves that the
    // child is there.
    EXPECT_FALSE(Visible(late->FindChild("image1", 1)));
    late->SelectLayer(1);
    EXPECT_TRUE(Visible(late->FindChild("image1", 1)));
}

TEST_F(ButtonTest, ARadioClickTurnsOffItsGroupOnly)
{
    // BeginGroup starts a new group for the radios after it: a1 to a3 form one and b1 and b2 the
    // other, all children of the same window.
    Build("Window{ name = 'radios', w = 400, h = 100,"
          "  BeginGroup(), Button{name = 'a1', x = 0, w = 40, h = 20, type = kRadio},"
          "  Button{name = 'a2', x = 50, w = 40, h = 20, type = kRadio},"
          "  Button{name = 'a3', x = 100, w = 40, h = 20, type = kRadio},"
          "  BeginGroup(), Button{name = 'b1', x = 200, w = 40, h = 20, type = kRadio},"
          "  Button{name = 'b2', x = 250, w = 40, h = 20, type = kRadio} }()");
    const char* names[] = {"a1", "a2", "a3", "b1", "b2"};
    // Gives one digit per radio in the order of names, so "01001" means that a2 and b2 are on. The
    // lookup is dereferenced directly, so every name must exist.
    const auto states = [&] {
        std::string on;
        for (const char* name : names)
            on += Find<TButton>(name)->GetToggleState() ? '1' : '0';
        return on;
    };
    // The clicks build on each other, so their order matters. After b1, a click on a1 gives
    // "10010": b1 stays on. A click on a2 then turns off a1 alone. The repeated click on a3 leaves
    // it on, where a toggle would flip.
    const struct {
        int x;
        const char* expected;
    } clicks[] = {{210, "00010"}, {10, "10010"}, {60, "01010"}, {260, "01001"}, {110, "00101"}, {110, "00101"}};
    for (const auto& c : clicks) {
        Click(c.x, 10);
        // Takes the pointer off the radios, so that the next click starts from outside, even when
        // it goes to the same button.
        Move(500, 500);
        EXPECT_EQ(states(), c.expected) << c.x;
    }
}

TEST_F(ButtonTest, TheMaskLimitsTheClickableArea)
{
    // Left half black, right half (25, 0, 0): a hit.
    const std::string mask = Picture("mask", 2, 1, std::vector<uint32_t>{0xFF000000, 0xFF190000});
    // The same halves at the window's own size: in each row of 20 pixels, columns 0 to 9 are black
    // and 10 to 19 are not.
    const std::string full = Picture("fullmask", 20, 10, [] {
        std::vector<uint32_t> pixels(200, 0xFF190000);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                pixels[static_cast<size_t>(y) * 20 + x] = 0xFF000000;
        return pixels;
    }());
    Build("Button{name = 'small', x = 100, y = 100, w = 20, h = 10, mask = '" + mask + "'}()"
          "Button{name = 'same', x = 200, y = 100, w = 20, h = 10, mask = '" + full + "'}()"
          "Button{name = 'none', x = 300, y = 100, w = 20, h = 10, mask = 'missing.png'}()");
    // Points are relative to the button. With the setting on, x = 15 in a window 20 wide falls on
    // mask column 15 * 2 / 20 = 1, a hit, and x = 5 falls on column 0, which is black. With it
    // off, the same x = 15 is masked out.
    const struct {
        const char* button;
        bool fix;
        int x;
        int y;
        bool out;
    } cases[] = {
        // The mapping chosen by "fixbuttonmask" stretches the mask over the window.
        {"small", true, 5, 5, true},
        {"small", true, 15, 5, false},
        {"small", false, 0, 0, true},
        {"small", false, 15, 5, true},
        // A mask of the window's size reads the same either way.
        {"same", true, 5, 5, true},
        {"same", false, 5, 5, true},
        {"same", true, 15, 5, false},
        {"same", false, 15, 5, false},
        // Outside the window, and without a mask.
        {"same", false, 20, 5, true},
        {"same", false, -1, 5, true},
        {"none", false, 5, 5, false},
    };
    for (const auto& c : cases) {
        // The buttons are already built, so the setting has to take effect at the time of the
        // query.
        SetConfig("fixbuttonmask", c.fix ? "1" : "0");
        EXPECT_EQ(Find<TButton>(c.button)->IsMaskedOut(TPoint{c.x, c.y}), c.out)
            << c.button << " " << c.fix << " " << c.x << "," << c.y;
    }

    // A press on a black pixel clicks nothing and leaves hover.
    SetConfig("fixbuttonmask", "1");
    auto* small = Find<TButton>("small");
    // The button starts at x = 100: this point is 15 inside it, on the clickable half, while the
    // press that follows is 5 inside, on the black half.
    Move(115, 105);
    EXPECT_TRUE(mManager->IsHovered(small));
    Press(105, 105);
    EXPECT_FALSE(mManager->IsHovered(small));
    EXPECT_EQ(small->GetState(), TButton::kNormal);
    Release(105, 105);
    EXPECT_TRUE(Entries("dialog message 3").empty());
    SetConfig("fixbuttonmask", "0");
}

TEST_F(ButtonTest, ACloseButtonRequestsTheCloseBeforeItsPress)
{
    // The panel's offset adds to the button's, so the button covers 20 to 60 across and 20 to 40
    // down, and the click at 30, 30 hits it.
    Build("Window{ name = 'panel', x = 10, y = 10, w = 200, h = 100,"
          "  Button{name = 'ok', x = 10, y = 10, w = 40, h = 20, close = true} }()");
    // The start value tells a press that never arrived from one that found gReturnValue empty.
    std::string returnAtPress = "unset";
    mOnMessage = [&](TMessage* message) {
        if (message->mType == kButtonPress)
            returnAtPress = Global("gReturnValue");
    };
    // Read before the click, since the click closes the dialog and mDialog must not be used
    // afterwards.
    const std::string id = mDialog->FormatId().CStr();
    Click(30, 30);
    // The callback holds a reference to the local returnAtPress, so it is removed before that goes
    // out of scope.
    mOnMessage = nullptr;
    // The dialog is gone by the time the press arrives, so the press has
    // lost its target and meets the filters too.
    EXPECT_EQ(Entries("message "), (TLog{"message 1 " + id, "message 3 ok", "message 6 " + id}));
    EXPECT_EQ(returnAtPress, "ok");
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
}

TEST_F(ButtonTest, AScriptCommandRunsWithTheButtonsNameWhateverItHolds)
{
    // In Lua, "]]" would end a long string and a raw line break would split a quoted one, so this
    // name only survives if it is not pasted into script source that way.
    Build("Button{name = 'odd]]\\nname', x = 100, y = 100, w = 40, h = 20,"
          "  command = function() gPressed = GetButtonName() end}()");
    // The loop has no end, so WaitForMessage has to suspend it between messages. The text is
    // joined again on every pass and is therefore current whenever the test reads it.
    mManager->RunLuaString(mDialog, "return function()\n"
                                    "  gSeen = {}\n"
                                    "  while true do\n"
                                    "    local m = WaitForMessage()\n"
                                    "    if m then table.insert(gSeen, m.type .. ' ' .. m.name) end\n"
                                    "    gSeenText = table.concat(gSeen, '|')\n"
                                    "  end\n"
                                    "end");
    Click(110, 110);
    EXPECT_EQ(Global("gPressed"), "odd]]\nname");
    // The command comes with its own message, the press after it.
    EXPECT_EQ(Global("gSeenText"), "8 LuaAction:odd]]\nname|3 odd]]\nname");
}

TEST_F(ButtonTest, LabelsAndToggleStatesThroughTheScript)
{
    Build("Button{name = 'b', x = 100, y = 100, w = 80, h = 20, type = kToggle,"
          "  Text{name = 'label', w = 80, h = 20, label = 'Start'} }()"
          "Bitmap{name = 'pic', x = 300, y = 300, image = '" + Picture("pic", 8, 4, 0xFF00FF00) + "'}()"
          "Bitmap{name = 'nopic', x = 300, y = 300, w = 8, h = 8, image = 'missing.png'}()"
          "Window{name = 'plain', w = 5, h = 5}()");
    // Each answer goes into a global of its own, because the later calls change the state: gBefore
    // and gOff must be read ahead of the setters. Booleans pass through tostring to be compared as
    // text.
    const std::string script = "gBefore = GetLabel('b')\n"
                         "SetLabel('b', 'Stop')\n"
                         "gAfter = GetLabel('b')\n"
                         "gPlain = GetLabel('plain')\n"
                         "gMissing = GetLabel('nothing')\n"
                         "gOff = tostring(GetButtonToggleState('b'))\n"
                         "SetButtonToggleState('b', true)\n"
                         "gOn = tostring(GetButtonToggleState('b'))\n"
                         "gNotButton = tostring(GetButtonToggleState('plain'))\n"
                         "gLoaded = tostring(ImageLoaded('pic'))\n"
                         "gNotLoaded = tostring(ImageLoaded('nopic'))\n"
                         "SetBitmap('nopic', '" + Picture("later", 6, 6, 0xFF0000FF) + "', 2)\n"
                         "gLoadedLater = tostring(ImageLoaded('nopic'))\n";
    mScript->DoLuaString(script.c_str());
    EXPECT_EQ(Global("gBefore"), "Start");
    EXPECT_EQ(Global("gAfter"), "Stop");
    EXPECT_EQ(Global("gPlain"), "plain_is_not_a_TText_window_or_TButton");
    EXPECT_EQ(Global("gMissing"), "nothing_is_not_found");
    EXPECT_EQ(Global("gOff"), "false");
    EXPECT_EQ(Global("gOn"), "true");
    EXPECT_EQ(Global("gNotButton"), "false");
    EXPECT_EQ(Global("gLoaded"), "true");
    EXPECT_EQ(Global("gNotLoaded"), "false");
    EXPECT_EQ(Global("gLoadedLater"), "true");
    // The later picture is 6 wide and is set with scale 2, so 6 * 2 = 12 replaces the width of 8
    // from the build.
    EXPECT_EQ(Find<TImage>("nopic")->GetWidth(), 12);
    // Switching it on from the script selects the same layer as a toggle that is built with on =
    // true.
    EXPECT_EQ(Find<TButton>("b")->GetCurrentLayer(), 1);
}

TEST_F(ButtonTest, ASwitchedOffButtonLeavesHover)
{
    Build("Button{name = 'b', x = 100, y = 100, w = 40, h = 20}()");
    auto* button = Find<TButton>("b");
    Move(110, 110);
    EXPECT_TRUE(mManager->IsHovered(button));
    // The pointer does not move here, so disabling the window must itself end the hover and reset
    // the state.
    mScript->DoLuaString("EnableWindow('b', false)");
    EXPECT_FALSE(mManager->IsHovered(button));
    EXPECT_EQ(button->GetState(), TButton::kNormal);
}
