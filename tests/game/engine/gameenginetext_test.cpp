// Number, money and time texts from the string tables' formats.
#include "core/platform/stringtable.h"
#include "tests/game/engine/enginefixture.h"

#include <string>

namespace {

// Rows go in as they are, without XML escaping, so a label or format holding "&" or "<" would have
// to arrive already escaped.
std::string Sheet(const std::string& rows)
{
    return "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n" + rows + "</Table></Worksheet></Workbook>\n";
}

// The first cell is the label that the lookup uses, the second its text.
std::string Row(const std::string& label, const std::string& text)
{
    return "<Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell><Cell><Data ss:Type=\"String\">" + text +
           "</Data></Cell></Row>\n";
}

class NumberTextTest : public TEngineApplicationTest {
protected:
    // Loads a string table file written into the user folder.
    void LoadUserTable(const std::string& rows)
    {
        // Each call overwrites the same file, so it holds just the latest rows; a failed assertion
        // here leaves only this helper, not the calling test.
        mFolder.Write("user/strings_numbers.xml", Sheet(rows));
        ASSERT_TRUE(mApplication->GetStringTable()->LoadFile("user:strings_numbers.xml"));
    }
};

} // namespace

// The brackets and bars show which of the three formats was chosen and how many arguments it
// received.
TEST_F(NumberTextTest, ValuesChooseTheirFormatAndArguments)
{
    // "%%" in a table is one percent sign after the lookup.
    LoadUserTable(Row("IDS_NUMBER_LOCALITATION_FORMAT_TENS", "[%%d]") +
                  Row("IDS_NUMBER_LOCALITATION_FORMAT_THOUSANDS", "[%%d|%%d]") +
                  Row("IDS_NUMBER_LOCALITATION_FORMAT_MILLINOS", "[%%d|%%d|%%d]") +
                  Row("IDS_MONEY_LOCALITATION_FORMAT_TENS", "$%%d") +
                  Row("IDS_MONEY_LOCALITATION_FORMAT_THOUSANDS", "$%%d.%%03d") +
                  Row("IDS_MONEY_LOCALITATION_FORMAT_MILLINOS", "$%%d.%%03d.%%03d"));
    struct TCase {
        int32_t value;
        const char* number;
        const char* money;
    };
    // 999/1000 and 999999/1000000 sit on either side of the two switches. 54321 splits into 54 and
    // 321; the leading group is not split again, so the largest int32_t starts with 2147. A
    // negative value takes the TENS format whatever its size. Padding belongs to the format: 1000
    // gives "[1|0]" with "%d" but "$1.000" with "%03d".
    const TCase cases[] = {
        {0, "[0]", "$0"},
        {999, "[999]", "$999"},
        {1000, "[1|0]", "$1.000"},
        {54321, "[54|321]", "$54.321"},
        {999999, "[999|999]", "$999.999"},
        {1000000, "[1|0|0]", "$1.000.000"},
        {2147483647, "[2147|483|647]", "$2147.483.647"},
        {-5000, "[-5000]", "$-5000"},
    };
    for (const TCase& c : cases) {
        EXPECT_STREQ(engine::CGameEngine::FormatNumber(c.value).CStr(), c.number) << c.value;
        EXPECT_STREQ(engine::CGameEngine::FormatMoney(c.value).CStr(), c.money) << c.value;
    }
}

TEST_F(NumberTextTest, ShippedFormatsGroupThousands)
{
    ASSERT_TRUE(mApplication->GetStringTable()->LoadFile(TString("::" MQ_ASSETS_DIR "/strings.xml")));
    // One expected text serves both calls, so the shipped number and money formats must agree, and
    // -5000 stays without a separator.
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{999, "999"}, {1000, "1,000"}, {20507, "20,507"}, {1000000, "1,000,000"}, {-5000, "-5000"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(engine::CGameEngine::FormatNumber(c.value).CStr(), c.text) << c.value;
        EXPECT_STREQ(engine::CGameEngine::FormatMoney(c.value).CStr(), c.text) << c.value;
    }
}

// Minutes are not carried into hours: 6000 seconds are 100 minutes, shown with three digits.
TEST_F(NumberTextTest, TimesAreMinutesAndSeconds)
{
    const struct {
        int32_t seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {65, "01:05"}, {3600, "60:00"}, {6000, "100:00"}};
    for (const auto& c : cases)
        EXPECT_STREQ(engine::CGameEngine::FormatTime(c.seconds).CStr(), c.text) << c.seconds;
}

TEST_F(NumberTextTest, HostileFormatsPrintLiterally)
{
    struct TCase {
        const char* format;  // as stored in the table
        const char* text;    // FormatNumber(1234)
    };
    // 1234 supplies the arguments 1 and 234. A directive that is not accepted is printed as text
    // and uses up no argument, so the "%d" after "%*d" still gets the 1, and a third "%d" finds
    // none left. Accepted flags work as in printf: "%+05d" turns 1 into "+0001", and "%.3x" turns
    // 234 into "0ea".
    const TCase cases[] = {
        {"%%s%%n%%p", "%s%n%p"},
        {"%%d %%d %%d", "1 234 %d"},
        {"%%*d|%%d", "%*d|1"},
        {"%%ld|%%d", "%ld|1"},
        {"%%.1000d|%%d", "%.1000d|1"},
        {"%%+05d.%%.3x", "+0001.0ea"},
        {"%%-+5d|", "+1   |"},
        {"100%%%%", "100%"},
        {"%%", "%"},
    };
    for (const TCase& c : cases) {
        // The loop relies on a later load replacing the text that an earlier one gave the same
        // label.
        LoadUserTable(Row("IDS_NUMBER_LOCALITATION_FORMAT_THOUSANDS", c.format));
        EXPECT_STREQ(engine::CGameEngine::FormatNumber(1234).CStr(), c.text) << c.format;
    }
}
