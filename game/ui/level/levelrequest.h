#pragma once
// A noble's request: a speech bubble beside the noble's picture over a grey
// veil that darkens the whole view. The veil darkens in half a second of
// real time; only then does the Continue button appear, and pressing it
// fades everything out again.
#include "core/platform/color.h"
#include "game/ui/widgets/window.h"

class TButton;
class TImage;
class TText;

namespace engine {
class CObjective;
}

namespace ui {

class CLevelRequest : public CWindowClass<CLevelRequest, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelRequest";

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;

    // The objective whose request has come due: its message becomes the
    // bubble's text.
    virtual void SetRequest(engine::CObjective* request);

    float GetFade() const { return mT; }
    const TColor& GetColour() const { return mColour; }

private:
    CFrameClock mClock;
    TText* mText = nullptr;
    TImage* mBubble = nullptr;
    TImage* mNoble = nullptr;
    TButton* mContinue = nullptr;
    float mT = 0.0f;
    float mFadeSpeed = 0.0f;
    TColor mColour;
    TColor mColourFrom;
    TColor mColourTo;
};

} // namespace ui
