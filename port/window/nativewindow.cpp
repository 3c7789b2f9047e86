// The main window over SDL2 and its message queue.
#include "port/window/nativewindow.h"

#include "port/system/systemtime.h"
#include "port/window/pointer.h"
#include "port/window/sdleventsource.h"
#include "port/window/virtualkeys.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Turns input reports into native messages and hands them out by two routes. The event source
// calls the Input methods during Collect; pointer, key and character messages are queued until
// TakeMessage returns them, while activation, size, close and destroy messages go straight to the
// handler through Send. Paint requests are only a flag, served once the queue is empty. Hover,
// leave, capture and focus state is shared between the Input methods and the calls that arm or
// release it. The window needs the video subsystem, which Create starts once and the destructor
// stops.
TNativeWindow::TNativeWindow()
    : mSource(std::make_unique<TSdlEventSource>())
{
}

TNativeWindow::~TNativeWindow()
{
    // The window goes before the video subsystem it belongs to. Unlike Destroy, this sends no
    // kMsgDestroy, so no handler is called from the destructor.
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
    if (mVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool TNativeWindow::Create(const char* titleUtf8, int width, int height)
{
    if (mWindow)
        return true;
    if (!mVideoStarted) {
        // Closing the window is a request the game answers, not the end of
        // the program; SDL_QUIT then only comes from signals.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // The click that activates the window reaches the game, which
        // decides itself to drop it.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Every frame is drawn in software; presenting it is one copy to the
        // window. An OpenGL driver would add tens of megabytes of shader
        // compiler for that copy, so SDL's own software renderer presents,
        // onto the window's plain framebuffer, unless SDL_RENDER_DRIVER or
        // SDL_FRAMEBUFFER_ACCELERATION ask otherwise.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        // Without a display SDL falls back on drivers that show nothing; the
        // game would run unseen. They serve only when asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        // The hint also reflects the SDL_VIDEODRIVER environment variable. It may be a list, so
        // the driver is looked for inside the text: "x11,dummy" admits dummy.
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            && !(asked && std::strstr(asked, driver))) {
            // The error is set after the shutdown, so that GetLastError reports this text.
            // mVideoStarted is still false, so a later Create starts over.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no display can be opened");
            return false;
        }
        mVideoStarted = true;
    }
    mWindow = SDL_CreateWindow(titleUtf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN);
    return mWindow != nullptr;
}

// The window pointer is cleared before kMsgDestroy is sent: a handler that calls Destroy again
// returns at once instead of destroying the window twice. Video stays started, so Create can make
// a new window.
void TNativeWindow::Destroy()
{
    if (!mWindow)
        return;
    SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    mCaptured = false;
    Send({kMsgDestroy});
}

const char* TNativeWindow::GetLastError()
{
    return SDL_GetError();
}

uint32_t TNativeWindow::GetSdlWindowId() const
{
    return mWindow ? SDL_GetWindowID(mWindow) : 0;
}

void TNativeWindow::SetEventSource(std::unique_ptr<TEventSource> source)
{
    mSource = std::move(source);
}

void TNativeWindow::Post(const TNativeMessage& message)
{
    mQueue.push_back(message);
}

void TNativeWindow::PostQuit(int exitCode)
{
    TNativeMessage quit{kMsgQuit};
    quit.value = exitCode;
    Post(quit);
}

// Calls the handler at once, inside the caller, ahead of whatever still waits in the queue.
// Without a handler the message is dropped.
void TNativeWindow::Send(const TNativeMessage& message)
{
    if (mHandler)
        mHandler->WindowProc(message);
}

// Fresh input is collected first and the hover check follows, so a move that has just arrived can
// restart the rest time before it is judged.
bool TNativeWindow::TakeMessage(TNativeMessage& out)
{
    if (mSource)
        mSource->Collect(*this);
    CheckHover();
    if (!mQueue.empty()) {
        out = mQueue.front();
        mQueue.pop_front();
        return true;
    }
    // Paint comes last, and several exposures before it merge into one message. The flag is
    // cleared before returning, so an exposure during painting asks for another paint.
    if (mPaintPending) {
        mPaintPending = false;
        out = TNativeMessage{kMsgPaint};
        return true;
    }
    return false;
}

// Looks through the whole queue without taking anything, so a quit is noticed even behind unread
// input.
bool TNativeWindow::IsQuitPending() const
{
    return std::any_of(mQueue.begin(), mQueue.end(),
                       [](const TNativeMessage& message) { return message.id == kMsgQuit; });
}

void TNativeWindow::WaitForInput(unsigned milliseconds)
{
    // A resting pointer hovers once its time is up, without any input.
    if (mHoverArmed && mPointerInside) {
        // Unsigned subtraction survives the wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms.
        // The wait is cut to what is left of the rest time, or to zero when that has passed, so
        // TakeMessage can post the hover on time.
        const uint32_t rested = GetSystemMilliseconds() - mHoverSince;
        milliseconds = std::min(milliseconds, rested < kHoverMilliseconds ? kHoverMilliseconds - rested : 0u);
    }
    if (mSource)
        mSource->Wait(*this, milliseconds);
}

void TNativeWindow::PostPointerMessage(unsigned id, int value, int x, int y)
{
    TNativeMessage message{id};
    message.value = value;
    message.x = x;
    message.y = y;
    // Pointer messages carry Shift and Control only. mHeld dates from the last key report, as
    // pointer reports bring no key state.
    message.modifiers = mHeld & (kKeyShift | kKeyControl);
    Post(message);
}

void TNativeWindow::CheckHover()
{
    if (!mHoverArmed || !mPointerInside)
        return;
    if (GetSystemMilliseconds() - mHoverSince < kHoverMilliseconds)
        return;
    // One hover for each arming: TrackPointer must be called again for the next.
    mHoverArmed = false;
    PostPointerMessage(kMsgMouseHover, 0, mPointerX, mPointerY);
}

void TNativeWindow::InputPointerMoved(int x, int y)
{
    // The system's own report of a warp repeats the move already posted.
    if (mWarpPending) {
        // The flag is dropped whether or not the position matches, so a warp can swallow one
        // report at most. A move to another place goes on as real input.
        mWarpPending = false;
        if (x == mWarpX && y == mWarpY)
            return;
    }
    mPointerX = x;
    mPointerY = y;
    mPointerInside = true;
    // Small movements within the square around the resting point do not restart the rest time;
    // leaving it makes the new position the centre.
    if (mHoverArmed && (std::abs(x - mHoverX) > kHoverSquare / 2 || std::abs(y - mHoverY) > kHoverSquare / 2)) {
        mHoverX = x;
        mHoverY = y;
        mHoverSince = GetSystemMilliseconds();
    }
    PostPointerMessage(kMsgMouseMove, 0, x, y);
}

void TNativeWindow::InputPointerLeft()
{
    // Leaving also disarms the hover, so TrackPointer must arm it again after the pointer returns.
    // The leave message is sent once for each arming and carries the last known position.
    mPointerInside = false;
    mHoverArmed = false;
    if (mLeaveArmed) {
        mLeaveArmed = false;
        PostPointerMessage(kMsgMouseLeave, 0, mPointerX, mPointerY);
    }
}

void TNativeWindow::InputButton(TPointerButton button, bool down, int x, int y)
{
    mPointerX = x;
    mPointerY = y;
    if (down) {
        // A press counts as activating when the window has no focus, or when it gained focus just
        // before, since the focus report can come ahead of the click that caused it. Clearing the
        // flag keeps a quick second click from counting again.
        const bool activating = !mFocused
                                || (mFocusJustGained
                                    && GetSystemMilliseconds() - mFocusTime <= kActivationClickMilliseconds);
        mFocusJustGained = false;
        if (activating) {
            TNativeMessage activate{kMsgMouseActivate};
            activate.x = x;
            activate.y = y;
            // Sent directly, so the handler knows of the activation before it can take the button
            // message queued below.
            Send(activate);
        }
    }
    switch (button) {
    case TPointerButton::Left:
        PostPointerMessage(down ? kMsgLButtonDown : kMsgLButtonUp, 0, x, y);
        break;
    case TPointerButton::Right:
        PostPointerMessage(down ? kMsgRButtonDown : kMsgRButtonUp, 0, x, y);
        break;
    case TPointerButton::Middle:
        PostPointerMessage(down ? kMsgMButtonDown : kMsgMButtonUp, 0, x, y);
        break;
    case TPointerButton::Extra1:
    case TPointerButton::Extra2:
        PostPointerMessage(down ? kMsgXButtonDown : kMsgXButtonUp, button == TPointerButton::Extra1 ? 1 : 2, x,
                           y);
        break;
    }
}

void TNativeWindow::InputWheel(int notches)
{
    if (notches != 0)
        PostPointerMessage(kMsgMouseWheel, notches, mPointerX, mPointerY);
}

void TNativeWindow::InputKey(int virtualKey, bool extended, bool down, unsigned held)
{
    // Other bits are masked off, so the extended flag comes from its own argument alone and never
    // stays in mHeld.
    mHeld = held & (kKeyShift | kKeyControl | kKeyAlt);
    const bool control = (mHeld & kKeyControl) != 0;
    const bool alt = (mHeld & kKeyAlt) != 0;
    // Alt combinations, and F10 on its own, are the system's keys; Control
    // with Alt is the alternate-graphics shift and types normally.
    const bool system = (alt && !control) || virtualKey == kVkF10;

    TNativeMessage message{down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp)};
    message.value = virtualKey;
    message.modifiers = mHeld | (extended ? kKeyExtended : 0u);
    Post(message);
    // Releases and system keys make no character.
    if (!down || system)
        return;

    // Text input brings printable characters only; the control characters
    // the framework reads as editing keys come from the keys themselves.
    if (virtualKey == kVkBack || virtualKey == kVkTab || virtualKey == kVkReturn || virtualKey == kVkEscape)
        PostCharacter(virtualKey);
    else if (control && !alt && virtualKey >= kVkA && virtualKey <= kVkZ)
        PostCharacter(virtualKey - kVkA + 1);
}

