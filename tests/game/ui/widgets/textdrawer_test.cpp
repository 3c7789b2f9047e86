// The glyph-strip text drawer: layouts by frame count, measuring, drawing
// with blanks, signs and unknown characters, centred and coloured, against
// synthetic glyph fonts.
#include "core/graphics/animatedtexture.h"
#include "core/graphics/imagefile.h"
#include "core/graphics/renderer.h"
#include "game/ui/widgets/textdrawer.h"
#include "tests/game/ui/screenfixture.h"
#include "tests/support/goldenimage.h"

#include <string>
#include <vector>

namespace {

constexpr int kGlyphHeight = 9;

// Frame i of every synthetic font is 4 + i pixels wide: opaque white but for
// its top i % 7 rows and its last column, so that frames tell apart.
int GlyphWidth(int frame)
{
    return 4 + frame;
}

bool GlyphOpaque(int frame, int x, int y)
{
    return y >= frame % 7 && x < GlyphWidth(frame) - 1;
}

class TextDrawerTest : public TScreenTest {
protected:
    // A glyph font of `frames` frames side by side in one strip, each with
    // the registration point given.
    std::shared_ptr<TAnimatedTexture> MakeFont(int frames, int regX = 0, int regY = 0)
    {
        const std::string name = "glyphs" + std::to_string(frames);
        int width = 0;
        for (int i = 0; i < frames; ++i)
            width += GlyphWidth(i);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * kGlyphHeight, 0);
        std::string xml = "<sequence name=\"" + name + "\">\n  <img name=\"" + name + ".png\"/>\n  <framelist>\n";
        for (int i = 0, left = 0; i < frames; left += GlyphWidth(i), ++i) {
            for (int y = 0; y < kGlyphHeight; ++y) {
                for (int x = 0; x < GlyphWidth(i); ++x) {
                    if (GlyphOpaque(i, x, y))
                        pixels[static_cast<size_t>(y) * width + left + x] = 0xFFFFFFFFu;
                }
            }
            xml += "    <frame x=\"" + std::to_string(left) + "\" y=\"0\" w=\"" + std::to_string(GlyphWidth(i))
                   + "\" h=\"" + std::to_string(kGlyphHeight) + "\" regx=\"" + std::to_string(regX) + "\" regy=\""
                   + std::to_string(regY) + "\"/>\n";
        }
        xml += "  </framelist>\n</sequence>\n";
        const std::filesystem::path folder = mFolder.Path() / "glyphs";
        std::filesystem::create_directories(folder);
        const std::filesystem::path image = folder / (name + ".png");
        EXPECT_TRUE(SavePng(TString("::").Concat(image.c_str()), pixels.data(), width, kGlyphHeight, width * 4));
        mFolder.Write("glyphs/" + name + ".xml", xml);
        const std::string path = "::" + (folder / (name + ".xml")).string();
        std::shared_ptr<TAnimatedTexture> font = TAnimatedTexture::Get(path.c_str());
        EXPECT_NE(font, nullptr) << Log();
        EXPECT_EQ(font ? font->GetFrameCount() : 0, frames);
        return font;
    }

    // Draws on a black back buffer in 2-D mode and reads it back.
    template <class F>
    std::vector<uint32_t> Drawn(F draw, int width, int height)
    {
        TRenderer* renderer = TRenderer::Instance();
        renderer->PushViewport(TRect(0, 0, 800, 600));
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->FillRect(TRect(0, 0, 800, 600), TColor(0, 0, 0, 1), nullptr);
        EXPECT_TRUE(renderer->Begin2d());
        draw();
        renderer->End2d();
        std::vector<uint32_t> pixels = ReadBackBuffer(width, height);
        TPlatform::Instance()->EndDraw(false);
        renderer->EndDraw();
        renderer->PopViewport();
        return pixels;
    }

    static bool Lit(const std::vector<uint32_t>& pixels, int width, int x, int y)
    {
        return (pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFFu) != 0;
    }
};

int Sum(std::initializer_list<int> frames)
{
    int width = 0;
    for (int frame : frames)
        width += GlyphWidth(frame);
    return width;
}

} // namespace

