/*
 * Exercises the renderer, textures and asset maps against a test display and checks the results as
 * pixel values, sizes and log lines. Drawing follows one nesting: BeginDraw or BeginRenderTarget,
 * then Begin2d, the draws, End2d, and the matching end call, after which the back buffer or the
 * locked texture is read. Tests steer the display through the shared state behind Data(), setting
 * flags such as mBroken or mSquareTexturesOnly just before the call that must react to them.
 * Pictures come from the fixture folder or are first written under "user:" names and then loaded
 * like other files. Pixels are 32-bit values with alpha in the top byte, then red, green and blue.
 */
#include "core/graphics/imagefile.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/assetmap.h"
#include "core/platform/settings.h"
#include "port/display/device.h"
#include "port/display/faults.h"
#include "port/display/surface.h"
#include "tests/core/graphics/displayfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Adds texture read-back and image paths to the display fixture, which supplies mRenderer, Data(),
// Logged() and BackPixel().
class RendererTest : public TDisplayTest {
protected:
    // Coordinates are relative to the picture, not to its padded surface. The pitch counts whole
    // 32-bit pixels, so it multiplies y without a division by four. A lock that hands out no
    // pixels fails the test and yields 0 instead of reading through null.
    uint32_t TexturePixel(TTexture& texture, int x, int y)
    {
        uint32_t* pixels = nullptr;
        int pitch = 0;
        EXPECT_TRUE(texture.LockPixels(pixels, pitch));
        const uint32_t value = pixels ? pixels[y * pitch + x] : 0;
        texture.UnlockPixels();
        return value;
    }
    // The leading "::" marks a path outside the named folders such as "user:"; the macro must be a
    // string literal, since it is joined to its neighbours at compile time.
    std::string Fixture(const char* name)
    {
        return "::" MQ_SOURCE_DIR "/tests/core/graphics/images/" + std::string(name);
    }
};

} // namespace

TEST(DrawParamsTest, ConstructorAndColour)
{
    const TDrawParams params(TVec2(10, 20), 0.5f, 2.0f, 3);
    // The scale of 2 lies on the diagonal and the position in the last row, so points are
    // multiplied as row vectors.
    EXPECT_EQ(params.mTransform, TMat3(2, 0, 0, 0, 2, 0, 10, 20, 1));
    EXPECT_EQ(params.mAlpha, 0.5f);
    EXPECT_EQ(params.mFlags, 3);
    // An index or blend mode of -1 means that the caller chose none.
    EXPECT_EQ(params.mIndex, -1);
    EXPECT_EQ(params.mBlendMode, -1);
    EXPECT_EQ(params.mColor, TColor(1, 1, 1, 1));
    TColor colour;
    colour.SetFromBytes(255, 128, 0, 255);
    // Bytes are divided by 255, not 256: 128 / 255 = 0.50196, while 128 / 256 would give 0.5.
    EXPECT_NEAR(colour.mGreen, 0.50196f, 1e-5f);
}

TEST_F(RendererTest, ModesRefuseCallsInTheWrongState)
{
    EXPECT_FALSE(mRenderer->Begin2d());
    EXPECT_TRUE(Logged("ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!"));
    ASSERT_TRUE(mRenderer->BeginDraw());
    TVertex vertices[3];
    // The frame is open but no 2d or 3d block is, so the draw must be turned away with a log line.
    mRenderer->DrawVertices(4, TVertexArray(reinterpret_cast<const TVec3*>(vertices), 3));
    EXPECT_TRUE(Logged("DrawVertices called when not in Begin2d or Begin3d state"));
    ASSERT_TRUE(mRenderer->Begin2d());
    EXPECT_FALSE(mRenderer->Begin2d());
    EXPECT_TRUE(Logged("Begin2d called when already in Begin2d state"));
    EXPECT_FALSE(mRenderer->Begin3d());
    EXPECT_TRUE(Logged("Begin3d called when already in Begin2d state"));
    // The frame is closed while the 2d block is still open. The first End2d therefore logs the
    // wrong order yet still leaves the 2d state, and the second finds no block to end and logs a
    // different message.
    mRenderer->EndDraw();
    mRenderer->End2d();
    EXPECT_TRUE(Logged("ERROR: Calling End2d after EndDraw or EndRenderTarget!"));
    EXPECT_FALSE(mRenderer->IsIn2d());
    mRenderer->End2d();
    EXPECT_TRUE(Logged("End2d called when not in Begin2d state"));
    mRenderer->End3d();
    EXPECT_TRUE(Logged("End3d called when not in Begin3d state"));
}

