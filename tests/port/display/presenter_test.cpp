#include "port/display/displaysystem.h"
#include "port/display/presenter.h"
#include "port/window/pointer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#if MQ_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include "tests/support/xserver.h"
#endif

#if MQ_HAVE_X11
// What the X client and session-bus libraries keep for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libXi.so\nleak:libXcursor.so\n";
}
#endif

namespace {

// A hidden window of the picture's size on the video system, closed with it.
struct THiddenWindow {
    THiddenWindow()
    {
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            mWindow = SDL_CreateWindow("frame", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    }
    ~THiddenWindow()
    {
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        SDL_Quit();
    }
    THiddenWindow(const THiddenWindow&) = delete;
    THiddenWindow& operator=(const THiddenWindow&) = delete;

    SDL_Window* mWindow = nullptr;
};

// An 800 x 600 frame with a distinct colour in each quarter, presented.
struct TQuarterFrame {
    TDisplaySystem mSystem;
    std::shared_ptr<TSurface> mBack;
    TPresenter mPresenter;

    explicit TQuarterFrame(SDL_Window* window)
    {
        EXPECT_EQ(mSystem.CreateSurface(800, 600, TPixelFormat::Xrgb8888(), kSurfaceRenderTarget, &mBack),
            TDisplayResult::kOk);
        // The unused byte of the layout holds whatever drawing left there:
        // it must not show.
        const uint32_t colours[4] = {0xFFFF0000, 0x0000FF00, 0x800000FF, 0xFFFFFFFF};
        for (int q = 0; q < 4; ++q) {
            TRectI r{(q % 2) * 400, (q / 2) * 300, (q % 2 + 1) * 400, (q / 2 + 1) * 300};
            mBack->Fill(&r, colours[q]);
        }
        EXPECT_EQ(mPresenter.Open(window, 800, 600, 32, false), TDisplayResult::kOk);
        EXPECT_EQ(mPresenter.Present(*mBack), TDisplayResult::kOk);
    }
};

} // namespace

TEST(PresenterTest, HeadlessFrameIsPresentedAndWrittenAsPng)
{
    THiddenWindow hidden;
    SDL_Window* window = hidden.mWindow;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        TQuarterFrame frame(window);
        TPresenter& presenter = frame.mPresenter;
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(presenter.ReadFrame(&pixels, &w, &h));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        EXPECT_EQ(pixels[100 * 800 + 100] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(pixels[100 * 800 + 700] & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(pixels[500 * 800 + 100] & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(pixels[500 * 800 + 700] & 0xFFFFFF, 0xFFFFFFu);

        auto path = std::filesystem::temp_directory_path() / ("presented-" + std::to_string(getpid()) + ".png");
        ASSERT_TRUE(WriteFramePng(path.c_str(), pixels.data(), w, h, w));
        std::ifstream file(path, std::ios::binary);
        char signature[8] = {};
        file.read(signature, 8);
        EXPECT_EQ(std::string(signature + 1, 3), "PNG");
        EXPECT_GT(std::filesystem::file_size(path), 100u);
        std::filesystem::remove(path);

        // A lost back buffer is reported, not shown.
        frame.mBack->MarkLost();
        EXPECT_EQ(presenter.Present(*frame.mBack), TDisplayResult::kSurfaceLost);
    }
}

// A changed rectangle is all that is copied and shown again once the window
// holds a whole picture; the first picture a window surface gets is whole
// whatever rectangle comes with it.
TEST(PresenterTest, AChangedRectangleIsShownAloneOverTheWholePictureShownBefore)
{
    THiddenWindow hidden;
    SDL_Window* window = hidden.mWindow;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    TQuarterFrame frame(window);
    auto shownAt = [&](int x, int y) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(frame.mPresenter.ReadFrame(&pixels, &w, &h));
        return pixels.empty() ? 0u : pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
    };
    frame.mBack->Fill(nullptr, 0xFF102030);
    const TRectI changed{390, 290, 422, 322};
    ASSERT_EQ(frame.mPresenter.Present(*frame.mBack, &changed), TDisplayResult::kOk);
    EXPECT_EQ(shownAt(400, 300), 0x102030u);
    EXPECT_EQ(shownAt(421, 321), 0x102030u);
    EXPECT_EQ(shownAt(100, 100), 0xFF0000u) << "outside the rectangle the window keeps its picture";
    EXPECT_EQ(shownAt(389, 295), 0xFF0000u);
    EXPECT_EQ(shownAt(422, 321), 0xFFFFFFu);

    const TRectI outside{900, 700, 930, 730};
    EXPECT_EQ(frame.mPresenter.Present(*frame.mBack, &outside), TDisplayResult::kOk);
    EXPECT_EQ(shownAt(500, 500), 0xFFFFFFu);

    frame.mPresenter.Close();
    ASSERT_EQ(frame.mPresenter.Open(window, 800, 600, 32, false), TDisplayResult::kOk);
    ASSERT_EQ(frame.mPresenter.Present(*frame.mBack, &changed), TDisplayResult::kOk);
    EXPECT_EQ(shownAt(100, 100), 0x102030u) << "a reopened window is given the whole picture";
}

// A window larger than the picture shows it whole, scaled to fit and
// centred, with black bars beside it; drawn again, the bars stay black. The
// pointer's points come in the picture's pixels.
TEST(PresenterTest, ALargerWindowShowsThePictureScaledBetweenBlackBars)
{
    THiddenWindow hidden;
    SDL_Window* window = hidden.mWindow;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        TQuarterFrame frame(window);
        struct TCase {
            int width, height;
            int left, top, right, bottom; // the picture's place
        };
        const TCase cases[] = {{1000, 600, 100, 0, 900, 600}, {1600, 1000, 133, 0, 1467, 1000},
                               {800, 900, 0, 150, 800, 750}, {800, 600, 0, 0, 800, 600}};
        for (const TCase& c : cases) {
            SDL_SetWindowSize(window, c.width, c.height);
            for (int time = 0; time < 2; ++time)
                ASSERT_EQ(frame.mPresenter.Present(*frame.mBack), TDisplayResult::kOk);
            std::vector<uint32_t> pixels;
            int w = 0, h = 0;
            ASSERT_TRUE(frame.mPresenter.ReadFrame(&pixels, &w, &h));
            ASSERT_EQ(w, c.width);
            ASSERT_EQ(h, c.height);
            auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
            const int pictureWidth = c.right - c.left, pictureHeight = c.bottom - c.top;
            auto inPicture = [&](int x, int y) {
                return at(c.left + x * pictureWidth / 800, c.top + y * pictureHeight / 600);
            };
            EXPECT_EQ(inPicture(100, 100), 0xFF0000u) << c.width << "x" << c.height;
            EXPECT_EQ(inPicture(700, 100), 0x00FF00u) << c.width << "x" << c.height;
            EXPECT_EQ(inPicture(100, 500), 0x0000FFu) << c.width << "x" << c.height;
            EXPECT_EQ(inPicture(700, 500), 0xFFFFFFu) << c.width << "x" << c.height;
            if (c.left > 0) {
                EXPECT_EQ(at(c.left / 2, c.height / 2), 0u);
                EXPECT_EQ(at(c.width - 1 - c.left / 2, c.height / 2), 0u);
            }
            if (c.top > 0) {
                EXPECT_EQ(at(c.width / 2, c.top / 2), 0u);
                EXPECT_EQ(at(c.width / 2, c.height - 1 - c.top / 2), 0u);
            }
            // The pointer over the picture's middle is at the picture's
            // middle, in the picture's own pixels.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            SDL_Event move{};
            move.type = SDL_MOUSEMOTION;
            move.motion.windowID = SDL_GetWindowID(window);
            move.motion.x = c.width / 2;
            move.motion.y = c.height / 2;
            ASSERT_EQ(SDL_PushEvent(&move), 1);
            SDL_Event got{};
            while (SDL_PollEvent(&got) && got.type != SDL_MOUSEMOTION) {
            }
            ASSERT_EQ(got.type, SDL_MOUSEMOTION);
            EXPECT_NEAR(got.motion.x, 400, 1) << c.width << "x" << c.height;
            EXPECT_NEAR(got.motion.y, 300, 1) << c.width << "x" << c.height;
        }
    }
}

// The game puts the pointer back at a point of its picture (where a
// scroll grab began): in a window the window manager made larger, the
// pointer lands where the scaled picture shows that point, and the
// window's report of the pointer there brings the game that very point.
TEST(PresenterTest, APointerWarpedToAPointOfAScaledPictureLandsOnIt)
{
    THiddenWindow hidden;
    SDL_Window* window = hidden.mWindow;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    TQuarterFrame frame(window);
    const SDL_Point sizes[] = {{1024, 768}, {1000, 600}, {800, 900}, {800, 600}};
    const SDL_Point points[] = {{400, 300}, {0, 0}, {799, 599}, {123, 457}};
    const auto nextMove = [] {
        SDL_Event got{};
        while (SDL_PollEvent(&got) && got.type != SDL_MOUSEMOTION) {
        }
        return got;
    };
    for (const SDL_Point& size : sizes) {
        SDL_SetWindowSize(window, size.x, size.y);
        for (const SDL_Point& point : points) {
            SCOPED_TRACE(testing::Message() << point.x << "," << point.y << " in a window of " << size.x << "x"
                                            << size.y);
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            WarpPointerToPicture(window, point.x, point.y);
            // With no window under the pointer the video system tells the
            // warp without naming the window, in the window's own pixels.
            const SDL_Event warped = nextMove();
            ASSERT_EQ(warped.type, SDL_MOUSEMOTION);
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            SDL_Event report{};
            report.type = SDL_MOUSEMOTION;
            report.motion.windowID = SDL_GetWindowID(window);
            report.motion.x = warped.motion.x;
            report.motion.y = warped.motion.y;
            ASSERT_EQ(SDL_PushEvent(&report), 1);
            const SDL_Event got = nextMove();
            ASSERT_EQ(got.type, SDL_MOUSEMOTION);
            EXPECT_EQ(got.motion.x, point.x);
            EXPECT_EQ(got.motion.y, point.y);
        }
    }
}

// A picture drawn again with some rows changed is scaled again only where
// it changed, and the window then shows exactly what scaling the whole new
// picture shows: nothing of the old picture stays at the changed band's
// edges. Sizes whose scale has no whole-row period are scaled whole.
TEST(PresenterTest, AChangedBandOfAScaledPictureShowsWhatTheWholePictureWould)
{
    THiddenWindow hidden;
    SDL_Window* window = hidden.mWindow;
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        TQuarterFrame frame(window);
        TSurface& back = *frame.mBack;
        // Every row differs from its neighbours, so a line blended from the
        // wrong rows shows.
        auto paint = [&](int seed, int top, int bottom) {
            uint8_t* bits = nullptr;
            int pitch = 0;
            ASSERT_EQ(back.Lock(&bits, &pitch), TDisplayResult::kOk);
            for (int y = top; y < bottom; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * pitch);
                for (int x = 0; x < 800; ++x)
                    row[x] = 0xFF000000u | static_cast<uint32_t>((x * 7 + y * 13 + seed * 101) * 2654435761u) >> 8;
            }
            back.Unlock();
        };
        auto shown = [&] {
            std::vector<uint32_t> pixels;
            int w = 0, h = 0;
            EXPECT_TRUE(frame.mPresenter.ReadFrame(&pixels, &w, &h));
            return pixels;
        };
        struct TCase {
            int width, height;
            int top, bottom; // the changed rows
        };
        const TCase cases[] = {{1280, 1024, 100, 131}, {1280, 1024, 0, 1},   {1280, 1024, 599, 600},
                               {1024, 768, 297, 303},  {1024, 768, 20, 21},  {1920, 1080, 100, 131}};
        for (const TCase& c : cases) {
            SDL_SetWindowSize(window, c.width, c.height);
            paint(1, 0, 600);
            ASSERT_EQ(frame.mPresenter.Present(back), TDisplayResult::kOk);
            paint(2, c.top, c.bottom);
            ASSERT_EQ(frame.mPresenter.Present(back), TDisplayResult::kOk);
            const std::vector<uint32_t> banded = shown();
            // A window of another size has the whole picture scaled anew.
            SDL_SetWindowSize(window, 1000, 700);
            ASSERT_EQ(frame.mPresenter.Present(back), TDisplayResult::kOk);
            SDL_SetWindowSize(window, c.width, c.height);
            ASSERT_EQ(frame.mPresenter.Present(back), TDisplayResult::kOk);
            const std::vector<uint32_t> whole = shown();
            ASSERT_EQ(banded.size(), whole.size());
            size_t wrong = 0;
            for (size_t i = 0; i < whole.size(); ++i)
                wrong += (banded[i] & 0xFFFFFF) != (whole[i] & 0xFFFFFF);
            EXPECT_EQ(wrong, 0u) << c.width << "x" << c.height << ", rows " << c.top << "-" << c.bottom;
        }
    }
}

