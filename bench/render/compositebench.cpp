// One compositing workload side by side: an 800 x 600 opaque background
// copied whole, then 300 alpha-blended 64 x 64 sprites, of which every
// fifth is rotated and scaled (bilinear filtering) and the rest are drawn
// 1:1 at whole pixels. The same scene is drawn by the renderer front end as
// the game draws it, by pixman (the compositing library under X servers and
// Cairo) and by SDL2's software renderer, each into an 800 x 600 target in
// memory and on one core. Every drawer runs the whole scene and each of its
// three parts alone; a plain memcpy of the background is the floor for the
// opaque copy. None of them presents to a window.
//
// Run it pinned to one core, with repetitions interleaved so that a change
// in the machine's load falls on every side alike:
//   taskset -c 3 bench_composite --benchmark_enable_random_interleaving=true

#include "bench/render/benchdisplay.h"
#include "bench/render/benchimages.h"
#include "core/graphics/texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = TBenchDisplay::kWidth, kHeight = TBenchDisplay::kHeight;
constexpr int kSpriteSize = 64;
constexpr int kSprites = 300;
constexpr int kRepetitions = 5;

// The parts of the scene a benchmark draws.
enum TPart : int64_t { kWhole, kBackground, kPlainSprites, kTurnedSprites };

// A sprite drawn about its centre, at a whole pixel.
struct TSprite {
    int mX, mY;
    float mScale;
    float mAngle; // radians, clockwise on the screen
    bool IsTurned() const { return mScale != 1.0f || mAngle != 0.0f; }
};

std::vector<TSprite> MakeSprites()
{
    uint32_t seed = 12345;
    const auto random = [&seed](float lo, float hi) {
        seed = seed * 214013u + 2531011u;
        return lo + (hi - lo) * static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
    };
    std::vector<TSprite> sprites;
    for (int i = 0; i < kSprites; ++i) {
        const int x = static_cast<int>(random(0, kWidth)), y = static_cast<int>(random(0, kHeight));
        if (i % 5 == 0)
            sprites.push_back({x, y, random(0.8f, 1.5f), random(0, 6.28f)});
        else
            sprites.push_back({x, y, 1.0f, 0.0f});
    }
    return sprites;
}

uint32_t SpriteTexel(int x, int y)
{
    return DiscTexel(x, y, kSpriteSize);
}

bool Draws(TPart part, const TSprite& sprite)
{
    return part == kWhole || (part == kPlainSprites && !sprite.IsTurned())
        || (part == kTurnedSprites && sprite.IsTurned());
}

void SetPartLabel(benchmark::State& state)
{
    static const char* const kLabels[] = {"whole", "background", "plain sprites", "turned sprites"};
    state.SetLabel(kLabels[state.range(0)]);
}

