// The fixed-function drawing device.
#include "port/display/device.h"
#include "port/display/faults.h"
#include "port/display/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns vertex arrays into calls on the rasteriser. Model vertices go through the combined world,
// view and projection matrix into clip space, are tested or clipped there, then divided by w and
// mapped to the viewport; screen vertices skip all that. TImpl keeps the work arrays and the
// combined matrix from one draw to the next, and also a depth clear that waits until a
// depth-tested draw, a clear of another area or a change of target needs it. Within a draw the
// rasteriser is prepared once, fed its primitives and then finished.
TDeviceMatrix TDeviceMatrix::Multiply(const TDeviceMatrix& a, const TDeviceMatrix& b)
{
    TDeviceMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// Maps left..right to -1..1 and bottom..top likewise, with the offsets in row 3 because points are
// row vectors. For left 0 and right 640 the scale is 2/640 and the offset 640/-640 = -1, so x =
// 640 lands on 1. With bottom 480 and top 0 the y scale is negative, and y = 0 lands on 1.
// Opposite edges must differ, or the divisions are by zero. The entries not set here keep their
// default values.
TDeviceMatrix TDeviceMatrix::OrthoOffCentre(float left, float right, float bottom, float top)
{
    TDeviceMatrix m;
    m.m[0][0] = 2 / (right - left);
    m.m[1][1] = 2 / (top - bottom);
    m.m[3][0] = (left + right) / (left - right);
    m.m[3][1] = (top + bottom) / (bottom - top);
    return m;
}

namespace {

// A vertex in clip space, before the divide by w.
struct TClipVertex {
    // Every field has to stay a float and x has to stay first: Lerp walks the whole struct as one
    // array of 13 floats.
    float x, y, z, w;
    float c[4];
    float s[3];
    float u, v;
};

// Smallest w that may be divided by, which holds 1/w to about 100000.
constexpr float kMinW = 1e-5f;
constexpr float kGuardBand = 8.0f; // clipped geometry stays within 8 viewports of the centre

// Splits the 0xAARRGGBB words into floats that stay in 0..255, with red first and alpha last.
// 0x80FF4020 gives c = {255, 64, 32, 128}. The alpha of the specular word is dropped.
void SetColours(float* c, float* s, uint32_t diffuse, uint32_t specular)
{
    c[0] = static_cast<float>((diffuse >> 16) & 0xFF);
    c[1] = static_cast<float>((diffuse >> 8) & 0xFF);
    c[2] = static_cast<float>(diffuse & 0xFF);
    c[3] = static_cast<float>(diffuse >> 24);
    s[0] = static_cast<float>((specular >> 16) & 0xFF);
    s[1] = static_cast<float>((specular >> 8) & 0xFF);
    s[2] = static_cast<float>(specular & 0xFF);
}

float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Blends position, colours and texture coordinates alike. This is right only before the divide by
// w, while all of them still change linearly along the edge.
TClipVertex Lerp(const TClipVertex& a, const TClipVertex& b, float t)
{
    TClipVertex r;
    const float* pa = &a.x;
    const float* pb = &b.x;
    float* pr = &r.x;
    for (size_t i = 0; i < sizeof(TClipVertex) / sizeof(float); ++i)
        pr[i] = pa[i] + (pb[i] - pa[i]) * t;
    return r;
}

// Signed distance to each clip plane; inside when >= 0.
using TPlaneFn = float (*)(const TClipVertex&);
// Kept out of kClipPlanes because it applies even when clipping is switched off: no point at or
// behind the eye may reach the divide by w.
const TPlaneFn kNearW = [](const TClipVertex& v) { return v.w - kMinW; };
// Together these keep 0 <= z <= w and x and y within 8w either side. With w = 2, x may run from
// -16 to 16. Geometry between the viewport's edge and that band is not cut here but left to the
// scissor, which saves splitting most triangles that cross the edge.
const TPlaneFn kClipPlanes[] = {
    [](const TClipVertex& v) { return v.z; },
    [](const TClipVertex& v) { return v.w - v.z; },
    [](const TClipVertex& v) { return kGuardBand * v.w + v.x; },
    [](const TClipVertex& v) { return kGuardBand * v.w - v.x; },
    [](const TClipVertex& v) { return kGuardBand * v.w + v.y; },
    [](const TClipVertex& v) { return kGuardBand * v.w - v.y; },
};

// The clip-space position of a point under the combined transform.
void ToClip(const TDeviceMatrix& m, float px, float py, float pz, TClipVertex& c)
{
    // The point is a row vector with an implied fourth component of 1, so row 3 of the matrix
    // holds the translation.
    c.x = px * m.m[0][0] + py * m.m[1][0] + pz * m.m[2][0] + m.m[3][0];
    c.y = px * m.m[0][1] + py * m.m[1][1] + pz * m.m[2][1] + m.m[3][1];
    c.z = px * m.m[0][2] + py * m.m[1][2] + pz * m.m[2][2] + m.m[3][2];
    c.w = px * m.m[0][3] + py * m.m[1][3] + pz * m.m[2][3] + m.m[3][3];
}

// The vertex needs no clipping.
bool Inside(const TClipVertex& c, bool clipping)
{
    // The w test counts with or without clipping, since a vertex that passes is projected and
    // drawn without going through ClipPolygon.
    bool inside = kNearW(c) >= 0;
    if (clipping) {
        for (TPlaneFn plane : kClipPlanes)
            inside = inside && plane(c) >= 0;
    }
    return inside;
}

// Clip space to the viewport's pixels.
struct TViewportMap {
    explicit TViewportMap(const TDeviceViewport& v)
        : mX(static_cast<float>(v.mX)), mY(static_cast<float>(v.mY)), mHalfW(v.mWidth * 0.5f),
          mHalfH(v.mHeight * 0.5f), mMinZ(v.mMinZ), mDepthRange(v.mMaxZ - v.mMinZ)
    {
    }
    // Clip -1..1 becomes the viewport's left..right edge: with mX 10 and a width of 640, x/w = 0
    // gives 10 + 320 = 330.
    float X(const TClipVertex& c, float rhw) const { return mX + (1.0f + c.x * rhw) * mHalfW; }
    // The sign is turned round because clip space has y upwards and pixel rows count downwards.
    float Y(const TClipVertex& c, float rhw) const { return mY + (1.0f - c.y * rhw) * mHalfH; }
    // The caller works out 1/w, so it can decide what a w of 0 means. That value is stored as the
    // raster vertex's w, while u and v are passed on undivided.
    TRasterVertex Project(const TClipVertex& c, float rhw) const
    {
        TRasterVertex out{X(c, rhw), Y(c, rhw), mMinZ + c.z * rhw * mDepthRange, rhw, {}, {}, c.u, c.v};
        std::copy(c.c, c.c + 4, out.c);
        std::copy(c.s, c.s + 3, out.s);
        return out;
    }
    float mX, mY, mHalfW, mHalfH, mMinZ, mDepthRange;
};

// A level line of one colour in target pixels.
struct TLevelLine {
    // One height serves both ends, so a line fits here only when its ends have exactly the same y.
    float mFrom, mTo, mY;
    uint32_t mDiffuse;
};

// Cuts a convex polygon against one plane and leaves the result in `poly`, ready for the next
// plane. Each corner inside is kept, and each edge that changes sides adds the point where it
// crosses. Distances of 3 and -1 give t = 3 / 4, three quarters of the way to b. Because the signs
// differ there, da - db can't be zero. Both arrays need room for one corner more than `count`, and
// a count of 0 gives 0.
int ClipPolygon(TClipVertex* poly, int count, TClipVertex* scratch, TPlaneFn plane)
{
    int out = 0;
    for (int i = 0; i < count; ++i) {
        const TClipVertex& a = poly[i];
        const TClipVertex& b = poly[(i + 1) % count];
        float da = plane(a), db = plane(b);
        if (da >= 0)
            scratch[out++] = a;
        if ((da >= 0) != (db >= 0))
            scratch[out++] = Lerp(a, b, da / (da - db));
    }
    std::copy(scratch, scratch + out, poly);
    return out;
}

} // namespace

struct TRenderDevice::TImpl {
    TRasteriser mRaster;
    // A depth clear not carried out yet: the area and the value.
    bool mDepthPending = false;
    TRectI mDepthArea;
    // The bit pattern of the float depth, in the form the surface's Fill takes.
    uint32_t mDepthBits = 0;
    std::vector<TLevelLine> mLevelLines;
    // Not written for kScreen vertices. Their mInside flags stay 1, so the clipping path that
    // reads this array is never taken for them.
    std::vector<TClipVertex> mClip;
    std::vector<TRasterVertex> mScreen;
    std::vector<uint8_t> mInside; // the vertex needs no clipping
    std::vector<int> mIds; // the vertex of each index
    TDeviceMatrix mCombined;
    // Starts out true so that the first draw that needs the matrix computes it.
    bool mCombinedDirty = true;
};

// The implementation object must exist before SetRenderTarget runs. If the target is refused,
// mTarget stays empty and the drawing calls answer kNoObject.
TRenderDevice::TRenderDevice(std::shared_ptr<TSurface> target) : mImpl(std::make_unique<TImpl>())
{
    SetRenderTarget(std::move(target));
}

TRenderDevice::~TRenderDevice() = default;

TDisplayResult TRenderDevice::SetRenderTarget(std::shared_ptr<TSurface> target)
{
    if (!target)
        return TDisplayResult::kInvalidArgument;
    // Taken before anything is changed, so an injected failure leaves the old target and viewport
    // in place.
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kSetRenderTarget); Failed(injected))
        return injected;
    // The waiting clear belongs to the depth buffer of the old target.
    if (mTarget)
        FillPendingDepth();
    mTarget = std::move(target);
    // The old viewport might not fit the new target, so it goes back to the whole surface with
    // depths 0..1.
    mViewport = {0, 0, mTarget->Width(), mTarget->Height(), 0, 1};
    return TDisplayResult::kOk;
}

