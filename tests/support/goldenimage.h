#pragma once
// Golden images: a drawn area of the software back buffer compared with a
// PNG of the source tree, each colour channel within a tolerance. On a
// mismatch the differing pixels are written as a white-on-black PNG into the
// given folder and named in the failure. MQ_UPDATE_GOLDEN=1 rewrites the
// golden image from what was drawn.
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

// The back buffer's pixels of a rectangle, opaque ARGB.
inline std::vector<uint32_t> ReadBackBuffer(int left, int top, int width, int height)
{
    const TSurface& back = *TPlatform::Instance()->GetData()->mBackBuffer;
    const int bytes = back.Format().BytesPerPixel();
    std::vector<uint32_t> pixels;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x)
            pixels.push_back(back.Format().Unpack(ReadPixel(back.Bits() + y * back.Pitch() + x * bytes, bytes))
                             | 0xFF000000u);
    }
    return pixels;
}

inline std::vector<uint32_t> ReadBackBuffer(int width, int height) { return ReadBackBuffer(0, 0, width, height); }

// `golden` is a path below the source tree.
inline void ExpectGoldenImage(const std::string& golden, const std::vector<uint32_t>& actual, int width, int height,
                              int tolerance, const std::filesystem::path& differenceFolder)
{
    const std::string path = std::string(MQ_SOURCE_DIR "/") + golden;
    if (std::getenv("MQ_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SavePng(TString("::").Concat(path.c_str()), actual.data(), width, height, width * 4));
    }
    TDecodedImage expected;
    ASSERT_TRUE(LoadPng(TString("::").Concat(path.c_str()), expected)) << path;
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
        const std::filesystem::path written =
            differenceFolder / (std::filesystem::path(golden).stem().string() + "-difference.png");
        SavePng(TString("::").Concat(written.c_str()), difference.data(), width, height, width * 4);
        ADD_FAILURE() << differing << " pixels differ from " << golden << "; differences in " << written;
    }
}
