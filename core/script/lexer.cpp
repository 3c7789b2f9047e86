// The lexer.
#include "core/script/lexer.h"

#include <string>

#include "core/script/calls.h"
#include "core/script/compiler.h"
#include "core/script/stringtable.h"

namespace {

// Cuts a chunk's characters into tokens, one for each call of luaX_lex, looking one character
// ahead through ls->current. luaX_init has to run before any lexing, because keywords are
// recognised by a mark on their interned string, and luaX_setinput must load the first character.
// Token text collects in ls->buff, which luaX_lex empties on entry, while the values of names and
// literals go out through SemInfo. Errors do not return: they end in luaX_errorline, which throws.
const char* const token2string[] = {
    "and", "break", "continue", "do", "else", "elseif", "end", "false", "for", "function",
    "if", "in", "local", "nil", "not", "or", "repeat", "return", "then", "true",
    "until", "while", "*name", "..", "...", "==", ">=", "<=", "~=", "*number",
    "*string", "*wstring", "<<", ">>", "<eof>",
};
// The table is indexed by token minus FIRST_RESERVED, so its order must follow the token codes.
// This assertion catches a wrong length but not a wrong order.
static_assert(sizeof(token2string) / sizeof(token2string[0]) == TK_EOS - FIRST_RESERVED + 1);

inline constexpr int MAX_LINES = 2147483645;
// Syntax errors name their chunk more fully than run-time errors do.
inline constexpr int MAXSRC = 80;
inline constexpr int MIN_BUFFER = 32;

// Character classes are plain ASCII ranges, never the C library's locale.
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isAlnum(int c) { return isAlpha(c) || isDigit(c); }
int hexValue(int c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The end of the stream also lands here, so callers can test for a digit with a single
    // comparison against 0.
    return -1;
}

// One character of the source: a byte, or a 16-bit unit of two bytes (low
// byte first) when the stream carries 16-bit text.
void next(LexState* ls)
{
    int c = zgetc(ls->z);
    if (ls->z->wide && c != EOZ) {
        // Bytes 0x41 and 0x00 give 0x0041. A stream that ends after the first byte of a pair
        // counts as ended, and the lone byte is dropped.
        int high = zgetc(ls->z);
        c = high == EOZ ? EOZ : (((high << 8) & 0xFFFF) | c);
    }
    ls->current = c;
}

void resetbuffer(LexState* ls) { ls->nbuff = 0; }

void save(LexState* ls, int c)
{
    Mbuffer* b = ls->buff;
    if (size_t(ls->nbuff) + 1 > b->size) {
        // The buffer starts at 32 and then doubles, so long literals cost few reallocations.
        size_t newsize = b->size < MIN_BUFFER ? MIN_BUFFER : b->size * 2;
        luaZ_openspace(ls->L, b, newsize);
    }
    // Only the low byte is kept, so a character of 16-bit text is shortened here.
    b->buffer[ls->nbuff++] = char(c);
}

void saveAndNext(LexState* ls)
{
    save(ls, ls->current);
    next(ls);
}

// The scratch buffer as a terminated text, for messages and conversions.
const char* bufferText(LexState* ls)
{
    save(ls, '\0');
    // The terminator is written but not counted, so the next save overwrites it and the token can
    // go on growing. The returned pointer holds only until a later save enlarges the buffer.
    ls->nbuff--;
    return ls->buff->buffer;
}

[[noreturn]] void lexerror(LexState* ls, const char* msg, int token)
{
    // At the end of input there is no useful text to quote, so the message names the token itself.
    if (token == TK_EOS)
        luaX_error(ls, msg, luaX_token2str(ls, token));
    luaX_error(ls, msg, bufferText(ls));
}

void inclinenumber(LexState* ls)
{
    // The newline is consumed before the count goes up, so the character then in ls->current
    // belongs to the new line number.
    next(ls);
    ++ls->linenumber;
    luaX_checklimit(ls, ls->linenumber, MAX_LINES, "lines in a chunk");
}

// After "[[": the text up to the matching "]]", nested pairs kept in the
// text. A comment keeps nothing: its buffer restarts at every new line.
void readLongString(LexState* ls, SemInfo* seminfo)
{
    int cont = 0;
    // The caller consumed the first '[' without storing it. It is put back by hand so that exactly
    // two characters precede the text.
    save(ls, '[');
    saveAndNext(ls); // the second '['
    // A newline directly after the opening brackets is not part of the string, though it still
    // counts as a line.
    if (ls->current == '\n')
        inclinenumber(ls);
    for (;;) {
        switch (ls->current) {
        case EOZ:
            lexerror(ls, seminfo ? "unfinished long string" : "unfinished long comment", TK_EOS);
        case '[':
            saveAndNext(ls);
            if (ls->current == '[') {
                cont++;
                saveAndNext(ls);
            }
            break;
        case ']':
            saveAndNext(ls);
            if (ls->current == ']') {
                // cont is the number of inner pairs still open. For [[a[[b]]c]] the first "]]"
                // lowers it from 1 to 0 and the second ends the literal.
                if (cont == 0) {
                    saveAndNext(ls);
                    if (seminfo)
                        seminfo->ts = luaS_newlstr(ls->L, ls->buff->buffer + 2, size_t(ls->nbuff) - 4);
                    return;
                }
                cont--;
                saveAndNext(ls);
            }
            break;
        case '\n':
            save(ls, '\n');
            inclinenumber(ls);
            if (!seminfo)
                resetbuffer(ls);
            break;
        default:
            saveAndNext(ls);
        }
    }
}

// Numbers. A lower-case "0x" starts up to eight hexadecimal digits forming an
// unsigned 32-bit value; it ends at the first character that is no digit.
void readNumber(LexState* ls, SemInfo* seminfo, bool startsWithDot)
{
    // luaX_lex has already consumed the dot and emptied the buffer, so it is stored again for the
    // conversion.
    if (startsWithDot)
        save(ls, '.');
    else if (ls->current == '0') {
        saveAndNext(ls);
        if (ls->current == 'x') {
            saveAndNext(ls);
            uint32_t value = 0;
            int digits = 0;
            // Eight digits fill 32 bits exactly, so the value cannot overflow; 0xFF goes from 15
            // to 255. A ninth digit is left for the next token.
            while (digits < 8 && hexValue(ls->current) >= 0) {
                value = value * 16 + uint32_t(hexValue(ls->current));
                saveAndNext(ls);
                digits++;
            }
            if (digits == 0)
                lexerror(ls, "malformed number", TK_NUMBER);
            seminfo->r = lua_Number(value);
            return;
        }
    }
    // This flag only chooses the wording of the error; both kinds are converted in the same way.
    bool isInteger = !startsWithDot;
    while (isDigit(ls->current))
        saveAndNext(ls);
    if (ls->current == '.') {
        isInteger = false;
        saveAndNext(ls);
        // In 1..2 the dots could be a decimal point or a concatenation, so the input is refused.
        // The second dot is stored first so that the message shows it.
        if (ls->current == '.') {
            saveAndNext(ls);
            lexerror(ls, "ambiguous syntax (decimal point x string concatenation)", TK_NUMBER);
        }
    }
    while (isDigit(ls->current))
        saveAndNext(ls);
    if (ls->current == 'e' || ls->current == 'E') {
        isInteger = false;
        saveAndNext(ls);
        if (ls->current == '+' || ls->current == '-')
            saveAndNext(ls);
        while (isDigit(ls->current))
            saveAndNext(ls);
    }
    // The loops above accept incomplete forms such as an exponent without digits; the conversion
    // is what rejects them.
    if (!luaO_str2d(bufferText(ls), &seminfo->r))
        lexerror(ls, isInteger ? "malformed integer" : "malformed number", TK_NUMBER);
}

// A quoted literal. The scratch buffer keeps the text as read (the low byte
// of each character) for messages; a wide literal also collects its 16-bit
// units.
void readString(LexState* ls, int del, SemInfo* seminfo, std::u16string* wide)
{
    auto store = [&](int c) {
        if (wide)
            wide->push_back(char16_t(c));
        save(ls, c);
    };
    saveAndNext(ls); // the opening quote
    // Inside the escape switch, continue restarts this loop and is for cases that have already
    // consumed their characters. A break there leads to the common store and next below.
    while (ls->current != del) {
        switch (ls->current) {
        case EOZ:
            lexerror(ls, "unfinished string", TK_EOS);
        case '\n':
            lexerror(ls, "unfinished string", TK_STRING);
        case '\\': {
            next(ls); // the backslash itself is not kept
            int c = ls->current;
            switch (c) {
            case 'a': c = '\a'; break;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'v': c = '\v'; break;
            case '\n':
                store('\n');
                inclinenumber(ls);
                continue;
            case EOZ:
                continue; // the loop reports the unfinished string
            case 'x': {
                next(ls);
                // Without a hexadecimal digit the escape is just the letter x, and the current
                // character is read normally on the next turn.
                if (hexValue(ls->current) < 0) {
                    store('x');
                    continue;
                }
                // A narrow literal takes at most two digits, so \x414 is the character 0x41
                // followed by the text 4. A wide one takes four, enough for a whole 16-bit unit.
                const int maxDigits = wide ? 4 : 2;
                int value = 0;
                for (int i = 0; i < maxDigits && hexValue(ls->current) >= 0; ++i) {
                    value = value * 16 + hexValue(ls->current);
                    next(ls);
                }
                store(value);
                continue;
            }
            default:
                if (isDigit(c)) {
                    int value = 0;
                    // At most three decimal digits belong to the escape: \0651 gives 65 and then
                    // the character 1.
                    for (int i = 0; i < 3 && isDigit(ls->current); ++i) {
                        value = value * 10 + (ls->current - '0');
                        next(ls);
                    }
                    // The limit holds for wide literals too; their larger units have to be written
                    // with \x.
                    if (value > 255) {
                        save(ls, '\0');
                        lexerror(ls, "escape sequence too large", TK_STRING);
                    }
                    store(value);
                    continue;
                }
                break; // any other character stands for itself
            }
            store(c);
            next(ls);
            break;
        }
        default:
            store(ls->current);
            next(ls);
        }
    }
    saveAndNext(ls); // the closing quote
    if (wide)
        seminfo->ts = luaS_newlwstr(ls->L, reinterpret_cast<const lua_WChar*>(wide->data()), wide->size());
    else
        seminfo->ts = luaS_newlstr(ls->L, ls->buff->buffer + 1, size_t(ls->nbuff) - 2);
}

} // namespace

