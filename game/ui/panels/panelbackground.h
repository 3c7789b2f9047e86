#pragma once
// The background of a side panel: the panel takes the pointer where the
// background lies, and a press or a release on it ends the placement of a
// structure.
#include "core/windows/window.h"

namespace ui {

class CPanelBackground {
public:
    // The background window, not owned; none makes the panel take nothing.
    void Attach(TWindow* window) { mWindow = window; }
    TWindow* GetWindow() const { return mWindow; }
    // The screen point lies on the background, the right and bottom edges
    // excluded.
    bool Contains(TPoint point) const;
    bool IsUnderCursor() const;
    // When the cursor lies on the background, the structure being placed is
    // put back; true then.
    bool CancelPlacement() const;

private:
    TWindow* mWindow = nullptr;
};

} // namespace ui
