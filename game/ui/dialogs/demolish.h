#pragma once
// The confirmation of a demolition by carried builders: a speech bubble
// above the finished structure (below it near the top of the screen) that
// follows the map while it scrolls. The builders it takes from the hand
// stay free until Accept sends them: an open question moves no worker.
#include "game/ui/dialogs/mapbubble.h"

namespace ui {

class CLevelStructure;

class CDemolish : public CWindowClass<CDemolish, CMapBubble> {
public:
    static constexpr char kClassName[] = "CDemolish";

    void PostCreate(TWindowStyle& description) override;

    // The structure window and the number of builders carried: places the
    // bubble and opens it.
    virtual void Open(TWindow* structure, int workers);
    virtual CLevelStructure* GetStructure() const { return mStructure; }

    // Closing waits until the bubble is fully shown.
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

private:
    CLevelStructure* mStructure = nullptr;
};

} // namespace ui