TEST_F(RendererTest, ViewportStackKeepsItsBottomEntry)
{
    // Before a first push the viewport reads as an empty rectangle, and a pop at that point must
    // do no harm.
    EXPECT_EQ(mRenderer->GetViewport(), TRect(0, 0, 0, 0));
    mRenderer->PopViewport();
    mRenderer->PushViewport(TRect(0, 0, 800, 600));
    // This pop has just one pushed entry to take, and the entry stays: the next line still reads
    // 800 x 600.
    mRenderer->PopViewport();
    EXPECT_EQ(mRenderer->GetViewport(), TRect(0, 0, 800, 600));
    mRenderer->PushViewport(TRect(10, 10, 20, 20));
    // Setting replaces the top entry instead of adding one, so the single pop below uncovers 800 x
    // 600 again, not the 10, 10 rectangle.
    mRenderer->SetViewport(TRect(5, 5, 50, 50));
    EXPECT_EQ(mRenderer->GetViewport(), TRect(5, 5, 50, 50));
    mRenderer->PopViewport();
    EXPECT_EQ(mRenderer->GetViewport(), TRect(0, 0, 800, 600));
    // A viewport past the target is cut to it.
    mRenderer->SetViewport(TRect(-10, -10, 900, 700));
    const TDeviceViewport& device = Data().mDevice->Viewport();
    // Left and top move from -10 to 0, and right and bottom from 900 and 700 to 800 and 600, so
    // the device receives the whole target.
    EXPECT_EQ(device.mX, 0);
    EXPECT_EQ(device.mWidth, 800);
    EXPECT_EQ(device.mHeight, 600);
}

TEST_F(RendererTest, DrawWindowPopWithoutPushIsIgnored)
{
    const TRect before = mRenderer->GetDrawWindow();
    // Unlike a viewport pop, a draw window pop with nothing pushed is logged; the window in force
    // must stay as it was.
    mRenderer->PopDrawWindow();
    EXPECT_EQ(mRenderer->GetDrawWindow(), before);
    EXPECT_TRUE(Logged("PopDrawWindow called with no draw window pushed"));
    mRenderer->PushDrawWindow(TRect(10, 20, 110, 120));
    EXPECT_EQ(mRenderer->GetDrawWindow(), TRect(10, 20, 110, 120));
    mRenderer->PopDrawWindow();
    EXPECT_EQ(mRenderer->GetDrawWindow(), before);
}

TEST_F(RendererTest, FrameRateEveryFifteenFramesAndNeverDividesByZero)
{
    // Times 1000 to 1014 span 14 ms over 15 recorded frames, which gives 15 * 1000 / 14, about
    // 1071.4 frames a second.
    for (uint32_t i = 0; i < 15; ++i)
        mRenderer->RecordFrameTime(1000 + i);
    EXPECT_NEAR(mRenderer->GetFps(), 15000.0f / 14.0f, 0.01f);
    // These fifteen frames share one time, so their span is 0 ms. No rate can be worked out and
    // the earlier figure has to remain.
    for (int i = 0; i < 15; ++i)
        mRenderer->RecordFrameTime(5000);
    EXPECT_NEAR(mRenderer->GetFps(), 15000.0f / 14.0f, 0.01f);
    EXPECT_FALSE(mRenderer->ToggleDebugOverlay());
    EXPECT_TRUE(mRenderer->ToggleDebugOverlay());
    mRenderer->SetOption("fps", "0");
}