void luaX_init(lua_State* L)
{
    for (int i = 0; i < NUM_RESERVED; ++i) {
        LString* ts = luaS_new(L, token2string[i]);
        // Fixing keeps the collector from freeing the string. If it were freed, a later copy of
        // the same word would lack the mark and read as a plain name.
        luaS_fix(ts);
        // The mark is the index plus one because 0 means not reserved. The first word gets 1,
        // which luaX_lex turns back into FIRST_RESERVED.
        ts->reserved = uint8_t(i + 1);
    }
}

const char* luaX_token2str(LexState* ls, int token)
{
    // Codes below FIRST_RESERVED are the characters themselves.
    if (token < FIRST_RESERVED)
        return luaO_pushfstring(ls->L, "%c", token);
    return token2string[token - FIRST_RESERVED];
}

void luaX_checklimit(LexState* ls, int value, int limit, const char* what)
{
    if (value > limit)
        luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "too many %s (limit=%d)", what, limit));
}

void luaX_errorline(LexState* ls, const char* msg, const char* token_text, int line)
{
    char buff[MAXSRC];
    luaO_chunkid(buff, ls->source->str(), MAXSRC);
    // The finished message stays on top of the stack when the throw leaves this function.
    luaO_pushfstring(ls->L, "%s:%d: %s near `%s'", buff, line, msg, token_text);
    luaD_throw(ls->L, LUA_ERRSYNTAX);
}

