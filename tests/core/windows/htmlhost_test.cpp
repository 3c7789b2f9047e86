// The browser host over the platform's main window: the system's source,
// which has no browser, and the fake controls, which show what the host
// asks of a browser and what it does to the game meanwhile.
#include "core/windows/htmlhost.h"

#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "port/display/pixelformat.h"
#include "port/display/surface.h"

#include "tests/core/windows/hostfixture.h"
#include "tests/support/sdlevents.h"

#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Adds the two things the browser tests share: a standard popup with a button, and a look at a
// single pixel that was drawn.
class HTMLHostTest : public HostTest {
protected:
    // The second argument asks for the button: with it false, as in the open page test below, the
    // fake records no button at all. The result of Open is passed back, so each caller decides
    // whether failing is the expected outcome.
    bool OpenPopup(THTMLHost& host) { return host.Open(true, true, 400, 300, "Cancel", 0); }

    // A pixel of the display's back buffer as ARGB.
    uint32_t BackPixel(int x, int y)
    {
        // Rows are found by the pitch and not by width times bytes, since a surface may pad its
        // rows. The coordinates are not checked, so they must lie inside the display.
        const TSurface& back = *TPlatform::Instance()->GetData()->mBackBuffer;
        const int bytes = back.Format().BytesPerPixel();
        return back.Format().Unpack(ReadPixel(back.Bits() + y * back.Pitch() + x * bytes, bytes));
    }
};

TEST_F(HTMLHostTest, WithoutABrowserNothingOpensAndTheGameStaysAsItWas)
{
    TSystemHostControls system;
    SetHostControls(&system);
    // Both cursor states are tried because a failed open must leave the cursor as it found it.
    // With a shown cursor alone, a host that simply showed it after failing would pass too.
    for (const bool cursorShown : {true, false}) {
        SCOPED_TRACE(cursorShown);
        mApplication->ShowMouseCursor(cursorShown);
        for (const bool popup : {true, false}) {
            // Without a browser the page is followed over HTTP; this address
            // refuses at once and never leaves the machine.
            THTMLHost host("http://127.0.0.1:9/");
            EXPECT_FALSE(host.Open(popup, true, 10, 10, "Cancel", 0));
            EXPECT_FALSE(DrawingStopped());
            EXPECT_FALSE(ClicksBlocked());
            EXPECT_EQ(CursorShown(), cursorShown);
            EXPECT_EQ(host.GetLocationURL(), TString(""));
            EXPECT_FALSE(host.IsClosed());
        }
    }
    // Two cursor states times two kinds of page make four failed opens, yet the line stands in the
    // log once, so the notice is not repeated for each host.
    EXPECT_EQ(CountInLog("THTMLHost::Open: no web browser control is available on this system"), 1);
}

TEST_F(HTMLHostTest, BrokenDisplayAsksForNoBrowser)
{
    // The setting has to be in place before Open looks at it. The fixture clears the settings
    // afterwards, so it does not reach the next test.
    SetConfig("dxbroken", "1");
    THTMLHost host("https://example.org/");
    EXPECT_FALSE(OpenPopup(host));
    EXPECT_TRUE(mControls.mCalls.empty());
    EXPECT_TRUE(CursorShown());
    EXPECT_FALSE(DrawingStopped());
}

TEST_F(HTMLHostTest, AnOpenPageStopsDrawingAndAPopupKeepsClicksFromTheGame)
{
    for (const bool popup : {true, false}) {
        SCOPED_TRACE(popup);
        mControls.mCalls.clear();
        THTMLHost host("https://example.org/login");
        ASSERT_TRUE(host.Open(popup, false, 0, 0, "", 0));
        int width = 0;
        int height = 0;
        // The expected size is read from the window, because the browser is given the whole client
        // area whatever size the window came up with.
        mPlatform->GetMainWindow().GetClientSize(width, height);
        const std::string area = std::to_string(width) + "x" + std::to_string(height);
        EXPECT_EQ(mControls.mCalls, (Calls{std::string("browser https://example.org/login ") +
                                               (popup ? "popup " : "blocked ") + area,
                                           "silent"}));
        EXPECT_TRUE(DrawingStopped());
        EXPECT_EQ(ClicksBlocked(), popup);
        EXPECT_FALSE(CursorShown());

        PushButton(true, SDL_BUTTON_LEFT, 30, 40);
        PushButton(false, SDL_BUTTON_LEFT, 30, 40);
        // For a popup the press is still taken from the queue but comes out as kEventNone, so the
        // game sees neither a click nor an idle turn in its place.
        const int expected = popup ? kEventNone : kEventLeftDown;
        EXPECT_EQ(Next().type, expected);
        // Empties the queue of the release as well; left there, it would be the first event the
        // second pass reads.
        while (Next().type != kEventIdle) {
        }

        host.Close();
        EXPECT_FALSE(DrawingStopped());
        EXPECT_FALSE(ClicksBlocked());
        EXPECT_TRUE(CursorShown());
        EXPECT_EQ(mControls.mOpen, 0);
        // Close by the program itself does not set the closed flag. The flag tells that the user
        // pressed the button or that the main window went away.
        EXPECT_FALSE(host.IsClosed());
        // A second close finds nothing to do.
        const size_t calls = mControls.mCalls.size();
        host.Close();
        EXPECT_EQ(mControls.mCalls.size(), calls);
        EXPECT_EQ(Calls(mControls.mCalls.end() - 2, mControls.mCalls.end()), (Calls{"quit", "destroyed"}));
    }
}

