/*
 * Checks the preferences store by saving user/prefs.dat into a temporary folder and taking its
 * bytes apart without the store's help. The fixture points the data folders and the encryption key
 * at test values, ReadChunks turns the file into a list of tagged, deciphered chunks, and Pair and
 * User build the payloads to compare them with. Folders and settings are set through free
 * functions and outlive a single store, so the fixture sets them before a test body runs and
 * clears them afterwards.
 */
#include "core/platform/prefsfile.h"

#include "core/platform/encrypter.h"
#include "core/platform/filesystem.h"
#include "core/platform/settings.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr char kKey[] = "QuorvaneBldr";

struct Chunk {
    std::string tag;
    uint32_t length;
    std::string payload; // deciphered, except for "USER"
};

class PrefsFile : public ::testing::Test {
protected:
    PrefsFile()
    {
        SetDataFolders((mRoot / "user").c_str(), (mRoot / "common").c_str(), (mRoot / "desktop").c_str());
        SetConfig("encryptionkey", kKey);
        SetConfig("encryptionkeysuffix", "Mq7");
        mDecrypter.SetKey(kKey);
    }
    // This body runs before mRoot is destroyed, so the file index and settings are dropped while
    // the folders they refer to still exist.
    ~PrefsFile() override
    {
        ClearFileIndex();
        ClearSettings();
    }

    // Walks the file as a run of chunks: a four-byte tag, a four-byte length, then that many
    // payload bytes. The length counts the bytes as stored, so for enciphered chunks it includes
    // the padding.
    std::vector<Chunk> ReadChunks()
    {
        const std::string bytes = mRoot.Read("user/prefs.dat");
        std::vector<Chunk> chunks;
        size_t at = 0;
        while (at + 8 <= bytes.size()) {
            Chunk chunk;
            chunk.tag = bytes.substr(at, 4);
            chunk.length = 0;
            // The low byte comes first, so 10 00 00 00 in hex reads as 16. Going through uint8_t
            // keeps a byte of 0x80 or more from being sign-extended over the higher bits.
            for (int i = 0; i < 4; ++i)
                chunk.length |= uint32_t{static_cast<uint8_t>(bytes[at + 4 + i])} << (8 * i);
            at += 8;
            EXPECT_LE(at + chunk.length, bytes.size());
            const std::string raw = bytes.substr(at, chunk.length);
            at += chunk.length;
            if (chunk.tag == "USER") {
                chunk.payload = raw;
            } else {
                std::string plain(raw.size(), '\0');
                EXPECT_EQ(mDecrypter.Decrypt(raw.data(), static_cast<int>(raw.size()), plain.data(),
                              static_cast<int>(plain.size()), false),
                    0);
                // The buffer was sized for the padded text. Cutting it to the deciphered length
                // drops the padding but keeps the terminating zeros that the tests compare.
                plain.resize(static_cast<size_t>(mDecrypter.GetLastLength()));
                chunk.payload = plain;
            }
            chunks.push_back(chunk);
        }
        // Fails on leftover bytes too few for a header, and on a last chunk whose length runs past
        // the end.
        EXPECT_EQ(at, bytes.size());
        return chunks;
    }

    // Builds the plain text of a KVPR chunk: a two-byte key length, low byte first, then key and
    // value, each with its zero. The length counts the key's zero, so "a" with "one" gives 02 00,
    // a, 00, one, 00, eight bytes in all.
    static std::string Pair(const std::string& key, const std::string& value)
    {
        const size_t keyLength = key.size() + 1;
        std::string record{static_cast<char>(keyLength & 0xFF), static_cast<char>(keyLength >> 8)};
        return record + key + '\0' + value + '\0';
    }

    // The index is the user number plus one, because user -1 has index 0. The braced list keeps
    // the zero as a real second byte.
    static std::string User(int index) { return std::string{static_cast<char>(index), '\0'}; }

    TTempFolder mRoot;
    TEncrypter mDecrypter;
};

} // namespace

TEST_F(PrefsFile, IdentityChunkLengthIsTheEncipheredSize)
{
    // The text is enciphered with its terminating zero: seven bytes fit one
    // block, eight need a second for the padding.
    for (const auto& [identity, length] : {std::pair{"6chars", 8u}, {"7 chars", 16u}, {"", 8u}}) {
        // With no product set, the identity is the only chunk. Finding one chunk on the later
        // passes also shows that Save replaces the file.
        TPrefsFile store(identity, true);
        store.Save();
        const std::vector<Chunk> chunks = ReadChunks();
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].tag, "IKEY");
        EXPECT_EQ(chunks[0].length, length) << identity;
        EXPECT_EQ(chunks[0].payload, std::string(identity) + '\0');
    }
}

