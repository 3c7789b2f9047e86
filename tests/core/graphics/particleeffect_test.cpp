// The sample effects of the asset tree, drawn headless and compared with
// their golden images. MQ_UPDATE_GOLDEN=1 rewrites the images instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/graphics/imagefile.h"
#include "core/graphics/luaparticlesystem.h"
#include "core/graphics/particlerenderer.h"
#include "core/graphics/texture.h"
#include "core/platform/assetmap.h"
#include "core/platform/random.h"
#include "tests/core/graphics/displayfixture.h"

namespace {

class ParticleEffectTest : public TDisplayTest {
protected:
    void TearDown() override
    {
        // The kinds that the test registers are removed here, before the base fixture takes the
        // display down.
        ClearAssetKinds();
        TDisplayTest::TearDown();
    }
};

} // namespace

TEST_F(ParticleEffectTest, EmbersMatchTheirGoldenImage)
{
    constexpr int kSide = 128;
    constexpr int kTolerance = 3;
    RegisterTextureAssetKinds();
    TLuaParticleSystem system;
    // The fixed seed makes every run spawn the same particles. It has to come before Load and
    // Update, since any draw from the generator ahead of it would shift the picture away from the
    // golden one.
    ParticleRandom().Seed(2026);
    ASSERT_TRUE(system.Load("::" MQ_ASSETS_DIR "/fx/embers.lua"));
    ASSERT_NE(static_cast<T2dParticleRenderer*>(system.GetRenderer())->mTexture, nullptr);
    // Forty steps of 20 advance the effect by 800 before anything is drawn. Changing either number
    // changes the picture.
    for (int frame = 0; frame < 40; ++frame)
        system.Update(20);
    EXPECT_GT(system.GetParticleCount(), 30);

    auto target = TTexture::CreateBlank(kSide, kSide, true);
    ASSERT_TRUE(mRenderer->BeginRenderTarget(target, 0));
    ASSERT_TRUE(mRenderer->Begin2d());
    system.DrawParticles(TVec3(kSide / 2, kSide - 16, 0));
    mRenderer->End2d();
    mRenderer->EndRenderTarget();

    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(target->LockPixels(pixels, pitch));
    const char* golden = MQ_SOURCE_DIR "/tests/core/graphics/images/embers.png";
    if (std::getenv("MQ_UPDATE_GOLDEN")) {
        // The pitch counts pixels, as the row arithmetic below shows, while SavePng is given
        // bytes. The picture is saved under the fixture's user folder and copied over the golden
        // file, so the comparison that follows reads back what was just written.
        ASSERT_TRUE(SavePng("user:embers.png", pixels, kSide, kSide, pitch * 4));
        std::filesystem::copy_file(
            mFolder / "user/embers.png", golden, std::filesystem::copy_options::overwrite_existing);
    }
    TDecodedImage expected;
    ASSERT_TRUE(LoadPng(TString("::").Concat(golden), expected));
    ASSERT_EQ(expected.mWidth, kSide);
    int lit = 0;
    int worst = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint32_t got = pixels[y * pitch + x];
            const uint32_t want = expected.mPixels[y * expected.mSide + x];
            lit += (got & 0xFFFFFF) != 0;
            // The shifts 0, 8, 16 and 24 visit all four channels, alpha included. One channel of
            // one pixel that differs by 4 is enough to fail.
            for (int shift = 0; shift < 32; shift += 8) {
                const int diff = std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF));
                worst = std::max(worst, diff);
            }
        }
    }
    target->UnlockPixels();
    EXPECT_LE(worst, kTolerance);
    EXPECT_GT(lit, 500);
}
