#pragma once
// A window showing marked-up text laid out by a text block inside its
// rectangle. Links in the text press the button of the same name in the
// window's modal window.
#include "core/platform/color.h"
#include "core/platform/rect.h"
#include "core/windows/window.h"

class TTextBlock;

class TText : public TWindow {
public:
    explicit TText(bool cacheable);
    ~TText() override;
    // The creator of "Text" windows.
    static TWindow* Create();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    void InitFromTable(TWindowStyle& description) override;
    void Draw() override;
    // Fits the font size to the factor; the second value has no effect.
    void SetScale(float factor, float unused) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;
    // Nothing happens before the window has a size (and so a text block).
    virtual void SetLabel(const TString& text);
    virtual TString GetLabel() const;

    // False, creating nothing, when a side is 0.
    bool CreateBlock(const TString& label, int width, int height, int flags, const TString& fontName, int fontSize,
                     const TColor& colour);
    void SetAlpha(float alpha) { mAlpha = alpha; }
    float GetAlpha() const { return mAlpha; }
    void SetRotation(float degrees, int originX, int originY);
    void MeasureText(TRect& rect) const;
    int GetLineCount() const;
    TTextBlock* GetTextBlock() const { return mTextBlock; }

    static constexpr const char* kDefaultFont = "__DEFAULT";
    static constexpr int kDefaultFontSize = 16;

private:
    // The link under a point of the window.
    TString LinkAt(const TPoint& point) const;

    TTextBlock* mTextBlock = nullptr;
    float mTextScale = 1.0f;
    float mAlpha = 1.0f;
    int mPadding = 0;
    float mFontSizeBias = 0.5f;
    TString mPressedLink;
};