TEST_F(HTMLHostTest, TheButtonMarksTheHostClosedAndLeavesThePageUp)
{
    mControls.mLocation = "https://example.org/done";
    THTMLHost host("https://example.org/login");
    ASSERT_TRUE(OpenPopup(host));
    EXPECT_FALSE(host.IsClosed());
    // The press only sets the flag. The browser stays open, its address can still be read and
    // drawing stays stopped until the program calls Close.
    mControls.PressButton();
    EXPECT_TRUE(host.IsClosed());
    EXPECT_EQ(mControls.mOpen, 1);
    EXPECT_EQ(host.GetLocationURL(), TString("https://example.org/done"));
    EXPECT_TRUE(DrawingStopped());
    host.Close();
    // The address comes from the live browser, so it is empty after Close, while the closed flag
    // keeps its value.
    EXPECT_EQ(host.GetLocationURL(), TString(""));
    EXPECT_TRUE(host.IsClosed());
}

TEST_F(HTMLHostTest, TheButtonIsSizedByTheBrowserFontAndPlacedByTheAlignment)
{
    // 8-pixel characters and 16-pixel lines: "Cancel" is 80 x 28.
    struct Case {
        int alignment;
        const char* text;
        const char* button;
    };
    // The width is 6 x 8 plus 32, the height 16 plus 12. Centring takes off half of that, 400 - 40
    // = 360, and right alignment all of it, 400 - 80 = 320. With both bits of an axis set,
    // centring wins. The accented word has seven bytes but six characters and is still 80 wide, so
    // characters are counted, and an empty label keeps the 32 of padding.
    const Case cases[] = {
        {0, "Cancel", "button Cancel 400,300 80x28"},
        {THTMLHost::kAlignCentreX, "Cancel", "button Cancel 360,300 80x28"},
        {THTMLHost::kAlignRight, "Cancel", "button Cancel 320,300 80x28"},
        {THTMLHost::kAlignCentreX | THTMLHost::kAlignRight, "Cancel", "button Cancel 360,300 80x28"},
        {THTMLHost::kAlignCentreY, "Cancel", "button Cancel 400,286 80x28"},
        {THTMLHost::kAlignBottom, "Cancel", "button Cancel 400,272 80x28"},
        {THTMLHost::kAlignCentreY | THTMLHost::kAlignBottom, "Cancel", "button Cancel 400,286 80x28"},
        {THTMLHost::kAlignRight | THTMLHost::kAlignBottom, "Cancel", "button Cancel 320,272 80x28"},
        {0, "Annul\xC3\xA9", "button Annul\xC3\xA9 400,300 80x28"},
        {0, "", "button  400,300 32x28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        mControls.mCalls.clear();
        THTMLHost host("https://example.org/");
        ASSERT_TRUE(host.Open(true, true, 400, 300, c.text, c.alignment));
        // The order is browser, button, silent mode, which is why the button is looked for at
        // index 1.
        ASSERT_EQ(mControls.mCalls.size(), 3u);
        EXPECT_EQ(mControls.mCalls[1], c.button);
        EXPECT_EQ(mControls.mCalls[2], "silent");
    }
}

TEST_F(HTMLHostTest, ARefusedSilentModeTakesTheBrowserDown)
{
    // Silent mode is asked for last, when the browser already exists, so a refusal has to undo
    // everything that Open did before it.
    mControls.mSilentRefused = true;
    THTMLHost host("https://example.org/");
    EXPECT_FALSE(OpenPopup(host));
    EXPECT_EQ(mControls.mOpen, 0);
    EXPECT_TRUE(CursorShown());
    EXPECT_FALSE(DrawingStopped());
    EXPECT_FALSE(ClicksBlocked());
}

TEST_F(HTMLHostTest, ClosingWipesThePageWithTheScreensClearColour)
{
    TRenderer* renderer = TRenderer::Instance();
    mApplication->SetDisplay(800, 600, false);
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->FillRect(TRect(0, 0, 800, 600), TColor{1.0f, 0.0f, 0.0f, 1.0f}, nullptr);
    renderer->EndDraw();
    // Makes sure the red really reached the back buffer; otherwise the black found after Close
    // would prove nothing. The mask leaves alpha out of the comparison.
    ASSERT_EQ(BackPixel(400, 300) & 0xFFFFFF, 0xFF0000u);

    THTMLHost host("https://example.org/");
    ASSERT_TRUE(OpenPopup(host));
    host.Close();
    EXPECT_EQ(BackPixel(400, 300) & 0xFFFFFF, 0u);
    // The last corner shows that the whole 800 x 600 is wiped and not just the part around the
    // button.
    EXPECT_EQ(BackPixel(799, 599) & 0xFFFFFF, 0u);
}

TEST_F(HTMLHostTest, ClosingTheMainWindowClosesAnOpenPage)
{
    THTMLHost closedByWindow("https://example.org/");
    THTMLHost neverOpened("https://example.org/other");
    ASSERT_TRUE(OpenPopup(closedByWindow));
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    bool reported = false;
    // Other events may come out before the close request, so a few are read. The limit makes a
    // lost request fail the test instead of hanging it.
    for (int i = 0; i < 5 && !reported; ++i)
        reported = Next().type == kEventCloseRequest;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(closedByWindow.IsClosed());
    EXPECT_EQ(mControls.mOpen, 0);
    EXPECT_FALSE(DrawingStopped());
    EXPECT_FALSE(ClicksBlocked());
    EXPECT_TRUE(CursorShown());
    // Every live host hears the close, opened or not.
    EXPECT_TRUE(neverOpened.IsClosed());
}

} // namespace
