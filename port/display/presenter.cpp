// Shows the back buffer in the window.
#include "port/display/presenter.h"
#include "port/display/faults.h"
#include "port/window/pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

// Whether a window manager looks after the window. On X without one nobody
// acts on the desktop full screen request, and the window keeps its size;
// other systems always have one.
bool HasWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL checks the version the caller filled in, so it must be set before the query.
    SDL_VERSION(&info.version);
    // A failed query counts as having a window manager, which leads to the ordinary SDL full
    // screen request.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // True asks only for an atom that already exists. None means no client has ever named this
    // property, so no window manager can have set it.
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
    // Xlib allocates the returned data, and it has to be released even when its type or count is
    // not the one wanted.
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
    // The bounds are in desktop coordinates, so a monitor to the right of a 1920 wide one starts
    // at x = 1920, not at 0.
    SDL_SetWindowPosition(window, monitor.x, monitor.y);
    SDL_SetWindowSize(window, monitor.w, monitor.h);
    return true;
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
    // If either position could not be read, or the pointer did not move, no warp is made.
    if (known && PointerOnScreen(window, &nowX, &nowY) && (nowX != x || nowY != y))
        SDL_WarpMouseGlobal(x, y);
    return result;
}

} // namespace

TPresenter::~TPresenter()
{
    Close();
}

// The event watch exists exactly while mWindow is set after a successful Open, so this may be
// called repeatedly. The watch and the shown picture both refer to this object and must be
// withdrawn before it goes away.
void TPresenter::Close()
{
    if (mWindow) {
        SDL_DelEventWatch(&TPresenter::MapPointer, this);
        SetShownPicture(mWindow, nullptr);
    }
    mWindow = nullptr;
    // SDL owns the window's surface: these pointers are only kept for comparison, so they are
    // dropped without being freed.
    mClearedSurface = nullptr;
    mWholeSurface = nullptr;
    mShown.clear();
}

// SDL calls this for an event before queueing it, so changing the coordinates in place changes
// what the game later reads. SDL ignores the return value of an event watch.
int TPresenter::MapPointer(void* presenter, SDL_Event* event)
{
    const auto& self = *static_cast<const TPresenter*>(presenter);
    if (!self.mWindow)
        return 1;
    // These point into the event itself. dx and dy stay null for buttons, which carry no relative
    // motion.
    int* x = nullptr;
    int* y = nullptr;
    int* dx = nullptr;
    int* dy = nullptr;
    Uint32 windowId = 0;
    if (event->type == SDL_MOUSEMOTION) {
        x = &event->motion.x;
        y = &event->motion.y;
        dx = &event->motion.xrel;
        dy = &event->motion.yrel;
        windowId = event->motion.windowID;
    } else if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP) {
        x = &event->button.x;
        y = &event->button.y;
        windowId = event->button.windowID;
    } else {
        return 1;
    }
    // Points in other windows keep their own coordinates.
    if (windowId != SDL_GetWindowID(self.mWindow))
        return 1;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetWindowSize(self.mWindow, &outputWidth, &outputHeight);
    if (outputWidth == self.mPicture.mWidth && outputHeight == self.mPicture.mHeight)
        return 1;
    // With a 640 wide picture shown 1440 wide from x = 240, window x 960 becomes (960 - 240) * 640
    // / 1440 = 320. Rounding down matters in the left and top bars: x 239 gives -1, outside the
    // picture, where truncation would give column 0.
    const SDL_Rect area = PictureArea(self.mPicture, outputWidth, outputHeight);
    *x = static_cast<int>(std::floor(static_cast<double>(*x - area.x) * self.mPicture.mWidth / area.w));
    *y = static_cast<int>(std::floor(static_cast<double>(*y - area.y) * self.mPicture.mHeight / area.h));
    // Relative motion is a distance, so it is scaled without subtracting the area's origin.
    if (dx) {
        *dx = static_cast<int>(static_cast<double>(*dx) * self.mPicture.mWidth / area.w);
        *dy = static_cast<int>(static_cast<double>(*dy) * self.mPicture.mHeight / area.h);
    }
    return 1;
}

