// The particle share of a frame: an 800 x 600 frame drawn through the
// renderer (a full-screen background, then the sample ember effect of
// assets/fx kept at about 500 live particles): the background alone, with
// the particles updated only, and updated and drawn. The differences are the
// cost of the update (script and node streams) and of drawing the squares.

#include "core/graphics/displayhost.h"
#include "core/graphics/luaparticlesystem.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/assetmanager.h"
#include "core/platform/random.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

// The sample embers with a budget and rate that keep about 500 particles
// alive (625 a second for 800 ms each).
const char kBusier[] = "SetNumParticles(600);"
                       "function Update(seconds) CreateParticles(ParticlesPerSecond(625, seconds * 1000)) end";

constexpr uint32_t kFrameMs = 16;

class TBenchHost : public TDisplayHost {
public:
    explicit TBenchHost(SDL_Window* window) : mWindow(window) { }
    SDL_Window* GetGameWindow() override { return mWindow; }
    bool ApplicationExists() override { return true; }
    bool IsActive() override { return true; }
    bool IsAppActiveFlag() override { return true; }
    bool IsWindowForeground() override { return true; }
    void Sleep(unsigned) override { }

private:
    SDL_Window* mWindow;
};

void ParticleFrame(benchmark::State& state)
{
    // 0: the background alone; 1: also the update; 2: also the particles drawn.
    const int mode = static_cast<int>(state.range(0));
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("particles", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    TAssetManager assets;
    RegisterTextureAssetKinds();
    TPlatform::Create(std::make_unique<TBenchHost>(window));
    TRenderer* renderer = TRenderer::Instance();
    TPlatform::Instance()->SetDisplay(800, 600, false, false, false, false);
    {
        std::shared_ptr<TTexture> background = TTexture::CreateBlank(800, 600, false);
        TLuaParticleSystem system;
        ParticleRandom().Seed(1);
        system.Load("::" MQ_ASSETS_DIR "/fx/embers.lua");
        system.Load(kBusier);
        for (int warm = 0; warm < 60; ++warm)
            system.Update(kFrameMs);

        for (auto _ : state) {
            if (mode >= 1)
                system.Update(kFrameMs);
            renderer->BeginDraw();
            renderer->Begin2d();
            background->DrawAt(0, 0);
            if (mode >= 2)
                system.DrawParticles(TVec3(400, 560, 0));
            renderer->End2d();
            renderer->EndDraw();
        }
        state.counters["particles"] = mode >= 1 ? system.GetParticleCount() : 0;
    }
    TRenderer::Shutdown();
    delete TPlatform::Instance();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace

BENCHMARK(ParticleFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
