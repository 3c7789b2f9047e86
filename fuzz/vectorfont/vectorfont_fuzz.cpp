// Reads arbitrary bytes as a vector font and rasterises every glyph it
// finds, so both the record table and the outline reader see hostile data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/graphics/minivecdraw.h"
#include "core/graphics/vectorfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TVectorFont font(std::vector<uint8_t>(data, data + size));
    TMqMiniVecDraw draw;
    draw.mScaleX = draw.mScaleY = 2.0f;
    draw.mStrokeWidth[0] = 1.0f;
    draw.Begin(0, 0, nullptr);
    for (int i = 0; i < font.GetCount() && i < 64; ++i) {
        font.GetAdvance(i);
        font.GetGlyphScale(i);
        draw.DrawPath(font.GetGlyphPath(i), font.GetGlyphPathSize(i), i, 0);
    }
    draw.End();
    return 0;
}
