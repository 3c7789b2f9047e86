/*
 * Exercises the string class and the UTF-8 helpers, mostly through tables of inputs and expected
 * results. Copies share one buffer until one of them changes, so several tests also look at the
 * original after a copy has been edited. Much of the rest pins down the edges: null text, starts
 * at or past the end, counts of -1, and arguments that are the string itself.
 */
#include "core/platform/string.h"

#include <gtest/gtest.h>

#include <string>

TEST(String, NullAndEmptyAreEqual)
{
    TString null;
    TString empty("");
    TString fromNullPointer(static_cast<const char*>(nullptr));
    EXPECT_EQ(null.Length(), 0u);
    EXPECT_EQ(empty.Length(), 0u);
    // Stops the test before the pointer is read as text. A null string still hands out a readable
    // empty one.
    ASSERT_NE(null.CStr(), nullptr);
    EXPECT_STREQ(null.CStr(), "");
    EXPECT_TRUE(null == empty);
    EXPECT_TRUE(empty == null);
    EXPECT_TRUE(fromNullPointer == null);
    EXPECT_EQ(null.ToInt(), 0);
    EXPECT_EQ(null.ToFloat(), 0.0f);
    EXPECT_EQ(null.CharAt(0), '\0');
}

TEST(String, OrderingPutsNullFirst)
{
    TString null;
    TString a("a");
    TString b("b");
    EXPECT_TRUE(null < a);
    EXPECT_TRUE(a > null);
    EXPECT_FALSE(a < null);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    // As signed bytes, 0xC3 would be negative and sort before "z".
    EXPECT_EQ(a.Compare(a), 0);
    // Bytes compare unsigned: a high byte sorts after ASCII.
    EXPECT_TRUE(TString("z") < TString("\xC3\xA9"));
}

TEST(String, CopiesShareUntilChanged)
{
    TString first("path");
    TString second = first;
    // Equal pointers, not just equal text, show that the copy took no buffer of its own. Append
    // must then give second a separate one, or first would change too.
    EXPECT_EQ(first.CStr(), second.CStr());
    second.Append("/more");
    EXPECT_STREQ(first.CStr(), "path");
    EXPECT_STREQ(second.CStr(), "path/more");
    TString third = first;
    third.ToLower();
    third.Erase(0, 1);
    EXPECT_STREQ(first.CStr(), "path");
    // Self-assignment must not let go of the shared buffer before taking hold of it again, or the
    // text could be lost.
    first = first;
    EXPECT_STREQ(first.CStr(), "path");
}

// The argument is the receiver, so its text has to survive while the receiver is being grown or
// rewritten. In the second call the search text is the whole string, which makes a single match.
TEST(String, SelfAppendAndSelfReplace)
{
    TString text("ab");
    text.Append(text);
    EXPECT_STREQ(text.CStr(), "abab");
    text.Replace(text, "x");
    EXPECT_STREQ(text.CStr(), "x");
}

