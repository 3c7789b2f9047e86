/*
 * Checks the font reader and the manager that hands fonts out by name. Fonts built from bytes in
 * memory test the metrics and the bounds of damaged data, while fonts loaded through TFontManager
 * test caching, fallback and logging. Damage is made by cutting or patching a good image at known
 * places: a 12-byte header with the glyph count at byte 4, then records of 18 bytes. The manager
 * is shared by the process and keeps its fonts, so the test that loads damaged files clears it at
 * the end.
 */
#include "core/graphics/vectorfont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/log.h"
#include "tests/core/graphics/fontfixture.h"
#include "tests/support/tempfolder.h"

namespace {

TEST(VectorFont, BuiltInFont)
{
    TFontManager& fonts = TFontManager::Instance();
    TVectorFont* font = fonts.GetFont("__DEFAULT");
    ASSERT_NE(font, nullptr);
    // The same name gives the same object, so the manager keeps a font once it is loaded.
    EXPECT_EQ(font, fonts.GetFont("__DEFAULT"));
    EXPECT_GT(font->GetCount(), 400);
    // Code 32 is the first glyph and 8579 the last. A code below the first gives -1, not a
    // neighbouring glyph.
    EXPECT_EQ(font->FindGlyph(32), 0);
    EXPECT_EQ(font->FindGlyph(31), -1);
    EXPECT_EQ(font->FindGlyph(8579), font->GetCount() - 1);
    const int space = font->FindGlyph(' ');
    ASSERT_NE(font->GetGlyphPath(space), nullptr);
    EXPECT_EQ(*font->GetGlyphPath(space), 8);
    EXPECT_GT(font->GetAdvance(space), 0.0f);
    EXPECT_GT(font->GetAscent(), 0.0f);
    EXPECT_GT(font->GetDescent(), 0.0f);
    // One below the first and one past the last index are both refused with null, and the scale
    // falls back to a neutral 1.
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
    // The 8 is the ascent of 6 plus the descent of 2. The top padding comes to 0.15 * 8 / 0.8 =
    // 1.5 and the bottom to 0.5.
    EXPECT_FLOAT_EQ(font.GetPadding(TVectorFont::Padding::kTop), 0.15f * 8.0f / 0.8f);
    EXPECT_FLOAT_EQ(font.GetPadding(TVectorFont::Padding::kBottom), 0.05f * 8.0f / 0.8f);
    const int underscore = font.FindGlyph('_');
    // Its 5 below the baseline against a box bottom of 2.5 halves it.
    EXPECT_FLOAT_EQ(font.GetGlyphScale(underscore), 0.5f);
    // A glyph that stays within the box keeps its full size.
    EXPECT_FLOAT_EQ(font.GetGlyphScale(font.FindGlyph('A')), 1.0f);
}

TEST(VectorFont, DamagedImagesAreBounded)
{
    EXPECT_EQ(TVectorFont({'X', 'Y', 'Z', '1'}).GetCount(), 0);
    // Even an empty image gives a usable font that finds no glyph.
    EXPECT_EQ(TVectorFont({}).FindGlyph('A'), -1);

    // A file cut right after its records keeps them; their outlines lie
    // beyond the cut, out of reach: no path.
    std::vector<uint8_t> image = MakeFixedWidthFont();
    // The count is 16 bits, low byte first. The shift binds tighter than the or, so no brackets
    // are needed.
    const int glyphs = image[4] | image[5] << 8;
    image.resize(12 + 18 * glyphs);
    TVectorFont cut(image);
    EXPECT_EQ(cut.GetCount(), glyphs);
    EXPECT_EQ(cut.GetGlyphPath(1), nullptr);
    EXPECT_EQ(cut.GetGlyphPathSize(1), 0u);

    // An outline offset pointing outside the image is an empty glyph.
    std::vector<uint8_t> bad = MakeFixedWidthFont();
    // These four bytes are the outline offset of the first record. Low byte first they make
    // 0x7FFFFFFF, the largest signed 32-bit value, so adding even a little to it overflows if the
    // check is done in signed arithmetic.
    bad[12 + 14] = 0xFF;
    bad[12 + 15] = 0xFF;
    bad[12 + 16] = 0xFF;
    bad[12 + 17] = 0x7F;
    TVectorFont offset(bad);
    EXPECT_EQ(offset.GetGlyphPath(0), nullptr);
}

// A file shorter than its header, one without the format's signature and
// one whose record table does not fit in it make no glyphs from what they
// hold, and each says so once under the file's name.
TEST(VectorFont, DamagedFilesGiveNoGlyphsAndSaySoOnce)
{
    const std::vector<uint8_t> whole = MakeFixedWidthFont();
    const int glyphs = whole[4] | whole[5] << 8;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* logLine;
    };
    // The font has 55 glyphs, so the patched header claims 1055, split into the bytes 0x1F and
    // 0x04. The number is worked out at run time, so that case leaves logLine null and this text
    // is used for it.
    const std::string claimed = std::to_string(glyphs + 1000);
    const Case cases[] = {
        {"short.mvec", [](std::vector<uint8_t>& image) { image.resize(11); },
            "short.mvec: 11 bytes, shorter than its 12-byte header"},
        {"empty.mvec", [](std::vector<uint8_t>& image) { image.clear(); },
            "empty.mvec: 0 bytes, shorter than its 12-byte header"},
        {"signature.mvec", [](std::vector<uint8_t>& image) { image[3] = '3'; },
            "signature.mvec: no MVC4 signature"},
        {"cut.mvec", [](std::vector<uint8_t>& image) { image.resize(12 + 18 * 3 + 5); },
            "cut.mvec: 55 glyph records declared, 3 in the file"},
        {"count.mvec",
            [&](std::vector<uint8_t>& image) {
                image[4] = static_cast<uint8_t>((glyphs + 1000) & 0xFF);
                image[5] = static_cast<uint8_t>((glyphs + 1000) >> 8);
            },
            nullptr},
    };
    for (const Case& c : cases) {
        // A new folder for each case gives an empty log and a path the manager has not seen, so
        // the file is really read.
        TTempFolder folder;
        SetLogFolder(folder.Path().c_str());
        std::vector<uint8_t> image = whole;
        c.damage(image);
        folder.Write(c.name, std::string(image.begin(), image.end()));
        // The log folder is already set at this point, since the message is expected while the
        // file is loaded.
        TVectorFont* font = TFontManager::Instance().GetFont(("::" + (folder / c.name)).c_str());
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(font->GetCount(), 0) << c.name;
        EXPECT_EQ(font->FindGlyph('A'), -1) << c.name;
        const std::string log = folder.Read("logfile.txt");
        // One line break means one message, although the font was queried twice after loading.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(std::string("Damaged font ::") + folder.Path().string()), std::string::npos) << log;
        const std::string expected = c.logLine ? c.logLine : claimed + " glyph records declared";
        EXPECT_NE(log.find(expected), std::string::npos) << log;
        // The log lets go of the folder before the folder object is destroyed at the end of the
        // pass.
        SetLogFolder(nullptr);
    }
    // Drops the fonts cached for files that are gone by now.
    TFontManager::Instance().Clear();
}

TEST(VectorFont, MissingFilesFallBackToTheBuiltInFont)
{
    TFontManager& fonts = TFontManager::Instance();
    TVectorFont* missing = fonts.GetFont("fonts/no such font.mvec");
    // A missing file still yields a font with glyphs, and asking again returns the same object.
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(missing->GetCount(), 0);
    EXPECT_EQ(missing, fonts.GetFont("fonts/no such font.mvec"));
}

} // namespace
