// A small key/value store kept in memory and written whole, enciphered, to
// "user:prefs.dat".
#include "core/platform/prefsfile.h"

#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/privatefile.h"
#include "core/platform/settings.h"

#include <algorithm>
#include <memory>

namespace {

// Collects text values in memory and serialises all of them into one chunked file on each save.
// Setters change the scopes of the current product, so SetProduct has to come before them; until
// then they log an error and getters return the default. Getters answer from memory alone, as the
// class has no load step. Save walks products, scopes and keys in that order, and AppendChunk
// frames and enciphers each piece.
constexpr char kFileName[] = "user:prefs.dat";

// Scope indices and key lengths are 16-bit fields of the file.
constexpr int kMaxUser = 0xFFFF - 1;
// The length is written with the terminating zero counted, so 65534 becomes 65535, the largest
// value 16 bits hold.
constexpr size_t kMaxKeyLength = 0xFFFF - 1;

// Lowest byte first: 0x0102 in 2 bytes gives 02 01. Bits above the requested bytes are dropped.
void AppendLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Even an empty text yields one byte, so stored values are never empty and can be read back as C
// strings.
std::vector<uint8_t> WithZero(const TString& text)
{
    return std::vector<uint8_t>(text.CStr(), text.CStr() + text.Length() + 1);
}

} // namespace

TPrefsFile::TPrefsFile(const TString& identity, bool saveEnabled)
    : mIdentity(identity), mSaveEnabled(saveEnabled)
{
    mEncrypter.SetKey(GetConfig("encryptionkey"));
}

void TPrefsFile::SetProduct(const TString& productKey)
{
    // Map elements keep their address when others are added, so the pointer stays valid as
    // products are added.
    mCurrent = &mProducts[productKey];
}

TString TPrefsFile::GetString(int user, const TString& key, const TString& defaultText) const
{
    // User -1 maps to index 0 and user 2 to index 3. Reading never adds a scope.
    if (!mCurrent || user < -1 || static_cast<size_t>(user + 1) >= mCurrent->size())
        return defaultText;
    const TScope& scope = (*mCurrent)[static_cast<size_t>(user + 1)];
    const auto found = scope.find(key);
    if (found == scope.end())
        return defaultText;
    return TString(reinterpret_cast<const char*>(found->second.data()));
}

int TPrefsFile::GetInt(int user, const TString& key, int defaultValue) const
{
    // The default makes the round trip through text too, so a missing key and a stored one take
    // the same path.
    return GetString(user, key, TString::Format("%d", defaultValue)).ToInt();
}

void TPrefsFile::SetString(int user, const TString& key, const TString& text, bool saveNow)
{
    if (!mCurrent || user < -1 || user > kMaxUser || key.Length() > kMaxKeyLength) {
        WriteLog("ERROR: Preferences file cannot store \"%s\" for user %d", key.CStr(), user);
        return;
    }
    const size_t index = static_cast<size_t>(user + 1);
    // Setting a value for user 2 in a new product creates four scopes: the global one and users 0
    // to 2. Those left empty are still saved.
    if (mCurrent->size() <= index)
        mCurrent->resize(index + 1);
    (*mCurrent)[index][key] = WithZero(text);
    if (saveNow)
        Save();
}

void TPrefsFile::SetInt(int user, const TString& key, int value, bool saveNow)
{
    SetString(user, key, TString::Format("%d", value), saveNow);
}

// A chunk is a 4-byte tag, a 4-byte little-endian payload length and the payload. The tag needs at
// least four characters.
void TPrefsFile::AppendChunk(
    std::vector<uint8_t>& file, const char* tag, const void* plain, size_t size, bool encipher)
{
    file.insert(file.end(), tag, tag + 4);
    // Padding is always added, even to a full block: with Blowfish's 8-byte blocks, 13 bytes
    // become 16 and 16 become 24. The length written is the padded one.
    const size_t length = encipher ? size - size % TBlowfish::kBlockSize + TBlowfish::kBlockSize : size;
    AppendLittleEndian(file, static_cast<uint32_t>(length), 4);
    // Kept as an offset, since the resize may move the buffer.
    const size_t at = file.size();
    file.resize(at + length);
    if (encipher)
        mEncrypter.Encrypt(plain, static_cast<int>(size), &file[at], static_cast<int>(length), false);
    else
        std::copy_n(static_cast<const uint8_t*>(plain), size, &file[at]);
}

void TPrefsFile::Save()
{
    if (!mSaveEnabled)
        return;

    std::vector<uint8_t> file;
    const std::vector<uint8_t> identity = WithZero(mIdentity);
    // The identity and the products share a tag, so only its place at the front tells the identity
    // apart.
    AppendChunk(file, "IKEY", identity.data(), identity.size(), true);
    for (const auto& [productKey, scopes] : mProducts) {
        const std::vector<uint8_t> product = WithZero(productKey);
        AppendChunk(file, "IKEY", product.data(), product.size(), true);
        for (size_t index = 0; index < scopes.size(); ++index) {
            std::vector<uint8_t> user;
            AppendLittleEndian(user, static_cast<uint32_t>(index), 2);
            // The scope index is written plain and applies to the pairs that follow it, up to the
            // next scope or product.
            AppendChunk(file, "USER", user.data(), user.size(), false);
            for (const auto& [key, value] : scopes[index]) {
                // Key "a" with value "1" gives 02 00, "a", 00, "1", 00: six bytes before padding.
                // The value has no length field; its own zero ends it.
                std::vector<uint8_t> pair;
                AppendLittleEndian(pair, key.Length() + 1, 2);
                const std::vector<uint8_t> keyBytes = WithZero(key);
                pair.insert(pair.end(), keyBytes.begin(), keyBytes.end());
                pair.insert(pair.end(), value.begin(), value.end());
                AppendChunk(file, "KVPR", pair.data(), pair.size(), true);
            }
        }
    }

    CreatePrivateFile(ResolvePath(kFileName, false));
    const std::unique_ptr<TFile> out(FileOpen(kFileName, kFileWriteBinary));
    // A short write counts as a failure too. It is only logged; the values stay in memory, and the
    // next save writes everything again.
    if (!out || out->Write(file.data(), static_cast<int>(file.size())) != static_cast<int>(file.size()))
        WriteLog("ERROR: Preferences file \"%s\" cannot be written", kFileName);
}
