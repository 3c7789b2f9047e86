#pragma once
// A pixel layout described the way the display code above reads it: a bit
// count and four channel masks. Conversions go through 8-bit ARGB words
// (0xAARRGGBB), the layout the rasteriser works in.

#include <cstdint>

struct TPixelFormat {
    uint32_t mBits = 32;
    uint32_t mRedMask = 0x00FF0000;
    uint32_t mGreenMask = 0x0000FF00;
    uint32_t mBlueMask = 0x000000FF;
    uint32_t mAlphaMask = 0;

    static constexpr TPixelFormat Xrgb8888() { return {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0}; }
    static constexpr TPixelFormat Argb8888() { return {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}; }
    static constexpr TPixelFormat Rgb565() { return {16, 0xF800, 0x07E0, 0x001F, 0}; }
    static constexpr TPixelFormat Argb4444() { return {16, 0x0F00, 0x00F0, 0x000F, 0xF000}; }

    bool HasAlpha() const { return mAlphaMask != 0; }
    int BytesPerPixel() const { return static_cast<int>(mBits + 7) / 8; }
    // The rasteriser's own layout: 32 bits, ARGB order (the alpha byte may be unused).
    bool IsArgbOrder() const
    {
        return mBits == 32 && mRedMask == 0x00FF0000 && mGreenMask == 0x0000FF00 && mBlueMask == 0x000000FF
            && (mAlphaMask == 0 || mAlphaMask == 0xFF000000);
    }
    bool operator==(const TPixelFormat&) const = default;

    // 8-bit ARGB to this layout: each channel keeps its top bits.
    uint32_t Pack(uint32_t argb) const;
    // This layout to 8-bit ARGB: narrow channels widen by repeating their bits
    // (so 4-bit 0xF reads 0xFF); without an alpha mask alpha reads 255.
    uint32_t Unpack(uint32_t pixel) const;
};

// Reading and writing one pixel of 1 to 4 bytes, little-endian.
uint32_t ReadPixel(const uint8_t* at, int bytes);
void WritePixel(uint8_t* at, int bytes, uint32_t value);