// Any earlier presentation is closed first, even when the arguments then turn out to be invalid.
// Each failure leaves mWindow null, so IsOpen is false and no event watch remains.
TDisplayResult TPresenter::Open(SDL_Window* window, int width, int height, int bits, bool fullScreen)
{
    Close();
    if (!window || width <= 0 || height <= 0)
        return TDisplayResult::kInvalidArgument;
    TFaultSite site = fullScreen ? TFaultSite::kSetDisplayMode : TFaultSite::kOpenWindowed;
    if (TDisplayResult injected = TDisplayFaults::Take(site); Failed(injected))
        return injected;
    mWindow = window;
    mPicture.mWidth = width;
    mPicture.mHeight = height;
    // Anything but 16 is treated as 32 bits.
    mBits = bits == 16 ? 16 : 32;
    mFullScreen = fullScreen;
    if (fullScreen) {
        const bool done = HasWindowManager(window) ? SwitchFullScreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0
                                                   : CoverMonitor(window);
        if (!done) {
            mWindow = nullptr;
            return TDisplayResult::kUnsupportedMode;
        }
    } else {
        // Full screen is left first, so that the border and size apply to an ordinary window.
        SwitchFullScreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, width, height);
    }
    // Asking for the surface now makes a failure show up here instead of at the first Present.
    if (!SDL_GetWindowSurface(window)) {
        mWindow = nullptr;
        return TDisplayResult::kOutOfVideoMemory;
    }
    // Registered only after the last step that can fail, so the failure returns above have nothing
    // to undo.
    SDL_AddEventWatch(&TPresenter::MapPointer, this);
    SetShownPicture(window, &mPicture);
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    // An unknown display or mode passes 0, for which the pacer takes its default rate. The call
    // also forgets any flip pending from an earlier presentation.
    mPacer.SetRefreshRate(display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
    return TDisplayResult::kOk;
}

// Takes one of two routes: a row copy when the window surface matches the picture in size and
// format, otherwise a scaled or converted blit. Neither touches the pacer, so redrawing the cursor
// does not delay the next flip.
TDisplayResult TPresenter::Present(const TSurface& back, const TRectI* changed)
{
    if (!mWindow)
        return TDisplayResult::kNoObject;
    if (TDisplayResult injected = TDisplayFaults::Take(TFaultSite::kPresent); Failed(injected))
        return injected;
    if (back.IsLost())
        return TDisplayResult::kSurfaceLost;
    // SDL replaces the surface when the window changes size, so it is fetched anew for each
    // present.
    SDL_Surface* target = SDL_GetWindowSurface(mWindow);
    if (!target)
        return TDisplayResult::kSurfaceLost;
    const int w = back.Width() < mPicture.mWidth ? back.Width() : mPicture.mWidth;
    const int h = back.Height() < mPicture.mHeight ? back.Height() : mPicture.mHeight;
    // The layout is taken from mBits and not from the back buffer's own format, so the caller must
    // supply a back buffer with that layout.
    const Uint32 backFormat = mBits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    // The window shows the picture at its own size: the rows are copied as
    // they are, all of them or those of the changed rectangle.
    if (target->w == mPicture.mWidth && target->h == mPicture.mHeight && target->format->format == backFormat) {
        TRectI area{0, 0, w, h};
        // A partial copy is right only over a surface that already holds the whole picture; on
        // another one `changed` is ignored and everything is copied.
        if (changed && target == mWholeSurface)
            area = area.Intersect(*changed);
        if (area.mRight <= area.mLeft || area.mBottom <= area.mTop)
            return TDisplayResult::kOk;
        if (SDL_LockSurface(target) != 0)
            return TDisplayResult::kSurfaceLost;
        // For a changed rectangle from (10, 5) to (30, 8) at 4 bytes a pixel, three rows of 80
        // bytes are copied, each starting 40 bytes into its row.
        const size_t pixelBytes = static_cast<size_t>(back.Format().BytesPerPixel());
        const size_t rowBytes = static_cast<size_t>(area.mRight - area.mLeft) * pixelBytes;
        for (int y = area.mTop; y < area.mBottom; ++y) {
            std::memcpy(static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(y) * target->pitch
                            + static_cast<size_t>(area.mLeft) * pixelBytes,
                        back.Bits() + static_cast<size_t>(y) * back.Pitch() + static_cast<size_t>(area.mLeft) * pixelBytes,
                        rowBytes);
        }
        SDL_UnlockSurface(target);
        mWholeSurface = target;
        const SDL_Rect shown{area.mLeft, area.mTop, area.mRight - area.mLeft, area.mBottom - area.mTop};
        return SDL_UpdateWindowSurfaceRects(mWindow, &shown, 1) == 0 ? TDisplayResult::kOk
                                                                     : TDisplayResult::kSurfaceLost;
    }
    // This route overwrites the surface with something else, so the next unscaled present must
    // copy the whole picture.
    mWholeSurface = nullptr;
    // Otherwise the picture is scaled into the window's middle, whole, with
    // black bars beside it, cleared once for each surface.
    SDL_Rect area = PictureArea(mPicture, target->w, target->h);
    // The size is compared as well as the address, because a new surface may be allocated where
    // the old one was.
    if (target != mClearedSurface || target->w != mClearedWidth || target->h != mClearedHeight) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        mClearedSurface = target;
        mClearedWidth = target->w;
        mClearedHeight = target->h;
        // Clearing also wiped the picture, so the remembered rows no longer describe the surface
        // and all must be scaled again.
        mShown.clear();
    }
    // Wraps the back buffer's pixels without copying them. They are only read, which is why the
    // const_cast is acceptable, and freeing the wrapper leaves them alone.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(back.Bits()), w, h, mBits,
                                                             back.Pitch(), backFormat);
    if (!source)
        return TDisplayResult::kOutOfVideoMemory;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool scaled = area.w != w || area.h != h;
    int result = 0;
    if (!scaled)
        result = SDL_BlitSurface(source, nullptr, target, &area);
    else if (source->format->format == target->format->format)
        result = ScaleChangedRows(source, target, area);
    else
        result = SDL_BlitScaled(source, nullptr, target, &area);
    SDL_FreeSurface(source);
    if (result != 0)
        return TDisplayResult::kSurfaceLost;
    return SDL_UpdateWindowSurface(mWindow) == 0 ? TDisplayResult::kOk : TDisplayResult::kSurfaceLost;
}

