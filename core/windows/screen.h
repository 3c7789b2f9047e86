#pragma once
// The modal window at the bottom of the stack, "_screen_": it clears the
// display while it is the top layer and shows the background cache.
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
    bool mAlwaysClear = false;
    bool mNeverClear = false;
    TColor mClearColor{0.0f, 0.0f, 0.0f, 0.0f};
};
