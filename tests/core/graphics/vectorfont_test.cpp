#include "core/graphics/vectorfont.h"

#include <gtest/gtest.h>

#include "tests/core/graphics/fontfixture.h"

namespace {

TEST(VectorFont, BuiltInFont)
{
    TFontManager& fonts = TFontManager::Instance();
    TVectorFont* font = fonts.GetFont("__DEFAULT");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, fonts.GetFont("__DEFAULT"));
    EXPECT_GT(font->GetCount(), 400);
    EXPECT_EQ(font->FindGlyph(32), 0);
    EXPECT_EQ(font->FindGlyph(31), -1);
    EXPECT_EQ(font->FindGlyph(8579), font->GetCount() - 1);
    const int space = font->FindGlyph(' ');
    ASSERT_NE(font->GetGlyphPath(space), nullptr);
    EXPECT_EQ(*font->GetGlyphPath(space), 8);
    EXPECT_GT(font->GetAdvance(space), 0.0f);
    EXPECT_GT(font->GetAscent(), 0.0f);
    EXPECT_GT(font->GetDescent(), 0.0f);
    EXPECT_EQ(font->GetGlyphPath(-1), nullptr);
    EXPECT_EQ(font->GetGlyphPath(font->GetCount()), nullptr);
    EXPECT_FLOAT_EQ(font->GetGlyphScale(font->GetCount()), 1.0f);
}

TEST(VectorFont, MetricsFromTheGlyphs)
{
    TVectorFont font(MakeFixedWidthFont());
    EXPECT_FLOAT_EQ(font.GetAscent(), 6.0f);
    // "_" reaches 5 below the baseline but does not count; "g" reaches 2.
    EXPECT_FLOAT_EQ(font.GetDescent(), 2.0f);
    EXPECT_FLOAT_EQ(font.GetPadding(TVectorFont::Padding::kTop), 0.15f * 8.0f / 0.8f);
    EXPECT_FLOAT_EQ(font.GetPadding(TVectorFont::Padding::kBottom), 0.05f * 8.0f / 0.8f);
    const int underscore = font.FindGlyph('_');
    // Its 5 below the baseline against a box bottom of 2.5 halves it.
    EXPECT_FLOAT_EQ(font.GetGlyphScale(underscore), 0.5f);
    EXPECT_FLOAT_EQ(font.GetGlyphScale(font.FindGlyph('A')), 1.0f);
}

TEST(VectorFont, DamagedImagesAreBounded)
{
    EXPECT_EQ(TVectorFont({'X', 'Y', 'Z', '1'}).GetCount(), 0);
    EXPECT_EQ(TVectorFont({}).FindGlyph('A'), -1);

    // A record table claiming more glyphs than the bytes hold keeps only the
    // records present.
    std::vector<uint8_t> image = MakeFixedWidthFont();
    image.resize(12 + 18 * 3 + 5);
    TVectorFont cut(image);
    EXPECT_EQ(cut.GetCount(), 3);
    // Their outlines lay beyond the cut: no path.
    EXPECT_EQ(cut.GetGlyphPath(1), nullptr);
    EXPECT_EQ(cut.GetGlyphPathSize(1), 0u);

    // An outline offset pointing outside the image is an empty glyph.
    std::vector<uint8_t> bad = MakeFixedWidthFont();
    bad[12 + 14] = 0xFF;
    bad[12 + 15] = 0xFF;
    bad[12 + 16] = 0xFF;
    bad[12 + 17] = 0x7F;
    TVectorFont offset(bad);
    EXPECT_EQ(offset.GetGlyphPath(0), nullptr);
}

TEST(VectorFont, MissingFilesFallBackToTheBuiltInFont)
{
    TFontManager& fonts = TFontManager::Instance();
    TVectorFont* missing = fonts.GetFont("fonts/no such font.mvec");
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(missing->GetCount(), 0);
    EXPECT_EQ(missing, fonts.GetFont("fonts/no such font.mvec"));
}

} // namespace
