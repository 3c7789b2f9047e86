// The event pump: the window's flags and messages become engine events, one
// per call; with nothing pending the idle tasks run.
#include "core/platform/winplatform.h"

#include "core/graphics/platform.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/services/portalbridge.h"
#include "core/sound/soundmanager.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "port/window/virtualkeys.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Clicks this soon after the click that activated the window are dropped.
constexpr unsigned kActivationClickDrop = 400;
// The first pump call that finds a game state waits this long. The wait goes through Sleep, so
// under the manual time source it moves the clock instead of stalling.
constexpr unsigned kStartupBroadcastWait = 500;
// The shortest wait: between messages while a handler holds the game
// paused, and on an idle pass that has work due at once.
constexpr unsigned kIdleWait = 1;
// The longest idle wait: the sound manager's ended sounds and a host's
// records are looked at on idle passes, and nothing wakes the pump for them.
constexpr unsigned kLongestIdleWait = 100;
// The wait per idle call while a full-screen game is in the background.
constexpr unsigned kBackgroundWait = 50;

// Every field is written, with zero for the arguments left out, so an event object reused from
// call to call keeps nothing of the previous event.
void Fill(TPlatformEvent& out, int type, int value = 0, int x = 0, int y = 0, int modifiers = 0)
{
    out.type = type;
    out.value = value;
    out.x = x;
    out.y = y;
    out.modifiers = modifiers;
}

int ShiftControl(const TNativeMessage& message)
{
    return static_cast<int>(message.modifiers & (kKeyShift | kKeyControl));
}

// Key events also carry the extended bit. TranslateKeyDown has to mask it out before it compares
// the modifiers with Shift alone.
int KeyModifiers(const TNativeMessage& message)
{
    return static_cast<int>(message.modifiers & (kKeyShift | kKeyControl | kKeyExtended));
}

bool IsButtonDown(unsigned id)
{
    return id == kMsgLButtonDown || id == kMsgRButtonDown || id == kMsgMButtonDown || id == kMsgXButtonDown;
}

} // namespace

// Turns a Windows virtual key into the engine's key value. Codes without a case, such as letters
// and digits, whose virtual keys equal their upper-case ASCII codes, pass through unchanged.
int TWinPlatform::MapKey(int virtualKey)
{
    switch (virtualKey) {
    case kVkPrior: return kKeyCodePageUp;
    case kVkNext: return kKeyCodePageDown;
    case kVkLeft: return kKeyCodeLeft;
    case kVkUp: return kKeyCodeUp;
    case kVkRight: return kKeyCodeRight;
    case kVkDown: return kKeyCodeDown;
    case kVkInsert: return kKeyCodeInsert;
    case kVkDelete: return kKeyCodeDelete;
    // 106 to 111 are the operator keys of the numeric pad. Those that also have a key on the main
    // block share its character, so the game cannot tell 107 from 187.
    case 106: return '*';
    case 107:
    case 187: return '+';
    case 108: return '\n';
    case 109:
    case 189: return '-';
    case 110:
    case 190: return '.';
    case 111:
    case 191: return '/';
    // From 186 up the codes stand for punctuation keys whose characters depend on the keyboard
    // layout. These are the US ones, whatever layout is active.
    case 186: return ';';
    case 188: return ',';
    case 192: return '`';
    case 219: return '[';
    case 220: return '\\';
    case 221: return ']';
    case 222: return '\'';
    default: break;
    }
    // Pad digits become the characters '0' to '9': kVkNumpad0 + 5 gives '5', the same value as the
    // 5 of the main row.
    if (virtualKey >= kVkNumpad0 && virtualKey <= kVkNumpad0 + 9)
        return '0' + (virtualKey - kVkNumpad0);
    return virtualKey;
}

// Converts window pixels to game units. The scale is window size over game size, so the point is
// divided by it: at 2.0, window x 301 becomes 150, the fraction being cut off. A scale of zero or
// less leaves the point as it is.
void TWinPlatform::GamePoint(int windowX, int windowY, int& x, int& y) const
{
    x = windowX;
    y = windowY;
    if (mViewportScale > 0.0f && mViewportScale != 1.0f) {
        x = static_cast<int>(windowX / mViewportScale);
        y = static_cast<int>(windowY / mViewportScale);
    }
}

void TWinPlatform::CursorPoint(int& x, int& y) const
{
    int windowX = 0;
    int windowY = 0;
    mWindow.GetPointer(windowX, windowY);
    GamePoint(windowX, windowY, x, y);
}

