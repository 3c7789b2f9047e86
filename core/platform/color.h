#pragma once
// The colours of the drawing code: a float RGBA colour and the packed 32-bit
// colour of the vertex records.
#include <cstdint>

// Float RGBA colour, each channel nominally 0..1.
struct TColor {
    float mRed = 0.0f;
    float mGreen = 0.0f;
    float mBlue = 0.0f;
    float mAlpha = 0.0f;

    constexpr TColor() = default;
    constexpr TColor(float red, float green, float blue, float alpha)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha)
    {
    }

    // Each value is read as an unsigned 32-bit number and divided by 255.
    void SetFromBytes(int red, int green, int blue, int alpha);

    constexpr bool operator==(const TColor&) const = default;
};

// Packed colour of the vertex records: alpha in bits 24-31, then red, green
// and blue.
struct TColor32 {
    uint32_t mValue = 0;

    constexpr TColor32() = default;
    constexpr explicit TColor32(uint32_t argb) : mValue(argb) { }
    // Keeps the low 8 bits of each argument.
    constexpr TColor32(int red, int green, int blue, int alpha)
        : mValue((static_cast<uint32_t>(alpha) & 0xFFu) << 24 | (static_cast<uint32_t>(red) & 0xFFu) << 16 |
              (static_cast<uint32_t>(green) & 0xFFu) << 8 | (static_cast<uint32_t>(blue) & 0xFFu))
    {
    }
    // Channels are scaled by 255 and truncated but neither clamped nor
    // masked: a channel outside 0..1 spills into its neighbours, as stored
    // vertex data expects.
    explicit TColor32(const TColor& c);

    constexpr uint8_t GetAlpha() const { return static_cast<uint8_t>(mValue >> 24); }
    constexpr uint8_t GetRed() const { return static_cast<uint8_t>(mValue >> 16); }
    constexpr uint8_t GetGreen() const { return static_cast<uint8_t>(mValue >> 8); }
    constexpr uint8_t GetBlue() const { return static_cast<uint8_t>(mValue); }

    void SetAlpha(uint8_t v) { SetByte(24, v); }
    void SetRed(uint8_t v) { SetByte(16, v); }
    void SetGreen(uint8_t v) { SetByte(8, v); }
    void SetBlue(uint8_t v) { SetByte(0, v); }

    constexpr bool operator==(const TColor32&) const = default;

private:
    void SetByte(int shift, uint8_t v) { mValue = (mValue & ~(0xFFu << shift)) | (uint32_t{v} << shift); }
};
