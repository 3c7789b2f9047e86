// Marked-up text laid out for a rectangle.
#include "core/graphics/textblock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/graphics/vectorfont.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"

namespace {

constexpr unsigned kSoftHyphen = 173;
constexpr unsigned kLineFeed = 10;

// Half away from zero, as the layout's arithmetic expects.
int RoundHalfAway(float v) { return static_cast<int>(std::lround(v)); }

bool FloatsNearlyEqual(float a, float b) { return std::fabs(a - b) < 0.0001f; }

// Quarter pixels per design pixel for a run of the given size; a font
// without a body (ascent + descent 0) takes no room instead of producing
// infinities.
float RunScale(const TVectorFont* font, int size)
{
    const float body = font ? font->GetAscent() + font->GetDescent() : 0.0f;
    return body > 0.0f ? GlyphBodyFraction() * 4.0f * size / body : 0.0f;
}

// The state of one line while it is built.
struct LineBuilder {
    // Quarter pixels from the start of the line, as are the overhang, the saved pens and the first
    // glyph's shift. The margins are whole pixels.
    float pen = 0.0f;
    // Zero or negative: how far the next glyph moves back because the last one's ink reached
    // beyond its advance.
    float overhang = 0.0f;
    bool firstGlyph = true;
    // Byte offset of the latest space on this line, -1 while there is none.
    int lastSpace = -1;
    float penAtSpace = 0.0f;
    int softHyphen = -1;       // first and last byte of the soft hyphen where the line may break
    int softHyphenEnd = -1;
    size_t softHyphenRun = 0;  // the run holding it
    float penAfterSoftHyphen = 0.0f;
    int pad = 0;
    bool done = false;
    bool alignChanged = false;
    float firstGlyphShift = 0.0f;
    float leftMargin = 0.0f;
    float rightMargin = 0.0f;
    bool italic = false;
};

} // namespace

// The run at index becomes the current run again and the runs after it
// leave the line. The text behind the break is walked again, so the font
// stack returns to its depth at the break, inside the run that holds it;
// tags behind the break then push exactly once.
void TTextBlock::TakeBackRuns(TTextLine& line, size_t index, TTextRun& current)
{
    // An index past the finished runs means that the break lies in the current run, so there is
    // nothing to take back.
    if (index >= line.mRuns.size())
        return;
    // The run is copied out first because the resize destroys it.
    current = line.mRuns[index];
    line.mRuns.resize(index);
    mMarkup.mFontDepth = current.mFontDepth;
}

TTextBlock* TTextBlock::Create(const TString& text, int width, int height, int align, const TString& fontName,
                               int fontSize, const TColor& colour)
{
    auto* block = new TTextBlock;
    block->mAlign = align;
    block->SetFont(fontName);
    block->mFontSize = fontSize;
    block->mColour = colour;
    block->mWidth = width;
    block->mHeight = height;
    // The text goes in last. SetFont lays out as well, but with no text yet, and the plain field
    // writes trigger no layout, so this call is the one that sees the final size, colour and
    // width.
    block->SetText(text);
    return block;
}

void TTextBlock::Delete(TTextBlock* block) { delete block; }

TTextBlock::TTextBlock() : mSpriteMode(GetConfig("textspriterender").ToInt() > 0) { }

void TTextBlock::SetText(const TString& text)
{
    // Setting the same text again costs no layout. Empty text has no lines and therefore passes
    // through to Layout, which is cheap.
    if (text.Length() == mText.Length() && std::memcmp(text.CStr(), mText.CStr(), text.Length()) == 0 &&
        !mLines.empty())
        return;
    mText = text;
    Layout();
}

void TTextBlock::SetFont(const TString& name)
{
    const TString resolved = name.IsEmpty() ? TString("__DEFAULT") : name;
    if (resolved == mFontName)
        return;
    mFontName = resolved;
    Layout();
}

void TTextBlock::SetRotation(float degrees, int pivotX, int pivotY)
{
    const double radians = degrees * 3.141592653589793 / 180.0;
    mCos = static_cast<float>(std::cos(radians));
    mSin = static_cast<float>(std::sin(radians));
    // Near-identity rotations snap to exact values: 360 degrees gives a sine of about -2.4e-16,
    // which becomes 0.
    if (FloatsNearlyEqual(mCos, 1.0f) && FloatsNearlyEqual(mSin, 0.0f)) {
        mCos = 1.0f;
        mSin = 0.0f;
    }
    mPivotX = pivotX;
    mPivotY = pivotY;
    Layout();
}