// Compares each source row with the copy in mShown to find the first and last changed row, then
// rescales just the blocks of lines around them. It falls back to the whole picture where a
// partial result could differ.
int TPresenter::ScaleChangedRows(SDL_Surface* source, SDL_Surface* target, const SDL_Rect& area)
{
    // The rows that differ from the picture the window shows.
    const size_t rowBytes = static_cast<size_t>(source->w) * source->format->BytesPerPixel;
    // An empty or differently sized copy says nothing about the window, so every row then counts
    // as changed.
    const bool known = mShown.size() == rowBytes * static_cast<size_t>(source->h);
    if (!known)
        mShown.assign(rowBytes * static_cast<size_t>(source->h), 0);
    // When the copy is known the range starts out empty, with first above last, and stays so if no
    // row differs.
    int first = known ? source->h : 0;
    int last = known ? -1 : source->h - 1;
    for (int y = 0; y < source->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(source->pixels) + static_cast<size_t>(y) * source->pitch;
        uint8_t* shown = mShown.data() + static_cast<size_t>(y) * rowBytes;
        // Only the pixels are compared, not the padding that the pitch may add after them.
        if (known && std::memcmp(row, shown, rowBytes) == 0)
            continue;
        std::memcpy(shown, row, rowBytes);
        first = std::min(first, y);
        last = y;
    }
    if (first > last)
        return 0;

    // The scaler steps through the picture's rows by a fixed fraction, so
    // when `blockRows` picture rows map onto exactly `blockLines` window
    // lines, a run of whole blocks scaled alone gives the lines the whole
    // picture would. A block's lines blend only rows of that block and the
    // rows beside it; a band of changed blocks is scaled with one block more
    // on each side, whose lines are wrong at the band's edge and are left out.
    const int divisor = std::gcd(source->h, area.h);
    // Scaling 600 rows to 1200 lines gives a divisor of 600, with blocks of 1 row and 2 lines.
    const int blockRows = source->h / divisor;
    const int blockLines = area.h / divisor;
    // The scaler's step is a 16.16 fraction and must have no remainder. 1 row to 2 lines passes;
    // 480 to 1080 gives 4 rows to 9 lines, where 262144 leaves 1, so the whole picture is scaled.
    const bool exact = (static_cast<int64_t>(blockRows) << 16) % blockLines == 0;
    // One row more on either side is included, since lines next to a change blend with it. In the
    // 600 to 1200 case, changed rows 100 to 109 give blocks 99 to 110 and a band from 98 to 111.
    const int firstBlock = std::max(0, (first - 1) / blockRows);
    const int lastBlock = std::min(divisor - 1, (last + 1) / blockRows);
    const int bandFirst = std::max(0, firstBlock - 1);
    const int bandLast = std::min(divisor - 1, lastBlock + 1);
    if (!exact || (bandFirst == 0 && bandLast == divisor - 1))
        return SDL_SoftStretchLinear(source, nullptr, target, const_cast<SDL_Rect*>(&area));

    SDL_Rect from{0, bandFirst * blockRows, source->w, (bandLast - bandFirst + 1) * blockRows};
    SDL_Rect to{0, 0, area.w, (bandLast - bandFirst + 1) * blockLines};
    const int bytes = target->format->BytesPerPixel;
    mBand.resize(static_cast<size_t>(to.w) * to.h * bytes);
    // The surface borrows mBand's memory, so mBand must not be resized until the surface is freed.
    SDL_Surface* band = SDL_CreateRGBSurfaceWithFormatFrom(mBand.data(), to.w, to.h, target->format->BitsPerPixel,
                                                           to.w * bytes, target->format->format);
    if (!band)
        return -1;
    const int result = SDL_SoftStretchLinear(source, &from, band, &to);
    if (result == 0 && SDL_LockSurface(target) == 0) {
        for (int line = firstBlock * blockLines; line < (lastBlock + 1) * blockLines; ++line) {
            std::memcpy(static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(area.y + line) * target->pitch
                            + static_cast<size_t>(area.x) * bytes,
                        mBand.data() + static_cast<size_t>(line - bandFirst * blockLines) * to.w * bytes,
                        static_cast<size_t>(to.w) * bytes);
        }
        SDL_UnlockSurface(target);
    }
    SDL_FreeSurface(band);
    return result;
}