// Reports at most one event per call. Changes that WindowProc noted in flags come first, in the
// fixed order below, and the message queue is read when none of them is due. Each branch clears
// just its own flag, so several changes noted together come out over successive calls.
void TWinPlatform::GetNextEvent(TPlatformEvent& out)
{
    // Paths that return without filling the event, such as a restored display or an untranslated
    // message, leave the caller with this one.
    Fill(out, kEventNone);

    TakeHostRecords();
    if (HandleLostHost(out))
        return;
    TGameState* gameState = TGameState::Instance();
    if (!mStartupBroadcastDone && gameState) {
        // Hosts learn that loading starts, then, after a moment, that the
        // session is ready.
        mStartupBroadcastDone = true;
        gameState->SetIntState("loadbroadcast", 0);
        Sleep(kStartupBroadcastWait);
        gameState->SetIntState("sessionready", 0);
    }
    // While a handler holds the game paused, messages are only dispatched;
    // nothing but a quit reaches the game.
    while (gameState && gameState->QueryPause()) {
        Sleep(kIdleWait);
        TakeHostRecords();
        if (HandleLostHost(out))
            return;
        TNativeMessage message;
        if (!mWindow.TakeMessage(message))
            continue;
        if (message.id == kMsgQuit) {
            Fill(out, kEventQuit);
            return;
        }
        WindowProc(message);
    }
    TPlatform* display = TPlatform::Instance();
    // Taken before the display checks, so the game hears of a lost or regained window before a
    // restore is tried.
    if (mActiveChangePending) {
        mActiveChangePending = false;
        if (!mWindowActive && display)
            display->ResetWorkingCount();
        Fill(out, kEventActivation, mWindowActive ? 1 : 0);
        return;
    }
    // A lost display is restored from here, never from the window procedure.
    const bool displayLost = display && !display->IsReady();
    // Checked ahead of the restore below, which returns early each time. Without this a display
    // that stays lost would keep a waiting quit from being reached.
    if (displayLost && mWindow.IsQuitPending()) {
        Fill(out, kEventQuit);
        return;
    }
    if (displayLost && !mLostInBackground && mWindowActive) {
        display->GetData()->Restore();
        return;
    }
    if (mDisplayChanged) {
        mDisplayChanged = false;
        Fill(out, kEventDisplayChanged);
        return;
    }
    // A paint message read further down already gives a paint event through TranslateMessage. The
    // flag also covers one that only WindowProc saw, as in the pause loop.
    if (mPaintPending) {
        mPaintPending = false;
        Fill(out, kEventPaint);
        if (displayLost && !mLostInBackground)
            display->GetData()->Restore();
        return;
    }
    if (mAppActiveChangePending) {
        mAppActiveChangePending = false;
        Fill(out, kEventActivation, mAppActive ? 1 : 0);
        return;
    }
    if (mCloseRequested) {
        mCloseRequested = false;
        if (mWindowManager && mWindowManager->GetWindowScript())
            mWindowManager->GetWindowScript()->CloseMovie();
        Fill(out, kEventCloseRequest);
        return;
    }
    // The message behind this flag is gone by now, so the position is read from the pointer
    // itself.
    if (mLeavePending) {
        mLeavePending = false;
        int x = 0;
        int y = 0;
        CursorPoint(x, y);
        Fill(out, kEventMouseLeave, 0, x, y);
        return;
    }

    // From here the queue is read. An empty queue makes this an idle pass: sound, then tasks, then
    // a wait bounded by IdleWait.
    TNativeMessage message;
    if (!mWindow.TakeMessage(message)) {
        if (IsFullScreen() && mWindowActive && !mActiveChangePending)
            KeepInFront();
        if (mSoundManager)
            mSoundManager->IdleUpdate();
        mTasks.RunTasks(kIdlePass);
        Fill(out, kEventIdle);
        mWindow.WaitForInput(IdleWait());
        return;
    }

    // Translation runs before WindowProc. A message that has no event of its own, such as a close,
    // leaves the event at kEventNone here, and the flag WindowProc sets for it is reported by a
    // later call.
    TranslateMessage(message, out);
    // A right click in a host's window belongs to the host.
    if (mChildMode && (message.id == kMsgRButtonDown || message.id == kMsgRButtonUp))
        return;
    WindowProc(message);
}

// Takes the shortest of the limits and then raises it to at least kIdleWait. With tasks due in 250
// and windows due in 16 the result is 16; with either at 0 it is 1.
unsigned TWinPlatform::IdleWait() const
{
    // A host's records come through a channel that does not wake the wait.
    if (mHostChannel)
        return kIdleWait;
    unsigned wait = std::min(kLongestIdleWait, mTasks.GetIdleWait());
    if (mWindowManager)
        wait = std::min(wait, mWindowManager->GetIdleWait());
    // Work due at once (a script run on every pass) still leaves the
    // processor a moment, as the shortest wait always did.
    return std::max(wait, kIdleWait);
}

