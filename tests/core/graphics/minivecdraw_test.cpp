/*
 * Checks how TMqMiniVecDraw turns filled paths into anti-aliased horizontal spans. Paths are given
 * in quarter pixels between Begin and End, and the coverage of each pixel becomes the alpha of its
 * span. Without a target the spans go to the line drawer callback, which here collects them; with
 * a target they are blended into its locked pixels. Further tests cover the glyph cache, broken
 * path data, the calibration of line ends on a render device and the total coverage compared with
 * FreeType.
 */
#include "core/graphics/minivecdraw.h"

#include <gtest/gtest.h>

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/graphics/vectorfont.h"
#include "port/display/device.h"
#include "port/display/surface.h"
#include "tests/core/graphics/fontfixture.h"

namespace {

struct CapturedSpan {
    float x0, x1, y;
    uint32_t colour;
};

// Each pair of vertices is one horizontal line, so y and colour are read from the first of the
// two. The loop condition leaves out an odd vertex at the end.
void Capture(const TVertexArray& lines, void* context)
{
    auto* out = static_cast<std::vector<CapturedSpan>*>(context);
    const auto* v = static_cast<const TVertex*>(lines.GetVertices());
    for (int i = 0; i + 1 < lines.GetCount(); i += 2)
        out->push_back({v[i].x, v[i + 1].x, v[i].y, v[i].diffuse.mValue});
}

class MiniVecDrawTest : public ::testing::Test {
protected:
    // The context is the address of mSpans, so Capture writes into the fixture's own list.
    MiniVecDrawTest() { mDraw.SetLineDrawer(Capture, &mSpans); }

    std::vector<CapturedSpan> Draw(const uint8_t* path, size_t size, int x, int y)
    {
        // Capture only appends, so spans of an earlier draw have to go first. The result is
        // returned as a copy, which lets a test compare two draws.
        mSpans.clear();
        mDraw.Begin(0, 0, nullptr);
        mDraw.DrawPath(path, size, x, y);
        mDraw.End();
        return mSpans;
    }

