#pragma once
// Image file readers and writers on the engine's virtual files. Every reader
// delivers the picture the way textures upload it: 32-bit pixels (blue,
// green, red, alpha in memory) in a square buffer whose side is the smallest
// power of two holding the image, with the image in its top-left corner.
#include "core/platform/string.h"
#include "port/system/zeroedarray.h"

#include <cstdint>
#include <memory>

// The largest side a reader accepts; anything larger is refused before a
// single pixel is allocated.
constexpr int kMaxImageSide = 8192;

struct TDecodedImage {
    TZeroedArray<uint32_t> mPixels; // mSide x mSide words
    int mWidth = 0;
    int mHeight = 0;
    int mSide = 0;
    bool mHasAlpha = false;
};

// The smallest power of two at least the larger of width and height (1 for 1 x 1).
int ImageSide(int width, int height);

// On failure the image is left empty.
bool LoadPng(const TString& name, TDecodedImage& image);
bool LoadJpeg(const TString& name, TDecodedImage& image);
bool LoadJpeg2000(const TString& name, TDecodedImage& image);

// Pixels are rows of `stride` bytes in the layout above.
bool SavePng(const TString& name, const uint32_t* pixels, int width, int height, int stride);
// Quality 0..1; the alpha byte is not written.
bool SaveJpeg(const TString& name, float quality, int width, int height, int stride, const uint32_t* pixels);
