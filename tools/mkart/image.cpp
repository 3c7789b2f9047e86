/*
 * Holds an RGBA picture in memory, draws simple shapes into it and encodes it as PNG or JPEG. The
 * curved and slanted shapes pass an inside test to FillShape, which samples each pixel through
 * Coverage and hands the share to Blend; plain rectangles blend whole pixels directly. Alpha is
 * straight throughout, so colours are stored unmultiplied. Reads and writes beyond the edges are
 * ignored, which lets shapes hang over the border.
 */
#include "tools/mkart/image.h"

#include <png.h>
// libjpeg's header needs the standard types declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <stdexcept>

namespace mkart {

namespace {

// Rounds and clamps before narrowing, since a plain cast would wrap: 254.6 gives 255 and -3 gives
// 0.
uint8_t ClampByte(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Coverage of a pixel by a shape given as an inside test, sampled on a
// four-by-four grid of pixel-centred points.
template <typename Inside>
double Coverage(int x, int y, Inside inside)
{
    // The samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel on each axis. A shape holding 8 of the
    // 16 gives 0.5.
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0))
                ++hits;
    return hits / 16.0;
}

// The box from x0, y0 to x1, y1 must enclose the shape, as pixels outside it are not tested. Each
// pixel is blended at most once, so a translucent colour stays even.
template <typename Inside>
void FillShape(Image& image, double x0, double y0, double x1, double y1, Colour c, Inside inside)
{
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(image.Width(), static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(image.Height(), static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const double coverage = Coverage(x, y, inside);
            if (coverage > 0)
                image.Blend(x, y, c, coverage);
        }
}

// The io pointer is the vector that EncodePng gave to png_set_write_fn.
void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The bytes are already in the vector. Passing null instead would make libpng use its own flush,
// which expects a FILE.
void FlushNothing(png_structp) {}

// libpng does not allow its error handler to return; the exception ends in the catch block of
// EncodePng, which frees the encoder.
[[noreturn]] void FailPng(png_structp, png_const_charp message)
{
    throw std::runtime_error(std::string("PNG encoding failed: ") + message);
}

} // namespace

// Up to 1 the factor darkens by multiplying; above 1 it moves each channel towards white, reached
// at 2. A factor of 1.5 lifts 100 to 100 + 155 * 0.5, rounded to 178. Alpha is kept.
Colour Shade(Colour c, double factor)
{
    if (factor <= 1.0)
        return {ClampByte(c.r * factor), ClampByte(c.g * factor), ClampByte(c.b * factor), c.a};
    const double towardWhite = std::min(factor - 1.0, 1.0);
    auto lift = [&](uint8_t v) { return ClampByte(v + (255 - v) * towardWhite); };
    return {lift(c.r), lift(c.g), lift(c.b), c.a};
}

// Negative sizes become 0 and give an empty image. The pixel count is computed from mWidth and
// mHeight, so both must be declared before mPixels.
Image::Image(int width, int height)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)),
      mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), Colour{0, 0, 0, 0})
{
}

Colour Image::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return Colour{0, 0, 0, 0};
    return mPixels[static_cast<size_t>(y) * mWidth + x];
}

// Lays the colour over the pixel, its alpha scaled by the coverage. Dividing by the resulting
// alpha keeps colours straight: opaque red at coverage 0.5 over a clear pixel stays 255 red with
// alpha 128, not a darker red.
void Image::Blend(int x, int y, Colour c, double coverage)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    Colour& d = mPixels[static_cast<size_t>(y) * mWidth + x];
    const double sa = c.a / 255.0 * std::clamp(coverage, 0.0, 1.0);
    const double da = d.a / 255.0;
    const double oa = sa + da * (1.0 - sa);
    // Two fully transparent colours would otherwise divide by zero.
    if (oa <= 0) {
        d = Colour{0, 0, 0, 0};
        return;
    }
    auto mix = [&](uint8_t s, uint8_t t) { return ClampByte((s * sa + t * da * (1.0 - sa)) / oa); };
    d = Colour{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), ClampByte(oa * 255.0)};
}

// Replaces the pixel, alpha included, where Blend would mix.
void Image::Set(int x, int y, Colour c)
{
    if (x >= 0 && y >= 0 && x < mWidth && y < mHeight)
        mPixels[static_cast<size_t>(y) * mWidth + x] = c;
}

void Image::FillRect(int x, int y, int w, int h, Colour c)
{
    for (int py = std::max(y, 0); py < std::min(y + h, mHeight); ++py)
        for (int px = std::max(x, 0); px < std::min(x + w, mWidth); ++px)
            Blend(px, py, c);
}