TEST(String, FindChar)
{
    struct Case {
        const char* text;
        char c;
        unsigned flags;
        int start;
        int expected;
    };
    // With kBackward, a start of 0 begins at the last character and finds index 3 in "abca"; a
    // start of 1 passes over that character and finds index 0. A start equal to the length, or -1
    // going forward, finds nothing.
    const Case cases[] = {
        {"abca", 'a', TString::kBackward, 0, 3},
        {"abca", 'a', TString::kBackward, 1, 0},
        {"abc", 'A', 0, 0, -1},
        {"abc", 'A', TString::kIgnoreCase, 0, 0},
        {"abca", 'a', 0, 1, 3},
        {"abc", 'c', 0, 3, -1},
        {"abc", 'c', 0, -1, -1},
        {"", 'a', 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TString(c.text).FindChar(c.c, c.flags, c.start), c.expected) << c.text << " " << c.c;
}

TEST(String, Find)
{
    struct Case {
        const char* text;
        const char* needle;
        unsigned flags;
        int start;
        int expected;
    };
    // Results count from the beginning of the text, not from the start, so searching from 5
    // reports 7. An empty needle matches at the start itself, but only while that lies inside the
    // text: 2 gives 2, and 5 in "hello" gives -1.
    const Case cases[] = {
        {"hello world", "o", 0, 0, 4},
        {"hello world", "o", 0, 5, 7},
        {"hello world", "o", TString::kBackward, 0, 7},
        {"hello world", "WORLD", TString::kIgnoreCase, 0, 6},
        {"hello world", "WORLD", 0, 0, -1},
        {"hello", "", 0, 5, -1},
        {"hello", "x", 0, 5, -1},
        {"hello", "", 0, 2, 2},
        {"hi", "high", 0, 0, -1},
        {"abab", "ab", TString::kBackward, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TString(c.text).Find(c.needle, c.flags, c.start), c.expected) << c.text << " / " << c.needle;
}

TEST(String, Replace)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        unsigned flags;
        const char* expected;
    };
    // Without kReplaceAll only the first match changes. The search goes on after the inserted
    // text, so "aa" with a to aa ends at "aaaa" instead of growing for ever. An empty search text
    // changes nothing.
    const Case cases[] = {
        {"a\\b\\c", "\\", "/", TString::kReplaceAll, "a/b/c"},
        {"a\\b\\c", "\\", "/", 0, "a/b\\c"},
        {"abab", "ab", "xyz", TString::kReplaceAll, "xyzxyz"},
        {"aa", "a", "aa", TString::kReplaceAll, "aaaa"},
        {"xAbyaB", "ab", "-", TString::kReplaceAll | TString::kIgnoreCase, "x-y-"},
        {"long text here", "text ", "", TString::kReplaceAll, "long here"},
        {"abc", "", "z", TString::kReplaceAll, "abc"},
    };
    for (const Case& c : cases) {
        TString text(c.text);
        text.Replace(c.search, c.replacement, c.flags, 0);
        EXPECT_STREQ(text.CStr(), c.expected) << c.text;
    }
    TString null;
    null.Replace("a", "b", TString::kReplaceAll);
    EXPECT_STREQ(null.CStr(), "");
}

// A count of -1 means up to the end, and larger counts are clipped to it. A start past the end
// yields an empty substring and makes Erase do nothing.
TEST(String, SubstringAndErase)
{
    const TString hello("hello");
    EXPECT_STREQ(hello.Substring(2, -1).CStr(), "llo");
    EXPECT_STREQ(hello.Substring(9, 3).CStr(), "");
    EXPECT_STREQ(hello.Substring(3, 10).CStr(), "lo");
    EXPECT_STREQ(hello.Substring(0, 0).CStr(), "");

    struct Case {
        unsigned start;
        int count;
        const char* expected;
    };
    const Case cases[] = {{1, -1, "h"}, {1, 2, "hlo"}, {7, 1, "hello"}, {3, 2, "hel"}, {0, 5, ""}, {2, 99, "he"}};
    for (const Case& c : cases) {
        TString text = hello;
        text.Erase(c.start, c.count);
        EXPECT_STREQ(text.CStr(), c.expected) << c.start << "," << c.count;
    }
    EXPECT_STREQ(hello.CStr(), "hello");
}

TEST(String, ConcatAndAppend)
{
    TString a("abc");
    EXPECT_STREQ(a.Concat("def").CStr(), "abcdef");
    // Concat left a alone, or this would read "abcdef!".
    EXPECT_STREQ(a.ConcatChar('!').CStr(), "abc!");
    EXPECT_STREQ(TString().Concat(TString()).CStr(), "");
    TString built;
    for (int i = 0; i < 100; ++i)
        built.AppendChar(static_cast<char>('a' + i % 26));
    EXPECT_EQ(built.Length(), 100u);
    // Index 27 holds 'a' + 27 % 26, which is 'b'.
    EXPECT_EQ(built.CharAt(27), 'b');
    built.AppendBytes("xyz", 2);
    EXPECT_EQ(built.Length(), 102u);
    EXPECT_EQ(built.CharAt(101), 'y');
}

