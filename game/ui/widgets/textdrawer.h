#pragma once
// Draws short numeric texts (scores, money and appeal with their signs, and
// a few lower-case words) with a glyph font: the frames of one animated
// texture. Which character is which frame depends only on the font's frame
// count; the coloured draw has a layout of its own.
#include "core/platform/color.h"
#include "core/platform/string.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TAnimatedTexture;

namespace ui {

class CTextDrawer {
public:
    CTextDrawer();
    virtual ~CTextDrawer();
    CTextDrawer(const CTextDrawer&) = delete;
    CTextDrawer& operator=(const CTextDrawer&) = delete;

    // Shares the font and takes each frame's size from its rectangle.
    void SetFont(std::shared_ptr<TAnimatedTexture> font);
    // The width of the text's glyphs and the height of frame 0, unscaled.
    void Measure(const TString& text, int& width, int& height) const;
    // The same in the coloured layout.
    void MeasureWide(const TString& text, int& width, int& height) const;
    // White glyphs from (x, y), or centred on it; characters the layout does
    // not know are skipped. Drawn inside the renderer's 2-D mode.
    void Draw(float x, float y, const TString& text, float alpha, float scale, bool centred);
    void DrawColoured(float x, float y, const TString& text, float alpha, float scale, const TColor& colour,
                      bool centred);

private:
    // A character's frame when drawn (-1: nothing drawn) and the frame whose
    // width it advances by (-1: no advance).
    struct TGlyph {
        int mFrame = -1;
        int mAdvance = -1;
    };
    enum class Layout { kFourteen, kTwenty, kOther, kWide };

    Layout NarrowLayout() const;
    static TGlyph Lookup(Layout layout, char c, bool drawing);
    void MeasureIn(Layout layout, const TString& text, int& width, int& height) const;
    void DrawIn(Layout layout, float x, float y, const TString& text, float alpha, float scale,
                const TColor& colour, bool centred);
    int GlyphWidth(int frame) const;

    std::shared_ptr<TAnimatedTexture> mFont;
    int32_t mGlyphCount = 0;
    // (width, height) of each frame.
    std::vector<std::pair<int32_t, int32_t>> mGlyphSizes;
};

} // namespace ui