TEST_F(PrefsFile, ProductsScopesAndPairsInOrder)
{
    TPrefsFile store("identity", true);
    store.SetProduct("zeta");
    store.SetInt(-1, "volume", 750, false);
    store.SetProduct("alpha");
    store.SetString(1, "name", "Ada", false);
    store.SetString(-1, "b", "2", false);
    store.SetString(-1, "a", "1", false);
    store.SetString(-1, "a", "one", false); // replaces
    store.Save();

    struct Expected {
        const char* tag;
        std::string payload;
    };
    // Products are sorted by name and pairs by key, whatever the order of the calls above. Setting
    // user 1 in "alpha" creates indexes 0 to 2, while "zeta" only used user -1 and has index 0
    // alone.
    const std::vector<Expected> expected = {
        {"IKEY", std::string("identity") + '\0'},
        {"IKEY", std::string("alpha") + '\0'},
        {"USER", User(0)},
        {"KVPR", Pair("a", "one")},
        {"KVPR", Pair("b", "2")},
        {"USER", User(1)}, // user 0 holds nothing but is still written
        {"USER", User(2)},
        {"KVPR", Pair("name", "Ada")},
        {"IKEY", std::string("zeta") + '\0'},
        {"USER", User(0)},
        {"KVPR", Pair("volume", "750")},
    };
    const std::vector<Chunk> chunks = ReadChunks();
    ASSERT_EQ(chunks.size(), expected.size());
    for (size_t i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chunks[i].tag, expected[i].tag);
        EXPECT_EQ(chunks[i].payload, expected[i].payload);
        const size_t plain = expected[i].payload.size();
        // Padding adds one to eight bytes, so a full block still grows: 8 plain bytes become 16,
        // and so do 13.
        EXPECT_EQ(chunks[i].length, chunks[i].tag == "USER" ? 2u : plain - plain % 8 + 8);
    }

    struct stat info { };
    ASSERT_EQ(stat((mRoot / "user/prefs.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Scopes run without gaps from user -1, so user 4 brings -1, 0, 1, 2, 3 and 4 into being.
TEST_F(PrefsFile, SettingUserFourCreatesSixScopes)
{
    TPrefsFile store("id", true);
    store.SetProduct("product");
    store.SetInt(4, "level", 3, true); // saves at once
    int users = 0;
    for (const Chunk& chunk : ReadChunks())
        users += chunk.tag == "USER";
    EXPECT_EQ(users, 6);
}

TEST_F(PrefsFile, GetFallsBackToTheDefault)
{
    TPrefsFile store("id", true);
    EXPECT_EQ(store.GetString(-1, "name", "none"), TString("none")); // no product yet
    store.SetString(-1, "name", "lost", false);                      // nor here
    store.SetProduct("product");
    EXPECT_EQ(store.GetString(-1, "name", "none"), TString("none"));
    store.SetString(0, "name", "Ada", false);
    store.SetString(0, "word", "abc", false);
    EXPECT_EQ(store.GetString(0, "name", "none"), TString("Ada"));
    EXPECT_EQ(store.GetString(-1, "name", "none"), TString("none"));
    EXPECT_EQ(store.GetString(1, "name", "none"), TString("none")); // beyond the scopes
    EXPECT_EQ(store.GetString(-2, "name", "none"), TString("none"));
    EXPECT_EQ(store.GetInt(0, "missing", 750), 750);
    // The default stands in for a missing key only. A value that is present but not a number reads
    // as 0.
    EXPECT_EQ(store.GetInt(0, "word", 750), 0);
    store.SetInt(0, "level", -12, false);
    EXPECT_EQ(store.GetInt(0, "level", 0), -12);
    store.SetProduct("other");
    EXPECT_EQ(store.GetString(0, "name", "none"), TString("none"));

    // Keys and user numbers that the 16-bit fields of the file cannot hold
    // are refused rather than written wrong.
    const TString longKey(std::string(0xFFFF, 'k').c_str());
    // With its terminating zero this key is 0x10000 bytes long, one more than 16 bits can hold.
    store.SetString(0, longKey, "x", false);
    EXPECT_EQ(store.GetString(0, longKey, "none"), TString("none"));
    // User 0xFFFF would need index 0x10000, which overflows in the same way.
    store.SetString(0xFFFF, "name", "x", false);
    EXPECT_EQ(store.GetString(0xFFFF, "name", "none"), TString("none"));
}

// The constructor's false must override both ways of saving, the immediate flag of SetInt and a
// direct Save.
TEST_F(PrefsFile, NothingIsWrittenWhileSaveIsDisabled)
{
    TPrefsFile store("id", false);
    store.SetProduct("product");
    store.SetInt(0, "level", 3, true);
    store.Save();
    EXPECT_FALSE(std::filesystem::exists(mRoot / "user/prefs.dat"));
}
