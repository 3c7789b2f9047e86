/*
 * Checks how text blocks break, align and measure marked-up text, by exact numbers. The suite
 * writes a fixed-width font to a temporary file once, and the tests lay text out with it, so that
 * glyph positions can be worked out by hand. ExpectLine compares the visible runs of a line, and
 * other checks read line fields directly. Settings that alter wrapping or centring take effect on
 * blocks made after they are set, and they are cleared after each test.
 */
#include "core/graphics/textblock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/platform/settings.h"
#include "tests/core/graphics/fontfixture.h"
#include "tests/support/tempfolder.h"

namespace {

// Every position below follows from the fixed-width font: at size 10 one
// design pixel is one pixel (4 quarter pixels), each glyph advances 32
// quarter pixels, and the first glyph of a line moves the pen 4 more.
class TextBlockTest : public ::testing::Test {
protected:
    // Blocks take their font by name and not as bytes, so the image has to exist as a file before
    // the first block is made. The process id keeps parallel runs from overwriting or deleting
    // each other's file.
    static void SetUpTestSuite()
    {
        // ctest runs the tests of this suite in parallel processes.
        sFontPath = new std::filesystem::path(std::filesystem::temp_directory_path() /
                          ("mq_textblock_fixed_" + std::to_string(getpid()) + ".mvec"));
        const std::vector<uint8_t> image = MakeFixedWidthFont();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement.
        std::ofstream(*sFontPath, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
        sFontName = new TString(TString("::").Concat(sFontPath->string().c_str()));
    }
    static void TearDownTestSuite()
    {
        // The file is removed while the path naming it still exists.
        std::filesystem::remove(*sFontPath);
        delete sFontPath;
        delete sFontName;
    }
    void TearDown() override { ClearSettings(); }

    std::unique_ptr<TTextBlock, void (*)(TTextBlock*)> Make(const char* text, int width, int align = 0)
    {
        return {TTextBlock::Create(text, width, 200, align, *sFontName, 10, TColor(1, 1, 1, 1)), TTextBlock::Delete};
    }

    // start and end are byte indices into the text, both inclusive. x0 and x1 are pen positions in
    // pixels, and a glyph is 8 wide after an initial 1.
    struct RunShape {
        int start, end, x0, x1;
    };
    static void ExpectLine(const TTextBlock& block, int line, const std::vector<RunShape>& runs)
    {
        // A failed assertion leaves this helper alone and not the calling test, but it does keep
        // the line index below within range.
        ASSERT_LT(line, block.GetLineCount());
        std::vector<RunShape> visible;
        for (const TTextRun& r : block.mLines[line]->mRuns) {
            // A run whose end lies before its start holds no characters. Such runs are skipped, so
            // expectations list just the visible ones.
            if (r.mEnd >= r.mStart)
                visible.push_back({r.mStart, r.mEnd, r.mX0, r.mX1});
        }
        ASSERT_EQ(visible.size(), runs.size()) << "line " << line;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(visible[i].start, runs[i].start) << "line " << line << " run " << i;
            EXPECT_EQ(visible[i].end, runs[i].end) << "line " << line << " run " << i;
            EXPECT_EQ(visible[i].x0, runs[i].x0) << "line " << line << " run " << i;
            EXPECT_EQ(visible[i].x1, runs[i].x1) << "line " << line << " run " << i;
        }
    }

