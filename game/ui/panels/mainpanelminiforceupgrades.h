#pragma once
// The pop-up over a worker panel that offers the lodging's next upgrade and
// umbrellas for its worker type, each with its price. It shrinks to the rows
// that apply while staying anchored at its bottom edge, and hides after each
// purchase, on a right click and when it loses the selection.
#include "game/ui/widgets/window.h"

namespace engine {
class CStructure;
}

namespace ui {

class CButton;

class CMainPanelMiniforceUpgrades : public CWindowClass<CMainPanelMiniforceUpgrades, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMiniforceUpgrades";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    bool OnDeselected() override;
    // The lodging the pop-up serves; shown at once for one.
    virtual void SetSupport(engine::CStructure* entity);

    void Show() override;
    // Stays open while a running tutorial step refuses it.
    void Hide() override;
    void OnAction(TWindow* button) override;
    // Clicks go on to the buttons and the windows below.
    bool OnMouseDown(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;

    // The height of the rows the last refresh hid; 0 when both show.
    int GetCollapsed() const { return mCollapsed; }

    // The worker lodging whose upgrades the panel offers.
    engine::CStructure* mSupport = nullptr;

private:
    // Prices, marks and the rows that apply.
    void Refresh();

    // Children, not owned.
    CButton* mUmbrellasButton = nullptr;
    CButton* mWorkforceButton = nullptr;
    TWindow* mBackTop = nullptr;
    TWindow* mUmbrellasRow = nullptr;
    TWindow* mWorkforceRow = nullptr;
    int mCollapsed = 0;
};

} // namespace ui
