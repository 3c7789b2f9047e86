#pragma once
// A scroll bar made of a framework slider and two step buttons. It keeps an
// integer position within a range and tells its owner window of every
// change of it.
#include "game/ui/widgets/window.h"

class TSlider;

namespace ui {

class CScrollbarButton;

class CScrollbar : public CWindowClass<CScrollbar, CWindow> {
public:
    static constexpr char kClassName[] = "CScrollbar";

    // Finds the slider "Slider_Scroller" (moved to 0 without telling
    // anyone) and the buttons "Button_ScrollUp" and "Button_ScrollDown".
    void PostCreate(TWindowStyle& description) override;
    // A moved slider (message type 9) is reported to the owner.
    bool HandleMessage(TMessage* message) override;

    int GetPosition() const;
    // Clamps the value to the range, moves the slider and tells the owner;
    // returns the position taken. A locked bar keeps its position.
    int SetPosition(int value);
    // Keeps the position, clamped to the new range; not while locked.
    void SetRange(int min, int max);
    void SetLocked(bool locked) { mLocked = locked; }
    // Set by CWindow::AttachScrollbar; told of every change.
    void SetOwner(IWindow* owner) { mOwner = owner; }
    int GetStep() const { return mStep; }
    int GetRepeatInterval() const { return mRepeatInterval; }
    int GetRepeatDelay() const { return mRepeatDelay; }

    // The wheel towards the user raises the position by a step, away from
    // the user lowers it; always taken.
    bool OnWheelDown() override;
    bool OnWheelUp() override;
    // The buttons step the bar themselves.
    void OnScrollbarMoved(CScrollbar* scrollbar) override;
    void OnAction(TWindow* button) override;

private:
    bool mLocked = false;
    int mStep = 10;
    int mRepeatInterval = 50;
    int mRepeatDelay = 500;
    int mMax = 100;
    int mMin = 0;
    IWindow* mOwner = nullptr;
    // Children, not owned.
    TSlider* mSlider = nullptr;
    CScrollbarButton* mUpButton = nullptr;
    CScrollbarButton* mDownButton = nullptr;
};

} // namespace ui
