/*
 * Drives a render device with small, hand-computed scenes and checks the pixels that land in its
 * target, covering sampling, blending, stage operations, lines, triangles, quads, clipping, depth
 * and rejected input. Most tests follow one path: set the render states and texture, fill the
 * target with the background, draw, then read pixels back. Several use no fixed numbers and
 * instead draw the same scene a second way, with another device, texture or primitive, and require
 * both results to agree. The fixture's device carries states from one step to the next, so a loop
 * must refill the target and set again each state its cases change. Pixel centres lie on whole
 * coordinates, which is why rectangles meant to cover whole pixels start and end on halves.
 */
#include "tests/port/display/drawfixture.h"
#include "port/display/blender.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Packs a colour as 0x00RRGGBB, the form the expected pixels are compared in, with no alpha bits.
// The components are not masked, so each must lie in 0 to 255 or it spills into its neighbour.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}

// A 2-D projection as the drawing code builds it: vertex coordinates are
// pixels moved by the texel offset of -0.5.
TDeviceMatrix Ortho2d(float w, float h)
{
    // The bounds start at 0.5 rather than 0, so a vertex at x = 10 lands on target coordinate 9.5,
    // the left border of pixel 10. Vertices given in whole pixels therefore cover whole pixels.
    return TDeviceMatrix::OrthoOffCentre(0.5f, w + 0.5f, h + 0.5f, 0.5f);
}

} // namespace

using RasterTest = DrawFixture;

TEST_F(RasterTest, FourByFourTextureAtTenTwentyLightsExactlyItsSixteenPixels)
{
    // Sixteen distinct values, so a swapped row or column or a sample one texel off changes at
    // least one compared pixel.
    std::initializer_list<uint32_t> texels
        = {0xFF010203, 0xFF111213, 0xFF212223, 0xFF313233, 0xFF414243, 0xFF515253, 0xFF616263, 0xFF717273, 0xFF818283,
            0xFF919293, 0xFFA1A2A3, 0xFFB1B2B3, 0xFFC1C2C3, 0xFFD1D2D3, 0xFFE1E2E3, 0xFFF1F2F3};
    std::vector<uint32_t> expected(texels);
    // Linear filtering must give the same result as point filtering here. Pixel 10 samples at (10
    // - 9.5) / 4 = 0.125, exactly the centre of the first of four texels, so no neighbour gets any
    // weight.
    for (TTextureFilter filter : {TTextureFilter::kPoint, TTextureFilter::kLinear}) {
        for (bool transformed : {false, true}) {
            SCOPED_TRACE(testing::Message()
                << "linear " << (filter == TTextureFilter::kLinear) << " transformed " << transformed);
            mTarget->Fill(nullptr, kBackground);
            mDevice->SetTexture(MakeTexture(4, 4, texels));
            mDevice->States().mFilter = filter;
            if (transformed) {
                mDevice->SetTransform(TTransformKind::kProjection, Ortho2d(kSize, kSize));
                // Through the half-pixel shift of the projection these corners land on (9.5, 19.5)
                // to (13.5, 23.5), the same rectangle the untransformed branch draws directly.
                TDeviceVertex q[4] = {V(10, 20, 0, 0), V(14, 20, 1, 0), V(14, 24, 1, 1), V(10, 24, 0, 1)};
                ASSERT_EQ(
                    mDevice->Draw(TPrimitive::kTriangleFan, TVertexKind::kTransformed, q, 4), TDisplayResult::kOk);
            } else {
                DrawRect(9.5f, 19.5f, 13.5f, 23.5f);
            }
            EXPECT_TRUE(OnlyInside(10, 20, 14, 24));
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(Pixel(10 + x, 20 + y), expected[y * 4 + x] & 0xFFFFFF) << x << "," << y;
            }
        }
    }
}

// Draws one translucent colour under each factor pair, once from a texel and once from the
// vertices. The expected results correspond to a background of (100, 150, 200).
TEST_F(RasterTest, BlendFactorPairsWithAndWithoutTexture)
{
    struct Case {
        const char* name;
        bool blend;
        TBlendFactor src, dst;
        uint32_t expected;
    };
    using F = TBlendFactor;
    // With alpha 128, about half, "normal" gives red 200 * 0.5 + 100 * 0.5 = 150. "One-one" gives
    // red 200 + 100, which must saturate at 255 instead of wrapping. "Subtractive" scales the
    // background by one minus the source, so red is 100 * 55 / 255 = 22, and "multiply" gives 100
    // * 200 / 255 = 78.
    const Case cases[] = {
        {"opaque", false, F::kOne, F::kZero, Rgb(200, 100, 50)},
        {"normal", true, F::kSrcAlpha, F::kInvSrcAlpha, Rgb(150, 125, 125)},
        {"additive", true, F::kSrcAlpha, F::kOne, Rgb(200, 200, 225)},
        {"one-one", true, F::kOne, F::kOne, Rgb(255, 250, 250)},
        {"subtractive", true, F::kZero, F::kInvSrcColor, Rgb(22, 91, 161)},
        {"multiply", true, F::kZero, F::kSrcColor, Rgb(78, 59, 39)},
        {"other pair", true, F::kSrcColor, F::kOne, Rgb(255, 189, 210)},
    };
    const uint32_t source = 0x80C86432; // (200, 100, 50), alpha 128
    for (const Case& c : cases) {
        for (bool textured : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (textured ? " textured" : " untextured"));
            mTarget->Fill(nullptr, kBackground);
            SetBlend(c.blend, c.src, c.dst);
            // Wide enough for the four-pixel groups and a leftover pixel.
            if (textured) {
                mDevice->SetTexture(MakeTexture(1, 1, {source}));
                DrawRect(-0.5f, -0.5f, 8.5f, 1.5f);
            } else {
                mDevice->SetTexture(nullptr);
                DrawRect(-0.5f, -0.5f, 8.5f, 1.5f, source);
            }
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(Pixel(x, 0), c.expected) << x;
            EXPECT_TRUE(OnlyInside(0, 0, 9, 2));
        }
    }
}

