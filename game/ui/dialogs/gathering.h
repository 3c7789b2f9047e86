#pragma once
// The popup that asks before gardeners go to pick a ripe fruit tree: above
// the tree (below it near the top of the screen), following the map while
// it scrolls. Accepting sends the gardeners and starts the fruit game.
#include "game/ui/dialogs/mapbubble.h"

namespace ui {

class CLevelFruitTree;

class CGathering : public CWindowClass<CGathering, CMapBubble> {
public:
    static constexpr char kClassName[] = "CGathering";

    void PostCreate(TWindowStyle& description) override;

    // The fruit-tree window and the number of gardeners carried: places the
    // popup and opens it.
    virtual void SetTarget(TWindow* tree, int workers);
    virtual CLevelFruitTree* GetTree() const { return mTree; }

    // Opening fades in from nothing; closing waits until the popup is fully
    // shown.
    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

private:
    CLevelFruitTree* mTree = nullptr;
};

} // namespace ui