TDisplayResult TRenderDevice::BeginScene()
{
    if (!mTarget)
        return TDisplayResult::kNoObject;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kBeginScene); Failed(injected))
        return injected;
    if (mTarget->IsLost())
        return TDisplayResult::kSurfaceLost;
    // Scenes don't nest; a second begin fails and leaves the first one open.
    if (mInScene)
        return TDisplayResult::kFailed;
    mInScene = true;
    return TDisplayResult::kOk;
}

TDisplayResult TRenderDevice::EndScene()
{
    if (!mInScene)
        return TDisplayResult::kFailed;
    // The scene is closed before the checks below, so a fault or a lost surface still leaves the
    // device ready for the next BeginScene.
    mInScene = false;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kEndScene); Failed(injected))
        return injected;
    if (mTarget->IsLost())
        return TDisplayResult::kSurfaceLost;
    return TDisplayResult::kOk;
}

TDisplayResult TRenderDevice::SetViewport(const TDeviceViewport& viewport)
{
    if (!mTarget)
        return TDisplayResult::kNoObject;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kSetViewport); Failed(injected))
        return injected;
    // A viewport may touch the target's edge but not pass it: on a target 640 wide, x 600 with
    // width 40 is accepted and width 41 is not. An empty viewport is allowed. A refused one leaves
    // the current viewport as it was.
    if (viewport.mX < 0 || viewport.mY < 0 || viewport.mWidth < 0 || viewport.mHeight < 0
        || viewport.mX + viewport.mWidth > mTarget->Width() || viewport.mY + viewport.mHeight > mTarget->Height()) {
        return TDisplayResult::kInvalidViewport;
    }
    mViewport = viewport;
    return TDisplayResult::kOk;
}

