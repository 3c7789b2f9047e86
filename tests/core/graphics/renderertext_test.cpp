/*
 * Checks text drawing through the renderer by reading back pixels. The fixture builds text blocks,
 * draws them either into a render target as lines or straight into a texture in software, and
 * copies the result into a plain array that CompareImages judges channel by channel. The tests
 * share this path and vary what stands on the other side: expected single pixels, the second way
 * of drawing, an earlier frame of the same block, or a stored picture. Drawing calls nest, with
 * the target or frame begun first and 2d mode inside it, and they are ended in reverse order
 * before pixels are read.
 */
#include "core/graphics/minivecdraw.h"
#include "core/graphics/renderer.h"
#include "core/graphics/textblock.h"

#include "tests/core/graphics/displayfixture.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace {

using TBlock = std::unique_ptr<TTextBlock, void (*)(TTextBlock*)>;

class RendererTextTest : public TDisplayTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the next line already works on mRenderer.
        TDisplayTest::SetUp();
        mRenderer->SetUpVecDraw();
    }

    // The block comes from TTextBlock::Create as a raw pointer, so the handle carries
    // TTextBlock::Delete and frees it with its own counterpart when a test ends or returns early.
    static TBlock MakeBlock(const char* text, int width, int height, int size)
    {
        return {TTextBlock::Create(text, width, height, 0, "__DEFAULT", size, TColor(1, 1, 1, 1)), TTextBlock::Delete};
    }

    // A texture of the given size holding the background colour.
    std::shared_ptr<TTexture> Canvas(int width, int height)
    {
        auto canvas = TTexture::CreateBlank(width, height, true);
        EXPECT_NE(canvas, nullptr);
        // A failed creation is recorded as a test failure but null is still returned, so callers
        // test the pointer before using it.
        if (canvas)
            mRenderer->FillRect(TRect(0, 0, width, height), kBackground, canvas);
        return canvas;
    }

    // Draws the block through the renderer's line drawing into a render
    // target holding the background colour.
    std::shared_ptr<TTexture> DrawThroughRenderer(TTextBlock& block, int width, int height)
    {
        auto canvas = Canvas(width, height);
        // The order matters: when the canvas is null the render target is not begun. After a
        // failure the caller gets either null or a canvas that still holds just the background.
        if (!canvas || !mRenderer->BeginRenderTarget(canvas, 2)) {
            ADD_FAILURE() << "no render target";
            return canvas;
        }
        EXPECT_TRUE(mRenderer->Begin2d());
        block.DrawInRect(TRect(0, 0, width, height), 1.0f, 0.0f, 1.0f, nullptr);
        mRenderer->End2d();
        mRenderer->EndRenderTarget();
        return canvas;
    }

    // Returns the pixels row by row without padding, so pixel (x, y) is found at y * width + x
    // whatever the texture's pitch is. Alpha is forced to 0xFF, which leaves colour as the one
    // thing two images can differ in. A texture that cannot be locked gives an empty vector and a
    // recorded failure.
    std::vector<uint32_t> Pixels(TTexture& texture)
    {
        std::vector<uint32_t> out;
        uint32_t* pixels = nullptr;
        int pitch = 0;
        if (!texture.LockPixels(pixels, pitch)) {
            ADD_FAILURE() << "texture cannot be locked";
            return out;
        }
        for (int y = 0; y < texture.GetHeight(); ++y) {
            // The pitch indexes a uint32_t pointer, so it counts pixels and not bytes. It may be
            // larger than the width.
            for (int x = 0; x < texture.GetWidth(); ++x)
                out.push_back(pixels[static_cast<size_t>(y) * pitch + x] | 0xFF000000u);
        }
        texture.UnlockPixels();
        return out;
    }

    // Red is about 26 of 255 here, far below the 200 above which the tests count a pixel as text.
    static constexpr TColor kBackground{0.1f, 0.12f, 0.2f, 1.0f};
};

// Shift 16 picks red, 8 green and 0 blue. For 0x2050FF and shift 16 the result is 0x20, that is
// 32.
int Channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Takes the worst channel and not the sum, so a tolerance bounds each channel by itself. Between
// 0x102030 and 0x122028 the channels differ by 8, 0 and 2, which gives 8. Alpha is left out.
int LargestChannelDifference(uint32_t a, uint32_t b)
{
    int largest = 0;
    for (int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(Channel(a, shift) - Channel(b, shift)));
    return largest;
}