// Builds the lines in three nested loops: the outer one makes a line per pass, the middle one a
// run of uniform style, and the inner one walks tags and characters until something ends the run.
// They share the read position p, which moves back when an overflowing line is broken at an
// earlier point. Run ends are inclusive byte offsets, so an empty run ends one byte before its
// start.
void TTextBlock::Layout()
{
    ++mLayoutCount;
    mLines.clear();
    mMarkup.Reset();
    TMarkupFont& base = mMarkup.BaseFont();
    base.mFace = mFontName;
    base.mSize = mFontSize;
    base.mColour = mColour;

    TFontManager& fonts = TFontManager::Instance();
    TVectorFont* fallback = fonts.GetFont("fonts/default.mvec");
    const bool legacyWrap = HasConfig("legacylinewrap");
    const bool fixCentering = IsEnabled("textgraphicfixcentering");

    const char* text = mText.CStr();
    const int length = static_cast<int>(mText.Length());
    int p = 0;
    // Outlives the run that sets it: a run ends where the font must change, and the next one
    // starts at the same character with the other font.
    bool fallbackOn = false;
    int nextAlign = -1;
    int total = 0;

    // Empty text produces no lines, and a break at the very end of the text adds no empty line
    // after it.
    while (p < length) {
        auto line = std::make_shared<TTextLine>();
        LineBuilder lb;

        while (!lb.done) {
            if (p >= length)
                break;
            TTextRun run;
            const TMarkupFont& style = mMarkup.CurrentFont();
            TVectorFont* styleFont = fonts.GetFont(style.mFace);
            run.mFont = fallbackOn ? fallback : styleFont;
            // Remembered so that a fallback run can end as soon as the requested font has a glyph
            // again.
            run.mRequestedFont = fallbackOn ? styleFont : nullptr;
            run.mScale = RunScale(run.mFont, style.mSize);
            run.mSize = style.mSize;
            run.mAscent = run.mFont ? static_cast<int>((run.mFont->GetAscent() +
                                                        run.mFont->GetPadding(TVectorFont::Padding::kTop)) *
                                                       run.mScale)
                                    : 0;
            run.mColour = style.mColour;
            run.mBold = mMarkup.mBold;
            run.mItalic = mMarkup.mItalic;
            run.mUnderline = mMarkup.mUnderline;
            run.mLinkId = mMarkup.mLinkId;
            run.mLinkColour = mMarkup.mLinkColour;
            run.mOutlineSize = mMarkup.mOutlineSize;
            run.mOutlineColour = mMarkup.mOutlineColour;
            // TakeBackRuns restores this depth when a line is broken inside this run.
            run.mFontDepth = mMarkup.mFontDepth;
            run.mStart = p;
            // Quarter pixels become whole ones: a pen of 42.6 rounds to 43 and gives 10.
            run.mX0 = RoundHalfAway(lb.pen) / 4;

            float italicShift = 0.0f;
            // Where the slant changes, the pen moves by a third of the descent on entering
            // italics, or of the ascent on leaving them. With a scale of 4 and an ascent of 12,
            // leaving adds 16 quarter pixels, or 4 pixels.
            if (run.mItalic != lb.italic && run.mFont) {
                italicShift = run.mScale / 3.0f * (run.mItalic ? run.mFont->GetDescent() : run.mFont->GetAscent());
                lb.pen += italicShift;
            }
            lb.italic = run.mItalic;

            bool content = false;
            bool ended = false;
            bool firstItem = true;
            while (!ended && p < length) {
                TMarkupTagResult tag;
                if (mMarkup.ApplyTag(mText, p, tag)) {
                    run.mEnd = p - 1;
                    p += tag.mConsumed;
                    if (tag.mCursor) {
                        run.mCursor = true;
                        // A cursor at the head of the run has no glyph before it that used the
                        // slant's shift, so the shift is taken back.
                        if (firstItem)
                            lb.pen -= italicShift;
                        content = true;
                    }
                    if (tag.mLineBreak) {
                        content = true;
                        lb.pad = tag.mPad;
                        lb.done = true;
                    }
                    if (tag.mAlignChanged) {
                        lb.alignChanged = true;
                        lb.done = true;
                    }
                    if (tag.mTab) {
                        run.mTab = tag.mTab;
                        // A tab sets the pen outright instead of advancing it, and the right edge
                        // of this run is then taken from the new position.
                        lb.pen = static_cast<float>(tag.mTab);
                    }
                    ended = true;
                    break;
                }

                const int charStart = p;
                int index = p;
                // The tag check saw the backslash, so the character behind it is taken as plain
                // text. A backslash that ends the text stands for itself.
                if (text[index] == '\\' && index + 1 < length)
                    ++index;
                const unsigned code = DecodeUtf8(text, length, index);
                // The decoder leaves index on the last byte of the character: a two-byte character
                // at 5 has charEnd 6, and the walk goes on at 7.
                const int charEnd = index;

                if (code == ' ') {
                    lb.lastSpace = charStart;
                    // The pen before the space. Zero means that the space opens the line, and the
                    // overflow code then passes it over as a break point.
                    lb.penAtSpace = lb.pen;
                    // A later space is the better break point, so an earlier soft hyphen is
                    // forgotten.
                    lb.softHyphen = -1;
                }
                // The line feed itself belongs to no run.
                if (code == kLineFeed) {
                    run.mEnd = charStart - 1;
                    p = charEnd + 1;
                    lb.done = true;
                    ended = true;
                    break;
                }

                if (!run.mFont) {
                    WriteLog("ERROR: FONT missing in text when attempting to render string %s.", mText.CStr());
                    p = charEnd + 1;
                    continue;
                }
                int glyph = run.mFont->FindGlyph(code);
                // The character is not consumed; the next run starts at it with the requested
                // font.
                if (fallbackOn && run.mRequestedFont && run.mRequestedFont->FindGlyph(code) >= 0) {
                    run.mEnd = charStart - 1;
                    fallbackOn = false;
                    ended = true;
                    break;
                }
                // The fallback is entered only for a glyph that the requested font lacks and the
                // fallback has, and left only for one that the requested font has. No character
                // can meet both tests, so the two switches cannot alternate forever at one
                // position.
                if (glyph < 0 && !fallbackOn && fallback && fallback != run.mFont && fallback->FindGlyph(code) >= 0) {
                    run.mEnd = charStart - 1;
                    fallbackOn = true;
                    ended = true;
                    break;
                }
                firstItem = false;
                content = true;
                // A character without a glyph stays in the run's bytes but takes no width.
                if (glyph < 0) {
                    run.mEnd = charEnd;
                    p = charEnd + 1;
                    if (p >= length)
                        ended = true;
                    continue;
                }

                const float penBefore = lb.pen;
                const bool wasFirstGlyph = lb.firstGlyph;
                lb.pen += lb.overhang;
                const float advance = run.mFont->GetAdvance(glyph);
                const float inkRight = run.mFont->GetInkRight(glyph);
                // When the ink is wider than the advance, the pen goes to the ink's edge, so that
                // a last glyph is counted in full, and the next glyph steps back. With advance 10,
                // ink 12 and scale 4, the pen gains 48 and the overhang is -8, so the next glyph
                // starts at 40.
                if (advance < inkRight) {
                    lb.pen += inkRight * run.mScale;
                    lb.overhang = (advance - inkRight) * run.mScale;
                } else {
                    lb.pen += advance * run.mScale;
                    lb.overhang = 0.0f;
                }
                if (lb.firstGlyph) {
                    // Puts the left edge of the first glyph's ink one pixel (4 quarters) from the
                    // line's start, whatever its bearing.
                    lb.firstGlyphShift = 4.0f - run.mFont->GetInkLeft(glyph) * run.mScale;
                    lb.pen += lb.firstGlyphShift;
                    lb.leftMargin = run.mOutlineSize;
                    lb.firstGlyph = false;
                }
                lb.rightMargin = run.mOutlineSize;

                // Compared in quarter pixels. With a width of 100 and outlines of 2 on both sides,
                // (2 + 1 + 2) * 4 = 20 is reserved, so the pen may reach 380, or 95 pixels.
                if (RoundHalfAway((lb.leftMargin + 1.0f + lb.rightMargin) * 4.0f + lb.pen) > mWidth * 4) {
                    // Tried before the space: a recorded soft hyphen lies behind the last space,
                    // because each space clears it, and so fills the line better.
                    if (lb.softHyphen >= 0) {
                        // Break at the soft hyphen, which is then drawn.
                        lb.pen = lb.penAfterSoftHyphen;
                        TakeBackRuns(*line, lb.softHyphenRun, run);
                        run.mEnd = lb.softHyphen;
                        p = lb.softHyphenEnd + 1;
                    } else if (lb.lastSpace >= 0 && lb.penAtSpace != 0.0f) {
                        // Break at the last space, which is dropped.
                        lb.pen = lb.penAtSpace;
                        // The space may lie in a finished run. With runs starting at 0, 6 and 12
                        // and the space at 8, the search stops with holder 2, and run 1 becomes
                        // current again.
                        if (run.mStart > lb.lastSpace) {
                            size_t holder = line->mRuns.size();
                            while (holder > 0 && line->mRuns[holder - 1].mStart > lb.lastSpace)
                                --holder;
                            TakeBackRuns(*line, holder - 1, run);
                        }
                        run.mEnd = lb.lastSpace - 1;
                        p = lb.lastSpace + 1;
                    } else if (wasFirstGlyph || legacyWrap) {
                        // A first glyph wider than the line is accepted anyway; otherwise p would
                        // not advance and the layout would not end.
                        run.mEnd = charEnd;
                        p = charEnd + 1;
                    } else {
                        run.mEnd = charStart - 1;
                        p = charStart;
                        // The rejected glyph has already moved the pen. With the setting on, the
                        // line's width for centring leaves that glyph out; otherwise it counts.
                        if (fixCentering)
                            lb.pen = penBefore;
                    }
                    lb.done = true;
                    ended = true;
                    break;
                }

                // Reached after the fit test, so the line is known to have room for the hyphen if
                // it breaks here later.
                if (code == kSoftHyphen) {
                    // Invisible unless the line breaks here.
                    const float width = std::max(advance, inkRight) * run.mScale;
                    // The run ends in front of the hyphen, which then belongs to no run and stays
                    // undrawn unless an overflow extends the run to it.
                    run.mEnd = charStart - 1;
                    lb.softHyphen = charStart;
                    lb.softHyphenEnd = charEnd;
                    // The current run is not stored yet; this is the index it gets when it is
                    // pushed below.
                    lb.softHyphenRun = line->mRuns.size();
                    lb.penAfterSoftHyphen = lb.pen;
                    lb.pen -= width;
                    p = charEnd + 1;
                    ended = true;
                    break;
                }

                run.mEnd = charEnd;
                p = charEnd + 1;
            }
            if (p >= length)
                lb.done = true;

            run.mX1 = RoundHalfAway(lb.pen) / 4;
            // A run that met neither a character, a cursor nor a line break tag must not add
            // height. A line holding just a line feed therefore gets height 0, while a line break
            // tag gives its line the font's size.
            if (!content) {
                run.mSize = 0;
                run.mAscent = 0;
            }
            line->mHeight = std::max(line->mHeight, run.mSize);
            line->mAscent = std::max(line->mAscent, run.mAscent);
            line->mRuns.push_back(std::move(run));
        }

        line->mHeight += lb.pad;
        const int align = nextAlign != -1 ? nextAlign : mAlign;
        // The width as a negative number of whole pixels: a pen of 403 gives -100, so a centred
        // line is offset by -50 and a right-aligned one by -100.
        const int w = RoundHalfAway(lb.pen) / -4;
        // mX is the anchor within the block and mOffsetX the distance from it. Measure scales the
        // offset alone, so scaled text grows around its anchor.
        if (align & kAlignCentre) {
            line->mX = mWidth / 2;
            line->mOffsetX = w * 0.5f;
        } else if (align & kAlignRight) {
            line->mX = mWidth - RoundHalfAway(lb.rightMargin) - 1;
            line->mOffsetX = static_cast<float>(w);
        } else {
            line->mX = RoundHalfAway(lb.leftMargin);
            line->mOffsetX = 0.0f;
        }
        line->mOffsetX += lb.firstGlyphShift * 0.25f + 0.5f;
        // An alignment tag ends the line it stands in and takes effect from the next one,
        // replacing the block's own horizontal alignment.
        if (lb.alignChanged)
            nextAlign = mMarkup.CurrentAlign();
        total += line->mHeight;
        mLines.push_back(std::move(line));
    }

    mTotalHeight = total;
    // Vertical placement follows the block's own alignment, not the tags. A total of 60 centred in
    // a height of 200 gives origin 100 and offset -30, so the text starts at 70.
    if (mAlign & kAlignVCentre) {
        mOriginY = mHeight / 2;
        mOffsetY = -total / 2.0f;
    } else if (mAlign & kAlignBottom) {
        mOriginY = mHeight;
        mOffsetY = static_cast<float>(-total);
    } else {
        mOriginY = 0;
        mOffsetY = 0.0f;
    }
}