TEST_F(RendererTest, FillInsideAFrameIsOpaqueAndOutsideWritesTheValue)
{
    mRenderer->PushViewport(TRect(0, 0, 800, 600));
    ASSERT_TRUE(mRenderer->BeginDraw());
    // The colour has alpha 0, yet blue must land at full strength: inside a frame the fill ignores
    // alpha. The check masks off the top byte and compares the colour alone.
    mRenderer->FillRect(TRect(0, 0, 10, 10), TColor(0, 0, 1, 0), nullptr);
    EXPECT_EQ(BackPixel(5, 5) & 0xFFFFFF, 0x0000FFu);
    TPlatform::Instance()->EndDraw(false);
    mRenderer->EndDraw();
    auto texture = TTexture::CreateBlank(16, 16, true);
    ASSERT_NE(texture, nullptr);
    // With no frame open, the same call stores the colour as given, so the alpha of 0 survives in
    // 0x00FF0000.
    mRenderer->FillRect(TRect(0, 0, 16, 16), TColor(1, 0, 0, 0), texture);
    EXPECT_EQ(TexturePixel(*texture, 3, 3), 0x00FF0000u);
}

TEST_F(RendererTest, BlankTexturesAndLockEdgeCases)
{
    auto opaque = TTexture::CreateBlank(100, 60, false);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->GetWidth(), 100);
    EXPECT_FALSE(opaque->HasAlpha());
    // Without an alpha channel a lock hands out opaque pixels and writes reach the surface.
    EXPECT_EQ(TexturePixel(*opaque, 0, 0), 0xFF000000u);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(opaque->LockPixels(pixels, pitch));
    // Index 1 is column 1 of row 0. The later read takes a new lock, so it sees the value only if
    // the unlock carried it to the surface.
    pixels[1] = 0xFF123456;
    opaque->UnlockPixels();
    EXPECT_EQ(TexturePixel(*opaque, 1, 0), 0xFF123456u);
    // A zero side and a side beyond the limit are both refused with a null result.
    EXPECT_FALSE(TTexture::CreateBlank(0, 10, true));
    EXPECT_FALSE(TTexture::CreateBlank(100000, 10, true));

    // Square-only displays centre the image in a power-of-two square.
    Data().mSquareTexturesOnly = true;
    auto square = TTexture::CreateBlank(100, 60, true);
    ASSERT_NE(square, nullptr);
    int w = 0, h = 0;
    square->GetSurfaceSize(w, h);
    // 100 x 60 needs 128 x 64, and the square rule raises that to 128 x 128. The borders are half
    // of what is left over: (128 - 100) / 2 = 14 and (128 - 60) / 2 = 34.
    EXPECT_EQ(square->GetData()->mBorderX, 14);
    EXPECT_EQ(square->GetData()->mBorderY, 34);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
}

TEST_F(RendererTest, TextureFilesOptionsKeysAndMasks)
{
    // Backslashes turn into forward slashes, so both spellings of a path share one cache entry. A
    // flag that is set adds its letter before the closing ":tex"; flags that are not set add
    // nothing.
    EXPECT_STREQ(TTexture::MakeAssetKey("ui\\back.png", false, true, false).CStr(), "ui/back.png:m:tex");
    EXPECT_STREQ(TTexture::MakeMaskedAssetKey("a.jpg", "a.mask.png", false, true).CStr(), "a.jpg:a.mask.png:s:tex");

    auto palette = TTexture::Get(Fixture("palette.png").c_str());
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->HasAlpha());
    // The second request must return the very same object, which shows that the cache answered it.
    EXPECT_EQ(TTexture::Get(Fixture("palette.png").c_str()), palette);
    EXPECT_EQ(TexturePixel(*palette, 1, 0), 0x8000FF00u);

    // Without an extension the loader tries the known ones; options follow the name.
    auto simple = TTexture::Get((Fixture("grey") + "?simple").c_str());
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(simple->IsSimple());
    EXPECT_FALSE(simple->HasAlpha());
    EXPECT_EQ(simple->GetWidth(), 5);

    // The mask's red becomes the alpha.
    auto masked = TTexture::GetWithMask(Fixture("one.png").c_str(), Fixture("one.png").c_str());
    ASSERT_NE(masked, nullptr);
    // One file serves as picture and mask. Its colour is 010203, so the red of 0x01 turns up again
    // as the alpha in 0x01010203.
    EXPECT_EQ(TexturePixel(*masked, 0, 0), 0x01010203u);

    EXPECT_EQ(TTexture::Get(Fixture("missing.png").c_str()), nullptr);
    // The extension of the target name picks the format, so .bmp is refused with a log line and
    // .png goes through.
    EXPECT_FALSE(palette->Save("user:x.bmp", 1.0f));
    EXPECT_TRUE(Logged("TTexture::Save only supports .jpg and .png files"));
    EXPECT_TRUE(palette->Save("user:x.png", 1.0f));
    EXPECT_TRUE(FileExists("user:x.png"));
}

