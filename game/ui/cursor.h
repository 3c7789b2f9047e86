#pragma once
// The game's drag-and-drop cursor.

namespace ui {

class CCursor {
public:
    CCursor();
    virtual ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;
};

// The game's one cursor object.
CCursor& GetCursor();

} // namespace ui
