// A noble's request.
#include "game/ui/level/levelrequest.h"

#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/objectives.h"
#include "game/engine/objective.h"

namespace ui {

namespace {

// Runs a message window by one number, mT, that moves between 0 and 1. Show and Hide set its start
// and the sign of mFadeSpeed; OnTimer then moves it, mixes the veil's colour from it and gives the
// text, bubble and picture the same alpha. Passing 1 brings out the button, and falling below 0
// really hides the window.
constexpr float kFadeSpeed = 2.0f;
const TColor kVeilFrom(128.0f / 255.0f, 136.0f / 255.0f, 150.0f / 255.0f, 0.0f);
const TColor kVeilTo(128.0f / 255.0f, 136.0f / 255.0f, 150.0f / 255.0f, 210.0f / 255.0f);

} // namespace

void CLevelRequest::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(InterfaceTime());
    mText = WindowCast<TText>(FindChild("Text_Chat_Bobble", -1), &TText::Create);
    mBubble = WindowCast<TImage>(FindChild("Bitmap_Chat_Bubble", -1), &TImage::Create);
    mNoble = WindowCast<TImage>(FindChild("Bitmap_Noble_Neutral", -1), &TImage::Create);
    mContinue = BindButton("Button_Continue");
    // The base version is called because this class's own Hide only starts a fade, which needs the
    // frame timer that Show starts.
    CWindow::Hide();
}

void CLevelRequest::SetRequest(engine::CObjective* request)
{
    if (mText && request && request->mDefinition)
        mText->SetLabel(LookupString(request->mDefinition->mMessage));
}

void CLevelRequest::Show()
{
    SetWindowVisible(mNoble, true);
    SetWindowVisible(mContinue, false);
    Open();
    mT = 0.0f;
    mFadeSpeed = kFadeSpeed;
    mColourFrom = kVeilFrom;
    mColourTo = kVeilTo;
    mClock.Start(InterfaceTime());
    // Run once by hand so that the colour and the alphas already match mT = 0 before the first
    // frame is drawn, instead of keeping those of an earlier fade.
    OnTimer();
    StartFrameTimer(*this);
}

void CLevelRequest::Hide()
{
    SetWindowVisible(mContinue, false);
    mT = 1.0f;
    mFadeSpeed = -kFadeSpeed;
}

void CLevelRequest::OnAction(TWindow* button)
{
    if (button && button->GetName() == TString("Button_Continue"))
        Hide();
}

bool CLevelRequest::OnTimer()
{
    const float step = mClock.Step(InterfaceTime());
    if (!IsWindowVisible(this))
        return true;
    mT += mFadeSpeed * step;
    if (mT > 1.0f) {
        mT = 1.0f;
        SetWindowVisible(mContinue, true);
    } else if (mT < 0.0f) {
        mT = 0.0f;
        CWindow::Hide();
    }
    mColour = MixColour(mColourFrom, mColourTo, mT);
    for (TWindow* window : {static_cast<TWindow*>(mText), static_cast<TWindow*>(mBubble),
                            static_cast<TWindow*>(mNoble)})
        SetWindowAlpha(window, mColour.mAlpha);
    return true;
}

void CLevelRequest::Draw()
{
    DrawScreenCover(mColour);
    CWindow::Draw();
}

} // namespace ui
