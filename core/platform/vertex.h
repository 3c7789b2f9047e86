#pragma once
// The vertex records of the draw calls, the array that hands them to the
// renderer and the four corners of a textured quad.
#include "core/platform/color.h"
#include "core/platform/mat.h"
#include "core/platform/vec.h"

// The 32-byte vertex of every draw call. The fourth word is the reciprocal w
// of vertices already in screen pixels and unused otherwise.
struct TVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rhw = 0.0f;
    TColor32 diffuse;
    TColor32 specular;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(TVertex) == 32, "draw calls rely on the 32-byte vertex layout");

// Hands a caller's vertex array to the renderer without copying it; the
// caller keeps the vertices alive until the draw call returns.
//
// Kinds: 1 and 2 are TVertex records whose positions pass through the
// renderer's transforms; 3 are TVertex records already in screen pixels; any
// other kind is a lit 32-byte vertex (x, y, z, nx, ny, nz, u, v).
class TVertexArray {
public:
    static constexpr int kTransformed = 2;
    static constexpr int kScreen = 3;

    // positions points at the position of the first TVertex.
    TVertexArray(const TVec3* positions, int count) : mKind(kTransformed), mVertices(positions), mCount(count)
    {
    }
    // words points at the first word of the first TVertex.
    TVertexArray(const float* words, int count) : mKind(kScreen), mVertices(words), mCount(count) { }

    int GetKind() const { return mKind; }
    // The first 32-byte record; its layout depends on the kind.
    const void* GetVertices() const { return mVertices; }
    int GetCount() const { return mCount; }
    // The renderer reads the count at the draw call.
    void SetCount(int count) { mCount = count; }

private:
    int mKind;
    const void* mVertices;
    int mCount;
};

// Fills four vertices, top-left, top-right, bottom-right, bottom-left, for a
// textured rectangle drawn as kind 2. corners are transformed in place, so the
// caller sees the transformed corners afterwards; uv holds the top-left and
// bottom-right texture coordinates.
void BuildQuadVertices(const TVec2& position, TVertex out[4], TVec2 corners[4], const TVec2 uv[2],
    const TMat3& transform, float alpha, const TColor& colour);