void Image::FillRoundRect(double x, double y, double w, double h, double radius, Colour c)
{
    // A radius beyond half the shorter side is cut: 50 on a 100 by 20 box becomes 10, which makes
    // the ends half circles.
    radius = std::clamp(radius, 0.0, std::min(w, h) / 2.0);
    FillShape(*this, x, y, x + w, y + h, c, [&](double px, double py) {
        if (px < x || py < y || px >= x + w || py >= y + h)
            return false;
        // Finds the nearest point of the box shrunk by the radius. Along the straight sides the
        // distance to it cannot exceed the radius, so the test cuts away only the corners.
        const double cx = std::clamp(px, x + radius, x + w - radius);
        const double cy = std::clamp(py, y + radius, y + h - radius);
        const double dx = px - cx, dy = py - cy;
        return dx * dx + dy * dy <= radius * radius;
    });
}

void Image::FillEllipse(double cx, double cy, double rx, double ry, Colour c)
{
    if (rx <= 0 || ry <= 0)
        return;
    FillShape(*this, cx - rx, cy - ry, cx + rx, cy + ry, c, [&](double px, double py) {
        const double dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    });
}

// Takes x, y pairs and closes the outline itself, as j starts at the last point. An odd value at
// the end is ignored.
void Image::FillPolygon(const std::vector<double>& xy, Colour c)
{
    const size_t n = xy.size() / 2;
    if (n < 3)
        return;
    double x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, xy[2 * i]);
        x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]);
        y1 = std::max(y1, xy[2 * i + 1]);
    }
    FillShape(*this, x0, y0, x1, y1, c, [&](double px, double py) {
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            // Counts the edges crossed to the right of the point; an odd number means inside, so
            // doubly overlapped areas become holes. The uneven comparison counts a shared corner
            // once and skips level edges, which would divide by zero.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    });
}

void Image::FrameRect(int x, int y, int w, int h, int thickness, Colour c)
{
    // Limits the thickness so that opposite bars cannot overlap: 5 on a 10 by 6 frame becomes 3.
    // The side bars leave out the corners, which a translucent colour would otherwise darken
    // twice.
    thickness = std::min({thickness, w / 2, h / 2});
    FillRect(x, y, w, thickness, c);
    FillRect(x, y + h - thickness, w, thickness, c);
    FillRect(x, y + thickness, thickness, h - 2 * thickness, c);
    FillRect(x + w - thickness, y + thickness, thickness, h - 2 * thickness, c);
}

void Image::Paste(const Image& other, int x, int y)
{
    for (int py = 0; py < other.mHeight; ++py)
        for (int px = 0; px < other.mWidth; ++px) {
            // Set, not Blend: transparent pixels of the other image erase what was there.
            Set(x + px, y + py, other.At(px, py));
        }
}

std::vector<uint8_t> Image::EncodePng() const
{
    if (mWidth <= 0 || mHeight <= 0)
        throw std::runtime_error("an image needs a width and a height of at least 1");
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("PNG encoder cannot be created");
    }
    try {
        png_set_write_fn(png, &out, WriteToVector, FlushNothing);
        png_set_IHDR(png, info, static_cast<png_uint_32>(mWidth), static_cast<png_uint_32>(mHeight), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        std::vector<uint8_t> row(static_cast<size_t>(mWidth) * 4);
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                const Colour& c = mPixels[static_cast<size_t>(y) * mWidth + x];
                // PNG stores straight alpha too, so the channels go out unchanged.
                row[4 * x] = c.r;
                row[4 * x + 1] = c.g;
                row[4 * x + 2] = c.b;
                row[4 * x + 3] = c.a;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> Image::EncodeJpeg() const
{
    if (mWidth <= 0 || mHeight <= 0)
        throw std::runtime_error("an image needs a width and a height of at least 1");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    // As with libpng, the error handler must not return to the library.
    jerr.error_exit = [](j_common_ptr) { throw std::runtime_error("JPEG encoding failed"); };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&cinfo);
    std::vector<uint8_t> out;
    try {
        // Given a null buffer, libjpeg allocates one with malloc and enlarges it as needed; the
        // caller has to free it, on failure as well.
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(mWidth);
        cinfo.image_height = static_cast<JDIMENSION>(mHeight);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // Needs in_color_space to be set already, and would overwrite a quality set earlier.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<uint8_t> row(static_cast<size_t>(mWidth) * 3);
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                const Colour& c = mPixels[static_cast<size_t>(y) * mWidth + x];
                // JPEG has no alpha, so the picture is flattened onto black: 200 at alpha 128
                // becomes 100.
                row[3 * x] = static_cast<uint8_t>(c.r * c.a / 255);
                row[3 * x + 1] = static_cast<uint8_t>(c.g * c.a / 255);
                row[3 * x + 2] = static_cast<uint8_t>(c.b * c.a / 255);
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
        // Buffer and size are final only after jpeg_finish_compress, and the copy must precede the
        // free.
        out.assign(buffer, buffer + size);
    } catch (...) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

} // namespace mkart
