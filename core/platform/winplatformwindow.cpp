// The main window of the platform object: its creation, its window
// procedure, which records what happened in flags for the event pump, and
// the platform operations the application forwards.
#include "core/platform/winplatform.h"

#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/closelistener.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/sound/soundmanager.h"
#include "core/windows/windowmanager.h"
#include "port/system/systemtime.h"
#include "port/window/clipboard.h"
#include "port/window/displayloss.h"
#include "port/window/openaddress.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

constexpr char kInitialTitle[] = "Moonquill";
constexpr int kInitialWidth = 480;
constexpr int kInitialHeight = 360;
// The longest "-host=" program name taken.
constexpr unsigned kMaxHostProgram = 259;

// The user message a host bridge reads, and the host protocol's message the
// window passes on to the host.
constexpr unsigned kMsgHostFullScreen = kMsgUser;
// WindowProc hands this message to SendToHost unchanged, value and param included.
constexpr unsigned kMsgHostForward = kMsgUser + 2;

// Window text is UTF-8 in UTF-8 mode and 8-bit text otherwise; SDL takes
// UTF-8 only.
std::string ToUtf8(const TString& text, bool utf8Mode)
{
    if (utf8Mode)
        return std::string(text.CStr(), text.Length());
    std::string converted;
    for (unsigned i = 0; i < text.Length(); ++i) {
        char bytes[4];
        // A byte of 8-bit text is taken as the code point of the same number, which makes it
        // Latin-1: 0xE9 becomes the two bytes C3 A9. The unsigned cast keeps bytes above 0x7F from
        // turning negative.
        const int count = EncodeUtf8(static_cast<unsigned char>(text.CharAt(i)), bytes);
        converted.append(bytes, static_cast<size_t>(count));
    }
    return converted;
}

// The 8-bit text of UTF-8: Latin-1 code points, "?" for the others.
TString FromUtf8(const std::string& text, bool utf8Mode)
{
    if (utf8Mode)
        return TString(text.c_str(), static_cast<unsigned>(text.size()));
    TString converted;
    const char* p = text.c_str();
    while (*p) {
        const int code = DecodeUtf8(p);
        char bytes[4];
        // The step forward is the length of the code point when encoded again. An undecodable byte
        // has length 0, becomes "?" and is stepped over singly, so the loop always moves on. "é€"
        // gives 0xE9 and "?", reading two bytes and then three.
        const int length = code > 0 ? EncodeUtf8(static_cast<unsigned>(code), bytes) : 0;
        converted.AppendChar(code > 0 && code <= 0xFF ? static_cast<char>(code) : '?');
        p += length > 0 ? length : 1;
    }
    return converted;
}

// The word behind "-host=": the program that opens addresses under a host.
TString HostProgram(const TString& commandLine)
{
    const int at = commandLine.Find("-host=");
    if (at < 0)
        return TString();
    // 6 is the length of "-host=". The word ends at the first white space, so "-host=viewer -x"
    // gives "viewer"; quotes have no special meaning.
    TString word = commandLine.Substring(static_cast<unsigned>(at) + 6);
    for (unsigned i = 0; i < word.Length(); ++i) {
        if (std::isspace(static_cast<unsigned char>(word.CharAt(i)))) {
            word = word.Substring(0, i);
            break;
        }
    }
    return word.Length() > kMaxHostProgram ? word.Substring(0, static_cast<int>(kMaxHostProgram)) : word;
}

} // namespace

// The character mode and the handler are set before Create, so they are in place for messages that
// creation itself may cause. On failure the reason is logged and false is returned.
bool TWinPlatform::CreateMainWindow()
{
    // The setting can only switch UTF-8 mode on; when it is off, a mode chosen earlier stays.
    if (IsEnabled("utf8mode"))
        mUtf8Mode = true;
    mWindow.SetWideCharacters(mUtf8Mode);
    mWindow.SetHandler(this);
    if (!mWindow.Create(kInitialTitle, kInitialWidth, kInitialHeight)) {
        WriteLog("ERROR: cannot create the main window: %s", TNativeWindow::GetLastError());
        return false;
    }
    WatchForDisplayLoss([](const char* display) {
        WriteLog("ERROR: The connection to the display %s was lost; the game ends.", display);
    });
    SetConfig("hwnd", TString::Format("%u", mWindow.GetSdlWindowId()));
    if (mHostTestMode)
        mWindow.SetClientSize(kHostTestWidth, kHostTestHeight);
    return true;
}

// The handler is removed after the window is destroyed, so it is still there for messages that
// destruction may cause.
void TWinPlatform::DestroyMainWindow()
{
    mWindow.Destroy();
    mWindow.SetHandler(nullptr);
}

