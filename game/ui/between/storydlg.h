#pragma once
// The story window of dialogues: over the element's background a character
// on each side in the expression the line names, and the line's text rising
// into place. A character that changes sides or persons slides 35 pixels,
// one that changes expression cross-fades.
#include "game/ui/between/storyvignettewindow.h"

namespace core {
class CStoryCharacterExpression;
class CStoryDlg;
} // namespace core

namespace ui {

class CStoryDlg : public CWindowClass<CStoryDlg, CStoryVignetteWindow> {
public:
    static constexpr char kClassName[] = "CStoryDlg";
    // Where the characters' registration points stand once fully shown,
    // and how far they slide in.
    static constexpr float kLeftX = 250.0f;
    static constexpr float kRightX = 550.0f;
    static constexpr float kSlide = 35.0f;
    static constexpr float kTextRise = 15.0f;

    void PostCreate(TWindowStyle& description) override;

    virtual void SetElement(const core::CStoryDlg* element, const core::CStoryVignette* previous);
    virtual void ShowLine(int index);
    // One side's character: it slides when it is another than the adjacent
    // line's, and darkens and fades when its expression is another.
    virtual void DrawCharacter(const core::CStoryCharacterExpression* expression,
                               const core::CStoryCharacterExpression* adjacent, bool right, bool characterChanged);

protected:
    void ShowNext(int index) override { ShowLine(index); }
    int GetVignetteCount() const override;
    const core::CStoryVignette* GetRecord(int index) const override;
    void ShowText(const core::CStoryVignette& record) override;
    void DrawVignette() override;
    bool KeepsPressed(const TWindow* button) const override;

private:
    const core::CStoryDlg* Element() const;

    // Child, not owned, and where the script placed it.
    TWindow* mChat = nullptr;
    float mChatX = 0.0f;
    float mChatY = 0.0f;
};

} // namespace ui
