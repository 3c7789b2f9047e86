/*
 * Checks the image readers and writers by loading fixture files, or files built on the spot, and
 * comparing single decoded pixels with known ARGB values. Each reader fills a TDecodedImage whose
 * pixels form a square buffer, so the tests probe both the picture and the padding around it. A
 * refused load must leave the pixel pointer null, even when the same image object held an earlier
 * picture. Tests that read the log or write files point the global log or data folders at a
 * temporary folder first.
 */
#include "core/graphics/imagefile.h"

#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The "::" goes in front of a full path; Patched opens the same folder through a plain stream and
// so leaves it out.
TString Fixture(const char* file)
{
    return TString(("::" MQ_SOURCE_DIR "/tests/core/graphics/images/" + std::string(file)).c_str());
}

// Rows are mSide pixels apart, not mWidth: in the 300 x 200 photo with side 512, (10, 10) is index
// 10 * 512 + 10 = 5130. Coordinates are not checked, so callers stay below mSide and load
// successfully first.
uint32_t At(const TDecodedImage& image, int x, int y)
{
    return image.mPixels[static_cast<size_t>(y) * image.mSide + x];
}

// Channels within a tolerance, for lossy files.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance)
{
    // Covers all four bytes, alpha included. Each is compared as a signed int so that a difference
    // below zero survives until std::abs.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_LE(std::abs(a - e), tolerance) << std::hex << actual << " vs " << expected;
    }
}

} // namespace

TEST(ImageFileTest, PngKindsGivePixelsSizesPaddingAndAlpha)
{
    struct Case {
        const char* mFile;
        int mWidth, mHeight, mSide;
        bool mHasAlpha;
        uint32_t mFirst, mSecond;
    };
    const Case cases[] = {
        {"palette.png", 3, 2, 4, true, 0xFFFF0000, 0x8000FF00},
        // The transparent grey is see-through, yet grey files never report alpha.
        {"grey.png", 5, 3, 8, false, 0x00000000, 0xFF404040},
        {"rgba.png", 2, 2, 2, true, 0xFFFF0000, 0x8000FF00},
        {"one.png", 1, 1, 1, false, 0xFF010203, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFile);
        TDecodedImage image;
        // The assertion must stop the test here, since At would otherwise read through a null
        // pixel pointer.
        ASSERT_TRUE(LoadPng(Fixture(c.mFile), image));
        EXPECT_EQ(image.mWidth, c.mWidth);
        EXPECT_EQ(image.mHeight, c.mHeight);
        EXPECT_EQ(image.mSide, c.mSide);
        EXPECT_EQ(image.mHasAlpha, c.mHasAlpha);
        EXPECT_EQ(At(image, 0, 0), c.mFirst);
        // one.png has a side of 1, so reading (1, 0) would run past its single pixel; its mSecond
        // is a mere filler.
        if (c.mWidth > 1) {
            EXPECT_EQ(At(image, 1, 0), c.mSecond);
        }
        // Padding is transparent black.
        for (int y = 0; y < image.mSide; ++y) {
            for (int x = 0; x < image.mSide; ++x) {
                if (x >= c.mWidth || y >= c.mHeight) {
                    EXPECT_EQ(At(image, x, y), 0u) << x << "," << y;
                }
            }
        }
    }
}

// One image object goes through all five refusals, so the null check at the end also shows that
// none of them left a buffer behind.
TEST(ImageFileTest, ReadersRefuseFilesOfAnotherKindAndMissingFiles)
{
    TDecodedImage image;
    EXPECT_FALSE(LoadPng(Fixture("photo.jpg"), image));
    EXPECT_FALSE(LoadPng(Fixture("missing.png"), image));
    EXPECT_FALSE(LoadJpeg(Fixture("rgba.png"), image));
    EXPECT_FALSE(LoadJpeg2000(Fixture("rgba.png"), image));
    EXPECT_FALSE(LoadJpeg2000(Fixture("missing.jp2"), image));
    EXPECT_EQ(image.mPixels, nullptr);
}

TEST(ImageFileTest, JpegDecodesIntoZeroedPowerOfTwoBuffer)
{
    TDecodedImage image;
    ASSERT_TRUE(LoadJpeg(Fixture("photo.jpg"), image));
    EXPECT_EQ(image.mWidth, 300);
    EXPECT_EQ(image.mHeight, 200);
    // The side is the smallest power of two that holds the longer edge: 300 gives 512.
    EXPECT_EQ(image.mSide, 512);
    ExpectNear(At(image, 10, 10), 0xFFC81E1E, 6);
    ExpectNear(At(image, 290, 190), 0xFF1E1EC8, 6);
    // Column 300 is the first one right of the picture, so this catches a decoder writing one
    // pixel too far.
    EXPECT_EQ(At(image, 300, 0), 0u);
    EXPECT_EQ(At(image, 511, 511), 0u);
}

