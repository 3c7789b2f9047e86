#pragma once
// The main window over SDL2 and its message queue.
//
// Input reaches the window through an event source, which turns whatever
// arrived (SDL events, or a test's script) into calls of the Input...
// operations below. Those make the messages: state changes of the window
// (activation, size, close, mouse activation) are sent, that is handed to the
// message handler at once, so that a change and its reversal that arrive
// together cancel out in the handler's flags; input is posted and taken one
// message at a time with TakeMessage, which never blocks.
#include "port/window/nativemessage.h"

#include <cstdint>
#include <deque>
#include <memory>

struct SDL_Window;
class TNativeWindow;

// The window procedure: receives sent messages, and the posted ones the
// event pump dispatches after taking them.
class TNativeMessageHandler {
public:
    virtual void WindowProc(const TNativeMessage& message) = 0;

protected:
    ~TNativeMessageHandler() = default;
};

// Where the window's input comes from.
class TEventSource {
public:
    virtual ~TEventSource() = default;
    // Hands everything that arrived since the last call to the window.
    virtual void Collect(TNativeWindow& window) = 0;
    // Waits until input arrives or the milliseconds pass.
    virtual void Wait(TNativeWindow& window, unsigned milliseconds) = 0;
};

enum class TPointerButton { Left, Right, Middle, Extra1, Extra2 };

// The pointer must stay within a square of this side for this long to hover.
constexpr int kHoverSquare = 4;
constexpr uint32_t kHoverMilliseconds = 400;
// A press this soon after the window regained the focus is the click that
// activated it.
constexpr uint32_t kActivationClickMilliseconds = 100;

class TNativeWindow {
public:
    // The window starts without an SDL window, reading SDL's events.
    TNativeWindow();
    ~TNativeWindow();
    TNativeWindow(const TNativeWindow&) = delete;
    TNativeWindow& operator=(const TNativeWindow&) = delete;

    // Opens the SDL window (initialising SDL's video on first use). False,
    // with SDL's reason in GetLastError, when it cannot.
    bool Create(const char* titleUtf8, int width, int height);
    // Closes the SDL window; the handler receives kMsgDestroy.
    void Destroy();
    static const char* GetLastError();

    // The SDL window, for the display layer that presents into it; null
    // before Create and after Destroy.
    SDL_Window* GetSdlWindow() const { return mWindow; }
    // The SDL identifier of the window, 0 without one.
    uint32_t GetSdlWindowId() const;

    void SetHandler(TNativeMessageHandler* handler) { mHandler = handler; }
    void SetEventSource(std::unique_ptr<TEventSource> source);
    // Characters as UTF-16 code units (true, the default) or 8-bit codes.
    void SetWideCharacters(bool wide) { mWideCharacters = wide; }

    // Queue.
    void Post(const TNativeMessage& message);
    void PostQuit(int exitCode);
    void Send(const TNativeMessage& message);
    // Collects input, then takes the oldest posted message; a paint waits
    // until nothing else is queued. False when nothing is pending.
    bool TakeMessage(TNativeMessage& out);
    bool IsQuitPending() const;
    // Posted messages wait to be taken.
    bool HasPostedMessages() const { return !mQueue.empty(); }
    void WaitForInput(unsigned milliseconds);

    // Input, called by the event sources. Points are in window pixels;
    // held is the TKeyFlags of the keys held after the event.
    void InputPointerMoved(int x, int y);
    void InputPointerLeft();
    void InputButton(TPointerButton button, bool down, int x, int y);
    void InputWheel(int notches);
    void InputKey(int virtualKey, bool extended, bool down, unsigned held);
    void InputCharacter(uint32_t codePoint);
    void InputFocus(bool focused);
    void InputMinimised(bool minimised);
    void InputHidden(bool hidden);
    void InputExposed();
    void InputCloseRequest();
    void InputDisplayChanged();

    // Window.
    void SetTitle(const char* titleUtf8);
    bool HasFocus() const { return mFocused; }
    void GetClientSize(int& width, int& height) const;
    void SetClientSize(int width, int height);
    void GetScreenOrigin(int& x, int& y) const;
    void TakeKeyboardFocus();
    // Brings the window to the front of the others.
    void Raise();
    // Full screen on the desktop's own mode; false when SDL refuses.
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;

    // Pointer.
    void GetPointer(int& x, int& y) const;
    // Moves the system pointer; a move message to the point follows.
    void WarpPointer(int x, int y);
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return mCaptured; }
    // Arms the hover and leave notices, each once per arming.
    void TrackPointer(bool hover, bool leave);
    // Keeps the pointer inside the window while the game reads it relatively.
    void SetRelativeMode(bool relative);
    void ShowSystemCursor(bool shown);

private:
    void PostPointerMessage(unsigned id, int value, int x, int y);
    void CheckHover();
    void PostCharacter(int code);

    SDL_Window* mWindow = nullptr;
    TNativeMessageHandler* mHandler = nullptr;
    std::unique_ptr<TEventSource> mSource;
    std::deque<TNativeMessage> mQueue;
    bool mPaintPending = false;
    bool mWideCharacters = true;
    bool mVideoStarted = false;

    bool mFocused = true;
    bool mFocusJustGained = false;
    uint32_t mFocusTime = 0;
    unsigned mHeld = 0;

    int mPointerX = 0;
    int mPointerY = 0;
    bool mPointerInside = false;
    bool mCaptured = false;
    bool mHoverArmed = false;
    int mHoverX = 0;
    int mHoverY = 0;
    uint32_t mHoverSince = 0;
    bool mLeaveArmed = false;
    bool mWarpPending = false;
    int mWarpX = 0;
    int mWarpY = 0;
};
