#pragma once
// Scrolls a tall content window (the scroller) inside a view with a slider
// (the scroll bar): the slider's value places the content, and clicks on
// its track page by a fixed amount.
#include "core/windows/window.h"

namespace WYFacebook {

class TFBUI_ScrollPane : public TWindow {
public:
    static TWindow* Create();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // "pagebuttonamount" (1): pixels per page; "scrollbar", "scroller",
    // "window": the names of the slider, the content and the view.
    void PostCreate(TWindowStyle& description) override;
    bool HandleMessage(TMessage* message) override;
    virtual int GetPageAmount() const { return mPageAmount; }

    // Moves the content by the pixels, kept within the view, and the
    // slider with it.
    void ScrollBy(int delta);
    // Places the content where the slider's value says.
    void ScrollToSlider();
    // Sets the slider, silently, to where the content stands.
    void SyncSlider();
    // Shows the scroll bar only while the content is taller than the view,
    // at value 0; the content stays where it is.
    void UpdateScrollbar();

private:
    TWindow* Part(const TString& name) { return FindChild(name, -1); }

    int mPageAmount = 1;
    TString mScrollBarName;
    TString mScrollerName;
    TString mViewName;
};

} // namespace WYFacebook
