#pragma once
// The modal window at the bottom of the stack, "_screen_": it clears the
// display while it is the top layer, unless opaque windows paint over all
// of it, and shows the background cache.
#include "core/platform/color.h"
#include "core/windows/modalwindow.h"

class TScreen : public TModalWindow {
public:
    TScreen();
    static TWindow* TypeTag();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    void Draw() override;
    const TColor& GetClearColor() const { return mClearColor; }

private:
    // Whether the windows drawn over the screen paint every pixel the clear
    // would, so that it can be left out.
    bool IsPaintedOver() const;

    bool mAlwaysClear = false;
    bool mNeverClear = false;
    TColor mClearColor{0.0f, 0.0f, 0.0f, 0.0f};
};
