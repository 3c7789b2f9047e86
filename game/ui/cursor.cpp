/*
 * Tracks the pointer in one of two modes and holds the payload of a drag. Normally mX and mY are a
 * screen position; between BeginCarry and EndCarry they hold the latest movement. Drop and
 * CancelDrag both finish by clearing the drag fields.
 */
#include "game/ui/cursor.h"

#include "core/platform/winplatform.h"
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
    if (mCarrying) {
        // With the last position at 100, a move to 103 leaves mX at 3 and the next move is
        // measured from 103.
        mX = x - mLastX;
        mY = y - mLastY;
        mLastX = x;
        mLastY = y;
        return;
    }
    mX = x;
    mY = y;
}

void CCursor::BeginCarry(TPoint point, TWindow* window)
{
    if (TWinPlatform* platform = TWinPlatform::Instance()) {
        platform->GetMainWindow().ShowSystemCursor(false);
        platform->GetMainWindow().SetRelativeMode(true);
    }
    // While already carrying, mX and mY hold a movement, so copying them would spoil the last
    // absolute position.
    if (!mCarrying) {
        mLastX = mX;
        mLastY = mY;
    }
    mCarrying = true;
    mGrabPoint = point;
    mGrabWindow = window;
    mX = 0;
    mY = 0;
}

void CCursor::EndCarry()
{
    if (!mCarrying)
        return;
    mCarrying = false;
    TPoint screen = mGrabPoint;
    if (mGrabWindow)
        mGrabWindow->ClientToScreen(screen);
    mGrabWindow = nullptr;
    mX = screen.x;
    mY = screen.y;
    if (TWinPlatform* platform = TWinPlatform::Instance()) {
        platform->GetMainWindow().SetRelativeMode(false);
        platform->GetMainWindow().ShowSystemCursor(true);
        platform->GetMainWindow().WarpPointer(screen.x, screen.y);
    }
}

void CCursor::Drop(IWindow* target)
{
    if (target)
        target->OnDrop(mDragSource, target);
    // Cleared after OnDrop, so that the target can still read the payload from the cursor.
    ResetDrag(false);
}

void CCursor::CancelDrag()
{
    // The count has to be tested before ResetDrag sets it to zero.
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