// Fills the colour at once but only notes the depth, so a frame that never tests depth is spared
// that fill. Both cover the viewport, not the whole target.
TDisplayResult TRenderDevice::Clear(bool colour, uint32_t argb, bool depth, float z)
{
    if (!mTarget)
        return TDisplayResult::kNoObject;
    TRectI area{mViewport.mX, mViewport.mY, mViewport.mX + mViewport.mWidth, mViewport.mY + mViewport.mHeight};
    if (colour) {
        if (TDisplayResult r = mTarget->Fill(&area, mTarget->Format().Pack(argb)); Failed(r))
            return r;
    }
    // Asking for a depth clear on a target without a depth buffer is not an error; it does
    // nothing.
    if (depth && mTarget->Depth()) {
        TImpl& impl = *mImpl;
        // Only one clear can wait. One for another area must be carried out first, while one for
        // the same area is simply replaced by the new value.
        if (impl.mDepthPending && !(impl.mDepthArea == area)) {
            if (TDisplayResult r = FillPendingDepth(); Failed(r))
                return r;
        }
        impl.mDepthPending = true;
        impl.mDepthArea = area;
        // Copies the bits without converting the number, so a z of 1.0 becomes 0x3F800000.
        std::memcpy(&impl.mDepthBits, &z, 4);
    }
    return TDisplayResult::kOk;
}

