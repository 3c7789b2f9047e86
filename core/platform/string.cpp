// The framework's text string.
#include "core/platform/string.h"

#include "core/platform/dllcollatehandler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Text lives in counted records that handles share until one of them writes. Copying a handle only
// raises the count; the editing methods first call Unshare() or build a new record, so other
// handles never see the change. No length is stored: it is measured up to the first zero byte each
// time, which makes the terminator part of every edit. A null handle reads as empty text, and
// writers create its record through Reserve(). The free functions at the end convert UTF-8 and
// supply the ordering behind Compare().
const char kEmptyText[] = "";

// Records made by the sized constructors and by concatenation hold at least
// this many bytes.
constexpr unsigned kMinCapacity = 16;

unsigned SizedCapacity(unsigned length)
{
    // One byte more for the terminator: length 3 gives 16, length 20 gives 21.
    return std::max(length + 1, kMinCapacity);
}

bool BytesMatch(const char* a, const char* b, unsigned count, bool ignoreCase)
{
    for (unsigned i = 0; i < count; ++i) {
        // std::toupper needs a value in unsigned char range; a plain char may be negative for
        // UTF-8 bytes.
        const int x = static_cast<unsigned char>(a[i]);
        const int y = static_cast<unsigned char>(b[i]);
        if (ignoreCase ? std::toupper(x) != std::toupper(y) : x != y)
            return false;
    }
    return true;
}

} // namespace

TStringRep* TString::NewRep(unsigned capacity)
{
    // Zero-filled, so bytes written behind the text without a terminator
    // are always followed by one.
    auto* rep = static_cast<TStringRep*>(std::malloc(sizeof(TStringRep)));
    rep->mBuffer = static_cast<char*>(std::calloc(capacity, 1));
    rep->mRefCount = 1;
    rep->mCapacity = static_cast<int32_t>(capacity);
    return rep;
}

void TString::Release(TStringRep* rep)
{
    // Null is accepted, so callers can release an empty handle without a test.
    if (rep && --rep->mRefCount == 0) {
        std::free(rep->mBuffer);
        std::free(rep);
    }
}

void TString::Unshare()
{
    if (!mRep || mRep->mRefCount <= 1)
        return;
    // The copy holds just the text and its terminator, so spare capacity and any bytes behind the
    // terminator stay with the old record.
    const unsigned length = Length();
    TStringRep* copy = NewRep(length + 1);
    std::memcpy(copy->mBuffer, mRep->mBuffer, length);
    // The count was above 1, so another handle still owns the old record and nothing is freed.
    --mRep->mRefCount;
    mRep = copy;
}

TString::TString(const char* text)
{
    AssignText(text);
}

TString::TString(const char* bytes, unsigned length)
{
    mRep = NewRep(SizedCapacity(length));
    // A null source leaves the zeroed buffer, which reads as empty text but already has room for
    // length bytes.
    if (bytes && length)
        std::memcpy(mRep->mBuffer, bytes, length);
}

TString::TString(const TString& other) : mRep(other.mRep)
{
    if (mRep)
        ++mRep->mRefCount;
}

TString::TString(TString&& other) noexcept : mRep(other.mRep)
{
    other.mRep = nullptr;
}

TString& TString::operator=(const TString& other)
{
    // Covers self-assignment too, where releasing first could free the very record about to be
    // taken.
    if (mRep != other.mRep) {
        Release(mRep);
        mRep = other.mRep;
        if (mRep)
            ++mRep->mRefCount;
    }
    return *this;
}

TString& TString::operator=(TString&& other) noexcept
{
    // Moving a string onto itself would otherwise release its record and leave it empty.
    if (this != &other) {
        Release(mRep);
        mRep = other.mRep;
        other.mRep = nullptr;
    }
    return *this;
}

TString::~TString()
{
    Release(mRep);
    mRep = nullptr;
}

void TString::AssignText(const char* text)
{
    // The new record is filled before the old one is released, so text may point into this
    // string's own buffer.
    TStringRep* rep = nullptr;
    if (!text) {
        rep = NewRep(kMinCapacity);
    } else {
        const unsigned length = static_cast<unsigned>(std::strlen(text));
        rep = NewRep(length + 1);
        std::memcpy(rep->mBuffer, text, length);
    }
    Release(mRep);
    mRep = rep;
}

unsigned TString::Length() const
{
    return mRep ? static_cast<unsigned>(std::strlen(mRep->mBuffer)) : 0;
}

const char* TString::CStr() const
{
    return mRep ? mRep->mBuffer : kEmptyText;
}

