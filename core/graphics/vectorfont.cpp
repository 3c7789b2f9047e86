// Vector fonts in the "MVC4" format.
#include "core/graphics/vectorfont.h"

#include <algorithm>
#include <cstring>

#include "core/platform/file.h"
#include "core/platform/log.h"

// The font image carried inside the program, made from DejaVu Sans by
// tools/mkfont at build time.
extern const unsigned char kBuiltinFont[];
extern const std::size_t kBuiltinFont_size;

namespace {

constexpr float kUnits = 128.0f;
constexpr float kTopPadding = 0.15f;
constexpr float kBottomPadding = 0.05f;
constexpr size_t kHeaderSize = 12;
constexpr size_t kRecordSize = 18;

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Read32(const uint8_t* p)
{
    // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24
    // would overflow a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

std::vector<uint8_t> BuiltinImage() { return {kBuiltinFont, kBuiltinFont + kBuiltinFont_size}; }

std::vector<uint8_t> ReadWholeFile(TFile* file)
{
    FileSeek(file, 0, kSeekEnd);
    const int length = FileTell(file);
    FileSeek(file, 0, kSeekStart);
    // A negative length from FileTell counts as zero, so the vector is never sized from a negative
    // number cast to size_t.
    std::vector<uint8_t> data(static_cast<size_t>(std::max(length, 0)));
    const int got = data.empty() ? 0 : FileRead(file, data.data(), static_cast<int>(data.size()));
    // A short read trims the buffer to the bytes that arrived, and a failed one empties it, so the
    // font's size checks see only real data.
    data.resize(static_cast<size_t>(std::max(got, 0)));
    return data;
}

} // namespace

float GlyphBodyFraction() { return 1.0f - kTopPadding - kBottomPadding; }

TVectorFont::TVectorFont(std::vector<uint8_t> data, const TString& name) : mData(std::move(data))
{
    // This has to come first, since the signature and count reads below rely on a complete header.
    // Each early return leaves mCount at zero, so lookups then find no glyph and report zero
    // metrics.
    if (mData.size() < kHeaderSize) {
        WriteLog("Damaged font %s: %d bytes, shorter than its %d-byte header", name.CStr(),
            static_cast<int>(mData.size()), static_cast<int>(kHeaderSize));
        return;
    }
    if (std::memcmp(mData.data(), "MVC4", 4) != 0) {
        WriteLog("Damaged font %s: no MVC4 signature", name.CStr());
        return;
    }
    const size_t declared = Read16(mData.data() + 4);
    // Only whole records count: an image of 50 bytes leaves 38 after the header, room for 2
    // records.
    const size_t present = (mData.size() - kHeaderSize) / kRecordSize;
    if (declared > present) {
        WriteLog("Damaged font %s: %d glyph records declared, %d in the file", name.CStr(),
            static_cast<int>(declared), static_cast<int>(present));
        return;
    }
    mCount = static_cast<int>(declared);
    mCodes.resize(mCount);
    mRecords.resize(mCount);
    for (int i = 0; i < mCount; ++i) {
        // Records are packed little-endian in 18 bytes. The fields are read one by one because
        // alignment normally pads the Record struct to 20 bytes, so copying the bytes over it
        // would misplace pathOffset.
        const uint8_t* p = mData.data() + kHeaderSize + kRecordSize * i;
        Record& r = mRecords[i];
        r.code = Read32(p);
        // The cast restores the sign of the 16-bit value: 0xFF00 becomes -256, which is -2 pixels.
        r.inkLeft = static_cast<int16_t>(Read16(p + 4));
        r.inkRight = static_cast<int16_t>(Read16(p + 6));
        r.inkTop = static_cast<int16_t>(Read16(p + 8));
        r.inkBottom = static_cast<int16_t>(Read16(p + 10));
        r.advance = static_cast<int16_t>(Read16(p + 12));
        r.pathOffset = Read32(p + 14);
        mCodes[i] = r.code;
    }

    // FindGlyph searches mCodes, so this must follow the loop that fills it. The top of 'W' sets
    // the ascent, negated because ink above the baseline has a negative y.
    const int w = FindGlyph('W');
    mAscent = w >= 0 ? -mRecords[w].inkTop / kUnits : 0.0f;
    // Only ASCII glyphs other than the underscore set the descent, which starts at zero and so
    // can't go negative.
    for (int i = 0; i < mCount; ++i) {
        if (mCodes[i] < 128 && mCodes[i] != '_')
            mDescent = std::max(mDescent, mRecords[i].inkBottom / kUnits);
    }

    // GetPadding works from mAscent and mDescent, so both must be final here.
    const float boxTop = mAscent + GetPadding(Padding::kTop);
    const float boxBottom = mDescent + GetPadding(Padding::kBottom);
    mGlyphScales.assign(mCount, 1.0f);
    for (int i = 0; i < mCount; ++i) {
        // Glyphs that overshoot the padded box are shrunk to fit, the rest keep scale 1. With
        // ascent 12 and descent 4 the padding above is 3, so boxTop is 15; a glyph rising 20
        // pixels gives h = 1.33 and a scale of 0.75.
        const float h = boxTop > 0.0f ? (-mRecords[i].inkTop / kUnits) / boxTop : 0.0f;
        const float d = boxBottom > 0.0f ? (mRecords[i].inkBottom / kUnits) / boxBottom : 0.0f;
        if (h > 1.0f || d > 1.0f)
            mGlyphScales[i] = 1.0f / std::max(h, d);
    }
}

float TVectorFont::GetPadding(Padding which) const
{
    // Dividing by the body's share gives the whole line box: ascent 12 and descent 4 make 16 / 0.8
    // = 20, hence padding of 3 above and 1 below.
    const float body = (mAscent + mDescent) / GlyphBodyFraction();
    return (which == Padding::kTop ? kTopPadding : kBottomPadding) * body;
}

int TVectorFont::FindGlyph(uint32_t code) const
{
    // The binary search depends on the file listing its codes in ascending order; the constructor
    // doesn't sort them.
    int low = 0;
    int high = mCount - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (mCodes[mid] == code)
            return mid;
        if (mCodes[mid] < code)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

const TVectorFont::Record* TVectorFont::GetRecord(int index) const
{
    return index >= 0 && index < mCount ? &mRecords[index] : nullptr;
}

const uint8_t* TVectorFont::GetGlyphPath(int index) const
{
    const Record* r = GetRecord(index);
    // Offsets count from the start of the image. One equal to the image size is refused too, so a
    // non-null path has at least one byte to read.
    if (!r || r->pathOffset < kHeaderSize || r->pathOffset >= mData.size())
        return nullptr;
    return mData.data() + r->pathOffset;
}

size_t TVectorFont::GetGlyphPathSize(int index) const
{
    return GetGlyphPath(index) ? mData.size() - GetRecord(index)->pathOffset : 0;
}

float TVectorFont::RecordPixels(int index, int16_t Record::*field) const
{
    const Record* r = GetRecord(index);
    return r ? r->*field / kUnits : 0.0f;
}

float TVectorFont::GetAdvance(int index) const { return RecordPixels(index, &Record::advance); }
float TVectorFont::GetInkLeft(int index) const { return RecordPixels(index, &Record::inkLeft); }
float TVectorFont::GetInkRight(int index) const { return RecordPixels(index, &Record::inkRight); }

float TVectorFont::GetGlyphScale(int index) const
{
    return index >= 0 && index < mCount ? mGlyphScales[index] : 1.0f;
}

TFontManager& TFontManager::Instance()
{
    static TFontManager manager;
    return manager;
}

TVectorFont* TFontManager::GetFont(const TString& name)
{
    auto found = mFonts.find(name);
    if (found != mFonts.end())
        return found->second.get();

    std::vector<uint8_t> data;
    TString source = name;
    if (name == TString("__DEFAULT")) {
        data = BuiltinImage();
    } else {
        TFile* file = FileOpen(name, kFileReadBinary);
        if (!file) {
            source = "fonts/default.mvec";
            file = FileOpen(source, kFileReadBinary);
        }
        if (file) {
            data = ReadWholeFile(file);
            FileClose(file);
        } else {
            source = "__DEFAULT";
            data = BuiltinImage();
        }
    }
    auto font = std::make_unique<TVectorFont>(std::move(data), source);
    TVectorFont* result = font.get();
    // The key is the requested name even when a fallback was loaded, so a missing file isn't tried
    // again until Clear. The map keeps ownership of the font.
    mFonts[name] = std::move(font);
    return result;
}

// This destroys the fonts, so pointers handed out by GetFont must not be used afterwards.
void TFontManager::Clear() { mFonts.clear(); }
