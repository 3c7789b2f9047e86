#include "game/ui/cursor.h"

namespace ui {

CCursor::CCursor() = default;

CCursor::~CCursor() = default;

CCursor& GetCursor()
{
    static CCursor cursor;
    return cursor;
}

} // namespace ui
