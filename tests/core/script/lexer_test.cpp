/*
 * Runs the lexer without a parser and compares its tokens, error messages and line counts with
 * expected text. Lex hands a LexRun to LexAll through a protected call; LexAll reads tokens up to
 * the end of the input and writes each in a readable form, separated by spaces. An error comes
 * back as "error: " and the message instead of the tokens. Wide turns narrow test sources into
 * 16-bit ones, so that the same cases can check both input widths.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/script/calls.h"
#include "core/script/lexer.h"
#include "core/script/stringtable.h"
#include "tests/core/script/compilerfixture.h"

namespace {

// Printable ASCII is copied as it is, quotes and backslashes included, so expected texts show them
// unescaped. Other characters become \x with at least two hex digits in a narrow string and four
// in a wide one: a newline gives \x0A or \x000A.
std::string Quote(const LString* s, bool wide)
{
    std::string text = wide ? "L\"" : "\"";
    char buffer[16];
    for (uint32_t i = 0; i < s->len; ++i) {
        // The cast keeps bytes above 127 from turning negative where char is signed: 0xC8 stays
        // 200 instead of becoming 0xFFFFFFC8.
        unsigned c = wide ? s->wstr()[i] : static_cast<unsigned char>(s->str()[i]);
        if (c >= 32 && c < 127)
            text += char(c);
        else {
            std::snprintf(buffer, sizeof buffer, wide ? "\\x%04X" : "\\x%02X", c);
            text += buffer;
        }
    }
    return text + "\"";
}

// Carries the input and the results through the single void pointer a protected call passes on.
// The source is borrowed and must outlive the run.
struct LexRun {
    const std::string* source;
    bool wide;
    std::string tokens;
    int lastLine;
};

void LexAll(lua_State* L, void* ud)
{
    LexRun* run = static_cast<LexRun*>(ud);
    TextReader reader{run->source, false};
    ZIO z;
    luaZ_init(&z, ReadText, &reader, "=t");
    // Set after luaZ_init and before the lexer gets the stream, so that the first character is
    // already read at the right width.
    z.wide = run->wide;
    Mbuffer buff;
    luaZ_initbuffer(&buff);
    LexState ls;
    ls.buff = &buff;
    // Set by hand because no parser is there to do it.
    ls.nestlevel = 0;
    luaX_setinput(L, &ls, &z, luaS_new(L, "=t"));
    // Lexer errors arrive here as C++ exceptions. The buffer is freed by hand and the exception
    // rethrown, so that the protected call in Lex can still turn it into a status and a message.
    try {
        for (;;) {
            SemInfo info;
            int token = luaX_lex(&ls, &info);
            if (token == TK_EOS)
                break;
            std::string text;
            char buffer[32];
            switch (token) {
            case TK_NAME:
                text = "name(" + std::string(info.ts->str()) + ")";
                break;
            case TK_NUMBER:
                std::snprintf(buffer, sizeof buffer, "%.14g", info.r);
                text = buffer;
                break;
            case TK_STRING:
            case TK_WSTRING:
                text = Quote(info.ts, token == TK_WSTRING);
                break;
            default:
                // Tokens from FIRST_RESERVED up have a spelling of their own, such as "while" or
                // "<<"; below that, the token is the character's code. Codes that aren't printable
                // are shown as numbers, so byte 0xC8 gives char(200).
                if (token >= FIRST_RESERVED)
                    text = luaX_token2str(&ls, token);
                else if (token >= 32 && token < 127)
                    text = std::string(1, char(token));
                else
                    text = "char(" + std::to_string(token) + ")";
            }
            run->tokens += (run->tokens.empty() ? "" : " ") + text;
        }
    } catch (...) {
        luaZ_freebuffer(L, &buff);
        throw;
    }
    // Reached only when the whole input was read; after an error the line stays 0.
    run->lastLine = ls.linenumber;
    luaZ_freebuffer(L, &buff);
}

// 16-bit text, low byte first, of a string whose characters are all below 256.
std::string Wide(const std::string& narrow)
{
    std::string bytes;
    for (unsigned char c : narrow) {
        bytes += char(c);
        bytes += '\0';
    }
    return bytes;
}

class Lexer : public CompilerFixture {
protected:
    // The tokens of source separated by spaces, or "error: " and the message.
    std::string Lex(const std::string& source, bool wide = false)
    {
        LexRun run{&source, wide, {}, 0};
        // On failure the message is on the stack. It is copied before the pop, and mLastLine keeps
        // the value of the last successful run.
        if (luaD_rawrunprotected(L, LexAll, &run) != 0) {
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + message;
        }
        mLastLine = run.lastLine;
        return run.tokens;
    }

    int mLastLine = 0;
};

TEST_F(Lexer, TokensOfNarrowAndWideSourcesAgree)
{
    // Each source must give the same tokens in both widths. Digits past a literal's limit start a
    // new token: of nine F digits after 0x, eight make 4294967295 and the last becomes name(F).
    struct {
        const char* source;
        const char* tokens;
    } cases[] = {
        {"0x1F 0x1f 0xFFFFFFFF", "31 31 4294967295"},
        {"0xFFFFFFFFF", "4294967295 name(F)"},    // eight digits at most
        {"0X10", "0 name(X10)"},                  // only a lower-case x starts a hex literal
        {"0x1g 0xA.", "1 name(g) 10 ."},          // a hex literal stops at the first non-digit
        {"1e2 .5 2.5E-1 7. 1.2.3", "100 0.5 0.25 7 1.2 0.3"},
        {"123abc", "123 name(abc)"},
        {"3 .. 2 a..b ...", "3 .. 2 name(a) .. name(b) ..."},
        {"a<<b a< <b a>>b a> >b", "name(a) << name(b) name(a) < < name(b) name(a) >> name(b) name(a) > > name(b)"},
        {"<= >= == ~= ~ = ^ & |", "<= >= == ~= ~ = ^ & |"},
        {"\"\\x41\" '\\x4' \"\\xg\" '\\x414'", "\"A\" \"\\x04\" \"xg\" \"A4\""},
        {"'\\65\\066\\0677' '\\a\\b\\f\\n\\r\\t\\v' '\\\\\\\"\\'\\q'", "\"ABC7\" \"\\x07\\x08\\x0C\\x0A\\x0D\\x09\\x0B\" \"\\\"'q\""},
        {"'a\\\nb'", "\"a\\x0Ab\""},
        {"L\"\\x263A\" L\"\\xq\" L\"ab\\65\"", "L\"\\x263A\" L\"xq\" L\"abA\""},
        {"L'x' L 'x' L=1 L) Lx", "name(L) \"x\" name(L) \"x\" name(L) = 1 name(L) ) name(Lx)"},
        {"[[\nab[[c]]d]] [[x]]", "\"ab[[c]]d\" \"x\""},
        {"--[[ long\ncomment ]] x --[ line\ny -- z", "name(x) name(y)"},
        {"#!/bin/run\nreturn", "return"},
        {"continue break and while", "continue break and while"},
        {"a\t\v\f\r b", "name(a) name(b)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lex(c.source), c.tokens) << c.source;
        EXPECT_EQ(Lex(Wide(c.source), true), c.tokens) << "16-bit: " << c.source;
    }
}

TEST_F(Lexer, CharactersOutsideLiterals)
{
    EXPECT_EQ(Lex("a \xC8 b"), "name(a) char(200) name(b)");
    EXPECT_EQ(Lex("a \xFF"), "error: t:1: invalid wide char near `char(255)'");
    EXPECT_EQ(Lex("a \x01"), "error: t:1: invalid control char near `char(1)'");
    // The length is given because the zero byte would otherwise end the C string and never reach
    // the lexer.
    EXPECT_EQ(Lex(std::string("a \0", 3)), "error: t:1: invalid control char near `char(0)'");
    EXPECT_EQ(Lex("a \x7F"), "error: t:1: invalid control char near `char(127)'");
}

TEST_F(Lexer, SixteenBitSources)
{
    // Any 16-bit unit may appear inside a wide literal; a narrow literal keeps
    // only the low byte of each character.
    std::string source = Wide("L\"") + std::string("\x3A\x26", 2) + Wide("\" '") + std::string("\x41\x01", 2) + Wide("'");
    // The unit 0x263A survives whole in the wide literal, while 0x0141 in the narrow one is cut to
    // 0x41, "A".
    EXPECT_EQ(Lex(source, true), "L\"\\x263A\" \"A\"");
    // A character 300 on line 4, outside a literal.
    EXPECT_EQ(Lex(Wide("\n\n\nx ") + std::string("\x2C\x01", 2), true), "error: t:4: invalid wide char near `char(300)'");
    // An odd trailing byte ends the input.
    EXPECT_EQ(Lex(Wide("ab") + "c", true), "name(ab)");
}

TEST_F(Lexer, Errors)
{
    // The quoted text after "near" is what had been read when the error was raised, opening quote
    // included, or <eof> when the input ran out. Note that .5.6 is malformed, although 1.2.3 above
    // splits into 1.2 and .3.
    struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"0x)", "t:1: malformed number near `0x'"},
        {"x = 0x", "t:1: malformed number near `0x'"},
        {"3..2", "t:1: ambiguous syntax (decimal point x string concatenation) near `3..'"},
        {".5.6", "t:1: malformed number near `.5.6'"},
        {"1e+", "t:1: malformed number near `1e+'"},
        {"'abc", "t:1: unfinished string near `<eof>'"},
        {"\n'ab\ncd'", "t:2: unfinished string near `'ab'"},
        {"L\"ab\\", "t:1: unfinished string near `<eof>'"},
        {"'ab\\256'", "t:1: escape sequence too large near `'ab'"}, // the text read before the escape
        {"L\"\\999\"", "t:1: escape sequence too large near `\"'"},
        {"[[abc\n", "t:2: unfinished long string near `<eof>'"},
        {"--[[abc", "t:1: unfinished long comment near `<eof>'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lex(c.source), std::string("error: ") + c.message) << c.source;
}

TEST_F(Lexer, LongTokensKeepTheirText)
{
    // Long enough that the token buffer has to grow while a name, a quoted string, a long string
    // and a wide string are being read; no character may be lost on the way.
    std::string name(300, 'n'), text(5000, 't');
    EXPECT_EQ(Lex(name + " '" + text + "' [[" + text + "]] L\"" + text + "\""),
              "name(" + name + ") \"" + text + "\" \"" + text + "\" L\"" + text + "\"");
}

TEST_F(Lexer, CountsLines)
{
    // Six newlines take the count from 1 to 7, including those inside the long string, after the
    // backslash and in the comment.
    EXPECT_EQ(Lex("a\n[[x\ny]]\n'\\\n'\n--[[\n]]b"), "name(a) \"x\\x0Ay\" \"\\x0A\" name(b)");
    EXPECT_EQ(mLastLine, 7);
    EXPECT_EQ(Lex("#first\r\nx"), "name(x)");
    EXPECT_EQ(mLastLine, 2);
}

} // namespace
