#pragma once
// The game window layer: the frame every game window class is built on, and
// ui::CWindow, the plain game window, which answers the framework's input
// once per screen-manager event and offers the game's window interface.
#include "core/platform/color.h"
#include "core/platform/string.h"
#include "core/platform/vec.h"
#include "core/windows/button.h"
#include "core/windows/window.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/frameclock.h"
#include "game/ui/widgets/iwindow.h"

#include <cstdint>

class TSprite;

namespace ui {

// Every game window class is CWindowClass<itself, its base>: the class name
// comes from Self::kClassName, the factory creates the window by name (the
// framework registers it under that name), and the factory's address is the
// class's type id, which IsKindOf accepts along with every base's.
template <class Self, class Base>
class CWindowClass : public Base {
public:
    using Base::Base;

    static TWindow* Create() { return new Self; }
    static TWindowCreator GetFactory() { return &Create; }

    TString GetClassName() const override { return Self::kClassName; }
    bool IsKindOf(TWindowCreator id) const override { return id == &Create || Base::IsKindOf(id); }
};

// The number of the last screen-manager event a game window handled. The
// screen manager delivers one mouse event both through the window tree and
// to its listeners; the number makes each window handle it once.
class CEventSerial {
public:
    // True when the current event was handled already; otherwise it counts
    // as handled from now on.
    bool Check();
    void Store();
    uint8_t Get() const { return mValue; }

private:
    uint8_t mValue = 0;
};

// Calls the window's OnTimer once per game frame, every 16 ms of its modal
// parent's clock, skipping the frames it missed rather than catching up.
bool StartFrameTimer(TWindow& window, ETimerStart start = kTimerFromDueTime);
// The window's screen rectangle holds the screen point, every edge included.
bool ScreenRectContains(const TWindow& window, TPoint point);
// The same for a window shown by its own flag; false for null.
bool IsShownAt(const TWindow* window, TPoint point);
// The hand cursor lies over the window, the right and bottom edges
// excluded; never while the cursor hovers over another game object.
bool IsCursorOver(const TWindow& window, const IWindow& self);

// A game window over a framework window. The framework's mouse handlers
// share their names with the game interface's, which take the point by
// value; here the framework's press, release and move are handled once per
// screen-manager event and then passed to the game's side, so that within a
// game window the names mean the game's side. Hovering stays with the
// framework (OnFrameworkMouseHover), and the screen manager's other button
// codes reach the game's side through RouteMouseButton.
template <class Framework>
class CFrameworkInput : public Framework, public IWindow {
public:
    using Framework::Framework;

    bool OnMouseDown(const TPoint& point) override { return IsEventHandled() || GameSide().OnMouseDown(point); }
    bool OnMouseUp(const TPoint& point) override { return IsEventHandled() || GameSide().OnMouseUp(point); }
    bool OnMouseMove(const TPoint& point) override { return IsEventHandled() || GameSide().OnMouseMove(point); }
    bool OnMouseHover(const TPoint& point) override { return IsEventHandled() || OnFrameworkMouseHover(point); }
    // A key counts as the current event; the game windows take none.
    bool OnKeyDown(int, int) override
    {
        mEventSerial.Store();
        return false;
    }

    // Long press (the screen manager's button code 3): a mouse-down.
    virtual bool OnLongPress(TPoint point) { return GameSide().OnMouseDown(point); }

    bool IsUnderMouse() override { return IsCursorOver(*this, *this); }
    void Show() override { this->SetFlags(this->GetFlags() | kWindowVisible); }
    void Hide() override { this->SetFlags(this->GetFlags() & ~kWindowVisible); }

protected:
    // True when the window handled the current screen-manager event already;
    // otherwise it counts as handled from now on.
    virtual bool IsEventHandled() { return mEventSerial.Check(); }
    virtual bool OnFrameworkMouseHover(const TPoint& point) { return Framework::OnMouseHover(point); }
    // The right button, the long press and the wheel on the game's side; any
    // other code answers `otherwise`.
    bool RouteMouseButton(const TPoint& point, int button, bool otherwise)
    {
        switch (button) {
        case kRightUp:
            return GameSide().OnRightMouseUp(point);
        case kRightDown:
            return GameSide().OnRightMouseDown(point);
        case kLongPress:
            return OnLongPress(point);
        case kWheelForward:
            return GameSide().OnWheelUp();
        case kWheelBackward:
            return GameSide().OnWheelDown();
        default:
            return otherwise;
        }
    }
    IWindow& GameSide() { return *this; }

