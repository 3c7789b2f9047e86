// The tag language of displayed text and the state its tags change while a text
// is walked.
#include "core/graphics/markup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Colour attributes are hexadecimal with an optional "#". The font tag
// alone reads an eight-character text as red, green, blue, alpha.
TColor ParseColour(const TString& value, bool allowAlpha)
{
    const char* text = value.CStr();
    // The eight characters are counted on the raw value, before any "#" is skipped. "80FF0040" in
    // a font tag gives red 128, green 255, blue 0, alpha 64.
    const bool withAlpha = allowAlpha && value.Length() == 8;
    if (*text == '#')
        ++text;
    // strtoul stops at the first character that is not a hexadecimal digit and yields 0 when there
    // is none, so an unreadable value becomes black.
    const unsigned long v = std::strtoul(text, nullptr, 16);
    TColor c;
    if (withAlpha)
        c.SetFromBytes((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    else
        c.SetFromBytes((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 255);
    return c;
}

// atoi gives 0 for text that does not start with a number.
int ParseInt(const TString& value) { return std::atoi(value.CStr()); }

} // namespace

void TMarkupFont::Assign(const TMarkupFont& other)
{
    mFace = other.mFace;
    mSize = other.mSize;
    mColour = other.mColour;
}

TMarkupState::TMarkupState() { Reset(); }

// Leaves mFonts alone, so a font set through BaseFont survives and becomes current again once the
// depth is 0.
void TMarkupState::Reset()
{
    mFontDepth = 0;
    mBold = mItalic = mUnderline = false;
    mAlignDepth = 0;
    // The bottom entry is -1, a value no alignment tag pushes, so CurrentAlign can tell "no tag
    // open" from left (0), centre (1) and right (2).
    mAlignStack[0] = -1;
    mLinkId = TString();
    mLinkColour = TColor();
    mOutlineSize = 0.0f;
    mOutlineColour = TColor();
}

// Folds while it scans: unquoted spaces are dropped and everything outside attribute values is
// lowered, so <Font Color="FF00aa"> becomes <fontcolor="FF00aa">. HasTagName and GetAttribute
// expect this form.
int TMarkupState::ReadTag(const TString& text, int pos, TString& tag)
{
    const int length = static_cast<int>(text.Length());
    if (pos < 0 || pos >= length || text.CharAt(pos) != '<')
        return 0;
    char folded[kMaxTagLength + 1];
    int n = 0;
    bool quoted = false;
    bool keepCase = false;
    for (int i = pos; i < length; ++i) {
        const char c = text.CharAt(i);
        if (c == '"' || c == '\'')
            quoted = !quoted;
        if (c == ' ' && !quoted) {
            // An unquoted space ends the value, so the next attribute name is lowered again.
            keepCase = false;
        } else if (n < kMaxTagLength) {
            folded[n++] = (keepCase || quoted) ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (c == '=')
            keepCase = true;
        // The first ">" ends the tag, even inside quotes. The result counts source characters,
        // including dropped spaces and those beyond kMaxTagLength, so the caller skips the whole
        // tag.
        if (c == '>') {
            tag = TString(folded, static_cast<unsigned>(n));
            return i - pos + 1;
        }
    }
    return 0;
}

// A prefix test on the text after "<". A short name also matches longer ones, which is why
// ApplyTag must ask for "br" before "b".
bool TMarkupState::HasTagName(const TString& tag, const char* name)
{
    return tag.Length() > 1 && std::strncmp(tag.CStr() + 1, name, std::strlen(name)) == 0;
}

// Takes the first occurrence of the name anywhere in the tag, then the next quoted text after it.
// The value is written only on success; an unquoted or unterminated one returns false.
bool TMarkupState::GetAttribute(const TString& tag, const char* name, TString& value)
{
    const char* text = tag.CStr();
    const char* at = std::strstr(text, name);
    if (!at)
        return false;
    at += std::strlen(name);
    const char* open = std::strchr(at, '"');
    if (!open)
        open = std::strchr(at, '\'');
    if (!open)
        return false;
    const char* close = open + 1 + std::strcspn(open + 1, "\"'");
    if (*close == '\0')
        return false;
    value = TString(open + 1, static_cast<unsigned>(close - open - 1));
    return true;
}

void TMarkupState::PushAlign(int value)
{
    // The depth counts on past the stack without storing, so that each later pop still matches its
    // own push.
    ++mAlignDepth;
    if (mAlignDepth < kStackDepth)
        mAlignStack[mAlignDepth] = value;
}

void TMarkupState::PopAlign()
{
    // Surplus closing tags stop at the bottom entry instead of running below the array.
    if (mAlignDepth > 0)
        --mAlignDepth;
}

int TMarkupState::CurrentAlign() const { return mAlignStack[mAlignDepth < kStackDepth ? mAlignDepth : kStackDepth - 1]; }

const TMarkupFont& TMarkupState::CurrentFont() const
{
    return mFonts[mFontDepth < kStackDepth ? mFontDepth : kStackDepth - 1];
}

bool TMarkupState::ApplyTag(const TString& text, int pos, TMarkupTagResult& result)
{
    TString tag;
    result.mTab = 0;
    result.mConsumed = ReadTag(text, pos, tag);
    if (result.mConsumed == 0)
        return false;

    TString value;
    if (HasTagName(tag, "br")) {
        result.mLineBreak = true;
        if (GetAttribute(tag, "pad", value))
            result.mPad = ParseInt(value);
    } else if (HasTagName(tag, "/p")) {
        result.mLineBreak = true;
    } else if (HasTagName(tag, "/a")) {
        mLinkId = TString();
        // Text after the link goes back to the colour of the font in force here.
        mLinkColour = CurrentFont().mColour;
    } else if (HasTagName(tag, "/b")) {
        mBold = false;
    } else if (HasTagName(tag, "/i")) {
        mItalic = false;
    } else if (HasTagName(tag, "/u")) {
        mUnderline = false;
    } else if (HasTagName(tag, "/center") || HasTagName(tag, "/left") || HasTagName(tag, "/right")) {
        PopAlign();
        result.mAlignChanged = true;
    } else if (HasTagName(tag, "/font")) {
        if (mFontDepth > 0)
            --mFontDepth;
    } else if (HasTagName(tag, "/outline")) {
        mOutlineSize = 0.0f;
        mOutlineColour = TColor();
    } else if (HasTagName(tag, "a")) {
        if (GetAttribute(tag, "id", value))
            mLinkId = value;
        mLinkColour = GetAttribute(tag, "color", value) ? ParseColour(value, false) : CurrentFont().mColour;
    } else if (HasTagName(tag, "b")) {
        mBold = true;
    } else if (HasTagName(tag, "i")) {
        mItalic = true;
    } else if (HasTagName(tag, "u")) {
        mUnderline = true;
    } else if (HasTagName(tag, "cursor")) {
        result.mCursor = true;
    } else if (HasTagName(tag, "center")) {
        PushAlign(1);
        result.mAlignChanged = true;
    } else if (HasTagName(tag, "left")) {
        PushAlign(0);
        result.mAlignChanged = true;
    } else if (HasTagName(tag, "right")) {
        PushAlign(2);
        result.mAlignChanged = true;
    } else if (HasTagName(tag, "font")) {
        // Past the stack the index still advances but nothing is stored, so
        // the state stays as it was until the matching pops.
        const int from = mFontDepth;
        ++mFontDepth;
        if (mFontDepth < kStackDepth) {
            TMarkupFont& font = mFonts[mFontDepth];
            // The new entry starts as a copy of its parent, so attributes the tag omits are
            // inherited.
            font.Assign(mFonts[from]);
            if (GetAttribute(tag, "size", value))
                font.mSize = ParseInt(value);
            if (GetAttribute(tag, "color", value))
                font.mColour = ParseColour(value, true);
            if (GetAttribute(tag, "face", value))
                font.mFace = value;
        }
    } else if (HasTagName(tag, "outline")) {
        // Without a colour attribute the previous outline colour stays; a missing size means 2.
        if (GetAttribute(tag, "color", value))
            mOutlineColour = ParseColour(value, false);
        mOutlineSize = GetAttribute(tag, "size", value) ? static_cast<float>(ParseInt(value)) : 2.0f;
    } else if (HasTagName(tag, "tab")) {
        if (GetAttribute(tag, "pos", value))
            result.mTab = ParseInt(value) * 4;
    }
    // Unknown tags, an opening "p" among them, also return true: they are consumed without effect
    // rather than shown as text.
    return true;
}

unsigned DecodeUtf8(const char* text, int length, int& index)
{
    const auto byteAt = [&](int i) -> unsigned {
        return i < length ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned b = byteAt(index);
    int extra = 0;
    // Bytes below 0xC0, stray continuation bytes included, are returned as their own value.
    unsigned cp = b;
    if (b >= 0xF0) {
        extra = 3;
        cp = ((b << 18) & 0x1FFFFF) | ((byteAt(index + 1) << 12) & 0x3FFFF) | ((byteAt(index + 2) << 6) & 0xFFF) |
             (byteAt(index + 3) & 0x3F);
    } else if (b >= 0xE0) {
        extra = 2;
        // The masks strip the marker bits: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        cp = ((b << 12) & 0xFFFF) | ((byteAt(index + 1) << 6) & 0xFFF) | (byteAt(index + 2) & 0x3F);
    } else if (b >= 0xC0) {
        extra = 1;
        cp = ((b << 6) & 0x7FF) | (byteAt(index + 1) & 0x3F);
    }
    // The index ends on the last byte, not past it, so a caller's own increment moves to the next
    // character.
    index += extra;
    if (index > length - 1)
        index = length > 0 ? length - 1 : 0;
    return cp;
}

bool TextIsPlainUtf8(const TString& text)
{
    for (unsigned i = 0; i < text.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text.CharAt(i));
        // 0x80..0xBF may pass because DecodeUtf8 returns such bytes singly, so here byte positions
        // equal character positions.
        if (c == 0 || c >= 0xC0)
            return false;
    }
    return true;
}
