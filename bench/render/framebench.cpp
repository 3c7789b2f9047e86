// A busy 800 x 600 frame: a full-screen background, 300 alpha-blended
// sprites of about 64 x 64 (some scaled and rotated), two translucent
// full-screen overlays, 500 additive particles and 2,000 one-pixel-high
// text spans. Drawn through the renderer front end as the game draws it
// and, for comparison, the same quads by SDL2's software renderer through
// SDL_RenderGeometry, one core each. Neither side presents to a window, so
// both figures are the cost of drawing alone.

#include "bench/render/benchdisplay.h"
#include "bench/render/benchimages.h"
#include "core/graphics/minivecdraw.h"
#include "core/graphics/texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Builds one fixed pseudo-random scene and times two drawing paths over it. MakeBusyFrame returns
// the scene as plain data; TRendererFrame replays it through textures and vertex calls, while
// TSdlFrame turns it into indexed quads for SDL. Both replay the layers in the same order
// (background, sprites, overlays, particles, spans), because blending makes the picture depend on
// that order. The scene and the drawing object are built before the timed loop, so set-up stays
// out of the figures.
constexpr int kWidth = TBenchDisplay::kWidth, kHeight = TBenchDisplay::kHeight;
constexpr int kSpriteSize = 64;
constexpr int kParticleSize = 32;
// Primitive types for DrawVertices: a line list takes two vertices per line, and a fan of four
// vertices makes one quad.
constexpr int kLineList = 2;
constexpr int kTriangleFan = 6;

// ---------------------------------------------------------------- the scene

// An image drawn about its centre.
struct TPlacedImage {
    float mX, mY;
    // Factor on the image's size in texels: 1.25 draws a 64-texel sprite 80 pixels wide.
    float mScale;
    // In radians; a positive angle turns the image clockwise, since y grows downwards.
    float mAngle;
    float mAlpha;
};

// A one-pixel-high run of equal coverage, as the text rasteriser emits it:
// pixels mX0 up to mX1 on row mY, coverage in the colour's alpha.
struct TSpan {
    int mX0, mX1, mY;
    uint32_t mColour;
};

struct TBusyFrame {
    std::vector<TPlacedImage> mSprites;
    // Packed as 0xAARRGGBB, the layout that both DrawOverlays methods unpack.
    uint32_t mOverlays[2];
    std::vector<TPlacedImage> mParticles;
    std::vector<TSpan> mSpans;
};

uint32_t gSeed = 12345;
// Advances gSeed by a linear congruential step that wraps at 32 bits, then maps bits 16 to 30 (0
// to 32767) onto the range. Both ends can come out: 0 gives lo and 32767 gives hi.
float Random(float lo, float hi)
{
    gSeed = gSeed * 214013u + 2531011u;
    return lo + (hi - lo) * static_cast<float>((gSeed >> 16) & 0x7FFF) / 32767.0f;
}

// Resets the seed first, so repeated calls return the same scene and both benchmarks draw equal
// work. Adding, removing or reordering a Random call changes everything drawn after it.
TBusyFrame MakeBusyFrame()
{
    gSeed = 12345;
    TBusyFrame frame;
    for (int i = 0; i < 300; ++i) {
        const float x = std::floor(Random(0, kWidth)), y = std::floor(Random(0, kHeight));
        // Of the 300 sprites, 60 are scaled and rotated, 60 are enlarged and translucent, and 180
        // are plain.
        if (i % 5 == 0)
            frame.mSprites.push_back({x, y, Random(0.8f, 1.5f), Random(0, 6.28f), 1.0f});
        else if (i % 5 == 1)
            frame.mSprites.push_back({x, y, 1.25f, 0.0f, 0.75f});
        else
            frame.mSprites.push_back({x, y, 1.0f, 0.0f, 1.0f});
    }
    frame.mOverlays[0] = 0x40203040;
    frame.mOverlays[1] = 0x30FFE0A0;
    for (int i = 0; i < 500; ++i) {
        // A whole number of pixels, stored as a scale of the 32-texel image: 16 becomes 0.5, which
        // Corners turns back into a half edge of 8.
        const float size = std::floor(Random(8, 24));
        // Initialisers in braces are evaluated left to right, so x is drawn before y whichever
        // compiler builds this.
        frame.mParticles.push_back(
            {std::floor(Random(0, kWidth)), std::floor(Random(0, kHeight)), size / kParticleSize, 0.0f, 0.6f});
    }
    for (int i = 0; i < 2000; ++i) {
        const int width = static_cast<int>(Random(1, 12));
        // Taking the width off the upper bound keeps the right end inside the frame: a width of 12
        // allows x up to 788, ending at 800.
        const int x = static_cast<int>(Random(0, kWidth - width));
        // At most 255, so it fits the top byte: 128 gives the colour 0x80202020.
        const uint32_t coverage = static_cast<uint32_t>(Random(16, 255));
        frame.mSpans.push_back({x, x + width, static_cast<int>(Random(0, kHeight)), coverage << 24 | 0x202020});
    }
    return frame;
}

