// The recipes' vector canvas: coverage at edges, straight alpha, transforms,
// clips, gradients, layers and seeded noise, checked on the pixels.
#include "tools/mkart/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using mkart::Canvas;
using mkart::Colour;
using mkart::Paint;

Paint Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    Paint paint;
    paint.colour = Colour{r, g, b, a};
    return paint;
}

bool Near(Colour c, Colour expected, int tolerance = 1)
{
    return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
           std::abs(c.b - expected.b) <= tolerance && std::abs(c.a - expected.a) <= tolerance;
}

TEST(CanvasTest, FillsCoverWholePixelsAndBlendTheirEdges)
{
    Canvas canvas(20, 10);
    // The right edge falls at 2 + 10.5 = 12.5, so column 12 is half covered while column 5 is
    // covered whole. Column 1 and row 1 lie just outside.
    canvas.Rectangle(2, 2, 10.5, 6);
    canvas.Fill(Solid(200, 40, 40));
    const mkart::Image image = canvas.ToImage();
    EXPECT_TRUE(Near(image.At(5, 5), Colour{200, 40, 40, 255}));
    EXPECT_EQ(image.At(1, 5).a, 0);
    EXPECT_EQ(image.At(5, 1).a, 0);
    // The half-covered column is half opaque, in the same colour.
    EXPECT_NEAR(image.At(12, 5).a, 128, 2);
    // The pixel's own alpha is replaced by 128, so this check weighs only the colour.
    EXPECT_TRUE(Near(Colour{image.At(12, 5).r, image.At(12, 5).g, image.At(12, 5).b, 128},
                     Colour{200, 40, 40, 128}, 2));
    // A see-through fill reads back in its own colour, not darkened.
    Canvas glass(4, 4);
    glass.Rectangle(0, 0, 4, 4);
    // Multiplied by its alpha, the green would read about 180 * 100 / 255 = 71; the image must
    // give back 180.
    glass.Fill(Solid(90, 180, 30, 100));
    EXPECT_TRUE(Near(glass.ToImage().At(1, 1), Colour{90, 180, 30, 100}, 2));
}

TEST(CanvasTest, TransformsMoveTurnAndMirrorWhatFollows)
{
    Canvas canvas(40, 40);
    canvas.Save();
    canvas.Translate(20, 20);
    // The order matters: moving first makes (20, 20) the centre of the turn. Turning first would
    // send the move itself along the turned axes.
    canvas.Rotate(90);
    // A bar along +x turns to point down.
    canvas.Rectangle(2, -1, 14, 2);
    // The bar spans 2 to 16 along its own x, so once turned it covers columns 19 and 20, rows 22
    // to 35. (20, 30) is inside, and (30, 20), where the unturned bar would lie, stays empty.
    canvas.Fill(Solid(0, 0, 255));
    canvas.Restore();
    canvas.Save();
    // Mirroring about x = 20 sends x to 40 - x, so the centre 5 lands on 35.
    canvas.Mirror(20);
    // A dot on the left lands on the right.
    canvas.Ellipse(5, 5, 3, 3);
    canvas.Fill(Solid(255, 0, 0));
    canvas.Restore();
    // The Restores have undone the earlier transforms, so this is a plain doubling: the rectangle
    // covers x 2 to 6 and y 34 to 38.
    canvas.Scale(2, 2);
    canvas.Rectangle(1, 17, 2, 2);
    canvas.Fill(Solid(0, 255, 0));
    const mkart::Image image = canvas.ToImage();
    EXPECT_EQ(image.At(20, 30).b, 255);
    EXPECT_EQ(image.At(30, 20).a, 0);
    EXPECT_EQ(image.At(35, 5).r, 255);
    EXPECT_EQ(image.At(5, 5).a, 0);
    EXPECT_EQ(image.At(3, 36).g, 255);
    EXPECT_EQ(image.At(1, 36).a, 0);
}

TEST(CanvasTest, ClipsHoldUntilTheirSaveIsRestored)
{
    Canvas canvas(20, 20);
    canvas.Save();
    canvas.Rectangle(0, 0, 10, 20);
    canvas.Clip();
    canvas.Rectangle(0, 0, 20, 10);
    // The clip keeps the left half and the path the top half, so only the top left quarter is
    // painted. (15, 5) would be white without the clip.
    canvas.Fill(Solid(255, 255, 255));
    canvas.Restore();
    // (15, 15) lies outside the old clip, so it is painted only if Restore lifted the clip.
    canvas.Rectangle(0, 10, 20, 10);
    canvas.Fill(Solid(0, 0, 0));
    const mkart::Image image = canvas.ToImage();
    EXPECT_EQ(image.At(5, 5).a, 255);
    EXPECT_EQ(image.At(15, 5).a, 0);
    EXPECT_EQ(image.At(15, 15).a, 255);
}