// Records state rather than reporting it, since GetNextEvent can hand out just one event per call.
// It also runs from the pause loop, where no event is being filled, so anything the game must
// learn later has to go into a flag here.
void TWinPlatform::WindowProc(const TNativeMessage& message)
{
    switch (message.id) {
    case kMsgDestroy:
        mWindow.PostQuit(0);
        break;
    case kMsgSize:
        // Every size other than minimised counts as active. An ordinary resize therefore changes
        // nothing, as SetWindowActive ignores a state it already has.
        if (message.value == kSizeMinimised)
            SetWindowActive(false);
        else
            SetWindowActive(true);
        break;
    case kMsgPaint:
        if (mWindowManager) {
            mWindowManager->Invalidate();
            mPaintPending = true;
        }
        break;
    case kMsgClose:
        // The listeners run at once, but the window stays open: the game gets a close request from
        // the pump and decides for itself.
        if (TApplication::Instance()) {
            ICloseListener::CloseAll();
            mCloseRequested = true;
        }
        break;
    case kMsgActivateApp:
        SetAppActive(message.value == 1);
        break;
    case kMsgMouseActivate:
        // In a host's window the flag is not set, so ClickDropped does not drop clicks there for
        // activation.
        if (!mChildMode) {
            mActivationClick = true;
            mActivationTime = GetTimer();
        }
        break;
    case kMsgWindowPosChanged:
        // Zero means the window is shown again, anything else that it is minimised. mMinimisedSeen
        // limits the reactivation to a window that was minimised through this message before.
        if (message.value == 0) {
            mLostInBackground = false;
            if (mMinimisedSeen) {
                SetAppActive(true);
                mMinimisedSeen = false;
            }
        } else {
            // Set directly because SetAppActive does so only in full screen, and returns early
            // when the application is already inactive.
            mLostInBackground = true;
            SetAppActive(false);
            mMinimisedSeen = true;
        }
        break;
    case kMsgDisplayChange:
        if (!mWindow.HasFocus()) {
            if (TPlatform* display = TPlatform::Instance())
                display->ReadDesktopMode();
        }
        break;
    case kMsgMouseMove:
        // Without a cursor thread the frame redraws the drawn cursor.
        if (mWindowManager)
            mWindowManager->Invalidate();
        break;
    case kMsgMouseLeave:
        MouseLeft();
        break;
    case kMsgUser:
        if (TGameState* gameState = TGameState::Instance())
            gameState->SetState("windowmessage", TString::Format("%d", message.value));
        break;
    case kMsgHostForward:
        SendToHost(kMsgHostForward, message.value, message.param);
        break;
    default:
        break;
    }
}

// Runs when the pointer leaves the window. In mode 1 it is brought back and the game hears
// nothing; otherwise the drawn cursor is restored and the pump reports the leave.
void TWinPlatform::MouseLeft()
{
    if (mMouseMode == 1) {
        // The pointer escaped the centre it is held at: put it back by the
        // distance it went.
        int x = 0;
        int y = 0;
        CursorPoint(x, y);
        const int dx = x - mMouseCentreX;
        const int dy = y - mMouseCentreY;
        if (dx != 0 || dy != 0) {
            int windowX = 0;
            int windowY = 0;
            mWindow.GetPointer(windowX, windowY);
            // The distance is in game units and is scaled back to pixels. At scale 2.0 with the
            // centre at 200, a pointer at window x 460 is at game x 230, so it goes back by 60 to
            // 400.
            mWindow.WarpPointer(windowX - static_cast<int>(dx * mViewportScale),
                                windowY - static_cast<int>(dy * mViewportScale));
            mHoverTracking = false;
        }
    } else {
        if (TPlatform* display = TPlatform::Instance())
            display->RestoreCursor();
        mHoverTracking = false;
        mLeavePending = true;
    }
    // The request for a leave message is used up, so the next mouse move has to make a new one.
    mLeaveTracking = false;
}

void TWinPlatform::SetWindowActive(bool active)
{
    if (!TApplication::Instance() || active == mWindowActive)
        return;
    if (mSoundManager)
        mSoundManager->PauseAll(active);
    // Toggled, not set: a window that is minimised and shown again before the pump looks is back
    // where the game last knew it, and the two changes cancel out.
    mActiveChangePending = !mActiveChangePending;
    mWindowActive = active;
}

void TWinPlatform::SetAppActive(bool active)
{
    if (active == mAppActive)
        return;
    // The window state goes first and has its own flag, so one change of the application can lead
    // to two activation events, the window's before the application's.
    SetWindowActive(active);
    mAppActive = active;
    mAppActiveChangePending = true;
    if (mSoundManager)
        mSoundManager->PauseAll(active);
    if (active)
        mLostInBackground = false;
    else if (IsFullScreen())
        mLostInBackground = true;
}

