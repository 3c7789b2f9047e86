#pragma once
// The medal cabinet: one button per medal the current player has earned. It
// rises out of black on real time and goes back to the main menu through
// "Button_Back"; the mouse leaving the medals for the cabinet closes the
// info box.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CMedals : public CWindowClass<CMedals, CWindow> {
public:
    static constexpr char kClassName[] = "CMedals";

    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;

    // Sets up the 25 medal buttons for the current player.
    void Refresh() override;
    virtual void OnFadedOut();

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseMove(TPoint point) override;

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    CDialogFade mFade{0.0f};
    // A medal missing from the layout is logged once.
    bool mMissingLogged = false;
};

} // namespace ui
