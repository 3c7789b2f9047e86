/*
 * Pushes SDL events at a window made by Create and checks the messages that come of them. The
 * events are read when the window is drained: input then appears among the posted messages, while
 * window changes are in the recorder, so a test has to drain before it looks at either. Destroying
 * the window reaches the handler directly, without a drain.
 */
#include "port/window/sdleventsource.h"

#include "port/window/messagebox.h"
#include "tests/port/window/messagerecorder.h"
#include "tests/support/sdlevents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SdlEventSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWindow.Create("test", 320, 200)) << TNativeWindow::GetLastError();
        mWindow.SetHandler(&mRecorder);
        // Whatever creating the window brought is thrown away, so that the tests can count
        // messages from zero.
        Drain();
        mRecorder.mSent.clear();
    }

    std::vector<TNativeMessage> Drain() { return DrainMessages(mWindow); }

    TNativeWindow mWindow;
    TMessageRecorder mRecorder;
};

TEST_F(SdlEventSourceTest, KeysTextAndPointerBecomeMessages)
{
    PushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    PushKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LCTRL);
    // Three characters but four messages, as the last one needs two 16-bit units. With two keys, a
    // button and the wheel that makes eight.
    PushText("a\xC3\xA9\xF0\x9D\x84\x9E");
    PushButton(true, SDL_BUTTON_X1, 12, 34);
    PushWheel(1, true);

    std::vector<TNativeMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 8u);
    EXPECT_EQ(messages[0].id, kMsgKeyDown);
    EXPECT_EQ(messages[0].value, 17);
    EXPECT_EQ(messages[0].modifiers, unsigned(kKeyControl));
    EXPECT_EQ(messages[1].value, 39);
    EXPECT_EQ(messages[1].modifiers, unsigned(kKeyControl | kKeyExtended));
    EXPECT_EQ(messages[2].value, 'a');
    EXPECT_EQ(messages[3].value, 0xE9);
    EXPECT_EQ(messages[4].value, 0xD834);
    EXPECT_EQ(messages[5].value, 0xDD1E);
    EXPECT_EQ(messages[6].id, kMsgXButtonDown);
    EXPECT_EQ(messages[6].value, 1);
    EXPECT_EQ(messages[6].x, 12);
    // The button was pushed without modifiers; Control is still held from the first key.
    EXPECT_EQ(messages[6].modifiers, unsigned(kKeyControl));
    EXPECT_EQ(messages[7].id, kMsgMouseWheel);
    // The true given to PushWheel turns the direction round, so 1 arrives as -1.
    EXPECT_EQ(messages[7].value, -1);
}

TEST_F(SdlEventSourceTest, WindowEventsAreSentToTheHandler)
{
    const Uint8 events[] = {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_HIDDEN,
                            SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_CLOSE};
    for (Uint8 what : events)
        PushWindow(what);
    PushQuit();
    PushWindow(SDL_WINDOWEVENT_EXPOSED);

    // A signal's quit ends the program; the window's close is a request.
    std::vector<TNativeMessage> posted = Drain();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, kMsgQuit);
    EXPECT_EQ(posted[1].id, kMsgPaint);
    std::vector<unsigned> sent;
    for (const TNativeMessage& message : mRecorder.mSent)
        sent.push_back(message.id);
    // One sent message for each of the five window events, in the order they were pushed. The
    // exposure is not among them, as it was posted as a paint.
    EXPECT_EQ(sent, (std::vector<unsigned>{kMsgSize, kMsgSize, kMsgWindowPosChanged, kMsgActivateApp, kMsgClose}));
}

TEST_F(SdlEventSourceTest, DestroyingTheWindowTellsTheHandler)
{
    EXPECT_NE(mWindow.GetSdlWindow(), nullptr);
    mWindow.Destroy();
    EXPECT_EQ(mWindow.GetSdlWindow(), nullptr);
    ASSERT_EQ(mRecorder.mSent.size(), 1u);
    EXPECT_EQ(mRecorder.mSent[0].id, kMsgDestroy);
}

TEST_F(SdlEventSourceTest, MessageBoxesAreNotShownWithoutADisplay)
{
    EXPECT_FALSE(ShowMessageBox("Error", "no display", nullptr));
}

} // namespace
