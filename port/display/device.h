#pragma once
// The fixed-function drawing device: transforms, render states, one texture
// stage and a software rasteriser with the conventions the drawing code
// above was written for: pixel centres on integer coordinates, the top-left
// fill rule, texel i centred at (i + 0.5) / size, and an unbound texture
// sampling as opaque white. State persists until changed.

#include "port/display/result.h"
#include "port/display/surface.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TDeviceMatrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static TDeviceMatrix Multiply(const TDeviceMatrix& a, const TDeviceMatrix& b); // a then b (row vectors)
    // Maps x from left..right and y from top..bottom onto the viewport; z
    // passes unchanged (2-D drawing).
    static TDeviceMatrix OrthoOffCentre(float left, float right, float bottom, float top);
};

struct TDeviceColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct TDeviceMaterial {
    TDeviceColor mDiffuse, mAmbient, mSpecular, mEmissive;
    float mPower = 0;
};

struct TDeviceViewport {
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    float mMinZ = 0, mMaxZ = 1;
};

// The 32-byte vertex of every 2-D and most 3-D drawing.
struct TDeviceVertex {
    float x, y, z, rhw; // rhw: reciprocal w for screen vertices, unused otherwise
    uint32_t diffuse, specular; // 0xAARRGGBB
    float u, v;
};
static_assert(sizeof(TDeviceVertex) == 32);

// The 32-byte vertex with a normal, lit by the device.
struct TDeviceNormalVertex {
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(TDeviceNormalVertex) == 32);

enum class TVertexKind {
    kTransformed, // TDeviceVertex through world, view and projection; unlit
    kScreen, // TDeviceVertex already in target pixels
    kLit, // TDeviceNormalVertex through the transforms, lit
};

enum class TPrimitive {
    kPointList = 1,
    kLineList = 2,
    kLineStrip = 3,
    kTriangleList = 4,
    kTriangleStrip = 5,
    kTriangleFan = 6
};

enum class TBlendFactor { kZero, kOne, kSrcColor, kInvSrcColor, kSrcAlpha, kInvSrcAlpha };
enum class TTextureOp { kModulate, kSelectArg1 };
// A stage argument: where the value comes from, optionally with its alpha
// copied into the colour channels.
enum TTextureArg : uint32_t {
    kArgTexture = 0,
    kArgDiffuse = 1,
    kArgCurrent = 2,
    kArgFactor = 3,
    kArgAlphaReplicate = 0x10
};
enum class TTextureAddress { kWrap, kMirror, kClamp };
enum class TTextureFilter { kPoint, kLinear };
enum class TCullMode { kNone, kClockwise, kCounterClockwise };
enum class TShadeMode { kFlat, kGouraud };
enum class TTransformKind { kWorld, kView, kProjection };

struct TRenderStates {
    bool mDepthTest = true;
    bool mDepthWrite = true;
    bool mBlend = false;
    TBlendFactor mSrcBlend = TBlendFactor::kOne;
    TBlendFactor mDstBlend = TBlendFactor::kZero;
    bool mAlphaTest = false;
    uint8_t mAlphaRef = 0; // passes when alpha >= reference
    TCullMode mCull = TCullMode::kCounterClockwise;
    TShadeMode mShade = TShadeMode::kGouraud;
    bool mLighting = true;
    bool mSpecular = false;
    bool mClipping = true;
    bool mAntialias = false; // accepted and kept; the rasteriser does not smooth edges
    uint32_t mTextureFactor = 0xFFFFFFFF;
    TDeviceColor mAmbient;
    TDeviceMaterial mMaterial;
    // Stage 0.
    TTextureOp mColorOp = TTextureOp::kModulate;
    uint32_t mColorArg1 = kArgTexture, mColorArg2 = kArgCurrent;
    TTextureOp mAlphaOp = TTextureOp::kSelectArg1;
    uint32_t mAlphaArg1 = kArgTexture, mAlphaArg2 = kArgCurrent;
    TTextureFilter mFilter = TTextureFilter::kPoint;
    TTextureAddress mAddressU = TTextureAddress::kWrap, mAddressV = TTextureAddress::kWrap;
};

class TRenderDevice {
public:
    explicit TRenderDevice(std::shared_ptr<TSurface> target);
    ~TRenderDevice();
    TRenderDevice(const TRenderDevice&) = delete;
    TRenderDevice& operator=(const TRenderDevice&) = delete;

    // Points drawing at another surface; the viewport becomes all of it.
    TDisplayResult SetRenderTarget(std::shared_ptr<TSurface> target);
    const std::shared_ptr<TSurface>& RenderTarget() const { return mTarget; }

    TDisplayResult BeginScene();
    TDisplayResult EndScene();

    // Refuses a viewport that leaves the render target.
    TDisplayResult SetViewport(const TDeviceViewport& viewport);
    const TDeviceViewport& Viewport() const { return mViewport; }
    // Clears the viewport's colour (a raw value in the target's layout) and/or
    // depth. The depth is filled when a draw first tests against it, so
    // frames drawn in 2-D alone never pay for it.
    TDisplayResult Clear(bool colour, uint32_t argb, bool depth, float z);

    void SetTransform(TTransformKind kind, const TDeviceMatrix& matrix);
    const TDeviceMatrix& Transform(TTransformKind kind) const;

    // All render and stage states; change them through States() and they hold
    // from the next draw on.
    TRenderStates& States() { return mStates; }
    const TRenderStates& States() const { return mStates; }

    void SetTexture(std::shared_ptr<TSurface> texture) { mTexture = std::move(texture); }
    const std::shared_ptr<TSurface>& Texture() const { return mTexture; }

    TDisplayResult Draw(TPrimitive primitive, TVertexKind kind, const void* vertices, int count);
    TDisplayResult DrawIndexed(TPrimitive primitive, TVertexKind kind, const void* vertices, int vertexCount,
        const uint16_t* indices, int indexCount);

private:
    // A line list whose lines are all level and each of one colour, drawn
    // without the general vertex records; false (nothing drawn) when the
    // list or the states ask for the general path.
    bool DrawLevelLines(TVertexKind kind, const TDeviceVertex* vertices, int count);
    // Carries out a depth clear that waits for a draw.
    TDisplayResult FillPendingDepth();

    struct TImpl;
    std::unique_ptr<TImpl> mImpl;
    std::shared_ptr<TSurface> mTarget;
    std::shared_ptr<TSurface> mTexture;
    TRenderStates mStates;
    TDeviceViewport mViewport;
    TDeviceMatrix mWorld, mView, mProjection;
    bool mInScene = false;
};