// Describes how actual differs from expected by more than the tolerance,
// or gives an empty text when it does not.
std::string CompareImages(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& actual, int width,
                          int tolerance)
{
    if (expected.size() != actual.size())
        return "the images differ in size";
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        // The count goes up just for pixels beyond the tolerance, because && skips the increment
        // otherwise. The old count is zero for the first such pixel alone, so first keeps its
        // index.
        if (LargestChannelDifference(expected[i], actual[i]) > tolerance && differing++ == 0)
            first = i;
    }
    if (differing == 0)
        return std::string();
    std::ostringstream text;
    // Index and width give back the coordinates: index 500 in an image 240 wide is (20, 2). They
    // are written before std::hex, which stays in force for the numbers after it.
    text << differing << " pixels differ by more than " << tolerance << " per channel; the first at ("
         << first % width << ", " << first / width << "): expected 0x" << std::hex << (expected[first] & 0xFFFFFF)
         << ", got 0x" << (actual[first] & 0xFFFFFF);
    return text.str();
}

} // namespace

TEST_F(RendererTextTest, CalibratedSpansLightExactlyTheirPixels)
{
    TMqMiniVecDraw& draw = GetVecDraw();
    // Fails just when the three offsets hold these values together; a single one of them may well
    // match after a calibration.
    EXPECT_FALSE(draw.mStartOffset == -0.75f && draw.mEndOffset == -0.75f && draw.mYOffset == 0.25f)
        << "the calibration found no offsets";

    // A square of one pixel at (10, 20): covered fully, its right neighbour
    // by the inclusive end quarter, nothing else.
    auto canvas = TTexture::CreateBlank(32, 32, true);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(mRenderer->BeginRenderTarget(canvas, 0));
    mRenderer->FillRect(TRect(0, 0, 32, 32), TColor(0, 0, 0, 1), nullptr);
    ASSERT_TRUE(mRenderer->Begin2d());
    // The pen state is set by hand to unit scale, no rotation, no slant and no stroke, so that
    // path units reach the pixels unchanged and the expected pixels can be worked out exactly.
    draw.mScaleX = draw.mScaleY = 1.0f;
    draw.mCos = 1.0f;
    draw.mSin = 0.0f;
    draw.mItalic = false;
    draw.mStrokeWidth[0] = draw.mStrokeWidth[1] = 0.0f;
    draw.SetColour(1, TColor(1, 1, 1, 1), 1.0f);
    draw.Begin(10, 20, nullptr);
    // Path units are quarter pixels, so 4 by 4 units make one pixel. Its corner lies at the pen
    // position given to Begin.
    FillRectanglePath(draw, 0, 0, 4, 4, 0, 0);
    draw.End();
    mRenderer->End2d();
    mRenderer->EndRenderTarget();

    const std::vector<uint32_t> pixels = Pixels(*canvas);
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 32 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(10, 20), 0xFFFFFFu);
    EXPECT_GT(at(11, 20), 0u);
    // The coverage is grey, so comparing the packed colours as integers compares their brightness:
    // the neighbour is lit, but to less than half.
    EXPECT_LT(at(11, 20), 0x808080u);
    // These are the left neighbour, the second pixel to the right, the ones above and below, and
    // the lower right diagonal. A wrong offset in any of these directions lights one of them.
    for (auto [x, y] : {std::pair{9, 20}, {12, 20}, {10, 19}, {10, 21}, {11, 21}})
        EXPECT_EQ(at(x, y), 0u) << x << "," << y;
}

// The same text blended into a locked texture in software and drawn as lines
// through the renderer comes out the same.
TEST_F(RendererTextTest, TextureTargetMatchesRendererDrawing)
{
    TBlock block = MakeBlock("Hello <b>bold</b> <i>world</i>", 240, 40, 20);
    auto drawn = DrawThroughRenderer(*block, 240, 40);
    auto blended = Canvas(240, 40);
    ASSERT_TRUE(drawn && blended);
    // The arguments equal those in DrawThroughRenderer except for the last. Passing a texture
    // there selects the software blending instead of the renderer.
    block->DrawInRect(TRect(0, 0, 240, 40), 1.0f, 0.0f, 1.0f, blended.get());

    const std::vector<uint32_t> expected = Pixels(*drawn);
    const std::vector<uint32_t> actual = Pixels(*blended);
    size_t lit = 0;
    // Adds 1 for each pixel whose red exceeds 200. Without this count, two images holding nothing
    // but background would compare as equal and the test would pass with no text drawn.
    for (uint32_t pixel : actual)
        lit += Channel(pixel, 16) > 200;
    EXPECT_GT(lit, 100u) << "no text was drawn";
    const std::string difference = CompareImages(expected, actual, 240, 2);
    EXPECT_TRUE(difference.empty()) << difference;
}

