// Drawing of laid-out text blocks through the shared vector rasteriser.
#include <cmath>

#include "core/graphics/minivecdraw.h"
#include "core/graphics/renderer.h"
#include "core/graphics/textblock.h"
#include "core/graphics/vectorfont.h"
#include "core/platform/winplatform.h"

namespace {

int RoundHalfAway(float v) { return static_cast<int>(std::lround(v)); }

} // namespace

void TTextBlock::DrawInRect(const TRect& rect, float scale, float lineSpacing, float alpha, TVecDrawTarget* target)
{
    Draw(TVec2(static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop)), rect.mBottom - rect.mTop, scale,
         lineSpacing, alpha, target);
}

void TTextBlock::Draw(const TVec2& origin, int clipHeight, float scale, float lineSpacing, float alpha,
                      TVecDrawTarget* target)
{
    if (scale < 0.0f)
        return;
    TVec2 base = origin;
    float viewport = 1.0f;
    bool scaled = false;
    if (!target) {
        const TRect window = TRenderer::Instance()->GetDrawWindow();
        base.x += static_cast<float>(window.mLeft);
        base.y += static_cast<float>(window.mTop);
        if (TWinPlatform* platform = TWinPlatform::Instance())
            scaled = platform->GetViewportScale(viewport);
    }
    const float glyphScale = scaled ? scale * viewport : scale;

    TMqMiniVecDraw& draw = GetVecDraw();
    draw.mCos = mCos;
    draw.mSin = mSin;

    float f = mSpriteMode ? mOriginY / scale + mOffsetY : scale * mOffsetY + mOriginY;
    const float whole = std::floor(mFirstLine);
    base.y -= scale * mFontSize * (mFirstLine - whole);

    for (size_t i = static_cast<size_t>(std::max(0.0f, whole)); i < mLines.size(); ++i) {
        const TTextLine& line = *mLines[i];
        float penX = 0.0f;
        float penY = 0.0f;
        bool italic = false;
        for (const TTextRun& run : line.mRuns) {
            const float bottom = mSpriteMode ? scale * (mFontSize + f) : scale * line.mHeight + f;
            // Lines are clipped whole: one reaching below the clip height,
            // or starting above the origin, is skipped.
            if (bottom < 0.0f || static_cast<unsigned>(bottom) > static_cast<unsigned>(clipHeight))
                continue;
            if (!run.mFont)
                continue;

            draw.mItalic = run.mItalic;
            draw.mStrokeWidth[0] = draw.mStrokeWidth[1] = 0.0f;
            const float boldWidth = run.mSize * scale * 0.0125f;
            if (run.mOutlineSize != 0.0f) {
                draw.mStrokeWidth[0] = run.mOutlineSize;
                draw.SetColour(255, run.mOutlineColour, alpha);
            }
            const TColor textColour =
                (!mHoverLink.IsEmpty() && mHoverLink == run.mLinkId) ? run.mLinkColour : run.mColour;
            if (run.mBold) {
                const int i = run.mOutlineSize != 0.0f ? 1 : 0;
                draw.mStrokeWidth[i] = boldWidth;
                draw.SetColour(255 - i, textColour, alpha);
                if (i == 1)
                    draw.mStrokeWidth[0] += boldWidth;
            }
            if (scaled) {
                draw.mStrokeWidth[0] *= viewport;
                draw.mStrokeWidth[1] *= viewport;
            }

            float x = scale * line.mOffsetX + line.mX;
            float y = scale * (line.mAscent * 0.25f + f);
            if (mSin != 0.0f) {
                const float dx = x - mPivotX;
                const float dy = y - mPivotY;
                x = mPivotX + mCos * dx - mSin * dy;
                y = mPivotY + mCos * dy + mSin * dx;
            }
            if (scaled) {
                x = static_cast<float>(static_cast<int>(viewport * base.x + 0.5f)) + viewport * x;
                y = static_cast<float>(static_cast<int>(viewport * base.y + 0.5f)) + viewport * y;
            } else {
                x += base.x;
                y += base.y;
            }
            draw.Begin(x, y, target);
            draw.SetColour(1, textColour, alpha);

            if (run.mItalic != italic) {
                const float amount =
                    scale * run.mScale / 3.0f * (run.mItalic ? run.mFont->GetDescent() : run.mFont->GetAscent());
                penX += mCos * amount;
                penY += mSin * amount;
            }
            italic = run.mItalic;

            const float runStartX = penX;
            const float runStartY = penY;
            float advanceSum = 0.0f;
            const char* text = mText.CStr();
            const int length = static_cast<int>(mText.Length());
            for (int p = run.mStart; p <= run.mEnd && p < length; ++p) {
                if (text[p] == '\\' && p + 1 < length)
                    ++p;
                const unsigned code = DecodeUtf8(text, length, p);
                const int glyph = run.mFont->FindGlyph(code);
                if (glyph < 0)
                    continue;
                draw.mScaleX = glyphScale * run.mScale;
                draw.mScaleY = draw.mScaleX * run.mFont->GetGlyphScale(glyph);
                draw.DrawPath(run.mFont->GetGlyphPath(glyph), run.mFont->GetGlyphPathSize(glyph), RoundHalfAway(penX),
                              static_cast<int>(penY));
                const float advance = run.mFont->GetAdvance(glyph);
                penX += mCos * advance * run.mScale * glyphScale;
                penY += mSin * advance * run.mScale * glyphScale;
                advanceSum += advance;
            }
            if (run.mTab) {
                penX = mCos * run.mTab;
                penY = mSin * run.mTab;
            }
            if (run.mCursor) {
                draw.mScaleX = 1.0f;
                draw.mScaleY = run.mScale * glyphScale;
                draw.mItalic = false;
                FillRectanglePath(draw, 0, RoundHalfAway(-run.mFont->GetAscent()), 3,
                                  RoundHalfAway(run.mFont->GetDescent()), RoundHalfAway(penX), static_cast<int>(penY));
            }
            if (run.mUnderline) {
                draw.mItalic = false;
                draw.mStrokeWidth[0] = draw.mStrokeWidth[1] = 0.0f;
                draw.mScaleX = run.mScale * glyphScale * advanceSum;
                draw.mScaleY = 1.0f;
                FillRectanglePath(draw, 0, 8, 1, 11, RoundHalfAway(runStartX), static_cast<int>(runStartY));
            }
        }
        f += line.mHeight + lineSpacing;
    }
    draw.End();
}
