#pragma once
// The credits at the end of the story: the credits text scrolling over two
// bands of clouds drifting sideways. A click once they are fully shown, or
// "Button_Back", ends them, and the estate map opens in its final state.
#include "game/ui/frontend/credits.h"

namespace ui {

class CEndCredits : public CWindowClass<CEndCredits, CRollingCredits> {
public:
    static constexpr char kClassName[] = "CEndCredits";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    // The end credits show no medals.
    void ShowMedals() override;
    void Finish() override;

    void Show() override;
    bool OnMouseDown(TPoint point) override;

private:
    float mCloudOffset = 0.0f;
    TWindow* mCloudsA = nullptr;
    TWindow* mCloudsB = nullptr;
};

} // namespace ui
