/*
 * Checks the display layer's pixel formats and surfaces: packing colours through a format, clipped
 * fills and copies, per-row alpha extents, loss and restore, and failures injected on purpose. The
 * surface tests build their own TDisplaySystem, draw through surfaces it creates and mostly read
 * single pixels back from the raw bytes. Device facts and armed faults are set through static
 * calls rather than on a system, so a test that sets them must reset them or use them up before it
 * ends.
 */
#include "port/display/displaysystem.h"
#include "port/display/faults.h"
#include "port/display/surface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An ASSERT macro returns without a value, so it cannot be used in a function that returns one. A
// failed creation is therefore only recorded, and the test carries on with whatever the pointer
// holds.
std::shared_ptr<TSurface> Make(TDisplaySystem& system, int w, int h, const TPixelFormat& format)
{
    std::shared_ptr<TSurface> s;
    EXPECT_EQ(system.CreateSurface(w, h, format, kSurfacePlain, &s), TDisplayResult::kOk);
    return s;
}

// Reads the surface's bytes directly, without a lock. Rows lie Pitch() bytes apart, and nothing
// here checks x and y, so callers must stay inside the surface.
uint32_t At(const TSurface& s, int x, int y)
{
    return ReadPixel(s.Bits() + y * s.Pitch() + x * s.Format().BytesPerPixel(), s.Format().BytesPerPixel());
}

} // namespace

TEST(PixelFormatTest, PackAndUnpackThroughTheMasks)
{
    struct Case {
        TPixelFormat format;
        uint32_t argb, packed, unpacked;
    };
    // A layout without alpha drops it when packing and gives back 0xFF when unpacking. Narrow
    // channels keep their top bits: in 4444, 0x80102030 packs to the digits 8, 1, 2, 3, and
    // repeating each digit gives 0x88112233, so a round trip can change the colour.
    const Case cases[] = {
        {TPixelFormat::Xrgb8888(), 0x80123456, 0x00123456, 0xFF123456},
        {TPixelFormat::Argb8888(), 0x80123456, 0x80123456, 0x80123456},
        {TPixelFormat::Rgb565(), 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF},
        {TPixelFormat::Rgb565(), 0xFFFF0000, 0xF800, 0xFFFF0000},
        {TPixelFormat::Rgb565(), 0xFF00FF00, 0x07E0, 0xFF00FF00},
        {TPixelFormat::Argb4444(), 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF},
        {TPixelFormat::Argb4444(), 0x80102030, 0x8123, 0x88112233},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format.Pack(c.argb), c.packed) << std::hex << c.argb;
        EXPECT_EQ(c.format.Unpack(c.packed), c.unpacked) << std::hex << c.packed;
    }
}

TEST(SurfaceTest, FillCopyAndStretchAreCutToTheSurfaces)
{
    TDisplaySystem system;
    auto src = Make(system, 4, 4, TPixelFormat::Argb8888());
    auto dst = Make(system, 8, 8, TPixelFormat::Argb8888());
    TRectI quarter{0, 0, 2, 2};
    ASSERT_EQ(src->Fill(nullptr, 0xFF0000FF), TDisplayResult::kOk);
    ASSERT_EQ(src->Fill(&quarter, 0x80FF0000), TDisplayResult::kOk);
    // Right and bottom edges are exclusive, so this 6 x 6 rectangle meets the surface in pixel (0,
    // 0) alone. Its neighbour still holds the zero of a new surface.
    TRectI outside{-5, -5, 1, 1};
    ASSERT_EQ(dst->Fill(&outside, 0x11111111), TDisplayResult::kOk);
    EXPECT_EQ(At(*dst, 0, 0), 0x11111111u);
    EXPECT_EQ(At(*dst, 1, 0), 0u);

    // A copy hanging over the right edge is cut.
    ASSERT_EQ(dst->Copy(6, 1, *src, nullptr), TDisplayResult::kOk);
    EXPECT_EQ(At(*dst, 6, 1), 0x80FF0000u);
    // Destination (7, 3) takes source (1, 2), one row below the quarter, hence the other colour.
    EXPECT_EQ(At(*dst, 7, 3), 0xFF0000FFu);
    // A source rectangle cut on its left keeps its pixels in place.
    TRectI partial{-1, 0, 2, 1};
    // Source column -1 would land on x = 0, which stays untouched, while column 0 lands on x = 1.
    ASSERT_EQ(dst->Copy(0, 7, *src, &partial), TDisplayResult::kOk);
    EXPECT_EQ(At(*dst, 0, 7), 0u);
    EXPECT_EQ(At(*dst, 1, 7), 0x80FF0000u);

    // Double size: each texel becomes a 2 x 2 block.
    ASSERT_EQ(dst->StretchCopy(nullptr, *src, nullptr), TDisplayResult::kOk);
    // At double size, x = 3 reads source column 1, inside the quarter, and x = 4 reads column 2,
    // outside it.
    EXPECT_EQ(At(*dst, 3, 3), 0x80FF0000u);
    EXPECT_EQ(At(*dst, 4, 3), 0xFF0000FFu);
}