TEST_F(RasterTest, OpaqueAndClearTexelsUnderNormalBlending)
{
    SetBlend(true, TBlendFactor::kSrcAlpha, TBlendFactor::kInvSrcAlpha);
    // The two clear texels differ in colour, white and black, yet both must leave the background
    // alone. That shows alpha 0 drops the colour whatever it holds, while alpha 255 replaces the
    // background exactly, with no rounding loss.
    mDevice->SetTexture(MakeTexture(4, 1, {0xFF102030, 0x00FFFFFF, 0xFF405060, 0x00000000}));
    DrawRect(-0.5f, -0.5f, 3.5f, 0.5f);
    EXPECT_EQ(Pixel(0, 0), Rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(Pixel(1, 0), kBackground & 0xFFFFFF);
    EXPECT_EQ(Pixel(2, 0), Rgb(0x40, 0x50, 0x60));
    EXPECT_EQ(Pixel(3, 0), kBackground & 0xFFFFFF);
}

// A sprite row with fully transparent margins, translucent edges and
// opaque stretches, drawn texel for pixel from inside the texture: each
// pixel is what blending its shaded texel gives, whether the draw skips,
// copies or blends it.
TEST_F(RasterTest, SpriteRowsOfClearTranslucentAndOpaqueTexels)
{
    constexpr int kWidth = 40;
    std::vector<uint32_t> texels(2 * kWidth, 0xFF000000u);
    for (int x = 0; x < kWidth; ++x) {
        // Each column gets its own colour, so a row shifted by one texel is noticed. Red passes
        // 255 from column 24 on (24 * 10 + 16 = 256), and the mask keeps that carry out of the
        // alpha byte that is merged in below.
        const uint32_t colour = (static_cast<uint32_t>(x) * 0x0A0503u + 0x102030u) & 0xFFFFFFu;
        uint32_t alpha = 0xFF;
        // Lays out the first row as clear up to column 4, alpha 0x40, 0x80 and 0xC0 in columns 5
        // to 7, then opaque. A single translucent texel at column 20 breaks the opaque stretch in
        // two, and another at column 30 ends it before the clear margin.
        if (x < 5 || x > 30)
            alpha = 0;
        else if (x < 8)
            alpha = 0x40u * static_cast<uint32_t>(x - 4);
        else if (x == 20 || x == 30)
            alpha = 0x7F;
        texels[x] = (alpha << 24) | colour;
        // The second row has the same colours but is opaque throughout, so it has no margins to
        // skip and no breaks in it.
        texels[kWidth + x] = 0xFF000000u | colour;
    }
    // Multiplies two bytes as fractions of 255 with rounding, without a division. For 128 and 192
    // the product 24576 becomes 24704 after adding 128, then (24704 + 96) >> 8 = 96, the rounded
    // value of 24576 / 255. Multiplying by 255 returns the other byte unchanged.
    auto mul = [](uint32_t a, uint32_t b) { return (a * b + 128 + ((a * b + 128) >> 8)) >> 8; };
    // Multiplies texel and diffuse channel by channel, alpha included. It stands in for the
    // stage's shading, so its rounding has to match the device's to the last bit for the exact
    // comparison below.
    auto modulate = [&](uint32_t t, uint32_t d) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= mul((t >> shift) & 0xFF, (d >> shift) & 0xFF) << shift;
        return out;
    };
    // Each case names the same blend twice: the destination factor set on the device, and the kind
    // the blender is picked by for the expected value. The two must be changed together.
    struct Case {
        TBlendFactor dst;
        TBlendKind kind;
        uint32_t diffuse;
    } cases[] = {
        {TBlendFactor::kInvSrcAlpha, TBlendKind::kAlpha, 0xFFFFFFFFu},
        {TBlendFactor::kInvSrcAlpha, TBlendKind::kAlpha, 0x80FFC0FFu},
        {TBlendFactor::kOne, TBlendKind::kAddAlpha, 0xFFFFFFFFu},
        {TBlendFactor::kOne, TBlendKind::kAddAlpha, 0x80FFFFFFu},
    };
    // Columns 4 to 35 of the texture land on pixels 3 to 34.
    constexpr int kFirstColumn = 4, kLeft = 3, kPixels = 32;
    for (const Case& c : cases) {
        mTarget->Fill(nullptr, kBackground);
        SetBlend(true, TBlendFactor::kSrcAlpha, c.dst);
        mDevice->SetTexture(MakeTexture(kWidth, 2, {}));
        uint8_t* bits;
        int pitch;
        ASSERT_EQ(mDevice->Texture()->Lock(&bits, &pitch), TDisplayResult::kOk);
        // Rows are copied one at a time because the locked surface reports its own pitch, which
        // need not equal the 160 bytes of a row here.
        for (int y = 0; y < 2; ++y)
            std::memcpy(bits + y * pitch, &texels[static_cast<size_t>(y) * kWidth], kWidth * 4);
        mDevice->Texture()->Unlock();
        DrawRect(kLeft - 0.5f, 1.5f, kLeft + kPixels - 0.5f, 3.5f, c.diffuse,
            static_cast<float>(kFirstColumn) / kWidth, 0.0f, static_cast<float>(kFirstColumn + kPixels) / kWidth, 1.0f);
        // The expected value comes from the portable blender run on one pixel at a time. The test
        // therefore does not pin down the blend arithmetic itself, only that drawing a whole row
        // gives what blending its pixels singly gives.
        const TBlendFn blend = PickBlend(c.kind, TBlendTest::kNone, TVectorUnit::kPortable);
        for (int y = 0; y < 2; ++y) {
            for (int i = 0; i < kPixels; ++i) {
                const uint32_t src = modulate(texels[static_cast<size_t>(y) * kWidth + kFirstColumn + i], c.diffuse);
                // The blender works in place: this variable goes in holding the destination pixel
                // and comes out holding the result, so it has to be reset for each pixel.
                uint32_t expected = kBackground;
                blend(TBlendContext{}, &src, nullptr, 1, &expected);
                ASSERT_EQ(Pixel(kLeft + i, 2 + y), expected & 0xFFFFFFu)
                    << "diffuse " << c.diffuse << ", row " << y << ", column " << kFirstColumn + i;
            }
        }
        EXPECT_TRUE(OnlyInside(kLeft, 2, kLeft + kPixels, 4));
    }
}

// Sprite rows longer than a chunk, whose texels go to the blender in one
// run, light what the same rows drawn chunk by chunk light (a depth test
// that every pixel passes keeps a draw to chunks), under each blending and
// wherever the row starts in the texture or leaves it.
TEST_F(RasterTest, LongSpriteRowsDrawAsChunkByChunk)
{
    constexpr int kWidth = 160, kTarget = 200;
    std::vector<uint32_t> texels(2 * kWidth);
    for (int x = 0; x < kWidth; ++x) {
        const uint32_t colour = (static_cast<uint32_t>(x) * 0x0A0503u + 0x102030u) & 0xFFFFFFu;
        uint32_t alpha = 0xFF;
        // Clear texels lie at both ends and in a gap at columns 90 to 93, so a row holds several
        // separate visible stretches. Single translucent texels sit on both sides of 64 and at
        // 128, and columns 6 to 9 form a soft edge.
        if (x < 6 || x > 150 || (x >= 90 && x < 94))
            alpha = 0;
        else if (x < 10 || x == 63 || x == 64 || x == 128)
            alpha = 0x30u * static_cast<uint32_t>(x % 5 + 1);
        texels[x] = (alpha << 24) | colour;
        texels[kWidth + x] = 0xFF000000u | colour;
    }
    std::shared_ptr<TSurface> texture = MakeTexture(kWidth, 2, {});
    uint8_t* bits;
    int pitch;
    ASSERT_EQ(texture->Lock(&bits, &pitch), TDisplayResult::kOk);
    for (int y = 0; y < 2; ++y)
        std::memcpy(bits + y * pitch, &texels[static_cast<size_t>(y) * kWidth], kWidth * 4);
    texture->Unlock();
    std::shared_ptr<TSurface> runs, chunks, depth;
    for (std::shared_ptr<TSurface>* target : {&runs, &chunks}) {
        ASSERT_EQ(mSystem.CreateSurface(kTarget, 4, TPixelFormat::Xrgb8888(), kSurfaceRenderTarget, target),
            TDisplayResult::kOk);
    }
    ASSERT_EQ(mSystem.CreateSurface(kTarget, 4, {}, kSurfaceDepth, &depth), TDisplayResult::kOk);
    // Only the reference target owns a depth surface. That lets its device run the depth test that
    // holds the draw to chunks, while the other target is drawn without one.
    chunks->AttachDepth(depth);
    using F = TBlendFactor;
    struct Case {
        const char* name;
        bool blend;
        F dst;
        // With -20 the quad starts at -20.5, so pixel 0 shows texture column 20 and the row ends
        // at pixel 139. With 50 it would reach pixel 209, but the target cuts it after 199.
        float left; // pixel the texture's left edge lands on
        bool factorAlpha = false; // the stage's alpha is the texture factor's
    } cases[] = {
        {"normal", true, F::kInvSrcAlpha, 3},
        {"additive", true, F::kOne, 3},
        {"opaque", false, F::kZero, 3},
        {"opaque, alpha from the texture factor", false, F::kZero, -20, true},
        {"normal, alpha from the texture factor", true, F::kInvSrcAlpha, 3, true},
        {"normal, from inside the texture", true, F::kInvSrcAlpha, -20},
        {"normal, past the texture's end", true, F::kInvSrcAlpha, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::shared_ptr<TSurface>& target : {runs, chunks}) {
            // A new device for each case and target, with the fixture's states copied in first, so
            // the alpha settings one case makes cannot reach the next.
            TRenderDevice device(target);
            device.States() = mDevice->States();
            TRenderStates& s = device.States();
            s.mBlend = c.blend;
            s.mSrcBlend = F::kSrcAlpha;
            s.mDstBlend = c.dst;
            s.mDepthTest = target == chunks;
            // With depth writes off, the first row drawn cannot change the depth buffer and so
            // cannot make later pixels fail the test.
            s.mDepthWrite = false;
            if (c.factorAlpha) {
                s.mAlphaOp = TTextureOp::kSelectArg1;
                s.mAlphaArg1 = kArgFactor;
                // As the display sets it up: clear texels are not written.
                s.mAlphaTest = true;
                s.mAlphaRef = 1;
            }
            target->Fill(nullptr, kBackground);
            depth->Fill(nullptr, 0x3F800000u); // 1.0
            device.SetTexture(texture);
            // The texture texel for pixel, as far as the target reaches.
            const float l = c.left - 0.5f, r = c.left + kWidth - 0.5f;
            TDeviceVertex q[4] = {V(l, -0.5f, 0, 0), V(r, -0.5f, 1, 0), V(r, 1.5f, 1, 1), V(l, 1.5f, 0, 1)};
            ASSERT_EQ(device.Draw(TPrimitive::kTriangleFan, TVertexKind::kScreen, q, 4), TDisplayResult::kOk);
        }
        // Counts mismatches over the whole target, including the two rows below the sprite that
        // must stay untouched. The lit count is taken from the reference and keeps the test from
        // passing because neither device drew anything.
        int differing = 0, lit = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < kTarget; ++x) {
                const uint32_t drawn = ReadPixel(runs->Bits() + y * runs->Pitch() + x * 4, 4) & 0xFFFFFFu;
                const uint32_t expected = ReadPixel(chunks->Bits() + y * chunks->Pitch() + x * 4, 4) & 0xFFFFFFu;
                differing += drawn != expected;
                lit += expected != (kBackground & 0xFFFFFFu);
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GE(lit, 100);
    }
}

