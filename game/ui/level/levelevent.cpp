// The letter that brings a level event's money change (a gift, a tax, a fine).
#include "game/ui/level/levelevent.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelcommitable.h"
#include "game/ui/level/leveloverlay.h"

namespace ui {

namespace {

// How long a letter waits before it opens by itself, and the far deadline
// that stands in for "never" once it is open.
constexpr float kAutoOpenDelay = 60.0f;
constexpr float kNoAutoOpen = 36000.0f;
// Counted from the start of one wobble to the start of the next. A wobble lasts about 1.6 seconds,
// so the papyrus then rests for about 6.4.
constexpr float kWobblePause = 8.0f;
constexpr float kTiltLimit = 0.5f;
constexpr float kTiltSpeed = 2.5f;
// Where the small papyrus waits: under the objectives, in from the
// screen's right edge by as much as its wobble swings a corner out, so
// that the whole letter stays in sight.
const TVec2 kCorner(716.0f, 86.0f);
// The floating money text rises this way over a second.
const TVec2 kMoneyFrom(350.0f, 260.0f);
const TVec2 kMoneyTo(350.0f, 200.0f);

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

void SetText(TWindow* window, const TString& text)
{
    if (TText* label = WindowCast<TText>(window, &TText::Create))
        label->SetLabel(text);
}

} // namespace

CLevelEvent::CLevelEvent()
{
    // Attaching brings the engine's changes to Notify. The destructor must detach again, or the
    // engine would keep a pointer to a destroyed window.
    Engine().Attach(this);
}

CLevelEvent::~CLevelEvent()
{
    Engine().Detach(this);
}

void CLevelEvent::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mNow = GameTime();
    mClock.Start(mNow);
    mDelta = 0.0f;
    mCurrent = TLetter();
    mPending = TLetter();
    mOpened = false;
    mMessagePositive = FindChild("Text_Message_Positive", -1);
    mMessageNegative = FindChild("Text_Message_Negative", -1);
    mSignaturePositive = FindChild("Text_Signature_Positive", -1);
    mSignatureNegative = FindChild("Text_Signature_Negative", -1);
    mPapyrusWindow = FindChild("Bitmap_Papyrus", -1);
    mContinueText = FindChild("Text_Continue", -1);
    mAccept = BindButton("Button_Accept");
    HideTexts();
    SetWindowVisible(mPapyrusWindow, false);
    // The image window stays hidden and only lends its texture, which Draw paints itself, because
    // the letter has to be scaled, tilted and moved.
    if (const TImage* papyrus = WindowCast<TImage>(mPapyrusWindow, &TImage::Create))
        mPapyrus = papyrus->GetTexture();
    const float width = mPapyrus ? static_cast<float>(mPapyrus->GetWidth()) : 0.0f;
    const float height = mPapyrus ? static_cast<float>(mPapyrus->GetHeight()) : 0.0f;
    mProgressRate = 0.9f;
    mScaleSmall = 0.2f;
    mScaleFull = 1.0f;
    mScale = mScaleSmall;
    mStart = kCorner;
    // Centres the full-size papyrus on the 800 by 600 screen and lifts it by 30. A texture of 400
    // by 300 ends at (200, 120).
    mEnd = TVec2((800.0f - width) / 2.0f, (600.0f - height) / 2.0f - 30.0f);
    mPosition = mStart;
    mColourStart = mColourEnd = mColour = TColor(1.0f, 1.0f, 1.0f, 1.0f);
    StartFrameTimer(*this);
}

void CLevelEvent::HideTexts()
{
    for (TWindow* window : {mMessagePositive, mMessageNegative, mSignaturePositive, mSignatureNegative,
                            mContinueText, static_cast<TWindow*>(mAccept)})
        SetWindowVisible(window, false);
}

bool CLevelEvent::IsNegative() const
{
    // A letter without a commitable, or with a value of zero, counts as positive and uses the
    // positive texts.
    return mCurrent.mCommitable && mCurrent.mCommitable->mValue < 0;
}

bool CLevelEvent::IsOpen()
{
    return mOpened && IsVisible();
}

// The first letter only waits in the corner. A second one becomes pending and opens the first,
// unless that is open already. A third applies the current letter, moves the pending one up and
// opens it, and takes the pending place itself. With A, B and C queued in turn and none closed, A
// is applied, B is open and C is pending.
void CLevelEvent::QueueEvent(engine::CLevelCommitable* commitable)
{
    // A letter already held is not queued twice: its money would count twice.
    if (!commitable || commitable == mCurrent.mCommitable || commitable == mPending.mCommitable)
        return;
    TLetter letter;
    letter.mPresent = true;
    if (commitable->mEvent) {
        letter.mMessage = commitable->mEvent->mMessage;
        letter.mSignature = commitable->mEvent->mSignature;
    }
    letter.mCommitable = commitable;
    if (mPending.mPresent) {
        Replace();
        mPending = letter;
        OpenLetter();
    } else if (mCurrent.mPresent) {
        mPending = letter;
        if (!mOpened)
            OpenLetter();
    } else {
        mCurrent = letter;
    }
    // The value -1 means that no deadline is set; the next OnTimer starts a full delay from its
    // own time. Each queued letter therefore restarts the wait.
    mAutoOpenTime = -1.0f;
    Engine().PlaySound(core::MakeId("EVTA"), false);
}