char TString::CharAt(unsigned index) const
{
    // A null handle has length 0, so the test also guards the access to mRep.
    return index < Length() ? mRep->mBuffer[index] : '\0';
}

int TString::ToInt() const
{
    // Parsing stops at the first character that does not fit: "12abc" gives 12 and "abc" gives 0.
    return mRep ? static_cast<int>(std::atol(mRep->mBuffer)) : 0;
}

float TString::ToFloat() const
{
    return mRep ? static_cast<float>(std::atof(mRep->mBuffer)) : 0.0f;
}

int TString::Compare(const TString& other) const
{
    // Handles on one record, or two null handles, are equal without a collation call.
    if (mRep == other.mRep)
        return 0;
    // A null handle and a record with empty text compare equal.
    if (!mRep)
        return other.Length() ? -1 : 0;
    if (!other.mRep)
        return Length() ? 1 : 0;
    // Only the sign counts: a plug-in may answer with any int, and its low
    // byte alone could read as equal or as the wrong order.
    const int result = CollateStrings(mRep->mBuffer, other.mRep->mBuffer);
    return (result > 0) - (result < 0);
}

int TString::FindChar(char c, unsigned flags, int start) const
{
    const unsigned length = Length();
    // A negative start turns into a huge unsigned value and is refused here as well.
    if (length == 0 || static_cast<unsigned>(start) >= length)
        return -1;
    const char* text = mRep->mBuffer;
    const bool ignoreCase = (flags & kIgnoreCase) != 0;
    if (flags & kBackward) {
        // Going backward, start counts from the end: in a text of 4 bytes, start 1 begins at index
        // 2.
        for (int i = static_cast<int>(length) - 1 - start; i >= 0; --i) {
            if (BytesMatch(text + i, &c, 1, ignoreCase))
                return i;
        }
        return -1;
    }
    for (unsigned i = static_cast<unsigned>(start); i < length; ++i) {
        if (BytesMatch(text + i, &c, 1, ignoreCase))
            return static_cast<int>(i);
    }
    return -1;
}

int TString::Find(const TString& needle, unsigned flags, int start) const
{
    const unsigned length = Length();
    if (length == 0 || static_cast<unsigned>(start) >= length)
        return -1;
    const unsigned needleLength = needle.Length();
    // Keeps the unsigned subtraction length - needleLength below from wrapping.
    if (needleLength > length)
        return -1;
    const char* text = mRep->mBuffer;
    const char* wanted = needle.CStr();
    const bool ignoreCase = (flags & kIgnoreCase) != 0;
    // Candidates are positions inside the text, never its terminator.
    const int last = static_cast<int>(std::min(length - needleLength, length - 1));
    if (flags & kBackward) {
        // start counts back from the last place the needle fits: for "abc" in "abcabc", start 0
        // hits at 3, while start 1 begins at 2 and hits at 0.
        for (int i = std::min(static_cast<int>(length - needleLength) - start, last); i >= 0; --i) {
            if (BytesMatch(text + i, wanted, needleLength, ignoreCase))
                return i;
        }
        return -1;
    }
    for (int i = start; i <= last; ++i) {
        if (BytesMatch(text + i, wanted, needleLength, ignoreCase))
            return i;
    }
    return -1;
}

TString TString::Concat(const TString& other) const
{
    const unsigned length = Length();
    const unsigned otherLength = other.Length();
    TString result;
    result.mRep = NewRep(SizedCapacity(length + otherLength));
    std::memcpy(result.mRep->mBuffer, CStr(), length);
    std::memcpy(result.mRep->mBuffer + length, other.CStr(), otherLength);
    return result;
}

TString TString::ConcatChar(char c) const
{
    const unsigned length = Length();
    TString result;
    // Two bytes more than the text: one for c, one for the terminator.
    result.mRep = NewRep(std::max(length + 2, kMinCapacity));
    std::memcpy(result.mRep->mBuffer, CStr(), length);
    result.mRep->mBuffer[length] = c;
    return result;
}

TString TString::Substring(unsigned pos, int count) const
{
    const unsigned length = Length();
    if (pos >= length || count == 0)
        return TString();
    const unsigned wanted = count < 0 ? length - pos + 1 : static_cast<unsigned>(count);
    // count may reach past the end: position 1 and count 10 on "hello" copies only the 4 bytes
    // "ello".
    const unsigned copied = std::min(wanted, length - pos);
    TString result;
    result.mRep = NewRep(SizedCapacity(wanted));
    std::memcpy(result.mRep->mBuffer, mRep->mBuffer + pos, copied);
    return result;
}

