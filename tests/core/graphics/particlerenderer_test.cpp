/*
 * These tests check the geometry that the 2d particle renderer makes from particle records. Some
 * call BuildSquare directly on one record, while others fill a collection, call Draw and inspect
 * the vertex and index batches, which a derived renderer stores in place of drawing. Expected
 * corners, colours and texture coordinates are written out as numbers. Settings that choose
 * between ways of drawing are written before the renderer is constructed.
 */
#include "core/graphics/particlerenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/graphics/animatedtexture.h"
#include "core/graphics/particlecollection.h"
#include "core/graphics/texture.h"
#include "tests/core/graphics/displayfixture.h"

namespace {

// A particle record: position, up, scale, colour, frame.
std::vector<float> Particle(float x, float y, float upX, float upY, float scale, float alpha = 1.0f)
{
    // The floats follow the order of the renderer's record: red, green and blue at indices 5 to 7,
    // alpha at 8 and the frame at 9. A change in that layout has to be made here as well.
    return {x, y, upX, upY, scale, 1, 1, 1, alpha, 0};
}

// Keeps the batches instead of drawing them.
class TRecordingRenderer : public T2dParticleRenderer {
public:
    struct TBatch {
        std::vector<TVertex> mVertices;
        std::vector<uint16_t> mIndices;
    };

    std::vector<TBatch> mBatches;

protected:
    void DrawBatch(const TVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount) override
    {
        // The vertices and indices are copied, so the batches remain readable after Draw has
        // returned. A null index pointer, which goes with separate triangles, is recorded as an
        // empty list.
        mBatches.push_back({std::vector<TVertex>(vertices, vertices + vertexCount),
            indices ? std::vector<uint16_t>(indices, indices + indexCount) : std::vector<uint16_t>()});
    }
};

class ParticleRendererTest : public TDisplayTest {
protected:
    // count live default particles in a new collection.
    void Fill(TParticleCollection& collection, int count, const T2dParticleRenderer& renderer)
    {
        collection.Allocate(count, T2dParticleRenderer::kRecordFloats, nullptr);
        // Spawn returns null once the collection is full, and that ends the loop after exactly
        // count particles.
        while (float* p = collection.Spawn())
            std::copy_n(renderer.GetDefaultParticle(), T2dParticleRenderer::kRecordFloats, p);
    }
};

} // namespace

TEST(T2dParticleRendererTest, SquaresTurnWithTheirUpVectorAndCarryTheirColour)
{
    struct TCase {
        std::vector<float> mParticle;
        float mCorners[4][2];
    };
    // The offset of -0.5 moves the centre to (99.5, 49.5), and scale 8 reaches 4 to each side,
    // giving 95.5 to 103.5 and 45.5 to 53.5. Corners run top left, top right, bottom left, bottom
    // right while up is (0, -1). With up at (1, 0) the square makes a quarter turn, so the first
    // corner moves to the top right.
    const TCase cases[] = {
        {Particle(100, 50, 0, -1, 8), {{95.5f, 45.5f}, {103.5f, 45.5f}, {95.5f, 53.5f}, {103.5f, 53.5f}}},
        {Particle(100, 50, 1, 0, 8), {{103.5f, 45.5f}, {103.5f, 53.5f}, {95.5f, 45.5f}, {95.5f, 53.5f}}},
    };
    T2dParticleRenderer renderer;
    EXPECT_FALSE(renderer.mSeparateTriangles);
    for (const TCase& c : cases) {
        TVertex v[4];
        renderer.BuildSquare(v, c.mParticle.data(), TVec3(-0.5f, -0.5f, 0.25f), 1.0f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, c.mCorners[i][0]) << i;
            EXPECT_FLOAT_EQ(v[i].y, c.mCorners[i][1]) << i;
            EXPECT_EQ(v[i].z, 0.25f);
        }
        EXPECT_EQ(v[0].u, 0.0f);
        EXPECT_EQ(v[0].v, 0.0f);
        EXPECT_EQ(v[3].u, 1.0f);
        EXPECT_EQ(v[3].v, 1.0f);
    }

    // The particle's alpha is multiplied by the alpha of the draw call, held between 0 and 1 and
    // cut to a byte. For 0.5 that is 127.5, which becomes 127 and not 128.
    const struct {
        float mAlpha, mDrawAlpha;
        uint8_t mByte;
    } alphas[] = {{0.5f, 1.0f, 127}, {1.0f, 0.5f, 127}, {1.0f, 1.0f, 255}, {1.5f, 1.0f, 255}, {-0.2f, 1.0f, 0}};
    for (const auto& a : alphas) {
        TVertex v[4];
        const std::vector<float> p = Particle(0, 0, 0, -1, 1, a.mAlpha);
        renderer.BuildSquare(v, p.data(), TVec3(), a.mDrawAlpha);
        EXPECT_EQ(v[2].diffuse.GetAlpha(), a.mByte) << a.mAlpha << " " << a.mDrawAlpha;
        EXPECT_EQ(v[2].diffuse.GetRed(), 255);
    }
    // A channel past 1 stays in its own byte.
    std::vector<float> bright = Particle(0, 0, 0, -1, 1);
    // Unclamped, 1.2 * 255 would be 306 and would not fit a byte. It has to come out as 255
    // without disturbing its neighbours.
    bright[5] = 1.2f;
    bright[7] = 0.5f;
    TVertex v[4];
    renderer.BuildSquare(v, bright.data(), TVec3(), 1.0f);
    EXPECT_EQ(v[0].diffuse, TColor32(255, 255, 127, 255));
}

