// A window that owns one particle effect and advances and draws it on its modal
// parent's clock.
#include "core/services/social/fxwindow.h"

#include "core/graphics/renderer.h"
#include "core/services/social/fxsprite.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

namespace WYFacebook {

// Hosts one effect and drives it with a repeating timer. PostCreate builds the effect from the
// window's description; each tick advances it by the time passed on the modal parent's clock and
// asks for a redraw, and Draw shows it inside a 2D pass.
TWindow* TFXWindow::Create()
{
    return new TFXWindow;
}

TFXWindow::~TFXWindow() = default;

TString TFXWindow::GetClassName() const
{
    return "TFXWindow";
}

bool TFXWindow::IsKindOf(TWindowCreator id) const
{
    return id == &TFXWindow::Create || TWindow::IsKindOf(id);
}

void TFXWindow::PostCreate(TWindowStyle& description)
{
    TWindow::PostCreate(description);
    mEffect = TFxSprite::Create(0, description.GetString("fx", TString()), true, 0.0f);
    // Comes after Create, which has run the script, so that child effects made there receive the
    // offset too.
    mEffect->SetPosition(TVec3(static_cast<float>(description.GetNumber("posx", 0.0)),
                               static_cast<float>(description.GetNumber("posy", 0.0)), 0.0f));
    mEffect->mDrawParams.mFlags |= description.GetInt("spriteflags", 0);
    SetTimer(kTimerPeriod, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
}

bool TFXWindow::OnTimer()
{
    TModalWindow* modal = GetModalParent();
    const unsigned reading = modal ? modal->GetClock().GetElapsed() : 0;
    // A reading of 0 is taken for no reading yet.
    if (mLastClock != 0 && mEffect)
        mEffect->Update(reading - mLastClock, TVec3());
    // Kept for the next tick's difference: 1000 followed by 1050 advances the effect by 50
    // milliseconds.
    mLastClock = reading;
    if (TWindowManager* windows = GetWindowManager())
        windows->Invalidate();
    return true;
}

void TFXWindow::Draw()
{
    if (!mEffect)
        return;
    TRenderer* renderer = TRenderer::Instance();
    const bool began = !renderer->IsIn2d() && renderer->Begin2d();
    // A depth of -1 never counts down to 0, so the whole tree is drawn.
    mEffect->Draw(TDrawParams(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0), -1);
    if (began)
        renderer->End2d();
}

} // namespace WYFacebook
