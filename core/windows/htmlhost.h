#pragma once
// A web page shown by the system's browser control over the game's main
// window, with an optional push button on it. While the page is up the game
// stops drawing; the caller polls the host for the page's address (a login
// that finished) and for the closed flag (the player gave up). Without a
// browser control the page is still followed over HTTP through its
// redirects, so a page that completes by redirects alone (a login with a
// remembered session) reaches its address all the same.
#include "core/platform/closelistener.h"
#include "core/platform/string.h"

#include <memory>

class TBrowserControl;
class THTMLHost;
class TSimpleHttp;

// The open page's state. Closing the main window closes the page.
class THTMLHostData final : public ICloseListener {
public:
    explicit THTMLHostData(THTMLHost& host);
    ~THTMLHostData() override;

    void OnClose() override;

    std::unique_ptr<TBrowserControl> mBrowser;
    // The page followed over HTTP when no browser could be shown.
    std::unique_ptr<TSimpleHttp> mFollowed;
    bool mCursorShown = true;
    bool mPopup = false;
    int mWidth = 0;
    int mHeight = 0;
    bool mClosed = false;
    THTMLHost& mHost;
};

class THTMLHost {
public:
    // Bits of the button alignment: the given point is the button's
    // horizontal centre or right edge, and its vertical centre or bottom.
    static constexpr int kAlignCentreX = 1;
    static constexpr int kAlignRight = 2;
    static constexpr int kAlignCentreY = 4;
    static constexpr int kAlignBottom = 8;

    explicit THTMLHost(const TString& url);
    ~THTMLHost();
    THTMLHost(const THTMLHost&) = delete;
    THTMLHost& operator=(const THTMLHost&) = delete;

    // Shows the page. A popup takes the player's clicks itself; otherwise
    // the game gets none while the page is up. With a button, its press
    // marks the host closed and leaves the page up. False when the page
    // cannot be shown; the game is then as it was.
    bool Open(bool popup, bool withButton, int buttonX, int buttonY, const TString& buttonText,
              int buttonAlignment);
    // The address the page shows now; "" when no page is up. Without a
    // browser, the address the followed page ended at once it has loaded.
    TString GetLocationURL() const;
    bool IsClosed() const;
    // Takes the page down and gives the game back what the page took;
    // nothing when no page is up.
    void Close();
    // Closes and marks the host closed.
    void CloseAndMark();

private:
    void CreateCloseButton(int x, int y, const TString& text, int alignment);

    TString mUrl;
    std::unique_ptr<THTMLHostData> mHostData;
};
