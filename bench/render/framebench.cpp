// A busy 800 x 600 frame: a full-screen background, 300 alpha-blended
// sprites of about 64 x 64 (some scaled and rotated), two translucent
// full-screen overlays, 500 additive particles and 2,000 one-pixel-high
// text spans. Drawn by our display device and, for comparison, by SDL2's
// software renderer through SDL_RenderGeometry, one core each.

#include "port/display/device.h"
#include "port/display/displaysystem.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct TQuad {
    float corners[4][2]; // screen pixels, clockwise from the top left
    float uv[4][2];
    uint32_t colour; // 0xAARRGGBB
};

enum TLayer { kBackground, kSprites, kOverlays, kParticles, kText, kLayerCount };

struct TScene {
    std::vector<TQuad> layers[kLayerCount];
};

uint32_t gSeed = 12345;
float Random(float lo, float hi)
{
    gSeed = gSeed * 214013u + 2531011u;
    return lo + (hi - lo) * static_cast<float>((gSeed >> 16) & 0x7FFF) / 32767.0f;
}

TQuad Rect(float x, float y, float w, float h, uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
{
    return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, colour};
}

TQuad Rotated(float cx, float cy, float w, float h, float angle, uint32_t colour)
{
    TQuad q = Rect(0, 0, 0, 0, colour);
    float c = std::cos(angle), s = std::sin(angle);
    const float local[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i) {
        q.corners[i][0] = cx + local[i][0] * c - local[i][1] * s;
        q.corners[i][1] = cy + local[i][0] * s + local[i][1] * c;
    }
    return q;
}

TScene MakeScene()
{
    gSeed = 12345;
    TScene scene;
    scene.layers[kBackground].push_back(Rect(0, 0, kWidth, kHeight, 0xFFFFFFFF));
    for (int i = 0; i < 300; ++i) {
        float x = std::floor(Random(-32, kWidth - 32)), y = std::floor(Random(-32, kHeight - 32));
        if (i % 5 == 0) {
            scene.layers[kSprites].push_back(Rotated(
                x + 32, y + 32, 64 * Random(0.8f, 1.5f), 64 * Random(0.8f, 1.5f), Random(0, 6.28f), 0xFFFFFFFF));
        } else if (i % 5 == 1) {
            scene.layers[kSprites].push_back(Rect(x, y, 64 * 1.25f, 64 * 1.25f, 0xC0FFFFFF));
        } else {
            scene.layers[kSprites].push_back(Rect(x, y, 64, 64, 0xFFFFFFFF));
        }
    }
    scene.layers[kOverlays].push_back(Rect(0, 0, kWidth, kHeight, 0x40203040));
    scene.layers[kOverlays].push_back(Rect(0, 0, kWidth, kHeight, 0x30FFE0A0));
    for (int i = 0; i < 500; ++i) {
        float size = Random(8, 24);
        scene.layers[kParticles].push_back(
            Rect(std::floor(Random(0, kWidth - size)), std::floor(Random(0, kHeight - size)), size, size, 0xA0FFC080));
    }
    for (int i = 0; i < 2000; ++i) {
        float w = std::floor(Random(4, 60));
        float row = std::floor(Random(0, 16));
        scene.layers[kText].push_back(Rect(std::floor(Random(0, kWidth - w)), std::floor(Random(0, kHeight)), w, 1,
            0xFF202020, 0, row / 16, w / 64, (row + 1) / 16));
    }
    return scene;
}

