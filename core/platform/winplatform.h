#pragma once
// The platform object: the program's folders, command line, single-instance
// guard, version, engine time, random generator, task list and the managers
// it creates (window, assets, strings, sound), the main window with its
// window procedure, and the event pump. One instance, from the start of
// EngineMain to the end of shutdown.
#include "core/graphics/cursorthread.h"
#include "core/platform/platformevent.h"
#include "core/platform/random.h"
#include "core/platform/string.h"
#include "core/platform/tasklist.h"
#include "port/host/hostchannel.h"
#include "port/system/instanceguard.h"
#include "port/window/nativewindow.h"

#include <cstdint>
#include <memory>

class TAssetManager;
class TSoundManager;
class TStringTable;
class TTexture;
class TWindowManager;

class TWinPlatform final : private TNativeMessageHandler {
public:
    TWinPlatform(const TString& commandLine, int showCommand, bool skipInstanceCheck);
    ~TWinPlatform();
    TWinPlatform(const TWinPlatform&) = delete;
    TWinPlatform& operator=(const TWinPlatform&) = delete;

    // The one platform object; null outside its life.
    static TWinPlatform* Instance();

    // True when another instance holds the single-instance guard; the
    // program then ends at once with status 0.
    bool IsSecondInstance() const { return mSecondInstance; }
    // Another copy of the game held the one-instance lock at start-up.
    bool IsAnotherInstanceRunning() const { return mAnotherInstanceRuns; }
    const TInstanceGuard& GetInstanceGuard() const { return mInstanceGuard; }

    // Chooses the user, common and desktop folders and applies "-wd=".
    void ChooseDataFolders(const TString& gameName);

    // The platform's side of a setting change.
    void ApplyConfig(const TString& name, const TString& value);

    // Engine milliseconds since the platform was built.
    unsigned GetTimer() const;

    const TString& GetCommandLine() const { return mCommandLine; }

    // Main window. False, logged, when no window can be opened.
    bool CreateMainWindow();
    // Closes the main window; its destruction posts the quit message.
    void DestroyMainWindow();
    // The window the display layer presents into.
    TNativeWindow& GetMainWindow() { return mWindow; }
    void SetDisplay(int width, int height, bool fullScreen);
    void SetMouseCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY, bool secondary);
    void RestoreCursors();
    // Moves the pointer to a point in game coordinates.
    void SetMousePosition(int x, int y);
    // 0 absolute; 1 relative: moves report their offset from the window's
    // centre, where the pointer is held.
    void SetMouseMode(int mode);
    int GetMouseMode() const { return mMouseMode; }
    // The game-to-window scale; true in child mode.
    bool GetViewportScale(float& scale) const;
    void SetWindowTitle(const TString& text);
    bool IsWindowForeground() const;
    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    void GetDisplayMode(int& width, int& height, bool& fullScreen) const;
    // Opens an http, https or mailto address in the user's program; false
    // when refused or nothing could be started.
    bool OpenUrl(const TString& address);
    bool StringToClipboard(const TString& text);
    TString GetClipboardString();
    // Waits; under the manual time source the time moves on instead.
    void Sleep(unsigned milliseconds);
    void PostQuit(int exitCode);

    // The host channel of "-wnd=": the text behind the switch names, in
    // hexadecimal, the descriptor of a stream socket the host handed down.
    // False when it names no open stream socket.
    bool OpenHostChannel(const TString& handle);
    bool IsHostLost() const { return mHostChannel && mHostChannel->IsLost(); }

    // Host bridge of the "-pq=" host mode and the portal hosts.
    void RequestHostFullScreen(bool fullScreen);
    bool IsHostFullScreen() const { return mHostFullScreen; }
    // Sends one record to the host; nothing without a host channel.
    void SendToHost(unsigned message, int value, intptr_t param);

    // Activation handlers of the window procedure. A change and its
    // reversal before the next pump call cancel out.
    void SetWindowActive(bool active);
    void SetAppActive(bool active);

    // The event pump: fills out with the next engine event.
    void GetNextEvent(TPlatformEvent& out);
    static int MapKey(int virtualKey);
    // Full screen: keeps the window in front while the game is active.
    void KeepInFront();

    // The window procedure.
    void WindowProc(const TNativeMessage& message) override;

    int mShowCommand;
    bool mChildMode = false;
    bool mHostTestMode = false;
    float mViewportScale = 1.0f;
    bool mCursorShown = true;
    // The text rasteriser's line drawing is set up at the first display set-up.
    bool mVecDrawReady = false;
    TString mAssetFolder;
    TString mProgramFolder;
    TString mProgramFile;
    TString mUserDataFolder;
    TString mCommonDataFolder;
    TString mDesktopFolder;
    TString mStartupFolder;
    unsigned mStartTime = 0;
    int mTimeOffset = 0;
    TWindowManager* mWindowManager = nullptr;
    TAssetManager* mAssetManager = nullptr;
    TStringTable* mStringTable = nullptr;
    TSoundManager* mSoundManager = nullptr;
    TRandom mRandom;
    TTaskList mTasks;
    TString mGameName;
    TString mVersion;
    TString mInternalName;
    bool mUtf8Mode = false;
    int mScreenWidth = 0;
    int mScreenHeight = 0;

    // Window and event state, each flag cleared by the pump step that
    // reports it.
    TNativeWindow mWindow;
    bool mWindowActive = true;
    bool mActiveChangePending = false;
    bool mAppActive = true;
    bool mAppActiveChangePending = false;
    bool mLostInBackground = false;
    bool mCloseRequested = false;
    bool mPaintPending = false;
    bool mDisplayChanged = false;
    bool mActivationClick = false;
    unsigned mActivationTime = 0;
    bool mHoverTracking = false;
    bool mLeaveTracking = false;
    bool mLeavePending = false;
    int mMouseMode = 0;
    int mMouseCentreWindowX = 0;
    int mMouseCentreWindowY = 0;
    int mMouseCentreX = 0;
    int mMouseCentreY = 0;

    struct TCursorSlot {
        std::shared_ptr<TTexture> mTexture;
        int mHotX = 0;
        int mHotY = 0;
    };
    TCursorSlot mPrimaryCursor;
    TCursorSlot mSecondaryCursor;
    // The built-in image shown while no primary cursor image is set.
    std::shared_ptr<TTexture> mSystemCursor;

    // Host test mode's window size.
    static constexpr int kHostTestWidth = 960;
    static constexpr int kHostTestHeight = 720;

