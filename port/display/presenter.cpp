#include "port/display/presenter.h"
#include "port/display/faults.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <png.h>

#include <cstdio>
#include <cstring>

namespace {

// Whether a window manager looks after the window. On X without one nobody
// acts on the desktop full screen request, and the window keeps its size;
// other systems always have one.
bool HasWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success
                       && type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return found;
}

// Full screen without a window manager: the window itself, without its
// frame, is laid over the whole monitor.
bool CoverMonitor(SDL_Window* window)
{
    SDL_Rect monitor;
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetDisplayBounds(index, &monitor) != 0)
        return false;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, monitor.x, monitor.y);
    SDL_SetWindowSize(window, monitor.w, monitor.h);
    return true;
}

// Where the pointer lies on the screen. On X the server is asked: SDL's own
// answer can be one it kept from before a warp.
bool PointerOnScreen(SDL_Window* window, int* x, int* y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_GetGlobalMouseState(x, y);
        return true;
    }
    Display* display = info.info.x11.display;
    ::Window root = 0;
    ::Window child = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY, &mask);
}

// Under a window manager SDL follows a switch of the desktop full screen
// state by warping the pointer to its old place in the window, which has
// just moved: the player's pointer would jump across the screen. It is put
// back where the player left it; the window's moves then tell the game
// where it lies in the window.
int SwitchFullScreen(SDL_Window* window, Uint32 flags)
{
    int x = 0;
    int y = 0;
    const bool known = PointerOnScreen(window, &x, &y);
    const int result = SDL_SetWindowFullscreen(window, flags);
    int nowX = 0;
    int nowY = 0;
    if (known && PointerOnScreen(window, &nowX, &nowY) && (nowX != x || nowY != y))
        SDL_WarpMouseGlobal(x, y);
    return result;
}

} // namespace

TPresenter::~TPresenter()
{
    Close();
}

void TPresenter::Close()
{
    if (mTexture)
        SDL_DestroyTexture(mTexture);
    if (mRenderer)
        SDL_DestroyRenderer(mRenderer);
    mTexture = nullptr;
    mRenderer = nullptr;
    mWindow = nullptr;
}

TDisplayResult TPresenter::MakeRenderer()
{
    if (mTexture)
        SDL_DestroyTexture(mTexture);
    if (mRenderer)
        SDL_DestroyRenderer(mRenderer);
    mTexture = nullptr;
    mRenderer = SDL_CreateRenderer(mWindow, -1, mVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!mRenderer)
        return TDisplayResult::kFailed;
    SDL_RenderSetLogicalSize(mRenderer, mWidth, mHeight);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // In the window's own layout, where it holds the back buffer's words
    // as they are, the frame reaches the window as a plain copy rather than
    // converted pixel by pixel.
    Uint32 format = SDL_PIXELFORMAT_RGB565;
    if (mBits != 16) {
        const Uint32 windowFormat = SDL_GetWindowPixelFormat(mWindow);
        format = windowFormat == SDL_PIXELFORMAT_RGB888 ? windowFormat : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    }
    mTexture = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_STREAMING, mWidth, mHeight);
    if (!mTexture) {
        SDL_DestroyRenderer(mRenderer);
        mRenderer = nullptr;
        return TDisplayResult::kOutOfVideoMemory;
    }
    mVsyncChanged = false;
    return TDisplayResult::kOk;
}

TDisplayResult TPresenter::Open(SDL_Window* window, int width, int height, int bits, bool fullScreen, bool vsync)
{
    Close();
    if (!window || width <= 0 || height <= 0)
        return TDisplayResult::kInvalidArgument;
    TFaultSite site = fullScreen ? TFaultSite::kSetDisplayMode : TFaultSite::kOpenWindowed;
    if (TDisplayResult injected = TDisplayFaults::Take(site); Failed(injected))
        return injected;
    mWindow = window;
    mWidth = width;
    mHeight = height;
    mBits = bits == 16 ? 16 : 32;
    mFullScreen = fullScreen;
    mVsync = vsync;
    if (fullScreen) {
        const bool done = HasWindowManager(window) ? SwitchFullScreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0
                                                   : CoverMonitor(window);
        if (!done) {
            mWindow = nullptr;
            return TDisplayResult::kUnsupportedMode;
        }
    } else {
        SwitchFullScreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, width, height);
    }
    TDisplayResult made = MakeRenderer();
    if (Failed(made))
        mWindow = nullptr;
    return made;
}

void TPresenter::SetVsync(bool on)
{
    if (on != mVsync) {
        mVsync = on;
        mVsyncChanged = true;
    }
}

TDisplayResult TPresenter::Present(const TSurface& back)
{
    if (!mWindow)
        return TDisplayResult::kNoObject;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kPresent); Failed(injected))
        return injected;
    if (back.IsLost())
        return TDisplayResult::kSurfaceLost;
    if (mVsyncChanged || !mRenderer) {
        if (TDisplayResult made = MakeRenderer(); Failed(made))
            return made;
    }
    int w = back.Width() < mWidth ? back.Width() : mWidth;
    int h = back.Height() < mHeight ? back.Height() : mHeight;
    SDL_Rect area{0, 0, w, h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(mTexture, &area, &pixels, &pitch) != 0)
        return TDisplayResult::kSurfaceLost;
    int rowBytes = w * back.Format().BytesPerPixel();
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
            back.Bits() + static_cast<size_t>(y) * back.Pitch(), static_cast<size_t>(rowBytes));
    }
    SDL_UnlockTexture(mTexture);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    SDL_RenderPresent(mRenderer);
    return TDisplayResult::kOk;
}

bool TPresenter::ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height)
{
    if (!mRenderer || !mTexture || !pixels)
        return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(mRenderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    pixels->assign(static_cast<size_t>(w) * h, 0);
    // Read in the output's own coordinates, not the logical ones.
    SDL_RenderSetLogicalSize(mRenderer, 0, 0);
    int ok = SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4);
    SDL_RenderSetLogicalSize(mRenderer, mWidth, mHeight);
    if (ok != 0)
        return false;
    *width = w;
    *height = h;
    return true;
}

bool WriteFramePng(const char* path, const uint32_t* pixels, int width, int height, int pitchPixels)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const uint32_t* in = pixels + static_cast<size_t>(y) * pitchPixels;
            for (int x = 0; x < width; ++x) {
                row[x * 3 + 0] = static_cast<uint8_t>(in[x] >> 16);
                row[x * 3 + 1] = static_cast<uint8_t>(in[x] >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(in[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}
