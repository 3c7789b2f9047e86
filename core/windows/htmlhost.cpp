// A web page shown by the system's browser control over the game's main window,
// with an optional push button on it.
#include "core/windows/htmlhost.h"

#include "core/platform/winplatform.h"
#include "core/services/simplehttp.h"
#include "core/windows/embeddedhost.h"
#include "port/host/browsercontrol.h"

namespace {

// Characters of UTF-8 text.
int CountCharacters(const TString& text)
{
    int count = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted. "é" is 0xC3 0xA9: the
    // first byte masks to 0xC0 and counts, the second masks to 0x80 and does not.
    for (const char* at = text.CStr(); *at; ++at)
        count += (static_cast<unsigned char>(*at) & 0xC0) != 0x80;
    return count;
}

} // namespace

THTMLHostData::THTMLHostData(THTMLHost& host) : mHost(host)
{
    // A starting value only; Open replaces it with what HideGameCursor reports.
    if (TWinPlatform* platform = TWinPlatform::Instance())
        mCursorShown = platform->mCursorShown;
}

THTMLHostData::~THTMLHostData() = default;

void THTMLHostData::OnClose()
{
    mHost.CloseAndMark();
}

THTMLHost::THTMLHost(const TString& url) : mUrl(url), mHostData(std::make_unique<THTMLHostData>(*this)) {}

THTMLHost::~THTMLHost()
{
    Close();
}

bool THTMLHost::Open(bool popup, bool withButton, int buttonX, int buttonY, const TString& buttonText,
                     int buttonAlignment)
{
    THTMLHostData& data = *mHostData;
    if (data.mBrowser)
        return false;
    if (!MayOpenHost(popup))
        return false;
    data.mCursorShown = HideGameCursor();

    const THostArea area = GetHostArea(popup);
    data.mWidth = area.width;
    data.mHeight = area.height;
    std::string why;
    data.mBrowser = GetHostControls().CreateBrowser(area, mUrl.CStr(), why);
    if (!data.mBrowser) {
        LogNoControl("THTMLHost", why);
        RestoreGameCursor(data.mCursorShown);
        // Open still returns false here, but the request goes on by itself and GetLocationURL can
        // be polled for its result.
        data.mFollowed = std::make_unique<TSimpleHttp>();
        data.mFollowed->SetRequest(mUrl, false, nullptr);
        data.mFollowed->Start(0);
        return false;
    }
    if (withButton)
        CreateCloseButton(buttonX, buttonY, buttonText, buttonAlignment);
    // Nothing has been covered yet, so dropping the browser, with the button on it, and restoring
    // the cursor undoes everything. The page is not followed over HTTP in this case.
    if (!data.mBrowser->SetSilent(true)) {
        data.mBrowser.reset();
        RestoreGameCursor(data.mCursorShown);
        return false;
    }
    data.mPopup = popup;
    CoverGame(popup);
    return true;
}

void THTMLHost::CreateCloseButton(int x, int y, const TString& text, int alignment)
{
    TBrowserControl& browser = *mHostData->mBrowser;
    const int charWidth = browser.GetCharWidth();
    const int lineHeight = browser.GetLineHeight();
    const int width = (CountCharacters(text) + 4) * charWidth;
    const int height = 7 * lineHeight / 4;
    // The centre bit wins if the right bit is set as well, and likewise for centre over bottom
    // below. With no bits the point is already the top-left corner.
    if (alignment & kAlignCentreX)
        x -= width / 2;
    else if (alignment & kAlignRight)
        x -= width;
    if (alignment & kAlignCentreY)
        y -= 7 * lineHeight / 8;
    else if (alignment & kAlignBottom)
        y -= height;
    // The callback holds the data object, which owns the browser. It only sets a flag, so the
    // browser is not destroyed from within its own button press.
    THTMLHostData* data = mHostData.get();
    browser.AddButton(text.CStr(), x, y, width, height, [data] { data->mClosed = true; });
}

TString THTMLHost::GetLocationURL() const
{
    const THTMLHostData& data = *mHostData;
    if (data.mBrowser)
        return TString(data.mBrowser->GetLocationURL().c_str());
    // Until the request is done the address stays "", so a caller never sees one from the middle
    // of the redirects.
    if (data.mFollowed && data.mFollowed->GetStatus() == TSimpleHttp::kDone)
        return data.mFollowed->GetFinalUrl();
    return TString();
}

bool THTMLHost::IsClosed() const
{
    return mHostData->mClosed;
}

void THTMLHost::Close()
{
    THTMLHostData& data = *mHostData;
    // Dropped before the early return, since a followed page exists precisely when there may be no
    // browser. Afterwards GetLocationURL gives "".
    data.mFollowed.reset();
    if (!data.mBrowser)
        return;
    // The browser is told to quit and then destroyed before UncoverGame wipes the display and
    // takes the focus back.
    data.mBrowser->Quit();
    data.mBrowser.reset();
    UncoverGame(data.mPopup, data.mCursorShown);
    data.mPopup = false;
}

void THTMLHost::CloseAndMark()
{
    Close();
    // Set even when no page was up, so whoever polls IsClosed learns of the closing in either
    // case.
    mHostData->mClosed = true;
}
