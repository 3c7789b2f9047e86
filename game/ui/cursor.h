#pragma once
// The hand cursor: where the mouse is, what it hovers over on the level and
// the workers it carries to a drop target. The screen manager and the game
// windows read its members and call its hooks.
#include <cstdint>

namespace ui {

class IWindow;

class CCursor {
public:
    CCursor();
    virtual ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Stores the position (screen coordinates).
    void OnMouseMove(int x, int y);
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
};

// The game's one hand cursor.
CCursor& GetCursor();

} // namespace ui