    TMqMiniVecDraw mDraw;
    std::vector<CapturedSpan> mSpans;
};

TEST_F(MiniVecDrawTest, InclusiveStretchEnds)
{
    // A 4 x 4 quarter-pixel square: every sub-row covers quarter positions
    // 0 to 4 inclusive, so the first pixel gains 4 a row and the next 1.
    mDraw.SetColour(1, TColor(1, 1, 1, 1), 1.0f);
    mDraw.Begin(10, 20, nullptr);
    FillRectanglePath(mDraw, 0, 0, 4, 4, 0, 0);
    mDraw.End();
    ASSERT_EQ(mSpans.size(), 2u);
    EXPECT_FLOAT_EQ(mSpans[0].x0, 10.25f);
    EXPECT_FLOAT_EQ(mSpans[0].x1, 11.25f);
    EXPECT_FLOAT_EQ(mSpans[0].y, 20.25f);
    EXPECT_EQ(mSpans[0].colour >> 24, 255u);
    EXPECT_FLOAT_EQ(mSpans[1].x0, 11.25f);
    // Four sub-rows give the first pixel 4 * 4 = 16 of 16, full alpha, and the next 4 * 1 = 4 of
    // 16: 4 * 255 / 16 = 63.75, cut to 63.
    EXPECT_EQ(mSpans[1].colour >> 24, 63u);  // level 4 of 16
}

TEST_F(MiniVecDrawTest, GlyphCacheByPhaseScaleAndStyle)
{
    TVectorFont font(MakeFixedWidthFont());
    const int a = font.FindGlyph('A');
    const uint8_t* path = font.GetGlyphPath(a);
    const size_t size = font.GetGlyphPathSize(a);
    mDraw.mScaleX = mDraw.mScaleY = 4.0f;

    // Cache sizes are compared with this starting count, so the test does not depend on the cache
    // being empty.
    const size_t before = mDraw.GetCacheEntryCount();
    const auto first = Draw(path, size, 0, 0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(mDraw.GetCacheEntryCount(), before + 1);

    // Four quarter pixels on: the same phase, replayed one pixel over.
    const auto replay = Draw(path, size, 4, 0);
    EXPECT_EQ(mDraw.GetCacheEntryCount(), before + 1);
    ASSERT_EQ(replay.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // The phase is the position within a pixel, so x = 4 and x = 0 share phase 0 and differ by
        // one whole pixel. The cached spans are moved, not rasterised again.
        EXPECT_FLOAT_EQ(replay[i].x0, first[i].x0 + 1.0f);
        EXPECT_FLOAT_EQ(replay[i].y, first[i].y);
    }

    // One quarter pixel on: another phase, rasterised again.
    Draw(path, size, 1, 0);
    EXPECT_EQ(mDraw.GetCacheEntryCount(), before + 2);

    // A new colour reuses the spans with the current colour.
    mDraw.SetColour(1, TColor(1, 0, 0, 1), 1.0f);
    const auto red = Draw(path, size, 0, 0);
    EXPECT_EQ(mDraw.GetCacheEntryCount(), before + 2);
    ASSERT_EQ(red.size(), first.size());
    EXPECT_NE(red[0].colour, first[0].colour);
    // The top byte is left out because it holds coverage, which varies from span to span.
    EXPECT_EQ(red[0].colour & 0xFFFFFF, 0xFF0000u);

    // The space: no edges, nothing drawn, an empty entry cached.
    const int space = font.FindGlyph(' ');
    EXPECT_TRUE(Draw(font.GetGlyphPath(space), font.GetGlyphPathSize(space), 0, 0).empty());
    EXPECT_EQ(mDraw.GetCacheEntryCount(), before + 3);
}

TEST_F(MiniVecDrawTest, DamagedPathsEndWhereTheDamageStarts)
{
    // A move, fill, one edge, then a command byte that means nothing, then
    // a line command cut off by the end of the buffer.
    const uint8_t path[] = {4, 0, 0, 0, 0, 2, 1, 5, 0, 4, 0, 4, 99, 5, 0};
    EXPECT_TRUE(Draw(path, sizeof path, 0, 0).empty());
    // This buffer is the start of the one above, ending halfway through the operands of its edge.
    // Drawing has to stop at the given size.
    const uint8_t cut[] = {4, 0, 0, 0, 0, 2, 1, 5, 0, 4};
    EXPECT_TRUE(Draw(cut, sizeof cut, 0, 0).empty());
}

// An opaque black image of 16 x 8 pixels in memory. The counters show whether each lock is matched
// by an unlock.
class PixelTarget : public TVecDrawTarget {
public:
    PixelTarget() : mPixels(16 * 8, 0xFF000000u) { }
    bool LockPixels(uint32_t*& pixels, int& pitch, int& width, int& height) override
    {
        pixels = mPixels.data();
        // The pitch counts pixels, not bytes: a row is 16 entries of the 32-bit array.
        pitch = 16;
        width = 16;
        height = 8;
        ++mLocks;
        return true;
    }
    void UnlockPixels() override { ++mUnlocks; }
    std::vector<uint32_t> mPixels;
    int mLocks = 0;
    int mUnlocks = 0;
};

TEST_F(MiniVecDrawTest, SoftwareBlendIntoALockedTarget)
{
    PixelTarget target;
    mDraw.SetColour(1, TColor(1, 1, 1, 1), 1.0f);
    mDraw.Begin(2, 3, &target);
    FillRectanglePath(mDraw, 0, 0, 4, 4, 0, 0);
    mDraw.End();
    EXPECT_EQ(target.mLocks, 1);
    EXPECT_EQ(target.mUnlocks, 1);
    EXPECT_EQ(target.mPixels[3 * 16 + 2], 0xFFFFFFFFu);
    // Coverage 63 of white over black gives 0x3F in each colour channel, while the target's alpha
    // stays at 0xFF.
    EXPECT_EQ(target.mPixels[3 * 16 + 3], 0xFF3F3F3Fu);
    EXPECT_EQ(target.mPixels[3 * 16 + 4], 0xFF000000u);
    EXPECT_EQ(target.mPixels[2 * 16 + 2], 0xFF000000u);
    // With a target given, nothing reaches the line drawer.
    EXPECT_TRUE(mSpans.empty());
}

// Draws calibration lines with the display device, as the renderer does.
bool DrawWithDevice(const TVertexArray& lines, std::vector<uint32_t>& pixels, void* context)
{
    // The context is a pointer to the shared pointer, not to the surface itself, so callers pass
    // the address of their std::shared_ptr.
    auto* surface = static_cast<std::shared_ptr<TSurface>*>(context);
    TRenderDevice device(*surface);
    device.States().mDepthTest = false;
    device.States().mLighting = false;
    device.States().mBlend = true;
    device.States().mSrcBlend = TBlendFactor::kSrcAlpha;
    device.States().mDstBlend = TBlendFactor::kInvSrcAlpha;
    // Coverage travels in the vertex colour's alpha.
    device.States().mAlphaArg1 = kArgDiffuse;
    device.BeginScene();
    device.Clear(true, 0, false, 1.0f);
    device.Draw(TPrimitive::kLineList, TVertexKind::kScreen, lines.GetVertices(), lines.GetCount());
    device.EndScene();
    uint8_t* bits = nullptr;
    int pitch = 0;
    (*surface)->Lock(&bits, &pitch);
    pixels.resize(static_cast<size_t>((*surface)->Width()) * (*surface)->Height());
    // Copied row by row because the pitch of the locked surface is in bytes and may exceed width *
    // 4. The bits are read before Unlock, while the pointer still holds.
    for (int y = 0; y < (*surface)->Height(); ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * (*surface)->Width()], bits + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>((*surface)->Width()) * 4);
    (*surface)->Unlock();
    return true;
}

TEST_F(MiniVecDrawTest, CalibrationWithTheDeviceLineRule)
{
    auto surface = std::make_shared<TSurface>(800, 512, TPixelFormat::Argb8888(),
                                              kSurfaceRenderTarget | kSurfaceSystemMemory, nullptr);
    mDraw.Calibrate(DrawWithDevice, &surface);
    // These three values together stand for a search that found nothing. A single one of them may
    // well be part of a good result.
    EXPECT_FALSE(mDraw.mStartOffset == -0.75f && mDraw.mEndOffset == -0.75f && mDraw.mYOffset == 0.25f)
        << "no combination lit exactly its pixels";

    // With the offsets found, a one-pixel span lights exactly its pixel.
    mDraw.SetColour(1, TColor(1, 1, 1, 1), 1.0f);
    mDraw.Begin(10, 20, nullptr);
    FillRectanglePath(mDraw, 0, 0, 4, 4, 0, 0);
    mDraw.End();
    std::vector<TVertex> vertices;
    for (const CapturedSpan& s : mSpans) {
        // Each span becomes two vertices that differ in x alone; the colour carries the coverage,
        // as in the lines the renderer draws.
        TVertex a;
        a.x = s.x0;
        a.y = s.y;
        a.z = 0.1f;
        a.rhw = 0.5f;
        a.diffuse = TColor32(s.colour);
        TVertex b = a;
        b.x = s.x1;
        vertices.push_back(a);
        vertices.push_back(b);
    }
    std::vector<uint32_t> pixels;
    TVertexArray lines(&vertices[0].x, static_cast<int>(vertices.size()));
    DrawWithDevice(lines, pixels, &surface);
    // Alpha is masked off so that the colours can be compared as plain numbers. The 800 has to
    // match the surface width above.
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 800 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(10, 20), 0xFFFFFFu);
    EXPECT_GT(at(11, 20), 0u);
    // The second pixel has coverage 63 of 255, about a quarter, so it must be lit but stay below
    // half grey.
    EXPECT_LT(at(11, 20), 0x808080u);
    for (auto [x, y] : {std::pair{9, 20}, {12, 20}, {10, 19}, {10, 21}})
        EXPECT_EQ(at(x, y), 0u) << x << "," << y;
}

