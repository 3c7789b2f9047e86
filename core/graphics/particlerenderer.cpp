// Renderers that turn a particle system's live records into geometry.
#include "core/graphics/particlerenderer.h"

#include <algorithm>
#include <cstring>

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/settings.h"

namespace {

// One corner of a square whose centre is the origin and whose side is 1; BuildSquare scales and
// turns the offsets, and the two flags pick which edge's texture coordinate the corner gets.
struct TCorner {
    float mX, mY;
    bool mRight, mBottom;
};

// The order must match kQuadIndices: triangles 0-1-2 and 1-3-2 share the edge between corners 1
// and 2.
constexpr TCorner kQuadCorners[4] = {
    {-0.5f, -0.5f, false, false}, {0.5f, -0.5f, true, false}, {-0.5f, 0.5f, false, true}, {0.5f, 0.5f, true, true}};
// The same square with the indices already applied, corners 0, 1, 2, 1, 3, 2, for drawing without
// an index array.
constexpr TCorner kTriangleCorners[6] = {{-0.5f, -0.5f, false, false}, {0.5f, -0.5f, true, false},
    {-0.5f, 0.5f, false, true}, {0.5f, -0.5f, true, false}, {0.5f, 0.5f, true, true}, {-0.5f, 0.5f, false, true}};
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

// Shared by every 2-D particle renderer: grown on demand, freed with the
// last renderer.
struct TSharedBuffers {
    std::unique_ptr<TVertex[]> mVertices;
    // Counted in vertices, not squares, so it stays right for renderers that use four or six per
    // square.
    int mVertexCapacity = 0;
    std::unique_ptr<uint16_t[]> mIndices;
    int mIndexedSquares = 0;
    int mRenderers = 0;
};

TSharedBuffers gShared;

// A colour channel as a byte; values outside 0..1 are held at the ends
// rather than spilling into the neighbouring channel.
int ChannelByte(float value)
{
    // The cast truncates, so 0.5 gives 127 and only a full 1.0 gives 255.
    return static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

} // namespace

TParticleRenderer::~TParticleRenderer() = default;

T2dParticleRenderer::T2dParticleRenderer() : mSeparateTriangles(IsEnabled("brokenindexedverts"))
{
    ++gShared.mRenderers;
}

T2dParticleRenderer::~T2dParticleRenderer()
{
    // The capacities go back to 0 along with the arrays; otherwise EnsureBuffers would take the
    // next renderer's arrays as large enough and leave null pointers in use.
    if (--gShared.mRenderers == 0) {
        gShared.mVertices.reset();
        gShared.mVertexCapacity = 0;
        gShared.mIndices.reset();
        gShared.mIndexedSquares = 0;
    }
}

void T2dParticleRenderer::SetTexture(const std::shared_ptr<TTexture>& texture)
{
    mTexture = texture;
}

void T2dParticleRenderer::SetOption(const TString& name, const float* values)
{
    // Only the first of the four floats counts here, and other option names are ignored.
    if (name == "blendmode")
        mBlendMode = static_cast<int>(values[0]);
}

TString T2dParticleRenderer::GetInitScript() const
{
    // The order of declaration has to follow the k offsets of the record: 2 + 2 + 1 + 4 + 1 floats
    // put the scale at 4, the colour at 5 and the frame at 9.
    return "pPosition = Allocate(2);\npUp = Allocate(2);\npScale = Allocate(1);\npColor = Allocate(4);\n"
           "pFrame = Allocate(1);\n";
}

void T2dParticleRenderer::EnsureBuffers(int capacity)
{
    const int perSquare = mSeparateTriangles ? 6 : 4;
    // Growth doubles the request: a capacity of 100 with four vertices each needs 400 and
    // allocates 800, so capacities up to 200 then cost nothing. Old contents are dropped, which is
    // fine because Draw fills the vertices after this call.
    if (gShared.mVertexCapacity < capacity * perSquare) {
        const int squares = 2 * capacity;
        gShared.mVertexCapacity = squares * perSquare;
        gShared.mVertices = std::make_unique<TVertex[]>(static_cast<size_t>(gShared.mVertexCapacity));
        const TCorner* corners = mSeparateTriangles ? kTriangleCorners : kQuadCorners;
        for (int i = 0; i < gShared.mVertexCapacity; ++i) {
            TVertex& v = gShared.mVertices[i];
            // rhw and specular are written only here; BuildSquare leaves them alone, so every new
            // array needs this pass.
            v.rhw = 0.5f;
            v.specular = TColor32(0xFFFFFFFFu);
            v.u = corners[i % perSquare].mRight ? 1.0f : 0.0f;
            v.v = corners[i % perSquare].mBottom ? 1.0f : 0.0f;
        }
    }
    // Every batch numbers its vertices from 0, so one batch of indices serves all.
    const int squares = std::min(2 * capacity, kIndexedBatch);
    // The last square of a full batch, 16383, uses vertices 65532 to 65535, the top of the 16-bit
    // range. Once the array covers a full batch it is not rebuilt for larger capacities.
    if (!mSeparateTriangles && gShared.mIndexedSquares < std::min(capacity, kIndexedBatch)) {
        gShared.mIndexedSquares = squares;
        gShared.mIndices = std::make_unique<uint16_t[]>(static_cast<size_t>(squares) * 6);
        for (int k = 0; k < squares; ++k) {
            // Square 2, for example, gets 8, 9, 10, 9, 11, 10.
            for (int i = 0; i < 6; ++i)
                gShared.mIndices[k * 6 + i] = static_cast<uint16_t>(k * 4 + kQuadIndices[i]);
        }
    }
}

void T2dParticleRenderer::BuildSquare(TVertex* out, const float* p, const TVec3& base, float alpha,
    const TParticleTexCoords& coords, const TVec2& size) const
{
    const float sx = size.x * p[kScale];
    const float sy = size.y * p[kScale];
    const float cx = p[kPosition] + base.x;
    const float cy = p[kPosition + 1] + base.y;
    const float upX = p[kUp];
    const float upY = p[kUp + 1];
    TColor32 colour(ChannelByte(p[kColor]), ChannelByte(p[kColor + 1]), ChannelByte(p[kColor + 2]), 0);
    // The particle's own alpha and the system's multiply: 1.0 with 0.5 gives 127.
    colour.SetAlpha(static_cast<uint8_t>(ChannelByte(p[kColor + 3]) * std::clamp(alpha, 0.0f, 1.0f)));
    const TCorner* corners = mSeparateTriangles ? kTriangleCorners : kQuadCorners;
    const int count = mSeparateTriangles ? 6 : 4;
    for (int i = 0; i < count; ++i) {
        const TCorner& k = corners[i];
        TVertex& v = out[i];
        // The up vector is the square's vertical axis and its perpendicular the horizontal one.
        // With the default (0, -1) this reduces to cx + mX * sx and cy + mY * sy, an upright
        // square. The vector is not normalised, so its length scales the square too.
        v.x = cx - k.mX * sx * upY - k.mY * sy * upX;
        v.y = cy + k.mX * sx * upX - k.mY * sy * upY;
        v.z = base.z;
        v.diffuse = colour;
        v.u = k.mRight ? coords.mRight : coords.mLeft;
        v.v = k.mBottom ? coords.mBottom : coords.mTop;
    }
}

void T2dParticleRenderer::Draw(const TVec3& offset, float alpha, const TList& active, int capacity)
{
    if (capacity <= 0)
        return;
    EnsureBuffers(capacity);
    TRenderer* renderer = TRenderer::Instance();
    renderer->SetTexture(mTexture);
    renderer->SetBlendMode(mBlendMode);

    const TVec3 base(offset.x - 0.5f, offset.y - 0.5f, offset.z);
    const int squares = TAnimatedTexture::CastFromTexture(mTexture) ? BuildFrameSquares(base, alpha, active, capacity)
                                                                    : BuildSquares(base, alpha, active, capacity);
    const int perSquare = mSeparateTriangles ? 6 : 4;
    const int batch = mSeparateTriangles ? kSeparateBatch : kIndexedBatch;
    // The vertex pointer moves on by whole batches while the indices start again at 0. With
    // indices, 20000 squares go out as 16384 and then 3616.
    for (int first = 0; first < squares; first += batch) {
        const int n = std::min(batch, squares - first);
        DrawBatch(gShared.mVertices.get() + first * perSquare, n * perSquare,
            mSeparateTriangles ? nullptr : gShared.mIndices.get(), mSeparateTriangles ? 0 : n * 6);
    }
    renderer->SetBlendMode(0);
}

int T2dParticleRenderer::BuildSquares(const TVec3& base, float alpha, const TList& active, int capacity)
{
    const int perSquare = mSeparateTriangles ? 6 : 4;
    // The arrays are sized for the capacity; a longer list is cut there.
    int squares = 0;
    for (auto it = active.begin(); it != active.end() && squares < capacity; ++it, ++squares)
        BuildSquare(gShared.mVertices.get() + squares * perSquare, *it, base, alpha);
    return squares;
}

// Each particle shows the frame its record names. With "animatedparticles"
// every frame is drawn at its own pixel size times the scale, aligned on the
// registration point of frame 0; otherwise frames fill the plain square.
int T2dParticleRenderer::BuildFrameSquares(const TVec3& base, float alpha, const TList& active, int capacity)
{
    const std::shared_ptr<TAnimatedTexture> anim = TAnimatedTexture::CastFromTexture(mTexture);
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    anim->GetSurfaceSize(surfaceWidth, surfaceHeight);
    // A surface without size gives zero coordinates instead of a division by zero.
    const float scaleU = surfaceWidth > 0 ? 1.0f / static_cast<float>(surfaceWidth) : 0.0f;
    const float scaleV = surfaceHeight > 0 ? 1.0f / static_cast<float>(surfaceHeight) : 0.0f;
    const bool framed = IsEnabled("animatedparticles");
    int regX0 = 0;
    int regY0 = 0;
    anim->GetFrameRegistration(0, regX0, regY0);
    const TRect first = anim->GetFrameRect(0);
    const int perSquare = mSeparateTriangles ? 6 : 4;
    int squares = 0;
    for (auto it = active.begin(); it != active.end() && squares < capacity; ++it, ++squares) {
        const float* p = *it;
        // Truncated, so a frame value rising smoothly from 2.0 shows frame 2 until it reaches 3.0.
        const int frame = static_cast<int>(p[kFrame]);
        const TRect rect = anim->GetFrameRect(frame);
        const TParticleTexCoords coords{rect.mLeft * scaleU, rect.mTop * scaleV, rect.mRight * scaleU,
            rect.mBottom * scaleV};
        TVertex* out = gShared.mVertices.get() + squares * perSquare;
        if (!framed) {
            BuildSquare(out, p, base, alpha, coords, mSize);
            continue;
        }
        int regX = 0;
        int regY = 0;
        anim->GetFrameRegistration(frame, regX, regY);
        const int width = rect.mRight - rect.mLeft;
        const int height = rect.mBottom - rect.mTop;
        const float s = p[kScale];
        // Squares are built around their centre, so half the size difference is added to line up
        // the left and top edges with frame 0. At scale 2, a frame 30 wide against a first frame
        // of 20 moves right by 10, and both left edges lie 20 left of the particle. The
        // registration difference then shifts the frame further.
        const TVec3 moved(base.x + (regX0 - regX) * s + ((width - (first.mRight - first.mLeft)) / 2) * s,
            base.y + (regY0 - regY) * s + ((height - (first.mBottom - first.mTop)) / 2) * s, base.z);
        // The size goes in unscaled because BuildSquare multiplies it by the particle's scale.
        BuildSquare(out, p, moved, alpha, coords, TVec2(static_cast<float>(width), static_cast<float>(height)));
    }
    return squares;
}

void T2dParticleRenderer::DrawBatch(const TVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount)
{
    const TVertexArray array(reinterpret_cast<const float*>(vertices), vertexCount);
    if (indices)
        TRenderer::Instance()->DrawIndexedVertices(4, array, indices, indexCount);
    else
        TRenderer::Instance()->DrawVertices(4, array);
}