// Texels for the four textures: background, sprite, particle, glyph strip.
std::vector<uint32_t> MakeTexels(int layer, int* w, int* h)
{
    std::vector<uint32_t> t;
    if (layer == kBackground) {
        *w = kWidth, *h = kHeight;
        t.resize(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                t[y * kWidth + x] = 0xFF000000u | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | 0x40;
    } else {
        *w = 64, *h = layer == kText ? 16 : 64;
        t.resize(*w * *h);
        for (int y = 0; y < *h; ++y) {
            for (int x = 0; x < *w; ++x) {
                float dx = x - 31.5f, dy = y * (64.0f / *h) - 31.5f;
                float d = std::sqrt(dx * dx + dy * dy) / 32.0f;
                uint32_t a = layer == kText ? (((x / 3 + y) % 3) ? 255u : 0u)
                                            : static_cast<uint32_t>(d >= 1 ? 0
                                                    : d < 0.7f             ? 255
                                                                           : (1 - d) / 0.3f * 255);
                t[y * *w + x] = (a << 24) | 0x00C08040u | ((x * 4) & 0xFF);
            }
        }
    }
    return t;
}

void DeviceFrame(benchmark::State& state)
{
    TScene scene = MakeScene();
    TDisplaySystem system;
    std::shared_ptr<TSurface> back;
    system.CreateSurface(kWidth, kHeight, TPixelFormat::Xrgb8888(), kSurfaceRenderTarget, &back);
    std::shared_ptr<TSurface> textures[kLayerCount];
    for (int layer : {kBackground, kSprites, kParticles, kText}) {
        int w, h;
        std::vector<uint32_t> texels = MakeTexels(layer, &w, &h);
        system.CreateSurface(w, h, TPixelFormat::Argb8888(), kSurfaceTexture, &textures[layer]);
        uint8_t* bits;
        int pitch;
        textures[layer]->Lock(&bits, &pitch);
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + y * pitch, &texels[y * w], w * 4);
        textures[layer]->Unlock();
    }
    TRenderDevice device(back);
    TRenderStates& s = device.States();
    s.mDepthTest = s.mDepthWrite = false;
    s.mCull = TCullMode::kNone;
    s.mLighting = false;
    s.mClipping = false;
    s.mFilter = TTextureFilter::kLinear;
    s.mAddressU = s.mAddressV = TTextureAddress::kClamp;
    s.mAlphaOp = TTextureOp::kModulate;
    s.mAlphaTest = true;
    s.mAlphaRef = 1;
    // Vertex coordinates are pixels, moved by the texel offset of -0.5.
    device.SetTransform(
        TTransformKind::kProjection, TDeviceMatrix::OrthoOffCentre(0.5f, kWidth + 0.5f, kHeight + 0.5f, 0.5f));
    for (auto _ : state) {
        device.BeginScene();
        for (int layer = 0; layer < kLayerCount; ++layer) {
            s.mBlend = layer != kBackground;
            s.mSrcBlend = TBlendFactor::kSrcAlpha;
            s.mDstBlend = layer == kParticles ? TBlendFactor::kOne : TBlendFactor::kInvSrcAlpha;
            device.SetTexture(textures[layer]);
            for (const TQuad& q : scene.layers[layer]) {
                TDeviceVertex v[4];
                for (int i = 0; i < 4; ++i) {
                    v[i] = {q.corners[i][0], q.corners[i][1], 0.1f, 0.5f, q.colour, 0xFF000000, q.uv[i][0], q.uv[i][1]};
                }
                device.Draw(TPrimitive::kTriangleFan, TVertexKind::kTransformed, v, 4);
            }
        }
        device.EndScene();
        benchmark::DoNotOptimize(back->Bits());
    }
}

void SdlFrame(benchmark::State& state)
{
    TScene scene = MakeScene();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* textures[kLayerCount] = {};
    for (int layer : {kBackground, kSprites, kParticles, kText}) {
        int w, h;
        std::vector<uint32_t> texels = MakeTexels(layer, &w, &h);
        textures[layer] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(textures[layer], nullptr, texels.data(), w * 4);
        SDL_SetTextureBlendMode(textures[layer],
            layer == kBackground      ? SDL_BLENDMODE_NONE
                : layer == kParticles ? SDL_BLENDMODE_ADD
                                      : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(textures[layer], SDL_ScaleModeLinear);
    }
    std::vector<SDL_Vertex> vertices;
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        for (int layer = 0; layer < kLayerCount; ++layer) {
            for (const TQuad& q : scene.layers[layer]) {
                SDL_Vertex v[4];
                for (int i = 0; i < 4; ++i) {
                    v[i].position = {q.corners[i][0], q.corners[i][1]};
                    v[i].color = {static_cast<Uint8>(q.colour >> 16), static_cast<Uint8>(q.colour >> 8),
                        static_cast<Uint8>(q.colour), static_cast<Uint8>(q.colour >> 24)};
                    v[i].tex_coord = {q.uv[i][0], q.uv[i][1]};
                }
                if (layer == kOverlays)
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(renderer, textures[layer], v, 4, indices, 6);
            }
        }
        SDL_RenderPresent(renderer);
        benchmark::DoNotOptimize(target->pixels);
    }
    for (SDL_Texture* t : textures) {
        if (t)
            SDL_DestroyTexture(t);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

} // namespace

BENCHMARK(DeviceFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(SdlFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
