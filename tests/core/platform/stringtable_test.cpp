/*
 * Checks how a string table is filled from spreadsheet XML and how its labels are then looked up.
 * Small helpers assemble the workbook text, and one of them packs it into a compressed container.
 * A fixture test starts with five rows loaded and the log sent to a temporary folder, so it can
 * compare both the returned text and the logged complaint. Text given to LoadText is added to the
 * rows already there, whereas Load on the table replaces them. A failed lookup shows as the text
 * "#####".
 */
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/memoryfile.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Row(const std::string& cells)
{
    return "<Row>" + cells + "</Row>\n";
}

std::string Cell(const std::string& text)
{
    return "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}

std::string Sheet(const std::string& rows)
{
    return "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n" + rows + "</Table></Worksheet></Workbook>\n";
}

// The container is the tag, the packed length, the plain length and then the zlib stream. A
// non-zero claimedPlainLength is written in place of the true plain length, so the header can
// announce a size that the data does not have.
std::string Zxml(const std::string& plain, uint32_t claimedPlainLength = 0)
{
    uLongf packedLength = compressBound(plain.size());
    std::string packed(packedLength, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedLength, reinterpret_cast<const Bytef*>(plain.data()),
             plain.size());
    // compress has replaced packedLength with the number of bytes it wrote, so the unused tail of
    // the worst-case buffer is cut off here.
    packed.resize(packedLength);
    const uint32_t fields[2] = {static_cast<uint32_t>(packedLength),
                                claimedPlainLength ? claimedPlainLength : static_cast<uint32_t>(plain.size())};
    std::string bytes = "ZXML";
    for (uint32_t field : fields) {
        // Lowest byte first, whatever the byte order of the machine: 0x7FFFFFFF is stored as FF FF
        // FF 7F.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((field >> shift) & 0xFF));
    }
    return bytes + packed;
}

class StringTableTest : public ::testing::Test {
protected:
    StringTableTest()
    {
        SetLogFolder(mFolder.Path().c_str());
        Load(Sheet(Row(Cell("IDS_A") + Cell("Alpha &amp; beta")) + Row(Cell("IDS_RAW") + Cell("%1% raw")) +
                   Row(Cell("IDS_PERCENT") + Cell("100%")) + Row(Cell("IDS_OF") + Cell("%1% of %2%")) +
                   Row(Cell("IDS_HELLO") + Cell("Hello world"))));
    }
    // The log folder and the settings are shared by the whole program. Without this reset, the
    // "stringtest" setting of one test would still mask the texts of the next.
    ~StringTableTest() override
    {
        SetLogFolder(nullptr);
        ClearSettings();
    }

    // Merges rows into mTable; a label that is already there takes the newer text.
    void Load(const std::string& text) { mTable.LoadText(text.data(), static_cast<unsigned>(text.size())); }

    std::string Lookup(const char* label, const TString& a1 = TString(), const TString& a2 = TString())
    {
        TString out;
        mTable.Lookup(out, label, a1, a2);
        return out.CStr();
    }

    std::string Log() const { return mFolder.Read("logfile.txt"); }

    TTempFolder mFolder;
    TStringTable mTable;
};

} // namespace

TEST_F(StringTableTest, RowsGiveLabelsAndTexts)
{
    // A row with only a label still defines it, with an empty text rather than "#####", and a row
    // without data does not disturb those after it. The text ends at the first nested tag.
    // Entities are decoded in labels as well, so "&#65;mp" is found as "Amp".
    Load(Sheet(Row(Cell("IDS_ONE")) + Row("<Cell></Cell>") + Row(Cell("IDS_MARKUP") + Cell("Bold <B>part</B>")) +
               Row(Cell("IDS_NEXT")) + Row(Cell("IDS_LATER") + Cell("second")) + Row(Cell("IDS_A") + Cell("again")) +
               Row(Cell("&#65;mp") + Cell("&lt;&gt;&quot;"))));
    const std::pair<const char*, const char*> cases[] = {
        {"IDS_ONE", ""},
        {"IDS_MARKUP", "Bold "},
        // A row's cells end with the row: the next row's cell is not its text.
        {"IDS_NEXT", ""},
        {"IDS_LATER", "second"},
        {"IDS_A", "again"},
        {"Amp", "<>\""},
    };
    for (const auto& [label, text] : cases)
        EXPECT_EQ(Lookup(label), text) << label;
}