private:
    void MouseLeft();
    // The display's own full-screen state, whatever a host was asked.
    bool DisplayIsFullScreen() const;
    void GamePoint(int windowX, int windowY, int& x, int& y) const;
    void CursorPoint(int& x, int& y) const;
    bool ClickDropped(bool buttonUp);
    void TranslateMessage(const TNativeMessage& message, TPlatformEvent& out);
    void TranslateKeyDown(const TNativeMessage& message, TPlatformEvent& out);
    void TranslateAltKey(const TNativeMessage& message, TPlatformEvent& out);
    void TranslateCharacter(const TNativeMessage& message, TPlatformEvent& out);
    void TranslateMouseMove(const TNativeMessage& message, TPlatformEvent& out);
    void TranslateButtonDown(const TNativeMessage& message, TPlatformEvent& out);
    void TranslateButtonUp(const TNativeMessage& message, TPlatformEvent& out);
    // How long an idle pass may wait for input: until the next timer or
    // frame is due.
    unsigned IdleWait() const;
    // Moves the records that arrived from the host into the window's queue.
    void TakeHostRecords();
    // A host that went away: true with the quit event where the game is
    // asked to leave by itself; otherwise the process ends here.
    bool HandleLostHost(TPlatformEvent& out);

    bool mMinimisedSeen = false;
    bool mHostFullScreen = false;
    bool mStartupBroadcastDone = false;
    // The high half of a character outside the 16-bit range, until its low
    // half arrives.
    int mHighSurrogate = 0;

    TString mCommandLine;
    std::unique_ptr<THostChannel> mHostChannel;
    TInstanceGuard mInstanceGuard;
    bool mSecondInstance = false;
    bool mAnotherInstanceRuns = false;
    TCursorThread mCursorThread;
};

// True when the command line holds "-pq=".
bool HasPqOption();

// The single-instance name of a program path: lower case, without "/", "\"
// and ":".
TString MakeInstanceName(const TString& programFile);

// Systems before 6.1 need a thread that draws the mouse cursor.
bool NeedsCursorThread(int major, int minor);
