// The social screens' particle effects: the modulo function, effects that
// hold child effects, and the effect window built by name, on the headless
// display and the manual time source.
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/filesystem.h"
#include "core/services/social/fxsprite.h"
#include "core/services/social/fxwindow.h"
#include "tests/core/services/social/facebookfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace WYFacebook;
using namespace facebookfixture;

namespace {

// Particles at the effect's position, a few every update, each living long.
constexpr char kEmitter[] = "pLife = Allocate(1)\n"
                            "SetNumParticles(50)\n"
                            "pPosition:Init(dLocus)\n"
                            "pLife:Anim(pLife + fAge())\n"
                            "NewParticleGenerator()\n"
                            "function Update(seconds) CreateParticles(2) end\n";

class FxWindowTest : public TFacebookScreenFixture {
protected:
    void SetUp() override
    {
        TFacebookScreenFixture::SetUp();
        mFolder.Write("fx/emitter.lua", kEmitter);
        // The container's own script would make particles too, had it none
        // of its children.
        mFolder.Write("fx/container.lua", std::string(kEmitter) +
                                              "CreateFx({spec = 'emitter.lua', x = 10, y = 20})\n"
                                              "CreateFx({spec = 'emitter.lua', x = 30, y = 40, layer = -1})\n");
        ScanAssetFolder((mFolder / "fx").c_str(), "fx/");
    }

    // One frame of the effect, drawn into an image of its own.
    void DrawOnce(TFxSprite& effect)
    {
        auto target = TTexture::CreateBlank(64, 64, true);
        TRenderer* renderer = TRenderer::Instance();
        ASSERT_TRUE(renderer->BeginRenderTarget(target, 0));
        ASSERT_TRUE(renderer->Begin2d());
        effect.Draw(TDrawParams(), -1);
        renderer->End2d();
        renderer->EndRenderTarget();
    }
};

} // namespace

TEST(FMod, ReducesByThePositiveModulus)
{
    const struct {
        float a, b, expected;
    } kCases[] = {
        {7, 3, 1}, {6, 3, 0}, {3, 3, 3}, {2, 3, 2}, {-1, 3, -1}, {7.5f, 3, 1.5f},
        // Without a positive modulus a comes back as it is.
        {5, -3, 5}, {5, 0, 5}, {-5, -3, -5},
    };
    for (const auto& c : kCases)
        EXPECT_FLOAT_EQ(FMod::Reduce(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    // A huge ratio ends at once, within the modulus.
    const float rest = FMod::Reduce(1e30f, 1e-30f);
    EXPECT_GE(rest, 0.0f);
    EXPECT_LE(rest, 1e-30f);
}

TEST_F(FxWindowTest, ContainerDrawsOnlyItsChildren)
{
    auto effect = TFxSprite::Create(0, "fx/container.lua", true, 0.0f);
    ASSERT_EQ(effect->GetChildEffects().size(), 2u);
    const std::shared_ptr<TFxSprite> first = effect->GetChildEffects().front();
    const std::shared_ptr<TFxSprite> second = effect->GetChildEffects().back();
    EXPECT_EQ(first->GetParent(), effect.get());
    EXPECT_EQ(effect->GetChildren().front(), second);

    // Nothing moves before the first draw, though the container's clock
    // runs; the emitters stand at their first place.
    effect->Update(100, TVec3());
    EXPECT_EQ(effect->GetClock().GetElapsed(), 100u);
    // Children are reached only through a drawn parent.
    EXPECT_EQ(first->GetClock().GetElapsed(), 0u);
    EXPECT_EQ(first->GetParticles().GetParticleCount(), 0);
    EXPECT_FLOAT_EQ(first->GetLocus().mValue.x, 400.0f);
    EXPECT_FLOAT_EQ(first->GetLocus().mValue.y, 300.0f);
    EXPECT_FLOAT_EQ(first->GetUp().mValue.y, -1.0f);

    DrawOnce(*effect);
    for (int i = 0; i < 3; ++i)
        effect->Update(20, TVec3());
    EXPECT_EQ(first->GetParticles().GetParticleCount(), 6);
    EXPECT_EQ(second->GetParticles().GetParticleCount(), 6);
    EXPECT_EQ(effect->GetParticles().GetParticleCount(), 0);
    EXPECT_FLOAT_EQ(first->GetLocus().mValue.x, 10.0f);
    EXPECT_FLOAT_EQ(first->GetLocus().mValue.y, 20.0f);
    EXPECT_FLOAT_EQ(second->GetLocus().mValue.x, 30.0f);

    // The offset reaches the children.
    effect->SetPosition(TVec3(5, 6, 0));
    DrawOnce(*effect);
    EXPECT_TRUE(second->IsDrawn());
}

TEST_F(FxWindowTest, WindowAdvancesItsEffectOnceDrawn)
{
    mWindows->RunLuaString(mWindows->GetTopModal(),
                           "FBFXWindow{name = 'sparkle', fx = 'fx/emitter.lua', posx = 5, posy = 6,"
                           " x = 0, y = 0, w = 100, h = 100}()");
    TWindow* found = mWindows->GetTopModal()->FindChild("sparkle", -1);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->IsKindOf(&TFXWindow::Create));
    auto* window = static_cast<TFXWindow*>(found);
    const std::shared_ptr<TFxSprite> effect = window->GetEffect();
    ASSERT_NE(effect, nullptr);

    // Hidden from the start: never drawn, so the particles stand still
    // while the effect's clock runs.
    window->SetFlags(0);
    for (int i = 0; i < 5; ++i)
        Tick(TFXWindow::kTimerPeriod);
    EXPECT_FALSE(effect->IsDrawn());
    EXPECT_EQ(effect->GetParticles().GetParticleCount(), 0);
    EXPECT_GE(effect->GetClock().GetElapsed(), 3u * TFXWindow::kTimerPeriod);
    EXPECT_FLOAT_EQ(effect->GetLocus().mValue.x, 400.0f);

    window->SetFlags(kWindowVisible);
    Tick(TFXWindow::kTimerPeriod);
    EXPECT_TRUE(effect->IsDrawn());
    for (int i = 0; i < 3; ++i)
        Tick(TFXWindow::kTimerPeriod);
    EXPECT_GT(effect->GetParticles().GetParticleCount(), 0);
    // Drawn at the window's own origin.
    EXPECT_FLOAT_EQ(effect->GetLocus().mValue.x, 0.0f);
    EXPECT_FLOAT_EQ(effect->GetLocus().mValue.y, 0.0f);
}

TEST_F(FxWindowTest, ShippedMedalEffectRuns)
{
    ScanAssetFolder(MQ_ASSETS_DIR "/fx", "fx/");
    auto effect = TFxSprite::Create(0, "fx/facebook_medal.lua", true, 0.0f);
    ASSERT_EQ(effect->GetChildEffects().size(), 2u);
    DrawOnce(*effect);
    std::vector<float> frames;
    for (int i = 0; i < 30; ++i) {
        effect->Update(20, TVec3());
        // The animation's script runs among the application's tasks.
        mApplication->GetTaskList()->RunTasks(kIdlePass);
        DrawOnce(*effect);
        frames.push_back(effect->GetChildEffects().front()->GetFrame().mValue);
    }
    for (const auto& child : effect->GetChildEffects())
        EXPECT_GT(child->GetParticles().GetParticleCount(), 0);
    // The twinkle animation steps the sparkles' frame between its two frames.
    EXPECT_NE(std::find(frames.begin(), frames.end(), 0.0f), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), 1.0f), frames.end());
    const std::string log = mFolder.Read("logfile.txt");
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
}
