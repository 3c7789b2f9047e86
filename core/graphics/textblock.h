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

class TTexture;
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
    // Everything that decides the pixels of a drawing on the screen.
    struct TPictureKey {
        unsigned mLayout = 0;
        float mX = 0.0f, mY = 0.0f;
        int mClipHeight = 0;
        float mScale = 0.0f, mLineSpacing = 0.0f, mAlpha = 0.0f;
        int mOriginY = 0;
        float mOffsetY = 0.0f, mFirstLine = 0.0f;
        bool mSpriteMode = false;
        int mFontSize = 0;
        float mCos = 1.0f, mSin = 0.0f;
        int mPivotX = 0, mPivotY = 0;
        TString mHoverLink;
        bool operator==(const TPictureKey&) const = default;
    };
    // The block as drawn on the screen, kept as a picture (pixels of the
    // text's colours with its coverage as alpha) from the second drawing
    // alike on, and drawn as one image while nothing changes; a block that
    // moves or fades draws its glyphs as before.
    struct TPicture {
        TPictureKey mKey;
        bool mSeen = false;
        bool mMade = false;
        std::shared_ptr<TTexture> mTexture; // null when the text lights no pixel
        const void* mSurface = nullptr; // the texture's pixels as made, gone with a restore
        int mLeft = 0, mTop = 0; // its place on the screen
    };

    void TakeBackRuns(TTextLine& line, size_t index, TTextRun& current);
    // The glyphs of every line drawn from the screen or target position.
    void DrawGlyphs(TVec2 base, int clipHeight, float scale, float lineSpacing, float alpha, bool scaled,
                    float viewport, TVecDrawTarget* target);
    // Draws the picture for this key, made anew when needed; false when a
    // picture cannot stand for the glyphs here.
    bool DrawPicture(const TPictureKey& key);
    bool MakePicture();

    TPicture mPicture;
    unsigned mLayoutCount = 0;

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