// Binds the size so that the function fits the texel callback which MakeTexture and MakeSdlTexture
// both take; the two sides thus get their image from the same source.
uint32_t SpriteTexel(int x, int y)
{
    return DiscTexel(x, y, kSpriteSize);
}

uint32_t ParticleTexel(int x, int y)
{
    return DiscTexel(x, y, kParticleSize);
}

// The corners of an image drawn about its centre, clockwise from the top
// left, as the renderer places them: scaled, rotated, then moved.
void Corners(const TPlacedImage& image, int size, float out[4][2])
{
    const float c = std::cos(image.mAngle), s = std::sin(image.mAngle);
    // Half the drawn edge: scale 1.25 on 64 texels gives 40, so an unrotated image at x = 100
    // spans 60 to 140.
    const float h = image.mScale * size / 2.0f;
    const float local[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int i = 0; i < 4; ++i) {
        // At a quarter turn c is 0 and s is 1, so the top-left corner (-h, -h) lands at (h, -h),
        // the top right.
        out[i][0] = image.mX + local[i][0] * c - local[i][1] * s;
        out[i][1] = image.mY + local[i][0] * s + local[i][1] * c;
    }
}

// ---------------------------------------------------------------- the renderer

// An 800 x 600 display through the renderer front end, set up as the game
// sets it up (texel offset and text line ends calibrated), with the frame's
// images as textures.
class TRendererFrame {
public:
    TRendererFrame()
        : mDisplay(false), mRenderer(mDisplay.GetRenderer()),
          mBackground(MakeTexture(kWidth, kHeight, false, BackgroundTexel)),
          mSprite(MakeTexture(kSpriteSize, kSpriteSize, true, SpriteTexel)),
          mParticle(MakeTexture(kParticleSize, kParticleSize, true, ParticleTexel))
    {
        mRenderer->SetUpVecDraw();
    }

    // Must hold before Draw is called, as the layer methods dereference the textures without a
    // check.
    bool IsReady() const { return mBackground && mSprite && mParticle; }

    // One frame, layer by layer; each share of the frame is its own step.
    void Draw(const TBusyFrame& frame)
    {
        if (!mRenderer->BeginDraw())
            return;
        mRenderer->Begin2d();
        DrawBackground();
        DrawSprites(frame.mSprites);
        DrawOverlays(frame.mOverlays);
        DrawParticles(frame.mParticles);
        DrawTextSpans(frame.mSpans);
        mRenderer->End2d();
        mRenderer->EndDraw();
    }

private:
    void DrawBackground()
    {
        TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
        params.mBlendMode = TRenderer::kBlendOpaque;
        mBackground->Draw(params);
    }

    void DrawImages(TTexture& texture, const std::vector<TPlacedImage>& images, int blendMode)
    {
        // The blend mode is set once for the whole layer, but each image is a separate DrawAt
        // call.
        mRenderer->SetBlendMode(blendMode);
        for (const TPlacedImage& image : images)
            texture.DrawAt(image.mX, image.mY, image.mAlpha, image.mScale, image.mAngle);
    }

    void DrawSprites(const std::vector<TPlacedImage>& sprites)
    {
        DrawImages(*mSprite, sprites, TRenderer::kBlendNormal);
    }

