#pragma once
// The game's text entry field: a framework entry field that also offers the
// game's window interface. Every framework input notes the screen manager's
// event number first; while disabled it takes mouse presses without acting.
#include "core/windows/textedit.h"
#include "game/ui/window.h"

namespace ui {

class CEdit : public CWindowClass<CEdit, CFrameworkInput<TTextEdit>>, public IWindow {
public:
    static constexpr char kClassName[] = "CEdit";

    ~CEdit() override;

    // The plain window's post-creation, not the entry field's.
    void PostCreate(TWindowStyle& description) override;
    bool OnMouseButton(const TPoint& point, int button) override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnChar(int character) override;
    bool OnText(const TString& text) override;
    // Every edit is accepted.
    bool AllowEdit(int kind, int character) override;

    // A window the field belongs with; not owned.
    virtual void SetLinked(TWindow* window);
    virtual bool IsEnabled();

    bool IsUnderMouse() override;
    void Show() override;
    void Hide() override;
    void Refresh() override;
    void OnScrollbarMoved(CScrollbar* scrollbar) override;
    void OnAction(TWindow* button) override;
    void OnMessageBoxClosed(CMessagebox* messagebox) override;
    // The framework text window's press, release and move while enabled.
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnRightMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    bool OnWheelDown() override;
    bool OnWheelUp() override;
    bool ReservedInput1() override;
    bool OnDragEnter(IWindow* source, IWindow* target) override;
    bool OnDragLeave(IWindow* source, IWindow* oldTarget) override;
    bool OnDrop(IWindow* source, IWindow* target) override;
    bool ReservedInput2(void* argument) override;

protected:
    bool OnFrameworkMouseDown(const TPoint& point) override;
    bool OnFrameworkMouseUp(const TPoint& point) override;
    bool OnFrameworkMouseMove(const TPoint& point) override;
    bool OnFrameworkMouseHover(const TPoint& point) override;

private:
    CEventSerial mEventSerial;
    bool mEnabled = false;
    TWindow* mLinked = nullptr;
};

} // namespace ui
