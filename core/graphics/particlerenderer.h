#pragma once
// Renderers that turn a particle system's live records into geometry. The 2-D
// renderer draws every particle as a textured, tinted, rotated square (or a
// frame of an animated texture), one draw call per batch of squares, over
// vertex and index arrays shared by all 2-D particle renderers.
#include <cstdint>
#include <list>
#include <memory>

#include "core/platform/string.h"
#include "core/platform/vec.h"
#include "core/platform/vertex.h"

class TTexture;

class TParticleRenderer {
public:
    using TList = std::list<float*>;

    virtual ~TParticleRenderer();
    virtual void Draw(const TVec3& offset, float alpha, const TList& active, int capacity) = 0;
    virtual void SetTexture(const std::shared_ptr<TTexture>& texture) = 0;
    // values points at four floats.
    virtual void SetOption(const TString& name, const float* values) = 0;
    // The floats copied over the start of every new particle.
    virtual const float* GetDefaultParticle() const = 0;
    virtual int GetDefaultParticleSize() const = 0;
    // Script text that declares the members the renderer reads.
    virtual TString GetInitScript() const = 0;
};

// Texture coordinates of a particle square's edges.
struct TParticleTexCoords {
    float mLeft = 0.0f, mTop = 0.0f, mRight = 1.0f, mBottom = 1.0f;
};

class T2dParticleRenderer : public TParticleRenderer {
public:
    // Record layout read here: position (2), up (2), scale, colour (4), frame.
    static constexpr int kPosition = 0;
    static constexpr int kUp = 2;
    static constexpr int kScale = 4;
    static constexpr int kColor = 5;
    static constexpr int kFrame = 9;
    static constexpr int kRecordFloats = 10;
    // Squares per draw call, so that no vertex number of a call passes what
    // 16-bit indices can address.
    static constexpr int kIndexedBatch = 65536 / 4;
    static constexpr int kSeparateBatch = 65535 / 6;

    T2dParticleRenderer();
    ~T2dParticleRenderer() override;
    T2dParticleRenderer(const T2dParticleRenderer&) = delete;
    T2dParticleRenderer& operator=(const T2dParticleRenderer&) = delete;

    void Draw(const TVec3& offset, float alpha, const TList& active, int capacity) override;
    void SetTexture(const std::shared_ptr<TTexture>& texture) override;
    void SetOption(const TString& name, const float* values) override;
    const float* GetDefaultParticle() const override { return mDefaultParticle; }
    int GetDefaultParticleSize() const override { return kRecordFloats; }
    TString GetInitScript() const override;

    // Writes the four (or, with separate triangles, six) vertices of one
    // particle's square around its position moved by base; the square's side
    // is size times the particle's scale.
    void BuildSquare(TVertex* out, const float* particle, const TVec3& base, float alpha,
        const TParticleTexCoords& coords, const TVec2& size) const;
    void BuildSquare(TVertex* out, const float* particle, const TVec3& base, float alpha) const
    {
        BuildSquare(out, particle, base, alpha, TParticleTexCoords(), mSize);
    }

    int mBlendMode = 0;
    TVec2 mSize{1.0f, 1.0f};
    float mDefaultParticle[kRecordFloats] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
    std::shared_ptr<TTexture> mTexture;
    bool mSeparateTriangles = false;

protected:
    // Hands one batch to the renderer as a triangle list; without indices
    // (separate triangles) indices is null.
    virtual void DrawBatch(const TVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount);

private:
    void EnsureBuffers(int capacity);
    // Fills the shared vertices from the list, at most capacity squares;
    // returns the number of squares.
    int BuildSquares(const TVec3& base, float alpha, const TList& active, int capacity);
    int BuildFrameSquares(const TVec3& base, float alpha, const TList& active, int capacity);
};
