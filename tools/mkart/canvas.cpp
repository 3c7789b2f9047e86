/*
 * Draws vector shapes through cairo and hands the result over as an image with straight alpha.
 * Path calls build up a current path in the cairo context, which Fill, Stroke, Noise or Clip then
 * uses; transforms and clips stay in force until the matching Restore. Layers redirect drawing to
 * a group and must all be closed before ToImage. Cairo keeps its first error and ignores later
 * drawing, so failures surface in Failure or ToImage rather than at the call that caused them.
 * Sequence is separate: a repeatable stream of numbers from a seed.
 */
#include "tools/mkart/canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mkart {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) { return degrees * kPi / 180.0; }

double Channel(uint8_t v) { return v / 255.0; }

void AddStops(cairo_pattern_t* pattern, const Paint& paint)
{
    for (const auto& [offset, c] : paint.stops)
        cairo_pattern_add_color_stop_rgba(pattern, offset, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

// Gradient geometry is read in the user space in force at this call, so the transform has to be
// set before it.
void SetSource(cairo_t* cr, const Paint& paint)
{
    const double* g = paint.geometry;
    cairo_pattern_t* pattern = nullptr;
    switch (paint.kind) {
    case Paint::Kind::Solid:
        cairo_set_source_rgba(cr, Channel(paint.colour.r), Channel(paint.colour.g), Channel(paint.colour.b),
                              Channel(paint.colour.a));
        return;
    case Paint::Kind::Linear:
        pattern = cairo_pattern_create_linear(g[0], g[1], g[2], g[3]);
        break;
    case Paint::Kind::Radial:
        pattern = cairo_pattern_create_radial(g[0], g[1], g[2], g[3], g[4], g[5]);
        break;
    }
    AddStops(pattern, paint);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(pattern);
}

// A hash of a lattice point to [0, 1): the noise's value there.
double Lattice(uint32_t seed, int x, int y)
{
    // Unsigned arithmetic wraps, so the same seed and point give the same value everywhere,
    // negative coordinates included.
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The low 24 bits over 2^24, so the result stays below 1.
    return (h & 0xFFFFFF) / double(0x1000000);
}

// Value noise: the lattice values blended smoothly between lattice points.
double ValueNoise(uint32_t seed, double x, double y)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    // The curve is flat at 0 and 1, which hides creases along the lattice lines; t = 0.25 gives
    // 0.0625 * 2.5 = 0.15625.
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double top = Lattice(seed, ix, iy) * (1 - tx) + Lattice(seed, ix + 1, iy) * tx;
    const double bottom = Lattice(seed, ix, iy + 1) * (1 - tx) + Lattice(seed, ix + 1, iy + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

} // namespace

Canvas::Canvas(int width, int height) : mWidth(std::max(width, 1)), mHeight(std::max(height, 1))
{
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight);
    mCairo = cairo_create(mSurface);
    // cairo_create returns a context in an error state rather than null, also when the surface
    // failed, so one check covers both. The destructor does not run after a throw here, hence the
    // explicit clean-up.
    if (cairo_status(mCairo) != CAIRO_STATUS_SUCCESS) {
        const std::string reason = cairo_status_to_string(cairo_status(mCairo));
        cairo_destroy(mCairo);
        cairo_surface_destroy(mSurface);
        throw std::runtime_error("cannot make a canvas: " + reason);
    }
    cairo_set_line_cap(mCairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(mCairo, CAIRO_LINE_JOIN_ROUND);
}

Canvas::~Canvas()
{
    cairo_destroy(mCairo);
    cairo_surface_destroy(mSurface);
}

void Canvas::MoveTo(double x, double y) { cairo_move_to(mCairo, x, y); }

void Canvas::LineTo(double x, double y) { cairo_line_to(mCairo, x, y); }

void Canvas::CurveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    cairo_curve_to(mCairo, x1, y1, x2, y2, x, y);
}

void Canvas::Arc(double cx, double cy, double r, double from, double to)
{
    // Sweeps towards growing angles, adding full turns to the end if it is smaller: 350 to 10
    // covers 20 degrees, while ArcBack covers the other 340.
    cairo_arc(mCairo, cx, cy, r, Radians(from), Radians(to));
}

void Canvas::ArcBack(double cx, double cy, double r, double from, double to)
{
    cairo_arc_negative(mCairo, cx, cy, r, Radians(from), Radians(to));
}

void Canvas::Close() { cairo_close_path(mCairo); }

void Canvas::Rectangle(double x, double y, double w, double h, double radius)
{
    // Corners may take at most half the shorter side: a 10 by 4 rectangle with radius 5 gets 2.
    radius = std::clamp(radius, 0.0, std::min(std::abs(w), std::abs(h)) / 2);
    if (radius <= 0) {
        cairo_rectangle(mCairo, x, y, w, h);
        return;
    }
    // Without a new sub-path, a line would join the current point to the first corner.
    cairo_new_sub_path(mCairo);
    cairo_arc(mCairo, x + w - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(mCairo, x + w - radius, y + h - radius, radius, 0, kPi / 2);
    cairo_arc(mCairo, x + radius, y + h - radius, radius, kPi / 2, kPi);
    cairo_arc(mCairo, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(mCairo);
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry)
{
    // A zero scale cannot be inverted and would put the context into a lasting error state.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_new_sub_path(mCairo);
    cairo_save(mCairo);
    cairo_translate(mCairo, cx, cy);
    cairo_scale(mCairo, rx, ry);
    cairo_arc(mCairo, 0, 0, 1, 0, 2 * kPi);
    // The path survives the restore, but the scale does not, so a later stroke keeps an even width
    // around the ellipse.
    cairo_restore(mCairo);
    cairo_close_path(mCairo);
}

void Canvas::Fill(const Paint& paint, bool keep)
{
    SetSource(mCairo, paint);
    if (keep)
        cairo_fill_preserve(mCairo);
    else
        cairo_fill(mCairo);
}

void Canvas::Stroke(const Paint& paint, const StrokeStyle& style, bool keep)
{
    cairo_save(mCairo);
    SetSource(mCairo, paint);
    cairo_set_line_width(mCairo, style.width);
    static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
    // The enum values index these tables, so both orders must stay in step.
    cairo_set_line_cap(mCairo, kCaps[static_cast<int>(style.cap)]);
    cairo_set_line_join(mCairo, kJoins[static_cast<int>(style.join)]);
    cairo_set_dash(mCairo, style.dashes.data(), static_cast<int>(style.dashes.size()), 0);
    // The path is not part of the saved state: it is kept through the restore, which takes back
    // width, caps, joins and dashes, and is dropped afterwards unless wanted.
    cairo_stroke_preserve(mCairo);
    cairo_restore(mCairo);
    if (!keep)
        cairo_new_path(mCairo);
}

void Canvas::Noise(const Paint& paint, double size, uint32_t seed)
{
    size = std::max(size, 0.5);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, mWidth, mHeight);
    const int stride = cairo_image_surface_get_stride(mask);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    for (int y = 0; y < mHeight && data; ++y)
        for (int x = 0; x < mWidth; ++x) {
            // Two octaves: the grain of the feature size and a finer one.
            const double u = (x + 0.5) / size, v = (y + 0.5) / size;
            // The weights add up to 1, keeping the sum within 0 to 1. With size 27 the two grains
            // are 27 and 10 pixels wide.
            const double n = ValueNoise(seed, u, v) * 0.65 + ValueNoise(seed + 1, u * 2.7, v * 2.7) * 0.35;
            data[y * stride + x] = static_cast<unsigned char>(std::lround(std::clamp(n, 0.0, 1.0) * 255));
        }
    cairo_surface_mark_dirty(mask);
    cairo_save(mCairo);
    // Turns the current path into the clip and uses it up; the restore below lifts the clip again.
    cairo_clip(mCairo);
    SetSource(mCairo, paint);
    // The mask is laid out in pixels, so the transform is dropped for it. The paint was set before
    // this and keeps its place in the drawing's own coordinates.
    cairo_identity_matrix(mCairo);
    cairo_mask_surface(mCairo, mask, 0, 0);
    cairo_restore(mCairo);
    cairo_surface_destroy(mask);
}

void Canvas::Clip() { cairo_clip(mCairo); }

void Canvas::Save() { cairo_save(mCairo); }

void Canvas::Restore() { cairo_restore(mCairo); }

void Canvas::Translate(double x, double y) { cairo_translate(mCairo, x, y); }

void Canvas::Scale(double sx, double sy) { cairo_scale(mCairo, sx, sy); }

void Canvas::Rotate(double degrees) { cairo_rotate(mCairo, Radians(degrees)); }

void Canvas::Mirror(double x)
{
    // The last call acts on points first: about x = 10, a point at 3 goes to -7, then 7, then 17.
    cairo_translate(mCairo, x, 0);
    cairo_scale(mCairo, -1, 1);
    cairo_translate(mCairo, -x, 0);
}

void Canvas::BeginLayer()
{
    // Pushing a group also saves the graphics state, so transforms and clips set inside the layer
    // end with it.
    cairo_push_group(mCairo);
    ++mLayers;
}

void Canvas::EndLayer(double opacity)
{
    if (mLayers == 0)
        throw std::runtime_error("no layer is open");
    --mLayers;
    cairo_pop_group_to_source(mCairo);
    cairo_paint_with_alpha(mCairo, std::clamp(opacity, 0.0, 1.0));
}

std::string Canvas::Failure() const
{
    const cairo_status_t status = cairo_status(mCairo);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
}

Image Canvas::ToImage() const
{
    // The content of an open layer is not yet on the surface and would be missing from the image.
    if (mLayers != 0)
        throw std::runtime_error("a layer is still open");
    const std::string failure = Failure();
    if (!failure.empty())
        throw std::runtime_error("drawing failed: " + failure);
    cairo_surface_flush(mSurface);
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    Image image(mWidth, mHeight);
    for (int y = 0; y < mHeight; ++y) {
        // Cairo stores each pixel as a native-endian 32-bit word with alpha on top, so shifts on
        // whole words work on either byte order.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < mWidth; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 0)
                continue;
            // Cairo's colours are multiplied by alpha; this divides it out with rounding. For a =
            // 128 and v = 64, (16320 + 64) / 128 = 128. Zero alpha was skipped above, as it would
            // divide by zero.
            auto straight = [a](uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
            image.Set(x, y, Colour{straight(p >> 16 & 0xFF), straight(p >> 8 & 0xFF), straight(p & 0xFF),
                                   static_cast<uint8_t>(a)});
        }
    }
    return image;
}

Sequence::Sequence(uint32_t seed) : mState(seed) {}

double Sequence::Next()
{
    // splitmix64
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // lies in [0, 1).
    return (z >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace mkart
