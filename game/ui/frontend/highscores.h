#pragma once
// The high-score table: the players of this installation by career score,
// best first, in ten rows, over the main menu behind a dimming veil. It
// slides and fades in over half a second of real time and leaves the same
// way with "Button_Back".
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CHighScores : public CWindowClass<CHighScores, CWindow> {
public:
    static constexpr char kClassName[] = "CHighScores";

    static constexpr int kRowCount = 10;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;

    // Refills the table.
    void Refresh() override;
    // Rebuilds the ten rows from the profiles.
    virtual bool Fill();
    virtual void OnFadedOut();

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    CDialogFade mFade{-2.0f};
    TWindow* mBackground = nullptr;
};

} // namespace ui
