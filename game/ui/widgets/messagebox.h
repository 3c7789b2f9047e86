#pragma once
// The game's modal message box: a title, a message and either one Accept
// button (kind 1) or Yes and No (kind 2). It slides down and fades in over a
// darkening veil while the game is paused; once the player has answered it
// fades out and only then tells its owner, who reads the answer.
#include "core/platform/color.h"
#include "core/platform/vec.h"
#include "game/ui/widgets/window.h"

class TText;

namespace ui {

class CButton;

class CMessagebox : public CWindowClass<CMessagebox, CWindow> {
public:
    static constexpr char kClassName[] = "CMessagebox";
    // The answers.
    static constexpr int kNoAnswer = 0;
    static constexpr int kAccept = 1;
    static constexpr int kYes = 2;
    static constexpr int kNo = 3;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;

    virtual void SetTitle(const TString& title);
    virtual void SetMessage(const TString& message);
    // Told when the box has closed; not owned.
    virtual void SetOwner(IWindow* owner);
    virtual void SetKind(int kind);
    virtual int GetResult() const { return mResult; }
    virtual TString GetTitle() const { return mTitle; }
    virtual TString GetMessage() const { return mMessage; }
    // Hides the box and tells the owner, when there is one.
    virtual void CloseAndNotify();

    void Show() override;
    // Starts the fade-out (once) and resumes the game (every time).
    void Hide() override;
    void OnAction(TWindow* button) override;

    IWindow* GetOwner() const { return mOwner; }
    int GetKind() const { return mKind; }
    float GetFade() const { return mFade; }
    const TColor& GetDim() const { return mDim; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = 0.0f;
    TVec3 mPos;
    TVec3 mPosFrom;
    TVec3 mPosTo;
    TColor mDim;
    TColor mDimFrom;
    TColor mDimTo;
    int mKind = 1;
    int mResult = kNoAnswer;
    TString mTitle;
    TString mMessage;
    // Children, not owned.
    TText* mTitleText = nullptr;
    TText* mMessageText = nullptr;
    CButton* mAcceptButton = nullptr;
    CButton* mYesButton = nullptr;
    CButton* mNoButton = nullptr;
    TWindow* mBackground = nullptr;
    IWindow* mOwner = nullptr;
};

} // namespace ui