// A block drawn alike frame after frame is drawn from the second frame on as
// one picture, which lights what its glyphs light (a step of rounding apart
// where two spans cover a pixel), and stays drawn so without a span. A
// change of its text, of its alpha or of its place is drawn at once.
TEST_F(RendererTextTest, BlockDrawnAlikeBecomesAPictureThatDrawsAsItsGlyphs)
{
    // Static, so that the drawer below can count without capturing anything.
    static int batches;
    TMqMiniVecDraw& draw = GetVecDraw();
    // Stands in for the usual line drawer and still draws the spans, so a frame's pixels stay
    // meaningful while the count shows whether glyphs were drawn at all.
    draw.SetLineDrawer(
        [](const TVertexArray& lines, void*) {
            ++batches;
            TRenderer::Instance()->SetTexture(nullptr);
            TRenderer::Instance()->DrawVertices(2, lines);
        },
        nullptr);
    constexpr int kWidth = 240, kHeight = 40;
    // The frame's pixels around the block, and how many batches of spans
    // it drew.
    struct TFrame {
        std::vector<uint32_t> mPixels;
        int mBatches = 0;
    };
    // Draws one complete frame and returns its pixels with its batch count. The count is reset on
    // entry and copied into the result, so later frames cannot alter it.
    const auto frame = [&](TTextBlock& block, int left, float alpha) {
        batches = 0;
        TFrame out;
        EXPECT_TRUE(mRenderer->BeginDraw());
        EXPECT_TRUE(mRenderer->Begin2d());
        mRenderer->FillRect(TRect(0, 0, 400, 100), kBackground, nullptr);
        // The block is placed by moving the window; the rectangle passed to DrawInRect stays the
        // same. A change of left therefore reaches the block through the renderer's window alone.
        mRenderer->PushDrawWindow(TRect(left, 30, left + kWidth, 30 + kHeight));
        block.DrawInRect(TRect(0, 0, kWidth, kHeight), 1.0f, 0.0f, alpha, nullptr);
        mRenderer->PopDrawWindow();
        mRenderer->End2d();
        mRenderer->EndDraw();
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 400; ++x)
                out.mPixels.push_back(BackPixel(x, y));
        }
        out.mBatches = batches;
        return out;
    };
    // The reference picture. A new block is made for each call, so this is its first frame and its
    // glyphs are drawn, not a picture kept from earlier. The temporary block lives until frame has
    // returned.
    const auto glyphs = [&](const char* text, int left, float alpha) {
        return frame(*MakeBlock(text, kWidth, kHeight, 20), left, alpha);
    };

    const char* kText = "Hello <b>bold</b> <i>world</i> <outline color=\"2050FF\" size=\"2\">edge</outline>";
    TBlock block = MakeBlock(kText, kWidth, kHeight, 20);
    const TFrame first = frame(*block, 20, 1.0f);
    EXPECT_GT(first.mBatches, 0);
    size_t lit = 0;
    for (uint32_t pixel : first.mPixels)
        lit += Channel(pixel, 16) > 200;
    EXPECT_GT(lit, 100u) << "no text was drawn";
    const TFrame second = frame(*block, 20, 1.0f);
    // No batch of spans while the text is still on screen means that the block came from its
    // picture.
    EXPECT_EQ(second.mBatches, 0);
    std::string difference = CompareImages(first.mPixels, second.mPixels, 400, 1);
    EXPECT_TRUE(difference.empty()) << difference;
    const TFrame third = frame(*block, 20, 1.0f);
    EXPECT_EQ(third.mBatches, 0);
    // Second and third frame both show the picture, so they must agree exactly, without the
    // tolerance of 1 needed against the glyphs.
    EXPECT_EQ(third.mPixels, second.mPixels);

    // Each row after the first differs from the one before it in a single field, so the change
    // that must cause the redraw is known. The first row changes the text drawn by the frames
    // above.
    struct TChange {
        const char* name;
        const char* text;
        int left;
        float alpha;
    } changes[] = {
        {"text", "Goodbye <b>bold</b> world", 20, 1.0f},
        {"alpha", "Goodbye <b>bold</b> world", 20, 0.5f},
        {"place", "Goodbye <b>bold</b> world", 27, 0.5f},
    };
    for (const TChange& change : changes) {
        SCOPED_TRACE(change.name);
        block->SetText(change.text);
        const TFrame changed = frame(*block, change.left, change.alpha);
        EXPECT_GT(changed.mBatches, 0);
        // Exact equality holds because both sides are drawn from glyphs. A stale picture would
        // show the old text, alpha or place here.
        EXPECT_EQ(changed.mPixels, glyphs(change.text, change.left, change.alpha).mPixels);
    }
    mRenderer->SetUpVecDraw();
}

