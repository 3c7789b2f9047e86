// Runs any bytes as the script of a particle effect, twice: as a particle
// system of its own, and as the spec of a social-screen effect that may
// create child effects from the shipped ones. Each is updated and drawn for
// a few frames. Script errors and a spent instruction budget are not
// findings; a sanitizer report, a crash or a hang is.
#include "core/graphics/luaparticlesystem.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/memoryfile.h"
#include "core/platform/tasklist.h"
#include "core/services/social/fxsprite.h"
#include "core/windows/script.h"
#include "fuzz/support/fuzzapplication.h"
#include "fuzz/support/scriptbudget.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr char kName[] = "fx/fuzz.lua";
constexpr int kFrames = 4;
constexpr unsigned kFrameMilliseconds = 40;

// One frame drawn into an image of its own, as the social screens draw.
template <typename TDraw>
void DrawFrame(TDraw draw)
{
    static const std::shared_ptr<TTexture> target = TTexture::CreateBlank(128, 128, true);
    TRenderer* renderer = TRenderer::Instance();
    if (!renderer->BeginRenderTarget(target, 0))
        return;
    if (renderer->Begin2d()) {
        draw();
        renderer->End2d();
    }
    renderer->EndRenderTarget();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TApplication& application = FuzzApplication();
    RegisterMemoryFile(kName, data, static_cast<unsigned>(size));

    RefillScriptBudget();
    {
        TLuaParticleSystem system;
        InstallScriptBudget(system.GetScript()->GetState());
        if (system.Load(kName)) {
            for (int frame = 0; frame < kFrames; ++frame) {
                system.Update(kFrameMilliseconds);
                DrawFrame([&system] { system.DrawParticles(TVec3(64, 64, 0)); });
            }
        }
    }

    RefillScriptBudget();
    {
        // Made empty, so the budget is in place before the spec runs.
        const std::shared_ptr<WYFacebook::TFxSprite> effect = WYFacebook::TFxSprite::Create(0, "", true, 0.0f);
        InstallScriptBudget(effect->GetParticles().GetScript()->GetState());
        effect->LoadEffect(kName);
        for (int frame = 0; frame < kFrames; ++frame) {
            DrawFrame([&effect] { effect->Draw(TDrawParams(), -1); });
            effect->Update(kFrameMilliseconds, TVec3());
            // Animations an effect plays run among the application's tasks.
            application.GetTaskList()->RunTasks(kIdlePass);
        }
    }
    RegisterMemoryFile(kName, nullptr, 0);
    return 0;
}
