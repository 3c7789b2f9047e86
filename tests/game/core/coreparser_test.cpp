// The parser's readers, number conversions, identifiers and the list rules
// every container follows.
#include "game/core/asset.h"
#include "game/core/coreparser.h"
#include "game/core/description.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace core {
namespace {

// The first character lands in the lowest byte: 'C' is 0x43, 'O' 0x4F, 'I' 0x49 and 'N' 0x4E,
// which gives 0x4E494F43. A shorter text leaves the upper bytes zero, and case matters because the
// character codes are used unchanged.
TEST(CoreParserTest, IdentifiersHoldTheirCharactersInFileOrder)
{
    EXPECT_EQ(MakeId("COIN"), 0x4E494F43u);
    EXPECT_EQ(kCoinId, 0x4E494F43u);
    EXPECT_EQ(MakeId("AB"), 0x4241u);
    EXPECT_NE(MakeId("coin"), MakeId("COIN"));
}

TEST(CoreParserTest, NumbersConvertAsTheCLibraryDoes)
{
    // Reading stops at the first character that doesn't fit, so "12.5" and "1e3" give the integers
    // 12 and 1 while the float reader takes the whole text. Integers out of range stop at INT_MAX
    // or INT_MIN. "0x10" yields only its leading 0, "inf" isn't taken as a number, and a comma
    // ends the number.
    const struct {
        const char* mText;
        int32_t mInt;
        float mFloat;
    } cases[] = {
        {"42", 42, 42.0f},
        {"  -17", -17, -17.0f},
        {"+8", 8, 8.0f},
        {"12.5", 12, 12.5f},
        {"0.5", 0, 0.5f},
        {".5", 0, 0.5f},
        {"7abc", 7, 7.0f},
        {"abc", 0, 0.0f},
        {"", 0, 0.0f},
        {"2147483648", INT_MAX, 2147483648.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
        {"1e3", 1, 1000.0f},
        {"0x10", 0, 0.0f},
        {"inf", 0, 0.0f},
        {"1,5", 1, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mText);
        EXPECT_EQ(TextToInt(c.mText), c.mInt);
        EXPECT_FLOAT_EQ(TextToFloat(c.mText), c.mFloat);
    }
    // Too large a value becomes infinity and too small a one becomes zero; neither is held at the
    // nearest finite float.
    EXPECT_TRUE(std::isinf(TextToFloat("1e999")));
    EXPECT_EQ(TextToFloat("1e-999"), 0.0f);
}

TEST(CoreParserTest, TextReadsHonourTheirLengthLimits)
{
    TXmlNode document;
    document.ParseText("<e empty=\"\" four=\"ABCD\" five=\"ABCDE\" three=\"ABC\"/>");
    TXmlNode* element = document.FindChild("e");
    ASSERT_NE(element, nullptr);
    CCoreParser parser;
    // Both limits are inclusive, and text that is too long is refused rather than cut. An empty
    // attribute fails even with a minimum of 0, just like an absent one.
    const struct {
        const char* mName;
        int mMin;
        int mMax;
        bool mResult;
    } cases[] = {
        {"four", 4, 4, true},  {"five", 4, 4, false}, {"three", 4, 4, false}, {"empty", 0, 10, false},
        {"absent", 0, 10, false}, {"three", 0, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(parser.ReadText("f", element, c.mName, c.mMin, c.mMax), c.mResult);
        // The parser and its scratch text are shared by all cases, so "five" failing right after
        // "four" succeeded shows that a failed read clears the earlier text.
        EXPECT_EQ(std::strlen(parser.GetScratch()) != 0, c.mResult) << "a failed read leaves the output empty";
    }
    uint32_t id = 0;
    // "ABC" has three characters, so it fails with a minimum of 4 and passes below with a minimum
    // of 1.
    EXPECT_FALSE(parser.ReadId("f", element, "three", 4, id));
    EXPECT_EQ(id, 0u) << "a failed read gives no identifier";
    EXPECT_TRUE(parser.ReadId("f", element, "three", 1, id));
    // Starts as true so that the false seen afterwards must have been written by the failed read.
    bool yes = true;
    EXPECT_FALSE(parser.ReadYesNo("f", element, "four", yes));
    EXPECT_FALSE(yes);
}

// An unknown name gives 0, and so do a different case and a mere prefix such as "securit". The
// other numbers fix the value of each name, so a reordered table shows up here.
TEST(CoreParserTest, NameTablesMatchWholeNamesExactly)
{
    EXPECT_EQ(StructureTypeFromName("chateau"), 1);
    EXPECT_EQ(StructureTypeFromName("ornament03"), 20);
    EXPECT_EQ(StructureTypeFromName("demolish06"), 28);
    EXPECT_EQ(StructureTypeFromName("Chateau"), 0);
    EXPECT_EQ(StructureGroupFromName("ornaments"), 5);
    EXPECT_EQ(SupportTypeFromName("security"), 7);
    EXPECT_EQ(SupportTypeFromName("securit"), 0);
    EXPECT_EQ(ProcessingTypeFromName("woodprocessing"), 1);
    EXPECT_EQ(ObstacleTypeFromName("forest1"), 5);
    EXPECT_EQ(FruitTreeTypeFromName("fruittree4"), 4);
    EXPECT_EQ(StoryElementTypeFromName("dlg"), 2);
}

// Costs in coins need no bound game data, so the list rules can be shown
// on them.
class ContainerTest : public ::testing::Test {
protected:
    bool Parse(const char* xml)
    {
        // The document and mCosts are reused by every case, so the counts below also show that a
        // parse drops the items of the one before.
        mDocument.Clear();
        mDocument.ParseText(xml);
        return mCosts.Parse("f", mDocument.FindChild("owner"), mParser);
    }

    TXmlNode mDocument;
    CCoreParser mParser;
    CCostContainer mCosts;
};

TEST_F(ContainerTest, ListsFollowTheirRequiredAndStrictFlags)
{
    const char* good = "<resource type=\"COIN\" amount=\"1\"/>";
    const char* bad = "<resource type=\"XXXX\" amount=\"2\"/>";
    // The strict flag decides the result, not how far the parse goes: in the strict case the good
    // item after the bad one is still stored, giving a count of 1 with a failed result. The
    // lenient case keeps two of three and succeeds.
    const struct {
        const char* mName;
        std::string mXml;
        bool mRequired;
        bool mStrict;
        bool mResult;
        int mCount;
    } cases[] = {
        {"grouped", std::string("<owner><resources>") + good + good + "</resources></owner>", true, true, true, 2},
        {"items under the owner", std::string("<owner>") + good + "<other/>" + good + "</owner>", true, true, true, 2},
        {"absent and required", "<owner/>", true, true, false, 0},
        {"absent and optional", "<owner/>", false, true, true, 0},
        {"empty group counts as absent", "<owner><resources/></owner>", true, true, false, 0},
        {"empty group, optional", "<owner><resources/></owner>", false, true, true, 0},
        {"strict list with a bad item", std::string("<owner><resources>") + bad + good + "</resources></owner>", true,
         true, false, 1},
        {"lenient list drops the bad item", std::string("<owner><resources>") + good + bad + good +
                                                "</resources></owner>",
         true, false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        mCosts.mRequired = c.mRequired;
        mCosts.mStrict = c.mStrict;
        EXPECT_EQ(Parse(c.mXml.c_str()), c.mResult);
        EXPECT_EQ(mCosts.GetCount(), c.mCount);
    }
}

TEST_F(ContainerTest, ItemsPastTheCapacityAreNotStored)
{
    std::string xml = "<owner><resources>";
    // Amounts run from 0 to kCapacity, so each item's amount equals its position and the one item
    // too many is recognisable.
    for (int i = 0; i < CCostContainer::kCapacity + 1; ++i)
        xml += "<resource type=\"COIN\" amount=\"" + std::to_string(i) + "\"/>";
    xml += "</resources></owner>";
    mCosts.mStrict = false;
    // Running out of room fails even a lenient list, unlike a bad item, which it merely drops.
    EXPECT_FALSE(Parse(xml.c_str()));
    ASSERT_EQ(mCosts.GetCount(), CCostContainer::kCapacity);
    // The last slot holds the item that belongs there, so the extra one neither replaced it nor
    // pushed out an earlier one.
    EXPECT_EQ(mCosts[CCostContainer::kCapacity - 1].mAmount, CCostContainer::kCapacity - 1);
}

} // namespace
} // namespace core