void CLevelEvent::Replace()
{
    if (mCurrent.mPresent)
        ApplyLetter(mCurrent);
    mCurrent = mPending;
    mPending = TLetter();
}

void CLevelEvent::ApplyLetter(const TLetter& letter)
{
    engine::CLevelCommitable* commitable = letter.mCommitable;
    // Without a commitable the amount is zero with a plus sign, and the null pointer is still
    // handed on to the level.
    const int32_t value = commitable ? commitable->mValue : 0;
    const bool negative = value < 0;
    // The most negative amount has no opposite; it shows one coin less.
    const int32_t amount = negative ? (value == INT32_MIN ? INT32_MAX : -value) : value;
    // The sign comes from the format, so the number itself must be positive: a value of -250
    // becomes the amount 250 with a minus in front.
    const TString text = TString::Format(negative ? "-%s" : "+%s", engine::CGameEngine::FormatNumber(amount).CStr());
    // The floating text needs the overlay, but the money does not: without an overlay the sound
    // and the change to the level still follow.
    if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay()) {
        overlay->AddText(1, core::MakeId(negative ? "FNTN" : "FNTP"), text, kMoneyFrom, kMoneyTo,
                         TColor(1.0f, 1.0f, 1.0f, 1.0f), TColor(1.0f, 1.0f, 1.0f, 0.7f), 1.0f);
    }
    Engine().PlaySound(core::MakeId(negative ? "EVTC" : "EVTD"), false);
    if (engine::CLevel* level = engine::CGameEngine::GetLevel())
        level->ApplyCommitable(commitable);
}

void CLevelEvent::Show()
{
    mTilt = 0.0f;
    mTiltSpeed = kTiltSpeed;
    mWobbling = false;
    // The first wobble comes one second after the window is shown, not after the full pause.
    mNextWobble = GameTime() + 1.0f;
    mTiltSwings = 0.0f;
    CWindow::Show();
}

void CLevelEvent::OpenLetter()
{
    if (!mCurrent.mPresent)
        return;
    const int32_t value = mCurrent.mCommitable ? mCurrent.mCommitable->mValue : 0;
    TString message = LookupString(mCurrent.mMessage);
    // Each star in the message text is filled with the money, sign and all, since the signed value
    // is passed to the formatter.
    message.Replace("*", engine::CGameEngine::FormatMoney(value), TString::kReplaceAll);
    const TString signature = LookupString(mCurrent.mSignature);
    const bool negative = IsNegative();
    SetText(negative ? mMessageNegative : mMessagePositive, message);
    SetText(negative ? mSignatureNegative : mSignaturePositive, signature);
    GetWindowManager().HideBuildPanel();
    // The texts are filled now but stay hidden while the papyrus grows; OnTimer shows the fitting
    // pair once the unrolling ends.
    HideTexts();
    mProgress = 0.0f;
    mColour = mColourStart;
    mPosition = mStart;
    mScale = mScaleSmall;
    mOpened = true;
    // The clock starts anew with the letter, so that time passed before it opened does not push
    // the unrolling forward.
    mNow = GameTime();
    mClock.Start(mNow);
    Open();
}

// Closing takes effect in a fixed order: the money is applied, the event goes out while mCurrent
// still holds the letter, and only then is the letter cleared. A pending letter moves up and the
// window stays visible, but mOpened remains false, so that letter waits in the corner instead of
// unrolling at once.
void CLevelEvent::Hide()
{
    mOpened = false;
    if (!mCurrent.mPresent) {
        CWindow::Hide();
        return;
    }
    ApplyLetter(mCurrent);
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventLetterClosed, this));
    mCurrent = TLetter();
    if (mPending.mPresent) {
        mCurrent = mPending;
        mPending = TLetter();
        // The base class's Show is called on purpose here: the one of this class would reset the
        // tilt and the wobble times.
        CWindow::Show();
    } else {
        CWindow::Hide();
    }
    HideTexts();
}

void CLevelEvent::OnAction(TWindow* button)
{
    if (!button || button->GetName() != TString("Button_Accept"))
        return;
    // The letter closes only if DispatchEvent answers true; otherwise it stays open and its money
    // is not applied.
    if (Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventButtonPressed, button)))
        Hide();
}

