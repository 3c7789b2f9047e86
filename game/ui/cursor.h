#pragma once
// The hand cursor: where the mouse is, what it hovers over on the level and
// the workers it carries to a drop target. The screen manager and the game
// windows read its members and call its hooks.
#include "core/windows/window.h"

#include <cstdint>


namespace ui {

class IWindow;

class CCursor {
public:
    CCursor();
    virtual ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Stores the position (screen coordinates); while carrying, the
    // movement since the previous move instead.
    void OnMouseMove(int x, int y);
    // Grabs the pointer at the point (in the window's coordinates): the
    // system cursor hides and later moves report relative movement.
    void BeginCarry(TPoint point, TWindow* window);
    // Shows the system cursor again and puts the pointer back on the grab
    // point; the position is absolute again.
    void EndCarry();
    bool IsCarrying() const { return mCarrying; }
    // Drops the carried payload on the target.
    void Drop(IWindow* target);
    // Ends a drag; when workers were carried, the game hears event 1021.
    void CancelDrag();
    // Forgets the hovered object, the payload, its source and the target.
    void ResetDrag(bool restart);
    void OnLeftButtonDown();
    void OnLeftButtonUp();
    void OnRightButtonDown();
    // Called on a right press: ends an active worker attachment.
    void OnRightButtonUp();

    int32_t mX = 0;
    int32_t mY = 0;
    // The workers carried and the four-character code of their type.
    int32_t mCarriedCount = 0;
    uint32_t mCarriedType = 0;
    // Not owned.
    IWindow* mDragSource = nullptr;
    IWindow* mDropTarget = nullptr;
    IWindow* mHovered = nullptr;

private:
    bool mCarrying = false;
    TPoint mGrabPoint;
    // Not owned; only converts the grab point at EndCarry.
    TWindow* mGrabWindow = nullptr;
    // The last absolute position while carrying.
    int32_t mLastX = 0;
    int32_t mLastY = 0;
};

// The game's one hand cursor.
CCursor& GetCursor();

} // namespace ui