// Sets the game's size and works out the viewport scale that GamePoint and SetMousePosition rely
// on. Under the Pq option the host is asked to go full screen while the game's own display stays
// windowed.
void TWinPlatform::SetDisplay(int width, int height, bool fullScreen)
{
    if (HasPqOption()) {
        RequestHostFullScreen(fullScreen);
        fullScreen = false;
    }
    mViewportScale = 1.0f;
    if (mChildMode) {
        int clientWidth = 0;
        int clientHeight = 0;
        mWindow.GetClientSize(clientWidth, clientHeight);
        // In a host's window the host decides the size, so the game is scaled to fit it: a client
        // width of 960 for a game width of 640 gives 1.5. Only the width is used, and the same
        // factor serves for y.
        if (width > 0 && clientWidth > 0)
            mViewportScale = static_cast<float>(clientWidth) / static_cast<float>(width);
        fullScreen = false;
    }
    if (TPlatform* display = TPlatform::Instance()) {
        display->SetDisplay(width, height, fullScreen, false, false, mChildMode);
        // Done once, on the first call that finds a display. The renderer must exist by then, as
        // its pointer is used unchecked.
        if (!mVecDrawReady) {
            mVecDrawReady = true;
            TRenderer* renderer = TRenderer::Instance();
            renderer->SetUpVecDraw();
            renderer->FillRect(TRect(0, 0, width, height), TColor(0, 0, 0, 0), nullptr);
        }
        display->CalibrateTexelOffset();
    } else {
        if (!mChildMode)
            mWindow.SetClientSize(width, height);
        mWindow.SetFullScreen(fullScreen);
    }
    // Runs last, so the cursor images are handed over again after the display has been set up.
    RestoreCursors();
}

void TWinPlatform::SetMouseCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY, bool secondary)
{
    TCursorSlot& slot = secondary ? mSecondaryCursor : mPrimaryCursor;
    // The slot is filled before the early return, so an image chosen while there is no display can
    // still be applied by RestoreCursors. That method passes in the slot's own texture, which this
    // assignment leaves unchanged.
    slot.mTexture = texture;
    slot.mHotX = hotX;
    slot.mHotY = hotY;
    TPlatform* display = TPlatform::Instance();
    if (!display || (!secondary && !mCursorShown))
        return;
    std::shared_ptr<TTexture> image = texture;
    // Without a texture the primary cursor falls back to the system image, loaded on first need
    // and then kept. An empty secondary texture is passed on as it is.
    if (!secondary && !image) {
        if (!mSystemCursor)
            mSystemCursor = TTexture::GetSimple("__systemcursor__.png");
        image = mSystemCursor;
    }
    display->SetCursorImage(secondary, image, hotX, hotY);
    // The display draws the cursor now; the window shows none of its own.
    mWindow.ShowSystemCursor(false);
}

void TWinPlatform::RestoreCursors()
{
    if (mPrimaryCursor.mTexture)
        SetMouseCursor(mPrimaryCursor.mTexture, mPrimaryCursor.mHotX, mPrimaryCursor.mHotY, false);
    if (mSecondaryCursor.mTexture)
        SetMouseCursor(mSecondaryCursor.mTexture, mSecondaryCursor.mHotX, mSecondaryCursor.mHotY, true);
}

// Takes game units, the reverse of GamePoint.
void TWinPlatform::SetMousePosition(int x, int y)
{
    mWindow.WarpPointer(static_cast<int>(x * mViewportScale), static_cast<int>(y * mViewportScale));
}

// Mode 1 holds the pointer at the centre of the window. The centre is worked out on entry to the
// mode; setting the same mode again returns early.
void TWinPlatform::SetMouseMode(int mode)
{
    if (mode == mMouseMode)
        return;
    mMouseMode = mode;
    mWindow.SetRelativeMode(mode == 1);
    if (mode != 1)
        return;
    int width = 0;
    int height = 0;
    mWindow.GetClientSize(width, height);
    if (mViewportScale > 0.0f) {
        width = static_cast<int>(width / mViewportScale);
        height = static_cast<int>(height / mViewportScale);
    }
    // Despite their names these hold game units, since SetMousePosition applies the scale to them.
    mMouseCentreWindowX = width / 2;
    mMouseCentreWindowY = height / 2;
    // Repeats the rounding of the way out to pixels and back, so the warped pointer compares equal
    // in TranslateMouseMove. At scale 1.5 and client width 1000 the centre is 333, the warp goes
    // to pixel 499, and GamePoint reads that as 332. Comparing with 333 would report a false move
    // of -1 after every warp.
    mMouseCentreX = static_cast<int>(static_cast<int>(mMouseCentreWindowX * mViewportScale) / mViewportScale);
    mMouseCentreY = static_cast<int>(static_cast<int>(mMouseCentreWindowY * mViewportScale) / mViewportScale);
    SetMousePosition(mMouseCentreWindowX, mMouseCentreWindowY);
}

