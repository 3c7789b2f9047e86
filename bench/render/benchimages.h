#pragma once
// The pictures the frame benchmarks draw, as ARGB texels (not
// premultiplied), and the textures made of them for the renderer and for
// SDL2's software renderer.
#include "core/graphics/texture.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// An opaque picture with a different colour in every pixel of a 256 x 256
// block, so a copy cannot be told from a fill.
inline uint32_t BackgroundTexel(int x, int y)
{
    return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40;
}

// A disc of the given diameter, opaque inside and fading towards its rim,
// clear outside it.
inline uint32_t DiscTexel(int x, int y, int size)
{
    const float half = size / 2.0f;
    const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
    const float alpha = d >= 1.0f ? 0.0f : d < 0.7f ? 1.0f : (1.0f - d) / 0.3f;
    return static_cast<uint32_t>(alpha * 255.0f) << 24 | 0x00C08040u | ((x * 4) & 0xFF);
}

inline std::shared_ptr<TTexture> MakeTexture(int width, int height, bool alpha, uint32_t (*texel)(int, int))
{
    std::shared_ptr<TTexture> texture = TTexture::CreateBlank(width, height, alpha);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture || !texture->LockPixels(pixels, pitch))
        return nullptr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * pitch + x] = texel(x, y);
    }
    texture->UnlockPixels();
    return texture;
}

// The same picture as a texture of SDL2's renderer, filtered linearly.
inline SDL_Texture* MakeSdlTexture(SDL_Renderer* renderer, int width, int height, uint32_t (*texel)(int, int),
                                   SDL_BlendMode blend)
{
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            texels[static_cast<size_t>(y) * width + x] = texel(x, y);
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    SDL_UpdateTexture(texture, nullptr, texels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}
