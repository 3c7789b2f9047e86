#include "core/platform/encrypter.h"

#include "core/platform/settings.h"
#include "core/platform/xmlnode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

class Encrypter : public ::testing::Test {
protected:
    void SetUp() override { ClearSettings(); }
    void TearDown() override { ClearSettings(); }

    // The cipher text of eight zero bytes, which tells keys apart.
    static std::vector<uint8_t> Fingerprint(TEncrypter& e)
    {
        const uint8_t zeros[8] = {};
        std::vector<uint8_t> out(16);
        EXPECT_EQ(e.Encrypt(zeros, 8, out.data(), 16, false), 0);
        return out;
    }

    static std::vector<uint8_t> FingerprintOf(const char* key)
    {
        TEncrypter e;
        e.SetKey(key);
        return Fingerprint(e);
    }
};

} // namespace

TEST_F(Encrypter, KeyTextIsBase64OfTheCipherKey)
{
    // "A" is six zero bits, so this key is nine zero bytes, which schedules
    // like the published all-zero key.
    TEncrypter e;
    e.SetKey("AAAAAAAAAAAA");
    const uint8_t zeros[8] = {};
    char armoured[25];
    ASSERT_EQ(e.Encrypt(zeros, 8, armoured, sizeof armoured, true), 0);
    EXPECT_EQ(std::string(armoured).substr(0, 8), "TvmXRWGY"); // Base64 of 4E F9 97 45 61 98

    TEncrypter other;
    other.SetKey("ABCDEFGHIJKL");
    TBlowfish reference;
    const uint8_t keyBytes[] = {0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8b};
    reference.SetKey(keyBytes, sizeof keyBytes);
    EXPECT_EQ(Fingerprint(other), reference.EncryptBuffer(zeros, 8));
}

TEST_F(Encrypter, KeyTextIsNormalisedToTwelveCharacters)
{
    EXPECT_EQ(FingerprintOf("abcde"), FingerprintOf("abcdeAAAAAAA"));
    EXPECT_EQ(FingerprintOf("abcdefghijklmnopqrst"), FingerprintOf("abcdefghijkl"));
    const std::vector<uint8_t> unsuffixed = FingerprintOf("abcdefghiXYZ");
    EXPECT_EQ(FingerprintOf(""), FingerprintOf("AAAAAAAAAAAA"));
    EXPECT_NE(FingerprintOf("abcdefghiXYZ"), FingerprintOf("abcdefghiMq7"));

    // The suffix setting replaces the last three characters.
    SetConfig("encryptionkeysuffix", "Mq7");
    EXPECT_EQ(FingerprintOf("abcdefghiXYZ"), FingerprintOf("abcdefghiMq7"));
    EXPECT_EQ(FingerprintOf("abcde"), FingerprintOf("abcdeAAAAMq7"));

    // A suffix that is not three Base64 characters is ignored.
    for (const char* bad : {"Mq", "Mq7x", "M=7", "M 7"}) {
        SetConfig("encryptionkeysuffix", bad);
        EXPECT_EQ(FingerprintOf("abcdefghiXYZ"), unsuffixed) << bad;
    }
}

TEST_F(Encrypter, ShippedSettingsHoldAUsableKey)
{
    TXmlNode settings;
    settings.LoadFile("::" MQ_ASSETS_DIR "/settings.xml");
    const TXmlNode* root =
        settings.GetName() == TString("settings") ? &settings : settings.FindChild("settings");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildText("encryptionkey").Length(), 12u);
    const TString suffix = root->GetChildText("encryptionkeysuffix");
    ASSERT_EQ(suffix.Length(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(suffix.CharAt(i))) || suffix.CharAt(i) == '+' ||
            suffix.CharAt(i) == '/');
}

