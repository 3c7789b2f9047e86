/*
 * Drives a window from a scripted event source and checks the two ways its messages come out.
 * State changes are sent straight to the handler, where a recorder keeps them; input is posted and
 * has to be taken off by draining. Script calls only line events up, and the window reads them
 * when a message is taken, so the tests drain at the moment an event should count. Time is moved
 * by hand between those drains. The last test needs no window and checks a key table instead.
 */
#include "port/window/nativewindow.h"

#include "port/system/systemtime.h"
#include "port/window/scriptedeventsource.h"
#include "port/window/virtualkeys.h"
#include "tests/port/window/messagerecorder.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The window owns the scripted source; mScript is a plain pointer into it and is good only while
// mWindow keeps that source.
class NativeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed start makes each time step below exact. The clock is shared beyond this fixture,
        // so TearDown puts real time back for the tests that follow.
        SetManualTime(10000);
        auto source = std::make_unique<TScriptedEventSource>();
        // Taken before the move, which leaves source empty.
        mScript = source.get();
        mWindow.SetEventSource(std::move(source));
        mWindow.SetHandler(&mRecorder);
    }
    void TearDown() override { UseRealTime(); }

    std::vector<TNativeMessage> Drain() { return DrainMessages(mWindow); }

    TNativeWindow mWindow;
    TScriptedEventSource* mScript = nullptr;
    TMessageRecorder mRecorder;
};

TEST_F(NativeWindowTest, PressWhileUnfocusedOrRightAfterFocusIsAnActivationClick)
{
    struct Case {
        const char* name;
        bool loseFocus;
        bool regainFocus;
        uint32_t delayAfterFocus;
        size_t activations; // of two presses
    };
    // The limit is inclusive: a press exactly kActivationClickMilliseconds after the focus came
    // back still activates, and one a millisecond later does not.
    const Case cases[] = {
        {"focused all along", false, false, 0, 0},
        {"unfocused", true, false, 0, 2},
        // Only the first press after the focus returned activates.
        {"just refocused", true, true, kActivationClickMilliseconds, 1},
        {"refocused a while ago", true, true, kActivationClickMilliseconds + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window for each case, so that the focus state of one does not reach the next.
        TNativeWindow window;
        auto source = std::make_unique<TScriptedEventSource>();
        TScriptedEventSource& script = *source;
        window.SetEventSource(std::move(source));
        TMessageRecorder recorder;
        window.SetHandler(&recorder);
        if (c.loseFocus)
            script.Focus(false);
        if (c.regainFocus)
            script.Focus(true);
        TNativeMessage message;
        // Makes the window read the focus events before the clock moves, so the delay counts from
        // the focus. What the focus change itself sent is cleared below, leaving only what the
        // presses bring.
        window.TakeMessage(message);
        AdvanceManualTime(c.delayAfterFocus);
        recorder.mSent.clear();

        script.Press(TPointerButton::Left, 5, 6).Press(TPointerButton::Left, 5, 6);
        ASSERT_TRUE(window.TakeMessage(message));
        EXPECT_EQ(message.id, kMsgLButtonDown);
        // Both presses are counted although only one message was taken: that one call read all the
        // waiting events. In the unfocused case both activate, as a press does not bring the focus
        // back by itself.
        ASSERT_EQ(recorder.mSent.size(), c.activations);
        for (const TNativeMessage& sent : recorder.mSent)
            EXPECT_EQ(sent.id, kMsgMouseActivate);
    }
}

TEST_F(NativeWindowTest, HoverFollowsStillnessWithinTheSquareOncePerArming)
{
    mScript->Move(100, 100);
    Drain();
    mWindow.TrackPointer(true, false);

    AdvanceManualTime(300);
    mScript->Move(102, 98); // within the square: the stillness goes on
    Drain();
    // With the 300 already gone this stops one millisecond short of the full wait. Had the small
    // move started the wait again, the next single millisecond would not bring the hover.
    AdvanceManualTime(kHoverMilliseconds - 300 - 1);
    EXPECT_TRUE(Drain().empty());
    AdvanceManualTime(1);
    std::vector<TNativeMessage> hover = Drain();
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].id, kMsgMouseHover);
    // The hover reports where the pointer is now, not the 100, 100 where the stillness began.
    EXPECT_EQ(hover[0].x, 102);
    EXPECT_EQ(hover[0].y, 98);

    // A hover uses up its arming, so three more full waits bring nothing until TrackPointer is
    // called again.
    AdvanceManualTime(kHoverMilliseconds * 3);
    EXPECT_TRUE(Drain().empty());

    // Leaving the square starts the wait again.
    mWindow.TrackPointer(true, false);
    AdvanceManualTime(kHoverMilliseconds - 1);
    // The step from 102 to 105 leaves the square one millisecond before the hover was due, so a
    // whole new wait has to pass from here.
    mScript->Move(105, 98);
    Drain();
    AdvanceManualTime(kHoverMilliseconds - 1);
    EXPECT_TRUE(Drain().empty());
    AdvanceManualTime(1);
    EXPECT_EQ(MessageIds(Drain()), std::vector<unsigned>{kMsgMouseHover});
}