TString TString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TString result = FormatV(format, args);
    va_end(args);
    return result;
}

TString TString::FormatV(const char* format, va_list args)
{
    char buffer[4096];
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_list measure;
    va_copy(measure, args);
    const int count = std::vsnprintf(buffer, sizeof(buffer), format, args);
    // Up to 4095 bytes fit beside the terminator; longer output is formatted again straight into a
    // record of the right size. A negative count, a formatting error, ends as an empty string.
    if (count >= 0 && count < static_cast<int>(sizeof(buffer))) {
        va_end(measure);
        return TString(buffer);
    }
    TString result;
    if (count > 0) {
        result.Reserve(static_cast<unsigned>(count) + 1);
        std::vsnprintf(result.mRep->mBuffer, static_cast<size_t>(count) + 1, format, measure);
    }
    va_end(measure);
    return result;
}

TString TString::FromCodePoint(unsigned codePoint)
{
    char bytes[4];
    const int count = EncodeUtf8(codePoint, bytes);
    return count ? TString(bytes, static_cast<unsigned>(count)) : TString();
}

void TString::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    *this = FormatV(format, args);
    va_end(args);
}

void TString::Append(const TString& other)
{
    // Measured before anything moves, because writing overwrites the terminator. Appending "ab" to
    // itself has both lengths 2, needs 5 bytes and gives "abab".
    const unsigned otherLength = other.Length();
    Unshare();
    const unsigned length = Length();
    const unsigned needed = length + otherLength + 1;
    if (!mRep || static_cast<unsigned>(mRep->mCapacity) < needed)
        Reserve(needed);
    // other may be this very string, so read its text only after growing.
    std::memmove(mRep->mBuffer + length, other.CStr(), otherLength);
    // Earlier edits can leave old bytes in the spare room, so the terminator must be written
    // explicitly.
    mRep->mBuffer[length + otherLength] = '\0';
}

void TString::AppendBytes(const char* bytes, int count)
{
    if (count > 0)
        WriteBytes(-1, bytes, count, true);
}

void TString::AppendChar(char c)
{
    WriteBytes(-1, &c, 1, true);
}

int TString::WriteBytes(int pos, const char* bytes, int count, bool terminate)
{
    const unsigned length = Length();
    // Any position outside the text means its end; the append methods pass -1 for that.
    if (pos < 0 || static_cast<unsigned>(pos) > length)
        pos = static_cast<int>(length);
    count = std::max(count, 0);
    const unsigned needed = static_cast<unsigned>(pos) + static_cast<unsigned>(count) + 1;
    Unshare();
    if (!mRep) {
        Reserve(needed);
    } else {
        unsigned capacity = static_cast<unsigned>(mRep->mCapacity);
        const unsigned old = capacity;
        // Doubling keeps runs of small appends from reallocating each time: capacity 16 with 40
        // bytes needed goes to 32, then 64.
        while (capacity < needed)
            capacity *= 2;
        if (capacity != old)
            Reserve(capacity);
    }
    if (count)
        std::memmove(mRep->mBuffer + pos, bytes, static_cast<size_t>(count));
    // Writing "XY" at 0 over "hello" gives "XY" with terminate and "XYllo" without.
    if (terminate)
        mRep->mBuffer[pos + count] = '\0';
    // The position behind the written bytes, which can be passed as pos to the next call.
    return pos + count;
}

TString& TString::Replace(const TString& search, const TString& replacement, unsigned flags, int start)
{
    // An empty search text has no sensible meaning and would never end
    // with kReplaceAll; leave the text alone.
    if (!mRep || search.Length() == 0)
        return *this;
    Unshare();
    // Copies, so that search or replacement may be this string itself.
    const TString wanted(search.CStr());
    // Going through CStr() makes a record of its own; a copied handle could share the buffer that
    // is edited below.
    const TString with(replacement.CStr());
    const int searchLength = static_cast<int>(wanted.Length());
    const int replacementLength = static_cast<int>(with.Length());
    const int growth = replacementLength - searchLength;
    int pos = start;
    for (;;) {
        const int hit = Find(wanted, flags, pos);
        if (hit < 0)
            break;
        const unsigned length = Length();
        if (growth > 0 && static_cast<unsigned>(mRep->mCapacity) < length + 1 + growth)
            Reserve(length + 1 + static_cast<unsigned>(growth));
        if (growth != 0) {
            char* tail = mRep->mBuffer + hit + searchLength;
            // The tail moves together with its terminator. Replacing "b" by "xyz" in "abcd" moves
            // 3 bytes, "cd" and the zero, from 2 to 4.
            std::memmove(mRep->mBuffer + hit + replacementLength, tail, length - (hit + searchLength) + 1);
        }
        std::memcpy(mRep->mBuffer + hit, with.CStr(), static_cast<size_t>(replacementLength));
        // A forward search resumes behind the inserted text, so replacing every "a" by "aa" still
        // ends.
        pos = hit + replacementLength;
        if (!(flags & kReplaceAll))
            break;
    }
    return *this;
}