TEST_F(RendererTest, PicturesGetPowerOfTwoSurfacesWithTheirBordersAndKeepOnlyTheirOwnPixels)
{
    struct Case {
        int width, height;
        const char* options;
        bool square; // the renderer requires square textures
        bool loads;
        int surfaceWidth, surfaceHeight, borderX, borderY;
    };
    // Each side grows to the next power of two and the border is half the difference, rounded
    // down: 17 x 9 gives 32 x 16 with borders 15 / 2 = 7 and 7 / 2 = 3. A width of 1025 would need
    // 2048 and is refused unless "?slow" is given, then has a border of 1023 / 2 = 511. With
    // squares required, 300 x 200 gets 512 on both sides, so the vertical border rises from 28 to
    // 156.
    const Case cases[] = {
        {17, 9, "", false, true, 32, 16, 7, 3},
        {100, 1, "", false, true, 128, 1, 14, 0},
        {300, 200, "", false, true, 512, 256, 106, 28},
        {64, 64, "", false, true, 64, 64, 0, 0},
        {1, 1, "", false, true, 1, 1, 0, 0},
        {1024, 3, "", false, true, 1024, 4, 0, 0},
        {1025, 1, "", false, false, 0, 0, 0, 0},
        {1025, 1, "?slow", false, true, 2048, 1, 511, 0},
        {300, 200, "", true, true, 512, 512, 106, 156},
        {17, 17, "?alpha", true, true, 32, 32, 7, 7},
        // Simple surfaces are never squared.
        {17, 9, "?simple", true, true, 32, 16, 7, 3},
    };
    int serial = 0;
    for (const Case& c : cases) {
        // A fresh name for each case keeps the texture cache from answering with an earlier
        // picture, as 300 x 200 occurs twice.
        const std::string name = "user:picture" + std::to_string(serial++) + ".png";
        SCOPED_TRACE(name + c.options);
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, 0xFF336699u);
        ASSERT_TRUE(SavePng(name.c_str(), pixels.data(), c.width, c.height, c.width * 4));
        Data().mSquareTexturesOnly = c.square;
        auto texture = TTexture::Get((name + c.options).c_str());
        // Cleared before the assertion, which may leave the test early, and before the next case
        // writes and loads its picture.
        Data().mSquareTexturesOnly = false;
        ASSERT_EQ(texture != nullptr, c.loads);
        if (!texture)
            continue;
        const TTextureData& data = *texture->GetData();
        EXPECT_EQ(data.mSurfaceWidth, c.surfaceWidth);
        EXPECT_EQ(data.mSurfaceHeight, c.surfaceHeight);
        EXPECT_EQ(data.mBorderX, c.borderX);
        EXPECT_EQ(data.mBorderY, c.borderY);
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        int width = 0, height = 0;
        texture->GetSurfaceSize(width, height);
        // The reported size is rounded up to an even number, so a surface of 1 reads as 2 while 32
        // stays 32. The stored mSurfaceWidth above is not rounded.
        EXPECT_EQ(width, (c.surfaceWidth + 1) & ~1);
        EXPECT_EQ(height, (c.surfaceHeight + 1) & ~1);
        // The texture coordinates span the whole surface; the device stores
        // the picture alone where the surface need not be square.
        ASSERT_NE(texture->GetSurface(), nullptr);
        EXPECT_EQ(texture->GetSurface()->ExtentWidth(), c.surfaceWidth);
        EXPECT_EQ(texture->GetSurface()->ExtentHeight(), c.surfaceHeight);
        // Squared surfaces are left out here, because the device may then hold the padding as
        // well; "?simple" ones are never squared and still qualify.
        if (!c.square || std::string(c.options) == "?simple") {
            EXPECT_EQ(texture->GetSurface()->Width(), c.width);
            EXPECT_EQ(texture->GetSurface()->Height(), c.height);
        }
        // The last pixel of the picture would show a border applied wrongly or a copy that stops
        // one short.
        EXPECT_EQ(TexturePixel(*texture, c.width - 1, c.height - 1), 0xFF336699u);
    }
}