TDisplayResult TRenderDevice::FillPendingDepth()
{
    TImpl& impl = *mImpl;
    if (!impl.mDepthPending)
        return TDisplayResult::kOk;
    // Dropped before the fill, so a clear that fails is reported once and not tried again by the
    // next draw.
    impl.mDepthPending = false;
    if (!mTarget->Depth())
        return TDisplayResult::kOk;
    return mTarget->Depth()->Fill(&impl.mDepthArea, impl.mDepthBits);
}

void TRenderDevice::SetTransform(TTransformKind kind, const TDeviceMatrix& matrix)
{
    switch (kind) {
    case TTransformKind::kWorld:
        mWorld = matrix;
        break;
    case TTransformKind::kView:
        mView = matrix;
        break;
    case TTransformKind::kProjection:
        mProjection = matrix;
        break;
    }
    // The product is left to the next draw that needs it, so setting all three matrices costs one
    // recalculation.
    mImpl->mCombinedDirty = true;
}

const TDeviceMatrix& TRenderDevice::Transform(TTransformKind kind) const
{
    switch (kind) {
    case TTransformKind::kWorld:
        return mWorld;
    case TTransformKind::kView:
        return mView;
    case TTransformKind::kProjection:
        break;
    }
    return mProjection;
}

TDisplayResult TRenderDevice::Draw(TPrimitive primitive, TVertexKind kind, const void* vertices, int count)
{
    // Null indices make DrawIndexed number the vertices 0 to count - 1 itself.
    return DrawIndexed(primitive, kind, vertices, count, nullptr, count);
}