void luaX_error(LexState* ls, const char* msg, const char* token_text)
{
    luaX_errorline(ls, msg, token_text, ls->linenumber);
}

void luaX_syntaxerror(LexState* ls, const char* msg)
{
    const char* text;
    switch (ls->t.token) {
    case TK_NAME:
        text = ls->t.seminfo.ts->str();
        break;
    case TK_STRING:
    // The scratch buffer still holds these literals as they were read, quotes included, so the
    // message can show the source text.
    case TK_NUMBER:
        text = bufferText(ls);
        break;
    default:
        text = luaX_token2str(ls, ls->t.token);
    }
    luaX_error(ls, msg, text);
}

void luaX_setinput(lua_State* L, LexState* ls, ZIO* z, LString* source)
{
    ls->L = L;
    ls->t.token = TK_EOS; // until the parser reads the first token
    ls->lookahead.token = TK_EOS;
    ls->z = z;
    ls->fs = nullptr;
    ls->linenumber = 1;
    ls->lastline = 1;
    ls->source = source;
    ls->nbuff = 0;
    next(ls);
    // A first line starting with '#' is skipped up to its newline, which is left in place so that
    // the next line is still counted as 2.
    if (ls->current == '#') {
        while (ls->current != '\n' && ls->current != EOZ)
            next(ls);
    }
}

