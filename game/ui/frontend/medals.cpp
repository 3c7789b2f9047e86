// The medal cabinet.
#include "game/ui/frontend/medals.h"

#include "core/platform/log.h"
#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/medal.h"

#include <algorithm>

namespace ui {

void CMedals::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    if (!BindButton("Button_Back"))
        WriteLog("Medal cabinet: the layout has no \"Button_Back\".");
    CWindow::Hide();
}

void CMedals::Refresh()
{
    const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile();
    for (int medal = 0; medal < CMedal::kMedalCount; ++medal) {
        // Every medal's place names it, earned or not, so that the player
        // sees what is still to win.
        if (auto* caption = WindowCast<TText>(FindChild(TString::Format("Text_Medal_%.2d", medal), -1), &TText::Create))
            caption->SetLabel(GetMedalText(*this, medal));
        const TString name = TString::Format("Medal_%.2d", medal);
        auto* button = WindowCast<CMedal>(FindChild(name, -1));
        if (!button) {
            // Logged at the first refresh only; the other medals still show.
            if (!mMissingLogged)
                WriteLog("Medal cabinet: the layout has no medal \"%s\".", name.CStr());
            continue;
        }
        button->SetMedal(medal);
        SetWindowVisible(button, profile && profile->HasMedal(medal));
    }
    mMissingLogged = true;
}

void CMedals::Show()
{
    mFade.OpenFromBlack(*this, mClock);
    GetWindowManager().StartFadeIn(1.0f, false);
}

void CMedals::Hide()
{
    mFade.mFade = 1.0f;
    mFade.mFadeRate = -1.0f;
    // The pointer leaves for the Back button, where no move closes the
    // info box: it would stay over the main menu.
    GetWindowManager().HideMedalInfo();
}

void CMedals::OnAction(TWindow* button)
{
    if (button && button->GetName() == TString("Button_Back")) {
        Hide();
        GetWindowManager().StartFadeOut(-1.0f, false);
    }
}

bool CMedals::OnMouseMove(TPoint)
{
    GetWindowManager().HideMedalInfo();
    return true;
}

void CMedals::OnFadedOut()
{
    if (auto* menu = WindowCast<CMainMenu>(GetWindowManager().GetCached(CWindowManager::Slot::MainMenu)))
        menu->Reopen();
    CWindow::Hide();
}

bool CMedals::OnTimer()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    if (!IsVisible())
        return true;
    if (mFade.Advance(mDelta))
        OnFadedOut();
    mFade.Apply(nullptr);
    return true;
}

void CMedals::PostDraw()
{
    CWindow::PostDraw();
    DrawScreenCover(mFade.mDim);
}

} // namespace ui