// The built-in font's coverage against FreeType's own anti-aliased
// rendering of the same glyphs at the same size.
TEST(MiniVecDrawCoverage, BuiltInFontMatchesFreeType)
{
    constexpr int kPixels = 96;       // em size of the comparison
    constexpr float kDesignEm = 160;  // em size of the built-in font's design
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0) {
        FT_Done_FreeType(library);
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    FT_Set_Pixel_Sizes(face, kPixels, kPixels);

    TVectorFont* font = TFontManager::Instance().GetFont("__DEFAULT");
    TMqMiniVecDraw draw;
    std::vector<CapturedSpan> spans;
    draw.SetLineDrawer(Capture, &spans);
    // Path units are quarter pixels, so a design em of 160 at 96 pixels needs 4 * 96 / 160 = 2.4.
    draw.mScaleX = draw.mScaleY = 4.0f * kPixels / kDesignEm;

    double oursTotal = 0;
    double theirsTotal = 0;
    for (unsigned code : {65u, 103u, 87u, 64u, 56u, 115u, 0xE9u}) {
        // Hinting would shift the outlines to the pixel grid and change the area being compared.
        FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
        double theirs = 0;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // Summing coverage as fractions of 255 gives the glyph's area in pixels, whatever its
        // position. The pitch is used for the row step because it can differ from the width.
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x)
                theirs += bitmap.buffer[y * bitmap.pitch + x] / 255.0;
        }
        spans.clear();
        const int glyph = font->FindGlyph(code);
        ASSERT_GE(glyph, 0);
        draw.Begin(0, 0, nullptr);
        draw.DrawPath(font->GetGlyphPath(glyph), font->GetGlyphPathSize(glyph), 0, 0);
        draw.End();
        double ours = 0;
        // The same area from the spans: width in pixels times the alpha fraction.
        for (const CapturedSpan& s : spans)
            ours += (s.x1 - s.x0) * (s.colour >> 24) / 255.0;
        EXPECT_NEAR(ours, theirs, theirs * 0.08) << "glyph " << code;
        oursTotal += ours;
        theirsTotal += theirs;
    }
    // The sum over the glyphs is held to 5 percent, tighter than the 8 percent for a single glyph,
    // so small errors must not all lean the same way.
    EXPECT_NEAR(oursTotal, theirsTotal, theirsTotal * 0.05);
    // The face belongs to the library and is released before it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
