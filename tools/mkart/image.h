#pragma once
// The pixel buffer the art tool paints into, the few primitives every shape
// is made of, and its PNG encoding. Pixels are straight (not premultiplied)
// RGBA; painting blends over what is there, so shapes can overlap.
#include <cstdint>
#include <vector>

namespace mkart {

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The colour scaled towards black (factor below 1) or white (above 1).
Colour Shade(Colour c, double factor);

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Colour At(int x, int y) const;

    // Blends one pixel with the given coverage (0..1); outside the image it
    // does nothing.
    void Blend(int x, int y, Colour c, double coverage = 1.0);
    // Replaces one pixel; outside the image it does nothing.
    void Set(int x, int y, Colour c);
    void FillRect(int x, int y, int w, int h, Colour c);
    // A rectangle with corners rounded by radius, anti-aliased.
    void FillRoundRect(double x, double y, double w, double h, double radius, Colour c);
    void FillEllipse(double cx, double cy, double rx, double ry, Colour c);
    // A convex or concave polygon, filled by the even-odd rule, anti-aliased
    // by four-by-four supersampling.
    void FillPolygon(const std::vector<double>& xy, Colour c);
    // A frame of the given thickness just inside the rectangle.
    void FrameRect(int x, int y, int w, int h, int thickness, Colour c);
    // Copies another image in without blending.
    void Paste(const Image& other, int x, int y);

    // The PNG file bytes: 8-bit RGBA, no time or text chunks, so the same
    // pixels always give the same bytes.
    std::vector<uint8_t> EncodePng() const;
    // The JPEG file bytes (baseline, quality 90), the pixels laid over
    // black: JPEG has no alpha.
    std::vector<uint8_t> EncodeJpeg() const;

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<Colour> mPixels;
};

} // namespace mkart
