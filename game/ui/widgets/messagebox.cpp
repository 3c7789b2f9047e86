// The game's modal message box.
#include "game/ui/widgets/messagebox.h"

#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/button.h"

namespace ui {

namespace {

// Opening and closing each take half a second.
constexpr float kFadeRate = 2.0f;
// The box slides down this far while it opens.
constexpr float kSlide = 20.0f;
// The veil behind an open box.
constexpr TColor kDimClear(0.0f, 0.0f, 0.0f, 0.0f);
constexpr TColor kDimOpen(0.0f, 0.0f, 0.0f, 0.6f);

// Linear and not clamped: t = 0 gives from, t = 1 gives to. OnTimer keeps the fade it passes
// within 0 to 1.
float Between(float from, float to, float t)
{
    return from + (to - from) * t;
}

TColor Between(const TColor& from, const TColor& to, float t)
{
    return TColor(Between(from.mRed, to.mRed, t), Between(from.mGreen, to.mGreen, t),
                  Between(from.mBlue, to.mBlue, t), Between(from.mAlpha, to.mAlpha, t));
}

} // namespace

// Takes the background's laid-out corner as the end of the slide and puts the start 20 pixels
// higher: a background with its top at 200 starts at 180. Children that are not found stay null,
// which the later uses allow for.
void CMessagebox::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mKind = 1;
    mResult = kNoAnswer;
    mBackground = FindChild("Bitmap_Background", -1);
    mTitleText = WindowCast<TText>(FindChild("Text_Title", -1), &TText::Create);
    mMessageText = WindowCast<TText>(FindChild("Text_Message", -1), &TText::Create);
    mAcceptButton = WindowCast<CButton>(BindButton("Button_Message_Accept"));
    mYesButton = WindowCast<CButton>(BindButton("Button_Message_Yes"));
    mNoButton = WindowCast<CButton>(BindButton("Button_Message_No"));
    if (mBackground) {
        const TRect& rect = mBackground->GetRect();
        mPosTo = TVec3(static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop), 0.0f);
        mPosFrom = TVec3(mPosTo.x, mPosTo.y - kSlide, 0.0f);
        mPos = mPosTo;
    }
    // The base version on purpose: this class's own Hide would start a fade-out and resume a game
    // that this box has not paused.
    CWindow::Hide();
}

void CMessagebox::SetTitle(const TString& title)
{
    mTitle = title;
}

// Only stored, like the title: the labels take both texts in Show, so a box already open keeps
// showing the old ones.
void CMessagebox::SetMessage(const TString& message)
{
    mMessage = message;
}

void CMessagebox::SetOwner(IWindow* owner)
{
    mOwner = owner;
}

// Takes effect at the next Show. A kind other than 1 or 2 leaves the three buttons as they were.
void CMessagebox::SetKind(int kind)
{
    mKind = kind;
}

void CMessagebox::Show()
{
    mResult = kNoAnswer;
    if (mKind == 1) {
        SetWindowVisible(mAcceptButton, true);
        SetWindowVisible(mYesButton, false);
        SetWindowVisible(mNoButton, false);
    } else if (mKind == 2) {
        SetWindowVisible(mAcceptButton, false);
        SetWindowVisible(mYesButton, true);
        SetWindowVisible(mNoButton, true);
    }
    if (mTitleText)
        mTitleText->SetLabel(mTitle);
    if (mMessageText)
        mMessageText->SetLabel(mMessage);
    mFade = 0.0f;
    mFadeRate = kFadeRate;
    mDimFrom = kDimClear;
    mDimTo = kDimOpen;
    // Restarted here so that the first step does not include the time the box spent closed, which
    // would finish the fade at once.
    mClock.Start(InterfaceTime());
    // Open rather than CWindow::Show, which would clear mOpen; with it set, the base mouse
    // handlers report their input as handled.
    Open();
    // Run once by hand, so that the box is already transparent and at the top of its slide before
    // it is first drawn. It must follow Open, because OnTimer does nothing for a hidden box.
    OnTimer();
    engine::GetGameEngine().PauseGame();
    GetWindowManager().StartFadeIn(kFadeRate, false);
    StartFrameTimer(*this);
}

void CMessagebox::Hide()
{
    // The fade turns round from where it stands: a box closed at 0.5 needs another quarter of a
    // second. It stays visible until OnTimer takes the fade below 0.
    if (mFadeRate >= 0.0f)
        mFadeRate = -kFadeRate;
    engine::GetGameEngine().ResumeGame();
}

void CMessagebox::OnAction(TWindow* button)
{
    // A player's answer, seen by a running tutorial first.
    const tutorials::CCustomEvent answered(tutorials::kEventMessageBoxAnswered, this);
    // When the dispatch returns false the press is dropped: the result stays kNoAnswer and the box
    // stays open.
    if (!button || !engine::GetGameEngine().DispatchEvent(answered))
        return;
    const TString& name = button->GetName();
    if (name == TString("Button_Message_Accept"))
        mResult = kAccept;
    else if (name == TString("Button_Message_Yes"))
        mResult = kYes;
    else if (name == TString("Button_Message_No"))
        mResult = kNo;
    else
        return;
    Hide();
    GetWindowManager().StartFadeOut(-kFadeRate, false);
}

void CMessagebox::CloseAndNotify()
{
    // Hidden before the owner is told, so that an owner may show the box again from within its
    // callback without that being undone here.
    CWindow::Hide();
    // The openers always name an owner; a box without one just closes.
    if (mOwner)
        mOwner->OnMessageBoxClosed(this);
}

bool CMessagebox::OnTimer()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    if (!IsVisible())
        return true;
    mFade += mFadeRate * mDelta;
    if (mFade > 1.0f)
        mFade = 1.0f;
    // Strictly below 0: the run made by Show can leave the fade at exactly 0, and that must not
    // close the box.
    if (mFade < 0.0f) {
        mFade = 0.0f;
        // The owner may leave the screen (and this box with it) when told;
        // a closed box has nothing more to move.
        CloseAndNotify();
        return true;
    }
    // Veil and place follow the same fade: at 0.5 the veil's opacity is 0.3 and a box sliding from
    // 180 to 200 stands at 190.
    mDim = Between(mDimFrom, mDimTo, mFade);
    mPos.x = Between(mPosFrom.x, mPosTo.x, mFade);
    mPos.y = Between(mPosFrom.y, mPosTo.y, mFade);
    if (mBackground)
        mBackground->MoveTo(static_cast<int>(mPos.x), static_cast<int>(mPos.y));
    SetSubtreeAlpha(mFade);
    return true;
}

void CMessagebox::Draw()
{
    // Drawn before the window itself, so that the veil lies behind the box.
    DrawScreenCover(mDim);
    CWindow::Draw();
}

} // namespace ui