TEST(ImageFileTest, TruncatedJpegKeepsItsRowsAndEmptyJpegFails)
{
    TDecodedImage image;
    ASSERT_TRUE(LoadJpeg(Fixture("truncated.jpg"), image));
    EXPECT_EQ(image.mWidth, 300);
    ExpectNear(At(image, 10, 0), 0xFFC81E1E, 6);
    // The image still holds the truncated picture here; the failed load has to drop it, not just
    // return false.
    EXPECT_FALSE(LoadJpeg(Fixture("empty.jpg"), image));
    EXPECT_EQ(image.mPixels, nullptr);
}

TEST(ImageFileTest, Jpeg2000GreyIsOpaqueAndPaddingRepeatsEdges)
{
    TDecodedImage image;
    ASSERT_TRUE(LoadJpeg2000(Fixture("grey.jp2"), image));
    EXPECT_EQ(image.mWidth, 5);
    EXPECT_EQ(image.mHeight, 3);
    EXPECT_EQ(image.mSide, 8);
    EXPECT_FALSE(image.mHasAlpha);
    EXPECT_EQ(At(image, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(image, 1, 0), 0xFF404040u);
    EXPECT_EQ(At(image, 4, 2), 0xFFFFFFFFu);
    // Column 7 lies past the last picture column, 4, and repeats it; row 7 likewise repeats row 2.
    // The PNG and JPEG readers leave zeroes there instead.
    EXPECT_EQ(At(image, 7, 0), At(image, 4, 0));
    EXPECT_EQ(At(image, 2, 7), At(image, 2, 2));
}

TEST(ImageFileTest, Jpeg2000ColourWithAlpha)
{
    TDecodedImage image;
    ASSERT_TRUE(LoadJpeg2000(Fixture("rgba.jp2"), image));
    EXPECT_EQ(image.mWidth, 2);
    EXPECT_EQ(image.mSide, 2);
    EXPECT_TRUE(image.mHasAlpha);
    EXPECT_EQ(At(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(image, 1, 0), 0x8000FF00u);
    // Blue survives under zero alpha, so colours are neither premultiplied nor cleared where the
    // picture is transparent.
    EXPECT_EQ(At(image, 0, 1), 0x000000FFu);
    EXPECT_EQ(At(image, 1, 1), 0x280A141Eu);
}

// Patches a big-endian number into a file's bytes after the first marker.
std::string Patched(const char* fixture, const std::string& marker, size_t offset, int bytes, uint32_t value)
{
    std::ifstream in(MQ_SOURCE_DIR "/tests/core/graphics/images/" + std::string(fixture), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = data.find(marker);
    EXPECT_NE(at, std::string::npos) << fixture;
    // High byte first: 9000 is 0x2328, so two bytes become 0x23, 0x28. EXPECT_NE does not stop the
    // function, hence the second test of the marker position.
    for (int i = 0; i < bytes && at != std::string::npos; ++i)
        data[at + offset + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
    return data;
}

// Every reader refuses a declared side above 8192 before allocating, with
// one log line naming the file and the size; decoder errors stay unlogged.
TEST(ImageFileTest, HostileSizesAreRefusedBeforeAllocation)
{
    // A PNG header claiming W x H pixels, RGBA, with nothing after it.
    auto pngHeader = [](uint32_t w, uint32_t h) {
        auto append32 = [](std::string& to, uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                to += static_cast<char>(v >> shift);
        };
        // The chunk type is part of the checksummed bytes while the length is not, so the length
        // is added separately later.
        std::string chunk = "IHDR";
        append32(chunk, w);
        append32(chunk, h);
        // The explicit length of 5 keeps the zero bytes, which would otherwise end the string
        // early.
        chunk += std::string("\x08\x06\0\0\0", 5);
        // The standard PNG checksum: CRC-32 starting from all ones, low bit first, complemented
        // when appended. A correct value keeps the header valid, so the declared size is what gets
        // judged.
        uint32_t crc = 0xFFFFFFFF;
        for (char c : chunk) {
            crc ^= static_cast<uint8_t>(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        std::string bytes = "\x89PNG\r\n\x1a\n";
        // The data length: 4 bytes of width, 4 of height and the 5 that follow.
        append32(bytes, 13);
        bytes += chunk;
        append32(bytes, ~crc);
        return bytes;
    };
    using Loader = bool (*)(const TString&, TDecodedImage&);
    struct Case {
        const char* name;
        std::string bytes;
        Loader load;
        const char* logged; // null: the decoder's own failure, not logged
    };
    // 8193 is one above the limit. The offsets count from the marker's first byte: JPEG height
    // follows marker, length and precision (2 + 2 + 1 = 5), JPEG 2000 width follows marker, length
    // and capabilities (2 + 2 + 2 = 6). The unpatched dimension keeps the fixture's value, hence
    // "20000x128".
    const Case cases[] = {
        {"huge.png", pngHeader(100000, 100000), LoadPng, "100000x100000 pixels declared"},
        {"wide.png", pngHeader(8193, 1), LoadPng, "8193x1 pixels declared"},
        {"tall.jpg", Patched("photo.jpg", "\xff\xc0", 5, 2, 9000), LoadJpeg, "x9000 pixels declared"},
        {"wide.j2k", Patched("tiled.j2k", "\xff\x51", 6, 4, 20000), LoadJpeg2000, "20000x128 pixels declared"},
        {"cut.png", pngHeader(16, 16), LoadPng, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh folder per case starts each log empty, which the exact line count below relies
        // on.
        TTempFolder folder;
        SetLogFolder(folder.Path().c_str());
        const std::string path = folder.Write(c.name, c.bytes);
        TDecodedImage image;
        EXPECT_FALSE(c.load(TString(("::" + path).c_str()), image)) << c.name;
        EXPECT_EQ(image.mPixels, nullptr) << c.name;
        const std::string log = folder.Read("logfile.txt");
        if (c.logged) {
            EXPECT_NE(log.find(path), std::string::npos) << c.name << ": " << log;
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        } else {
            EXPECT_EQ(log, "") << c.name;
        }
        SetLogFolder(nullptr);
    }
}

TEST(ImageFileTest, WritersRoundTrip)
{
    TTempFolder folder;
    SetDataFolders(folder.Path().c_str(), "", "");
    const uint32_t pixels[6] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF101010, 0xFF808080, 0xFFFFFFFF};
    const TString png("user:out.png");
    // The last argument is the row length in bytes: 3 pixels of 4 bytes.
    ASSERT_TRUE(SavePng(png, pixels, 3, 2, 12));
    TDecodedImage image;
    ASSERT_TRUE(LoadPng(png, image));
    EXPECT_TRUE(image.mHasAlpha);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At(image, i % 3, i / 3), pixels[i]);

    // A single flat colour loses little in JPEG compression, which allows the tight tolerance of
    // 4.
    const uint32_t flat[4] = {0xFF3060C0, 0xFF3060C0, 0xFF3060C0, 0xFF3060C0};
    const TString jpeg("user:out.jpg");
    ASSERT_TRUE(SaveJpeg(jpeg, 0.9f, 2, 2, 8, flat));
    ASSERT_TRUE(LoadJpeg(jpeg, image));
    EXPECT_EQ(image.mWidth, 2);
    ExpectNear(At(image, 1, 1), 0xFF3060C0, 4);
    // A name that climbs out of the user folder must be refused.
    EXPECT_FALSE(SavePng("user:../escape.png", pixels, 3, 2, 12));
    ClearFileIndex();
}

TEST(ImageFileTest, Jpeg2000TilingBoundsTheDecodersWork)
{
    // Sixteen 32 x 32 tiles decode as one image; a header cutting 5 x 4099
    // pixels into 1,367 tiles is refused before decoding (it kept the
    // decoder busy for seconds).
    TTempFolder folder;
    SetLogFolder(folder.Path().c_str());
    TDecodedImage image;
    ASSERT_TRUE(LoadJpeg2000(Fixture("tiled.j2k"), image));
    EXPECT_EQ(image.mWidth, 128);
    EXPECT_EQ(image.mHeight, 128);
    // The three probes fit a grey of (x + y) / 2, such as (40 + 70) / 2 = 55 = 0x37, and lie in
    // different tiles, so a tile put in the wrong place would show.
    EXPECT_EQ(At(image, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(image, 127, 127), 0xFF7F7F7Fu);
    EXPECT_EQ(At(image, 40, 70), 0xFF373737u);
    EXPECT_FALSE(LoadJpeg2000(Fixture("manytiles.j2k"), image));
    EXPECT_NE(folder.Read("logfile.txt").find("1367 tiles for 5x4099 pixels, not decoded"), std::string::npos);
    SetLogFolder(nullptr);
}
