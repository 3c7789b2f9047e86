// The credits screen.
#include "game/ui/frontend/credits.h"

#include "core/platform/application.h"
#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/ui/frontend/mainmenu.h"

#include <algorithm>

namespace ui {

namespace {

constexpr float kScrollSpeed = 20.0f;
// Once the text has scrolled this far up it starts again from below.
constexpr float kScrollEnd = -1880.0f;
constexpr float kCreditsTop = 400.0f;

bool IsQuitVisible()
{
    // The quit dialog may not be cached yet; a null window counts as not visible.
    auto* quit = WindowCast<CWindow>(GetWindowManager().GetCached(CWindowManager::Slot::Quit));
    return quit && quit->IsVisible();
}

} // namespace

void CRollingCredits::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mCreditsText = FindChild("Text_Credits", -1);
    BindButton("Button_Back");
    // The qualified call hides the window at once, where the class's own Hide would start a fade
    // to black.
    CWindow::Hide();
}

void CCredits::PostCreate(TWindowStyle& description)
{
    CRollingCredits::PostCreate(description);
    // The version as the program's resource writes it ("1, 0, 1, 101") with
    // its commas turned into full stops and the spaces kept: "1. 0. 1. 101".
    auto* copyright = WindowCast<TText>(FindChild("Text_Copyright", -1), &TText::Create);
    if (copyright && TApplication::Instance()) {
        TString version = TApplication::Instance()->GetVersion();
        version.Replace(".", ". ", TString::kReplaceAll);
        copyright->SetLabel(version);
    }
}

void CCredits::ShowMedals()
{
    const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile();
    // The format gives at least two digits, so the 25 pictures run from "Medal_00" to "Medal_24".
    // Without a current profile they are all hidden.
    for (int i = 0; i < kMedalCount; ++i)
        SetWindowVisible(FindChild(TString::Format("Medal_%.2d", i), -1), profile && profile->HasMedal(i));
}

void CRollingCredits::StartShowing(float textTop, bool withMusic)
{
    // The starting height is also where ScrollText begins again after each round.
    mScrollStart = mScroll = textTop;
    if (mCreditsText)
        mCreditsText->MoveTo(0, static_cast<int>(textTop));
    mFade.OpenFromBlack(*this, mClock);
    GetWindowManager().StartFadeIn(1.0f, withMusic);
}

void CCredits::Show()
{
    StartShowing(kCreditsTop, false);
}

// Only sets the fade to run from full down to black; the window stays until Fade sees the end and
// calls Finish.
void CRollingCredits::Hide()
{
    mFade.mFade = 1.0f;
    mFade.mFadeRate = -1.0f;
}

void CRollingCredits::OnAction(TWindow* button)
{
    if (button && button->GetName() == TString("Button_Back")) {
        Hide();
        GetWindowManager().StartFadeOut(-1.0f, false);
    }
}

void CCredits::Finish()
{
    // The menu is opened again before this window goes.
    if (auto* menu = WindowCast<CMainMenu>(GetWindowManager().GetCached(CWindowManager::Slot::MainMenu)))
        menu->Reopen();
    CWindow::Hide();
}

bool CRollingCredits::Step()
{
    // The clock is stepped even while the screen stands still, so the time spent under the quit
    // confirmation does not reach the text and the fade as one jump.
    mDelta = mClock.Step(InterfaceTime());
    if (!IsVisible() || IsQuitVisible())
        return false;
    return true;
}

void CRollingCredits::Fade()
{
    if (mFade.Advance(mDelta))
        Finish();
    mFade.Apply(nullptr);
}

bool CCredits::OnTimer()
{
    // Step comes first because it sets the mDelta that both the fade and the text use.
    if (Step()) {
        Fade();
        ScrollText();
    }
    return true;
}

void CRollingCredits::ScrollText()
{
    // From 400 down to -1880 is 2280 pixels, so a round takes 114 seconds at 20 pixels per second.
    // The position is kept as a float because a short frame moves less than a pixel: 0.01 seconds
    // gives 0.2, which whole numbers would lose.
    mScroll -= kScrollSpeed * mDelta;
    if (mScroll < kScrollEnd)
        mScroll = mScrollStart;
    if (mCreditsText)
        mCreditsText->MoveTo(0, static_cast<int>(mScroll));
}

void CRollingCredits::PostDraw()
{
    CWindow::PostDraw();
    // Drawn after the window's own PostDraw, so the cover lies over the text and the buttons and
    // darkens them too.
    DrawScreenCover(mFade.mDim);
}

} // namespace ui
