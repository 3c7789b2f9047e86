// The event pump driven by SDL events under the dummy video driver, on the
// manual time source.
#include "core/graphics/dxcontext.h"
#include "core/graphics/minivecdraw.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/animtask.h"
#include "core/platform/application.h"
#include "core/platform/assetmanager.h"
#include "core/platform/gamestate.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "port/system/systemtime.h"
#include "port/window/clipboard.h"
#include "port/window/scriptedeventsource.h"
#include "port/window/virtualkeys.h"
#include "tests/support/sdlevents.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

// Kept outside the unnamed namespace so that the comparison of whole vectors can find it through
// the event's type.
bool operator==(const TPlatformEvent& a, const TPlatformEvent& b)
{
    return a.type == b.type && a.value == b.value && a.x == b.x && a.y == b.y && a.modifiers == b.modifiers;
}

// Prints the fields in the order in which the expected events are written, so a failure can be
// read against the tables below.
std::ostream& operator<<(std::ostream& out, const TPlatformEvent& event)
{
    return out << "{" << event.type << ", " << event.value << ", " << event.x << ", " << event.y << ", "
               << event.modifiers << "}";
}

namespace {

using Events = std::vector<TPlatformEvent>;

// kNone is returned for input that was taken up but gives the game no event, such as a dropped
// click. kIdle does not prove that the queue is finished: a close request, for one, is reported
// only after an idle call.
const TPlatformEvent kIdle{kEventIdle};
const TPlatformEvent kNone{kEventNone};

// Each test gets its own platform, application and main window on manual time. Input is pushed
// into SDL or scripted into the window, pulled out again one GetNextEvent call at a time, and
// compared with the exact sequence expected.
class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the platform and the application are made, so that the times they read at
        // start-up already come from the manual clock.
        SetManualTime(1000000);
        SetConfig("utf8mode", "1");
        mPlatform = new TWinPlatform(mCommandLine, 1, true);
        mApplication = new TApplication(mPlatform);
        ASSERT_TRUE(mPlatform->CreateMainWindow());
        // Whatever the new window reported, and the start-up broadcast.
        DrainUntilIdle();
    }

    void TearDown() override
    {
        // Only the application is deleted, since the platform was handed to it when it was made.
        // Real time returns afterwards, so the shutdown still runs on the manual clock.
        delete mApplication;
        UseRealTime();
    }

    TPlatformEvent Next()
    {
        TPlatformEvent event;
        // An event that GetNextEvent left unfilled would keep this -1 and could not pass for a
        // real one.
        event.type = -1;
        mApplication->GetNextEvent(event);
        return event;
    }

    void DrainUntilIdle()
    {
        // The limit of 100 events keeps a pump that never goes idle from hanging the test.
        for (int i = 0; i < 100 && Next().type != kEventIdle;)
            ++i;
    }

    // The next count events.
    Events Pump(size_t count)
    {
        Events events;
        // Makes exactly count calls and does not stop at an idle one. An expected list therefore
        // has to end with kIdle itself to show that nothing more follows.
        while (events.size() < count)
            events.push_back(Next());
        return events;
    }

    // Input scripted straight into the main window, in place of SDL's.
    TScriptedEventSource& Script()
    {
        auto source = std::make_unique<TScriptedEventSource>();
        TScriptedEventSource& script = *source;
        // The window owns the source from here on. The returned reference must not be used once
        // the window is given another source or is destroyed.
        mPlatform->GetMainWindow().SetEventSource(std::move(source));
        return script;
    }

    // Read by SetUp, so a test that needs other options changes it and then sets the fixture up
    // again.
    const char* mCommandLine = "--multiple";
    TCurrentFolder mFolder{std::filesystem::current_path()};
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
};