TEST_F(RasterTest, StageCombinations)
{
    struct Case {
        const char* name;
        bool textured;
        TTextureOp colorOp;
        uint32_t c1, c2;
        TTextureOp alphaOp;
        uint32_t a1;
        uint32_t expected; // drawn without blending
    };
    using O = TTextureOp;
    // A flag added to an argument: instead of the argument's colour, its alpha is used for all
    // three colour channels.
    const uint32_t rep = kArgAlphaReplicate;
    // Modulate multiplies per channel: 200 * 128 / 255 = 100, 100 * 255 / 255 = 100, 50 * 0 = 0.
    // With both alphas replicated each channel is 128 * 64 / 255 = 32. Without a texture the
    // texture argument counts as white, so the diffuse colour comes through unchanged.
    const Case cases[] = {
        // Texel (200, 100, 50, 128), diffuse (128, 255, 0, 64), factor white.
        {"texture times diffuse", true, O::kModulate, kArgTexture, kArgCurrent, O::kSelectArg1, kArgTexture,
            Rgb(100, 100, 0)},
        {"unbound texture is white", false, O::kModulate, kArgTexture, kArgDiffuse, O::kSelectArg1, kArgTexture,
            Rgb(128, 255, 0)},
        {"texture alpha replicated", true, O::kSelectArg1, kArgTexture | rep, kArgCurrent, O::kSelectArg1, kArgFactor,
            Rgb(128, 128, 128)},
        {"diffuse alpha replicated", false, O::kSelectArg1, kArgDiffuse | rep, kArgCurrent, O::kSelectArg1, kArgFactor,
            Rgb(64, 64, 64)},
        {"both alphas replicated", true, O::kModulate, kArgTexture | rep, kArgDiffuse | rep, O::kSelectArg1, kArgFactor,
            Rgb(32, 32, 32)},
        {"texture factor", true, O::kSelectArg1, kArgFactor, kArgCurrent, O::kSelectArg1, kArgFactor,
            Rgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mTarget->Fill(nullptr, kBackground);
        // The states persist between cases, so every case writes all five stage fields. The second
        // alpha argument is left alone because each case's alpha operation selects the first.
        TRenderStates& s = mDevice->States();
        s.mColorOp = c.colorOp;
        s.mColorArg1 = c.c1;
        s.mColorArg2 = c.c2;
        s.mAlphaOp = c.alphaOp;
        s.mAlphaArg1 = c.a1;
        mDevice->SetTexture(c.textured ? MakeTexture(1, 1, {0x80C86432}) : nullptr);
        DrawRect(-0.5f, -0.5f, 5.5f, 0.5f, 0x4080FF00);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(x, 0), c.expected) << x;
    }
}

// The comparison keeps a pixel whose alpha equals the reference: at 128, alpha 0x7F is dropped and
// 0x80 is drawn. At 1, only the fully clear texel is dropped.
TEST_F(RasterTest, AlphaTestDropsPixelsBelowTheReference)
{
    TRenderStates& s = mDevice->States();
    s.mAlphaTest = true;
    mDevice->SetTexture(MakeTexture(5, 1, {0x00112233, 0x01445566, 0x7F778899, 0x80AABBCC, 0xFFDDEEFF}));
    for (uint8_t ref : {1, 128}) {
        for (bool blend : {false, true}) {
            SCOPED_TRACE(testing::Message() << "reference " << int(ref) << " blend " << blend);
            mTarget->Fill(nullptr, kBackground);
            s.mAlphaRef = ref;
            // With one and one as factors the source alpha does not scale the colour, so a pixel
            // that passes visibly changes even at alpha 1. Scaled by that alpha, its change would
            // be at most a step or so per channel.
            SetBlend(blend, TBlendFactor::kOne, TBlendFactor::kOne);
            DrawRect(-0.5f, -0.5f, 4.5f, 0.5f);
            uint32_t alphas[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
            for (int x = 0; x < 5; ++x) {
                bool drawn = alphas[x] >= ref;
                EXPECT_EQ(Pixel(x, 0) != (kBackground & 0xFFFFFF), drawn) << x;
            }
        }
    }
}

TEST_F(RasterTest, PointAndLinearFilteringOfAStretchedTexture)
{
    mDevice->SetTexture(MakeTexture(2, 1, {0xFF000000, 0xFFFFFFFF}));
    struct Case {
        TTextureFilter filter;
        uint32_t grey[4];
    };
    // Two texels stretched over four pixels put the samples at texel positions -0.25, 0.25, 0.75
    // and 1.25, counted from the first texel's centre. Linear filtering gives 0.25 * 255 = 63 and
    // 0.75 * 255 = 191, rounded down, and the outer two hold the end texels' values rather than
    // mixing across the border.
    const Case cases[] = {{TTextureFilter::kPoint, {0, 0, 255, 255}}, {TTextureFilter::kLinear, {0, 63, 191, 255}}};
    for (const Case& c : cases) {
        mDevice->States().mFilter = c.filter;
        DrawRect(-0.5f, -0.5f, 3.5f, 0.5f);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(x, 0), Rgb(c.grey[x], c.grey[x], c.grey[x])) << x;
    }
}

TEST_F(RasterTest, WrapMirrorAndClampAddressing)
{
    const uint32_t a = 0xFF0000FF, b = 0xFF00FF00;
    mDevice->SetTexture(MakeTexture(2, 1, {a, b}));
    struct Case {
        TTextureAddress mode;
        uint32_t row[6];
    };
    // With u running from -1 to 2, the six pixels fall on texel indices -2 to 3. Wrap takes them
    // modulo 2, and mirror reverses every second repeat, so -2, -1 becomes b, a and 2, 3 becomes
    // b, a. Clamp holds a below 0 and b above 1.
    const Case cases[] = {{TTextureAddress::kWrap, {a, b, a, b, a, b}}, {TTextureAddress::kMirror, {b, a, a, b, b, a}},
        {TTextureAddress::kClamp, {a, a, a, b, b, b}}};
    for (const Case& c : cases) {
        mDevice->States().mAddressU = c.mode;
        DrawRect(-0.5f, -0.5f, 5.5f, 0.5f, 0xFFFFFFFF, -1.0f, 0.0f, 2.0f, 1.0f);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(x, 0), c.row[x] & 0xFFFFFF) << static_cast<int>(c.mode) << " " << x;
    }
}

