#pragma once
// Marked-up text laid out for a rectangle: lines of runs of one style,
// positioned in quarter pixels and stored in pixels, so the block can be
// drawn, measured, hit-tested for links and scrolled.
#include <memory>
#include <vector>

#include "core/graphics/markup.h"
#include "core/platform/color.h"
#include "core/platform/rect.h"
#include "core/platform/string.h"
#include "core/platform/vec.h"

class TVectorFont;
class TVecDrawTarget;

struct TTextRun {
    TVectorFont* mFont = nullptr;
    float mScale = 0.0f;
    int mSize = 0;
    int mAscent = 0;
    TVectorFont* mRequestedFont = nullptr;
    TColor mColour;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mCursor = false;
    int mStart = 0;
    int mEnd = -1;
    int mX0 = 0;
    int mX1 = 0;
    TString mLinkId;
    TColor mLinkColour;
    float mOutlineSize = 0.0f;
    TColor mOutlineColour;
    int mTab = 0;
    int mFontDepth = 0;
};

struct TTextLine {
    int mHeight = 0;
    int mAscent = 0;
    int mX = 0;
    float mOffsetX = 0.0f;
    std::vector<TTextRun> mRuns;
};

class TTextBlock {
public:
    // Alignment flags.
    enum : int { kAlignCentre = 1, kAlignRight = 2, kAlignVCentre = 4, kAlignBottom = 8 };

    static TTextBlock* Create(const TString& text, int width, int height, int align, const TString& fontName,
                              int fontSize, const TColor& colour);
    static void Delete(TTextBlock* block);

    TTextBlock();

    void SetText(const TString& text);
    TString GetText() const { return mText; }
    void SetFont(const TString& name);
    TString GetFontName() const { return mFontName; }
    void SetRotation(float degrees, int pivotX, int pivotY);
    void Layout();

    int GetLineCount() const { return static_cast<int>(mLines.size()); }
    int GetBottomFirstLine(float scale, float lineSpacing) const;
    void Measure(TRect& rect, float scale) const;
    TString GetLinkAt(const TVec2& point, float lineSpacing) const;
    // The point is null for "no point".
    bool UpdateHoverLink(const TVec2* point, float lineSpacing);

    void DrawInRect(const TRect& rect, float scale, float lineSpacing, float alpha, TVecDrawTarget* target);
    void Draw(const TVec2& origin, int clipHeight, float scale, float lineSpacing, float alpha, TVecDrawTarget* target);

private:
    void TakeBackRuns(TTextLine& line, size_t index, TTextRun& current);

public:
    TString mText;
    TMarkupState mMarkup;
    int mOriginY = 0;
    int mTotalHeight = 0;
    int mWidth = 0;
    int mHeight = 0;
    float mCos = 1.0f;
    float mSin = 0.0f;
    int mPivotX = 0;
    int mPivotY = 0;
    std::vector<std::shared_ptr<TTextLine>> mLines;
    TString mFontName = "__DEFAULT";
    int mFontSize = 0;
    TColor mColour;
    float mFirstLine = 0.0f;
    float mOffsetY = 0.0f;
    TString mHoverLink;
    int mAlign = 0;
    bool mSpriteMode = false;
};