TEST_F(Encrypter, SizesAndTheTwoCallProtocol)
{
    TEncrypter e;
    e.SetKey("QuorvaneBldr");
    const char data[16] = "fifteen bytes..";

    EXPECT_EQ(e.Encrypt(data, 0, nullptr, 0, false), 8);
    EXPECT_EQ(e.Encrypt(data, 8, nullptr, 0, false), 16);
    EXPECT_EQ(e.Encrypt(data, 15, nullptr, 0, true), 25); // 16 cipher bytes, 24 characters and a zero

    std::vector<char> small(24, 'x');
    EXPECT_EQ(e.Encrypt(data, 15, small.data(), 24, true), 25);
    EXPECT_EQ(small, std::vector<char>(24, 'x')); // nothing copied
    EXPECT_EQ(e.GetLastLength(), 0);

    char armoured[25];
    ASSERT_EQ(e.Encrypt(data, 15, armoured, 25, true), 0);
    EXPECT_EQ(e.GetLastLength(), 25);
    EXPECT_EQ(armoured[24], '\0');
    EXPECT_EQ(std::string(armoured).size(), 24u);

    EXPECT_EQ(e.Decrypt(armoured, 24, nullptr, 0, true), 15);
    char plain[15];
    ASSERT_EQ(e.Decrypt(armoured, 24, plain, 15, true), 0);
    EXPECT_EQ(e.GetLastLength(), 15);
    EXPECT_EQ(std::string(plain, 15), std::string(data, 15));
}

TEST_F(Encrypter, DecryptTakesThePadCountFromTheLastByte)
{
    TEncrypter e;
    e.SetKey("QuorvaneBldr");
    const auto firstBlockOf = [&](uint8_t last) {
        const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, last};
        std::vector<uint8_t> sealed(16);
        e.Encrypt(block, 8, sealed.data(), 16, false);
        sealed.resize(8);
        return sealed;
    };
    // A last byte of 0 keeps the whole block.
    EXPECT_EQ(e.Decrypt(firstBlockOf(0).data(), 8, nullptr, 0, false), 8);
    // A last byte above the length leaves nothing: nothing to copy, no size.
    std::vector<uint8_t> out(8, 0xEE);
    EXPECT_EQ(e.Decrypt(firstBlockOf(9).data(), 8, out.data(), 8, false), 0);
    EXPECT_EQ(e.GetLastLength(), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0xEE));
}

TEST_F(Encrypter, StringsRoundTripEveryLength)
{
    TEncrypter e;
    e.SetKey("QuorvaneBldr");
    std::string text;
    for (int length = 0; length <= 40; ++length) {
        const TString sealed = e.EncryptString(text.c_str());
        // The text and its zero gain 1 to 8 pad bytes, then Base64 armour.
        const unsigned cipherBytes = (length + 1) / 8 * 8 + 8;
        EXPECT_EQ(sealed.Length(), (cipherBytes + 2) / 3 * 4);
        EXPECT_EQ(std::string(e.DecryptString(sealed).CStr()), text) << length;
        text += static_cast<char>('a' + length % 26);
    }
    // The same text under the same key always gives the same cipher text:
    // install keys are looked up by it.
    EXPECT_NE(e.EncryptString("same"), e.EncryptString("Same"));
    EXPECT_EQ(e.EncryptString("same"), e.EncryptString("same"));
}

TEST_F(Encrypter, WrongKeyOrDamagedTextGivesNoGarbageLength)
{
    TEncrypter e;
    e.SetKey("QuorvaneBldr");
    const TString sealed = e.EncryptString("profile data");
    TEncrypter other;
    other.SetKey("SomeOtherKey");
    // Whatever a wrong key or damaged text yields stays within the cipher
    // text's length.
    EXPECT_LE(other.DecryptString(sealed).Length(), 16u);
    EXPECT_LE(e.DecryptString("not base64 at all!").Length(), 16u);
    EXPECT_TRUE(e.DecryptString("").IsEmpty());
}

TEST_F(Encrypter, NothingHappensBeforeAKeyIsSet)
{
    TEncrypter e;
    char out[16];
    EXPECT_EQ(e.Encrypt("abc", 3, out, sizeof out, false), -1);
    EXPECT_EQ(e.Decrypt("abc", 3, out, sizeof out, false), -1);
    EXPECT_TRUE(e.EncryptString("abc").IsEmpty());
    EXPECT_TRUE(e.DecryptString("abc").IsEmpty());
}
