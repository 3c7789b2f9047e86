#pragma once
// The block cipher under the encrypter and the preferences files.
#include <cstddef>
#include <cstdint>
#include <vector>

// The published Blowfish block cipher: 64-bit blocks, 16 rounds. Blocks are
// two big-endian words, left word first, as in the published test vectors.
// Buffers are padded and enciphered block by block (electronic code book).
class TBlowfish {
public:
    static constexpr int kRounds = 16;
    static constexpr size_t kBlockSize = 8;

    TBlowfish();

    // The published key schedule; key bytes are taken cyclically.
    void SetKey(const uint8_t* key, size_t length);

    void EncryptBlock(uint32_t& left, uint32_t& right) const;
    void DecryptBlock(uint32_t& left, uint32_t& right) const;

    // Pads n bytes with c = 8 - n mod 8 bytes of value c (a whole block when n
    // is a multiple of 8) and enciphers them.
    std::vector<uint8_t> EncryptBuffer(const uint8_t* data, size_t n) const;
    // Deciphers (rounding n up to whole blocks with zeros) and strips the pad
    // count held in the last byte. A count that does not fit the data, as a
    // wrong key or damaged data give, yields an empty result.
    std::vector<uint8_t> DecryptBuffer(const uint8_t* data, size_t n) const;

private:
    uint32_t Round(uint32_t x) const;

    uint32_t mP[kRounds + 2];
    uint32_t mS[4][256];
};