TEST(CanvasTest, GradientsRunFromStopToStop)
{
    Canvas canvas(100, 40);
    Paint linear;
    linear.kind = Paint::Kind::Linear;
    const double line[] = {0, 0, 100, 0};
    std::copy(std::begin(line), std::end(line), linear.geometry);
    // Halfway along the line red is about 200 / 2 = 100; near the ends it is close to 0 and to
    // 200.
    linear.stops = {{0, Colour{0, 0, 0, 255}}, {1, Colour{200, 100, 0, 255}}};
    canvas.Rectangle(0, 0, 100, 20);
    canvas.Fill(linear);
    Paint radial;
    radial.kind = Paint::Kind::Radial;
    // Two circles, each a centre and a radius: the colours run from the point (50, 30) out to 10
    // pixels around it. Past that the last stop's blue goes on, which is what (5, 30) checks.
    const double circles[] = {50, 30, 0, 50, 30, 10};
    std::copy(std::begin(circles), std::end(circles), radial.geometry);
    radial.stops = {{0, Colour{255, 255, 255, 255}}, {1, Colour{0, 0, 255, 255}}};
    canvas.Rectangle(0, 20, 100, 20);
    canvas.Fill(radial);
    const mkart::Image image = canvas.ToImage();
    EXPECT_LT(image.At(1, 10).r, 8);
    EXPECT_NEAR(image.At(50, 10).r, 100, 4);
    EXPECT_GT(image.At(98, 10).r, 190);
    EXPECT_GT(image.At(50, 30).r, 230);
    EXPECT_LT(image.At(50, 39).r, 20);
    EXPECT_LT(image.At(5, 30).r, 5);
}

TEST(CanvasTest, StrokesFollowThePathAndDashesLeaveGaps)
{
    Canvas canvas(60, 20);
    mkart::StrokeStyle style;
    style.width = 4;
    style.cap = mkart::LineCap::Butt;
    // Ten on and ten off paint x 0 to 10, 20 to 30 and 40 to 50. The width of 4 is split about y =
    // 10, so the line ends at y = 12 and row 14 stays empty.
    style.dashes = {10, 10};
    canvas.MoveTo(0, 10);
    canvas.LineTo(60, 10);
    canvas.Stroke(Solid(0, 0, 0), style);
    const mkart::Image image = canvas.ToImage();
    EXPECT_EQ(image.At(5, 10).a, 255);
    EXPECT_EQ(image.At(15, 10).a, 0);
    EXPECT_EQ(image.At(25, 10).a, 255);
    EXPECT_EQ(image.At(5, 14).a, 0);
}

TEST(CanvasTest, LayersMergeAtTheirOpacityAndMustBeClosed)
{
    Canvas canvas(10, 10);
    canvas.BeginLayer();
    // Overlapping fills inside a layer do not add up: the layer fades whole.
    canvas.Rectangle(0, 0, 10, 10);
    canvas.Fill(Solid(255, 0, 0));
    canvas.Rectangle(0, 0, 5, 10);
    canvas.Fill(Solid(255, 0, 0));
    // Reading while a layer is open throws but leaves the layer as it is, so the EndLayer below
    // still works.
    EXPECT_THROW(canvas.ToImage(), std::runtime_error);
    // Half of 255 rounds to 128. Fading the two fills one by one would leave the overlap at three
    // quarters, about 191.
    canvas.EndLayer(0.5);
    const mkart::Image image = canvas.ToImage();
    EXPECT_NEAR(image.At(2, 5).a, 128, 1);
    EXPECT_NEAR(image.At(7, 5).a, 128, 1);
    EXPECT_THROW(canvas.EndLayer(1), std::runtime_error);
}

TEST(CanvasTest, NoiseIsGrainedWithinItsPathAndTheSameForTheSameSeed)
{
    auto grain = [](uint32_t seed) {
        Canvas canvas(64, 64);
        canvas.Rectangle(0, 0, 32, 64);
        canvas.Noise(Solid(0, 0, 0), 6, seed);
        return canvas.ToImage();
    };
    const mkart::Image a = grain(1), again = grain(1), other = grain(2);
    int low = 255, high = 0, differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            EXPECT_EQ(a.At(x, y).a, again.At(x, y).a);
            if (x >= 32) {
                EXPECT_EQ(a.At(x, y).a, 0);
                continue;
            }
            low = std::min<int>(low, a.At(x, y).a);
            high = std::max<int>(high, a.At(x, y).a);
            differing += a.At(x, y).a != other.At(x, y).a;
        }
    EXPECT_GT(high - low, 100);
    // More than half of the 2048 pixels in the path must change with the seed.
    EXPECT_GT(differing, 32 * 64 / 2);
}

TEST(CanvasTest, FailedCallsAreReportedNotDrawn)
{
    Canvas canvas(10, 10);
    EXPECT_EQ(canvas.Failure(), "");
    // A Restore without a Save does not throw here; it leaves a message in Failure, and ToImage
    // throws later.
    canvas.Restore();
    EXPECT_NE(canvas.Failure(), "");
    EXPECT_THROW(canvas.ToImage(), std::runtime_error);
}

TEST(SequenceTest, TheSameSeedGivesTheSameNumbersInRange)
{
    mkart::Sequence a(7), b(7), c(8);
    int same = 0;
    for (int i = 0; i < 100; ++i) {
        const double x = a.Next();
        EXPECT_EQ(x, b.Next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        same += x == c.Next();
    }
    EXPECT_EQ(same, 0);
}

} // namespace