int luaX_lex(LexState* ls, SemInfo* seminfo)
{
    resetbuffer(ls);
    for (;;) {
        switch (ls->current) {
        case '\n':
            inclinenumber(ls);
            continue;
        case '\t':
        case '\v':
        case '\f':
        case '\r':
        case ' ':
            next(ls);
            continue;
        case '-':
            next(ls);
            if (ls->current != '-')
                return '-';
            next(ls);
            // Only "--[[" opens a long comment. After "--[" and anything else, control falls
            // through to the loop that skips the rest of the line.
            if (ls->current == '[') {
                next(ls);
                if (ls->current == '[') {
                    readLongString(ls, nullptr);
                    // The end of the comment is still in the buffer and would otherwise become the
                    // start of the next name or number.
                    resetbuffer(ls);
                    continue;
                }
            }
            while (ls->current != '\n' && ls->current != EOZ)
                next(ls);
            continue;
        case '[':
            next(ls);
            if (ls->current != '[')
                return '[';
            readLongString(ls, seminfo);
            return TK_STRING;
        case '=':
            next(ls);
            if (ls->current != '=')
                return '=';
            next(ls);
            return TK_EQ;
        case '<':
            next(ls);
            if (ls->current == '<') {
                next(ls);
                return TK_SHL;
            }
            if (ls->current == '=') {
                next(ls);
                return TK_LE;
            }
            return '<';
        case '>':
            next(ls);
            if (ls->current == '>') {
                next(ls);
                return TK_SHR;
            }
            if (ls->current == '=') {
                next(ls);
                return TK_GE;
            }
            return '>';
        case '~':
            next(ls);
            if (ls->current != '=')
                return '~';
            next(ls);
            return TK_NE;
        case '"':
        case '\'':
            readString(ls, ls->current, seminfo, nullptr);
            return TK_STRING;
        case '.':
            saveAndNext(ls);
            if (ls->current == '.') {
                saveAndNext(ls);
                if (ls->current == '.') {
                    saveAndNext(ls);
                    return TK_DOTS;
                }
                return TK_CONCAT;
            }
            if (!isDigit(ls->current))
                return '.';
            // The stored dot is dropped because readNumber puts it back itself; keeping both would
            // give two dots.
            resetbuffer(ls);
            readNumber(ls, seminfo, true);
            return TK_NUMBER;
        case EOZ:
            return TK_EOS;
        default:
            if (isDigit(ls->current)) {
                readNumber(ls, seminfo, false);
                return TK_NUMBER;
            }
            if (isAlpha(ls->current)) {
                // L may open a wide literal or merely begin a name, and one more character
                // decides. For Lua the L is consumed, then saved by hand before the loop adds
                // "ua". With a single quote after it, L is a name of its own.
                if (ls->current == 'L') {
                    next(ls);
                    if (ls->current == '"') {
                        std::u16string units;
                        readString(ls, '"', seminfo, &units);
                        return TK_WSTRING;
                    }
                    save(ls, 'L');
                }
                while (isAlnum(ls->current))
                    saveAndNext(ls);
                LString* ts = luaS_newlstr(ls->L, ls->buff->buffer, size_t(ls->nbuff));
                // Interning gives equal texts the same object, so the keyword test is one field
                // read and not a search.
                if (ts->reserved > 0)
                    return ts->reserved - 1 + FIRST_RESERVED;
                seminfo->ts = ts;
                return TK_NAME;
            }
            int c = ls->current;
            // Remaining characters serve as their own token codes, which is why large ones must be
            // stopped here: they could be mistaken for the codes from FIRST_RESERVED up. The
            // number is reported since the character may not be printable.
            if (c >= 255)
                luaX_error(ls, "invalid wide char", luaO_pushfstring(ls->L, "char(%d)", c));
            if (c < 32 || c == 127)
                luaX_error(ls, "invalid control char", luaO_pushfstring(ls->L, "char(%d)", c));
            next(ls);
            return c;
        }
    }
}
