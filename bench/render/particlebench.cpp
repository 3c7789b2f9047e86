// The particle share of a frame: an 800 x 600 frame drawn through the
// renderer (a full-screen background, then the sample ember effect of
// assets/fx kept at about 500 live particles): the background alone, with
// the particles updated only, and updated and drawn. The differences are the
// cost of the update (script and node streams) and of drawing the squares.

#include "bench/render/benchdisplay.h"
#include "core/graphics/luaparticlesystem.h"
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

void ParticleFrame(benchmark::State& state)
{
    // 0: the background alone; 1: also the update; 2: also the particles drawn.
    const int mode = static_cast<int>(state.range(0));
    TAssetManager assets;
    RegisterTextureAssetKinds();
    const TBenchDisplay display;
    TRenderer* renderer = display.GetRenderer();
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
}

} // namespace

BENCHMARK(ParticleFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
