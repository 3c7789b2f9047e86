/*
 * Checks the cipher in two layers: single blocks against known vectors, then whole buffers with
 * their padding. The buffer tests lean on the block calls to work out expected bytes or to build
 * input that EncryptBuffer would not produce. A key must be set before either layer is used.
 */
#include "core/platform/blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

// One known answer. Each 64-bit block holds the left half in its upper 32 bits.
struct Vector {
    std::vector<uint8_t> key;
    uint64_t plain;
    uint64_t cipher;
};

} // namespace

TEST(Blowfish, PublishedTestVectors)
{
    const Vector vectors[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0x0000000000000000, 0x4EF997456198DD78},
        // No key bytes at all leave the P-array as a zero key does.
        {{}, 0x0000000000000000, 0x4EF997456198DD78},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
        {{0x30, 0, 0, 0, 0, 0, 0, 0}, 0x1000000000000001, 0x7D856F9A613063F2},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, 0x1111111111111111, 0x61F9C3802281B096},
        {{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}, 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
        // The published variable-key-length series, here at 9 bytes.
        {{0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78}, 0xFEDCBA9876543210, 0x15750E7A4F4EC577},
    };
    for (const Vector& v : vectors) {
        TBlowfish cipher;
        cipher.SetKey(v.key.data(), v.key.size());
        // 0x0123456789ABCDEF splits into left 0x01234567 and right 0x89ABCDEF.
        uint32_t left = static_cast<uint32_t>(v.plain >> 32);
        uint32_t right = static_cast<uint32_t>(v.plain);
        cipher.EncryptBlock(left, right);
        EXPECT_EQ(uint64_t{left} << 32 | right, v.cipher) << std::hex << v.plain;
        // Both calls work in place, so decrypting the same two variables must bring the plain text
        // back.
        cipher.DecryptBlock(left, right);
        EXPECT_EQ(uint64_t{left} << 32 | right, v.plain);
    }
}

TEST(Blowfish, BuffersAreBigEndianBlocksWithPadding)
{
    TBlowfish cipher;
    const uint8_t zeroKey[8] = {};
    cipher.SetKey(zeroKey, sizeof zeroKey);

    const uint8_t zeros[8] = {};
    const std::vector<uint8_t> eight = cipher.EncryptBuffer(zeros, 8);
    ASSERT_EQ(eight.size(), 16u); // a whole block of padding
    const std::vector<uint8_t> expected = {0x4E, 0xF9, 0x97, 0x45, 0x61, 0x98, 0xDD, 0x78};
    // The first block matches the published zero vector byte for byte, which fixes the byte order.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), eight.begin()));

    // A null pointer is allowed with length 0. The result is one block of pure padding, eight
    // bytes of 0x08, rebuilt below with EncryptBlock.
    const std::vector<uint8_t> empty = cipher.EncryptBuffer(nullptr, 0);
    ASSERT_EQ(empty.size(), 8u);
    const std::vector<uint8_t> pad = cipher.DecryptBuffer(empty.data(), 0 + 8);
    EXPECT_TRUE(pad.empty());
    uint32_t left = 0x08080808, right = 0x08080808;
    cipher.EncryptBlock(left, right);
    EXPECT_EQ(empty[0], left >> 24);
    EXPECT_EQ(empty[7], right & 0xFF);
}

TEST(Blowfish, RoundTripsEveryLengthAcrossBlocks)
{
    TBlowfish cipher;
    const uint8_t key[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    cipher.SetKey(key, sizeof key);
    std::vector<uint8_t> data(40);
    // The values run from 200 to 239, all above 127, so mistakes in handling signed bytes would
    // show.
    std::iota(data.begin(), data.end(), uint8_t{200});
    for (size_t n = 0; n <= data.size(); ++n) {
        const std::vector<uint8_t> sealed = cipher.EncryptBuffer(data.data(), n);
        // The size rises to the next multiple of 8, and by a full 8 if already there: 13 gives 13
        // - 5 + 8 = 16, and 8 gives 16.
        EXPECT_EQ(sealed.size(), n - n % 8 + 8);
        const std::vector<uint8_t> opened = cipher.DecryptBuffer(sealed.data(), sealed.size());
        EXPECT_EQ(opened, std::vector<uint8_t>(data.begin(), data.begin() + n)) << n;
    }
}

TEST(Blowfish, DecryptRejectsPadCountsThatDoNotFit)
{
    TBlowfish cipher;
    const uint8_t key[] = {7};
    cipher.SetKey(key, sizeof key);
    // Seals one block whose last plain byte is chosen freely. EncryptBuffer cannot do this, as it
    // appends its own padding.
    const auto sealedBlock = [&](uint8_t last) {
        uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, last};
        uint32_t left = 0x01020304, right = 0x05060700u | last;
        cipher.EncryptBlock(left, right);
        // Writes both halves out highest byte first, the order in which DecryptBuffer reads them.
        for (int i = 0; i < 4; ++i) {
            block[i] = static_cast<uint8_t>(left >> (24 - 8 * i));
            block[4 + i] = static_cast<uint8_t>(right >> (24 - 8 * i));
        }
        return std::vector<uint8_t>(block, block + 8);
    };
    EXPECT_EQ(cipher.DecryptBuffer(sealedBlock(0).data(), 8).size(), 8u); // count 0 keeps everything
    // 8 - 3 = 5 bytes remain. The dropped bytes are 6, 7 and 3, so only the last one is read as
    // the count and the others need not match it.
    EXPECT_EQ(cipher.DecryptBuffer(sealedBlock(3).data(), 8).size(), 5u);
    EXPECT_TRUE(cipher.DecryptBuffer(sealedBlock(9).data(), 8).empty());    // more than the data
    EXPECT_TRUE(cipher.DecryptBuffer(sealedBlock(0x80).data(), 8).empty()); // negative as a signed byte
    EXPECT_TRUE(cipher.DecryptBuffer(nullptr, 0).empty());
}
