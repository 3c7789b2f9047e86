// The credits at the end of the story.
#include "game/ui/frontend/endcredits.h"

#include "game/ui/widgets/screencover.h"

namespace ui {

namespace {

// Starts 200 pixels lower than the credits screen, which adds 10 seconds at 20 pixels per second:
// a round takes 124 seconds.
constexpr float kEndCreditsTop = 600.0f;
// The estate map at the end of the story.
constexpr int kFinalLevel = 35;

} // namespace

void CEndCredits::PostCreate(TWindowStyle& description)
{
    CRollingCredits::PostCreate(description);
    mCloudOffset = 0.0f;
    mCloudsA = FindChild("Bitmap_CloudsA", -1);
    mCloudsB = FindChild("Bitmap_CloudsB", -1);
}

void CEndCredits::ShowMedals() { }

void CEndCredits::Show()
{
    StartShowing(kEndCreditsTop, true);
}

// A click during the fade-in is taken but does nothing, so a stray click cannot end the credits
// before they are fully shown.
bool CEndCredits::OnMouseDown(TPoint)
{
    if (mFade.mFade >= 1.0f) {
        Hide();
        GetWindowManager().StartFadeOut(-1.0f, true);
    }
    return true;
}

void CEndCredits::Finish()
{
    CWindowManager& manager = GetWindowManager();
    manager.OpenProgressMap(kFinalLevel);
    manager.SetCursorKind(kCursorNormal);
    CWindow::Hide();
}

bool CEndCredits::OnTimer()
{
    if (!Step())
        return true;
    // Set before Fade, because Fade may call Finish, which puts the normal cursor back; in the
    // other order the pressed one would remain.
    GetWindowManager().SetCursorKind(kCursorPressed);
    Fade();
    DriftCloudBands(mCloudOffset, mDelta, mCloudsA, mCloudsB);
    ScrollText();
    return true;
}

} // namespace ui
