/*
 * Draws a set of characters side by side into one image and records each one's rectangle as an
 * animation frame. GlyphLayout supplies the characters in frame order, and RenderGlyphs measures
 * them all first, because the strip's size must be known before anything is drawn.
 */
#include "tools/mkart/glyphfont.h"

#include <algorithm>

namespace mkart {

std::string GlyphLayout(const std::string& layout, char sign)
{
    // The literal has 14 characters; the blank at position 13, the last, gives way to the sign.
    if (layout == "A")
        return sign == '+' || sign == '-' ? std::string("0123456789.,  ").replace(13, 1, 1, sign) : std::string();
    if (layout == "B")
        return "0123456789a,.el-nop+";
    if (layout == "C")
        return "ceors0123456789,.-+i ";
    if (layout == "D")
        return "0123456789ac,.el-nop+rs";
    return {};
}

GlyphStrip RenderGlyphs(Lettering& lettering, const std::string& characters, int px, const std::string& imageName)
{
    const Lettering::Metrics line = lettering.Measure("0", px);
    // An outline of a twelfth of the size, at least one pixel: 24 gives 2, 10 gives 1.
    const int outline = std::max(1, px / 12);
    const int height = line.ascent + line.descent + 2 * outline;
    std::vector<int> widths;
    int total = 0;
    for (char ch : characters) {
        const int w = ch == ' ' ? std::max(1, height / 4) : lettering.Measure(std::string(1, ch), px).width + 2 * outline;
        widths.push_back(w);
        total += w;
    }
    GlyphStrip strip;
    strip.image = Image(std::max(total, 1), height);
    int x = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        const std::string text(1, characters[i]);
        if (characters[i] != ' ') {
            const int baseline = outline + line.ascent;
            // Stamps the dark glyph at every offset within the outline, 25 times for an outline of
            // 2; the white one must come last to stay on top.
            for (int dy = -outline; dy <= outline; ++dy)
                for (int dx = -outline; dx <= outline; ++dx)
                    lettering.Draw(strip.image, x + outline + dx, baseline + dy, text, px, Colour{20, 16, 12, 255});
            lettering.Draw(strip.image, x + outline, baseline, text, px, Colour{255, 255, 255, 255});
        }
        strip.animation.frames.push_back({x, 0, widths[i], height, 0, 0});
        x += widths[i];
    }
    strip.animation.image = imageName;
    strip.animation.imageWidth = strip.image.Width();
    strip.animation.imageHeight = strip.image.Height();
    return strip;
}

} // namespace mkart
