// What the menus and dialogs share beside the full-screen cover
// (ui::DrawScreenCover) and the dialogs' fade (ui::CDialogFade).
#include "game/ui/widgets/screencover.h"

#include "core/windows/window.h"

#include <algorithm>

namespace ui {

namespace {

// Steps fades and drifts cloud bands on values that the caller owns and passes by reference. The
// sign of the rate gives a fade's direction, and the two start functions act only when that
// direction has to change. StepFade then moves the value and reports when a fade-out has ended.
constexpr float kCloudSpeed = 20.0f;

} // namespace

bool StepFade(float& fade, float rate, float delta)
{
    fade = std::min(fade + rate * delta, 1.0f);
    if (fade >= 0.0f)
        return false;
    fade = 0.0f;
    return true;
}

bool StartFadeIn(float& fade, float& rate, float speed)
{
    // A rate of 0 counts as fading in, so a window must begin with a negative rate for its first
    // fade-in to start.
    if (rate >= 0.0f)
        return false;
    fade = 0.0f;
    rate = speed;
    return true;
}

bool StartFadeOut(float& fade, float& rate, float speed)
{
    if (rate <= 0.0f)
        return false;
    fade = 1.0f;
    rate = -speed;
    return true;
}

void DriftCloudBands(float& offset, float delta, TWindow* first, TWindow* second)
{
    if (!first)
        return;
    const int width = first->GetWidth();
    offset -= kCloudSpeed * delta;
    // With a width of 800, an offset of -800.5 becomes -0.5: the first band takes the place the
    // second had reached, so the jump does not show.
    if (width > 0 && offset <= -static_cast<float>(width))
        offset += static_cast<float>(width);
    const int x = static_cast<int>(offset);
    first->MoveTo(x, first->GetRect().mTop);
    if (second)
        second->MoveTo(x + width, second->GetRect().mTop);
}

} // namespace ui
