/*
 * Feeds markup tags to TMarkupState and checks the font, colour, link and alignment state they
 * leave, along with the result reported for a tag. ApplyTag works on the tag at a given position
 * and reports how many characters it used, which lets a caller step through mixed text. Font and
 * alignment tags nest on stacks of limited depth, with the base font below the pushed ones. The
 * last test covers the UTF-8 helpers on their own.
 */
#include "core/graphics/markup.h"

#include <gtest/gtest.h>

namespace {

// Applies every tag of the text in order and returns the combined result.
TMarkupTagResult ApplyAll(TMarkupState& state, const TString& text)
{
    TMarkupTagResult result;
    // Where ApplyTag refuses, the walk moves on by one character, so plain text and unfinished
    // tags cannot stall the loop.
    for (int p = 0; p < static_cast<int>(text.Length());) {
        if (state.ApplyTag(text, p, result))
            p += result.mConsumed;
        else
            ++p;
    }
    return result;
}

TEST(Markup, TagsFoldCaseAndDropSpaces)
{
    for (const char* text : {"<br>", "<BR>", "<b r>", "</p>"}) {
        TMarkupState state;
        EXPECT_TRUE(ApplyAll(state, text).mLineBreak) << text;
    }
    TMarkupState state;
    // Folding and space removal spare quoted values: the face keeps its capitals and its space.
    ApplyAll(state, "<Font Face=\"Big Font\" size=\"20\">");
    EXPECT_STREQ(state.CurrentFont().mFace.CStr(), "Big Font");
    EXPECT_EQ(state.CurrentFont().mSize, 20);
}

TEST(Markup, UnquotedValuesAreNotFound)
{
    TMarkupState state;
    state.BaseFont().mSize = 12;
    ApplyAll(state, "<font size=20 face=\"Arial\">");
    // The value found for size is the quoted face text.
    EXPECT_EQ(state.CurrentFont().mSize, 0);
    EXPECT_STREQ(state.CurrentFont().mFace.CStr(), "Arial");

    TMarkupState other;
    other.BaseFont().mSize = 12;
    // With no quoted text anywhere in the tag, no size is found and the base size of 12 carries
    // over.
    ApplyAll(other, "<font size=20>");
    EXPECT_EQ(other.CurrentFont().mSize, 12);
}

TEST(Markup, ColourTexts)
{
    TMarkupState state;
    ApplyAll(state, "<font color=\"FF000080\">");
    const TColor eight = state.CurrentFont().mColour;
    EXPECT_FLOAT_EQ(eight.mRed, 1.0f);
    EXPECT_FLOAT_EQ(eight.mAlpha, 128.0f / 255.0f);

    // With a leading # the last six digits count as red, green and blue: FF000080 is cut to
    // 000080, and alpha becomes 1. Without it, eight digits end in alpha.
    ApplyAll(state, "<font color=\"#FF000080\">");
    const TColor nine = state.CurrentFont().mColour;
    EXPECT_FLOAT_EQ(nine.mRed, 0.0f);
    EXPECT_FLOAT_EQ(nine.mGreen, 0.0f);
    EXPECT_FLOAT_EQ(nine.mBlue, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(nine.mAlpha, 1.0f);

    ApplyAll(state, "<a id=\"Next\" color=\"00FF00\"><outline color=\"0000ff\">");
    EXPECT_STREQ(state.mLinkId.CStr(), "Next");
    EXPECT_FLOAT_EQ(state.mLinkColour.mGreen, 1.0f);
    EXPECT_FLOAT_EQ(state.mOutlineColour.mBlue, 1.0f);
    EXPECT_FLOAT_EQ(state.mOutlineSize, 2.0f);
}

TEST(Markup, IncompleteAndUnknownTags)
{
    TMarkupState state;
    TMarkupTagResult result;
    EXPECT_FALSE(state.ApplyTag("<b and no end", 0, result));
    EXPECT_FALSE(state.mBold);
    EXPECT_TRUE(state.ApplyTag("<blink>", 0, result));  // "b" is a prefix: bold
    EXPECT_TRUE(state.mBold);
    EXPECT_TRUE(state.ApplyTag("<zzz>x", 0, result));
    // An unknown tag is swallowed up to its closing bracket, here 5 characters, and the x is left
    // for the caller.
    EXPECT_EQ(result.mConsumed, 5);
}

TEST(Markup, StacksStopAtTheirDepth)
{
    TMarkupState state;
    state.BaseFont().mSize = 10;
    for (int i = 1; i <= 31; ++i)
        ApplyAll(state, TString::Format("<font size=\"%d\">", 100 + i));
    EXPECT_EQ(state.CurrentFont().mSize, 131);
    // The stack is full after 31 tags, so this size is ignored, yet the tag is still counted. The
    // first closing tag pairs with it and leaves 131; the second uncovers 130.
    ApplyAll(state, "<font size=\"999\">");
    EXPECT_EQ(state.CurrentFont().mSize, 131);
    ApplyAll(state, "</font>");
    EXPECT_EQ(state.CurrentFont().mSize, 131);
    ApplyAll(state, "</font>");
    EXPECT_EQ(state.CurrentFont().mSize, 130);

    TMarkupState align;
    EXPECT_TRUE(ApplyAll(align, "</center>").mAlignChanged);
    // Closing an alignment that was never opened leaves the stack empty, which reads as -1.
    EXPECT_EQ(align.CurrentAlign(), -1);
    for (int i = 0; i < 40; ++i)
        ApplyAll(align, "<right>");
    EXPECT_EQ(align.CurrentAlign(), 2);
}

TEST(Markup, TabAndCursor)
{
    TMarkupState state;
    TMarkupTagResult result;
    ASSERT_TRUE(state.ApplyTag("<tab pos=\"25\">", 0, result));
    EXPECT_EQ(result.mTab, 100);
    ASSERT_TRUE(state.ApplyTag("<cursor>", 0, result));
    EXPECT_TRUE(result.mCursor);
    // The tab of the previous tag does not carry over when the result object is reused.
    EXPECT_EQ(result.mTab, 0);
}

TEST(Markup, Utf8Walking)
{
    const char text[] = "a\xC3\xA9\xE2\x82\xAC";
    int i = 1;
    EXPECT_EQ(DecodeUtf8(text, 6, i), 0xE9u);
    // The index stops on the last byte of the sequence, not past it, so a loop's own increment
    // reaches the next character.
    EXPECT_EQ(i, 2);
    i = 3;
    EXPECT_EQ(DecodeUtf8(text, 6, i), 0x20ACu);
    EXPECT_EQ(i, 5);
    // A sequence cut off by the end of the text stops there.
    i = 3;
    DecodeUtf8(text, 4, i);
    EXPECT_EQ(i, 3);

    EXPECT_TRUE(TextIsPlainUtf8("plain text"));
    EXPECT_FALSE(TextIsPlainUtf8("\xC3\xA9"));
    EXPECT_TRUE(TextIsPlainUtf8(""));
}

} // namespace
