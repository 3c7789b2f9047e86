#pragma once
// Shows the back buffer: uploads it to a streaming texture of the window's
// renderer. Full screen uses the desktop's mode and keeps the game's
// logical size (letterboxed); a window gets a client area of that size.

#include "port/display/result.h"
#include "port/display/surface.h"

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class TPresenter {
public:
    TPresenter() = default;
    ~TPresenter();
    TPresenter(const TPresenter&) = delete;
    TPresenter& operator=(const TPresenter&) = delete;

    // Prepares `window` for a display of width x height at `bits` (16 or 32).
    TDisplayResult Open(SDL_Window* window, int width, int height, int bits, bool fullScreen, bool vsync);
    void Close();
    bool IsOpen() const { return mRenderer != nullptr; }
    bool IsFullScreen() const { return mFullScreen; }
    SDL_Window* Window() const { return mWindow; }

    // Takes effect at the next present (the renderer is made again).
    void SetVsync(bool on);
    TDisplayResult Present(const TSurface& back);
    // Renders the last uploaded frame again and reads it back as ARGB words
    // at the renderer's output size.
    bool ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height);

private:
    TDisplayResult MakeRenderer();

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    int mWidth = 0, mHeight = 0, mBits = 32;
    bool mFullScreen = false;
    bool mVsync = false;
    bool mVsyncChanged = false;
};

// Writes ARGB words as an 8-bit RGB PNG (alpha dropped: a presented frame is opaque).
bool WriteFramePng(const char* path, const uint32_t* pixels, int width, int height, int pitchPixels);
