#pragma once
// The window tree: every window of the program, the framework's widgets and
// the game's own, is a TWindow. The screen window is the root; each modal
// layer is a child of the layer below it, and ordinary windows hang below
// the modal window that contains them.
#include "core/platform/animtask.h"
#include "core/platform/platformevent.h"
#include "core/platform/rect.h"
#include "core/platform/string.h"

#include <cstdint>
#include <list>

class TMessage;
class TModalWindow;
class TWindow;
class TWindowStyle;

struct TPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Flag bits of TWindow::mFlags. Bits 0-7 are fixed by the class that sets
// them; bits 8-15 are state that TWindow::SetFlags replaces.
constexpr uint32_t kWindowModal = 0x1;
constexpr uint32_t kWindowFocusable = 0x2;
constexpr uint32_t kWindowCacheable = 0x4;
constexpr uint32_t kWindowGroupStart = 0x8;
constexpr uint32_t kWindowVisible = 0x100;
constexpr uint32_t kWindowCached = 0x400;
constexpr uint32_t kWindowOpaque = 0x800;

// A window class is known by the address of its creator, the function that
// window types are registered with by name, or, for a class never created by
// name, of a type tag: a function returning its own address.
using TWindowCreator = TWindow* (*)();

// A visitor walked over a window's children.
class TWindowSpider {
public:
    virtual ~TWindowSpider() = default;
    // False stops the walk.
    virtual bool Visit(TWindow* window) = 0;
};

// Ands the flags of every window visited with a mask, through
// TWindow::SetFlags; recursive ones go on into the children.
class TWindowClearFlags : public TWindowSpider {
public:
    TWindowClearFlags(uint32_t mask, bool recursive) : mMask(mask), mRecursive(recursive) { }
    bool Visit(TWindow* window) override;

private:
    uint32_t mMask;
    bool mRecursive;
};

// The window's timer: a task in the task list of the window's modal owner,
// running on that owner's clock.
class TWindowAnim : public TAnimTask {
public:
    explicit TWindowAnim(TWindow* window) : mWindow(window) { }
    ~TWindowAnim() override;
    // The window's OnTimer; false once the window is gone.
    bool Animate() override;

    TWindow* mWindow;
};

class TWindow {
public:
    TWindow();
    static TWindow* Create();

    // The virtual operations, in their fixed order.
    virtual TString GetClassName() const;
    virtual bool IsKindOf(TWindowCreator id) const;
    virtual ~TWindow();
    // Called when the window is attached with activation, pushed as a modal
    // window or made the screen; false refuses the attachment.
    virtual bool OnActivate();
    // Free for a subclass; nothing overrides it yet.
    virtual bool ReservedHook1();
    virtual void InitFromTable(TWindowStyle& description);
    // Called once the children exist.
    virtual void PostCreate(TWindowStyle& description);
    // Draws the window itself, before its children.
    virtual void Draw();
    // Draws over the children.
    virtual void PostDraw();
    virtual bool AddChild(TWindow* child, bool activate);
    virtual void RemoveChild(TWindow* child);
    // Called on every window inside a modal window that is popped.
    virtual void OnModalPopped();
    virtual void SetScale(float x, float y);
    // True when the message is consumed.
    virtual bool HandleMessage(TMessage* message);
    // False ends the timer.
    virtual bool OnTimer();
    // Input handlers: true when handled. Points are in window coordinates.
    virtual bool OnMouseDown(const TPoint& point);
    virtual bool OnMouseButton(const TPoint& point, int button);
    virtual bool OnMouseUp(const TPoint& point);
    virtual bool OnMouseMove(const TPoint& point);
    // Called by the window manager on windows of its hover list.
    virtual bool OnMouseLeave();
    // Free for a subclass; nothing overrides it yet.
    virtual bool ReservedHook2();
    virtual bool OnChar(int character);
    virtual bool OnText(const TString& text);
    // Modifier bits: 1 shift, 2 control, 4 alt.
    virtual bool OnKeyDown(int key, int modifiers);
    virtual bool OnKeyUp(int key);
    // Asks the window manager's hover listener.
    virtual bool OnMouseHover(const TPoint& point);
    // Called on the window that has just become the focus window.
    virtual void OnFocus(TWindow* previous);
    // Free for a subclass; nothing overrides it yet.
    virtual void ReservedHook3(void* argument);

    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Calls the type function: a new window for a creator, null for a tag.
    static TWindow* ResolveTypeCreator(TWindowCreator type);