// Adds line heights from the last line upwards and returns the first line from which the rest fits
// the block. Three lines of 20 in a height of 50, with scale 1 and no spacing, give 1. The result
// is 0 when the whole text fits, and the number of lines when even the last one is too tall.
int TTextBlock::GetBottomFirstLine(float scale, float lineSpacing) const
{
    float sum = 0.0f;
    for (int i = static_cast<int>(mLines.size()) - 1; i >= 0; --i) {
        sum += scale * (lineSpacing + mLines[i]->mHeight);
        if (sum > mHeight)
            return i + 1;
    }
    return 0;
}

void TTextBlock::Measure(TRect& rect, float scale) const
{
    bool any = false;
    float left = 0.0f;
    float right = 0.0f;
    // Scrolled-off lines do not count towards the width, but the height below still covers the
    // whole text.
    for (size_t i = static_cast<size_t>(std::max(0.0f, mFirstLine)); i < mLines.size(); ++i) {
        const TTextLine& line = *mLines[i];
        if (line.mRuns.empty())
            continue;
        const float l = line.mX + scale * (line.mOffsetX + line.mRuns.front().mX0);
        const float r = line.mX + scale * (line.mOffsetX + line.mRuns.back().mX1);
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        any = true;
    }
    rect.mLeft = any ? static_cast<int>(left) : 0;
    rect.mRight = static_cast<int>(right);
    // The offset is scaled and the origin is not: origin 100, offset -30, total 60 and scale 2
    // give top 40 and bottom 160.
    rect.mTop = mOriginY + static_cast<int>(scale * mOffsetY);
    rect.mBottom = static_cast<int>(scale * mTotalHeight + rect.mTop);
}

