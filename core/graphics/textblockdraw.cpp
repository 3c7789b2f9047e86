// Drawing of laid-out text blocks through the shared vector rasteriser, and
// the pictures that stand for blocks drawn again and again alike.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/graphics/drawrecorder.h"
#include "core/graphics/minivecdraw.h"
#include "core/graphics/renderer.h"
#include "core/graphics/textblock.h"
#include "core/graphics/texture.h"
#include "core/graphics/vectorfont.h"
#include "core/platform/winplatform.h"
#include "port/display/surface.h"

namespace {

// Draws a laid-out text block either glyph by glyph through the shared rasteriser or as one image
// made earlier. Draw finds the base position and, for the screen without viewport scaling, tries
// DrawPicture first; DrawGlyphs runs when that returns false. DrawPicture records a new key on
// first sight, and on the next drawing with an equal key has MakePicture capture the lines
// DrawGlyphs emits and lay them into a texture. Both ways therefore share one walk over the lines.
// The rasteriser's rotation, stroke widths, scale and colours are shared state, set anew before
// the paths that depend on them.
int RoundHalfAway(float v) { return static_cast<int>(std::lround(v)); }

// The sides of a picture, past which the glyphs are drawn as they are.
constexpr int kMaxPictureSide = 1024;

// The pixels a span lights, as the display draws its line: on the row of
// the line's height, from the first pixel centre at or after its start to
// the last one before its end (either way round).
struct TSpanPixels {
    int mRow = 0, mFirst = 0, mLast = -1;
    uint32_t mColour = 0;
};

// The start is included and the end left out, so direction matters: 2.3 to 5.0 lights pixels 3 and
// 4, while 5.0 to 2.3 lights 3, 4 and 5.
bool SpanPixels(const TVertex& a, const TVertex& b, TSpanPixels& out)
{
    // The bound keeps the casts to int below in range, and the negated test turns away NaN as
    // well.
    constexpr float kReach = 1 << 20;
    if (!(std::fabs(a.x) < kReach && std::fabs(b.x) < kReach && std::fabs(a.y) < kReach) || a.x == b.x)
        return false;
    const double from = a.x, to = b.x;
    out.mFirst = static_cast<int>(from < to ? std::ceil(from) : std::floor(to) + 1);
    out.mLast = static_cast<int>(from < to ? std::ceil(to) - 1 : std::floor(from));
    // The sum is done in double, because in float 0.49999997 + 0.5 rounds up to 1 and would pick
    // the next row.
    out.mRow = static_cast<int>(std::floor(static_cast<double>(a.y) + 0.5));
    out.mColour = a.diffuse.mValue;
    // A short span can miss all pixel centres: 2.2 to 2.8 gives first 3 and last 2, and is
    // dropped.
    return out.mFirst <= out.mLast;
}

// A span's colour (0xAARRGGBB, not premultiplied) laid over a pixel of the
// picture. Blending the picture onto the screen then gives what blending
// the spans one by one gives: exactly where one span lights a pixel, within
// a step of rounding where several do.
uint32_t Over(uint32_t pixel, uint32_t colour)
{
    const uint32_t alpha = colour >> 24, below = pixel >> 24;
    if (alpha == 0)
        return pixel;
    // Returning the colour untouched keeps a pixel lit by one span exact. Past this point alpha is
    // at least 1, so sum cannot be zero in the division below.
    if (alpha == 255 || below == 0)
        return colour;
    // The weights of the two colours, and the alpha of the result, times 255.
    const uint32_t top = alpha * 255, under = below * (255 - alpha), sum = top + under;
    // Half-covered over half-covered: alphas 128 and 128 give top 32640, under 16256 and sum
    // 48896, which rounds to a result alpha of 192.
    uint32_t out = ((sum + 127) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((colour >> shift & 0xFF) * top + (pixel >> shift & 0xFF) * under + sum / 2) / sum) << shift;
    return out;
}

} // namespace

// The rectangle gives just its top left corner and its height; its right edge does not clip here.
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
    const TRecordedText recorded(mText);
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
    // The values follow the member order of TPictureKey. Whatever else comes to affect the pixels
    // in DrawGlyphs must join the key, or an outdated picture would be drawn; the lines themselves
    // are not compared, mLayoutCount speaks for them.
    if (!target && !scaled) {
        const TPictureKey key{mLayoutCount, base.x,    base.y,  clipHeight, scale,   lineSpacing,
                              alpha,        mOriginY,  mOffsetY, mFirstLine, mSpriteMode, mFontSize,
                              mCos,         mSin,      mPivotX,  mPivotY,    mHoverLink};
        if (DrawPicture(key))
            return;
    }
    DrawGlyphs(base, clipHeight, scale, lineSpacing, alpha, scaled, viewport, target);
}

