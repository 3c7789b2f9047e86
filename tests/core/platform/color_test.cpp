/*
 * Checks the conversion between float channels and bytes, and the packing of four channels into
 * one 32-bit value.
 */
#include "core/platform/color.h"

#include <gtest/gtest.h>

TEST(Color, SetFromBytesDividesBy255)
{
    TColor c;
    c.SetFromBytes(255, 128, 0, 255);
    EXPECT_EQ(c.mRed, 1.0f);
    EXPECT_NEAR(c.mGreen, 0.50196f, 1e-5f);
    EXPECT_EQ(c.mBlue, 0.0f);
    EXPECT_EQ(c.mAlpha, 1.0f);
}

TEST(Color32, Construction)
{
    EXPECT_EQ(TColor32().mValue, 0u);
    EXPECT_EQ(TColor32(0x80FF4020u).mValue, 0x80FF4020u);
    // Arguments come as red, green, blue, alpha, while alpha sits in the top byte, followed by
    // red, green and blue.
    EXPECT_EQ(TColor32(0x12, 0x34, 0x56, 0x78).mValue, 0x78123456u);
    // Only the low 8 bits of each argument count, and they stay in their byte.
    EXPECT_EQ(TColor32(1, 511, 3, 4).mValue, 0x0401FF03u);
    // 0.5 * 255 is 127.5, which is cut to 127 (0x7F) and not rounded up.
    EXPECT_EQ(TColor32(TColor(1.0f, 0.5f, 0.0f, 1.0f)).mValue, 0xFFFF7F00u);
}

TEST(Color32, ChannelsGetAndSet)
{
    TColor32 c(0x11223344u);
    EXPECT_EQ(c.GetAlpha(), 0x11);
    EXPECT_EQ(c.GetRed(), 0x22);
    EXPECT_EQ(c.GetGreen(), 0x33);
    EXPECT_EQ(c.GetBlue(), 0x44);
    c.SetAlpha(0xAA);
    c.SetRed(0xBB);
    c.SetGreen(0xCC);
    c.SetBlue(0xDD);
    EXPECT_EQ(c.mValue, 0xAABBCCDDu);
    c.SetGreen(0);
    EXPECT_EQ(c.mValue, 0xAABB00DDu);
}