// Host records are posted to the window's own queue, so they take the same way through
// TranslateMessage and WindowProc as native messages.
void TWinPlatform::TakeHostRecords()
{
    if (!mHostChannel)
        return;
    THostRecord record;
    while (mHostChannel->Receive(record)) {
        TNativeMessage message;
        message.id = record.mMessage;
        message.value = static_cast<int>(record.mFirst);
        // The cast through a signed 32-bit type brings back negative values that SendToHost's
        // counterpart sent as unsigned: 0xFFFFFFFF becomes -1.
        message.param = static_cast<int32_t>(record.mSecond);
        mWindow.Post(message);
    }
}

// True means the event holds a quit and the caller must return at once. Where no orderly quit is
// possible the process ends here and the call does not come back.
bool TWinPlatform::HandleLostHost(TPlatformEvent& out)
{
    if (!IsHostLost())
        return false;
    // Portal hosts that let the game close itself get an orderly quit; a
    // game left without its host has nowhere to show itself.
    if (IsZylomPortalMode() || HasPqOption()) {
        Fill(out, kEventQuit);
        return true;
    }
    WriteLog("Error: mExternalWindowParent is lost, exiting!");
    std::exit(-1);
}

// Runs on idle passes of an active full-screen game. While the game is in the background it must
// not raise itself over what the user went to, so it just waits.
void TWinPlatform::KeepInFront()
{
    if (mLostInBackground) {
        Sleep(kBackgroundWait);
        return;
    }
    if (!mWindow.HasFocus())
        mWindow.Raise();
}

// Tells whether a button message is to be ignored. With activation at 1000, a press at 1100 and
// its release at 1250 are both dropped, and the release clears the flag, so the next click counts
// even if it follows at 1300.
bool TWinPlatform::ClickDropped(bool buttonUp)
{
    bool dropped = false;
    // While drawing is disabled the activation test is skipped and its flag is kept.
    const bool drawingSuspended = mWindowManager && mWindowManager->mDrawDisabled;
    if (mActivationClick && !drawingSuspended) {
        dropped = GetTimer() - mActivationTime < kActivationClickDrop;
        if (buttonUp)
            mActivationClick = false;
    }
    return dropped || (mWindowManager && mWindowManager->mEmbeddedHostOpen);
}

void TWinPlatform::TranslateMessage(const TNativeMessage& message, TPlatformEvent& out)
{
    switch (message.id) {
    case kMsgPaint:
        // Makes the next mouse move ask for hover tracking again.
        mHoverTracking = false;
        Fill(out, kEventPaint);
        return;
    case kMsgQuit:
        Fill(out, kEventQuit);
        return;
    case kMsgKeyDown:
        TranslateKeyDown(message, out);
        return;
    case kMsgSysKeyDown:
        // A system key without Alt is an ordinary key; in the Windows convention F10 arrives this
        // way.
        if (message.modifiers & kKeyAlt)
            TranslateAltKey(message, out);
        else
            TranslateKeyDown(message, out);
        return;
    case kMsgKeyUp:
        Fill(out, kEventKeyUp, MapKey(message.value), 0, 0, KeyModifiers(message));
        return;
    case kMsgChar:
        TranslateCharacter(message, out);
        return;
    case kMsgMouseMove:
        TranslateMouseMove(message, out);
        return;
    case kMsgLButtonDown:
    case kMsgRButtonDown:
    case kMsgMButtonDown:
    case kMsgXButtonDown:
    case kMsgMouseWheel:
        TranslateButtonDown(message, out);
        return;
    case kMsgLButtonUp:
    case kMsgRButtonUp:
    case kMsgMButtonUp:
        TranslateButtonUp(message, out);
        return;
    case kMsgCaptureChanged:
        if (message.value != 0)
            Fill(out, kEventMouseLeave);
        return;
    case kMsgMouseHover: {
        // Hover tracking is asked for again here because mHoverTracking stays set, so the next
        // move would not do it.
        mWindow.TrackPointer(true, false);
        int x = 0;
        int y = 0;
        GamePoint(message.x, message.y, x, y);
        Fill(out, kEventHover, 0, x, y);
        return;
    }
    default:
        return;
    }
}

void TWinPlatform::TranslateKeyDown(const TNativeMessage& message, TPlatformEvent& out)
{
    const int modifiers = KeyModifiers(message);
    const int key = message.value & 0xFFFF;
    // Insert alone would paste in the old convention; only Shift+Insert
    // reaches the game.
    if (key == kVkInsert && (modifiers & ~kModExtended) != kModShift)
        return;
    Fill(out, kEventKeyDown, MapKey(key), 0, 0, modifiers);
}