TEST(SurfaceTest, CopiesBetweenLayoutsConvertButKeepAnUnusedAlphaByte)
{
    TDisplaySystem system;
    auto back = Make(system, 2, 1, TPixelFormat::Xrgb8888());
    auto texture = Make(system, 2, 1, TPixelFormat::Argb8888());
    auto small = Make(system, 2, 1, TPixelFormat::Argb4444());
    back->Fill(nullptr, 0x7F336699);
    ASSERT_EQ(texture->Copy(0, 0, *back, nullptr), TDisplayResult::kOk);
    EXPECT_EQ(At(*texture, 0, 0), 0x7F336699u);
    ASSERT_EQ(small->Copy(0, 0, *back, nullptr), TDisplayResult::kOk);
    // Here the pixel is converted: without alpha the source counts as opaque, giving F, and 0x33,
    // 0x66, 0x99 shrink to 3, 6, 9.
    EXPECT_EQ(At(*small, 1, 0), 0xF369u);
}

// Where each row is fully transparent and its longest fully opaque
// stretch, worked out again once the pixels change; a layout without alpha
// is opaque throughout.
TEST(SurfaceTest, RowCoversFollowTheAlphaOfEachRow)
{
    TDisplaySystem system;
    std::shared_ptr<TSurface> s = Make(system, 8, 4, TPixelFormat::Argb8888());
    const uint32_t rows[4][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0x80000000u, 0xFF000000u, 0xFF000000u, 0x10000000u, 0xFF000000u, 0, 0},
        {0xFF000000u, 0xFF000000u, 0x01000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFE000000u, 0xFF000000u},
        {0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u},
    };
    // Rows are reached through the pitch that Lock returns. A failed ASSERT leaves only this
    // lambda, not the test.
    auto fill = [&](int row, const uint32_t* pixels) {
        uint8_t* bits;
        int pitch;
        ASSERT_EQ(s->Lock(&bits, &pitch), TDisplayResult::kOk);
        std::memcpy(bits + row * pitch, pixels, 8 * 4);
        s->Unlock();
    };
    for (int y = 0; y < 4; ++y)
        fill(y, rows[y]);
    struct Expected {
        int begin, end, opaqueBegin, opaqueEnd;
        bool operator==(const Expected&) const = default;
    };
    // Begin is the first pixel with any alpha and end is one past the last; an empty row has
    // everything at the width, 8. Row 1 is opaque at 2 to 3 and again at 5, so the longer stretch
    // gives 2 and 4. In row 2 the stretch at 3 to 5 beats the one at 0 to 1, and alpha 0xFE does
    // not count as opaque.
    const Expected expected[4] = {{8, 8, 8, 8}, {1, 6, 2, 4}, {0, 8, 3, 6}, {0, 8, 0, 8}};
    for (int y = 0; y < 4; ++y) {
        const TSurface::TRowCover& c = s->RowCovers()[y];
        EXPECT_EQ((Expected{c.mBegin, c.mEnd, c.mOpaqueBegin, c.mOpaqueEnd}),
            (Expected{expected[y].begin, expected[y].end, expected[y].opaqueBegin, expected[y].opaqueEnd}))
            << "row " << y;
    }
    fill(0, rows[3]);
    EXPECT_EQ(s->RowCovers()[0].mOpaqueEnd, 8);

    std::shared_ptr<TSurface> noAlpha = Make(system, 3, 1, TPixelFormat::Xrgb8888());
    EXPECT_EQ(noAlpha->RowCovers()[0].mOpaqueBegin, 0);
    EXPECT_EQ(noAlpha->RowCovers()[0].mOpaqueEnd, 3);
}

