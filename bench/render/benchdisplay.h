#pragma once
// An 800 x 600 windowed display on a hidden window (SDL's dummy video driver
// unless another is chosen), set up through the display layer as the game
// sets it up (the texel offset calibrated), with the renderer front end over
// it.
#include "core/graphics/displayhost.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

// The program as far as the display layer asks: running, active and in
// front, with message boxes left out. Frames are shown unless `present` is
// false, so a benchmark can measure the drawing alone.
class TBenchHost : public TDisplayHost {
public:
    TBenchHost(SDL_Window* window, bool present) : mWindow(window), mPresent(present) { }
    SDL_Window* GetGameWindow() override { return mWindow; }
    bool ApplicationExists() override { return true; }
    bool IsActive() override { return true; }
    bool IsAppActiveFlag() override { return true; }
    bool IsWindowForeground() override { return true; }
    void Sleep(unsigned) override { }
    void ShowMessage(const char*, const char*) override { }
    bool IsDrawingSuspended() override { return !mPresent; }

private:
    SDL_Window* mWindow;
    bool mPresent;
};

class TBenchDisplay {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    explicit TBenchDisplay(bool present = true)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        mWindow = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        TPlatform::Create(std::make_unique<TBenchHost>(mWindow, present));
        mRenderer = TRenderer::Instance();
        TPlatform::Instance()->SetDisplay(kWidth, kHeight, false, false, false, false);
        TPlatform::Instance()->CalibrateTexelOffset();
    }
    ~TBenchDisplay()
    {
        TRenderer::Shutdown();
        delete TPlatform::Instance();
        SDL_DestroyWindow(mWindow);
        SDL_Quit();
    }
    TBenchDisplay(const TBenchDisplay&) = delete;
    TBenchDisplay& operator=(const TBenchDisplay&) = delete;

    TRenderer* GetRenderer() const { return mRenderer; }

private:
    SDL_Window* mWindow = nullptr;
    TRenderer* mRenderer = nullptr;
};
