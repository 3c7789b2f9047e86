#pragma once
// What the estate map's level popup and the medal cabinet's info box share:
// each places itself beside the window it tells about, with the pointer
// picture on the side facing it, and fades in and out in a third of a second
// of real time.
#include "game/ui/widgets/window.h"

#include <array>

namespace ui {

class CInfoBox : public CWindow {
public:
    // The pointer pictures by the box's place: left of, above, right of and
    // below the window told about.
    using TPointers = std::array<TWindow*, 4>;

    // Starts hidden and faded out.
    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    // Fades in from nothing unless it is fading in already.
    void Show() override;
    // Fades out; the box hides once it has faded.
    void Hide() override;

protected:
    // The first place that fits the 800-pixel screen: above the window's
    // middle, else left of it, right of it, or below it. Only the pointer of
    // that place shows.
    void PlaceNextTo(const TWindow& window, const TPointers& pointers);

    CFrameClock mClock;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = -3.0f;
};

} // namespace ui
