#pragma once
// The quit confirmation shown while the social network's own dialog holds
// the game: a modal layer of its own that asks like the ordinary quit
// dialog and behaves like it. Its layout's buttons reach it through the
// global script functions "OnButtonQuit" and "OnButtonCancel", which the
// newest dialog binds to itself.
#include "core/windows/modalwindow.h"
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/iwindow.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CFacebookQuit : public CWindowClass<CFacebookQuit, TModalWindow>, public IWindow {
public:
    static constexpr char kClassName[] = "CFacebookQuit";

    // Gives every text, image and slider of the dialog one alpha.
    using CWindowFader = CWindow::CWindowFader;

    CFacebookQuit();
    // The script functions no longer reach a dialog that is gone.
    ~CFacebookQuit() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;

    virtual bool IsVisible() const;
    virtual void SetSubtreeAlpha(float alpha);
    // Pops the modal layers down to this dialog.
    virtual void OnFadedOut();

    bool IsUnderMouse() override;
    // Opens: the veil darkens and the background slides down over 16 ticks.
    void Show() override;
    void Hide() override;

    // The script functions' handlers: leave the game, or close the dialog.
    void OnButtonQuit();
    void OnButtonCancel();

    float GetFade() const { return mFade.mFade; }
    const TColor& GetVeil() const { return mFade.mDim; }

private:
    // Binds the script function's name to the handler on this dialog.
    void Bind(const char* name, void (CFacebookQuit::*handler)());
    void Unbind(const char* name);

    CDialogFade mFade{-2.0f};
    TWindow* mBackground = nullptr;
};

} // namespace ui