TEST_F(StringTableTest, LookupsSubstituteArgumentsAndLabels)
{
    // Arguments are expanded before they are put in: "%IDS_A%" fetches a label's text and "%%"
    // gives one percent sign. An argument with a lone or unclosed percent sign, or with an unknown
    // label, makes the whole lookup fail, not just its own part.
    struct TCase {
        const char* mLabel;
        const char* mArgument1;
        const char* mArgument2;
        const char* mExpected;
    } cases[] = {
        {"IDS_OF", "A", "B", "A of B"},
        {"IDS_OF", "%IDS_A%", "B", "Alpha & beta of B"},
        // A referenced label's text is taken raw.
        {"IDS_OF", "%IDS_RAW%", "%%", "%1% raw of %"},
        {"IDS_OF", "", "", " of "},
        {"IDS_OF", "%IDS_MISSING%", "B", "#####"},
        {"IDS_OF", "%", "B", "#####"},
        {"IDS_OF", "%x", "B", "#####"},
        {"IDS_MISSING", "", "", "#####"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Lookup(c.mLabel, c.mArgument1, c.mArgument2), c.mExpected) << c.mLabel << " " << c.mArgument1;

    // Neither %6% nor %0% resolves, although a first argument is given. Label references and
    // doubled percent signs work in the stored text just as they do in arguments.
    Load(Sheet(Row(Cell("IDS_SIX") + Cell("%6%")) + Row(Cell("IDS_ZERO") + Cell("%0%")) +
               Row(Cell("IDS_REF") + Cell("[%IDS_A%] %%")) + Row(Cell("IDS_BAD") + Cell("%IDS_NONE%"))));
    EXPECT_EQ(Lookup("IDS_SIX", "a"), "#####");
    EXPECT_EQ(Lookup("IDS_ZERO", "a"), "#####");
    EXPECT_EQ(Lookup("IDS_REF"), "[Alpha & beta] %");
    EXPECT_EQ(Lookup("IDS_BAD"), "#####");
    // The log names the label that was asked for, not IDS_NONE, which its text refers to.
    EXPECT_NE(Log().find(" ##### : Missing string for label 'IDS_BAD'"), std::string::npos) << Log();
}

TEST_F(StringTableTest, UnmatchedPercentIsKeptAndLogged)
{
    EXPECT_EQ(Lookup("IDS_PERCENT"), "100%");
    const std::string log = Log();
    EXPECT_NE(log.find("Non-matched percent (%) escape found in string IDS_PERCENT, '100%'"), std::string::npos)
        << log;
    // The stray sign is only a complaint; the lookup counts as successful, so the failure marker
    // must not be logged.
    EXPECT_EQ(log.find("#####"), std::string::npos) << log;
}

TEST_F(StringTableTest, StringTestMasksAllButSpaces)
{
    // The rows were loaded before this setting changed, so masking has to work on texts already in
    // the table.
    SetConfig("stringtest", "1");
    EXPECT_EQ(Lookup("IDS_HELLO"), "xxxxx xxxxx");
}

TEST_F(StringTableTest, FilesLoadPlainOrPackedAndLoadStartsAfresh)
{
    const std::string plain = Sheet(Row(Cell("IDS_FILE") + Cell("from file")));
    const std::string packed = Zxml(Sheet(Row(Cell("IDS_PACKED") + Cell("from zxml"))));
    // A container whose announced text is far beyond what its stream can
    // hold is refused before anything is allocated.
    const std::string damaged = Zxml(Sheet(Row(Cell("IDS_DAMAGED") + Cell("no"))), 0x7FFFFFFF);
    RegisterMemoryFile("strings.xml", plain.data(), static_cast<unsigned>(plain.size()));
    RegisterMemoryFile("string_extra.xml", packed.data(), static_cast<unsigned>(packed.size()));
    RegisterMemoryFile("string_damaged.xml", damaged.data(), static_cast<unsigned>(damaged.size()));

    EXPECT_TRUE(mTable.LoadFile("string_extra.xml"));
    EXPECT_EQ(Lookup("IDS_PACKED"), "from zxml");
    // The result says that the file was found, not that its content was usable: a damaged
    // container gives true, adds no label and leaves a log line.
    EXPECT_TRUE(mTable.LoadFile("string_damaged.xml"));
    EXPECT_EQ(Lookup("IDS_DAMAGED"), "#####");
    EXPECT_NE(Log().find("damaged ZXML container"), std::string::npos);
    EXPECT_FALSE(mTable.LoadFile("string_missing.xml"));

    EXPECT_TRUE(mTable.Load("strings.xml"));
    EXPECT_EQ(Lookup("IDS_FILE"), "from file");
    EXPECT_EQ(Lookup("IDS_PACKED"), "#####");
    EXPECT_EQ(Lookup("IDS_A"), "#####");
    ClearFileIndex();
}

TEST_F(StringTableTest, FlashStringsPreferTheFlashPrefix)
{
    TStringTable table;
    // A lower-case "flash" must be followed by a digit to count, so "flashy" and "Flash1_1" are
    // left out.
    const std::string numbered = Sheet(Row(Cell("flash1_2") + Cell("one")) + Row(Cell("flash123") + Cell("two")) +
                                       Row(Cell("flashy") + Cell("no")) + Row(Cell("Flash1_1") + Cell("no")));
    table.LoadText(numbered.data(), static_cast<unsigned>(numbered.size()));
    std::vector<std::pair<TString, TString>> out;
    table.CollectFlashStrings(out);
    ASSERT_EQ(out.size(), 2u);
    // The order is that of the labels, not of the rows: '2' sorts before '_', so flash123 comes
    // ahead of flash1_2.
    EXPECT_STREQ(out[0].first.CStr(), "flash123");
    EXPECT_STREQ(out[1].second.CStr(), "one");

    // The numbered labels are still in the table after this load, but one label starting with
    // FLASH_ is enough to shut them out.
    const std::string prefixed = Sheet(Row(Cell("FLASH_TITLE") + Cell("title")));
    table.LoadText(prefixed.data(), static_cast<unsigned>(prefixed.size()));
    out.clear();
    table.CollectFlashStrings(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(out[0].second.CStr(), "title");
}