// The least and greatest of the repetitions, beside the mean and median
// the library reports.
double Least(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}
double Greatest(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

// ---------------------------------------------------------------- renderer

class TRendererScene {
public:
    TRendererScene()
        : mDisplay(false), mRenderer(mDisplay.GetRenderer()),
          mBackground(MakeTexture(kWidth, kHeight, false, BackgroundTexel)),
          mSprite(MakeTexture(kSpriteSize, kSpriteSize, true, SpriteTexel))
    {
    }

    bool IsReady() const { return mBackground && mSprite; }

    void Draw(TPart part, const std::vector<TSprite>& sprites)
    {
        if (!mRenderer->BeginDraw())
            return;
        mRenderer->Begin2d();
        if (part == kWhole || part == kBackground) {
            TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
            params.mBlendMode = TRenderer::kBlendOpaque;
            mBackground->Draw(params);
        }
        mRenderer->SetBlendMode(TRenderer::kBlendNormal);
        for (const TSprite& sprite : sprites) {
            if (Draws(part, sprite)) {
                mSprite->DrawAt(static_cast<float>(sprite.mX), static_cast<float>(sprite.mY), 1.0f, sprite.mScale,
                                sprite.mAngle);
            }
        }
        mRenderer->End2d();
        mRenderer->EndDraw();
    }

private:
    TBenchDisplay mDisplay;
    TRenderer* mRenderer;
    std::shared_ptr<TTexture> mBackground;
    std::shared_ptr<TTexture> mSprite;
};


// ---------------------------------------------------------------- pixman

// Pixman's images hold premultiplied colour.
uint32_t Premultiplied(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    const auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | channel(argb >> 16 & 0xFF) << 16 | channel(argb >> 8 & 0xFF) << 8 | channel(argb & 0xFF);
}

class TPixmanImage {
public:
    TPixmanImage(pixman_format_code_t format, int width, int height, uint32_t (*texel)(int, int))
        : mBits(static_cast<size_t>(width) * height)
    {
        for (int y = 0; texel && y < height; ++y) {
            for (int x = 0; x < width; ++x)
                mBits[static_cast<size_t>(y) * width + x] = Premultiplied(texel(x, y));
        }
        mImage = pixman_image_create_bits(format, width, height, mBits.data(), width * 4);
    }
    ~TPixmanImage() { pixman_image_unref(mImage); }
    TPixmanImage(const TPixmanImage&) = delete;
    TPixmanImage& operator=(const TPixmanImage&) = delete;

    pixman_image_t* Get() const { return mImage; }

private:
    std::vector<uint32_t> mBits;
    pixman_image_t* mImage;
};

class TPixmanScene {
public:
    TPixmanScene()
        : mTarget(PIXMAN_x8r8g8b8, kWidth, kHeight, nullptr),
          mBackground(PIXMAN_x8r8g8b8, kWidth, kHeight, BackgroundTexel),
          mSprite(PIXMAN_a8r8g8b8, kSpriteSize, kSpriteSize, SpriteTexel),
          mTurnedSprite(PIXMAN_a8r8g8b8, kSpriteSize, kSpriteSize, SpriteTexel)
    {
        pixman_image_set_filter(mTurnedSprite.Get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }

    bool IsReady() const { return mTarget.Get() && mBackground.Get() && mSprite.Get() && mTurnedSprite.Get(); }

    void Draw(TPart part, const std::vector<TSprite>& sprites)
    {
        if (part == kWhole || part == kBackground) {
            pixman_image_composite32(PIXMAN_OP_SRC, mBackground.Get(), nullptr, mTarget.Get(), 0, 0, 0, 0, 0, 0,
                                     kWidth, kHeight);
        }
        constexpr int kHalf = kSpriteSize / 2;
        for (const TSprite& sprite : sprites) {
            if (!Draws(part, sprite))
                continue;
            if (!sprite.IsTurned()) {
                pixman_image_composite32(PIXMAN_OP_OVER, mSprite.Get(), nullptr, mTarget.Get(), 0, 0, 0, 0,
                                         sprite.mX - kHalf, sprite.mY - kHalf, kSpriteSize, kSpriteSize);
                continue;
            }
            // Pixman maps each target pixel back into the picture: turned
            // back about the sprite's centre and shrunk by its scale.
            const double c = std::cos(sprite.mAngle) / sprite.mScale, s = std::sin(sprite.mAngle) / sprite.mScale;
            const double cx = sprite.mX, cy = sprite.mY;
            pixman_transform_t back;
            pixman_transform_init_identity(&back);
            back.matrix[0][0] = pixman_double_to_fixed(c);
            back.matrix[0][1] = pixman_double_to_fixed(s);
            back.matrix[0][2] = pixman_double_to_fixed(kHalf - c * cx - s * cy);
            back.matrix[1][0] = pixman_double_to_fixed(-s);
            back.matrix[1][1] = pixman_double_to_fixed(c);
            back.matrix[1][2] = pixman_double_to_fixed(kHalf + s * cx - c * cy);
            pixman_image_set_transform(mTurnedSprite.Get(), &back);
            // The turned square's bounds on the target.
            const double reach = kHalf * sprite.mScale * (std::fabs(std::cos(sprite.mAngle))
                                                          + std::fabs(std::sin(sprite.mAngle)));
            const int left = std::max(0, static_cast<int>(std::floor(cx - reach)));
            const int top = std::max(0, static_cast<int>(std::floor(cy - reach)));
            const int right = std::min(kWidth, static_cast<int>(std::ceil(cx + reach)));
            const int bottom = std::min(kHeight, static_cast<int>(std::ceil(cy + reach)));
            if (left < right && top < bottom) {
                pixman_image_composite32(PIXMAN_OP_OVER, mTurnedSprite.Get(), nullptr, mTarget.Get(), left, top, 0, 0,
                                         left, top, right - left, bottom - top);
            }
        }
    }

private:
    TPixmanImage mTarget;
    TPixmanImage mBackground;
    TPixmanImage mSprite;
    TPixmanImage mTurnedSprite;
};


// ---------------------------------------------------------------- SDL2

// SDL2's software renderer with its own calls for the job: a copy for the
// background and the plain sprites, a copy with rotation for the turned ones.
class TSdlScene {
public:
    TSdlScene()
        : mTarget(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          mRenderer(SDL_CreateSoftwareRenderer(mTarget)),
          mBackground(MakeSdlTexture(mRenderer, kWidth, kHeight, BackgroundTexel, SDL_BLENDMODE_NONE)),
          mSprite(MakeSdlTexture(mRenderer, kSpriteSize, kSpriteSize, SpriteTexel, SDL_BLENDMODE_BLEND))
    {
    }
    ~TSdlScene()
    {
        SDL_DestroyTexture(mBackground);
        SDL_DestroyTexture(mSprite);
        SDL_DestroyRenderer(mRenderer);
        SDL_FreeSurface(mTarget);
    }
    TSdlScene(const TSdlScene&) = delete;
    TSdlScene& operator=(const TSdlScene&) = delete;

    void Draw(TPart part, const std::vector<TSprite>& sprites)
    {
        if (part == kWhole || part == kBackground)
            SDL_RenderCopy(mRenderer, mBackground, nullptr, nullptr);
        constexpr int kHalf = kSpriteSize / 2;
        for (const TSprite& sprite : sprites) {
            if (!Draws(part, sprite))
                continue;
            if (!sprite.IsTurned()) {
                const SDL_Rect to{sprite.mX - kHalf, sprite.mY - kHalf, kSpriteSize, kSpriteSize};
                SDL_RenderCopy(mRenderer, mSprite, nullptr, &to);
                continue;
            }
            const float half = kHalf * sprite.mScale;
            const SDL_FRect to{sprite.mX - half, sprite.mY - half, 2 * half, 2 * half};
            SDL_RenderCopyExF(mRenderer, mSprite, nullptr, &to, sprite.mAngle * 180.0 / M_PI, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(mRenderer);
    }

    bool IsReady() const { return mTarget && mRenderer && mBackground && mSprite; }

private:
    SDL_Surface* mTarget;
    SDL_Renderer* mRenderer;
    SDL_Texture* mBackground;
    SDL_Texture* mSprite;
};

// One scene's part drawn again and again.
template <class TScene>
void Composite(benchmark::State& state)
{
    const std::vector<TSprite> sprites = MakeSprites();
    TScene scene;
    if (!scene.IsReady()) {
        state.SkipWithError("the drawer could not be set up");
        return;
    }
    const TPart part = static_cast<TPart>(state.range(0));
    for (auto _ : state) {
        scene.Draw(part, sprites);
        benchmark::ClobberMemory();
    }
    SetPartLabel(state);
}

void RendererComposite(benchmark::State& state)
{
    Composite<TRendererScene>(state);
}
void PixmanComposite(benchmark::State& state)
{
    Composite<TPixmanScene>(state);
}
void SdlComposite(benchmark::State& state)
{
    Composite<TSdlScene>(state);
}

// ---------------------------------------------------------------- the floor

void MemcpyBackground(benchmark::State& state)
{
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight), to(from.size());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            from[static_cast<size_t>(y) * kWidth + x] = BackgroundTexel(x, y);
    }
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetLabel("background");
}

void Register(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMicrosecond)
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", Least)
        ->ComputeStatistics("max", Greatest);
}

void Parts(benchmark::internal::Benchmark* benchmark)
{
    Register(benchmark);
    benchmark->Arg(kWhole)->Arg(kBackground)->Arg(kPlainSprites)->Arg(kTurnedSprites);
}

} // namespace

BENCHMARK(RendererComposite)->Apply(Parts);
BENCHMARK(PixmanComposite)->Apply(Parts);
BENCHMARK(SdlComposite)->Apply(Parts);
BENCHMARK(MemcpyBackground)->Apply(Register);
BENCHMARK_MAIN();