    CEventSerial mEventSerial;
};

// The window as a T when its type test accepts the id (by default T's own
// factory); null otherwise or for null.
template <class T>
T* WindowCast(TWindow* window, TWindowCreator id = T::GetFactory())
{
    return window && window->IsKindOf(id) ? static_cast<T*>(window) : nullptr;
}

// A full-screen cover: one triangle list over the fixed 800 x 600 screen in
// one colour, drawn in the renderer's 2-D mode.
void DrawScreenCover(const TColor& colour);

// A player's text (a profile name) made safe to place in a marked-up text:
// the markup's angle brackets become look-alike quotation marks, so the text
// can start neither a tag nor a link.
TString EscapeMarkup(const TString& text);

// Shows or hides any window of the tree by its visible flag; nothing for
// null.
void SetWindowVisible(TWindow* window, bool visible);
// The window's own visible flag; false for null.
bool IsWindowVisible(const TWindow* window);
// Gives a text, an image or every text and image below any other window
// one alpha; nothing for null.
void SetWindowAlpha(TWindow* window, float alpha);
// Moves the window within its parent so that its top-left corner lies on
// the screen's: on the level map that is the view's origin.
void CoverScreen(TWindow& window);
// The colour a fraction t of the way from one colour to another, per
// channel.
TColor MixColour(const TColor& from, const TColor& to, float t);
// Fills the screen rectangle in one colour: two untextured triangles, inside
// a 2-D block of the renderer.
void FillScreenRect(float left, float top, float right, float bottom, const TColor& colour);

// What a game window is to the hand cursor. The hand passes over most
// windows; the level objects it hovers, and would carry workers to, rank in
// the order it prefers them where several lie under the pointer, whichever
// lies in front.
enum class EHandRank : uint8_t {
    kNone,
    kStructure,
    kBuildingPanel,
    kProcessingPanel,
    kStructureHud,
    kFruitTree,
    kMedalPopup,
};

class CWindow : public CWindowClass<CWindow, CFrameworkInput<TWindow>> {
public:
    static constexpr char kClassName[] = "CWindow";

    // A button's press reaches its owner's OnAction with the button.
    class CAction : public TButton::Action {
    public:
        explicit CAction(CWindow* owner) : mOwner(owner) { }
        void Execute(TButton* button) override;

    private:
        CWindow* mOwner;
    };

    // Gives every text, image and slider of a subtree one alpha.
    class CWindowFader : public TWindowSpider {
    public:
        explicit CWindowFader(float alpha, bool sliders = true) : mAlpha(alpha), mSliders(sliders) { }
        bool Visit(TWindow* window) override;

        float mAlpha;

    private:
        bool mSliders;
    };

    // A window leaving the tree also leaves the screen manager's lists.
    ~CWindow() override;

    // The screen manager's button codes count as the current event; any
    // code without a game-side handler answers whether the window is open.
    bool OnMouseButton(const TPoint& point, int button) override;
    bool OnMouseLeave() override;

    virtual bool OnMouseHover(TPoint point);
    // The hand cursor came over the window (true) or left it (false).
    virtual bool OnHoverChanged(bool over);
    // A message box of kind 1 whose closing is reported to the owner.
    virtual void ShowMessageBox(IWindow* owner, const TString& titleLabel, const TString& textLabel);
    virtual bool IsSelected();
    virtual bool OnSelected();
    virtual bool OnDeselected();
    // Listeners hear every such event wherever it happens.
    virtual void AddInputListener(EInputListener kind);
    virtual void RemoveInputListener(EInputListener kind);
    virtual void SetSubtreeAlpha(float alpha);
    virtual bool IsDropTarget();
    virtual bool IsVisible();
    // Whether the window's picture stays the same from frame to frame
    // unless input or a change it announces itself (the redraw flag) moves
    // it. Windows that animate on their own, the default, are redrawn on
    // every frame while shown.
    virtual bool IsStill();
    // Shows the window and makes it swallow every mouse event over it.
    virtual void Open();
    virtual bool IsOpen();
    // The screen manager's number of the window's latest opening.
    uint32_t GetScreenOpening() const { return mScreenOpening; }
    virtual bool IsSelectable();
    virtual void AttachScrollbar(CScrollbar* scrollbar);
    virtual void AttachSecondScrollbar(CScrollbar* scrollbar);
    // The string table's text; empty for an empty label.
    virtual TString LookupString(const TString& label);
    // Whether the screen manager's hit test may collect the window.
    virtual bool IsHitTarget();
    // The point in screen coordinates lies in the window's screen rectangle,
    // every edge included; the flag is not used here.
    virtual bool ContainsPoint(TPoint point, bool flag);
    virtual EHandRank GetHandRank();
    // Whether the window delivers the workers the hand lets go of over it
    // itself; anywhere else they go back to their lodging.
    virtual bool TakesCarriedWorkers();

    // The game's side.
    // Shown and hidden windows are no longer open.
    bool IsUnderMouse() override;
    void Show() override;
    void Hide() override;
    // Unhandled input falls through unless the window is open.
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnRightMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    bool OnWheelDown() override;
    bool OnWheelUp() override;

    uint8_t GetEventSerial() const { return mEventSerial.Get(); }

protected:
    // Hovering goes to the game's side.
    bool OnFrameworkMouseHover(const TPoint& point) override;
    // Finds the named button below the window and binds its presses to
    // OnAction; null when there is no such button.
    TButton* BindButton(const TString& name);
    // ContainsPoint of a window that shows the sprite at its top-left
    // corner at the scale: the precise test also needs a point the sprite
    // covers; without a sprite the rectangle alone counts.
    bool ContainsSpritePoint(TPoint point, bool precise, TSprite* sprite, TVec2 scale);

    bool mSelectable = false;
    bool mOpen = false;
    uint32_t mScreenOpening = 0;
    bool mDropTarget = false;
    // Not owned.
    CScrollbar* mScrollbar = nullptr;
    CScrollbar* mScrollbar2 = nullptr;
};

} // namespace ui