    void DrawOverlays(const uint32_t (&overlays)[2])
    {
        // The sprites drawn before this used a texture; the overlays are flat colour and need none
        // bound.
        mRenderer->SetTexture(nullptr);
        mRenderer->SetBlendMode(TRenderer::kBlendNormal);
        for (uint32_t colour : overlays) {
            TVec2 corners[4] = {TVec2(0, 0), TVec2(kWidth, 0), TVec2(kWidth, kHeight), TVec2(0, kHeight)};
            const TVec2 uv[2] = {TVec2(0, 0), TVec2(1, 1)};
            TColor tint;
            // The alpha byte goes to BuildQuadVertices as a fraction (0x40 becomes 64 / 255, about
            // 0.25), so the tint itself carries 255.
            tint.SetFromBytes(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF, 255);
            TVertex vertices[4];
            BuildQuadVertices(TVec2(), vertices, corners, uv, TMat3(), (colour >> 24) / 255.0f, tint);
            mRenderer->DrawVertices(kTriangleFan, TVertexArray(reinterpret_cast<const TVec3*>(vertices), 4));
        }
    }

    void DrawParticles(const std::vector<TPlacedImage>& particles)
    {
        DrawImages(*mParticle, particles, TRenderer::kBlendAdditive);
    }

    // In batches of the rasteriser's size, with its calibrated line ends,
    // as its line drawer hands them to the renderer.
    void DrawTextSpans(const std::vector<TSpan>& spans)
    {
        const TMqMiniVecDraw& draw = GetVecDraw();
        mRenderer->SetBlendMode(TRenderer::kBlendNormal);
        std::vector<TVertex> batch;
        // Needs a non-empty batch, since it takes the address of the first vertex. Clearing keeps
        // the vector's capacity, so later batches reuse the memory.
        const auto flush = [&] {
            mRenderer->SetTexture(nullptr);
            mRenderer->DrawVertices(kLineList, TVertexArray(&batch[0].x, static_cast<int>(batch.size())));
            batch.clear();
        };
        for (const TSpan& span : spans) {
            TVertex v;
            v.y = static_cast<float>(span.mY) + draw.mYOffset;
            v.z = 0.1f;
            v.rhw = 0.5f;
            v.diffuse = TColor32(span.mColour);
            // One vertex is pushed twice with just x changed, so both ends share row, depth and
            // colour.
            v.x = static_cast<float>(span.mX0) + draw.mStartOffset;
            batch.push_back(v);
            v.x = static_cast<float>(span.mX1) + draw.mEndOffset;
            batch.push_back(v);
            // Flushes when another pair would not fit, so a line's two ends stay in one batch: a
            // limit of 5 flushes at 4 vertices.
            if (static_cast<int>(batch.size()) + 2 > draw.GetBatchSize())
                flush();
        }
        if (!batch.empty())
            flush();
    }

    // Declared first because members are built in this order and destroyed in reverse: the display
    // exists before the textures are made and outlives this object's hold on them.
    TBenchDisplay mDisplay;
    TRenderer* mRenderer;
    std::shared_ptr<TTexture> mBackground;
    std::shared_ptr<TTexture> mSprite;
    std::shared_ptr<TTexture> mParticle;
};

void RendererFrame(benchmark::State& state)
{
    const TBusyFrame frame = MakeBusyFrame();
    TRendererFrame renderer;
    if (!renderer.IsReady()) {
        state.SkipWithError("the display could not be set up");
        return;
    }
    for (auto _ : state)
        renderer.Draw(frame);
}

// ---------------------------------------------------------------- SDL2