TString TTextBlock::GetLinkAt(const TVec2& point, float lineSpacing) const
{
    // The first shown line sits at the top of the text, however far the block is scrolled. Scale
    // and rotation play no part here, so the point must be in unscaled, unrotated block
    // coordinates.
    float y = mOriginY + mOffsetY;
    for (size_t i = static_cast<size_t>(std::max(0.0f, mFirstLine)); i < mLines.size(); ++i) {
        const TTextLine& line = *mLines[i];
        // The spacing above a line counts as part of it, which leaves no gaps: with spacing 4 and
        // heights of 16 from y = 0, the first line takes -4 up to 16 and the second 16 up to 36.
        if (y - lineSpacing <= point.y && point.y < y + line.mHeight) {
            for (const TTextRun& run : line.mRuns) {
                const float x0 = line.mX + line.mOffsetX + run.mX0;
                const float x1 = line.mX + line.mOffsetX + run.mX1;
                if (x0 <= point.x && point.x < x1)
                    return run.mLinkId;
            }
            return TString();
        }
        y += lineSpacing + line.mHeight;
    }
    return TString();
}

// Returns true just when the hovered link changes, so a caller can limit its updates to that
// moment. A null point clears the link.
bool TTextBlock::UpdateHoverLink(const TVec2* point, float lineSpacing)
{
    const TString link = point ? GetLinkAt(*point, lineSpacing) : TString();
    if (link == mHoverLink)
        return false;
    mHoverLink = link;
    return true;
}