TEST_F(TextDrawerTest, TheFrameCountChoosesTheLayoutThatMeasuresTheText)
{
    struct Case {
        int frames;
        const char* text;
        bool wide;
        int width;
    };
    const Case cases[] = {
        {14, "1,234", false, Sum({1, 11, 2, 3, 4})},
        // Signs are drawn but take no room when measured.
        {14, "+25", false, Sum({2, 5})},
        {14, "-0.5", false, Sum({0, 10, 5})},
        // Blanks and unknown characters are skipped.
        {14, "1 $A2", false, Sum({1, 2})},
        {14, "", false, 0},
        // A blank of the 20-frame layout counts as the plus sign.
        {20, "1 2", false, Sum({1, 19, 2})},
        {20, "no appeal", false, Sum({16, 17, 19, 10, 18, 18, 13, 10, 14})},
        {20, "-5+", false, Sum({15, 5, 19})},
        {21, "score 10", false, Sum({4, 0, 2, 3, 1, 19, 6, 5})},
        {21, "i,.-+", false, Sum({19, 15, 16, 17, 18})},
        {23, "+5 appeal", true, Sum({20, 5, 22, 10, 19, 19, 14, 10, 15})},
        {23, "scores n,.-", true, Sum({22, 11, 18, 21, 14, 22, 22, 17, 12, 13, 16})},
        // The wide layout whatever the frame count.
        {14, "12", true, Sum({1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " \"" + c.text + "\"");
        ui::CTextDrawer drawer;
        drawer.SetFont(MakeFont(c.frames));
        int width = -1;
        int height = -1;
        if (c.wide)
            drawer.MeasureWide(c.text, width, height);
        else
            drawer.Measure(c.text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, kGlyphHeight);
    }
    // Without a font there is nothing to measure or draw.
    ui::CTextDrawer empty;
    int width = -1;
    int height = -1;
    empty.Measure("12", width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    empty.Draw(10, 10, "12", 1.0f, 1.0f, true);
}

TEST_F(TextDrawerTest, ASignIsDrawnFirstButTheTextIsCentredOnItsDigits)
{
    ui::CTextDrawer drawer;
    drawer.SetFont(MakeFont(14));
    constexpr int kWidth = 200;
    const std::vector<uint32_t> pixels = Drawn([&] { drawer.Draw(100, 50, "+25", 1.0f, 1.0f, true); }, kWidth, 100);
    // Centred on "25" only: the pen starts half its width left, half a glyph
    // height up, with the sign's frame 13.
    const int left = 100 - Sum({2, 5}) / 2;
    const int top = 50 - kGlyphHeight / 2;
    struct Case {
        int x;
        int y;
        bool lit;
    };
    const Case cases[] = {
        {left - 1, top + 8, false},
        {left, top + 8, true},
        // Frame 13 leaves its top six rows empty; frame 2 only two.
        {left, top + 5, false},
        {left, top + 6, true},
        {left + GlyphWidth(13), top + 2, true},
        {left + GlyphWidth(13), top + 1, false},
        {left + GlyphWidth(13) + GlyphWidth(2), top + 5, true},
        {left + Sum({13, 2, 5}), top + 8, false},
        {left, top + kGlyphHeight, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lit(pixels, kWidth, c.x, c.y), c.lit) << c.x << "," << c.y;
}

TEST_F(TextDrawerTest, BlanksAndUnknownCharactersMoveThePenAsTheLayoutSays)
{
    constexpr int kWidth = 200;
    struct Case {
        int frames;
        const char* text;
        // Where the second "1" starts when drawn from x = 10.
        int second;
    };
    const Case cases[] = {
        // A blank of the 20-frame layout advances by the width of frame 1.
        {20, "1 1", 10 + 2 * GlyphWidth(1)},
        {21, "1 1", 10 + Sum({6, 19})},
        {14, "1 1", 10 + Sum({1})},
        {14, "1$A1", 10 + Sum({1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " \"" + c.text + "\"");
        ui::CTextDrawer drawer;
        drawer.SetFont(MakeFont(c.frames));
        const std::vector<uint32_t> pixels = Drawn([&] { drawer.Draw(10, 20, c.text, 1.0f, 1.0f, false); }, kWidth, 40);
        EXPECT_TRUE(Lit(pixels, kWidth, c.second, 28));
        EXPECT_FALSE(Lit(pixels, kWidth, c.second - 1, 28));
    }

    // An empty text draws nothing, centred or not.
    ui::CTextDrawer drawer;
    drawer.SetFont(MakeFont(14));
    const std::vector<uint32_t> pixels = Drawn(
        [&] {
            drawer.Draw(100, 20, "", 1.0f, 1.0f, true);
            drawer.DrawColoured(100, 20, "", 1.0f, 2.0f, TColor(1, 0, 0, 1), true);
        },
        kWidth, 40);
    for (int i = 0; i < kWidth * 40; ++i)
        ASSERT_FALSE(Lit(pixels, kWidth, i % kWidth, i / kWidth)) << i;
}

TEST_F(TextDrawerTest, NumbersOfEveryLayoutScaledCentredAndColoured)
{
    ui::CTextDrawer fourteen;
    fourteen.SetFont(MakeFont(14));
    ui::CTextDrawer twenty;
    twenty.SetFont(MakeFont(20));
    ui::CTextDrawer other;
    other.SetFont(MakeFont(21, 1, 0));
    ui::CTextDrawer wide;
    wide.SetFont(MakeFont(23, 0, 2));
    constexpr int kWidth = 320;
    constexpr int kHeight = 140;
    const std::vector<uint32_t> pixels = Drawn(
        [&] {
            fourteen.Draw(160, 15, "+1,234", 1.0f, 1.5f, true);
            fourteen.Draw(20, 15, "-0.5", 0.5f, 1.0f, false);
            twenty.Draw(160, 45, "no appeal", 1.0f, 1.5f, true);
            other.Draw(160, 75, "score 1,234", 1.0f, 1.5f, true);
            wide.DrawColoured(160, 105, "+5 appeal", 1.0f, 1.5f, TColor(1.0f, 0.5f, 0.0f, 1.0f), true);
            wide.DrawColoured(160, 128, "-12 scores", 0.75f, 1.0f, TColor(0.2f, 0.6f, 1.0f, 1.0f), true);
        },
        kWidth, kHeight);
    ExpectGoldenImage("tests/game/ui/images/textdrawer.png", pixels, kWidth, kHeight, 3, MQ_BUILD_DIR);
}
