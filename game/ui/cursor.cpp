#include "game/ui/cursor.h"

#include "game/engine/gameengine.h"
#include "game/tutorials/customevent.h"
#include "game/ui/iwindow.h"

namespace ui {

namespace {

// The game event of a drag given up with workers in hand.
constexpr int32_t kEventDragCancelled = 1021;

} // namespace

CCursor::CCursor() = default;

CCursor::~CCursor() = default;

void CCursor::OnMouseMove(int x, int y)
{
    mX = x;
    mY = y;
}

void CCursor::Drop(IWindow* target)
{
    if (target)
        target->OnDrop(mDragSource, target);
    ResetDrag(false);
}

void CCursor::CancelDrag()
{
    if (mCarriedCount > 0)
        engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(kEventDragCancelled, nullptr));
    ResetDrag(false);
}

void CCursor::ResetDrag(bool)
{
    mHovered = nullptr;
    mCarriedCount = 0;
    mCarriedType = 0;
    mDragSource = nullptr;
    mDropTarget = nullptr;
}

void CCursor::OnLeftButtonDown() { }

void CCursor::OnLeftButtonUp() { }

void CCursor::OnRightButtonDown() { }

void CCursor::OnRightButtonUp() { }

CCursor& GetCursor()
{
    static CCursor cursor;
    return cursor;
}

} // namespace ui
