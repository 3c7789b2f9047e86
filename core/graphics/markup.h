#pragma once
// The tag language of displayed text and the state its tags change while a
// text is walked: fonts, styles, alignment, links, outlines and tab stops.
#include "core/platform/color.h"
#include "core/platform/string.h"

struct TMarkupFont {
    TString mFace;
    int mSize = 0;
    TColor mColour;

    void Assign(const TMarkupFont& other);
};

// What ApplyTag tells the layout.
struct TMarkupTagResult {
    int mConsumed = 0;
    bool mLineBreak = false;
    int mPad = 0;
    bool mCursor = false;
    bool mAlignChanged = false;
    int mTab = 0;
};

class TMarkupState {
public:
    static constexpr int kStackDepth = 32;
    static constexpr int kMaxTagLength = 128;

    TMarkupState();
    void Reset();

    // Number of characters the tag at text[pos] spans, "<" and ">" included,
    // or 0 when no complete tag starts there. The folded tag text goes to
    // tag.
    static int ReadTag(const TString& text, int pos, TString& tag);
    static bool HasTagName(const TString& tag, const char* name);
    static bool GetAttribute(const TString& tag, const char* name, TString& value);

    void PushAlign(int value);
    void PopAlign();
    // True when a complete tag starts at text[pos]. The result's flags are
    // only ever set, never cleared, except the tab position and the
    // consumed count, which every call writes.
    bool ApplyTag(const TString& text, int pos, TMarkupTagResult& result);

    // The font of the current stack entry. While a push has run past the
    // stack, the deepest stored entry stands.
    const TMarkupFont& CurrentFont() const;
    TMarkupFont& BaseFont() { return mFonts[0]; }
    int CurrentAlign() const;

    TMarkupFont mFonts[kStackDepth];
    int mFontDepth = 0;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    int mAlignStack[kStackDepth] = {};
    int mAlignDepth = 0;
    TString mLinkId;
    TColor mLinkColour;
    float mOutlineSize = 0.0f;
    TColor mOutlineColour;
};

// Decodes the UTF-8 sequence whose lead byte is at index and leaves the
// index on its last byte. A sequence cut off by the end of the text stops
// there: the missing bytes count as zero and the index stays in range.
unsigned DecodeUtf8(const char* text, int length, int& index);

// True when every byte is in 1..127 or 0x80..0xBF: no NUL and no lead byte
// of a multi-byte sequence.
bool TextIsPlainUtf8(const TString& text);