namespace {

// The corners of a quad, in order around it, when two triangles in a row
// form one: the fan and strip of four, and the list pair (a, b, c), (a, c, d).
template <class TSame>
bool QuadCorners(TPrimitive primitive, const int* ids, int available, int at, TSame same, int* corners, int* consumed)
{
    // Fans and strips are taken as a quad only when they consist of exactly four vertices.
    if (primitive == TPrimitive::kTriangleFan || primitive == TPrimitive::kTriangleStrip) {
        if (at != 0 || available != 4)
            return false;
        corners[0] = ids[0];
        corners[1] = ids[1];
        // A strip visits its corners in a zigzag, so the order around the quad is 0, 1, 3, 2; a
        // fan already goes round.
        corners[2] = primitive == TPrimitive::kTriangleFan ? ids[2] : ids[3];
        corners[3] = primitive == TPrimitive::kTriangleFan ? ids[3] : ids[2];
        *consumed = 4;
        return true;
    }
    if (primitive != TPrimitive::kTriangleList || at + 6 > available)
        return false;
    const int* t = ids + at;
    // The second triangle must begin with the shared diagonal. Indices 0, 1, 2, 0, 2, 3 pass and
    // give corners 0, 1, 2, 3; the same triangles listed in another order are drawn separately.
    if (!same(t[3], t[0]) || !same(t[4], t[2]))
        return false;
    corners[0] = t[0];
    corners[1] = t[1];
    corners[2] = t[2];
    corners[3] = t[5];
    *consumed = 6;
    return true;
}

// Four values around a quad lie in one plane when opposite corners have equal sums. Values 0, 640,
// 640, 0 give 640 - 640 = 0. The tolerance grows with the largest value, 0.00064 for 640, and
// never drops below 0.000001, so that rounding doesn't spoil the test.
bool Planar(float a0, float a1, float a2, float a3)
{
    float diff = (a0 + a2) - (a1 + a3);
    float scale = std::max({std::fabs(a0), std::fabs(a1), std::fabs(a2), std::fabs(a3), 1.0f});
    return std::fabs(diff) <= scale * 1e-6f;
}

// The quad's attributes lie in one plane: its corners make a parallelogram
// on the screen, and every attribute changes across it as a plane does.
bool IsPlanarQuad(const TRasterVertex* const* q, bool flat)
{
    auto planar = [&](auto get) { return Planar(get(q[0]), get(q[1]), get(q[2]), get(q[3])); };
    if (!planar([](const TRasterVertex* v) { return v->x; }) || !planar([](const TRasterVertex* v) { return v->y; }))
        return false;
    // With one w at all corners, attributes change linearly across the screen; with different ones
    // the plane tests below would prove nothing.
    if (q[0]->w != q[1]->w || q[0]->w != q[2]->w || q[0]->w != q[3]->w)
        return false;
    if (!planar([](const TRasterVertex* v) { return v->u; }) || !planar([](const TRasterVertex* v) { return v->v; })
        || !planar([](const TRasterVertex* v) { return v->z; })) {
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        // Flat shading needs equal diffuse colours at all corners, because the quad goes to the
        // rasteriser without the first corner's colour being copied to the others.
        if (flat ? (q[1]->c[k] != q[0]->c[k] || q[2]->c[k] != q[0]->c[k] || q[3]->c[k] != q[0]->c[k])
                 : !planar([k](const TRasterVertex* v) { return v->c[k]; })) {
            return false;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (!planar([k](const TRasterVertex* v) { return v->s[k]; }))
            return false;
    }
    return true;
}

bool IsRectangle(const TRasterVertex* const* q)
{
    // The first edge may run along a row or along a column. The comparisons are exact, so a
    // picture turned by even a tiny angle is not a rectangle.
    bool rows = q[0]->y == q[1]->y && q[1]->x == q[2]->x && q[2]->y == q[3]->y && q[3]->x == q[0]->x;
    bool cols = q[0]->x == q[1]->x && q[1]->y == q[2]->y && q[2]->x == q[3]->x && q[3]->y == q[0]->y;
    return rows || cols;
}

} // namespace

// Checks its input, brings the depth buffer and combined matrix up to date, transforms all
// vertices into the work arrays, then walks the index list by primitive. Level lines may take a
// shorter way. Triangles are first tried in pairs as one quad and otherwise go singly, with
// clipping where a corner needs it.
TDisplayResult TRenderDevice::DrawIndexed(TPrimitive primitive, TVertexKind kind, const void* vertices, int vertexCount,
    const uint16_t* indices, int indexCount)
{
    if (!mTarget)
        return TDisplayResult::kNoObject;
    if (!vertices || vertexCount < 0 || indexCount < 0)
        return TDisplayResult::kInvalidArgument;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kDraw); Failed(injected))
        return injected;
    if (mTarget->IsLost())
        return TDisplayResult::kSurfaceLost;
    if (indices) {
        // All indices are checked before anything is drawn, so a bad one leaves the target's
        // pixels untouched and the code below can index its arrays without further tests.
        for (int i = 0; i < indexCount; ++i) {
            if (indices[i] >= vertexCount)
                return TDisplayResult::kInvalidArgument;
        }
    }
    TImpl& impl = *mImpl;
    const TRenderStates& st = mStates;
    // Without a depth test the waiting clear can go on waiting.
    if (st.mDepthTest) {
        if (TDisplayResult r = FillPendingDepth(); Failed(r))
            return r;
    }
    if (kind != TVertexKind::kScreen && impl.mCombinedDirty) {
        // Points are row vectors, so the world matrix stands first and the projection last.
        impl.mCombined = TDeviceMatrix::Multiply(TDeviceMatrix::Multiply(mWorld, mView), mProjection);
        impl.mCombinedDirty = false;
    }
    const TViewportMap map(mViewport);
    // kLit is left out because its vertices have another layout than the TDeviceVertex read there.
    // A false answer means that no line has been drawn, and the general path starts afresh.
    if (primitive == TPrimitive::kLineList && kind != TVertexKind::kLit && !indices
        && DrawLevelLines(kind, static_cast<const TDeviceVertex*>(vertices), vertexCount)) {
        return TDisplayResult::kOk;
    }

    // Transform every vertex once.
    impl.mScreen.resize(vertexCount);
    impl.mClip.resize(vertexCount);
    // Screen vertices are never tested, so they count as inside from the start.
    impl.mInside.assign(vertexCount, 1);
    const TDeviceMatrix& m = impl.mCombined;
    uint32_t litColour = 0;
    if (kind == TVertexKind::kLit) {
        const TDeviceMaterial& mat = st.mMaterial;
        auto channel = [&](float ambient, float materialAmbient, float emissive) {
            return static_cast<uint32_t>(Clamp01(ambient * materialAmbient + emissive) * 255.0f + 0.5f);
        };
        // Only ambient and emissive light enter, so no normal is needed and one colour serves the
        // whole draw. Alpha comes from the diffuse material. Adding 0.5 rounds to nearest: ambient
        // 0.5 on a material of 1 gives 127.5 + 0.5 = 128.
        litColour = (static_cast<uint32_t>(Clamp01(mat.mDiffuse.a) * 255.0f + 0.5f) << 24)
            | (channel(st.mAmbient.r, mat.mAmbient.r, mat.mEmissive.r) << 16)
            | (channel(st.mAmbient.g, mat.mAmbient.g, mat.mEmissive.g) << 8)
            | channel(st.mAmbient.b, mat.mAmbient.b, mat.mEmissive.b);
    }
    for (int i = 0; i < vertexCount; ++i) {
        TRasterVertex& out = impl.mScreen[i];
        if (kind == TVertexKind::kScreen) {
            const TDeviceVertex& v = static_cast<const TDeviceVertex*>(vertices)[i];
            out = {v.x, v.y, v.z, v.rhw, {}, {}, v.u, v.v};
            SetColours(out.c, out.s, v.diffuse, st.mSpecular ? v.specular : 0);
            continue;
        }
        float px, py, pz, tu, tv;
        uint32_t diffuse, specular;
        if (kind == TVertexKind::kTransformed) {
            const TDeviceVertex& v = static_cast<const TDeviceVertex*>(vertices)[i];
            px = v.x, py = v.y, pz = v.z, tu = v.u, tv = v.v;
            diffuse = v.diffuse;
            specular = st.mSpecular ? v.specular : 0;
        } else {
            const TDeviceNormalVertex& v = static_cast<const TDeviceNormalVertex*>(vertices)[i];
            px = v.x, py = v.y, pz = v.z, tu = v.u, tv = v.v;
            // With lighting off, these vertices are plain white, as no colour is read from their
            // record.
            diffuse = st.mLighting ? litColour : 0xFFFFFFFFu;
            specular = 0;
        }
        TClipVertex& c = impl.mClip[i];
        ToClip(m, px, py, pz, c);
        SetColours(c.c, c.s, diffuse, specular);
        c.u = tu;
        c.v = tv;
        impl.mInside[i] = Inside(c, st.mClipping);
        // Projected even when outside, since the colours and w are still read from mScreen later.
        // A w of 0 gets 0 in place of a division by zero.
        out = map.Project(c, c.w != 0 ? 1.0f / c.w : 0.0f);
    }
    // For clipped corners only: the near w plane has been applied to them, so w is not 0 here.
    auto project = [&](const TClipVertex& c) { return map.Project(c, 1.0f / c.w); };

    // The index list every primitive reads.
    std::vector<int>& ids = impl.mIds;
    ids.resize(indexCount);
    for (int i = 0; i < indexCount; ++i)
        ids[i] = indices ? indices[i] : i;

    // Both are judged over the whole vertex array, also over vertices no index uses. One differing
    // w is enough to ask for perspective, and one differing colour ends `constant`.
    bool perspective = false, constant = true;
    for (int i = 1; i < vertexCount; ++i) {
        const TRasterVertex& a = impl.mScreen[0];
        const TRasterVertex& b = impl.mScreen[i];
        perspective = perspective || a.w != b.w;
        constant = constant && std::equal(a.c, a.c + 4, b.c) && std::equal(a.s, a.s + 3, b.s);
    }
    uint32_t constantDiffuse = 0xFFFFFFFFu;
    if (vertexCount > 0) {
        const float* c = impl.mScreen[0].c;
        // The channels still hold whole numbers from 0 to 255, so the casts lose nothing. This is
        // vertex 0's colour, which stands for all only while `constant` holds.
        constantDiffuse = (static_cast<uint32_t>(c[3]) << 24) | (static_cast<uint32_t>(c[0]) << 16)
            | (static_cast<uint32_t>(c[1]) << 8) | static_cast<uint32_t>(c[2]);
    }
    // Right and bottom are one past the last pixel. This is what keeps geometry in the guard band
    // from being drawn outside the viewport.
    TRectI scissor{mViewport.mX, mViewport.mY, mViewport.mX + mViewport.mWidth, mViewport.mY + mViewport.mHeight};
    impl.mRaster.Prepare(*mTarget, mTexture.get(), st, scissor, perspective, constant, constantDiffuse);

    const bool flat = st.mShade == TShadeMode::kFlat;
    auto flatten = [&](TRasterVertex& v, const TRasterVertex& first) {
        std::copy(first.c, first.c + 4, v.c);
        std::copy(first.s, first.s + 3, v.s);
    };
    // Screen winding decides culling: positive area is clockwise with y down.
    auto culled = [&](const TRasterVertex& a, const TRasterVertex& b, const TRasterVertex& c) {
        // Twice the signed area. Corners (0, 0), (10, 0), (0, 10) give 10 * 10 - 0 = 100, which is
        // clockwise on the screen. A triangle of zero area is not culled in either mode.
        float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (st.mCull == TCullMode::kClockwise)
            return area > 0;
        if (st.mCull == TCullMode::kCounterClockwise)
            return area < 0;
        return false;
    };
    auto triangle = [&](int i0, int i1, int i2) {
        if (impl.mInside[i0] && impl.mInside[i1] && impl.mInside[i2]) {
            // Copies, because flattening changes the colours and neighbouring triangles still need
            // the originals.
            TRasterVertex a = impl.mScreen[i0], b = impl.mScreen[i1], c = impl.mScreen[i2];
            if (culled(a, b, c))
                return;
            if (flat) {
                flatten(b, a);
                flatten(c, a);
            }
            impl.mRaster.Triangle(a, b, c);
            return;
        }
        // Each of the seven planes adds at most one corner to a convex polygon, so a triangle ends
        // with no more than 10 and fits in 16. Adding planes uses up that room.
        TClipVertex poly[16], scratch[16];
        poly[0] = impl.mClip[i0];
        poly[1] = impl.mClip[i1];
        poly[2] = impl.mClip[i2];
        int n = ClipPolygon(poly, 3, scratch, kNearW);
        if (st.mClipping) {
            // Once fewer than three corners are left, the count drops to 0 and stays there.
            for (TPlaneFn plane : kClipPlanes)
                n = n >= 3 ? ClipPolygon(poly, n, scratch, plane) : 0;
        }
        if (n < 3)
            return;
        // Only its colours are used. The clipped polygon may no longer contain the first corner,
        // but flat shading still takes that corner's colour.
        TRasterVertex first = impl.mScreen[i0];
        TRasterVertex fan[16];
        for (int k = 0; k < n; ++k) {
            fan[k] = project(poly[k]);
            if (flat)
                flatten(fan[k], first);
        }
        if (culled(fan[0], fan[1], fan[2]))
            return;
        // A polygon of n corners makes n - 2 triangles around the first: five give (0, 1, 2), (0,
        // 2, 3) and (0, 3, 4).
        for (int k = 1; k + 1 < n; ++k)
            impl.mRaster.Triangle(fan[0], fan[k], fan[k + 1]);
    };

    // Two corners are one when their index is, or (without indices) their record.
    auto same = [&](int a, int b) {
        return a == b
            || (!indices
                && std::memcmp(static_cast<const char*>(vertices) + a * sizeof(TDeviceVertex),
                       static_cast<const char*>(vertices) + b * sizeof(TDeviceVertex), sizeof(TDeviceVertex))
                    == 0);
    };
    switch (primitive) {
    case TPrimitive::kPointList:
        for (int id : ids) {
            if (impl.mInside[id])
                impl.mRaster.Point(impl.mScreen[id]);
        }
        break;
    case TPrimitive::kLineList:
    case TPrimitive::kLineStrip: {
        int step = primitive == TPrimitive::kLineList ? 2 : 1;
        // A list takes two indices a line and ignores an odd one at the end; a strip starts each
        // line where the last one stopped.
        for (int i = 0; i + 1 < indexCount; i += step) {
            int a = ids[i], b = ids[i + 1];
            // Lines are not cut: one end outside drops the whole line.
            if (!impl.mInside[a] || !impl.mInside[b])
                continue;
            TRasterVertex end = impl.mScreen[b];
            if (flat)
                flatten(end, impl.mScreen[a]);
            impl.mRaster.Line(impl.mScreen[a], end);
        }
        break;
    }
    case TPrimitive::kTriangleList:
    case TPrimitive::kTriangleStrip:
    case TPrimitive::kTriangleFan: {
        int i = 0;
        while (i + 2 < indexCount) {
            int corners[4], consumed = 0;
            // All four corners must be inside, as the quad is drawn from the projected vertices
            // and has no clipped form.
            if (QuadCorners(primitive, ids.data(), indexCount, i, same, corners, &consumed) && impl.mInside[corners[0]]
                && impl.mInside[corners[1]] && impl.mInside[corners[2]] && impl.mInside[corners[3]]) {
                const TRasterVertex* q[4] = {&impl.mScreen[corners[0]], &impl.mScreen[corners[1]],
                    &impl.mScreen[corners[2]], &impl.mScreen[corners[3]]};
                if (IsPlanarQuad(q, flat)) {
                    // A list moves on by the six indices of the pair. A fan or strip that is a
                    // quad has nothing left, so its index is moved past the end.
                    const int next = i + (primitive == TPrimitive::kTriangleList ? consumed : indexCount);
                    // The two halves on either side of the diagonal from corner 0 to corner 2.
                    const bool firstCulled = culled(*q[0], *q[1], *q[2]), secondCulled = culled(*q[0], *q[2], *q[3]);
                    TRasterVertex quad[4] = {*q[0], *q[1], *q[2], *q[3]};
                    if (IsRectangle(q)) {
                        // The halves of a rectangle wind the same way, so the first one decides
                        // for both.
                        if (!firstCulled)
                            impl.mRaster.Rectangle(quad);
                        i = next;
                        continue;
                    }
                    // Turned and scaled pictures: one span a row instead of
                    // one for each triangle.
                    if (firstCulled && secondCulled) {
                        i = next;
                        continue;
                    }
                    // When the rasteriser refuses the quad, control falls through to the single
                    // triangle below. In a list that advances by three only, so the next triangle
                    // can still begin a pair of its own.
                    if (!firstCulled && !secondCulled && impl.mRaster.Quad(quad)) {
                        i = next;
                        continue;
                    }
                }
            }
            if (primitive == TPrimitive::kTriangleList) {
                triangle(ids[i], ids[i + 1], ids[i + 2]);
                i += 3;
            } else if (primitive == TPrimitive::kTriangleFan) {
                // Every triangle of a fan shares the first index.
                triangle(ids[0], ids[i + 1], ids[i + 2]);
                ++i;
            } else {
                // Odd strip triangles swap two corners to keep the winding.
                if (i % 2 == 0)
                    triangle(ids[i], ids[i + 1], ids[i + 2]);
                else
                    triangle(ids[i + 1], ids[i], ids[i + 2]);
                ++i;
            }
        }
        break;
    }
    }
    impl.mRaster.Finish();
    return TDisplayResult::kOk;
}

