// The preview-programme screen.
#include "game/ui/frontend/foreglance.h"

#include "game/engine/gameengine.h"

#include <algorithm>

namespace ui {

void CForeglance::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    BindButton("Button_Back");
    // Bypasses the screen's own Hide, which only starts a fade and never takes the window down.
    CWindow::Hide();
}

void CForeglance::ShowMedals()
{
    const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile();
    for (int i = 0; i < kMedalCount; ++i)
        SetWindowVisible(FindChild(TString::Format("Medal_%.2d", i), -1), profile && profile->HasMedal(i));
}

// Runs when the closing fade has ended. The main menu opens before this window goes.
void CForeglance::Leave()
{
    GetWindowManager().OpenMainMenu();
    CWindow::Hide();
}

void CForeglance::Show()
{
    mFade.OpenFromBlack(*this, mClock);
}

void CForeglance::Hide()
{
    // A second Hide during the closing fade is ignored, so it cannot jump back to full and start
    // over.
    if (mFade.IsOpening()) {
        mFade.mFade = 1.0f;
        mFade.mFadeRate = -1.0f;
    }
}

void CForeglance::OnAction(TWindow* button)
{
    if (button && button->GetName() == TString("Button_Back"))
        Hide();
}

bool CForeglance::OnTimer()
{
    // The clock is read before the early return, so time spent hidden or under the quit
    // confirmation is not added to the fade later.
    mDelta = mClock.Elapsed(InterfaceTime());
    auto* quit = WindowCast<CWindow>(GetWindowManager().GetCached(CWindowManager::Slot::Quit));
    if (!IsVisible() || (quit && quit->IsVisible()))
        return true;
    if (mFade.Advance(mDelta))
        Leave();
    mFade.Apply(nullptr);
    return true;
}

void CForeglance::PostDraw()
{
    CWindow::PostDraw();
    // The cover comes last so that it also darkens what the window has drawn.
    DrawScreenCover(mFade.mDim);
}

} // namespace ui