// A texture of one colour is drawn without sampling it: the pixels must be
// those the sampler gives for the same colour, under every filter and blend,
// and a texture changed after it was drawn is sampled again.
TEST_F(RasterTest, OneColourTexturesDrawAsSamplingThemWould)
{
    const uint32_t colour = 0x30FFECC8;
    // Paints a texture in the colour, with another colour at (x, y) if given.
    auto paint = [&](TSurface& texture, int x, int y, uint32_t other) {
        uint8_t* bits;
        int pitch;
        ASSERT_EQ(texture.Lock(&bits, &pitch), TDisplayResult::kOk);
        for (int row = 0; row < texture.Height(); ++row) {
            for (int column = 0; column < texture.Width(); ++column)
                WritePixel(bits + row * pitch + column * 4, 4, column == x && row == y ? other : colour);
        }
        texture.Unlock();
    };
    std::shared_ptr<TSurface> plain = MakeTexture(8, 8, {});
    std::shared_ptr<TSurface> sampled = MakeTexture(8, 8, {});
    // No texel has the position (-1, -1), so the whole surface gets the one colour and the last
    // argument is unused.
    paint(*plain, -1, -1, 0);
    // Its odd texel lies outside what the draw below reads, so it draws the
    // same colour, only through the sampler.
    paint(*sampled, 7, 7, 0xFF000000);
    // A turned quad over the texture's top-left quarter, stretched about
    // five times, drawn as triangles.
    auto drawTurned = [&](uint32_t diffuse) {
        // The coordinates stop at 0.5, which is texel position 4 of 8. Even the extra neighbour
        // that linear filtering reads there stays well short of the odd texel in column and row 7.
        TDeviceVertex q[4] = {V(24, 4, 0, 0, diffuse), V(44, 24, 0.5f, 0, diffuse), V(24, 44, 0.5f, 0.5f, diffuse),
            V(4, 24, 0, 0.5f, diffuse)};
        ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleFan, TVertexKind::kScreen, q, 4), TDisplayResult::kOk);
    };
    using F = TBlendFactor;
    for (TTextureFilter filter : {TTextureFilter::kPoint, TTextureFilter::kLinear}) {
        for (bool blend : {false, true}) {
            for (F dst : {F::kInvSrcAlpha, F::kOne}) {
                for (uint32_t diffuse : {0xFFFFFFFFu, 0xC0FF8040u}) {
                    SCOPED_TRACE(testing::Message() << "linear " << (filter == TTextureFilter::kLinear) << " blend "
                                                    << blend << " dst " << static_cast<int>(dst) << " diffuse "
                                                    << std::hex << diffuse);
                    mDevice->States().mFilter = filter;
                    SetBlend(blend, F::kSrcAlpha, dst);
                    std::vector<uint32_t> expected;
                    // The order matters: the sampled texture comes first and fills the expected
                    // pixels, and the plain one is then compared with them. The empty vector is
                    // what marks the first pass.
                    for (const std::shared_ptr<TSurface>& texture : {sampled, plain}) {
                        mTarget->Fill(nullptr, kBackground);
                        mDevice->SetTexture(texture);
                        drawTurned(diffuse);
                        std::vector<uint32_t> pixels;
                        for (int y = 0; y < kSize; ++y) {
                            for (int x = 0; x < kSize; ++x)
                                pixels.push_back(Pixel(x, y));
                        }
                        if (expected.empty())
                            expected = pixels;
                        else
                            EXPECT_EQ(pixels, expected);
                    }
                    // Equal pictures could also both be empty. The centre of the turned square
                    // must therefore differ from the background, and a point outside it must not.
                    EXPECT_NE(Pixel(24, 24), kBackground & 0xFFFFFF);
                    EXPECT_EQ(Pixel(2, 2), kBackground & 0xFFFFFF);
                }
            }
        }
    }
    // Drawn once as one colour, then given a second colour at (1, 2).
    SetBlend(false, F::kOne, F::kZero);
    mDevice->States().mFilter = TTextureFilter::kPoint;
    mDevice->SetTexture(plain);
    DrawRect(-0.5f, -0.5f, 7.5f, 7.5f);
    EXPECT_EQ(Pixel(1, 2), colour & 0xFFFFFF);
    // The texture is repainted while still bound and is not set again before the next draw.
    // Anything remembered about it being one colour has to be dropped because of the lock, not
    // because of a new binding.
    paint(*plain, 1, 2, 0xFF102030);
    DrawRect(-0.5f, -0.5f, 7.5f, 7.5f);
    EXPECT_EQ(Pixel(1, 2), Rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(Pixel(2, 2), colour & 0xFFFFFF);
}

TEST_F(RasterTest, ViewportCutsEveryPrimitive)
{
    // Position (8, 6) and size 16 by 12 cover pixels 8 to 23 and 6 to 17, so the two corner pixels
    // checked below are the first and last ones inside. The triangle is far larger than the
    // target, leaving the viewport as the only limit.
    ASSERT_EQ(mDevice->SetViewport({8, 6, 16, 12, 0, 1}), TDisplayResult::kOk);
    TDeviceVertex big[3]
        = {V(-100, -100, 0, 0, 0xFFFF0000), V(300, -100, 0, 0, 0xFFFF0000), V(-100, 300, 0, 0, 0xFFFF0000)};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, big, 3), TDisplayResult::kOk);
    EXPECT_TRUE(OnlyInside(8, 6, 24, 18));
    EXPECT_EQ(Pixel(8, 6), Rgb(255, 0, 0));
    EXPECT_EQ(Pixel(23, 17), Rgb(255, 0, 0));
    // A viewport that leaves the target is refused and the old one stays.
    EXPECT_EQ(mDevice->SetViewport({40, 0, 16, 16, 0, 1}), TDisplayResult::kInvalidViewport);
    EXPECT_EQ(mDevice->Viewport().mX, 8);
}

TEST_F(RasterTest, LineAndPointLists)
{
    TDeviceVertex lines[4] = {
        V(10, 5, 0, 0, 0xFFFF0000), V(20, 5, 0, 0, 0xFFFF0000), V(3, 10, 0, 0, 0xFF00FF00), V(3, 14, 0, 0, 0xFF00FF00)};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kLineList, TVertexKind::kScreen, lines, 4), TDisplayResult::kOk);
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(Pixel(x, 5), Rgb(255, 0, 0)) << x;
    EXPECT_EQ(Pixel(20, 5), kBackground & 0xFFFFFF); // the last pixel is not drawn
    for (int y = 10; y < 14; ++y)
        EXPECT_EQ(Pixel(3, y), Rgb(0, 255, 0)) << y;
    EXPECT_EQ(Pixel(3, 14), kBackground & 0xFFFFFF);

    mTarget->Fill(nullptr, kBackground);
    // Points go to the nearest pixel: (30.4, 7.6) lights (30, 8).
    TDeviceVertex points[3] = {V(1, 2, 0, 0, 0xFF0000FF), V(30.4f, 7.6f, 0, 0, 0xFF0000FF), V(60, 7, 0, 0, 0xFF0000FF)};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kPointList, TVertexKind::kScreen, points, 3), TDisplayResult::kOk);
    EXPECT_EQ(Pixel(1, 2), Rgb(0, 0, 255));
    EXPECT_EQ(Pixel(30, 8), Rgb(0, 0, 255));
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            lit += Pixel(x, y) != (kBackground & 0xFFFFFF);
    // Counting every changed pixel also catches a third point that wraps or is clamped into the
    // target instead of being dropped.
    EXPECT_EQ(lit, 2); // the third point lies outside the target
}

// Text is drawn as batches of level lines, each of one colour: every line
// lights the pixels whose centres lie from its start up to (not including)
// its end, in the row its height rounds to, blended in its own colour.
TEST_F(RasterTest, LevelLinesOfOneColourInABatch)
{
    struct Case {
        const char* name;
        bool blend;
        TBlendFactor dst;
        bool textured;
        uint32_t expected;
    };
    using F = TBlendFactor;
    const Case cases[] = {
        {"opaque", false, F::kZero, false, Rgb(200, 100, 50)},
        {"normal", true, F::kInvSrcAlpha, false, Rgb(150, 125, 125)},
        {"additive", true, F::kOne, false, Rgb(200, 200, 225)},
        {"normal, white texture", true, F::kInvSrcAlpha, true, Rgb(150, 125, 125)},
    };
    const uint32_t source = 0x80C86432; // (200, 100, 50), alpha 128
    const uint32_t other = 0xFF0000FF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mTarget->Fill(nullptr, kBackground);
        SetBlend(c.blend, F::kSrcAlpha, c.dst);
        mDevice->SetTexture(c.textured ? MakeTexture(2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}) : nullptr);
        // The ends are treated alike in both directions: from 2.3 to 9.7 the centres 3 to 9 lie
        // between them, seven pixels, and drawing leftwards gives the same seven. The line of
        // another colour sits last, so the batch cannot be treated as a single colour throughout.
        TDeviceVertex lines[] = {
            V(2.3f, 4.4f, 0, 0, source), V(9.7f, 4.4f, 0, 0, source), // pixels 3..9 of row 4
            V(9.7f, 8.6f, 0, 0, source), V(2.3f, 8.6f, 0, 0, source), // the same, drawn leftwards, row 9
            V(-5.5f, 12, 0, 0, source), V(3.2f, 12, 0, 0, source), // cut at the left edge: 0..3
            V(20, 47.6f, 0, 0, source), V(30, 47.6f, 0, 0, source), // rounds to row 48, outside
            V(20, 2, 0, 0, other), V(23, 2, 0, 0, other), // another colour in the same batch
        };
        ASSERT_EQ(mDevice->Draw(TPrimitive::kLineList, TVertexKind::kScreen, lines, std::size(lines)),
            TDisplayResult::kOk);
        for (int x = 0; x < 12; ++x) {
            const uint32_t background = kBackground & 0xFFFFFF;
            EXPECT_EQ(Pixel(x, 4), x >= 3 && x <= 9 ? c.expected : background) << x;
            EXPECT_EQ(Pixel(x, 9), x >= 3 && x <= 9 ? c.expected : background) << x;
            EXPECT_EQ(Pixel(x, 12), x <= 3 ? c.expected : background) << x;
        }
        // The second colour is opaque, so it replaces the background under opaque and normal
        // blending. Additive keeps the background's red and green and saturates the blue.
        EXPECT_EQ(Pixel(20, 2), c.dst == F::kOne && c.blend ? Rgb(100, 150, 255) : Rgb(0, 0, 255));
        EXPECT_EQ(Pixel(23, 2), kBackground & 0xFFFFFF);
        int lit = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x)
                lit += Pixel(x, y) != (kBackground & 0xFFFFFF);
        }
        // One term for each visible line, with the one that rounds off the target adding nothing.
        // A pixel drawn beyond any line's end would raise the count.
        EXPECT_EQ(lit, 7 + 7 + 4 + 3);
    }
}