#if MQ_HAVE_X11
// A private X server for the test; its display is empty where none starts.
class XvfbServer {
public:
    XvfbServer() { mPid = StartVirtualServer("1024x768x24", kWaitMilliseconds, mDisplay); }
    ~XvfbServer()
    {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            WaitForExit(mPid, kWaitMilliseconds);
        }
    }
    const std::string& Display() const { return mDisplay; }

private:
    // Generous: many servers start at once when the whole suite runs.
    static constexpr int kWaitMilliseconds = 20000;
    pid_t mPid = -1;
    std::string mDisplay;
};

TEST(PresenterTest, RealWindowUnderXvfbShowsTheFrame)
{
    XvfbServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no X server available";
    setenv("DISPLAY", server.Display().c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The software renderer: the GL driver a server without GPU loads leaks on unload.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_VideoInit("x11") != 0)
        GTEST_SKIP() << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 800, 600, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        TQuarterFrame frame(window);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
        Display* x = XOpenDisplay(server.Display().c_str());
        ASSERT_NE(x, nullptr);
        XSync(info.info.x11.display, False);
        XImage* shot = XGetImage(x, info.info.x11.window, 0, 0, 800, 600, AllPlanes, ZPixmap);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(XGetPixel(shot, 100, 100) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(XGetPixel(shot, 700, 100) & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(XGetPixel(shot, 100, 500) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(XGetPixel(shot, 700, 500) & 0xFFFFFF, 0xFFFFFFu);
        XDestroyImage(shot);
        XCloseDisplay(x);
    }
    // The video subsystem stays up: shutting it down unloads the X client
    // libraries, whose own small leaks then cannot be told apart from ours.
    SDL_DestroyWindow(window);
}
#endif
