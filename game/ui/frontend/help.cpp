// The help screen.
#include "game/ui/frontend/help.h"

#include "core/windows/text.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/widgets/button.h"

#include <algorithm>

namespace ui {

namespace {

// Shows one page window out of a fixed set and keeps the heading, text and buttons in step with
// it. PostCreate looks up the children once, SetPage does the turning, and OnAction sends the
// button presses there. Closing takes two steps: Hide only turns the fade round, and OnTimer calls
// Leave when the fade has run out, so the main menu comes back once the help has gone dark.
void SetText(TWindow* window, const TString& text)
{
    if (auto* label = WindowCast<TText>(window, &TText::Create))
        label->SetLabel(text);
}

} // namespace

void CHelp::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mPageText = FindChild("Text_Page", -1);
    mHelpText = FindChild("Text_Help", -1);
    // Layout names count from 01 and the array from 0, so index 0 holds Page_01 and index 17 holds
    // Page_18.
    for (int i = 0; i < kPageCount; ++i)
        mPages[static_cast<size_t>(i)] = FindChild(TString::Format("Page_%.2d", i + 1), -1);
    mPrevious = BindButton("Button_Previous");
    mNext = BindButton("Button_Next");
    mDone = BindButton("Button_Done");
    BindButton("Button_Back");
    mRelease = nullptr;
    CWindow::Hide();
}

void CHelp::SetPage(int32_t page)
{
    // Previous and Next pass the neighbouring page unchecked; the clamp turns -1 into 0 and 18
    // into 17.
    mPage = std::clamp(page, 0, kPageCount - 1);
    TString heading = LookupString("IDS_HELP_PAGE");
    // On the third page mPage is 2 and the placeholder becomes "3/18".
    heading.Replace("*", TString::Format("%d/%d", mPage + 1, kPageCount));
    SetText(mPageText, heading);
    SetText(mHelpText, LookupString(TString::Format("IDS_HELP_PAGE_%.2d", mPage + 1)));
    for (int i = 0; i < kPageCount; ++i)
        SetWindowVisible(mPages[static_cast<size_t>(i)], i == mPage);
    SetWindowVisible(mPrevious, mPage != 0);
    SetWindowVisible(mNext, mPage != kPageCount - 1);
    SetWindowVisible(mDone, mPage == kPageCount - 1);
}

void CHelp::Leave()
{
    // The help also closes when no main menu is cached; then nothing is reopened.
    if (auto* menu = WindowCast<CMainMenu>(GetWindowManager().GetCached(CWindowManager::Slot::MainMenu)))
        menu->Reopen();
    CWindow::Hide();
}

void CHelp::Show()
{
    SetPage(0);
    mFade.OpenFromBlack(*this, mClock);
    GetWindowManager().StartFadeIn(1.0f, false);
}

void CHelp::Hide()
{
    if (mFade.IsOpening())
        mFade.mFadeRate = -1.0f;
}

void CHelp::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString name = button->GetName();
    if (name == TString("Button_Previous")) {
        SetPage(mPage - 1);
    } else if (name == TString("Button_Next")) {
        SetPage(mPage + 1);
    } else if (name == TString("Button_Done") || name == TString("Button_Back")) {
        Hide();
        GetWindowManager().StartFadeOut(-1.0f, false);
        mRelease = WindowCast<CButton>(button);
    }
}

bool CHelp::OnTimer()
{
    // Stepped before the visibility test, so the clock keeps running while the help is hidden.
    mDelta = mClock.Step(InterfaceTime());
    if (!IsVisible())
        return true;
    if (mRelease) {
        mRelease->OnMouseLeave();
        mRelease = nullptr;
    }
    if (mFade.Advance(mDelta))
        Leave();
    mFade.Apply(nullptr);
    return true;
}

void CHelp::PostDraw()
{
    CWindow::PostDraw();
    DrawScreenCover(mFade.mDim);
}

} // namespace ui