bool CLevelEvent::OnMouseDown(TPoint point)
{
    if (mOpened) {
        // A click during the unrolling is taken but does nothing, so a letter cannot be closed
        // before its text has appeared.
        if (mProgress >= 1.0f)
            Hide();
        return true;
    }
    if (!mCurrent.mPresent || !mPapyrus)
        return false;
    // The hit area is the small papyrus without its tilt. A texture of 400 by 300 at scale 0.2
    // gives 80 by 60, so clicks count from (716, 86) to (796, 146).
    const float right = kCorner.x + mScaleSmall * static_cast<float>(mPapyrus->GetWidth());
    const float bottom = kCorner.y + mScaleSmall * static_cast<float>(mPapyrus->GetHeight());
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    if (x < kCorner.x || x > right || y < kCorner.y || y > bottom)
        return false;
    OpenLetter();
    return true;
}

void CLevelEvent::Notify(const engine::CGameEngineChanges& changes)
{
    // Closing the open letter applies its money during this notification. A letter that still
    // waits in the corner is left as it is.
    if ((changes.mFlags & engine::CGameEngineChanges::kCheckpointSaving) && mOpened)
        Hide();
}

bool CLevelEvent::OnTimer()
{
    mNow = GameTime();
    mDelta = mClock.Step(mNow);
    if (mCurrent.mPresent) {
        if (mAutoOpenTime == -1.0f) {
            mAutoOpenTime = mNow + kAutoOpenDelay;
        } else if (mNow >= mAutoOpenTime) {
            // With two letters held when the time runs out, the current one is applied without
            // being opened and the pending one is unrolled.
            if (mPending.mPresent)
                Replace();
            OpenLetter();
            mAutoOpenTime = mNow + kNoAutoOpen;
        }
    }
    if (mNow >= mNextWobble) {
        mWobbling = true;
        mNextWobble = mNow + kWobblePause;
        mTiltSwings = 0.0f;
    }
    if (mWobbling) {
        mTilt += mTiltSpeed * mDelta;
        if (mTilt >= kTiltLimit) {
            mTilt = kTiltLimit;
            mTiltSpeed = -mTiltSpeed;
        } else if (mTilt <= -kTiltLimit) {
            mTilt = -kTiltLimit;
            mTiltSpeed = -mTiltSpeed;
            mTiltSwings += 1.0f;
        }
        // The tilt runs from 0 to 0.5, down to -0.5, up and down once more, and stops on its way
        // back through zero. Both lows have then been counted, and the speed has been reversed
        // four times, so the next wobble starts in the same direction.
        if (mTilt > 0.0f && mTiltSwings == 2.0f) {
            mTilt = 0.0f;
            mWobbling = false;
        }
    }
    if (mOpened) {
        mProgress += mProgressRate * mDelta;
        // At a rate of 0.9 the unrolling takes about 1.1 seconds. Clamping to exactly 1 also lets
        // OnMouseDown accept the closing click.
        if (mProgress > 1.0f) {
            mProgress = 1.0f;
            const bool negative = IsNegative();
            SetWindowVisible(negative ? mMessageNegative : mMessagePositive, true);
            SetWindowVisible(negative ? mSignatureNegative : mSignaturePositive, true);
            SetWindowVisible(mContinueText, true);
            SetWindowVisible(mAccept, true);
        }
        mColour = MixColour(mColourStart, mColourEnd, mProgress);
        mPosition = TVec2(mStart.x + (mEnd.x - mStart.x) * mProgress, mStart.y + (mEnd.y - mStart.y) * mProgress);
        mScale = mScaleSmall + (mScaleFull - mScaleSmall) * mProgress;
    }
    return true;
}

void CLevelEvent::Draw()
{
    if (!mPapyrus)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    TPoint own{0, 0};
    ClientToScreen(own);
    const float width = static_cast<float>(mPapyrus->GetWidth());
    const float height = static_cast<float>(mPapyrus->GetHeight());
    // The texture is drawn about its centre: the centre goes where the
    // scaled top-left corner asks.
    const auto draw = [&](TVec2 corner, float scale, float tilt, const TColor& colour) {
        TDrawParams params(TVec2(), colour.mAlpha, scale);
        params.mTransform.Rotate(tilt);
        // The transform is relative to the window, so its screen origin is taken off. For the
        // corner 716, scale 0.2 and a width of 400, the centre lies at 716 + 40 = 756 on the
        // screen.
        params.mTransform.m[2][0] = corner.x + scale * width / 2.0f - static_cast<float>(own.x);
        params.mTransform.m[2][1] = corner.y + scale * height / 2.0f - static_cast<float>(own.y);
        params.mColor = TColor(colour.mRed, colour.mGreen, colour.mBlue, 1.0f);
        mPapyrus->Draw(params);
    };
    // Both can be drawn in one frame: the small papyrus then stands for the pending letter, while
    // the open one is drawn after it and so lies on top.
    if (!mOpened || mPending.mPresent)
        draw(kCorner, mScaleSmall, mTilt, mColourStart);
    if (mOpened)
        draw(mPosition, mScale, 0.0f, mColour);
}

} // namespace ui
