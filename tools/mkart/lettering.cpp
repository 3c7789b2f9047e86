/*
 * Measures text and paints it into an Image through one FreeType face, open for the object's
 * lifetime. Text is decoded to code points, glyphs are loaded in turn, and a pen counted in 1/64
 * pixel moves along by their advances. DrawCentred gets a size from FitSize, which calls Measure
 * repeatedly, then passes Draw a baseline. The face's pixel size is shared state, so Measure and
 * Draw each set it before loading glyphs.
 */
#include "tools/mkart/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace mkart {

struct Lettering::Faces {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace {

// The code points of a UTF-8 text; a byte that starts no valid sequence
// stands for itself.
std::u32string Decode(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t code = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
        // A sequence cut off by the end of the text would be read past it, so its lead byte
        // becomes a code of its own.
        if (extra && i + extra >= text.size()) {
            extra = 0;
            code = b;
        }
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace

Lettering::Lettering(const std::string& fontFile) : mFaces(new Faces)
{
    if (FT_Init_FreeType(&mFaces->library) || FT_New_Face(mFaces->library, fontFile.c_str(), 0, &mFaces->face)) {
        // The destructor does not run when a constructor throws, so cleanup happens here.
        if (mFaces->library)
            FT_Done_FreeType(mFaces->library);
        delete mFaces;
        throw std::runtime_error("cannot open the label font " + fontFile);
    }
}

Lettering::~Lettering()
{
    // The face goes first, because closing the library also frees its faces.
    FT_Done_Face(mFaces->face);
    FT_Done_FreeType(mFaces->library);
    delete mFaces;
}

Lettering::Metrics Lettering::Measure(const std::string& text, int px)
{
    FT_Face face = mFaces->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    Metrics m;
    // Adding 63 before the shift rounds 1/64 pixels up: 641 gives 11. The descender is negative
    // below the baseline, hence its sign change.
    m.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    m.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    long pen = 0;
    for (char32_t code : Decode(text)) {
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0)
            pen += face->glyph->advance.x;
    }
    m.width = static_cast<int>((pen + 63) >> 6);
    return m;
}

void Lettering::Draw(Image& image, int x, int y, const std::string& text, int px, Colour c)
{
    FT_Face face = mFaces->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    long pen = static_cast<long>(x) << 6;
    for (char32_t code : Decode(text)) {
        // A glyph that fails to load is skipped without advance, as in Measure, so the widths
        // agree.
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bitmap = g->bitmap;
        const int left = static_cast<int>(pen >> 6) + g->bitmap_left;
        const int top = y - g->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const unsigned char cover = bitmap.buffer[row * bitmap.pitch + col];
                if (cover)
                    image.Blend(left + static_cast<int>(col), top + static_cast<int>(row), c, cover / 255.0);
            }
        pen += g->advance.x;
    }
}

int Lettering::FitSize(const std::string& text, int maxWidth, int maxHeight, int maxPx)
{
    // Tries sizes downwards one by one; 6 is returned unmeasured, even if the text overflows the
    // box.
    int px = std::max(maxPx, 6);
    while (px > 6) {
        const Metrics m = Measure(text, px);
        if (m.width <= maxWidth && m.ascent + m.descent <= maxHeight)
            break;
        --px;
    }
    return px;
}

void Lettering::DrawCentred(Image& image, int x, int y, int w, int h, const std::string& text, int maxPx, Colour c)
{
    if (text.empty())
        return;
    const int px = FitSize(text, w, h, maxPx);
    const Metrics m = Measure(text, px);
    // With y 10, h 40, ascent 15 and descent 5 the baseline is 10 + 10 + 15 = 35.
    const int baseline = y + (h - (m.ascent + m.descent)) / 2 + m.ascent;
    Draw(image, x + (w - m.width) / 2, baseline, text, px, c);
}

} // namespace mkart
