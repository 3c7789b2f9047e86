// The program's main window on a real X server: Xvfb is started on a free
// display, the game runs on it, its window is photographed and closed, and
// a signal ends it.
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#ifdef MQ_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Every wait ends as soon as what it waits for happens; the bound only has to
// outlast a sanitizer build starting up on a machine busy with other builds.
constexpr int kWaitMilliseconds = 120000;

// Set while the top-level windows are listed: a window may go away between
// the listing and the question about it (the graphics library makes and
// drops helper windows while it starts).
bool gListingWindows = false;

// Errors of single requests fail the test, not the whole test program.
int RecordError(Display*, XErrorEvent* error)
{
    if (gListingWindows && error->error_code == BadWindow)
        return 0;
    ADD_FAILURE() << "X error " << static_cast<int>(error->error_code) << " in request "
                  << static_cast<int>(error->request_code);
    return 0;
}

pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return child;
}

// Waits for a child to end; its exit status, or -1 when it outlived the wait.
int WaitForExit(pid_t child, int milliseconds)
{
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (handle >= 0) {
        pollfd waiter{handle, POLLIN, 0};
        poll(&waiter, 1, milliseconds);
        close(handle);
    }
    int status = 0;
    if (waitpid(child, &status, handle >= 0 ? WNOHANG : 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class TVirtualServer {
public:
    bool Start()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        mServer = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                        {"PATH=/usr/bin:/bin"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        std::string number;
        pollfd waiter{pipeEnds[0], POLLIN, 0};
        while (mServer > 0 && poll(&waiter, 1, kWaitMilliseconds) > 0) {
            char c = 0;
            if (read(pipeEnds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(pipeEnds[0]);
        if (number.empty())
            return false;
        mName = ":" + number;
        XSetErrorHandler(RecordError);
        mDisplay = XOpenDisplay(mName.c_str());
        return mDisplay != nullptr;
    }

    ~TVirtualServer()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
        if (mServer > 0) {
            kill(mServer, SIGTERM);
            WaitForExit(mServer, kWaitMilliseconds);
        }
    }

    // Waits until count top-level windows of the size are shown.
    std::vector<Window> WaitForWindows(int width, int height, size_t count)
    {
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
        XSync(mDisplay, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
        for (;;) {
            std::vector<Window> found = ShownWindows(width, height);
            if (found.size() >= count || std::chrono::steady_clock::now() > deadline)
                return found;
            while (XPending(mDisplay)) {
                XEvent event;
                XNextEvent(mDisplay, &event);
            }
            pollfd waiter{ConnectionNumber(mDisplay), POLLIN, 0};
            poll(&waiter, 1, 100);
        }
    }

    std::vector<Window> ShownWindows(int width, int height)
    {
        std::vector<Window> found;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count))
            return found;
        gListingWindows = true;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(mDisplay, children[i], &attributes) && attributes.map_state == IsViewable
                && attributes.width == width && attributes.height == height)
                found.push_back(children[i]);
        }
        XSync(mDisplay, False);
        gListingWindows = false;
        if (children)
            XFree(children);
        return found;
    }

    void Close(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, window, False, NoEventMask, &event);
        XFlush(mDisplay);
    }

    // Writes the window's pixels as a PNG file.
    bool Photograph(Window window, const std::string& file)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(mDisplay, window, &attributes);
        XImage* image = XGetImage(mDisplay, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        std::vector<png_byte> row(static_cast<size_t>(attributes.width) * 3);
        FILE* out = std::fopen(file.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        const bool written = out && png && info && setjmp(png_jmpbuf(png)) == 0;
        if (written) {
            png_init_io(png, out);
            png_set_IHDR(png, info, static_cast<png_uint_32>(attributes.width),
                         static_cast<png_uint_32>(attributes.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(pixel >> 16);
                    row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(pixel >> 8);
                    row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel);
                }
                png_write_row(png, row.data());
            }
            png_write_end(png, info);
        }
        png_destroy_write_struct(&png, &info);
        if (out)
            std::fclose(out);
        XDestroyImage(image);
        return written;
    }

    const std::string& Name() const { return mName; }

private:
    pid_t mServer = -1;
    std::string mName;
    Display* mDisplay = nullptr;
};

bool HaveVirtualServer()
{
    return access("/usr/bin/Xvfb", X_OK) == 0;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveVirtualServer())
            GTEST_SKIP() << "Xvfb is not installed";
        if (!mServer.Start())
            GTEST_SKIP() << "Xvfb did not start";
    }

    // A game the test could not close is stopped, so it holds up nothing.
    void TearDown() override
    {
        for (pid_t game : mGames) {
            int status = 0;
            if (waitpid(game, &status, WNOHANG) == 0) {
                kill(game, SIGKILL);
                waitpid(game, &status, 0);
            }
        }
    }

    pid_t StartGame(const std::string& arguments)
    {
        std::vector<std::string> command{MQ_GAME_PROGRAM};
        if (!arguments.empty())
            command.push_back(arguments);
        const pid_t game = Spawn(command, {"DISPLAY=" + mServer.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                               "HOME=" + mFolder.Path().string(), "XDG_DATA_HOME=" + mFolder / "data",
                               "XDG_RUNTIME_DIR=" + mFolder.Path().string(),
                               "ASAN_OPTIONS=detect_leaks=0", "PATH=/usr/bin:/bin"});
        mGames.push_back(game);
        return game;
    }

    std::vector<pid_t> mGames;
    TTempFolder mFolder;
    TVirtualServer mServer;
};

TEST_F(MainWindowTest, TheGameShowsItsWindowAsksBeforeClosingAndEndsOnASignal)
{
    const pid_t game = StartGame("");
    ASSERT_GT(game, 0);
    const std::vector<Window> windows = mServer.WaitForWindows(800, 600, 1);
    ASSERT_EQ(windows.size(), 1u);

    const std::string picture = std::string(MQ_BUILD_DIR) + "/mainwindow.png";
    EXPECT_TRUE(mServer.Photograph(windows[0], picture));

    // A second program without "--multiple" leaves at once.
    const pid_t second = StartGame("");
    EXPECT_EQ(WaitForExit(second, kWaitMilliseconds), 0);

    // Closing the window asks the player: the game goes on.
    mServer.Close(windows[0]);
    EXPECT_EQ(WaitForExit(game, 3000), -1);
    kill(game, SIGTERM);
    EXPECT_EQ(WaitForExit(game, kWaitMilliseconds), 0);
}

TEST_F(MainWindowTest, WithMultipleTwoGamesRunSideBySide)
{
    const pid_t first = StartGame("--multiple");
    const pid_t second = StartGame("--multiple");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    const std::vector<Window> windows = mServer.WaitForWindows(800, 600, 2);
    EXPECT_EQ(windows.size(), 2u);
    kill(first, SIGTERM);
    kill(second, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kWaitMilliseconds), 0);
    EXPECT_EQ(WaitForExit(second, kWaitMilliseconds), 0);
}

} // namespace

#else

TEST(MainWindowTest, NeedsX11)
{
    GTEST_SKIP() << "built without X11";
}

#endif
