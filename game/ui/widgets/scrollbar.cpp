// A scroll bar made of a framework slider and two step buttons.
#include "game/ui/widgets/scrollbar.h"

#include "core/windows/message.h"
#include "core/windows/slider.h"
#include "game/ui/widgets/scrollbarbutton.h"

#include <algorithm>

namespace ui {

// Keeps its position as the slider's fraction and converts it to an integer between mMin and mMax
// on each reading. The wheel and the step buttons go through SetPosition, which clamps the value,
// sets the slider and calls the owner; the slider's own change message reaches the owner through
// HandleMessage. The children are looked up once here, and each may be missing.
void CScrollbar::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mOwner = nullptr;
    mSlider = WindowCast<TSlider>(FindChild("Slider_Scroller", -1), &TSlider::Create);
    if (mSlider)
        mSlider->SetValue(0.0f, true);
    mUpButton = WindowCast<CScrollbarButton>(FindChild("Button_ScrollUp", -1));
    mDownButton = WindowCast<CScrollbarButton>(FindChild("Button_ScrollDown", -1));
    for (CScrollbarButton* button : {mUpButton, mDownButton}) {
        if (button) {
            button->Attach(this, button == mUpButton ? CScrollbarButton::kUp : CScrollbarButton::kDown);
            button->SetAction(new CAction(this));
        }
    }
}

bool CScrollbar::HandleMessage(TMessage* message)
{
    if (message->mType != kSliderValChanged)
        return CWindow::HandleMessage(message);
    if (mOwner)
        mOwner->OnScrollbarMoved(this);
    return true;
}

int CScrollbar::GetPosition() const
{
    const float fraction = mSlider ? mSlider->GetValue() : 0.0f;
    // The cast drops the remainder: a fraction of 0.259 in a range of 0 to 100 reads as 25.
    // Without a slider the position is mMin.
    return mMin + static_cast<int>(fraction * static_cast<float>(mMax - mMin));
}

int CScrollbar::SetPosition(int value)
{
    if (mLocked)
        return GetPosition();
    // std::clamp needs its lower bound first, so the bounds are sorted here; a reversed range
    // still works. With mMin 100 and mMax 0, position 25 gives the fraction 0.75, which reads back
    // as 25.
    const int position = std::clamp(value, std::min(mMin, mMax), std::max(mMin, mMax));
    if (mSlider) {
        // A range of a single value would divide by zero.
        const float fraction = mMax == mMin ? 0.0f
                                            : static_cast<float>(position - mMin) / static_cast<float>(mMax - mMin);
        mSlider->SetValue(fraction, false);
    }
    if (mOwner)
        mOwner->OnScrollbarMoved(this);
    return position;
}

void CScrollbar::SetRange(int min, int max)
{
    if (mLocked)
        return;
    // Read before the bounds change, because the slider only holds a fraction. At 50 in 0 to 100,
    // widening to 0 to 200 keeps 50 by setting the fraction to 0.25; read afterwards, the old
    // fraction would give 100.
    const int position = GetPosition();
    mMin = min;
    mMax = max;
    SetPosition(position);
}

bool CScrollbar::OnWheelDown()
{
    // SetPosition clamps, so a turn at the end of the range leaves the bar there.
    SetPosition(GetPosition() + mStep);
    return true;
}

bool CScrollbar::OnWheelUp()
{
    SetPosition(GetPosition() - mStep);
    return true;
}

void CScrollbar::OnScrollbarMoved(CScrollbar*) { }

void CScrollbar::OnAction(TWindow*) { }

} // namespace ui
