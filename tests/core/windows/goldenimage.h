#pragma once
// Compares a rectangle of the software back buffer with a golden image of
// tests/core/windows/images. Channels may differ by the tolerance; on a
// mismatch the differing pixels are written white on black to
// "<name>-difference.png" in the current folder. With MQ_UPDATE_GOLDEN set
// the golden image is written first.
#include "core/graphics/imagefile.h"
#include "core/graphics/platform.h"
#include "port/display/pixelformat.h"
#include "port/display/surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline void ExpectGoldenImage(const std::string& name, int left, int top, int width, int height, int tolerance = 2)
{
    const TSurface& back = *TPlatform::Instance()->GetData()->mBackBuffer;
    const int bytes = back.Format().BytesPerPixel();
    std::vector<uint32_t> actual;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x)
            actual.push_back(back.Format().Unpack(ReadPixel(back.Bits() + y * back.Pitch() + x * bytes, bytes))
                             | 0xFF000000u);
    }
    const std::string golden = MQ_SOURCE_DIR "/tests/core/windows/images/" + name + ".png";
    if (std::getenv("MQ_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SavePng(TString("::").Concat(golden.c_str()), actual.data(), width, height, width * 4));
    }
    TDecodedImage expected;
    ASSERT_TRUE(LoadPng(TString("::").Concat(golden.c_str()), expected)) << golden;
    ASSERT_EQ(expected.mWidth, width);
    ASSERT_EQ(expected.mHeight, height);
    std::vector<uint32_t> difference(actual.size(), 0xFF000000u);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t got = actual[static_cast<size_t>(y) * width + x];
            const uint32_t want = expected.mPixels[static_cast<size_t>(y) * expected.mSide + x];
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF))
                    > tolerance) {
                    difference[static_cast<size_t>(y) * width + x] = 0xFFFFFFFFu;
                    ++differing;
                    break;
                }
            }
        }
    }
    if (differing > 0) {
        const std::filesystem::path written = std::filesystem::current_path() / (name + "-difference.png");
        SavePng(TString("::").Concat(written.c_str()), difference.data(), width, height, width * 4);
        ADD_FAILURE() << differing << " pixels differ from the golden image " << name << "; differences in "
                      << written;
    }
}
