// Draws short numeric texts (scores, money and appeal with their signs, and a
// few lower-case words) with a glyph font.
#include "game/ui/widgets/textdrawer.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/drawrecorder.h"
#include "core/graphics/renderer.h"

#include <cstring>

namespace ui {

namespace {

// The characters of each layout, in frame order from frame 0; a blank is
// listed apart because it draws nothing.
constexpr char kFourteenChars[] = "0123456789.,";
constexpr char kTwentyChars[] = "0123456789a,.el-nop+";
constexpr char kOtherChars[] = "ceors0123456789,.-+i";
constexpr char kWideChars[] = "0123456789ac,.el-nop+rs";

int FrameIn(const char* chars, char c)
{
    const char* found = c ? std::strchr(chars, c) : nullptr;
    return found ? static_cast<int>(found - chars) : -1;
}

} // namespace

CTextDrawer::CTextDrawer() = default;

CTextDrawer::~CTextDrawer() = default;

void CTextDrawer::SetFont(std::shared_ptr<TAnimatedTexture> font)
{
    mFont = std::move(font);
    mGlyphCount = mFont ? mFont->GetFrameCount() : 0;
    mGlyphSizes.clear();
    for (int i = 0; i < mGlyphCount; ++i) {
        const TRect rect = mFont->GetFrameRect(i);
        mGlyphSizes.emplace_back(rect.mRight - rect.mLeft, rect.mBottom - rect.mTop);
    }
}

CTextDrawer::Layout CTextDrawer::NarrowLayout() const
{
    if (mGlyphCount == 14)
        return Layout::kFourteen;
    if (mGlyphCount == 20)
        return Layout::kTwenty;
    return Layout::kOther;
}

CTextDrawer::TGlyph CTextDrawer::Lookup(Layout layout, char c, bool drawing)
{
    switch (layout) {
    case Layout::kFourteen:
        // The signs share frame 13 and take no room when measured.
        if (c == '+' || c == '-')
            return drawing ? TGlyph{13, 13} : TGlyph{};
        return TGlyph{FrameIn(kFourteenChars, c), FrameIn(kFourteenChars, c)};
    case Layout::kTwenty:
        // A blank advances by the digit one when drawn but is measured as
        // wide as the plus sign.
        if (c == ' ')
            return TGlyph{-1, drawing ? 1 : 19};
        break;
    case Layout::kOther:
        if (c == ' ')
            return TGlyph{-1, 19};
        break;
    case Layout::kWide:
        if (c == ' ')
            return TGlyph{-1, 22};
        break;
    }
    const char* chars = layout == Layout::kTwenty ? kTwentyChars : layout == Layout::kOther ? kOtherChars : kWideChars;
    const int frame = FrameIn(chars, c);
    return TGlyph{frame, frame};
}

int CTextDrawer::GlyphWidth(int frame) const
{
    return frame >= 0 && frame < mGlyphCount ? mGlyphSizes[static_cast<size_t>(frame)].first : 0;
}

void CTextDrawer::Measure(const TString& text, int& width, int& height) const
{
    MeasureIn(NarrowLayout(), text, width, height);
}

void CTextDrawer::MeasureWide(const TString& text, int& width, int& height) const
{
    MeasureIn(Layout::kWide, text, width, height);
}

void CTextDrawer::MeasureIn(Layout layout, const TString& text, int& width, int& height) const
{
    width = 0;
    for (unsigned i = 0; i < text.Length(); ++i)
        width += GlyphWidth(Lookup(layout, text.CharAt(i), false).mAdvance);
    height = mGlyphCount > 0 ? mGlyphSizes[0].second : 0;
}

void CTextDrawer::Draw(float x, float y, const TString& text, float alpha, float scale, bool centred)
{
    DrawIn(NarrowLayout(), x, y, text, alpha, scale, TColor(1.0f, 1.0f, 1.0f, 1.0f), centred);
}

void CTextDrawer::DrawColoured(float x, float y, const TString& text, float alpha, float scale,
                               const TColor& colour, bool centred)
{
    DrawIn(Layout::kWide, x, y, text, alpha, scale, colour, centred);
}

void CTextDrawer::DrawIn(Layout layout, float x, float y, const TString& text, float alpha, float scale,
                         const TColor& colour, bool centred)
{
    if (!mFont)
        return;
    const TRecordedText recorded(text);
    if (centred) {
        int width = 0;
        int height = 0;
        MeasureIn(layout, text, width, height);
        x -= scale * static_cast<float>(width / 2);
        y -= scale * static_cast<float>(height / 2);
    }
    TDrawParams params(TVec2(x, y), alpha, 1.0f, TDrawParams::kUsePivot);
    params.mTransform.ScaleXY(scale, scale);
    params.mColor = colour;
    params.mPivot = TVec2(0.0f, 0.0f);
    // The pivot is the pen: the glyph's point placed on the position, so
    // the pen moves right as the pivot moves left.
    for (unsigned i = 0; i < text.Length(); ++i) {
        const TGlyph glyph = Lookup(layout, text.CharAt(i), true);
        if (glyph.mFrame < 0 || glyph.mFrame >= mGlyphCount) {
            params.mPivot.x -= static_cast<float>(GlyphWidth(glyph.mAdvance));
            continue;
        }
        int rx = 0;
        int ry = 0;
        mFont->SetCurrentFrame(glyph.mFrame);
        mFont->GetFrameRegistration(glyph.mFrame, rx, ry);
        params.mPivot.x += static_cast<float>(rx);
        params.mPivot.y += static_cast<float>(ry);
        mFont->Draw(params);
        params.mPivot.x -= static_cast<float>(GlyphWidth(glyph.mFrame) + rx);
        params.mPivot.y -= static_cast<float>(ry);
    }
}

} // namespace ui