// Tries to draw a line list made wholly of horizontal lines, each in one colour. Lines are
// collected first and drawn only when all of them qualify, so false leaves the target for the
// general path to draw on. For kTransformed the caller must have brought the combined matrix up to
// date.
bool TRenderDevice::DrawLevelLines(TVertexKind kind, const TDeviceVertex* vertices, int count)
{
    TImpl& impl = *mImpl;
    const TViewportMap map(mViewport);
    // Each line's ends in target pixels; a line with an end that needs
    // clipping is not drawn, as in the general path.
    std::vector<TLevelLine>& lines = impl.mLevelLines;
    lines.clear();
    for (int i = 0; i + 1 < count; i += 2) {
        const TDeviceVertex& a = vertices[i];
        const TDeviceVertex& b = vertices[i + 1];
        // The two ends of a line must agree, but one line may differ in colour from the next.
        if (a.diffuse != b.diffuse)
            return false;
        TLevelLine line{a.x, b.x, a.y, a.diffuse};
        if (kind == TVertexKind::kTransformed) {
            TClipVertex ca, cb;
            ToClip(impl.mCombined, a.x, a.y, a.z, ca);
            ToClip(impl.mCombined, b.x, b.y, b.z, cb);
            const float ra = ca.w != 0 ? 1.0f / ca.w : 0.0f, rb = cb.w != 0 ? 1.0f / cb.w : 0.0f;
            if (!Inside(ca, mStates.mClipping) || !Inside(cb, mStates.mClipping))
                continue;
            line = {map.X(ca, ra), map.X(cb, rb), map.Y(ca, ra), a.diffuse};
            // Level is judged after projection, in target pixels, and exactly. One sloping line
            // sends the whole list to the general path.
            if (map.Y(cb, rb) != line.mY)
                return false;
        } else if (b.y != a.y) {
            return false;
        }
        lines.push_back(line);
    }
    TRectI scissor{mViewport.mX, mViewport.mY, mViewport.mX + mViewport.mWidth, mViewport.mY + mViewport.mHeight};
    // No constant colour is announced, because each line below brings its own.
    impl.mRaster.Prepare(*mTarget, mTexture.get(), mStates, scissor, false, false, 0xFFFFFFFFu);
    // Asked after Prepare and before the first line, while turning back still costs nothing; the
    // general path then prepares the rasteriser again with its own settings.
    if (!impl.mRaster.TakesLevelLines())
        return false;
    for (const TLevelLine& line : lines)
        impl.mRaster.LevelLine(line.mFrom, line.mTo, line.mY, line.mDiffuse);
    impl.mRaster.Finish();
    return true;
}