// Each draw shades its level lines under its own states, though the draw
// before drew lines of the same colour under others: over a grey texture a
// line takes the colour a rectangle of that colour takes there.
TEST_F(RasterTest, LevelLinesAreShadedUnderTheStatesOfTheirOwnDraw)
{
    const uint32_t colour = 0xFFC86432;
    SetBlend(false, TBlendFactor::kOne, TBlendFactor::kZero);
    const auto line = [this](float y, uint32_t diffuse) {
        TDeviceVertex ends[] = {V(0, y, 0, 0, diffuse), V(8, y, 0, 0, diffuse)};
        ASSERT_EQ(mDevice->Draw(TPrimitive::kLineList, TVertexKind::kScreen, ends, 2), TDisplayResult::kOk);
    };
    line(1, colour);
    EXPECT_EQ(Pixel(4, 1), Rgb(200, 100, 50));

    // All four texels are equal, so the texture coordinates do not matter and only the modulation
    // by grey shows: red 200 becomes about 200 * 128 / 255 = 100.
    mDevice->SetTexture(MakeTexture(2, 2, {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080}));
    line(3, colour);
    DrawRect(0, 5, 8, 6, colour);
    // Two checks are needed: the line must no longer have the untextured colour drawn before, and
    // it must equal the rectangle drawn under the same states.
    EXPECT_NE(Pixel(4, 3), Rgb(200, 100, 50));
    EXPECT_EQ(Pixel(4, 3), Pixel(4, 5));
}

// A line list of level lines goes to the target without the general
// vertex records when it can: whatever it holds, and under whatever states
// and transforms, it lights what the same lines drawn through an index list
// (which always takes the general path) light.
TEST_F(RasterTest, LineListsDrawAsTheirIndexedLinesDo)
{
    using F = TBlendFactor;
    const uint32_t half = 0x80C86432, other = 0x40FF00FF, opaque = 0xFF2040A0;
    struct Case {
        const char* name;
        TVertexKind kind;
        bool blend;
        F dst;
        bool clipping;
        std::vector<TDeviceVertex> lines;
    };
    const float huge = 1e30f, nan = std::nanf("");
    // Level lines in a few colours, leftwards and rightwards, cut by the
    // edges, of no length, off the target and off the guard band.
    const std::vector<TDeviceVertex> level = {V(2.3f, 4.4f, 0, 0, half), V(9.7f, 4.4f, 0, 0, half),
        V(9.7f, 8.5f, 0, 0, other), V(2.3f, 8.5f, 0, 0, other), V(-5.5f, 12, 0, 0, opaque), V(3.2f, 12, 0, 0, opaque),
        V(40, 13.5f, 0, 0, half), V(60, 13.5f, 0, 0, half), V(7, 15, 0, 0, other), V(7, 15, 0, 0, other),
        V(20, 47.6f, 0, 0, half), V(30, 47.6f, 0, 0, half), V(20, -0.6f, 0, 0, half), V(30, -0.6f, 0, 0, half),
        V(-huge, 20, 0, 0, half), V(10, 20, 0, 0, half), V(nan, 21, 0, 0, half), V(10, 21, 0, 0, half),
        V(3, 22.99f, 0, 0, opaque), V(11.5f, 22.99f, 0, 0, opaque), V(0.5f, 30, 0, 0, half)};
    // The spare vertex at (0.5, 30) now pairs with (4, 31) to give a sloping line, and the two
    // after it give a level line whose colour changes. Both sit in the same list as the plain
    // level lines.
    std::vector<TDeviceVertex> mixed = level;
    mixed.push_back(V(4, 31, 0, 0, half)); // pairs the odd one out: a line of one colour, not level
    mixed.push_back(V(1, 33, 0, 0, half));
    mixed.push_back(V(9, 33, 0, 0, opaque)); // level, its colour changing along it
    const Case cases[] = {
        {"screen, normal", TVertexKind::kScreen, true, F::kInvSrcAlpha, false, level},
        {"screen, additive", TVertexKind::kScreen, true, F::kOne, false, level},
        {"screen, opaque", TVertexKind::kScreen, false, F::kZero, false, level},
        {"screen, general lines among them", TVertexKind::kScreen, true, F::kInvSrcAlpha, false, mixed},
        {"transformed, normal", TVertexKind::kTransformed, true, F::kInvSrcAlpha, false, level},
        {"transformed, clipped", TVertexKind::kTransformed, true, F::kInvSrcAlpha, true, level},
        {"transformed, general lines among them", TVertexKind::kTransformed, true, F::kInvSrcAlpha, true, mixed},
    };
    std::shared_ptr<TSurface> general;
    ASSERT_EQ(mSystem.CreateSurface(kSize, kSize, TPixelFormat::Xrgb8888(), kSurfaceRenderTarget, &general),
        TDisplayResult::kOk);
    TRenderDevice indexed(general);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (TRenderDevice* device : {mDevice.get(), &indexed}) {
            device->RenderTarget()->Fill(nullptr, kBackground);
            TRenderStates& s = device->States();
            // For the fixture's own device this assigns the states to themselves. For the second
            // it copies what the first pass has just set, so the two start alike in every state,
            // including those not listed here.
            s = mDevice->States();
            s.mBlend = c.blend;
            s.mSrcBlend = F::kSrcAlpha;
            s.mDstBlend = c.dst;
            s.mClipping = c.clipping;
            // Moved by a whole and a quarter pixel, as text is placed.
            TDeviceMatrix world;
            // Row 3 of the matrix holds the translation. Together with the projection's half
            // pixel, x moves by 0.75 and y by -2.5, so the line at (2.3, 4.4) lands at (3.05,
            // 1.9): row 2, starting at pixel 4 instead of 3.
            world.m[3][0] = 1.25f;
            world.m[3][1] = -2.0f;
            device->SetTransform(TTransformKind::kWorld, world);
            device->SetTransform(TTransformKind::kProjection, Ortho2d(kSize, kSize));
        }
        const int count = static_cast<int>(c.lines.size());
        ASSERT_EQ(mDevice->Draw(TPrimitive::kLineList, c.kind, c.lines.data(), count), TDisplayResult::kOk);
        // The indices simply count up, so the indexed draw describes the same lines in the same
        // order and differs only in the path it takes.
        std::vector<uint16_t> ids(c.lines.size());
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = static_cast<uint16_t>(i);
        ASSERT_EQ(indexed.DrawIndexed(TPrimitive::kLineList, c.kind, c.lines.data(), count, ids.data(), count),
            TDisplayResult::kOk);
        int lit = 0, differing = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const uint32_t drawn = Pixel(x, y);
                const uint32_t expected = ReadPixel(general->Bits() + y * general->Pitch() + x * 4, 4) & 0x00FFFFFF;
                lit += expected != (kBackground & 0x00FFFFFF);
                differing += drawn != expected;
            }
        }
        EXPECT_EQ(differing, 0);
        // The reference picture must hold a fair number of lit pixels, or the two targets would
        // agree by both being empty.
        EXPECT_GE(lit, 20);
    }
}

