#pragma once
// The game's button: a framework button that also offers the game's window
// interface. It handles each screen-manager event once, plays the game's
// hover and press sounds, can be disabled (it then takes presses without
// acting) and can show a "not in use" picture over itself.
#include "core/windows/button.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CButton : public CWindowClass<CButton, CFrameworkInput<TButton>> {
public:
    static constexpr char kClassName[] = "CButton";

    // Alpha for the texts and images of a button's subtree.
    class CWindowFader : public CWindow::CWindowFader {
    public:
        explicit CWindowFader(float alpha) : CWindow::CWindowFader(alpha, false) { }
    };

    ~CButton() override;

    // Finds "Button_Text" and "Bitmap_NotUse" (hidden), sets the sounds and
    // enables the button.
    void PostCreate(TWindowStyle& description) override;
    bool OnMouseButton(const TPoint& point, int button) override;
    // The shown state changes; the "not in use" picture stays as it was.
    void SetState(int state) override;

    virtual void SetSubtreeAlpha(float alpha);
    // The text of "Button_Text", when there is one.
    virtual void SetText(const TString& text);
    // False while hidden; else the screen rectangle, every edge included.
    virtual bool ContainsPoint(TPoint point);
    virtual bool IsVisible();
    // A disabled button shows its disabled state and takes presses without
    // acting.
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled();
    virtual bool IsNotUse();
    // Shows or hides "Bitmap_NotUse".
    virtual void SetNotUse(bool notUse);
    // A button that spends money: once the level is over it takes no press
    // and shows that it cannot act, as it shows while the player cannot pay.
    void SetSpending(bool levelOver, bool tooDear);

    // The framework button's press, release and move while enabled.
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    static constexpr char kHoverSound[] = "audio/sounds/sound_mouse_button_over?group=1";
    static constexpr char kPressSound[] = "audio/sounds/sound_mouse_button_down?group=1";

private:
    bool mEnabled = false;
    bool mNotUse = false;
    // Children, not owned.
    TWindow* mButtonText = nullptr;
    TWindow* mNotUseBitmap = nullptr;
};

} // namespace ui
