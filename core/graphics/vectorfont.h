#pragma once
// Vector fonts in the "MVC4" format: glyph records sorted by code, each
// addressing an outline in the rasteriser's path language. Lengths are in
// 1/128 pixel at the font's design size, y growing downward.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/platform/string.h"

// Share of the line box that the glyph body (ascent + descent) fills; the
// rest is padding, 0.15 of the box above and 0.05 below.
float GlyphBodyFraction();

class TVectorFont {
public:
    enum class Padding { kTop, kBottom };

    // Takes ownership of the whole file image. Anything that is not a
    // well-formed image gives a font without glyphs; a record table that
    // runs past the image is logged under the file's name.
    explicit TVectorFont(std::vector<uint8_t> data, const TString& name = TString());

    int GetCount() const { return mCount; }
    int FindGlyph(uint32_t code) const;
    // The glyph's outline commands, or null outside 0..N-1 or when the
    // record points outside the file. The outline runs at most to the end
    // of the image: GetGlyphPathSize bounds every reader.
    const uint8_t* GetGlyphPath(int index) const;
    size_t GetGlyphPathSize(int index) const;
    float GetAdvance(int index) const;
    float GetInkLeft(int index) const;
    float GetInkRight(int index) const;
    float GetGlyphScale(int index) const;
    float GetAscent() const { return mAscent; }
    float GetDescent() const { return mDescent; }
    float GetPadding(Padding which) const;

private:
    struct Record {
        uint32_t code;
        int16_t inkLeft, inkRight, inkTop, inkBottom, advance;
        uint32_t pathOffset;
    };
    const Record* GetRecord(int index) const;
    // A record field in pixels at design size; 0 outside the range.
    float RecordPixels(int index, int16_t Record::*field) const;

    std::vector<uint8_t> mData;
    int mCount = 0;
    std::vector<uint32_t> mCodes;
    std::vector<Record> mRecords;
    std::vector<float> mGlyphScales;
    float mAscent = 0.0f;
    float mDescent = 0.0f;
};

// Fonts by name, each loaded once and kept until Clear.
class TFontManager {
public:
    static TFontManager& Instance();

    // The cached font, else a newly loaded one cached under the requested
    // name: the named file, else "fonts/default.mvec", else the font built
    // into the program ("__DEFAULT").
    TVectorFont* GetFont(const TString& name);
    void Clear();

private:
    std::map<TString, std::unique_ptr<TVectorFont>> mFonts;
};