// A shallow line lights one pixel per column, stepping down a row where its
// centre line crosses a row boundary, with its colour interpolated per pixel
// even where neighbouring pixels of a row go out together.
TEST_F(RasterTest, ShallowLineStepsRowsAndInterpolatesItsColour)
{
    TDeviceVertex line[2] = {V(2, 2, 0, 0, 0xFFFF0000), V(12, 4, 0, 0, 0xFF0000FF)};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kLineList, TVertexKind::kScreen, line, 2), TDisplayResult::kOk);
    for (int x = 2; x < 12; ++x) {
        // The line falls 0.2 of a row per column and the height is rounded to the nearest row:
        // columns 2 to 4 are in row 2, 5 to 9 in row 3, and 10 and 11 in row 4. No column lands on
        // an exact half, so the expected row is never a tie.
        const int row = static_cast<int>(std::floor(2 + (x - 2) * 0.2 + 0.5));
        // Red fades and blue grows by a tenth per pixel, so column 5 expects red 178.5 and blue
        // 76.5. The tolerance of 1 allows either rounding of such halves.
        const double red = 255.0 * (1.0 - (x - 2) / 10.0);
        const uint32_t pixel = Pixel(x, row);
        EXPECT_NEAR(static_cast<double>(pixel >> 16), red, 1.0) << x;
        EXPECT_NEAR(static_cast<double>(pixel & 0xFF), 255.0 - red, 1.0) << x;
        for (int y = 0; y < 8; ++y) {
            if (y != row) {
                EXPECT_EQ(Pixel(x, y), kBackground & 0xFFFFFF) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(Pixel(12, 4), kBackground & 0xFFFFFF);
}

TEST_F(RasterTest, SharedEdgesAreDrawnOnce)
{
    // Adding onto black makes a pixel drawn twice visible: it would hold 0x80 instead of 0x40,
    // while a gap along a shared edge would stay 0.
    SetBlend(true, TBlendFactor::kOne, TBlendFactor::kOne);
    mTarget->Fill(nullptr, 0);
    // A rotated square and a strip of slanted triangles, added onto black.
    const uint32_t c = 0xFF404040;
    TDeviceVertex square[6] = {V(24, 4, 0, 0, c), V(44, 24, 0, 0, c), V(24, 44, 0, 0, c), V(24, 44, 0, 0, c),
        V(4, 24, 0, 0, c), V(24, 4, 0, 0, c)};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, square, 6), TDisplayResult::kOk);
    // The strip ends before (10, 10), outside the turned square, so the two shapes never overlap
    // and each pixel may receive at most one addition.
    TDeviceVertex strip[6] = {V(0, 0, 0, 0, c), V(7.3f, 0, 0, 0, c), V(1.1f, 3.7f, 0, 0, c), V(9.9f, 3.1f, 0, 0, c),
        V(0.2f, 9.6f, 0, 0, c), V(8.5f, 9.9f, 0, 0, c)};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleStrip, TVertexKind::kScreen, strip, 6), TDisplayResult::kOk);
    int drawn = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint32_t p = Pixel(x, y);
            EXPECT_TRUE(p == 0 || p == Rgb(0x40, 0x40, 0x40)) << x << "," << y;
            drawn += p != 0;
        }
    }
    // Centres on left edges are drawn, on right edges not.
    EXPECT_EQ(Pixel(24, 24), Rgb(0x40, 0x40, 0x40));
    EXPECT_EQ(Pixel(4, 24), Rgb(0x40, 0x40, 0x40));
    EXPECT_EQ(Pixel(44, 24), 0u);
    EXPECT_EQ(Pixel(24, 4), 0u);
    EXPECT_EQ(Pixel(24, 44), 0u);
    // The square's diagonals are 40 pixels long, giving an area of 800. The lower bound therefore
    // fails if a whole triangle is lost.
    EXPECT_GT(drawn, 700);
}

// Triangles of every slope light exactly the pixels whose centres their
// edges hold, those on an edge going to the top and left edges only.
TEST_F(RasterTest, TrianglesLightThePixelCentresTheirEdgesHold)
{
    // A fixed seed gives the same triangles on every run, so the round number in a failure message
    // is enough to find the triangle again.
    uint32_t seed = 7;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int round = 0; round < 300; ++round) {
        // Corners in sixteenths of a pixel, some on pixel centres, some past the target.
        int64_t X[3], Y[3];
        for (int i = 0; i < 3; ++i) {
            // One corner coordinate in four is forced to a whole pixel, so that edges often pass
            // exactly through pixel centres, where the tie rule decides. The values span from -4
            // to just under 52 pixels.
            X[i] = next(4) == 0 ? 16 * next(56) - 64 : next(56 * 16) - 64;
            Y[i] = next(4) == 0 ? 16 * next(56) - 64 : next(56 * 16) - 64;
        }
        if (round % 7 == 0)
            Y[1] = Y[0]; // a level edge
        // Twice the signed area, positive when the corners run clockwise on the screen, where y
        // points down. Zero means the corners lie on one line, and such rounds are skipped.
        const int64_t cross = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
        if (cross == 0)
            continue;
        mTarget->Fill(nullptr, 0xFF000000u);
        TDeviceVertex t[3];
        // Sixteenths convert to float without rounding, so the device receives exactly the corners
        // that the integer check below uses.
        for (int i = 0; i < 3; ++i)
            t[i] = V(static_cast<float>(X[i]) / 16, static_cast<float>(Y[i]) / 16, 0, 0);
        ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, t, 3), TDisplayResult::kOk);
        // Reorders the corners so they always run clockwise, which makes the inside of each edge
        // its positive side. Both windings are drawn, so the test depends on culling being off.
        const int order[3] = {0, cross > 0 ? 1 : 2, cross > 0 ? 2 : 1};
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                bool inside = true;
                for (int e = 0; e < 3; ++e) {
                    const int a = order[e], b = order[(e + 1) % 3];
                    const int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
                    const int64_t edge = dx * (16 * y - Y[a]) - dy * (16 * x - X[a]);
                    // Going clockwise, a top edge runs level to the right and a left edge runs
                    // upwards. A centre exactly on one of these counts as inside, with edge value
                    // 0. Any other edge needs at least 1, which in integers means strictly inside,
                    // so two triangles sharing an edge never both claim a centre.
                    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
                    inside = inside && edge >= (topLeft ? 0 : 1);
                }
                ASSERT_EQ(Pixel(x, y) != 0, inside) << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

