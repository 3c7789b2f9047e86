#pragma once
// Anti-aliased vector drawing for the recipes: paths of lines, curves and
// arcs, filled or stroked with colours or gradients, under transforms and
// clips, with layers and seeded noise. Cairo does the rasterising; the same
// calls always give the same pixels. Angles are in degrees, clockwise on the
// screen; lengths in pixels of the current transform.
#include "tools/mkart/image.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace mkart {

// What a fill or stroke lays down: one colour, or a gradient between colour
// stops (offsets 0..1) along a line or between two circles.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Colour colour;
    // Linear: x0, y0, x1, y1. Radial: cx0, cy0, r0, cx1, cy1, r1.
    double geometry[6] = {0, 0, 0, 0, 0, 0};
    std::vector<std::pair<double, Colour>> stops;
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct StrokeStyle {
    double width = 1.0;
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    std::vector<double> dashes; // on, off, ... lengths; empty draws solid
};

class Canvas {
public:
    // A transparent canvas; throws when Cairo cannot make it.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // The path. Arc runs clockwise from `from` to `to`, ArcBack the other
    // way; both join the path with a line from its current point.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x, double y);
    void Arc(double cx, double cy, double r, double from, double to);
    void ArcBack(double cx, double cy, double r, double from, double to);
    void Close();
    void Rectangle(double x, double y, double w, double h, double radius = 0);
    void Ellipse(double cx, double cy, double rx, double ry);

    // Painting consumes the path unless `keep` holds it for another call.
    void Fill(const Paint& paint, bool keep = false);
    void Stroke(const Paint& paint, const StrokeStyle& style, bool keep = false);
    // Fills the path with the paint, its opacity varied pixel by pixel by
    // smooth value noise of the given feature size in pixels: the same seed
    // gives the same grain.
    void Noise(const Paint& paint, double size, uint32_t seed);
    // Narrows what later painting reaches to the inside of the path, until
    // the Restore that matches the last Save.
    void Clip();

    void Save();
    void Restore();
    void Translate(double x, double y);
    void Scale(double sx, double sy);
    void Rotate(double degrees);
    // Left and right swap about the vertical line at x.
    void Mirror(double x);

    // Painting between BeginLayer and EndLayer goes to a layer of its own,
    // laid over what lies below at the given opacity when it ends.
    void BeginLayer();
    void EndLayer(double opacity);
    int OpenLayers() const { return mLayers; }

    // Empty while every call so far succeeded, else why the first failed.
    std::string Failure() const;

    // The pixels, straight (not premultiplied) alpha. Throws while a layer
    // is open or after a failed call.
    Image ToImage() const;

private:
    int mWidth = 0;
    int mHeight = 0;
    int mLayers = 0;
    cairo_surface_t* mSurface = nullptr;
    cairo_t* mCairo = nullptr;
};

// A pseudo-random sequence for recipes: the same seed gives the same numbers
// on every machine (no wall clock, no library state).
class Sequence {
public:
    explicit Sequence(uint32_t seed);
    // Uniform in [0, 1).
    double Next();

private:
    uint64_t mState;
};

} // namespace mkart