TEST_F(NativeWindowTest, LeaveIsPostedOncePerArmingAndCancelsHover)
{
    // Nothing has armed the tracking yet, so the leave goes unreported and only the move is
    // posted.
    mScript->Move(10, 20).Leave();
    EXPECT_EQ(MessageIds(Drain()), std::vector<unsigned>{kMsgMouseMove});

    mScript->Move(10, 20);
    Drain();
    mWindow.TrackPointer(true, true);
    // The first leave uses up the arming and the second finds none. The message carries the last
    // known pointer place, here 10, 20.
    mScript->Leave().Leave();
    std::vector<TNativeMessage> messages = Drain();
    ASSERT_EQ(MessageIds(messages), std::vector<unsigned>{kMsgMouseLeave});
    EXPECT_EQ(messages[0].x, 10);
    // The hover was armed together with the leave; a full wait without it shows that leaving
    // dropped both.
    AdvanceManualTime(kHoverMilliseconds);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(NativeWindowTest, KeysBringTheControlCharactersTextInputLacks)
{
    struct Case {
        const char* name;
        int key;
        unsigned held;
        unsigned downId;
        std::vector<int> characters;
    };
    // Control with a letter gives its place in the alphabet, 1 for A and 26 for Z, with or without
    // Shift. Alt alone turns the key into a system key, while Alt with Control, which is how AltGr
    // arrives, stays a plain key and brings no control character. F10 is a system key with nothing
    // held.
    const Case cases[] = {
        {"Backspace", kVkBack, 0, kMsgKeyDown, {8}},
        {"Tab", kVkTab, 0, kMsgKeyDown, {9}},
        {"Enter", kVkReturn, 0, kMsgKeyDown, {13}},
        {"Escape", kVkEscape, 0, kMsgKeyDown, {27}},
        {"Ctrl+A", kVkA, kKeyControl, kMsgKeyDown, {1}},
        {"Ctrl+Shift+Z", kVkZ, kKeyControl | kKeyShift, kMsgKeyDown, {26}},
        {"plain letter", 'Q', 0, kMsgKeyDown, {}},
        {"Alt+X", 'X', kKeyAlt, kMsgSysKeyDown, {}},
        {"AltGr+Q", 'Q', kKeyAlt | kKeyControl, kMsgKeyDown, {}},
        {"F10", kVkF10, 0, kMsgSysKeyDown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mScript->Key(c.key, true, c.held).Key(c.key, false, c.held);
        std::vector<TNativeMessage> messages = Drain();
        // One message for the key down, one for each character and one for the key up, so the
        // characters start at index 1 and the release is last. Tab gives three messages, a plain
        // letter two.
        ASSERT_EQ(messages.size(), 2 + c.characters.size());
        EXPECT_EQ(messages[0].id, c.downId);
        EXPECT_EQ(messages[0].value, c.key);
        EXPECT_EQ(messages[0].modifiers, c.held);
        for (size_t i = 0; i < c.characters.size(); ++i) {
            EXPECT_EQ(messages[1 + i].id, kMsgChar);
            EXPECT_EQ(messages[1 + i].value, c.characters[i]);
        }
        EXPECT_EQ(messages.back().id, c.downId == kMsgKeyDown ? kMsgKeyUp : kMsgSysKeyUp);
    }
}

TEST_F(NativeWindowTest, CharactersBecomeCodeUnits)
{
    // 0x1D11E does not fit in 16 bits and becomes two units. Less 0x10000 it is 0xD11E: the upper
    // ten bits, 0x34, give 0xD834 and the lower ten, 0x11E, give 0xDD1E.
    mScript->Text('a').Text(0xE9).Text(0x1D11E);
    std::vector<TNativeMessage> wide = Drain();
    std::vector<int> units;
    for (const TNativeMessage& message : wide)
        units.push_back(message.value);
    EXPECT_EQ(units, (std::vector<int>{'a', 0xE9, 0xD834, 0xDD1E}));

    // Narrow characters are single bytes: 0xE9 fits and passes unchanged, 0x20AC does not and
    // becomes a question mark.
    mWindow.SetWideCharacters(false);
    mScript->Text(0xE9).Text(0x20AC);
    std::vector<TNativeMessage> narrow = Drain();
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(narrow[0].value, 0xE9);
    EXPECT_EQ(narrow[1].value, '?');
}

TEST_F(NativeWindowTest, StateChangesAreSentAndInputIsPostedInOrder)
{
    mScript->Expose().Move(1, 2).Minimise(true).Minimise(false).Close().Press(TPointerButton::Right, 3, 4);
    // Posted at once, while the scripted events still wait to be read, so the quit comes out first
    // although it was asked for last.
    mWindow.PostQuit(7);
    std::vector<TNativeMessage> posted = Drain();
    // The paint comes once, after everything else.
    EXPECT_EQ(MessageIds(posted), (std::vector<unsigned>{kMsgQuit, kMsgMouseMove, kMsgRButtonDown, kMsgPaint}));
    EXPECT_EQ(posted[0].value, 7);
    EXPECT_EQ(MessageIds(mRecorder.mSent), (std::vector<unsigned>{kMsgSize, kMsgSize, kMsgClose}));
    EXPECT_EQ(mRecorder.mSent[0].value, kSizeMinimised);
    EXPECT_EQ(mRecorder.mSent[1].value, kSizeRestored);
}

TEST_F(NativeWindowTest, PointerMessagesCarryShiftAndControl)
{
    // Alt is held throughout but is not reported with the pointer messages. The key messages take
    // places 0 and 3, so the pointer ones are at 1, 2 and 4, the last after Shift was let go.
    mScript->Key(kVkShift, true, kKeyShift | kKeyAlt)
        .Press(TPointerButton::Extra2, 1, 1)
        .Wheel(-2)
        .Key(kVkShift, false, kKeyAlt)
        .Press(TPointerButton::Middle, 1, 1);
    std::vector<TNativeMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[1].id, kMsgXButtonDown);
    EXPECT_EQ(messages[1].value, 2);
    EXPECT_EQ(messages[1].modifiers, kKeyShift);
    EXPECT_EQ(messages[2].id, kMsgMouseWheel);
    EXPECT_EQ(messages[2].value, -2);
    EXPECT_EQ(messages[2].modifiers, kKeyShift);
    EXPECT_EQ(messages[4].modifiers, 0u);
}

TEST_F(NativeWindowTest, LosingTheFocusWhileCapturedReportsTheCaptureGone)
{
    mWindow.SetCapture();
    mScript->Focus(false);
    std::vector<TNativeMessage> messages = Drain();
    // The lost capture is posted while the lost focus is sent, so each shows up in a different
    // list.
    ASSERT_EQ(MessageIds(messages), std::vector<unsigned>{kMsgCaptureChanged});
    EXPECT_EQ(messages[0].value, 1);
    EXPECT_FALSE(mWindow.HasCapture());
    ASSERT_EQ(mRecorder.mSent.size(), 1u);
    EXPECT_EQ(mRecorder.mSent[0].id, kMsgActivateApp);
    EXPECT_EQ(mRecorder.mSent[0].value, 0);

    // Without the capture only the activation is reported.
    mScript->Focus(true).Focus(false);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(NativeWindowTest, WarpMovesOnceToTheWarpPoint)
{
    mWindow.WarpPointer(400, 300);
    mScript->Move(400, 300).Move(401, 300);
    std::vector<TNativeMessage> messages = Drain();
    // Two messages, not three: the warp and the event at the same point come out as one move, and
    // the next real move is not swallowed.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].x, 400);
    EXPECT_EQ(messages[1].x, 401);
}

TEST(VirtualKeys, SdlKeysMapToVirtualKeyNumbers)
{
    struct Case {
        int keycode;
        int scancode;
        int key;
        bool extended;
    };
    // Keys that share a number differ only in the extended flag: the main and keypad Enter are
    // both 13, the left and right Control both 17. A key without a number, such as volume up,
    // gives 0.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A', false},
        {SDLK_z, SDL_SCANCODE_Z, 'Z', false},
        {SDLK_0, SDL_SCANCODE_0, '0', false},
        {SDLK_F1, SDL_SCANCODE_F1, 112, false},
        {SDLK_F13, SDL_SCANCODE_F13, 124, false},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96, false},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 101, false},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107, false},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111, true},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13, true},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13, false},
        {SDLK_UP, SDL_SCANCODE_UP, 38, true},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37, true},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 45, true},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46, true},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33, true},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17, false},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17, true},
        {SDLK_RALT, SDL_SCANCODE_RALT, 18, true},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187, false},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222, false},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192, false},
        // A layout whose digit key types a letter keeps the digit's number.
        {0xE9, SDL_SCANCODE_2, '2', false},
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keycode);
        // Starts as the opposite of the expected value, so a call that leaves the flag unset fails
        // the test.
        bool extended = !c.extended;
        EXPECT_EQ(VirtualKeyFromSdl(c.keycode, c.scancode, extended), c.key);
        EXPECT_EQ(extended, c.extended);
    }
}

} // namespace