// Alt+Enter switches full screen, except in a host's window without the Pq option, and Alt+F1 is
// swallowed. Other keys are passed on as raw virtual keys, not through MapKey: Alt with 188
// reports 188, not ','.
void TWinPlatform::TranslateAltKey(const TNativeMessage& message, TPlatformEvent& out)
{
    if (message.value == kVkReturn) {
        if (mChildMode && !HasPqOption())
            return;
        SetFullScreen(!IsFullScreen());
        // Reports the mode the display is in after the switch, not the one asked for.
        Fill(out, kEventFullScreenSwitch, DisplayIsFullScreen() ? 1 : 0);
        return;
    }
    if (message.value == kVkF1)
        return;
    Fill(out, kEventKeyDown, message.value, 0, 0,
         kModAlt | static_cast<int>(message.modifiers & (kKeyShift | kKeyControl | kKeyExtended)));
}

// Characters above U+FFFF arrive as two UTF-16 units in two messages, so the first half is held in
// mHighSurrogate and gives no event.
void TWinPlatform::TranslateCharacter(const TNativeMessage& message, TPlatformEvent& out)
{
    if (!mUtf8Mode) {
        Fill(out, kEventCharacter, message.value);
        return;
    }
    const int unit = message.value;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        mHighSurrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // For 0xD83D then 0xDE00 this is 0x10000 + 0x3D * 1024 + 0x200 = 0x1F600. A second half
        // with no first half before it is dropped.
        if (mHighSurrogate != 0)
            Fill(out, kEventTextCharacter, 0x10000 + (mHighSurrogate - 0xD800) * 1024 + (unit - 0xDC00));
        mHighSurrogate = 0;
        return;
    }
    Fill(out, kEventTextCharacter, unit);
}

void TWinPlatform::TranslateMouseMove(const TNativeMessage& message, TPlatformEvent& out)
{
    int x = 0;
    int y = 0;
    GamePoint(message.x, message.y, x, y);
    if (TPlatform* display = TPlatform::Instance()) {
        // The drawn cursor follows; without the cursor thread the next
        // frame draws it at its new place.
        display->UpdateWindowRect();
        display->UpdateCursor(x, y);
        if (!mCursorThread.IsRunning() && mWindowManager)
            mWindowManager->Invalidate();
    }
    // Mode 0 reports positions. In the other modes the pointer is held at a centre and the
    // distance from it is reported: centre 400 and pointer 407 give 7. The warp back causes a move
    // that lands exactly on the centre, which gives no event, so the two do not chase each other.
    if (mMouseMode == 0) {
        Fill(out, kEventMouseMove, 0, x, y);
    } else if (x != mMouseCentreX || y != mMouseCentreY) {
        Fill(out, kEventMouseMove, 0, x - mMouseCentreX, y - mMouseCentreY);
        SetMousePosition(mMouseCentreWindowX, mMouseCentreWindowY);
    }
    // Hover and leave tracking are requested separately, because a paint message resets the first
    // flag alone while MouseLeft can reset both.
    if (!mHoverTracking) {
        mHoverTracking = true;
        mWindow.TrackPointer(true, false);
    }
    if (!mLeaveTracking) {
        mLeaveTracking = true;
        mWindow.TrackPointer(false, true);
    }
}

void TWinPlatform::TranslateButtonDown(const TNativeMessage& message, TPlatformEvent& out)
{
    if (ClickDropped(false))
        return;
    // The wheel shares this method but has no release, so it must not take the capture. For real
    // buttons the capture brings the release even when it happens outside the window.
    if (IsButtonDown(message.id)) {
        if (mChildMode)
            mWindow.TakeKeyboardFocus();
        mWindow.SetCapture();
    }
    int x = 0;
    int y = 0;
    GamePoint(message.x, message.y, x, y);
    const int modifiers = ShiftControl(message);
    switch (message.id) {
    case kMsgLButtonDown:
        Fill(out, kEventLeftDown, 0, x, y, modifiers);
        break;
    case kMsgRButtonDown:
        Fill(out, kEventOtherButton, kRightDown, x, y, modifiers);
        break;
    case kMsgMButtonDown:
        Fill(out, kEventOtherButton, kMiddleDown, x, y, modifiers);
        break;
    case kMsgXButtonDown:
        Fill(out, kEventOtherButton, message.value == 1 ? kExtra1Down : kExtra2Down, x, y);
        break;
    default:
        Fill(out, kEventOtherButton, message.value > 0 ? kWheelForward : kWheelBackward, x, y, modifiers);
        break;
    }
}

// Uses the same drop test as the press, so a dropped activation click does not leave the game with
// a release on its own.
void TWinPlatform::TranslateButtonUp(const TNativeMessage& message, TPlatformEvent& out)
{
    if (ClickDropped(true))
        return;
    mWindow.ReleaseCapture();
    int x = 0;
    int y = 0;
    GamePoint(message.x, message.y, x, y);
    if (message.id == kMsgLButtonUp)
        Fill(out, kEventLeftUp, 0, x, y);
    else
        Fill(out, kEventOtherButton, message.id == kMsgRButtonUp ? kRightUp : kMiddleUp, x, y);
}