    // Geometry.
    const TRect& GetRect() const { return mRect; }
    int GetWidth() const { return mRect.mRight - mRect.mLeft; }
    int GetHeight() const { return mRect.mBottom - mRect.mTop; }
    TRect GetScreenRect() const;
    TRect GetClientRect() const;
    void ClientToScreen(TPoint& point) const;
    void ScreenToClient(TPoint& point) const;
    void LocalToParent(TPoint& point) const;
    void ParentToLocal(TPoint& point) const;
    void MoveTo(int x, int y);
    void SetSize(int width, int height);
    // Keeps bits 0-7, replaces bits 8-15, clears the rest.
    void SetFlags(uint32_t flags);
    uint32_t GetFlags() const { return mFlags; }
    TModalWindow* GetModalParent() const;
    bool IsVisibleInTree() const;
    void SetName(const TString& name) { mName = name; }
    TString GetName() const { return mName; }
    int GetId() const { return mId; }
    // The id as "%8x": how scripts address a modal window besides its name.
    TString FormatId() const;

    // The tree. Children are listed front (top of the z-order) to back.
    TWindow* GetParent() const { return mParent; }
    TWindow* SetParent(TWindow* parent);
    const std::list<TWindow*>& GetChildren() const { return mChildren; }
    // Depth -1 searches without limit.
    TWindow* FindChild(const TString& name, int depth);
    // Modes: 0 to the back, 1 to the front, 2 one step forward, 3 one step
    // back, other: directly in front of `other` (to the back when it is not
    // a sibling).
    void ChangeZOrder(int mode, TWindow* other);
    void SetZOrder(int mode) { ChangeZOrder(mode, nullptr); }
    void MoveNextToSibling(TWindow* other) { ChangeZOrder(4, other); }
    // The last Visit result. Front to back, or back to front when reverse;
    // a visit may remove the visited child.
    bool VisitChildren(TWindowSpider& spider, bool reverse);
    // Grows the window to the largest right and bottom edge of its children.
    void FitToChildren();
    // Removes every child and queues it for deletion.
    void DeleteChildren();

    // Hit testing. ChildAtPoint searches from `from` toward the back and
    // answers this window when no visible child holds the point.
    TWindow* ChildAtPoint(const TPoint& point, std::list<TWindow*>::const_iterator from) const;
    TWindow* TopChildAtPoint(const TPoint& point) const;
    // Null only for depth 0; depth -1 searches without limit.
    TWindow* DeepestChildAtPoint(const TPoint& point, int depth);

    // Timer: null (logged) for a window outside any modal window.
    TWindowAnim* GetWindowAnim();
    // Schedules the timer on its modal parent's clock (TAnimTask::Schedule).
    bool SetTimer(int delay, ETimerRepeat repeat, ETimerStart start, ETimerCatchUp catchUp);
    // Unlinks the timer from the window; the caller decides its fate.
    TWindowAnim* DetachWindowAnim();

    // Kind 0 draws everything, kind 1 only the cacheable windows into the
    // background cache, kind 2 what the cache does not hold.
    bool DrawTree(int kind);
    // Before each frame, for this window and every one below it: forgets
    // that the background cache held it, and has it tell its modal parent
    // again whether it covers it.
    void StartFrame();
    // Routes one event: mouse points are in this window's coordinates.
    // Unhandled events go to the window beneath at the same point, then to
    // the parent, and stop at the modal window.
    bool HandleEvent(const TPlatformEvent& event, bool focusSet);
    // Offers the message to this window and its ancestors up to the modal
    // window that contains them; owns the message from then on.
    void SendMessage(TMessage* message);
    // Places the window from the description's "x", "y", "w", "h" and
    // "align", filling only what is still 0.
    void ApplyPlacement(TWindowStyle& description);
    // Moves the window to a position given in the placement encoding
    // (centred and far-edge codes) against its parent.
    void PlaceAt(int x, int y);
    // One axis of a placement without an explicit alignment: the position
    // of something `size` long inside an `extent` (0 without a parent),
    // centred on or ending at the position when asked.
    static int ResolvePosition(int position, int size, int extent, bool centre, bool far, bool hasParent);

    // The character event a hot key produces is swallowed by the next
    // character or text event; false forgets a pending swallow.
    static void SwallowNextCharacter(bool swallow = true) { sSwallowNextCharacter = swallow; }

protected:
    // The flag bits a class fixes at construction.
    void AddFixedFlags(uint32_t flags) { mFlags |= flags; }

private:
    friend class TWindowAnim;
    // Tells the modal parent whether this window now covers it, measured
    // against `reference`.
    void ReportCovering(const TWindow* reference);
    // Opaque and as large as the reference window.
    bool Covers(const TWindow* reference) const;
    void StartFrame(TModalWindow* modal);
    // Visible, and so is every ancestor up to a modal window or the root.
    bool CountsAsVisible() const;
    void InvalidateWindows() const;

    static inline int sNextId = 0;
    static inline bool sSwallowNextCharacter = false;

    TWindow* mParent = nullptr;
    std::list<TWindow*> mChildren;
    TRect mRect{};
    TString mName;
    uint32_t mFlags = kWindowVisible;
    int32_t mId;
    TWindowAnim* mWindowAnim = nullptr;
    // Set while the destructor runs: its children must not unlink
    // themselves from it.
    bool mDestroying = false;
};