TEST_F(RendererTest, AMaskOfTheSameSquareGivesTheAlphaAndOneOfAnotherIsIgnored)
{
    std::vector<uint32_t> image(3 * 3, 0xFF102030u);
    ASSERT_TRUE(SavePng("user:image.png", image.data(), 3, 3, 3 * 4));
    struct Case {
        int side;
        uint32_t pixel;
    };
    // 3 x 3 and 4 x 4 share the square of 4; 8 x 8 does not.
    for (const Case& c : {Case{3, 0x40102030u}, Case{4, 0x40102030u}, Case{8, 0xFF102030u}}) {
        SCOPED_TRACE(c.side);
        const std::string mask = "user:mask" + std::to_string(c.side) + ".png";
        // Red is 0x40 and the mask itself is opaque, so an accepted mask gives 0x40102030, while
        // an ignored one leaves the picture's own alpha of 0xFF.
        std::vector<uint32_t> red(static_cast<size_t>(c.side) * c.side, 0xFF400000u);
        ASSERT_TRUE(SavePng(mask.c_str(), red.data(), c.side, c.side, c.side * 4));
        auto masked = TTexture::GetWithMask("user:image.png", mask.c_str());
        ASSERT_NE(masked, nullptr);
        EXPECT_EQ(masked->GetData()->mSurfaceWidth, 4);
        // The far corner of the 3 x 3 picture is read, so a mask of 4 x 4 must also line up with
        // it there.
        EXPECT_EQ(TexturePixel(*masked, 2, 2), c.pixel);
    }
}

TEST_F(RendererTest, AScaledPictureBlendsNoPaddingAtItsEdgesAndRepeatsItsSurfaceWithPadding)
{
    // Three opaque white columns in a surface four wide.
    std::vector<uint32_t> white(3 * 2, 0xFFFFFFFFu);
    ASSERT_TRUE(SavePng("user:white.png", white.data(), 3, 2, 3 * 4));
    auto texture = TTexture::Get("user:white.png?alpha");
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetData()->mSurfaceWidth, 4);

    // Filtered at four times its size, the last column and row stay white.
    ASSERT_TRUE(mRenderer->BeginDraw());
    // On a black ground, any transparent padding blended into the white edge would show as grey.
    mRenderer->FillRect(TRect(0, 0, 800, 600), TColor(0, 0, 0, 1), nullptr);
    ASSERT_TRUE(mRenderer->Begin2d());
    // The position is the centre: 3 x 2 at four times its size is 12 x 8, covering x 100 to 111
    // and y 100 to 107. The four points checked are its corners.
    texture->DrawAt(106, 104, 1.0f, 4.0f);
    mRenderer->End2d();
    mRenderer->EndDraw();
    for (const auto& [x, y] : {std::pair{100, 100}, std::pair{111, 100}, std::pair{100, 107}, std::pair{111, 107}})
        EXPECT_EQ(BackPixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;

    // Repeated, the surface brings its padding along: the fourth column of
    // every four reads as transparent.
    ASSERT_TRUE(mRenderer->BeginDraw());
    mRenderer->FillRect(TRect(0, 0, 800, 600), TColor(0, 0, 0, 1), nullptr);
    ASSERT_TRUE(mRenderer->Begin2d());
    mRenderer->SetTextureFiltering(0);
    mRenderer->SetTextureAddressMode(1, 1);
    TDrawParams params(TVec2(0, 0), 1.0f, 1.0f, TDrawParams::kUseSource | TDrawParams::kUsePivot);
    // The source is 8 wide over a surface of 4, so it repeats twice at one texel per pixel.
    // Columns 3 and 7 fall on padding and leave the black ground visible.
    params.mSource = TRect(0, 0, 8, 2);
    texture->Draw(params);
    mRenderer->End2d();
    mRenderer->EndDraw();
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(BackPixel(x, 0) & 0xFFFFFF, x % 4 == 3 ? 0u : 0xFFFFFFu) << x;
}

