// Blowfish with padding, optional Base64 armour and the two-call size protocol.
#include "core/platform/encrypter.h"

#include "core/platform/log.h"
#include "core/platform/settings.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kKeyTextLength = 12;
constexpr size_t kKeySuffixLength = 3;
constexpr size_t kKeyBytes = 9;

size_t Size(int n)
{
    // A negative length becomes 0; cast directly it would turn into a huge size.
    return n > 0 ? static_cast<size_t>(n) : 0;
}

std::vector<uint8_t> Base64Encode(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - at);
        // Up to three bytes fill a 24-bit group from the top, and count bytes give count + 1
        // digits, the rest being "=". The single byte 0x41 makes the group 0x410000, whose digits
        // 16 and 16 give "QQ==".
        uint32_t group = uint32_t{bytes[at]} << 16;
        if (count > 1)
            group |= uint32_t{bytes[at + 1]} << 8;
        if (count > 2)
            group |= bytes[at + 2];
        for (size_t i = 0; i < 4; ++i)
            text.push_back(i <= count ? kBase64Alphabet[(group >> (18 - 6 * i)) & 63] : '=');
    }
    return text;
}

const char* FindBase64(char c)
{
    // strchr also finds the terminating zero of the alphabet, so a zero character is ruled out
    // first; it would otherwise get the value 64.
    return c != '\0' ? std::strchr(kBase64Alphabet, c) : nullptr;
}

bool IsKeySuffix(const TString& suffix)
{
    if (suffix.Length() != kKeySuffixLength)
        return false;
    for (unsigned i = 0; i < kKeySuffixLength; ++i) {
        if (!FindBase64(suffix.CharAt(i)))
            return false;
    }
    return true;
}

// Characters outside the alphabet count as zero bits; damaged text then
// deciphers to garbage that the pad check rejects.
uint32_t Base64Value(char c)
{
    const char* found = FindBase64(c);
    return found ? static_cast<uint32_t>(found - kBase64Alphabet) : 0;
}

// The text is read as if padded with "=" to whole groups of four.
std::vector<uint8_t> Base64Decode(const char* text, size_t n)
{
    std::vector<uint8_t> bytes;
    bytes.reserve((n + 3) / 4 * 3);
    for (size_t at = 0; at < n; at += 4) {
        // Positions beyond the end of the text keep their "=", so a short last group decodes like
        // a padded one.
        char group[4] = {'=', '=', '=', '='};
        std::copy_n(text + at, std::min<size_t>(4, n - at), group);
        uint32_t bits = 0;
        for (char c : group)
            bits = bits << 6 | Base64Value(c);
        size_t count = 3;
        // The padding tells how many bytes the group holds: "QQ==" has the bits 0x410000 and
        // yields only the byte 0x41.
        if (group[3] == '=')
            count = group[2] == '=' ? 1 : 2;
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(bits >> (16 - 8 * i)));
    }
    return bytes;
}
} // namespace

TEncrypter::TEncrypter() = default;
TEncrypter::~TEncrypter() = default;

void TEncrypter::SetKey(const TString& keyText)
{
    // Each key gets a new cipher object. A non-null mCipher is also how the other methods know
    // that a key was set.
    mCipher = std::make_unique<TBlowfish>();

    char key[kKeyTextLength];
    const size_t given = keyText.Length();
    if (given == kKeyTextLength)
        std::memcpy(key, keyText.CStr(), kKeyTextLength);
    else {
        // "abc" becomes "abcAAAAAAAAA", and a longer text keeps its first 12 characters. "A" has
        // the Base64 value 0, so the filling adds zero bits.
        std::fill(std::begin(key), std::end(key), 'A');
        std::memcpy(key, keyText.CStr(), std::min(given, kKeyTextLength));
    }
    const TString suffix = GetConfig("encryptionkeysuffix");
    // The suffix replaces the last three characters even when the key text brought all 12 of its
    // own. A rejected suffix leaves them as they are.
    if (IsKeySuffix(suffix))
        std::memcpy(key + kKeyTextLength - kKeySuffixLength, suffix.CStr(), kKeySuffixLength);
    else if (!suffix.IsEmpty())
        WriteLog("ERROR: The setting \"encryptionkeysuffix\" is not three Base64 characters; it is ignored");

    std::vector<uint8_t> keyBytes = Base64Decode(key, kKeyTextLength);
    // Twelve characters normally decode to nine bytes. A "=" closing a group makes the result
    // shorter, and zeros restore the length that the key schedule is given.
    keyBytes.resize(kKeyBytes, 0);
    mCipher->SetKey(keyBytes.data(), keyBytes.size());
}

std::vector<uint8_t> TEncrypter::Enciphered(const void* data, int n, bool armour) const
{
    // Padding and enciphering come before the armour. Five bytes become one block of 8, then 12
    // Base64 characters, and the closing zero makes 13, which is the size reported to the caller.
    std::vector<uint8_t> result = mCipher->EncryptBuffer(static_cast<const uint8_t*>(data), Size(n));
    if (armour) {
        result = Base64Encode(result);
        result.push_back(0);
    }
    return result;
}

std::vector<uint8_t> TEncrypter::Deciphered(const void* data, int n, bool armour) const
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!armour)
        return mCipher->DecryptBuffer(bytes, Size(n));
    // Here n counts the Base64 characters without the closing zero that Encrypt adds. Passing that
    // zero too would decode to one more byte and so begin another cipher block.
    const std::vector<uint8_t> cipher = Base64Decode(static_cast<const char*>(data), Size(n));
    return mCipher->DecryptBuffer(cipher.data(), cipher.size());
}

int TEncrypter::Deliver(const std::vector<uint8_t>& result, void* out, int capacity)
{
    const int size = static_cast<int>(result.size());
    // The size query and a too small buffer both end here and leave mLastLength alone. An empty
    // result, such as a wrong key can give, returns 0 as well; after a call with a buffer,
    // GetLastLength then tells 0.
    if (!out || capacity < size)
        return size;
    std::copy(result.begin(), result.end(), static_cast<uint8_t*>(out));
    mLastLength = size;
    return 0;
}

int TEncrypter::Encrypt(const void* data, int n, void* out, int capacity, bool armour)
{
    return mCipher ? Deliver(Enciphered(data, n, armour), out, capacity) : -1;
}

int TEncrypter::Decrypt(const void* data, int n, void* out, int capacity, bool armour)
{
    return mCipher ? Deliver(Deciphered(data, n, armour), out, capacity) : -1;
}

TString TEncrypter::EncryptString(const TString& text)
{
    if (!mCipher)
        return TString();
    // The terminating zero is enciphered with the text so that DecryptString can find its end. The
    // armour's own zero byte lets the result be read as a C string below.
    const std::vector<uint8_t> result = Enciphered(text.CStr(), static_cast<int>(text.Length()) + 1, true);
    mLastLength = static_cast<int>(result.size());
    return TString(reinterpret_cast<const char*>(result.data()));
}

TString TEncrypter::DecryptString(const TString& text)
{
    if (!mCipher)
        return TString();
    const std::vector<uint8_t> result = Deciphered(text.CStr(), static_cast<int>(text.Length()), true);
    if (result.empty())
        return TString();
    // The length counts all deciphered bytes, including the text's zero, while the returned string
    // stops before it. strnlen keeps the search inside the result when there is no zero.
    mLastLength = static_cast<int>(result.size());
    const auto* plain = reinterpret_cast<const char*>(result.data());
    return TString(plain, static_cast<unsigned>(strnlen(plain, result.size())));
}