TEST(SurfaceTest, LossRestoreAndVideoMemory)
{
    TDeviceFacts facts;
    facts.mVideoMemory = 64 * 1024;
    // The override must be in place before the system is built. Resetting straight afterwards
    // leaves this system's limit standing and keeps the small memory size out of later tests.
    TDisplaySystem::OverrideFacts(facts);
    TDisplaySystem system;
    TDisplaySystem::ResetFacts();
    auto a = Make(system, 64, 64, TPixelFormat::Argb8888()); // 16 KiB
    a->Fill(nullptr, 0x12345678);
    std::shared_ptr<TSurface> big;
    // This surface needs 128 * 128 * 4 bytes, the full 64 KiB, of which 16 KiB are taken. The same
    // size in system memory is not held to that limit.
    EXPECT_EQ(system.CreateSurface(128, 128, TPixelFormat::Argb8888(), kSurfacePlain, &big),
        TDisplayResult::kOutOfVideoMemory);
    EXPECT_EQ(
        system.CreateSurface(128, 128, TPixelFormat::Argb8888(), kSurfaceSystemMemory, &big), TDisplayResult::kOk);

    system.LoseAllSurfaces();
    uint8_t* bits;
    int pitch;
    EXPECT_EQ(a->Lock(&bits, &pitch), TDisplayResult::kSurfaceLost);
    EXPECT_EQ(a->Fill(nullptr, 0), TDisplayResult::kSurfaceLost);
    // A restore that fails must leave the surface lost, so that a second call can still bring it
    // back.
    TDisplayFaults::Arm(TFaultSite::kRestoreAll, TDisplayResult::kWrongMode);
    EXPECT_EQ(system.RestoreAllSurfaces(), TDisplayResult::kWrongMode);
    EXPECT_TRUE(a->IsLost());
    EXPECT_EQ(system.RestoreAllSurfaces(), TDisplayResult::kOk);
    ASSERT_EQ(a->Lock(&bits, &pitch), TDisplayResult::kOk);
    EXPECT_EQ(ReadPixel(bits, 4), 0u); // restored content is zeroed
    a->Unlock();
}

TEST(SurfaceTest, InjectedFailuresReachEachSite)
{
    TDisplaySystem system;
    struct Case {
        TFaultSite site;
        TDisplayResult result;
    };
    const Case cases[] = {{TFaultSite::kCreateSurface, TDisplayResult::kOutOfVideoMemory},
        {TFaultSite::kCreateSurface, TDisplayResult::kUnsupportedMode},
        {TFaultSite::kLock, TDisplayResult::kSurfaceLost}, {TFaultSite::kFill, TDisplayResult::kSurfaceLost},
        {TFaultSite::kCopy, TDisplayResult::kFailed},
        {TFaultSite::kTestCooperative, TDisplayResult::kExclusiveModeAlreadySet}};
    // Created before the loop, since an armed kCreateSurface fault would make this call fail too.
    auto s = Make(system, 4, 4, TPixelFormat::Argb8888());
    for (const Case& c : cases) {
        TDisplayFaults::Arm(c.site, c.result, 1);
        std::shared_ptr<TSurface> made;
        uint8_t* bits;
        int pitch;
        TDisplayResult got = TDisplayResult::kOk;
        switch (c.site) {
        case TFaultSite::kCreateSurface:
            got = system.CreateSurface(4, 4, TPixelFormat::Argb8888(), 0, &made);
            break;
        case TFaultSite::kLock:
            // No Unlock follows, because the lock is expected to fail.
            got = s->Lock(&bits, &pitch);
            break;
        case TFaultSite::kFill:
            got = s->Fill(nullptr, 0);
            break;
        case TFaultSite::kCopy:
            got = s->Copy(0, 0, *s, nullptr);
            break;
        // Any site without its own case ends up here, so a new row in the table needs a case above
        // unless it is meant to test the cooperative level.
        default:
            got = system.TestCooperativeLevel();
            break;
        }
        EXPECT_EQ(got, c.result) << ResultName(c.result);
    }
    // Each was armed once: the next calls succeed.
    EXPECT_EQ(system.TestCooperativeLevel(), TDisplayResult::kOk);
    EXPECT_EQ(s->Fill(nullptr, 0), TDisplayResult::kOk);
}
