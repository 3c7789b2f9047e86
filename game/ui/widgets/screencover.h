#pragma once
// What the menus and dialogs share beside the full-screen cover
// (ui::DrawScreenCover) and the dialogs' fade (ui::CDialogFade): the start
// and the step of a window's own fade, and the cloud bands drifting over
// their scenes.
class TWindow;

namespace ui {

// Moves a screen's fade by rate x delta, held at 1 when fully shown; true
// once it has fallen below 0, where it is then held: the screen has faded
// out.
bool StepFade(float& fade, float rate, float delta);
// Starts a fade in from nothing at the speed, unless one is under way; true
// when it started.
bool StartFadeIn(float& fade, float& rate, float speed);
// Starts a fade out from fully shown at the speed, unless one is under way;
// true when it started.
bool StartFadeOut(float& fade, float& rate, float speed);
// Drifts two cloud bands side by side to the left at 20 pixels per second
// without a seam: the offset is the first band's x and wraps by its width;
// the bands keep their heights.
void DriftCloudBands(float& offset, float delta, TWindow* first, TWindow* second);

} // namespace ui