void TNativeWindow::PostCharacter(int code)
{
    TNativeMessage message{kMsgChar};
    message.value = code;
    Post(message);
}

void TNativeWindow::InputCharacter(uint32_t codePoint)
{
    if (!mWideCharacters) {
        // Without wide characters a message holds one 8-bit code, so anything above 0xFF becomes a
        // question mark.
        PostCharacter(codePoint <= 0xFF ? static_cast<int>(codePoint) : '?');
        return;
    }
    if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
        // Code points beyond 16 bits go out as two messages, high surrogate first. For 0x1F600 the
        // offset is 0xF600, which gives 0xD83D and then 0xDE00.
        const uint32_t offset = codePoint - 0x10000;
        PostCharacter(static_cast<int>(0xD800 + (offset >> 10)));
        PostCharacter(static_cast<int>(0xDC00 + (offset & 0x3FF)));
        return;
    }
    PostCharacter(static_cast<int>(codePoint));
}

void TNativeWindow::InputFocus(bool focused)
{
    // Repeated reports of the same state stop here, so the handler gets one kMsgActivateApp for
    // each change.
    if (focused == mFocused)
        return;
    mFocused = focused;
    if (focused) {
        mFocusJustGained = true;
        mFocusTime = GetSystemMilliseconds();
    } else {
        mFocusJustGained = false;
        if (mCaptured) {
            // Capture does not outlast the focus. The loss is queued, while the deactivation below
            // is sent at once, so the handler learns of the deactivation first.
            ReleaseCapture();
            TNativeMessage lost{kMsgCaptureChanged};
            lost.value = 1;
            Post(lost);
        }
    }
    TNativeMessage activate{kMsgActivateApp};
    activate.value = focused ? 1 : 0;
    Send(activate);
}

