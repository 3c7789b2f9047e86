#pragma once
// The step button of a scroll bar: a press steps the bar at once, and while
// the button is held the bar steps again every repeat interval once the
// repeat delay has passed.
#include "game/ui/widgets/button.h"

#include <cstdint>

namespace ui {

class CScrollbar;

class CScrollbarButton : public CWindowClass<CScrollbarButton, CButton> {
public:
    static constexpr char kClassName[] = "CScrollbarButton";
    // Directions: the up button raises the position, the down button
    // lowers it.
    static constexpr uint8_t kUp = 0;
    static constexpr uint8_t kDown = 1;

    // Done by the scroll bar that finds the button.
    void Attach(CScrollbar* scrollbar, uint8_t direction);

    // Releasing or leaving the button stops the repeat.
    bool OnMouseLeave() override;
    // One repeat tick: steps once the ticks so far cover the repeat delay;
    // ends with the press.
    bool OnTimer() override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;

private:
    void Step();
    void Release();

    uint8_t mDirection = kUp;
    bool mPressed = false;
    int mRepeatCount = 0;
    CScrollbar* mScrollbar = nullptr;
};

} // namespace ui