    static std::filesystem::path* sFontPath;
    static TString* sFontName;
};

std::filesystem::path* TextBlockTest::sFontPath = nullptr;
TString* TextBlockTest::sFontName = nullptr;

TEST_F(TextBlockTest, OneLineFits)
{
    auto block = Make("ab cd", 100);
    ASSERT_EQ(block->GetLineCount(), 1);
    // Five characters end at 1 + 5 * 8 = 41.
    ExpectLine(*block, 0, {{0, 4, 0, 41}});
    const TTextLine& line = *block->mLines[0];
    EXPECT_EQ(line.mHeight, 10);
    EXPECT_EQ(line.mAscent, 30);  // (6 + 1.5 padding) * 4
    EXPECT_EQ(line.mX, 0);
    EXPECT_FLOAT_EQ(line.mOffsetX, 1.5f);
    EXPECT_EQ(block->mTotalHeight, 10);
}

TEST_F(TextBlockTest, BreaksAtSpacesAndMovesCharacters)
{
    // 12 pixels hold one glyph: a space break drops the space, otherwise the
    // overflowing character moves and the pen keeps its overflowing value.
    auto block = Make("ab cd", 12);
    ASSERT_EQ(block->GetLineCount(), 4);
    ExpectLine(*block, 0, {{0, 0, 0, 17}});
    ExpectLine(*block, 1, {{1, 1, 0, 9}});
    ExpectLine(*block, 2, {{3, 3, 0, 17}});
    ExpectLine(*block, 3, {{4, 4, 0, 9}});
}

TEST_F(TextBlockTest, FirstCharacterNeverMovesAndLegacyWrapKeepsIt)
{
    auto narrow = Make("abc", 5);
    // Even one glyph ends at 9, past the width of 5. It stays on its line regardless, or the text
    // would never get any further.
    ASSERT_EQ(narrow->GetLineCount(), 3);
    ExpectLine(*narrow, 0, {{0, 0, 0, 9}});

    // With this value the overflowing character stays on its line: "b" ends at 17 in a width of
    // 12, and four characters need just two lines.
    SetConfig("legacylinewrap", "0");
    auto legacy = Make("abcd", 12);
    ASSERT_EQ(legacy->GetLineCount(), 2);
    ExpectLine(*legacy, 0, {{0, 1, 0, 17}});
    ExpectLine(*legacy, 1, {{2, 3, 0, 17}});
}

TEST_F(TextBlockTest, SoftHyphens)
{
    // Unbroken: invisible, its width taken back off the pen.
    auto wide = Make("ab\xC2\xAD" "cd", 100);
    // The soft hyphen takes two bytes, at 2 and 3, so "c" has index 4. The literal is split
    // because "c" and "d" are hex digits and would be read as part of the escape before them.
    ASSERT_EQ(wide->GetLineCount(), 1);
    ExpectLine(*wide, 0, {{0, 1, 0, 17}, {4, 5, 17, 33}});

    // Broken: drawn at the line's end.
    auto narrow = Make("ab\xC2\xAD" "cd", 30);
    // The hyphen ends at 25 and "c" would end at 33, past 30. The line breaks behind the hyphen,
    // which now counts in the width.
    ASSERT_EQ(narrow->GetLineCount(), 2);
    ExpectLine(*narrow, 0, {{0, 2, 0, 25}});
    ExpectLine(*narrow, 1, {{4, 5, 0, 17}});
}

TEST_F(TextBlockTest, CentringWithAndWithoutTheMovedCharacter)
{
    auto plain = Make("abc", 20, TTextBlock::kAlignCentre);
    ASSERT_EQ(plain->GetLineCount(), 2);
    // The anchor is half the width of 20. The offset takes back half the pen's end of 25, which
    // still includes the moved "c".
    EXPECT_EQ(plain->mLines[0]->mX, 10);
    EXPECT_FLOAT_EQ(plain->mLines[0]->mOffsetX, -25 * 0.5f + 1.5f);

    SetConfig("textgraphicfixcentering", "1");
    auto fixed = Make("abc", 20, TTextBlock::kAlignCentre);
    // With the setting on, the moved character no longer counts: "ab" alone ends at 17, so the
    // line is truly centred.
    EXPECT_FLOAT_EQ(fixed->mLines[0]->mOffsetX, -17 * 0.5f + 1.5f);

    auto right = Make("ab", 100, TTextBlock::kAlignRight);
    // The anchor for right alignment is the width less one, and the offset takes back the whole
    // line instead of half.
    EXPECT_EQ(right->mLines[0]->mX, 99);
    EXPECT_FLOAT_EQ(right->mLines[0]->mOffsetX, -17 + 1.5f);
}

TEST_F(TextBlockTest, TagsShapeLines)
{
    auto pad = Make("a<br pad=\"10\">b", 100);
    ASSERT_EQ(pad->GetLineCount(), 2);
    // The padding of 10 is added to the height of the line the tag ends, not to the one that
    // follows.
    EXPECT_EQ(pad->mLines[0]->mHeight, 20);
    EXPECT_EQ(pad->mLines[1]->mHeight, 10);
    EXPECT_EQ(pad->mTotalHeight, 30);

    // A leading centre tag ends an empty first line; centring starts after.
    auto centred = Make("<center>ab", 100);
    ASSERT_EQ(centred->GetLineCount(), 2);
    EXPECT_EQ(centred->mLines[0]->mHeight, 0);
    EXPECT_EQ(centred->mLines[1]->mX, 50);
    // "ab" ends at 17, so half of that is taken back from the anchor at 50.
    EXPECT_FLOAT_EQ(centred->mLines[1]->mOffsetX, -17 * 0.5f + 1.5f);

    auto breaks = Make("a\nb", 100);
    EXPECT_EQ(breaks->GetLineCount(), 2);
}

TEST_F(TextBlockTest, FontStackSurvivesABreakBehindAFontTag)
{
    // "c" overflows and the line breaks at the space, so "<font ...>b</font>c"
    // is walked again: the font tag must push once, and "c" is back at the
    // block's own size.
    auto block = Make("a <font size=\"20\">b</font>c", 40);
    // "a " ends at 17, "b" at double size adds 16 for 33, and "c" reaches 41, one past the width.
    ASSERT_EQ(block->GetLineCount(), 2);
    int checked = 0;
    for (const TTextRun& run : block->mLines[1]->mRuns) {
        if (run.mEnd < run.mStart)
            continue;
        // A second push for the same tag would leave one size 20 on the stack after the closing
        // tag, and "c" would come out at 20.
        EXPECT_EQ(run.mSize, block->mText.CharAt(run.mStart) == 'b' ? 20 : 10);
        ++checked;
    }
    // Makes sure that the loop met both "b" and "c" and did not pass by skipping its runs.
    EXPECT_EQ(checked, 2);
}

TEST_F(TextBlockTest, LinksAndMeasure)
{
    auto block = Make("<a id=\"next\">ab</a> cd", 100);
    // The link covers "ab", up to about x 17. The next two points miss it, one in "cd" to the
    // right and one below the single line of height 10.
    EXPECT_STREQ(block->GetLinkAt(TVec2(5, 5), 0).CStr(), "next");
    EXPECT_STREQ(block->GetLinkAt(TVec2(30, 5), 0).CStr(), "");
    EXPECT_STREQ(block->GetLinkAt(TVec2(5, 15), 0).CStr(), "");
    const TVec2 inside(5, 5);
    // The result tells whether the hovered link changed: entering it does, staying on it does not,
    // and a null position leaves it again.
    EXPECT_TRUE(block->UpdateHoverLink(&inside, 0));
    EXPECT_FALSE(block->UpdateHoverLink(&inside, 0));
    EXPECT_TRUE(block->UpdateHoverLink(nullptr, 0));

    TRect rect;
    block->Measure(rect, 1.0f);
    // The line runs from 0 to 41 and is shifted by 1.5; the fractions are dropped, giving 1 and
    // 42.
    EXPECT_EQ(rect.mLeft, 1);
    EXPECT_EQ(rect.mRight, 42);
    EXPECT_EQ(rect.mTop, 0);
    EXPECT_EQ(rect.mBottom, 10);

    auto empty = Make("", 100);
    // Empty text has no line at all, so measuring must cope with that and give a height of zero.
    EXPECT_EQ(empty->GetLineCount(), 0);
    empty->Measure(rect, 1.0f);
    EXPECT_EQ(rect.mBottom - rect.mTop, 0);
}

TEST_F(TextBlockTest, RotationAndScrolling)
{
    auto block = Make("a\nb\nc\nd", 100);
    block->SetRotation(360.0f, 0, 0);
    // Compared exactly on purpose: the float sine of a full turn is a tiny number other than 0,
    // which would make an upright block count as rotated.
    EXPECT_EQ(block->mCos, 1.0f);
    EXPECT_EQ(block->mSin, 0.0f);
    block->mHeight = 25;
    EXPECT_EQ(block->GetBottomFirstLine(1.0f, 0.0f), 2);
    block->mHeight = 100;
    // Everything fits, so there is nothing to scroll.
    EXPECT_EQ(block->GetBottomFirstLine(1.0f, 0.0f), 0);
}

TEST_F(TextBlockTest, FontWithoutBodyLaysOutWithoutNaN)
{
    TTempFolder folder;
    const auto path = folder.Path() / "flat.mvec";
    const std::vector<uint8_t> image = MakeTestFont({{'a', 0, 8, 0, 0, 8}});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    std::unique_ptr<TTextBlock, void (*)(TTextBlock*)> block(
        TTextBlock::Create("aaa", 100, 100, TTextBlock::kAlignCentre, TString("::").Concat(path.string().c_str()),
                           10, TColor()),
        TTextBlock::Delete);
    ASSERT_EQ(block->GetLineCount(), 1);
    EXPECT_FALSE(std::isnan(block->mLines[0]->mOffsetX));
    // The three glyphs add no width, leaving the 1 pixel by which a line's first glyph moves the
    // pen.
    EXPECT_EQ(block->mLines[0]->mRuns.back().mX1, 1);
}

} // namespace