// A turned and scaled picture drawn as one quad lights the pixels its two
// triangles drawn apart light, each once. Its texels and colours come from
// the plane of its first three corners: the same as the triangles' where
// the corners make a parallelogram on the 1/16 pixel grid, within the grid's
// rounding of the corners elsewhere. A quad that is no parallelogram still
// draws as its triangles.
TEST_F(RasterTest, AQuadDrawsWhatItsTwoTrianglesDraw)
{
    std::shared_ptr<TSurface> target;
    ASSERT_EQ(mSystem.CreateSurface(kSize, kSize, TPixelFormat::Xrgb8888(), kSurfaceRenderTarget, &target),
        TDisplayResult::kOk);
    // The second device draws the two triangles into its own target, so its blending never sees
    // the quad's pixels.
    TRenderDevice apart(target);
    // Neighbouring texels far apart, so a texel coordinate a little off shows.
    std::shared_ptr<TSurface> texture;
    ASSERT_EQ(mSystem.CreateSurface(8, 8, TPixelFormat::Argb8888(), kSurfaceTexture, &texture), TDisplayResult::kOk);
    uint8_t* bits;
    int pitch;
    ASSERT_EQ(texture->Lock(&bits, &pitch), TDisplayResult::kOk);
    for (int i = 0; i < 64; ++i) {
        const uint32_t texel = 0x80000000u | static_cast<uint32_t>(i * 0x030507);
        std::memcpy(bits + (i / 8) * pitch + (i % 8) * 4, &texel, 4);
    }
    texture->Unlock();
    for (TRenderDevice* device : {mDevice.get(), &apart}) {
        device->States() = mDevice->States();
        device->SetTexture(texture);
        device->States().mFilter = TTextureFilter::kLinear;
        // Blending half-transparent texels also exposes overdraw: a pixel covered twice along the
        // diagonal would be mixed twice and differ from the reference.
        device->States().mBlend = true;
        device->States().mSrcBlend = TBlendFactor::kSrcAlpha;
        device->States().mDstBlend = TBlendFactor::kInvSrcAlpha;
    }
    uint32_t seed = 11;
    const auto next = [&seed](float lo, float hi) {
        // Sixteen bits of the generator divided by 65535 give a fraction from 0 to 1 with both
        // ends included.
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    const auto onGrid = [](float v) { return std::round(v * 16) / 16; };
    for (int round = 0; round < 300; ++round) {
        const float cx = next(8, 40), cy = next(8, 40), angle = next(0, 6.3f), scale = next(0.2f, 3);
        const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        // Thin quads like raindrops, squares like turned sprites.
        const float w = round % 3 == 0 ? 0.6f : 4.0f, h = 4.0f;
        const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        const uint32_t colours[4] = {0xFFFFFFFF, 0xFF80FF40, 0xFF00FF80, 0xFF80FFC0};
        // The round number switches the variations: every third quad is thin, every fourth is off
        // the grid, every fifth is no parallelogram. Every fourth round is also even, so quads off
        // the grid always have one colour and only the texture can vary in them.
        const bool gridded = round % 4 != 0;
        TDeviceVertex q[4];
        for (int i = 0; i < 4; ++i) {
            const float x = (u[i] - 0.5f) * 2 * w, y = (v[i] - 0.5f) * 2 * h;
            // Turns and scales the corner offset around the centre. Even rounds give all corners
            // the first colour and odd rounds a different one each, so colour interpolation is
            // compared as well.
            q[i] = V(cx + c * x - s * y, cy + s * x + c * y, u[i], v[i], colours[round % 2 == 0 ? 0 : i]);
            if (gridded) {
                q[i].x = onGrid(q[i].x);
                q[i].y = onGrid(q[i].y);
            }
        }
        // The fourth corner that makes the parallelogram.
        q[2].x = q[1].x + q[3].x - q[0].x;
        q[2].y = q[1].y + q[3].y - q[0].y;
        const bool parallelogram = round % 5 != 0;
        if (!parallelogram)
            q[2].x += 3;
        mTarget->Fill(nullptr, kBackground);
        target->Fill(nullptr, kBackground);
        ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleFan, TVertexKind::kScreen, q, 4), TDisplayResult::kOk);
        // Splits along the diagonal from the first to the third corner, as a fan does. Using the
        // other diagonal would give different colours, and a different outline for some quads that
        // are no parallelograms.
        const TDeviceVertex first[3] = {q[0], q[1], q[2]}, second[3] = {q[0], q[2], q[3]};
        ASSERT_EQ(apart.Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, first, 3), TDisplayResult::kOk);
        ASSERT_EQ(apart.Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, second, 3), TDisplayResult::kOk);
        // Only off-grid parallelograms get the wide tolerance of 16, since rounding the corners
        // shifts the plane the texels are taken from. The lit pixels must match exactly in every
        // round, with no tolerance.
        const int tolerance = gridded || !parallelogram ? 1 : 16;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const uint32_t quad = Pixel(x, y);
                const uint32_t two = ReadPixel(target->Bits() + y * target->Pitch() + x * 4, 4) & 0x00FFFFFF;
                ASSERT_EQ(quad == (kBackground & 0x00FFFFFF), two == (kBackground & 0x00FFFFFF))
                    << "round " << round << " at " << x << "," << y;
                for (int shift : {0, 8, 16}) {
                    const int a = static_cast<int>((quad >> shift) & 0xFF), b = static_cast<int>((two >> shift) & 0xFF);
                    ASSERT_LE(std::abs(a - b), tolerance) << "round " << round << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(RasterTest, CullingFollowsScreenWinding)
{
    TDeviceVertex clockwise[3] = {V(2, 2, 0, 0, 0xFFFF0000), V(12, 2, 0, 0, 0xFFFF0000), V(2, 12, 0, 0, 0xFFFF0000)};
    // Swapping the last two corners reverses the winding but keeps the same area, so the same
    // pixel can be tested for both.
    TDeviceVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        TCullMode mode;
        bool clockwiseDrawn, counterDrawn;
    };
    // Each mode names the winding it removes: with kClockwise the clockwise triangle disappears
    // and the other stays.
    for (Case c : {Case{TCullMode::kNone, true, true}, Case{TCullMode::kClockwise, false, true},
             Case{TCullMode::kCounterClockwise, true, false}}) {
        mDevice->States().mCull = c.mode;
        mTarget->Fill(nullptr, kBackground);
        mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, clockwise, 3);
        EXPECT_EQ(Pixel(4, 4) == Rgb(255, 0, 0), c.clockwiseDrawn);
        mTarget->Fill(nullptr, kBackground);
        mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, counter, 3);
        EXPECT_EQ(Pixel(4, 4) == Rgb(255, 0, 0), c.counterDrawn);
    }
}

TEST_F(RasterTest, GouraudAndFlatShading)
{
    TDeviceVertex tri[3] = {V(0, 0, 0, 0, 0xFF000000), V(40, 0, 0, 0, 0xFFFF0000), V(0, 40, 0, 0, 0xFF0000FF)};
    mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, tri, 3);
    // Halfway from black to red gives 127.5, rounded to 128, and a quarter of the way to blue
    // gives 63.75, rounded to 64.
    EXPECT_EQ(Pixel(20, 0), Rgb(128, 0, 0));
    EXPECT_EQ(Pixel(0, 10), Rgb(0, 0, 64));
    mDevice->States().mShade = TShadeMode::kFlat;
    mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, tri, 3);
    // Flat shading takes the first vertex's colour, black here, for the whole triangle. The target
    // is not cleared in between, so these pixels also show that the second draw overwrote the
    // first.
    EXPECT_EQ(Pixel(20, 0), 0u);
    EXPECT_EQ(Pixel(0, 10), 0u);
}

TEST_F(RasterTest, IndexedListsAndBadIndices)
{
    TDeviceVertex corners[4] = {
        V(4, 4, 0, 0, 0xFF00FF00), V(12, 4, 0, 0, 0xFF00FF00), V(12, 12, 0, 0, 0xFF00FF00), V(4, 12, 0, 0, 0xFF00FF00)};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(mDevice->DrawIndexed(TPrimitive::kTriangleList, TVertexKind::kScreen, corners, 4, indices, 6),
        TDisplayResult::kOk);
    EXPECT_TRUE(OnlyInside(4, 4, 12, 12));
    EXPECT_EQ(Pixel(4, 4), Rgb(0, 255, 0));
    EXPECT_EQ(Pixel(11, 11), Rgb(0, 255, 0));
    // With four vertices the valid indices are 0 to 3, so 4 is the first one out of range, and the
    // draw must report it as an invalid argument.
    const uint16_t bad[3] = {0, 1, 4};
    EXPECT_EQ(mDevice->DrawIndexed(TPrimitive::kTriangleList, TVertexKind::kScreen, corners, 4, bad, 3),
        TDisplayResult::kInvalidArgument);
}

TEST_F(RasterTest, TransformsLightingAndDepth)
{
    std::shared_ptr<TSurface> depth;
    ASSERT_EQ(mSystem.CreateSurface(kSize, kSize, {}, kSurfaceDepth, &depth), TDisplayResult::kOk);
    mTarget->AttachDepth(depth);
    TRenderStates& s = mDevice->States();
    s.mDepthTest = s.mDepthWrite = true;
    s.mClipping = true;
    s.mLighting = true;
    // The lit colour is ambient light times material ambient, plus emissive: (0.5, 0.25, 0) + (0,
    // 0.25, 0.5) gives 0.5 in each channel, which is 128. The two parts differ per channel, so
    // leaving either out would not give an even grey.
    s.mAmbient = {1, 1, 1, 1};
    s.mMaterial.mAmbient = {0.5f, 0.25f, 0, 1};
    s.mMaterial.mEmissive = {0, 0.25f, 0.5f, 1};
    s.mMaterial.mDiffuse = {1, 1, 1, 1};
    ASSERT_EQ(mDevice->Clear(true, 0, true, 1.0f), TDisplayResult::kOk);
    // Identity transforms: clip space is the viewport. A near quad in the
    // left half, then a far one over everything: only the right half takes it.
    TDeviceNormalVertex nearQuad[4] = {{-1, 1, 0.2f, 0, 0, 1, 0, 0}, {0, 1, 0.2f, 0, 0, 1, 0, 0},
        {0, -1, 0.2f, 0, 0, 1, 0, 0}, {-1, -1, 0.2f, 0, 0, 1, 0, 0}};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleFan, TVertexKind::kLit, nearQuad, 4), TDisplayResult::kOk);
    EXPECT_EQ(Pixel(5, 5), Rgb(128, 128, 128));
    // Turns lighting off so that the next quads show their own vertex colours.
    s.mLighting = false;
    TDeviceVertex farQuad[4] = {{-1, 1, 0.6f, 0, 0xFFFF0000, 0, 0, 0}, {1, 1, 0.6f, 0, 0xFFFF0000, 0, 0, 0},
        {1, -1, 0.6f, 0, 0xFFFF0000, 0, 0, 0}, {-1, -1, 0.6f, 0, 0xFFFF0000, 0, 0, 0}};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleFan, TVertexKind::kTransformed, farQuad, 4), TDisplayResult::kOk);
    EXPECT_EQ(Pixel(5, 5), Rgb(128, 128, 128));
    EXPECT_EQ(Pixel(30, 30), Rgb(255, 0, 0));
    // Behind the eye (z < 0) is clipped away.
    TDeviceVertex behind[3] = {{-1, 1, -0.5f, 0, 0xFF00FF00, 0, 0, 0}, {1, 1, -0.5f, 0, 0xFF00FF00, 0, 0, 0},
        {1, -1, -0.5f, 0, 0xFF00FF00, 0, 0, 0}};
    // Without the depth test, only clipping can keep this triangle off the target. The pixel
    // checked lies inside its upper right half, so it would turn green if the triangle were drawn.
    s.mDepthTest = false;
    ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kTransformed, behind, 3), TDisplayResult::kOk);
    EXPECT_EQ(Pixel(40, 5), Rgb(255, 0, 0));
}