TEST(T2dParticleRendererTest, OptionsAndInitScript)
{
    T2dParticleRenderer renderer;
    // Option values arrive as floats and the fraction is cut off, so 2.9 selects mode 2.
    const float blend[4] = {2.9f, 0, 0, 0};
    renderer.SetOption("blendmode", blend);
    EXPECT_EQ(renderer.mBlendMode, 2);
    const float other[4] = {4, 0, 0, 0};
    // An option with an unknown name is ignored. The 4 must not reach the blend mode.
    renderer.SetOption("size", other);
    EXPECT_EQ(renderer.mBlendMode, 2);
    EXPECT_EQ(renderer.GetDefaultParticleSize(), 10);
    EXPECT_EQ(std::vector<float>(renderer.GetDefaultParticle(), renderer.GetDefaultParticle() + 10),
        Particle(0, 0, 0, -1, 1));
    // The script allocates 2 + 2 + 1 + 4 + 1 floats, the ten of the default particle, in the same
    // order. Script and record layout have to change together.
    EXPECT_EQ(renderer.GetInitScript(), TString("pPosition = Allocate(2);\npUp = Allocate(2);\npScale = Allocate(1);\n"
                                                "pColor = Allocate(4);\npFrame = Allocate(1);\n"));
}

TEST_F(ParticleRendererTest, IndexedAndSeparateTrianglesByTheSetting)
{
    struct TCase {
        const char* mBroken;
        int mParticles;
        std::vector<int> mVertices;
        std::vector<int> mIndices;
    };
    // Past 16-bit vertex numbers the squares go out in batches.
    const TCase cases[] = {
        {"0", 100, {400}, {600}},
        {"1", 100, {600}, {0}},
        {"0", 20000, {65536, 14464}, {98304, 21696}},
        {"1", 20000, {65532, 54468}, {0, 0}},
    };
    for (const TCase& c : cases) {
        SetConfig("brokenindexedverts", c.mBroken);
        TRecordingRenderer renderer;
        TParticleCollection collection;
        Fill(collection, c.mParticles, renderer);
        renderer.Draw(TVec3(), 1.0f, collection.mActive, collection.mCapacity);
        ASSERT_EQ(renderer.mBatches.size(), c.mVertices.size()) << c.mParticles;
        for (size_t i = 0; i < c.mVertices.size(); ++i) {
            const TRecordingRenderer::TBatch& batch = renderer.mBatches[i];
            EXPECT_EQ(static_cast<int>(batch.mVertices.size()), c.mVertices[i]);
            EXPECT_EQ(static_cast<int>(batch.mIndices.size()), c.mIndices[i]);
            if (!batch.mIndices.empty()) {
                // Numbering starts again at 0 in each batch. A full batch thus ends at 65535, the
                // largest value a 16-bit index can hold.
                EXPECT_EQ(*std::max_element(batch.mIndices.begin(), batch.mIndices.end()), batch.mVertices.size() - 1);
                EXPECT_EQ(std::vector<uint16_t>(batch.mIndices.begin(), batch.mIndices.begin() + 12),
                    (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
            }
        }
    }
}

TEST_F(ParticleRendererTest, NothingHappensWithoutCapacityAndLongListsAreCut)
{
    auto texture = TTexture::CreateBlank(8, 8, true);
    // This texture is a marker. If it is still set after the draw without capacity, the call
    // returned before touching the display's state. The second draw replaces it with null, as the
    // particle renderer has no texture.
    mRenderer->SetTexture(texture);
    TRecordingRenderer renderer;
    TParticleCollection collection;
    Fill(collection, 3, renderer);
    renderer.Draw(TVec3(), 1.0f, collection.mActive, 0);
    EXPECT_TRUE(renderer.mBatches.empty());
    EXPECT_EQ(mRenderer->GetTexture(), texture);

    // Three particles are alive, but the capacity passed in is 2, so only two squares of four
    // vertices are built.
    renderer.Draw(TVec3(), 1.0f, collection.mActive, 2);
    ASSERT_EQ(renderer.mBatches.size(), 1u);
    EXPECT_EQ(renderer.mBatches[0].mVertices.size(), 8u);
    EXPECT_EQ(mRenderer->GetTexture(), nullptr);
}

TEST_F(ParticleRendererTest, AnimatedTexturesShowEachParticlesFrame)
{
    auto wave = TAnimatedTexture::Get("::" MQ_SOURCE_DIR "/tests/core/graphics/anims/wave");
    ASSERT_NE(wave, nullptr);
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    wave->GetSurfaceSize(surfaceWidth, surfaceHeight);
    ASSERT_GT(surfaceWidth, 0);
    struct TCase {
        const char* mSetting;
        float mFrame;
        float mLeft, mTop, mRight, mBottom; // the square's corners
        float mU0, mU1, mV1;                // the frame's edges in texels
    };
    // Frame 0 is 8 x 8 registered at (4, 8); frames 2 and 3 are registered
    // at (7, 3), frame 2 8 x 8, frame 3 6 x 5 with its half differences from
    // frame 0's size truncated to -1.
    int regX = 0;
    int regY = 0;
    wave->GetFrameRegistration(3, regX, regY);
    ASSERT_EQ(regX, 7);
    ASSERT_EQ(regY, 3);
    // With the setting off, scale 2 is the whole width of the square. With it on, the scale
    // multiplies the frame's size and the registration is taken relative to frame 0. Frame 2 is 16
    // wide and its centre moves by (4 - 7) * 2 = -6 to 93.5, so it spans 85.5 to 101.5. Frame 3 is
    // 12 wide and moves by a further -1 * 2 to 91.5, so it spans 85.5 to 97.5.
    const TCase cases[] = {
        {"0", 2, 98.5f, 48.5f, 100.5f, 50.5f, 16, 24, 8},
        {"1", 2, 85.5f, 51.5f, 101.5f, 67.5f, 16, 24, 8},
        {"1", 3, 85.5f, 52.5f, 97.5f, 62.5f, 24, 30, 5},
        {"1", 0, 91.5f, 41.5f, 107.5f, 57.5f, 0, 8, 8},
    };
    for (const TCase& c : cases) {
        SetConfig("animatedparticles", c.mSetting);
        TRecordingRenderer renderer;
        renderer.SetTexture(wave);
        TParticleCollection collection;
        collection.Allocate(1, T2dParticleRenderer::kRecordFloats, nullptr);
        std::vector<float> p = Particle(100, 50, 0, -1, 2);
        // The fraction must be cut off rather than rounded: 2.75 still shows frame 2.
        p[T2dParticleRenderer::kFrame] = c.mFrame + 0.75f;
        std::copy(p.begin(), p.end(), collection.Spawn());
        renderer.Draw(TVec3(), 1.0f, collection.mActive, collection.mCapacity);
        ASSERT_EQ(renderer.mBatches.size(), 1u);
        const std::vector<TVertex>& v = renderer.mBatches[0].mVertices;
        const std::string label = std::string(c.mSetting) + " frame " + std::to_string(c.mFrame);
        EXPECT_FLOAT_EQ(v[0].x, c.mLeft) << label;
        EXPECT_FLOAT_EQ(v[0].y, c.mTop) << label;
        EXPECT_FLOAT_EQ(v[3].x, c.mRight) << label;
        EXPECT_FLOAT_EQ(v[3].y, c.mBottom) << label;
        EXPECT_FLOAT_EQ(v[0].u, c.mU0 / surfaceWidth) << label;
        EXPECT_FLOAT_EQ(v[3].u, c.mU1 / surfaceWidth) << label;
        EXPECT_FLOAT_EQ(v[0].v, 0.0f) << label;
        EXPECT_FLOAT_EQ(v[3].v, c.mV1 / surfaceHeight) << label;
        EXPECT_EQ(renderer.mSize, TVec2(1, 1));
    }
}