TEST_F(RendererTextTest, StatisticsOverlayShowsRedTextOnBlack)
{
    // The first toggle switches the overlay on and the one at the end switches it back. The
    // returned values, false and then true, follow that pair.
    EXPECT_FALSE(mRenderer->ToggleDebugOverlay());
    // Nothing is drawn between the two calls, so the text found below is the overlay's own.
    ASSERT_TRUE(mRenderer->BeginDraw());
    mRenderer->EndDraw();
    EXPECT_FALSE(mRenderer->IsIn2d());

    size_t red = 0;
    size_t other = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 300; ++x) {
            const uint32_t pixel = BackPixel(x, y);
            // Strong pure red counts as text, and a pixel with some green counts as foreign. A dim
            // red such as 0x400000 falls into neither group, so softened glyph edges do not upset
            // the test.
            if (Channel(pixel, 16) > 128 && Channel(pixel, 8) == 0 && Channel(pixel, 0) == 0)
                ++red;
            else if ((pixel & 0xFFFFFF) != 0 && Channel(pixel, 8) != 0)
                ++other;
        }
    }
    EXPECT_GT(red, 200u);
    EXPECT_EQ(other, 0u);
    EXPECT_TRUE(mRenderer->ToggleDebugOverlay());
}

// A marked-up paragraph drawn headless through the renderer against its
// stored picture. When it differs, the picture drawn is written to a
// temporary file so it can be inspected (and, when right, stored).
TEST_F(RendererTextTest, MarkedUpParagraphMatchesGoldenImage)
{
    constexpr int kWidth = 360;
    constexpr int kHeight = 150;
    // Wider than the 2 used between two drawings made in the same run, since the other side is a
    // stored picture.
    constexpr int kTolerance = 6;
    TBlock block = MakeBlock("<center><b>Harvest report</b></center>"
                             "The <font color=\"FF9030\">orchard</font> gave <i>forty</i> crates, "
                             "<u>twice</u> as many as last year. "
                             "<outline color=\"2050FF\" size=\"2\">Well done!</outline>"
                             "<br><right>See the <a id=\"ledger\" color=\"60D0FF\">ledger</a> "
                             "or the <a id=\"map\" color=\"FF60D0\">map</a></right>",
                             kWidth - 20, kHeight - 20, 18);
    // Set before drawing, so one of the two links is drawn hovered and the other plain.
    block->mHoverLink = "ledger";
    auto canvas = Canvas(kWidth, kHeight);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(mRenderer->BeginRenderTarget(canvas, 2));
    ASSERT_TRUE(mRenderer->Begin2d());
    // Leaves a margin of 10 pixels around the block, which is why its size and rectangle are 20
    // smaller than the canvas.
    mRenderer->PushDrawWindow(TRect(10, 10, kWidth - 10, kHeight - 10));
    block->DrawInRect(TRect(0, 0, kWidth - 20, kHeight - 20), 1.0f, 0.0f, 1.0f, nullptr);
    mRenderer->PopDrawWindow();
    mRenderer->End2d();
    mRenderer->EndRenderTarget();
    const std::vector<uint32_t> actual = Pixels(*canvas);

    // MQ_SOURCE_DIR has to be a string literal, because it is joined to its neighbours at compile
    // time.
    const std::string golden = "::" MQ_SOURCE_DIR "/tests/core/graphics/images/textparagraph.png";
    auto expectedTexture = TTexture::Get(golden.c_str());
    // The text starts out as a failure and is replaced once a picture of the right size is loaded.
    // A picture of another size is therefore reported with this message too.
    std::string difference = "the golden image " + golden + " cannot be read";
    if (expectedTexture && expectedTexture->GetWidth() == kWidth && expectedTexture->GetHeight() == kHeight)
        difference = CompareImages(Pixels(*expectedTexture), actual, kWidth, kTolerance);
    if (difference.empty())
        return;
    // Saved in the test's user folder, then kept where it outlives the test.
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() / ("textparagraph-actual-" + std::to_string(getpid()) + ".png");
    // With an error code the copy reports failure by returning false instead of throwing, so the
    // comparison result is still reported.
    std::error_code error;
    // Saving comes first because the copy reads the file it writes; when saving fails, the copy is
    // not tried.
    const bool saved = canvas->Save("user:textparagraph.png", 1.0f) &&
                       std::filesystem::copy_file(mFolder / "user/textparagraph.png", written,
                                                  std::filesystem::copy_options::overwrite_existing, error);
    ADD_FAILURE() << "The paragraph differs from its golden image: " << difference << ". "
                  << (saved ? "The image drawn is " + written.string() : std::string("The image drawn could not be saved."));
}