bool TTextBlock::DrawPicture(const TPictureKey& key)
{
    TRenderer* renderer = TRenderer::Instance();
    // The picture is blended as the spans are only onto the frame itself,
    // in 2-D and under normal blending.
    if (!renderer->IsDrawing() || renderer->IsInRenderTarget() || !renderer->IsIn2d()
        || renderer->GetBlendMode() != TRenderer::kBlendNormal) {
        return false;
    }
    // One key is remembered at a time, so a block drawn in turn at two places keeps replacing it
    // and never gets a picture.
    if (!mPicture.mSeen || !(mPicture.mKey == key)) {
        mPicture = TPicture{};
        mPicture.mKey = key;
        mPicture.mSeen = true;
        return false;
    }
    // A made picture without a texture is valid and draws nothing. Otherwise the surface must be
    // the very one that was filled, since TTextureData::Restore gives a blank texture a new,
    // cleared surface.
    const bool kept = mPicture.mMade
        && (!mPicture.mTexture
            || (mPicture.mTexture->GetSurface().get() == mPicture.mSurface && !mPicture.mTexture->GetSurface()->IsLost()));
    // Failure forgets the key too, so a block too large for a picture tries the capture again on
    // every second drawing alike.
    if (!kept && !MakePicture()) {
        mPicture = TPicture{};
        return false;
    }
    if (mPicture.mTexture) {
        const TRect window = renderer->GetDrawWindow();
        // The key's position includes the window's origin, which is taken off again here: with the
        // window at 100, a picture at 120 is drawn at 20. kUsePivot stops TTexture::Draw from
        // centring the image on that position.
        const TDrawParams params(TVec2(static_cast<float>(mPicture.mLeft - window.mLeft),
                                       static_cast<float>(mPicture.mTop - window.mTop)),
                                 1.0f, 1.0f, TDrawParams::kUsePivot);
        mPicture.mTexture->Draw(params);
        // As the spans leave it.
        renderer->SetTexture(nullptr);
    }
    return true;
}

bool TTextBlock::MakePicture()
{
    const TPictureKey& key = mPicture.mKey;
    std::vector<TVertex> lines;
    TMqMiniVecDraw& draw = GetVecDraw();
    draw.End();
    // The list is a local of this method, so the capture has to be cleared before returning, or
    // the shared rasteriser would keep a dangling pointer.
    draw.SetCapture(&lines);
    DrawGlyphs(TVec2(key.mX, key.mY), key.mClipHeight, key.mScale, key.mLineSpacing, key.mAlpha, false, 1.0f,
               nullptr);
    draw.SetCapture(nullptr);

    std::vector<TSpanPixels> spans;
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        TSpanPixels span;
        if (!SpanPixels(lines[i], lines[i + 1], span))
            continue;
        spans.push_back(span);
        // Right and bottom are exclusive: a lone span over pixels 3 to 4 of row 8 gives left 3,
        // right 5, width 2 and height 1.
        left = std::min(left, span.mFirst);
        right = std::max(right, span.mLast + 1);
        top = std::min(top, span.mRow);
        bottom = std::max(bottom, span.mRow + 1);
    }
    mPicture.mTexture.reset();
    mPicture.mSurface = nullptr;
    // No spans counts as made, so DrawPicture reports success with nothing to draw. In the other
    // case the flag stays false until the pixels are filled, whichever return is taken.
    mPicture.mMade = spans.empty();
    if (spans.empty())
        return true;
    const int width = right - left, height = bottom - top;
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    // CreateBlank clears the surface, which Over relies on: it takes alpha 0 as a pixel not yet
    // lit.
    std::shared_ptr<TTexture> texture = TTexture::CreateBlank(width, height, true);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // A picture of fewer bits than the spans' colours would not draw as they do.
    if (!texture || !texture->GetSurface() || !(texture->GetSurface()->Format() == TPixelFormat::Argb8888())
        || !texture->LockPixels(pixels, pitch)) {
        return false;
    }
    for (const TSpanPixels& span : spans) {
        // The row pointer is shifted by the left edge so that screen columns index it directly:
        // with left 100, x 103 reaches column 3. The pitch counts pixels, not bytes.
        uint32_t* row = pixels + static_cast<size_t>(span.mRow - top) * pitch - left;
        for (int x = span.mFirst; x <= span.mLast; ++x)
            row[x] = Over(row[x], span.mColour);
    }
    texture->UnlockPixels();
    mPicture.mTexture = std::move(texture);
    mPicture.mSurface = mPicture.mTexture->GetSurface().get();
    mPicture.mMade = true;
    mPicture.mLeft = left;
    mPicture.mTop = top;
    return true;
}

