// Scrolls a tall content window (the scroller) inside a view with a slider (the
// scroll bar).
#include "core/services/social/fbui_scrollpane.h"

#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/slider.h"
#include "core/windows/windowstyle.h"

#include <algorithm>

namespace WYFacebook {

namespace {

// Keeps the position of a tall content window and the value of a slider in step. A slider change
// places the content, while a page click moves the content first and then sets the slider to
// match. The content's top runs from 0, its beginning in view, down to the view's height minus its
// own. The parts are looked up by name at every use, and a step whose parts are missing does
// nothing.
TSlider* AsSlider(TWindow* window)
{
    return window && window->IsKindOf(&TSlider::Create) ? static_cast<TSlider*>(window) : nullptr;
}

} // namespace

TWindow* TFBUI_ScrollPane::Create()
{
    return new TFBUI_ScrollPane;
}

TString TFBUI_ScrollPane::GetClassName() const
{
    return "TFBUI_ScrollPane";
}

bool TFBUI_ScrollPane::IsKindOf(TWindowCreator id) const
{
    return id == &TFBUI_ScrollPane::Create || TWindow::IsKindOf(id);
}

void TFBUI_ScrollPane::PostCreate(TWindowStyle& description)
{
    // The names must be known before UpdateScrollbar below, which finds the parts by them.
    mPageAmount = description.GetInt("pagebuttonamount", 1);
    mScrollBarName = description.GetString("scrollbar", "scrollbar");
    mScrollerName = description.GetString("scroller", "scroller");
    mViewName = description.GetString("window", "window");
    TWindow::PostCreate(description);
    UpdateScrollbar();
    if (TModalWindow* modal = GetModalParent())
        modal->SetDefaultFocus(this);
}

bool TFBUI_ScrollPane::HandleMessage(TMessage* message)
{
    switch (message->mType) {
    case kSliderValChanged:
        if (!(message->mName == mScrollBarName))
            return false;
        ScrollToSlider();
        return true;
    case kSliderPageUp:
    case kSliderPageDown:
        // A positive amount moves the content down, towards its beginning: with a page of 40, page
        // up takes a top of -100 to -60.
        ScrollBy(message->mType == kSliderPageUp ? GetPageAmount() : -GetPageAmount());
        // The pane is also its modal window's default focus, which is
        // offered what its ancestors leave: its own scroll bar's page click,
        // passed on, would page a second time. Other sliders' clicks go on.
        return message->mName == mScrollBarName;
    default:
        return false;
    }
}

void TFBUI_ScrollPane::ScrollToSlider()
{
    TSlider* slider = AsSlider(Part(mScrollBarName));
    TWindow* scroller = Part(mScrollerName);
    TWindow* view = Part(mViewName);
    if (!slider || !scroller || !view)
        return;
    const int range = scroller->GetHeight() - view->GetHeight();
    // Content 500 high in a view of 200 has a range of 300, so a value of 0.5 puts the top at
    // -150. Content that fits goes to 0.
    const int top = range > 0 ? -static_cast<int>(slider->GetValue() * static_cast<float>(range)) : 0;
    scroller->MoveTo(scroller->GetRect().mLeft, top);
}

void TFBUI_ScrollPane::ScrollBy(int delta)
{
    TWindow* scroller = Part(mScrollerName);
    TWindow* view = Part(mViewName);
    // Also keeps the clamp below valid, since its lower bound must not exceed 0. With heights 500
    // and 200 the top stays within -300 and 0, so -280 moved by -40 stops at -300.
    if (!scroller || !view || scroller->GetHeight() <= view->GetHeight())
        return;
    const int top = std::clamp(scroller->GetRect().mTop + delta, view->GetHeight() - scroller->GetHeight(), 0);
    scroller->MoveTo(scroller->GetRect().mLeft, top);
    SyncSlider();
}

void TFBUI_ScrollPane::SyncSlider()
{
    TSlider* slider = AsSlider(Part(mScrollBarName));
    TWindow* scroller = Part(mScrollerName);
    TWindow* view = Part(mViewName);
    // Equal heights would make the division below one by zero.
    if (!slider || !scroller || !view || scroller->GetHeight() <= view->GetHeight())
        return;
    const float value = -static_cast<float>(scroller->GetRect().mTop) /
                        static_cast<float>(scroller->GetHeight() - view->GetHeight());
    // Set silently, so that the change does not come back as a message and place the content
    // again.
    slider->SetValue(std::clamp(value, 0.0f, 1.0f), true);
}

void TFBUI_ScrollPane::UpdateScrollbar()
{
    TWindow* bar = Part(mScrollBarName);
    TWindow* scroller = Part(mScrollerName);
    TWindow* view = Part(mViewName);
    if (!bar || !scroller || !view)
        return;
    if (view->GetHeight() >= scroller->GetHeight()) {
        bar->SetFlags(bar->GetFlags() & ~kWindowVisible);
        return;
    }
    bar->SetFlags(bar->GetFlags() | kWindowVisible);
    // Showing and hiding works on a window of any kind, but only a real slider has a value to
    // reset.
    if (TSlider* slider = AsSlider(bar))
        slider->SetValue(0.0f, true);
}

} // namespace WYFacebook