// A frame's depth clear is owed to the first draw that tests depth: 2-D
// drawing leaves the buffer as it was, the depth-tested draw finds it
// cleared, and a clear of another area carries out the one still waiting.
TEST_F(RasterTest, DepthClearWaitsForADepthTestedDraw)
{
    std::shared_ptr<TSurface> depth;
    ASSERT_EQ(mSystem.CreateSurface(kSize, kSize, {}, kSurfaceDepth, &depth), TDisplayResult::kOk);
    mTarget->AttachDepth(depth);
    constexpr uint32_t kNear = 0x3E4CCCCD; // 0.2
    const auto depthAt = [&](int x, int y) { return ReadPixel(depth->Bits() + y * depth->Pitch() + x * 4, 4); };
    // Starts the buffer nearer than anything drawn later. The quad at 0.6 fails against 0.2, so it
    // can appear only if the pending clear to 1.0 was carried out first.
    depth->Fill(nullptr, kNear);

    ASSERT_EQ(mDevice->Clear(false, 0, true, 1.0f), TDisplayResult::kOk);
    DrawRect(0, 0, 8, 8, 0xFF00FF00);
    EXPECT_EQ(depthAt(4, 4), kNear);
    EXPECT_EQ(Pixel(4, 4), Rgb(0, 255, 0));

    TRenderStates& s = mDevice->States();
    s.mDepthTest = s.mDepthWrite = true;
    TDeviceVertex far[4] = {{0, 0, 0.6f, 1, 0xFFFF0000, 0, 0, 0}, {16, 0, 0.6f, 1, 0xFFFF0000, 0, 0, 0},
        {16, 16, 0.6f, 1, 0xFFFF0000, 0, 0, 0}, {0, 16, 0.6f, 1, 0xFFFF0000, 0, 0, 0}};
    ASSERT_EQ(mDevice->Draw(TPrimitive::kTriangleFan, TVertexKind::kScreen, far, 4), TDisplayResult::kOk);
    EXPECT_EQ(Pixel(4, 4), Rgb(255, 0, 0));
    // This position lies outside the 16 by 16 quad, which shows that the clear covered the whole
    // buffer and not just the pixels drawn.
    EXPECT_EQ(depthAt(20, 20), 0x3F800000u); // 1.0

    depth->Fill(nullptr, kNear);
    s.mDepthTest = s.mDepthWrite = false;
    ASSERT_EQ(mDevice->Clear(false, 0, true, 1.0f), TDisplayResult::kOk);
    // The viewport limits what a clear covers, so shrinking it makes the next clear differ in area
    // from the waiting one. The waiting clear then has to run over the full target it was asked
    // for.
    ASSERT_EQ(mDevice->SetViewport({0, 0, 8, 8}), TDisplayResult::kOk);
    ASSERT_EQ(mDevice->Clear(false, 0, true, 0.5f), TDisplayResult::kOk);
    EXPECT_EQ(depthAt(20, 20), 0x3F800000u);
    EXPECT_EQ(depthAt(4, 4), 0x3F800000u); // the second clear still waits
}

TEST_F(RasterTest, SixteenBitTargetsAndTextures)
{
    std::shared_ptr<TSurface> target;
    ASSERT_EQ(mSystem.CreateSurface(8, 8, TPixelFormat::Rgb565(), kSurfaceRenderTarget, &target), TDisplayResult::kOk);
    TRenderDevice device(target);
    device.States() = mDevice->States();
    device.States().mBlend = true;
    device.States().mSrcBlend = TBlendFactor::kSrcAlpha;
    device.States().mDstBlend = TBlendFactor::kInvSrcAlpha;
    // Opaque red and clear white, kept in the 4-bit layout.
    device.SetTexture(MakeTexture(2, 1, {0xFFFF0000, 0x00FFFFFF}, TPixelFormat::Argb4444()));
    // Covers pixels 0 and 1 of the top row, one per texel. The target is not filled first, so the
    // check on the second pixel relies on a new surface starting at zero.
    TDeviceVertex q[4] = {V(-0.5f, -0.5f, 0, 0), V(1.5f, -0.5f, 1, 0), V(1.5f, 0.5f, 1, 1), V(-0.5f, 0.5f, 0, 1)};
    ASSERT_EQ(device.Draw(TPrimitive::kTriangleFan, TVertexKind::kScreen, q, 4), TDisplayResult::kOk);
    // Full red in the 5-6-5 layout is 31 << 11 = 0xF800. At two bytes per pixel, the next check
    // reads pixel 1.
    EXPECT_EQ(ReadPixel(target->Bits(), 2), 0xF800u);
    EXPECT_EQ(ReadPixel(target->Bits() + 2, 2), 0u);
}

TEST_F(RasterTest, InjectedDrawFailureLeavesTheTarget)
{
    // The armed failure is used up by one draw: the first call returns it and leaves the target
    // unchanged, which the empty box checks, and the same call then succeeds.
    TDisplayFaults::Arm(TFaultSite::kDraw, TDisplayResult::kOutOfVideoMemory);
    TDeviceVertex q[3] = {V(0, 0, 0, 0), V(10, 0, 0, 0), V(0, 10, 0, 0)};
    EXPECT_EQ(mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, q, 3), TDisplayResult::kOutOfVideoMemory);
    EXPECT_TRUE(OnlyInside(0, 0, 0, 0));
    EXPECT_EQ(mDevice->Draw(TPrimitive::kTriangleList, TVertexKind::kScreen, q, 3), TDisplayResult::kOk);
}

TEST_F(RasterTest, HostileVerticesDrawNothingOutsideAndDoNotFail)
{
    const float nan = std::nanf(""), huge = 1e30f;
    mDevice->SetTexture(MakeTexture(2, 2, {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}));
    mDevice->States().mFilter = TTextureFilter::kLinear;
    mDevice->States().mAddressU = TTextureAddress::kWrap;
    // Not-a-number and huge values appear in positions and in texture coordinates. The last set is
    // a sliver 0.01 pixels wide whose u climbs by 1e9 across it, a slope of about 1e11 per pixel,
    // which the wrap mode and linear filter still have to turn into valid texel positions.
    const TDeviceVertex cases[][3] = {
        {V(nan, 0, 0, 0), V(10, 0, 0, 0), V(0, 10, 0, 0)},
        {V(-huge, -huge, 0, 0), V(huge, -huge, 1e20f, 0), V(-huge, huge, 0, nan)},
        {V(0, 0, nan, nan, 0xFFFFFFFF), V(40, 0, huge, -huge), V(0, 40, 0, 0)},
        {V(5, 5, 0, 0), V(5.01f, 5, 1e9f, 0), V(5, 40, 0, 1e9f)},
    };
    // The same three vertices serve as one triangle, two joined lines and three points, so each
    // kind of drawing meets every bad value. Such input is expected to return kOk, not an error.
    for (TPrimitive primitive : {TPrimitive::kTriangleList, TPrimitive::kLineStrip, TPrimitive::kPointList}) {
        for (const auto& vertices : cases)
            EXPECT_EQ(mDevice->Draw(primitive, TVertexKind::kScreen, vertices, 3), TDisplayResult::kOk);
    }
}
