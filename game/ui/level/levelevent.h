#pragma once
// The letter that brings a level event's money change (a gift, a tax, a
// fine). It waits as a small tilted papyrus in the top-right corner,
// wobbling now and then; a click on it, a second letter or a minute of
// waiting unrolls it to the middle of the screen with the event's message;
// closing it applies the money, which rises as a floating text. At most two
// letters are held: the current one and one pending. A letter that is
// replaced before it was closed is applied as it goes, so no money is lost.
#include "core/platform/color.h"
#include "core/platform/string.h"
#include "core/platform/vec.h"
#include "game/engine/observer.h"
#include "game/ui/widgets/window.h"

#include <memory>

class TButton;
class TTexture;

namespace engine {
class CLevelCommitable;
}

namespace ui {

class CLevelEvent : public CWindowClass<CLevelEvent, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CLevelEvent";

    struct TLetter {
        bool mPresent = false;
        TString mMessage;
        TString mSignature;
        engine::CLevelCommitable* mCommitable = nullptr;
    };

    CLevelEvent();
    ~CLevelEvent() override;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsOpen() override;
    void Show() override;
    // Closes the current letter and applies its money.
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;
    void Notify(const engine::CGameEngineChanges& changes) override;

    // A letter for the event's pending money change.
    virtual void QueueEvent(engine::CLevelCommitable* commitable);

    const TLetter& GetCurrent() const { return mCurrent; }
    const TLetter& GetPending() const { return mPending; }
    bool IsOpened() const { return mOpened; }
    float GetProgress() const { return mProgress; }
    float GetTilt() const { return mTilt; }

private:
    // Unrolls the current letter.
    void OpenLetter();
    // The current letter's money: applied, floating over the view, with its
    // sound.
    void ApplyLetter(const TLetter& letter);
    // The pending letter takes the current one's place; the current one is
    // applied first.
    void Replace();
    void HideTexts();
    bool IsNegative() const;

    CFrameClock mClock;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mAutoOpenTime = -1.0f;
    TLetter mPending;
    TLetter mCurrent;
    bool mOpened = false;
    float mTilt = 0.0f;
    float mTiltSpeed = 0.0f;
    float mTiltSwings = 0.0f;
    bool mWobbling = false;
    float mNextWobble = 0.0f;
    float mProgress = 0.0f;
    float mProgressRate = 0.9f;
    float mScaleSmall = 0.2f;
    float mScaleFull = 1.0f;
    float mScale = 0.2f;
    TVec2 mPosition;
    TVec2 mStart;
    TVec2 mEnd;
    TColor mColourStart;
    TColor mColourEnd;
    TColor mColour;

    TWindow* mMessagePositive = nullptr;
    TWindow* mMessageNegative = nullptr;
    TWindow* mSignaturePositive = nullptr;
    TWindow* mSignatureNegative = nullptr;
    TWindow* mPapyrusWindow = nullptr;
    TWindow* mContinueText = nullptr;
    TButton* mAccept = nullptr;
    std::shared_ptr<TTexture> mPapyrus;
};

} // namespace ui
