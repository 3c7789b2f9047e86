// Every shape of the placeholder art's visual language and the five glyph
// fonts on one sheet, compared with a golden image. MQ_UPDATE_GOLDEN=1
// rewrites the golden image; a mismatch writes the drawn sheet beside the
// test binary.
#include "tests/tools/mkart/artfixture.h"
#include "tools/mkart/glyphfont.h"
#include "tools/mkart/lettering.h"
#include "tools/mkart/shapes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

mkart::Image DrawSheet()
{
    mkart::Lettering lettering(MQ_ART_FONT);
    mkart::Image sheet(480, 390);
    sheet.FillRect(0, 0, sheet.Width(), sheet.Height(), mkart::Colour{230, 226, 214, 255});
    // Button and Cursor appear twice, at rest and pressed, so that both looks are compared.
    const struct {
        mkart::Shape shape;
        mkart::Colour colour;
        const char* label;
        bool pressed;
        int w, h;
    } kCells[] = {
        {mkart::Shape::Alert, {210, 40, 40, 255}, "", false, 40, 40},
        {mkart::Shape::Token, {200, 160, 40, 255}, "seal", false, 56, 56},
        {mkart::Shape::Panel, {92, 112, 140, 255}, "Budget", false, 96, 64},
        {mkart::Shape::Button, {60, 130, 90, 255}, "Play", false, 80, 28},
        {mkart::Shape::Button, {60, 130, 90, 255}, "Play", true, 80, 28},
        {mkart::Shape::Plain, {120, 120, 120, 255}, "?", false, 48, 48},
        {mkart::Shape::Cursor, {250, 250, 250, 255}, "", false, 32, 32},
        {mkart::Shape::Cursor, {250, 250, 250, 255}, "", true, 32, 32},
    };
    int x = 8, y = 8, rowHeight = 0;
    for (const auto& cell : kCells) {
        // A cell that would pass the right margin opens a new row below the tallest cell of this
        // one. The first six cells bring x to 456; a cursor of 32 would end at 488, past 472, so
        // it goes to x = 8, y = 8 + 64 + 8 = 80.
        if (x + cell.w > sheet.Width() - 8) {
            x = 8;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        mkart::ShapeStyle style{cell.colour, cell.label, cell.pressed};
        mkart::DrawShape(sheet, lettering, cell.shape, x, y, cell.w, cell.h, style);
        x += cell.w + 8;
        rowHeight = std::max(rowHeight, cell.h);
    }
    // Three frames of an animated badge: it bobs and its bar fills.
    y += rowHeight + 8;
    for (int i = 0; i < 3; ++i) {
        // (i + 1) / 3.0 gives 1/3, 2/3 and 1; dividing by an integer 3 would give 0, 0 and 1.
        mkart::ShapeStyle style{{200, 160, 40, 255}, "wait", false, (i + 1) / 3.0, true};
        mkart::DrawShape(sheet, lettering, mkart::Shape::Token, 8 + i * 48, y, 40, 64, style);
    }
    // Pointers down, right-up and left beside them.
    for (int i = 0; i < 3; ++i) {
        mkart::ShapeStyle style{{255, 200, 40, 255}, "", false};
        // This gives the ways 4, 1 and 6. Ways count clockwise in eighths of a turn from 0, which
        // points up.
        style.way = (4 + i * 5) % 8;
        mkart::DrawShape(sheet, lettering, mkart::Shape::Pointer, 160 + i * 48, y, 40, 40, style);
    }
    // The badges are 64 high, and 8 more keep the usual gap.
    y += 72;
    const struct {
        const char* layout;
        char sign;
    } kFonts[] = {{"A", '+'}, {"A", '-'}, {"B", 0}, {"C", 0}, {"D", 0}};
    for (const auto& font : kFonts) {
        const mkart::GlyphStrip strip = mkart::RenderGlyphs(lettering, mkart::GlyphLayout(font.layout, font.sign), 14, "f");
        sheet.Paste(strip.image, 8, y);
        y += strip.image.Height() + 2;
    }
    return sheet;
}

TEST(ContactSheetTest, ShapesAndFontsMatchTheGoldenImage)
{
    const mkart::Image sheet = DrawSheet();
    const std::vector<uint8_t> png = sheet.EncodePng();
    const std::string golden = MQ_SOURCE_DIR "/tests/tools/mkart/images/contactsheet.png";
    // A rewrite comes before the comparison, which then reads the new file. The stream is a
    // temporary, so it is flushed and closed at the end of this statement, before ReadFile opens
    // the image.
    if (std::getenv("MQ_UPDATE_GOLDEN"))
        std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                      static_cast<std::streamsize>(png.size()));
    artfixture::Pixels expected;
    ASSERT_TRUE(artfixture::DecodePng(artfixture::ReadFile(golden), expected)) << golden;
    // The sizes must agree before the loop, which reads the golden image at the drawn sheet's
    // coordinates.
    ASSERT_EQ(expected.width, sheet.Width());
    ASSERT_EQ(expected.height, sheet.Height());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x) {
            const mkart::Colour c = sheet.At(x, y);
            const uint8_t* e = expected.At(x, y);
            // Pixels are compared after decoding, so the PNG's own bytes may differ. A channel may
            // be off by 2.
            if (std::abs(c.r - e[0]) > 2 || std::abs(c.g - e[1]) > 2 || std::abs(c.b - e[2]) > 2 ||
                std::abs(c.a - e[3]) > 2) {
                // Rows are scanned from the top, so the place kept is the leftmost difference in
                // the topmost row that has one.
                if (differing++ == 0)
                    firstX = x, firstY = y;
            }
        }
    if (differing) {
        const std::string drawn = MQ_BUILD_DIR "/contactsheet.png";
        std::ofstream(drawn, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                     static_cast<std::streamsize>(png.size()));
        ADD_FAILURE() << differing << " pixels differ, the first at (" << firstX << ", " << firstY
                      << "); drawn sheet: " << drawn;
    }
}

} // namespace

// A pointer's tip is where the tutorials take the arrow to point: the middle
// of the picture's side, or its corner, on the way it points.
TEST(PointerTest, EachWaysTipTouchesItsSideOrCorner)
{
    mkart::Lettering lettering(MQ_ART_FONT);
    // One tip for each way, as x and y, clockwise from the top; 39 is the last pixel of 40.
    const int tips[8][2] = {{20, 0}, {39, 0}, {39, 20}, {39, 39}, {20, 39}, {0, 39}, {0, 20}, {0, 0}};
    for (int way = 0; way < 8; ++way) {
        SCOPED_TRACE(way);
        mkart::Image image(40, 40);
        mkart::ShapeStyle style{{255, 200, 40, 255}, "", false};
        style.way = way;
        mkart::DrawShape(image, lettering, mkart::Shape::Pointer, 0, 0, 40, 40, style);
        // Drawn within two pixels of the tip.
        int nearest = 1 << 20;
        // The start value is far above the greatest squared distance in the image, 2 * 39 * 39 =
        // 3042, so a picture with no opaque pixel fails.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (image.At(x, y).a > 128) {
                    const int dx = x - tips[way][0], dy = y - tips[way][1];
                    nearest = std::min(nearest, dx * dx + dy * dy);
                }
        // The distance is squared, so 4 stands for two pixels.
        EXPECT_LE(nearest, 4);
    }
}