TDisplayResult TPresenter::PresentFrame(const TSurface& back, uint32_t now)
{
    const TDisplayResult result = Present(back);
    // A failed present starts no wait, so FlipWait still answers for the last frame that
    // succeeded.
    if (Succeeded(result))
        mPacer.Presented(now);
    return result;
}

// Reads the window's surface, including any black bars, and not the screen itself. Width and
// height are written only on success, while `pixels` may already have been resized when a later
// step fails.
bool TPresenter::ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height)
{
    SDL_Surface* shown = mWindow ? SDL_GetWindowSurface(mWindow) : nullptr;
    if (!shown || !pixels || shown->w <= 0 || shown->h <= 0)
        return false;
    pixels->assign(static_cast<size_t>(shown->w) * shown->h, 0);
    if (SDL_LockSurface(shown) != 0)
        return false;
    const int ok = SDL_ConvertPixels(shown->w, shown->h, shown->format->format, shown->pixels, shown->pitch,
                                     SDL_PIXELFORMAT_ARGB8888, pixels->data(), shown->w * 4);
    SDL_UnlockSurface(shown);
    if (ok != 0)
        return false;
    *width = shown->w;
    *height = shown->h;
    return true;
}

bool WriteFramePng(const char* path, const uint32_t* pixels, int width, int height, int pitchPixels)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    // With no error handlers given, libpng reports an error by jumping back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Constructed before setjmp, so a jump out of libpng does not skip its destructor.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            // The pitch counts pixels, not bytes, and may exceed the width.
            const uint32_t* in = pixels + static_cast<size_t>(y) * pitchPixels;
            for (int x = 0; x < width; ++x) {
                row[x * 3 + 0] = static_cast<uint8_t>(in[x] >> 16);
                row[x * 3 + 1] = static_cast<uint8_t>(in[x] >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(in[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        // Set after the last libpng call that can jump, so an error leaves it false.
        ok = true;
    }
    // Accepts null pointers, so this also covers a failed creation above.
    png_destroy_write_struct(&png, &info);
    // The file is closed whatever happened before, and a failure to flush its last bytes makes the
    // result false.
    return std::fclose(file) == 0 && ok;
}