TEST(String, WriteBytesBuildsInPlace)
{
    TString out;
    int pos = 0;
    // The return value is the position just after the bytes written, here 3, then 7, so feeding it
    // back in continues where the last call stopped.
    pos = out.WriteBytes(pos, "<a>", 3, true);
    pos = out.WriteBytes(pos, "text", 4, false);
    EXPECT_EQ(pos, 7);
    pos = out.WriteBytes(pos, "</a>", 4, true);
    EXPECT_STREQ(out.CStr(), "<a>text</a>");
    // Writing inside keeps what follows.
    out.WriteBytes(1, "b", 1, false);
    EXPECT_STREQ(out.CStr(), "<b>text</a>");
    // -1 appends.
    out.WriteBytes(-1, "!", 1, true);
    EXPECT_STREQ(out.CStr(), "<b>text</a>!");
    std::string big(10000, 'q');
    TString grown;
    EXPECT_EQ(grown.WriteBytes(-1, big.c_str(), static_cast<int>(big.size()), true), 10000);
    EXPECT_EQ(grown.Length(), 10000u);
}

TEST(String, FormatLongOutput)
{
    const std::string big(5000, 'x');
    const TString formatted = TString::Format("%s|%d", big.c_str(), 42);
    // 5000 characters, the bar and two digits make 5003. Offset 4998 then leaves the last two x's
    // before the bar, which shows that the long output was not cut.
    EXPECT_EQ(formatted.Length(), 5003u);
    EXPECT_STREQ(formatted.CStr() + 4998, "xx|42");
    TString printed;
    printed.Printf("%04d-%s", 7, "ok");
    EXPECT_STREQ(printed.CStr(), "0007-ok");
}

TEST(String, ConversionsAndLowerCase)
{
    // Leading spaces are skipped and reading stops at the first character that is not a digit.
    EXPECT_EQ(TString("  42abc").ToInt(), 42);
    EXPECT_EQ(TString("-7").ToInt(), -7);
    EXPECT_FLOAT_EQ(TString("2.5").ToFloat(), 2.5f);
    TString mixed("MiXeD Path\xC3\x89");
    mixed.ToLower();
    // Only ASCII letters are lowered. The bytes C3 89 are a capital E with acute and stay as they
    // are.
    EXPECT_STREQ(mixed.CStr(), "mixed path\xC3\x89");
}

// The size is an upper limit: four bytes are offered, but the zero at index 2 ends the text at
// length 2. Reserve may enlarge the buffer but must keep the text.
TEST(String, SizedConstructorStopsAtNul)
{
    const char bytes[] = {'a', 'b', '\0', 'c'};
    TString text(bytes, 4);
    EXPECT_EQ(text.Length(), 2u);
    TString reserved("keep");
    reserved.Reserve(200);
    EXPECT_STREQ(reserved.CStr(), "keep");
}

TEST(Utf8, EncodeAndDecode)
{
    struct Case {
        unsigned codePoint;
        const char* bytes;
    };
    const Case cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xED\xA0\x80"},
    };
    for (const Case& c : cases) {
        char out[4];
        const int count = EncodeUtf8(c.codePoint, out);
        // The string is built from the returned count because out has room for the longest
        // sequence, four bytes, but none for a terminating zero. The surrogate 0xD800 passes both
        // ways as a plain three-byte sequence.
        EXPECT_EQ(std::string(out, static_cast<size_t>(count)), c.bytes) << std::hex << c.codePoint;
        EXPECT_EQ(DecodeUtf8(c.bytes), static_cast<int>(c.codePoint));
        EXPECT_STREQ(TString::FromCodePoint(c.codePoint).CStr(), c.bytes);
    }
    char out[4];
    // The byte order mark, two noncharacters and the first value past the Unicode range encode to
    // no bytes, and FromCodePoint turns that into an empty string.
    for (unsigned refused : {0xFEFFu, 0xFFFEu, 0xFFFFu, 0x110000u})
        EXPECT_EQ(EncodeUtf8(refused, out), 0) << std::hex << refused;
    EXPECT_STREQ(TString::FromCodePoint(0xFEFF).CStr(), "");
    // A stray continuation byte, a lead byte followed by a plain letter, and sequences cut short
    // all decode to 0, the same answer as for empty text.
    for (const char* bad : {"\x80", "\xC3\x41", "\xE2\x82", "", "\xF0\x9F\x98"})
        EXPECT_EQ(DecodeUtf8(bad), 0) << bad;
}
