// A pixel layout described the way the display code above reads it.
#include "port/display/pixelformat.h"

#include <bit>

namespace {

// The mask's lowest set bit gives the shift and its bit count the width, so a mask's bits must be
// contiguous. With the red mask 0xF800, 0xFF drops to the five bits 0x1F and lands as 0xF800.
uint32_t PackChannel(uint32_t value8, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (v << shift) & mask;
}

uint32_t UnpackChannel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8)
        return v >> (bits - 8);
    // Repeat the bits downwards until 8 are filled.
    uint32_t out = 0;
    // For the 5-bit value 10110 two rounds give the ten bits 1011010110, and dropping the lowest
    // two leaves 10110101. Zero stays 0 and a full channel reaches 255.
    int filled = 0;
    while (filled < 8) {
        out = (out << bits) | v;
        filled += bits;
    }
    return out >> (filled - 8);
}

} // namespace

uint32_t TPixelFormat::Pack(uint32_t argb) const
{
    return PackChannel((argb >> 16) & 0xFF, mRedMask) | PackChannel((argb >> 8) & 0xFF, mGreenMask)
        | PackChannel(argb & 0xFF, mBlueMask) | PackChannel(argb >> 24, mAlphaMask);
}

uint32_t TPixelFormat::Unpack(uint32_t pixel) const
{
    uint32_t a = mAlphaMask ? UnpackChannel(pixel, mAlphaMask) : 255;
    return (a << 24) | (UnpackChannel(pixel, mRedMask) << 16) | (UnpackChannel(pixel, mGreenMask) << 8)
        | UnpackChannel(pixel, mBlueMask);
}

// Built by shifts, so the result does not depend on the host's byte order and `at` needs no
// alignment.
uint32_t ReadPixel(const uint8_t* at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return v;
}

void WritePixel(uint8_t* at, int bytes, uint32_t value)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}
