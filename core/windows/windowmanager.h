#pragma once
// The owner of the window system's global state: the stack of modal layers
// with the screen at the bottom, the focus window, the hover list, the
// message queue, the windows waiting for deletion and the redraw state. The
// main loop hands it every event; it routes input into the window tree,
// delivers queued messages between events and draws the tree.
#include "core/platform/platformevent.h"
#include "core/platform/string.h"
#include "core/windows/window.h"

#include <list>
#include <memory>
#include <vector>

class TMessage;
class TModalWindow;
class TTexture;
class TWindowScript;

// Offered every message without a target before any window.
class TMessageFilter {
public:
    virtual ~TMessageFilter() = default;
    // True when the message is consumed.
    virtual bool Filter(TMessage* message) = 0;
};

// Answers the hover events of every window.
class THoverListener {
public:
    virtual ~THoverListener() = default;
    virtual bool OnHover(TWindow* window, const TPoint& point) = 0;
};

class TWindowManager {
public:
    TWindowManager();
    virtual ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    // Takes ownership of the window script, makes the top modal window its
    // current window and hands it to the task list.
    void AttachScript(TWindowScript* script);
    TWindowScript* GetWindowScript() const { return mWindowScript.get(); }
    // Registers a window type by name: the window script defines a creator
    // function of that name.
    void AddWindowType(const TString& name, TWindowCreator creator);
    // Run script text or a script file with the window as the script's
    // current window.
    void RunLuaString(TWindow* window, const TString& text);
    bool RunLuaFile(TWindow* window, const TString& path);
    // Whether text windows translate their labels (the string tables are
    // loaded); returns the previous value.
    bool SetScriptFlag(bool loaded);

    // Installs the screen at the bottom of the modal stack, sized to the
    // renderer's drawing window.
    void SetRootWindow(TModalWindow* window);
    TWindow* GetScreen() const { return mScreen; }

    // The modal stack. A pushed window becomes a child of the previous top,
    // whose clock stops meanwhile.
    void PushModal(TModalWindow* window);
    void PopModal();
    // Pops down to and including the layer whose name or id text is given;
    // nothing when none matches. The new top's clock runs again.
    void DoPopModal(const TString& name);
    TModalWindow* GetTopModal() const;

    void SetFocusWindow(TWindow* window);
    TWindow* GetFocusWindow() const { return mFocus; }

    // While the hover list is not empty, mouse events go only to its windows.
    void AddHoverWindow(TWindow* window);
    void RemoveHoverWindow(TWindow* window);
    bool IsHovered(const TWindow* window) const;
    // Whether the window is handed the mouse event now going out as one of
    // the hover list's windows: in the list when the event came, and still.
    bool TakesHoverEvent(const TWindow* window) const;
    bool NotifyHover(TWindow* window, const TPoint& point);
    void SetHoverListener(THoverListener* listener) { mHoverListener = listener; }

    // The queue owns the message from now on.
    void PostMessage(TMessage* message);
    void DeliverMessages();
    // Takes ownership of the filter.
    void AddMessageFilter(TMessageFilter* filter);

    // Deletes the window before the next event is handled; queued messages
    // aimed at it or inside it lose their target.
    void DeleteWindowLater(TWindow* window);
    // Called by every window's destructor.
    void WindowDestroyed(TWindow* window);

    // Takes ownership of the overlay: drawn over every layer and, under
    // "overlaymouse", offered the mouse first.
    void AddOverlay(TWindow* overlay);
    void SetBackgroundCache(std::shared_ptr<TTexture> cache);
    const std::shared_ptr<TTexture>& GetBackgroundCache() const { return mBackgroundCache; }

    void Invalidate() { mNeedsRedraw = true; }
    bool NeedsRedraw() const { return mNeedsRedraw; }
    void SetTopModalOnly(bool topOnly) { mTopModalOnly = topOnly; }

    int HandleEvent(const TPlatformEvent& event);
    // Draws a frame when the redraw flag is set, the last flip is complete
    // and the frame interval has passed.
    void FrameStep();
    void DrawModals(int kind);
    // Milliseconds until the next idle event has work here: a timer of the
    // top modal layer falls due, or a frame can be drawn. kNeverReady when
    // neither will happen without something else happening first.
    unsigned GetIdleWait() const;

    // Frames are at most this far apart in milliseconds: in the foreground
    // (or in a host), and otherwise.
    static constexpr unsigned kForegroundInterval = 12;
    static constexpr unsigned kBackgroundInterval = 200;

    // No frame step while set (an embedded browser or movie is open).
    bool mDrawDisabled = false;
    // The event pump drops mouse clicks while set.
    bool mEmbeddedHostOpen = false;

private:
    unsigned FrameInterval() const;
    void FlushDeleteQueue();
    void DeliverMessage(TMessage* message);
    void HandleMouse(const TPlatformEvent& event);
    // Gives the event to the hovered windows; a window the point has left
    // is told so first.
    void DispatchToHover(const TPlatformEvent& event);
    void LeaveHover();

    std::shared_ptr<TTexture> mBackgroundCache;
    TWindow* mScreen = nullptr;
    bool mDrawInterrupted = false;
    unsigned mLastFrameTime = 0;
    std::list<TModalWindow*> mModalStack;
    std::list<TWindow*> mDeleteQueue;
    std::vector<std::unique_ptr<TWindow>> mOverlays;
    bool mTopModalOnly = false;
    bool mNeedsRedraw = true;
    std::list<TWindow*> mHoverList;
    // The hover list as it was when the mouse event now going out came.
    std::vector<TWindow*> mHoverEventWindows;
    TWindow* mFocus = nullptr;
    std::unique_ptr<TWindowScript> mWindowScript;
    std::list<TMessage*> mMessageQueue;
    std::vector<std::unique_ptr<TMessageFilter>> mMessageFilters;
    THoverListener* mHoverListener = nullptr;
};

// The application's window manager; null while the platform object does not
// exist.
TWindowManager* GetWindowManager();