void TTextBlock::DrawGlyphs(TVec2 base, int clipHeight, float scale, float lineSpacing, float alpha,
                            bool scaled, float viewport, TVecDrawTarget* target)
{
    const float glyphScale = scaled ? scale * viewport : scale;

    TMqMiniVecDraw& draw = GetVecDraw();
    draw.mCos = mCos;
    draw.mSin = mSin;

    // Sprite mode keeps f in unscaled units, as the clip test and the baseline multiply it by
    // scale: an mOriginY of 30 at scale 2 becomes 15 here and 30 again there.
    float f = mSpriteMode ? mOriginY / scale + mOffsetY : scale * mOffsetY + mOriginY;
    const float whole = std::floor(mFirstLine);
    base.y -= scale * mFontSize * (mFirstLine - whole);

    for (size_t i = static_cast<size_t>(std::max(0.0f, whole)); i < mLines.size(); ++i) {
        const TTextLine& line = *mLines[i];
        float penX = 0.0f;
        float penY = 0.0f;
        bool italic = false;
        for (const TTextRun& run : line.mRuns) {
            // A negative clipHeight becomes a huge unsigned number in the test below, so it clips
            // nothing at the bottom.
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
            // Runs without a link have an empty mLinkId, so an empty hover link must be ruled out
            // first or it would match them all.
            const TColor textColour =
                (!mHoverLink.IsEmpty() && mHoverLink == run.mLinkId) ? run.mLinkColour : run.mColour;
            if (run.mBold) {
                // With an outline, bold takes the second stroke and the outline grows by the same
                // width so that it still shows around it: outline 2 and bold 0.5 give widths 2.5
                // and 0.5.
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
            // The pivot is relative to the block, so the rotation comes before the base position
            // is added.
            if (mSin != 0.0f) {
                const float dx = x - mPivotX;
                const float dy = y - mPivotY;
                x = mPivotX + mCos * dx - mSin * dy;
                y = mPivotY + mCos * dy + mSin * dx;
            }
            if (scaled) {
                // The base snaps to a whole device pixel and the offset within the block keeps its
                // fraction: base 101 at viewport 1.5 is 151.5 and becomes 152.
                x = static_cast<float>(static_cast<int>(viewport * base.x + 0.5f)) + viewport * x;
                y = static_cast<float>(static_cast<int>(viewport * base.y + 0.5f)) + viewport * y;
            } else {
                x += base.x;
                y += base.y;
            }
            draw.Begin(x, y, target);
            draw.SetColour(1, textColour, alpha);

            // A change of slant shifts the pen by a third of the font's descent going in and a
            // third of its ascent coming out. Lines start upright, so one that opens in italics is
            // shifted too.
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
                // The backslash is skipped and the character after it drawn; one that ends the
                // whole text is drawn itself.
                if (text[p] == '\\' && p + 1 < length)
                    ++p;
                const unsigned code = DecodeUtf8(text, length, p);
                const int glyph = run.mFont->FindGlyph(code);
                if (glyph < 0)
                    continue;
                draw.mScaleX = glyphScale * run.mScale;
                draw.mScaleY = draw.mScaleX * run.mFont->GetGlyphScale(glyph);
                // Just the drawn position is made whole; the pen stays a float, so rounding does
                // not add up along the line.
                draw.DrawPath(run.mFont->GetGlyphPath(glyph), run.mFont->GetGlyphPathSize(glyph), RoundHalfAway(penX),
                              static_cast<int>(penY));
                const float advance = run.mFont->GetAdvance(glyph);
                penX += mCos * advance * run.mScale * glyphScale;
                penY += mSin * advance * run.mScale * glyphScale;
                advanceSum += advance;
            }
            // A tab puts the pen at a fixed distance from the line's start, whatever the glyphs
            // before it took up.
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
                // The rectangle is one unit wide and stretched to the run: advances totalling 600
                // at a combined scale of 0.05 make 30 pixels. A tab adds nothing to it.
                draw.mScaleX = run.mScale * glyphScale * advanceSum;
                draw.mScaleY = 1.0f;
                FillRectanglePath(draw, 0, 8, 1, 11, RoundHalfAway(runStartX), static_cast<int>(runStartY));
            }
        }
        // Clipped lines and runs without a font still take up their height, because this stands
        // outside the run loop.
        f += line.mHeight + lineSpacing;
    }
    draw.End();
}