TEST_F(EventPumpTest, InputBecomesTheEngineEvents)
{
    // Each case pushes its input in one go and lists what the calls return, in order, with a final
    // kIdle to catch surplus events.
    struct Case {
        const char* name;
        std::function<void()> push;
        Events expected;
    };
    const Case cases[] = {
        {"arrows carry the extended bit",
         [] {
             PushKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
             PushKey(false, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
             PushKey(true, SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL);
         },
         {{kEventKeyDown, kKeyCodeRight, 0, 0, kModExtended},
          {kEventKeyUp, kKeyCodeRight, 0, 0, kModExtended},
          {kEventKeyDown, kKeyCodePageDown, 0, 0, kModControl | kModExtended},
          kIdle}},
        {"the numeric pad and punctuation keys map to characters",
         [] {
             // '5' and '+' bring no text character, because SDL reports typed text in separate
             // events and none is pushed here. Enter does bring its character, 13.
             PushKey(true, SDLK_KP_5, SDL_SCANCODE_KP_5);
             PushKey(true, SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT);
             PushKey(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
         },
         {{kEventKeyDown, '5'},
          {kEventKeyDown, '+', 0, 0, kModShift},
          {kEventKeyDown, kKeyCodeEnter, 0, 0, kModExtended},
          {kEventTextCharacter, 13},
          kIdle}},
        {"Insert reaches the game only with Shift",
         [] {
             // Shift has to be held without Control: the second press has both and is dropped like
             // the plain one.
             PushKey(true, SDLK_INSERT, SDL_SCANCODE_INSERT);
             PushKey(true, SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LCTRL | KMOD_LSHIFT);
             PushKey(true, SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_RSHIFT);
         },
         {kNone, kNone, {kEventKeyDown, kKeyCodeInsert, 0, 0, kModShift | kModExtended}, kIdle}},
        {"Control with a letter types a control character",
         [] {
             // The character is the letter's place in the alphabet, so C gives 3. It comes with
             // the press only; the release brings none.
             PushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
             PushKey(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
             PushKey(false, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
             PushKey(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
         },
         {{kEventKeyDown, 17, 0, 0, kModControl},
          {kEventKeyDown, 'C', 0, 0, kModControl},
          {kEventTextCharacter, 3},
          {kEventKeyUp, 'C', 0, 0, kModControl},
          {kEventKeyUp, 17},
          kIdle}},
        {"editing keys bring their characters",
         [] {
             // Like Enter, these keys give their characters, 8 and 27, without a text event from
             // SDL.
             PushKey(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
             PushKey(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
         },
         {{kEventKeyDown, kKeyCodeBackspace},
          {kEventTextCharacter, 8},
          {kEventKeyDown, kKeyCodeEscape},
          {kEventTextCharacter, 27},
          kIdle}},
        {"Alt keys come unmapped with the Alt bit",
         [] {
             // Alt arrives as 18 and Up as 38, the Windows virtual-key numbers. Releasing Up while
             // Alt is held gives no event.
             PushKey(true, SDLK_LALT, SDL_SCANCODE_LALT);
             PushKey(true, SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT);
             PushKey(false, SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT);
         },
         {{kEventKeyDown, 18, 0, 0, kModAlt}, {kEventKeyDown, 38, 0, 0, kModAlt | kModExtended}, kNone, kIdle}},
        {"text outside the 16-bit range arrives whole",
         [] { PushText("\xC3\xA9\xF0\x9D\x84\x9E"); },
         {{kEventTextCharacter, 0xE9}, kNone, {kEventTextCharacter, 0x1D11E}, kIdle}},
        {"buttons and the wheel",
         [] {
             // Shift stays held through the whole case, yet its bit shows only on the left, right
             // and middle presses and on the wheel. Moves, releases and the extra button report no
             // modifiers.
             PushKey(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
             PushMotion(10, 20);
             PushButton(true, SDL_BUTTON_RIGHT, 10, 20);
             PushButton(false, SDL_BUTTON_RIGHT, 11, 20);
             PushButton(true, SDL_BUTTON_MIDDLE, 12, 20);
             PushButton(false, SDL_BUTTON_MIDDLE, 12, 21);
             PushButton(true, SDL_BUTTON_X2, 12, 21);
             PushWheel(1);
             // Two steps back still make one event, as the distance is not passed on. Wheel events
             // carry the last pointer position, here (12, 21).
             PushWheel(-2);
             PushButton(true, SDL_BUTTON_LEFT, 3, 4);
             PushButton(false, SDL_BUTTON_LEFT, 5, 6);
         },
         {{kEventKeyDown, 16, 0, 0, kModShift},
          {kEventMouseMove, 0, 10, 20},
          {kEventOtherButton, kRightDown, 10, 20, kModShift},
          {kEventOtherButton, kRightUp, 11, 20},
          {kEventOtherButton, kMiddleDown, 12, 20, kModShift},
          {kEventOtherButton, kMiddleUp, 12, 21},
          {kEventOtherButton, kExtra2Down, 12, 21},
          {kEventOtherButton, kWheelForward, 12, 21, kModShift},
          {kEventOtherButton, kWheelBackward, 12, 21, kModShift},
          {kEventLeftDown, 0, 3, 4, kModShift},
          {kEventLeftUp, 0, 5, 6},
          kIdle}},
        {"a close request is reported once and keeps the window",
         [] {
             // Two requests before the pump runs merge into one event, which comes on the second
             // call, after an idle one.
             PushWindow(SDL_WINDOWEVENT_CLOSE);
             PushWindow(SDL_WINDOWEVENT_CLOSE);
         },
         {kIdle, {kEventCloseRequest}, kIdle}},
        {"minimising and restoring at once cancel out", [] {
             PushWindow(SDL_WINDOWEVENT_MINIMIZED);
             PushWindow(SDL_WINDOWEVENT_RESTORED);
         },
         {kIdle, kIdle}},
        {"losing the focus deactivates the window and the program",
         [] { PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); },
         {kIdle, {kEventActivation, 0}, {kEventActivation, 0}, kIdle}},
        {"a paint is reported by the pump and again by the window procedure",
         [] { PushWindow(SDL_WINDOWEVENT_EXPOSED); },
         {{kEventPaint}, {kEventPaint}, kIdle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held keys, mouse capture and focus would carry over from one case to the next, so each
        // starts with a fresh window. The fixture is already set up when the loop begins, hence
        // TearDown first.
        TearDown();
        SetUp();
        c.push();
        EXPECT_EQ(Pump(c.expected.size()), c.expected);
    }
}

TEST_F(EventPumpTest, TheClickThatActivatesTheWindowIsDropped)
{
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushButton(true, SDL_BUTTON_LEFT, 30, 40);
    // Losing and regaining the focus before the pump runs leaves one activation event. The
    // swallowed click gives the kNone that comes out ahead of it.
    EXPECT_EQ(Pump(3), (Events{kNone, {kEventActivation, 1}, kIdle}));

    // Clicks within 400 ms of the activating click are dropped too.
    AdvanceManualTime(399);
    PushButton(true, SDL_BUTTON_RIGHT, 30, 40);
    EXPECT_EQ(Pump(2), (Events{kNone, kIdle}));
    // This makes 400 ms since the activating click. The press dropped at 399 ms did not start the
    // wait again, so the next one counts.
    AdvanceManualTime(1);
    PushButton(true, SDL_BUTTON_RIGHT, 30, 40);
    PushButton(true, SDL_BUTTON_LEFT, 31, 41);
    PushButton(false, SDL_BUTTON_LEFT, 31, 41);
    EXPECT_EQ(Pump(4), (Events{{kEventOtherButton, kRightDown, 30, 40},
                               {kEventLeftDown, 0, 31, 41},
                               {kEventLeftUp, 0, 31, 41},
                               kIdle}));

    // A release ends the activation: the next click, however soon, counts.
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushButton(true, SDL_BUTTON_LEFT, 5, 5);
    PushButton(false, SDL_BUTTON_LEFT, 5, 5);
    PushButton(true, SDL_BUTTON_LEFT, 6, 6);
    // The press and its release each give a kNone; the release lifts the block although no time
    // has passed.
    EXPECT_EQ(Pump(5), (Events{kNone, {kEventActivation, 1}, kNone, {kEventLeftDown, 0, 6, 6}, kIdle}));

    // A press while the window has no focus activates it too; its release
    // after 400 ms passes. Losing the focus while the mouse is captured
    // reports the pointer gone.
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    // The left button pressed at (6, 6) was never released, so the mouse is still captured when
    // the focus goes, and a mouse leave comes first.
    PushButton(true, SDL_BUTTON_LEFT, 1, 2);
    EXPECT_EQ(Pump(5), (Events{{kEventMouseLeave}, {kEventActivation, 0}, {kEventActivation, 0}, kNone, kIdle}));
    AdvanceManualTime(400);
    PushButton(false, SDL_BUTTON_LEFT, 1, 2);
    EXPECT_EQ(Pump(2), (Events{{kEventLeftUp, 0, 1, 2}, kIdle}));
}

TEST_F(EventPumpTest, HoverFollowsFourHundredMillisecondsOfStillness)
{
    PushMotion(50, 60);
    EXPECT_EQ(Pump(2), (Events{{kEventMouseMove, 0, 50, 60}, kIdle}));
    AdvanceManualTime(399);
    EXPECT_EQ(Pump(1), (Events{kIdle}));
    AdvanceManualTime(1);
    // The hover is reported once, at the place where the pointer stopped, and the next call is
    // idle again.
    EXPECT_EQ(Pump(2), (Events{{kEventHover, 0, 50, 60}, kIdle}));

    // Tracking re-arms: moving on starts a new wait, and leaving the window
    // is reported at the pointer.
    PushMotion(70, 60);
    AdvanceManualTime(200);
    PushWindow(SDL_WINDOWEVENT_LEAVE);
    EXPECT_EQ(Pump(4), (Events{{kEventMouseMove, 0, 70, 60}, kNone, {kEventMouseLeave, 0, 70, 60}, kIdle}));
    // Leaving ended the wait that had begun at (70, 60) with only 200 ms gone, so no hover
    // follows, however long the pause.
    AdvanceManualTime(1000);
    EXPECT_EQ(Pump(1), (Events{kIdle}));
}

TEST_F(EventPumpTest, RelativeModeReportsOffsetsFromTheCentre)
{
    mPlatform->SetDisplay(800, 600, false);
    mPlatform->SetMouseMode(1);
    // The warp to the centre is a move onto the centre.
    EXPECT_EQ(Pump(2), (Events{kNone, kIdle}));
    PushMotion(410, 295);
    // The centre of 800 by 600 is (400, 300), so a move to (410, 295) is reported as (10, -5). The
    // kNone is the pointer being put back in the centre, a move that must not reach the game as an
    // offset of its own.
    EXPECT_EQ(Pump(3), (Events{{kEventMouseMove, 0, 10, -5}, kNone, kIdle}));
    // Asking for the mode that is already on does not warp the pointer again, so nothing is
    // waiting.
    mPlatform->SetMouseMode(1);
    EXPECT_EQ(Pump(1), (Events{kIdle}));
}

TEST_F(EventPumpTest, QuitAndTheEndOfTheWindow)
{
    mApplication->Quit(3);
    // The exit code 3 is not part of the event, whose value stays at its default.
    EXPECT_EQ(Pump(1), (Events{{kEventQuit}}));
    mPlatform->DestroyMainWindow();
    EXPECT_EQ(Pump(2), (Events{{kEventQuit}, kIdle}));
}

// The text rasteriser's line ends are calibrated on the display at its first
// set-up (every calibrated start offset is negative), and only then.
TEST_F(EventPumpTest, TheFirstDisplaySetUpCalibratesTextLines)
{
    // The display layer has to exist before SetDisplay, which then sets it up and makes it ready.
    const std::unique_ptr<TPlatform> display(TPlatform::Create());
    TMqMiniVecDraw& draw = GetVecDraw();
    // Calibration gives a negative offset, so a positive one planted here shows by its sign
    // whether calibration has run.
    draw.mStartOffset = 0.25f;
    mPlatform->SetDisplay(800, 600, false);
    ASSERT_TRUE(display->IsReady());
    EXPECT_LT(draw.mStartOffset, 0.0f);
    draw.mStartOffset = 0.25f;
    mPlatform->SetDisplay(800, 600, false);
    EXPECT_EQ(draw.mStartOffset, 0.25f);
    TRenderer::Shutdown();
}

// The "vsync" setting reaches the display layer once it exists: a windowed
// presentation then waits for the vertical blank, or no longer does.
TEST_F(EventPumpTest, TheVsyncSettingReachesTheWindowedPresentation)
{
    SetConfig("vsync", "1");
    const std::unique_ptr<TPlatform> display(TPlatform::Create());
    mPlatform->SetDisplay(800, 600, false);
    ASSERT_TRUE(display->IsReady());
    TDXContext& context = *display->GetContext();
    // The value set before the display layer existed has not reached it: the setting is passed on
    // when it is set, not fetched during the set-up.
    EXPECT_FALSE(context.mVsyncInWindow);
    // The first value equals the one already stored and must still be passed on. Values count as
    // numbers, so "2" turns the wait on just as "1" does.
    for (const char* value : {"1", "0", "2", "no"}) {
        SetConfig("vsync", value);
        EXPECT_EQ(context.mVsyncInWindow, TString(value).ToInt() != 0) << value;
    }
    TRenderer::Shutdown();
}

TEST_F(EventPumpTest, ALostDisplayIsRestoredByThePump)
{
    const std::unique_ptr<TPlatform> display(TPlatform::Create());
    mPlatform->SetDisplay(800, 600, false);
    ASSERT_TRUE(display->IsReady());
    EXPECT_EQ(Pump(2), (Events{{kEventDisplayChanged}, kIdle}));

    // The restore sets the display up again; what that reports follows.
    display->MarkBroken();
    // The call that finds the display lost spends itself on the restore and returns no event.
    EXPECT_EQ(Pump(1), (Events{kNone}));
    EXPECT_TRUE(display->IsReady());
    DrainUntilIdle();

    // A quit waiting while the display is lost ends the game at once.
    display->MarkBroken();
    mApplication->Quit(0);
    // The quit comes on the very first call, with no kNone from a restore ahead of it.
    EXPECT_EQ(Pump(1), (Events{{kEventQuit}}));
}

// The display set-up and the restore after a loss reach the application's
// assets and cursor, not only a test's stand-in answers.
TEST_F(EventPumpTest, ADeviceLossRestoresTexturesAndDropsExpiredAssets)
{
    const std::unique_ptr<TPlatform> display(TPlatform::Create());
    mPlatform->SetDisplay(800, 600, false);
    ASSERT_TRUE(display->IsReady());
    DrainUntilIdle();
    TDXContext& context = *display->GetContext();
    EXPECT_NE(context.GetCursorTexture(), nullptr);
    EXPECT_EQ(context.mCursorHotspot.x, 2);
    EXPECT_EQ(context.mCursorHotspot.y, 2);

    const std::string images = "::" MQ_SOURCE_DIR "/tests/core/graphics/images/";
    // Held until the end of the test, so this texture stays alive through the loss and the purge.
    const auto kept = TTexture::Get((images + "palette.png").c_str());
    ASSERT_NE(kept, nullptr);
    // Copies the picture row by row, since the pitch, counted in pixels here, may be larger than
    // the width. If the lock fails, the result is empty.
    auto pixels = [&] {
        std::vector<uint32_t> out;
        uint32_t* bits = nullptr;
        int pitch = 0;
        if (!kept->LockPixels(bits, pitch))
            return out;
        for (int y = 0; y < kept->GetHeight(); ++y)
            out.insert(out.end(), bits + y * pitch, bits + y * pitch + kept->GetWidth());
        kept->UnlockPixels();
        return out;
    };
    const std::vector<uint32_t> before = pixels();
    // The picture must hold something other than zeros, or the comparison after the restore would
    // show little. An empty copy fails here too, as both counts would be 0.
    ASSERT_NE(std::count(before.begin(), before.end(), 0u), static_cast<long>(before.size()));
    TAssetManager& assets = *mApplication->GetAssetManager();
    // Loaded and let go at once, which leaves an expired entry in the asset table for the restore
    // to drop.
    TTexture::Get((images + "one.png").c_str()).reset();
    const size_t entries = assets.GetEntryCount();

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(display->BeginDraw());
        display->EndDraw(true);
    }
    display->GetData()->mDirectDraw->LoseAllSurfaces();
    // The loss shows as a failed BeginDraw. The display is set up again by the pump calls that
    // follow.
    EXPECT_FALSE(display->BeginDraw());
    DrainUntilIdle();
    ASSERT_TRUE(display->IsReady());
    // The texture object is the one fetched before the loss; its pixels have to be back without
    // the test loading it again.
    EXPECT_EQ(pixels(), before);
    // Only live entries are left.
    const size_t left = assets.GetEntryCount();
    EXPECT_LT(left, entries);
    // If this purge finds nothing more to remove, the restore had already dropped each expired
    // entry.
    assets.PurgeExpired();
    EXPECT_EQ(assets.GetEntryCount(), left);
}

TEST_F(EventPumpTest, CursorImagesAndMovesReachTheDrawnCursor)
{
    const std::unique_ptr<TPlatform> display(TPlatform::Create());
    mPlatform->SetDisplay(800, 600, false);
    ASSERT_TRUE(display->IsReady());
    DrainUntilIdle();
    TDXContext& context = *display->GetContext();
    // Without an image of its own the primary slot shows the built-in one.
    mApplication->SetMouseCursor(nullptr, 0, 0, false);
    ASSERT_NE(context.GetCursorTexture(), nullptr);
    const auto black = TTexture::CreateBlank(2, 2, false);
    mApplication->SetMouseCursor(black, 0, 0, false);
    EXPECT_EQ(context.GetCursorTexture(), black);

    // The next frame draws the cursor where the mouse moved.
    PushMotion(30, 40);
    DrainUntilIdle();
    // A white background makes the black cursor image stand out in the pixels read below.
    display->GetData()->mBackBuffer->Fill(nullptr, 0xFFFFFF);
    ASSERT_TRUE(display->BeginDraw());
    display->EndDraw(true);
    const TSurface& screen = *context.GetFrontBuffer();
    const auto pixel = [&](int x, int y) {
        // The pitch is in bytes here and a pixel takes four of them. The mask drops the top byte,
        // which is not part of the colour.
        return ReadPixel(screen.Bits() + y * screen.Pitch() + x * 4, 4) & 0xFFFFFF;
    };
    // With its hotspot at (0, 0), the 2 by 2 cursor at (30, 40) covers x 30 to 31 and y 40 to 41.
    // This is its last pixel, and (32, 41) is the first one beside it.
    EXPECT_EQ(pixel(31, 41), 0u);
    EXPECT_EQ(pixel(32, 41), 0xFFFFFFu);

    // Hiding the cursor puts the screen back.
    mApplication->ShowMouseCursor(false);
    // No new frame is drawn in between, so hiding the cursor has to change the visible screen by
    // itself.
    EXPECT_EQ(pixel(31, 41), 0xFFFFFFu);
    TRenderer::Shutdown();
}

TEST_F(EventPumpTest, WhileAHandlerPausesTheGameOnlyQuitGetsThrough)
{
    // Asks for a pause as long as the count lasts. The count belongs to the test, which can see
    // how much of it was used and can end the pause by setting it to 0.
    struct TPauser : TGameStateHandler {
        explicit TPauser(int& pauses) : mPauses(pauses) {}
        bool SetState(const TString&, const TString&) override { return false; }
        bool QueryPause() override
        {
            if (mPauses <= 0)
                return false;
            --mPauses;
            return true;
        }
        int& mPauses;
    };
    int pauses = 3;
    TGameState::Instance()->AddHandler(new TPauser(pauses));
    PushKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    // The key went to the window procedure during the pause.
    EXPECT_EQ(Pump(1), (Events{kIdle}));
    // All three pauses were used up within one GetNextEvent call, which does not return until the
    // handler lets the game go on.
    EXPECT_EQ(pauses, 0);

    // Large enough that the quit has to come through during the pause rather than after it.
    pauses = 1000;
    mApplication->Quit(0);
    EXPECT_EQ(Pump(1), (Events{{kEventQuit}}));
    pauses = 0;
}

TEST_F(EventPumpTest, IdleCallsRunTheIdleTasks)
{
    struct TCount : TTask {
        explicit TCount(int& runs) : mRuns(runs) {}
        // True after the first run and false after the second, so the task ends by itself on its
        // second idle call.
        bool Run() override { return ++mRuns < 2; }
        int& mRuns;
    };
    int runs = 0;
    mApplication->AddTask(new TCount(runs));
    PushMotion(1, 1);
    EXPECT_EQ(Pump(1)[0].type, kEventMouseMove);
    // A call that returns input leaves the idle tasks alone; each idle call after it runs them
    // once.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Pump(2), (Events{kIdle, kIdle}));
    EXPECT_EQ(runs, 2);
    // The finished task is gone; the window script's stays.
    TTask* windowScript = mApplication->GetWindowManager()->GetWindowScript();
    // Taking out the window script's task empties the list, which shows that the counting task had
    // already gone.
    EXPECT_TRUE(mApplication->RemoveTask(windowScript));
    EXPECT_TRUE(mApplication->GetTaskList()->IsEmpty());
}

// With nothing to do the pump sleeps until the next timer falls due, rather
// than looking again every millisecond; the scripted input source notes each
// wait, and the manual clock passes as long as each wait.
TEST_F(EventPumpTest, IdleWaitsLastUntilTheNextTimerIsDue)
{
    struct TTimer : TAnimTask {
        explicit TTimer(int& runs) : mRuns(runs)
        {
            Schedule(80, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
        }
        bool Animate() override { return ++mRuns < 3; }
        int& mRuns;
    };
    TScriptedEventSource& input = Script();
    int runs = 0;
    mApplication->AddTask(new TTimer(runs));
    std::vector<unsigned> waits;
    // The limit of 300 ends the loop even if the timer never runs, while leaving room for the 240
    // waits that steps of 1 ms would need.
    while (runs < 3 && waits.size() < 300) {
        ASSERT_EQ(Next(), kIdle);
        // Each idle call must wait exactly once, or the recorded waits would no longer match the
        // calls.
        ASSERT_EQ(input.GetWaits().size(), waits.size() + 1);
        waits.push_back(input.GetWaits().back());
        if (runs < 3)
            AdvanceManualTime(waits.back());
    }
    // Three periods of 80 ms take three waits, where waits of a millisecond
    // would take 240; once the timer has ended, nothing is due, and the
    // pump still looks again after a while.
    EXPECT_EQ(runs, 3);
    // The first call finds the timer not yet due and waits 80. The next two each run it and wait
    // 80 again. The fourth makes the last run and, with no timer left, waits 100.
    EXPECT_EQ(waits, (std::vector<unsigned>{80, 80, 80, 100}));
}

TEST_F(EventPumpTest, CharacterCodesFollowTheCharacterMode)
{
    // Makes a script step that posts one character message holding a single 16-bit unit.
    auto character = [](int unit) {
        return [unit](TNativeWindow& window) {
            TNativeMessage message{kMsgChar};
            message.value = unit;
            window.Post(message);
        };
    };
    // A lone low half is dropped; a kept high half waits across other
    // characters for its low half.
    Script().Then(character(0xDC00)).Then(character(0xD83D)).Then(character('a')).Then(character(0xDE00));
    // The halves D83D and DE00 join as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The first gives
    // kNone on arrival, and the 'a' between them is delivered at once.
    EXPECT_EQ(Pump(4), (Events{kNone, kNone, {kEventTextCharacter, 'a'}, {kEventTextCharacter, 0x1F600}}));

    // With the mode off, each unit is passed on as it came, under another event type, and a high
    // half does not wait for its partner.
    mPlatform->mUtf8Mode = false;
    Script().Then(character(0xE9)).Then(character(0xD83D));
    EXPECT_EQ(Pump(3), (Events{{kEventCharacter, 0xE9}, {kEventCharacter, 0xD83D}, kIdle}));
}

TEST_F(EventPumpTest, UnderAHostAltEnterAsksTheHostForFullScreen)
{
    // The options are passed in when the platform is made, so the existing one has to go before
    // the command line is changed.
    TearDown();
    mCommandLine = "--multiple -pq=1";
    SetUp();
    Script().Key(kVkMenu, true, kKeyAlt).Key(kVkReturn, true, kKeyAlt);
    // The display stays windowed; the host was asked.
    EXPECT_EQ(Pump(3), (Events{{kEventKeyDown, kVkMenu, 0, 0, kModAlt}, {kEventFullScreenSwitch, 0}, kIdle}));
    EXPECT_TRUE(mPlatform->IsHostFullScreen());
    // The event's 0 is the display's own state, whereas this answer follows the host, and so does
    // the SetFullScreen call below.
    EXPECT_TRUE(mPlatform->IsFullScreen());
    EXPECT_TRUE(mPlatform->SetFullScreen(false));
    EXPECT_FALSE(mPlatform->IsFullScreen());
}

TEST_F(EventPumpTest, ClipboardTextFollowsTheCharacterMode)
{
    TMemoryClipboard clipboard;
    // The clipboard is a local whose address is kept from here on, so it has to be unset at the
    // end, before it goes out of scope.
    SetClipboard(&clipboard);
    EXPECT_EQ(mPlatform->GetClipboardString(), TString(""));
    EXPECT_TRUE(mPlatform->StringToClipboard("caf\xC3\xA9"));
    EXPECT_EQ(clipboard.mText, "caf\xC3\xA9");

    // Engine text now has one byte per character, while the clipboard still holds UTF-8: E9 goes
    // out as C3 A9 and comes back as E9.
    mPlatform->mUtf8Mode = false;
    EXPECT_TRUE(mPlatform->StringToClipboard("caf\xE9"));
    EXPECT_EQ(clipboard.mText, "caf\xC3\xA9");
    clipboard.mText = "\xE2\x82\xAC \xC3\xA9";
    // The euro sign has no place in the one-byte text and comes back as a question mark.
    EXPECT_EQ(mPlatform->GetClipboardString(), TString("? \xE9"));
    clipboard.mAvailable = false;
    EXPECT_FALSE(mPlatform->StringToClipboard("x"));
    SetClipboard(nullptr);
}

TEST_F(EventPumpTest, OnlyWebAndMailAddressesAreOpened)
{
    // Both are refused for their form: the first has a scheme that is neither web nor mail, and
    // the second has none and looks like a command-line option.
    EXPECT_FALSE(mPlatform->OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(mPlatform->OpenUrl("-h"));
}

} // namespace