TEST_F(RendererTest, AssetMapsLoadImageFilesAsTextures)
{
    // The texture kind has to be known before the map can load its entries; ClearAssetKinds at the
    // end takes the registration away again.
    RegisterTextureAssetKinds();
    // The name has no extension, so the file found differs from the name requested, and the checks
    // below can tell which of the two is used where.
    const std::string requested = Fixture("palette") + "?simple";
    TAssetMap map;
    map.AddAsset(requested.c_str());
    auto texture = map.GetTexture(requested.c_str());
    ASSERT_NE(texture, nullptr);
    // The found file keeps the query, so its options reach the loader.
    EXPECT_STREQ(texture->GetData()->mImageFile.CStr(), (Fixture("palette.png") + "?simple").c_str());
    EXPECT_TRUE(texture->IsSimple());
    // Cached under the key of the requested name: another map shares the texture.
    EXPECT_EQ(mAssets.Find(TTexture::MakeAssetKey(requested.c_str(), false, false, false)), texture);
    TAssetMap other;
    other.AddAsset(requested.c_str());
    EXPECT_EQ(other.GetTexture(requested.c_str()), texture);

    // A name that was never added is not loaded on demand: the lookup returns null and logs why.
    EXPECT_EQ(map.GetTexture("nothing"), nullptr);
    EXPECT_TRUE(Logged("Texture asset not found: nothing (auto load set to false)"));
    ClearAssetKinds();
}