// The scale is written in either case; the result tells whether the game runs in a host's window.
bool TWinPlatform::GetViewportScale(float& scale) const
{
    scale = mViewportScale;
    return mChildMode;
}

void TWinPlatform::SetWindowTitle(const TString& text)
{
    mWindow.SetTitle(ToUtf8(text, mUtf8Mode).c_str());
}

bool TWinPlatform::IsWindowForeground() const
{
    return mWindow.HasFocus();
}

// Under the Pq option true means that the request went to the host, not that the mode has changed.
bool TWinPlatform::SetFullScreen(bool fullScreen)
{
    if (HasPqOption()) {
        RequestHostFullScreen(fullScreen);
        return true;
    }
    if (TPlatform* display = TPlatform::Instance())
        return display->ToggleFullScreen(fullScreen);
    return mWindow.SetFullScreen(fullScreen);
}

bool TWinPlatform::DisplayIsFullScreen() const
{
    const TPlatform* display = TPlatform::Instance();
    return display ? display->IsFullScreen() : mWindow.IsFullScreen();
}

bool TWinPlatform::IsFullScreen() const
{
    return HasPqOption() ? IsHostFullScreen() : DisplayIsFullScreen();
}

void TWinPlatform::GetDisplayMode(int& width, int& height, bool& fullScreen) const
{
    if (const TPlatform* display = TPlatform::Instance()) {
        display->GetDisplayMode(width, height, fullScreen);
        if (HasPqOption())
            fullScreen = IsHostFullScreen();
        return;
    }
    // Without a display the size comes from the window and is converted to game units, so callers
    // get the same measure in a scaled host window.
    mWindow.GetClientSize(width, height);
    if (mViewportScale > 0.0f) {
        width = static_cast<int>(width / mViewportScale);
        height = static_cast<int>(height / mViewportScale);
    }
    fullScreen = IsFullScreen();
}

// The address is checked before anything is started. The program named on the command line is
// considered only in a host's window.
bool TWinPlatform::OpenUrl(const TString& address)
{
    if (!IsOpenableAddress(address.CStr())) {
        WriteLog("ERROR: refused to open the address %s", address.CStr());
        return false;
    }
    const TString program = mChildMode ? HostProgram(GetCommandLine()) : TString();
    return OpenAddress(address.CStr(), program.CStr());
}

bool TWinPlatform::StringToClipboard(const TString& text)
{
    return GetClipboard().SetText(ToUtf8(text, mUtf8Mode));
}

TString TWinPlatform::GetClipboardString()
{
    std::string text;
    if (!GetClipboard().GetText(text))
        return TString("");
    return FromUtf8(text, mUtf8Mode);
}

void TWinPlatform::Sleep(unsigned milliseconds)
{
    // Under the manual time source a wait is time passing, not a stall.
    if (IsManualTime())
        AdvanceManualTime(milliseconds);
    else
        SleepMilliseconds(milliseconds);
}

void TWinPlatform::PostQuit(int exitCode)
{
    mWindow.PostQuit(exitCode);
}

// The wish is stored at once, without waiting for an answer from the host.
void TWinPlatform::RequestHostFullScreen(bool fullScreen)
{
    mHostFullScreen = fullScreen;
    SendToHost(kMsgHostFullScreen, fullScreen ? 1 : 0, 0);
}

bool TWinPlatform::OpenHostChannel(const TString& handle)
{
    char* end = nullptr;
    // The handle is hexadecimal: "1c" gives descriptor 28. Text without digits is turned down by
    // the end check. A number too large for the type comes back as the greatest value and fails
    // the range check, as does "-1".
    const unsigned long descriptor = std::strtoul(handle.CStr(), &end, 16);
    // 0 names no host, as a null window handle did.
    if (end == handle.CStr() || descriptor == 0 || descriptor > static_cast<unsigned long>(INT_MAX))
        return false;
    mHostChannel = THostChannel::Adopt(static_cast<int>(descriptor));
    return mHostChannel != nullptr;
}

// Without a channel the message is dropped silently, so callers need not check. Value and param
// travel as 32 bits each, and anything above that in param is cut off.
void TWinPlatform::SendToHost(unsigned message, int value, intptr_t param)
{
    if (mHostChannel)
        mHostChannel->Send({message, static_cast<uint32_t>(value), static_cast<uint32_t>(param)});
}
