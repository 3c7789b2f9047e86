#pragma once
// The rasteriser behind TRenderDevice: screen-space primitives in, pixels
// out. A draw chooses its stage functions once (texel addressing and
// filtering, colour combining, blending); spans then run them over chunks
// of pixels with no per-pixel test of the drawing state.

#include "port/display/device.h"

#include <cstdint>

// A vertex after transformation: target pixels, colours 0..255.
struct TRasterVertex {
    float x, y, z;
    float w; // reciprocal of the clip-space w
    float c[4]; // diffuse r, g, b, a
    float s[3]; // specular r, g, b
    float u, v; // texture coordinates (0..1 across the texture)
};

class TRasteriser {
public:
    TRasteriser();
    ~TRasteriser();
    TRasteriser(const TRasteriser&) = delete;
    TRasteriser& operator=(const TRasteriser&) = delete;

    // Fixes target, texture and states for the primitives that follow.
    // `perspective` asks for perspective-correct texture coordinates;
    // `constantColour` promises that every vertex has the same colours, the
    // diffuse one being `constantDiffuse` (0xAARRGGBB).
    void Prepare(TSurface& target, const TSurface* texture, const TRenderStates& states, const TRectI& scissor,
        bool perspective, bool constantColour, uint32_t constantDiffuse);
    void Triangle(const TRasterVertex& a, const TRasterVertex& b, const TRasterVertex& c);
    // An axis-aligned rectangle given by its corners in order (any winding),
    // whose attributes lie in one plane: drawn as one span per row.
    void Rectangle(const TRasterVertex* corners);
    // A quad given by its corners in order (any winding), whose attributes
    // lie in one plane: the pixels of the triangles (a, b, c) and (a, c, d),
    // drawn as one span per row. False, with nothing drawn, when the
    // corners do not make a convex quad once snapped.
    bool Quad(const TRasterVertex* corners);
    void Line(const TRasterVertex& a, const TRasterVertex& b);
    // Whether the states let a level line of one colour be blended as that
    // colour; then LevelLine draws the line Line would, from x = ax to bx
    // (its last pixel not drawn) on row y, of the diffuse colour 0xAARRGGBB.
    bool TakesLevelLines() const;
    void LevelLine(float ax, float bx, float y, uint32_t diffuse);
    void Point(const TRasterVertex& a);
    void Finish();

    struct TState;

private:
    TState* mState;
};
