// The display layer's cursor operations: forwards to the context's drawn
// cursor for the platform's window procedure and its cursor thread.
#include "core/graphics/dxcontext.h"
#include "core/graphics/platform.h"

// Passes cursor calls to the device context, which does the drawing and erasing and holds the
// cursor's state. The two methods that test that state here, for a moved window and for
// visibility, first take the context's mouse mutex and keep it until they return, so the test and
// the redraw or reset that follows form one step.
TCursorPoint TPlatform::UpdateCursor(int x, int y)
{
    return mData->mContext->DrawCursor(x, y, false);
}

void TPlatform::UpdateWindowRect()
{
    TDXContext& context = *mData->mContext;
    std::lock_guard<std::recursive_timed_mutex> lock(context.mMouseMutex);
    const TRect before = context.mDisplay.mWindowRect;
    context.mDisplay.RefreshWindowRect();
    // The saved background belongs to the old place on the screen.
    if (!(context.mDisplay.mWindowRect == before))
        context.ResetCursor();
}

void TPlatform::RestoreCursor()
{
    mData->mContext->EraseCursor();
}

void TPlatform::SetCursorVisible(bool visible)
{
    TDXContext& context = *mData->mContext;
    std::lock_guard<std::recursive_timed_mutex> lock(context.mMouseMutex);
    const bool systemInWindow = context.mSystemCursor && context.mDisplay.mWindowed;
    if (systemInWindow)
        context.ShowSystemCursor(visible);
    // Nothing is left to do when the state is unchanged, except with a system cursor in a windowed
    // display: there the drawn cursor is drawn or erased again on each call.
    if (visible == context.mCursorShown && !systemInWindow)
        return;
    context.mCursorShown = visible;
    if (visible) {
        const TCursorPoint at = context.GetCursorPosition();
        context.DrawCursor(at.x, at.y, false);
    } else {
        context.EraseCursor();
    }
}

bool TPlatform::SetCursorImage(bool overlay, const std::shared_ptr<TTexture>& texture, int hotX, int hotY)
{
    return mData->mContext->SetMouseImage(texture, hotX, hotY, overlay);
}

bool TPlatform::ShowCursor()
{
    return mData->mContext->ShowSystemCursor(GetHost().IsCursorShown());
}

void TPlatform::ReleaseCursorImage()
{
    mData->mContext->ReleaseCursorImage();
}