void TString::Erase(unsigned start, int count)
{
    const unsigned length = Length();
    // Also returns for a null handle, whose length is 0.
    if (start >= length)
        return;
    Unshare();
    // A negative count removes everything from start on; a larger one is cut to what is there.
    const unsigned removed = count < 0 ? length - start : std::min(static_cast<unsigned>(count), length - start);
    char* text = mRep->mBuffer;
    if (start + removed == length)
        text[start] = '\0';
    else
        std::memmove(text + start, text + start + removed, length - (start + removed) + 1);
}

void TString::ToLower()
{
    if (!mRep)
        return;
    Unshare();
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters
    // stay intact.
    for (char* p = mRep->mBuffer; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    }
}

void TString::Reserve(unsigned capacity)
{
    // A new record is made even when the old one is large enough, and the request may be smaller
    // than the text: Reserve(4) makes 16 bytes and keeps at most 15 of the old ones.
    TStringRep* rep = NewRep(std::max(capacity, kMinCapacity));
    // The whole old buffer moves, bytes behind the terminator included (the
    // XML writer leaves some there); the new last byte stays a terminator.
    if (mRep)
        std::memcpy(rep->mBuffer, mRep->mBuffer,
                    std::min(static_cast<unsigned>(mRep->mCapacity), static_cast<unsigned>(rep->mCapacity) - 1));
    Release(mRep);
    mRep = rep;
}

int EncodeUtf8(unsigned codePoint, char* out)
{
    auto byte = [](unsigned value) { return static_cast<char>(value & 0xFF); };
    if (codePoint < 0x80) {
        out[0] = byte(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = byte(0xC0 | (codePoint >> 6));
        out[1] = byte(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint <= 0xFFFF) {
        // The byte order mark, its byte-swapped form and U+FFFF are refused before out is touched.
        if (codePoint == 0xFEFF || codePoint == 0xFFFE || codePoint == 0xFFFF)
            return 0;
        // For example 0x20AC becomes E2 82 AC.
        out[0] = byte(0xE0 | (codePoint >> 12));
        out[1] = byte(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = byte(0x80 | (codePoint & 0x3F));
        return 3;
    }
    if (codePoint <= 0x10FFFF) {
        out[0] = byte(0xF0 | (codePoint >> 18));
        out[1] = byte(0x80 | ((codePoint >> 12) & 0x3F));
        out[2] = byte(0x80 | ((codePoint >> 6) & 0x3F));
        out[3] = byte(0x80 | (codePoint & 0x3F));
        return 4;
    }
    return 0;
}

int DecodeUtf8(const char* text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned lead = bytes[0];
    int count = 1;
    if (lead >= 0xF0)
        count = 4;
    else if (lead >= 0xE0)
        count = 3;
    else if (lead >= 0xC0)
        count = 2;
    // A byte from 0x80 to 0xBF cannot start a character and gives 0.
    if (count == 1)
        return lead < 0x80 ? static_cast<int>(lead) : 0;
    // Each offset is the sum of the marker bits that the loop shifts in along with the payload.
    // For C3 A9, 195 * 64 + 169 = 12649, less 0x3080 leaves 233.
    static const unsigned kOffsets[] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
    unsigned value = lead;
    for (int i = 1; i < count; ++i) {
        // The terminator fails this test too, so a sequence cut short is not read past the end of
        // the text.
        if (!(bytes[i] & 0x80))
            return 0;
        value = value * 64 + bytes[i];
    }
    return static_cast<int>(value - kOffsets[count]);
}

int CollateStrings(const char* a, const char* b)
{
    // Looked up once; a missing plug-in stays missing for the run.
    static const std::unique_ptr<TDllCollateHandler> handler = TDllCollateHandler::Create();
    if (handler)
        return handler->Compare(a, b);
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    // If b is shorter, its terminator differs from the byte in a and stops the loop, so testing *x
    // alone is enough.
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return (*x > *y) - (*x < *y);
}