void TNativeWindow::InputMinimised(bool minimised)
{
    TNativeMessage size{kMsgSize};
    size.value = minimised ? kSizeMinimised : kSizeRestored;
    Send(size);
}

void TNativeWindow::InputHidden(bool hidden)
{
    TNativeMessage moved{kMsgWindowPosChanged};
    moved.value = hidden ? 1 : 0;
    Send(moved);
}

void TNativeWindow::InputExposed()
{
    mPaintPending = true;
}

void TNativeWindow::InputCloseRequest()
{
    Send({kMsgClose});
}

void TNativeWindow::InputDisplayChanged()
{
    Send({kMsgDisplayChange});
}

void TNativeWindow::SetTitle(const char* titleUtf8)
{
    if (mWindow)
        SDL_SetWindowTitle(mWindow, titleUtf8);
}

void TNativeWindow::GetClientSize(int& width, int& height) const
{
    // Both values are zero when there is no window.
    width = height = 0;
    if (mWindow)
        SDL_GetWindowSize(mWindow, &width, &height);
}

void TNativeWindow::SetClientSize(int width, int height)
{
    if (!mWindow)
        return;
    SDL_SetWindowSize(mWindow, width, height);
    SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void TNativeWindow::GetScreenOrigin(int& x, int& y) const
{
    x = y = 0;
    if (mWindow)
        SDL_GetWindowPosition(mWindow, &x, &y);
}

void TNativeWindow::TakeKeyboardFocus()
{
    if (mWindow)
        SDL_SetWindowInputFocus(mWindow);
}

void TNativeWindow::Raise()
{
    if (mWindow)
        SDL_RaiseWindow(mWindow);
}

bool TNativeWindow::SetFullScreen(bool fullScreen)
{
    // The desktop kind of full screen keeps the display's mode and fits the window to it.
    return mWindow && SDL_SetWindowFullscreen(mWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool TNativeWindow::IsFullScreen() const
{
    // SDL's desktop full-screen value includes this bit, so the test holds for the mode set above.
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void TNativeWindow::GetPointer(int& x, int& y) const
{
    x = mPointerX;
    y = mPointerY;
}

void TNativeWindow::WarpPointer(int x, int y)
{
    if (mWindow)
        WarpPointerToPicture(mWindow, x, y);
    // The flag is cleared first so that the move made here is not taken for an echo of an earlier
    // warp. It is set again only afterwards, with the target, to drop the system's report of this
    // one.
    mWarpPending = false;
    InputPointerMoved(x, y);
    mWarpPending = true;
    mWarpX = x;
    mWarpY = y;
}

void TNativeWindow::SetCapture()
{
    if (mCaptured)
        return;
    mCaptured = true;
    SDL_CaptureMouse(SDL_TRUE);
}

void TNativeWindow::ReleaseCapture()
{
    if (!mCaptured)
        return;
    mCaptured = false;
    SDL_CaptureMouse(SDL_FALSE);
}

void TNativeWindow::TrackPointer(bool hover, bool leave)
{
    // Arming starts the rest time anew from the last known position. A false argument leaves that
    // kind of tracking as it was; it does not cancel it.
    if (hover) {
        mHoverArmed = true;
        mHoverX = mPointerX;
        mHoverY = mPointerY;
        mHoverSince = GetSystemMilliseconds();
    }
    if (leave)
        mLeaveArmed = true;
}

void TNativeWindow::SetRelativeMode(bool relative)
{
    // This confines the pointer to the window by a grab; SDL's own relative mouse mode is not
    // switched on.
    if (mWindow)
        SDL_SetWindowGrab(mWindow, relative ? SDL_TRUE : SDL_FALSE);
}

void TNativeWindow::ShowSystemCursor(bool shown)
{
    if (mVideoStarted)
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
