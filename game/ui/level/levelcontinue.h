#pragma once
// The window with the button that closes a won level: pressing it ends the
// fireworks (the result screen follows) and sends the finished buildings'
// scores flying. While it is open the player can still drag the map.
#include "game/ui/widgets/window.h"

namespace ui {

class CLevelContinue : public CWindowClass<CLevelContinue, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelContinue";

    void PostCreate(TWindowStyle& description) override;
    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnLongPress(TPoint point) override;
};

} // namespace ui
