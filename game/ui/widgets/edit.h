#pragma once
// The game's text entry field: a framework entry field that also offers the
// game's window interface. Every framework input notes the screen manager's
// event number first; while disabled it takes mouse presses without acting.
#include "core/windows/textedit.h"
#include "game/ui/widgets/window.h"

#include <set>

namespace ui {

class CEdit : public CWindowClass<CEdit, CFrameworkInput<TTextEdit>> {
public:
    static constexpr char kClassName[] = "CEdit";

    ~CEdit() override;

    // The plain window's post-creation, not the entry field's.
    void PostCreate(TWindowStyle& description) override;
    bool OnMouseButton(const TPoint& point, int button) override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnChar(int character) override;
    bool OnText(const TString& text) override;
    // Every edit is accepted; Enter is not an edit.
    bool AllowEdit(int kind, int character) override;
    // Notes the characters refused for want of a glyph or of room.
    bool FilterCharacter(int kind, unsigned codePoint) override;
    // An entry field takes no long press.
    bool OnLongPress(TPoint) override { return false; }

    // A window the field belongs with; not owned.
    virtual void SetLinked(TWindow* window);
    virtual bool IsEnabled();

    // The characters refused, typed or pasted, because the font cannot draw
    // them, and whether one was refused because the field was full, since
    // the refusals were last cleared.
    const std::set<unsigned>& GetUndrawable() const { return mUndrawable; }
    bool WasFull() const { return mWasFull; }
    void ClearRefusals();

    // The framework text window's press, release and move while enabled.
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

protected:
    // Every event is the field's own: it notes the number and goes on.
    bool IsEventHandled() override;

private:
    bool mEnabled = false;
    TWindow* mLinked = nullptr;
    std::set<unsigned> mUndrawable;
    bool mWasFull = false;
};

} // namespace ui