TEST_F(RendererTest, MipmappedTexturesDrawMinifiedFromTheirSmallerLevels)
{
    // Stripes white in columns 2 to 5 of every 8: the filter of an eighth-size
    // draw samples around column 4 (white), while the levels average each 8
    // columns to half grey.
    std::vector<uint32_t> stripes(32 * 32);
    // The index modulo 8 equals the column modulo 8 because a row of 32 is a multiple of 8.
    for (int i = 0; i < 32 * 32; ++i)
        stripes[i] = (i % 8 >= 2 && i % 8 <= 5) ? 0xFFFFFFFFu : 0xFF000000u;
    ASSERT_TRUE(SavePng("user:stripes.png", stripes.data(), 32, 32, 32 * 4));
    for (const bool mipmap : {false, true}) {
        SCOPED_TRACE(mipmap);
        auto texture = TTexture::Get("user:stripes.png", mipmap ? TTexture::kGetMipmap : 0);
        ASSERT_NE(texture, nullptr);
        // The count leaves out the full-size image: 32 x 32 has the smaller levels 16, 8, 4, 2 and
        // 1, which makes five.
        EXPECT_EQ(texture->GetSurface()->MipLevels().size(), mipmap ? 5u : 0u);
        ASSERT_TRUE(mRenderer->BeginDraw());
        ASSERT_TRUE(mRenderer->Begin2d());
        mRenderer->SetBlendMode(TRenderer::kBlendOpaque);
        // At an eighth of its size the picture is 4 x 4, centred on 102, and covers 100 to 103.
        // The loop reads the inner 2 x 2 pixels, clear of the edges.
        texture->DrawAt(102, 102, 1.0f, 0.125f);
        mRenderer->End2d();
        mRenderer->EndDraw();
        for (int y = 101; y <= 102; ++y) {
            for (int x = 101; x <= 102; ++x) {
                const uint32_t red = (BackPixel(x, y) >> 16) & 0xFF;
                if (mipmap) {
                    // Four white columns in every eight average to 127.5, so about 0x80; the
                    // tolerance covers rounding from level to level.
                    EXPECT_NEAR(red, 0x80u, 2u) << x << "," << y;
                } else {
                    EXPECT_EQ(red, 0xFFu) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(RendererTest, UndecodableFileStopsAskingForRestores)
{
    // The file starts with a valid PNG signature and then holds junk, so it is found and
    // recognised but cannot be decoded.
    const std::string bad = mFolder.Write("bad.png", "\x89PNG\r\n\x1a\nnot really");
    TTextureData data;
    data.mImageFile = ("::" + bad).c_str();
    int broken = 0;
    for (int i = 0; i < 10; ++i) {
        // Cleared before each attempt, so the counter sees just those calls to Restore that ask
        // for another one by setting the flag again.
        Data().mBroken = false;
        data.Restore();
        broken += Data().mBroken ? 1 : 0;
    }
    // Later calls must leave the flag alone, or an unreadable file would keep the display
    // restoring for ever. The loop count of 10 has to stay above the limit for this to prove
    // anything.
    EXPECT_EQ(broken, TTextureData::kMaxRestoreAttempts);
    EXPECT_TRUE(Logged("TDxTextureData::Restore: Failed to restore from file"));
}

TEST_F(RendererTest, RenderTargetKinds)
{
    auto source = TTexture::CreateBlank(8, 8, true);
    ASSERT_NE(source, nullptr);
    // Filled outside a frame, so the alpha of one half is really stored in the source.
    mRenderer->FillRect(TRect(0, 0, 8, 8), TColor(1, 1, 1, 0.5f), source);

    struct Case {
        int mKind;
        uint32_t mOld;
        uint32_t mExpected;
    };
    // Kind 0 and 2 make the copy opaque; kind 4 turns coverage into alpha and keeps the colours.
    const Case cases[] = {
        {0, 0x00000000, 0xFFFFFFFF},
        {2, 0x00000000, 0xFFFFFFFF},
        {4, 0x00123456, 0x80123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mKind);
        auto target = TTexture::CreateBlank(16, 16, true);
        ASSERT_NE(target, nullptr);
        // The target starts as 0x00123456: known colours with no coverage, which lets kind 4 show
        // that it changes the alpha alone.
        mRenderer->FillRect(TRect(0, 0, 16, 16), TColor(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0), target);
        ASSERT_TRUE(mRenderer->BeginRenderTarget(target, c.mKind));
        // The refused inner call must not disturb the open target, since the drawing below still
        // goes to it.
        EXPECT_FALSE(mRenderer->BeginRenderTarget(target, c.mKind)); // nested
        ASSERT_TRUE(mRenderer->Begin2d());
        mRenderer->SetBlendMode(c.mKind == 4 ? TRenderer::kBlendNormal : TRenderer::kBlendOpaque);
        // An 8 x 8 picture centred on 4, 4 covers 0 to 7, so the pixel read later at 2, 2 lies
        // inside it.
        source->DrawAt(4, 4);
        mRenderer->End2d();
        mRenderer->EndRenderTarget();
        EXPECT_FALSE(mRenderer->IsDrawing());
        const uint32_t got = TexturePixel(*target, 2, 2);
        // Half coverage is 127.5 of 255 and may round either way, hence the tolerance of one; the
        // colours must match exactly.
        EXPECT_NEAR(static_cast<int>(got >> 24), static_cast<int>(c.mExpected >> 24), 1) << std::hex << got;
        EXPECT_EQ(got & 0xFFFFFF, c.mExpected & 0xFFFFFF) << std::hex << got;
    }
    auto simple = TTexture::Get((Fixture("one.png") + "?simple").c_str());
    ASSERT_NE(simple, nullptr);
    // A texture loaded as simple cannot serve as a render target.
    EXPECT_FALSE(mRenderer->BeginRenderTarget(simple, 0));
    // While the display is marked broken a target must not begin, and the failed call must not
    // leave the renderer in its drawing state.
    Data().mBroken = true;
    auto target = TTexture::CreateBlank(16, 16, true);
    EXPECT_FALSE(mRenderer->BeginRenderTarget(target, 0));
    EXPECT_FALSE(mRenderer->IsDrawing());
}

namespace {

// A game inside a host window that shows it one and a half times as large.
class TScaledHost : public TTestDisplayHost {
public:
    using TTestDisplayHost::TTestDisplayHost;
    bool IsChildMode() override { return true; }
    // Long after any loss of the display.
    unsigned GetTime() override { return 100000; }
    float GetViewportScale() override { return mScale; }
    void SetViewportScale(float scale) override { mScale = scale; }

    // The renderer changes this through SetViewportScale, and the test reads it directly to see
    // what scale is in force.
    float mScale = 1.5f;
};

class ScaledRendererTest : public RendererTest {
protected:
    // The fixture receives ownership of the host, and the test keeps a plain pointer to reach its
    // scale.
    std::unique_ptr<TDisplayHost> MakeHost() override
    {
        auto host = std::make_unique<TScaledHost>(mWindow);
        mHost = host.get();
        return host;
    }

    // Not owned; valid only while the fixture keeps the host from MakeHost alive.
    TScaledHost* mHost = nullptr;
};

} // namespace

// Drawing into a texture is never scaled: a quad over the top-left quarter of
// the target stays a quarter, and the screen gets its scale back afterwards.
TEST_F(ScaledRendererTest, RenderTargetsIgnoreTheHostScale)
{
    // The back buffer takes the host's scale: 800 * 1.5 = 1200.
    ASSERT_EQ(Data().mBackBuffer->Width(), 1200);
    auto target = TTexture::CreateBlank(64, 64, true);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(mRenderer->BeginRenderTarget(target, 0));
    EXPECT_EQ(mHost->mScale, 1.0f);
    ASSERT_TRUE(mRenderer->Begin2d());
    mRenderer->SetBlendMode(TRenderer::kBlendOpaque);
    mRenderer->FillRect(TRect(0, 0, 64, 64), TColor(0, 0, 1, 1), nullptr);
    // Red ends before column 32. Had the scale of 1.5 been applied, it would reach 48 and the
    // pixel at 32, 32 would be red instead of blue.
    mRenderer->FillRect(TRect(0, 0, 32, 32), TColor(1, 0, 0, 1), nullptr);
    mRenderer->End2d();
    mRenderer->EndRenderTarget();
    EXPECT_EQ(mHost->mScale, 1.5f);
    EXPECT_EQ(TexturePixel(*target, 31, 31), 0xFFFF0000u);
    EXPECT_EQ(TexturePixel(*target, 32, 32), 0xFF0000FFu);
    EXPECT_EQ(TexturePixel(*target, 63, 63), 0xFF0000FFu);

    // A target that cannot begin gives the scale back too.
    Data().mBroken = true;
    EXPECT_FALSE(mRenderer->BeginRenderTarget(target, 0));
    EXPECT_EQ(mHost->mScale, 1.5f);
}

TEST_F(RendererTest, TexelCalibrationFindsMinusOneHalf)
{
    Data().mTexelCalibrated = false;
    // Any start other than the expected result will do: a calibration that left the offset
    // untouched would then fail the check for -0.5.
    Data().mTexelOffset = 0.25f;
    TPlatform::Instance()->CalibrateTexelOffset();
    EXPECT_TRUE(Data().mTexelCalibrated);
    EXPECT_FLOAT_EQ(Data().mTexelOffset, -0.5f);
}