// The same frame through SDL2's software renderer into an 800 x 600
// surface, each layer handed over in one geometry call.
class TSdlFrame {
public:
    TSdlFrame()
        : mTarget(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          mRenderer(SDL_CreateSoftwareRenderer(mTarget)),
          mBackground(MakeSdlTexture(mRenderer, kWidth, kHeight, BackgroundTexel, SDL_BLENDMODE_NONE)),
          mSprite(MakeSdlTexture(mRenderer, kSpriteSize, kSpriteSize, SpriteTexel, SDL_BLENDMODE_BLEND)),
          mParticle(MakeSdlTexture(mRenderer, kParticleSize, kParticleSize, ParticleTexel, SDL_BLENDMODE_ADD))
    {
        // Geometry without a texture takes its blend from the renderer, not from a texture; the
        // overlays and text spans rely on this setting.
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    }
    ~TSdlFrame()
    {
        // Destroying a renderer also frees its textures, so they go first; the surface goes last
        // because the renderer draws into it.
        SDL_DestroyTexture(mBackground);
        SDL_DestroyTexture(mSprite);
        SDL_DestroyTexture(mParticle);
        SDL_DestroyRenderer(mRenderer);
        SDL_FreeSurface(mTarget);
    }
    // The raw SDL pointers are owned here, so a copy would free them twice.
    TSdlFrame(const TSdlFrame&) = delete;
    TSdlFrame& operator=(const TSdlFrame&) = delete;

    void Draw(const TBusyFrame& frame)
    {
        DrawBackground();
        DrawImages(mSprite, frame.mSprites, kSpriteSize);
        DrawOverlays(frame.mOverlays);
        DrawImages(mParticle, frame.mParticles, kParticleSize);
        DrawTextSpans(frame.mSpans);
        // SDL may hold geometry in a queue; presenting runs what is left, so that work falls
        // inside the timed frame.
        SDL_RenderPresent(mRenderer);
    }

    SDL_Surface* GetTarget() const { return mTarget; }

private:
    // Appends four vertices and six indices; nothing is drawn until Submit.
    void AddQuad(const float corners[4][2], uint32_t colour, const float uv[4][2])
    {
        // Indices count from the start of the batch: the second quad has base 4 and adds 4, 5, 6
        // and 4, 6, 7.
        const int base = static_cast<int>(mVertices.size());
        for (int i = 0; i < 4; ++i) {
            SDL_Vertex v;
            v.position = {corners[i][0], corners[i][1]};
            v.color = {static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour),
                       static_cast<Uint8>(colour >> 24)};
            v.tex_coord = {uv[i][0], uv[i][1]};
            mVertices.push_back(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            mIndices.push_back(base + i);
    }

    // Draws the collected quads in the order they were added, then empties both lists for the next
    // layer while keeping their capacity.
    void Submit(SDL_Texture* texture)
    {
        SDL_RenderGeometry(mRenderer, texture, mVertices.data(), static_cast<int>(mVertices.size()), mIndices.data(),
                           static_cast<int>(mIndices.size()));
        mVertices.clear();
        mIndices.clear();
    }

    // In the same corner order as Corners, clockwise from the top left; a mismatch would turn or
    // mirror the image.
    static constexpr float kWholeImage[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    void DrawBackground()
    {
        const float corners[4][2] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
        AddQuad(corners, 0xFFFFFFFF, kWholeImage);
        Submit(mBackground);
    }

    void DrawImages(SDL_Texture* texture, const std::vector<TPlacedImage>& images, int size)
    {
        for (const TPlacedImage& image : images) {
            float corners[4][2];
            Corners(image, size, corners);
            // White leaves the texel colours as they are, so just the alpha acts: 0.75 becomes
            // 191, giving 0xBFFFFFFF.
            AddQuad(corners, static_cast<uint32_t>(image.mAlpha * 255.0f) << 24 | 0xFFFFFF, kWholeImage);
        }
        Submit(texture);
    }

    void DrawOverlays(const uint32_t (&overlays)[2])
    {
        const float corners[4][2] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
        for (uint32_t colour : overlays) {
            AddQuad(corners, colour, kWholeImage);
            Submit(nullptr);
        }
    }

    void DrawTextSpans(const std::vector<TSpan>& spans)
    {
        for (const TSpan& span : spans) {
            const float x0 = static_cast<float>(span.mX0), x1 = static_cast<float>(span.mX1);
            const float y0 = static_cast<float>(span.mY), y1 = y0 + 1.0f;
            // A span from 10 to 13 on row 5 becomes a quad from (10, 5) to (13, 6), which covers
            // pixels 10, 11 and 12.
            const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            AddQuad(corners, span.mColour, kWholeImage);
        }
        Submit(nullptr);
    }

    SDL_Surface* mTarget;
    SDL_Renderer* mRenderer;
    SDL_Texture* mBackground;
    SDL_Texture* mSprite;
    SDL_Texture* mParticle;
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;
};

void SdlFrame(benchmark::State& state)
{
    const TBusyFrame frame = MakeBusyFrame();
    TSdlFrame sdl;
    for (auto _ : state) {
        sdl.Draw(frame);
        // Makes the pixel pointer count as used, so the compiler cannot treat the drawing's result
        // as unneeded.
        benchmark::DoNotOptimize(sdl.GetTarget()->pixels);
    }
}

} // namespace

BENCHMARK(RendererFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(SdlFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
