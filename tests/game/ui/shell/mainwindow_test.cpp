// The program's main window on a real X server: Xvfb is started on a free
// display, the game runs on it, its window is photographed and closed, and
// a signal ends it. On a small screen, with a window manager and without
// one, a player's pointer switches full screen on and off from the options,
// at the pace of the game's frames, which the server's damage reports count.
#include "tests/support/childprocess.h"
#include "tests/support/linkedcopy.h"
#include "tests/support/tempfolder.h"
#include "tests/support/xserver.h"

#include <gtest/gtest.h>

#ifdef MQ_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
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
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// The first window the search finds among the window's children, in
// stacking order from the bottom; 0 when it finds none.
Window SearchChildren(::Display* display, Window window, const std::function<Window(Window)>& search)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned childCount = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &childCount)) {
        for (unsigned i = 0; i < childCount && !found; ++i)
            found = search(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

// Every wait ends as soon as what it waits for happens; the bound only has to
// outlast a sanitizer build starting up on a machine busy with other builds.
constexpr int kWaitMilliseconds = 120000;

// Frames the game draws after each step of a click, so the step has been
// taken before the next comes.
constexpr int kSettleFrames = 3;

// Frames within which a window manager hands the focus to the game's window.
constexpr int kFocusFrames = 600;

// The game's own picture, which a window of any size shows whole.
constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;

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

// A window's client area on the screen.
struct TPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TPlace&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TPlace& place)
{
    return out << place.width << "x" << place.height << "+" << place.x << "+" << place.y;
}

class TVirtualServer {
public:
    bool Start(const std::string& screen = "1280x1024x24")
    {
        mServer = StartVirtualServer(screen, kWaitMilliseconds, mName);
        if (mName.empty())
            return false;
        XSetErrorHandler(RecordError);
        mDisplay = XOpenDisplay(mName.c_str());
        return mDisplay != nullptr;
    }

    ~TVirtualServer()
    {
        if (mWindowManager > 0) {
            kill(mWindowManager, SIGTERM);
            WaitForExit(mWindowManager, kWaitMilliseconds);
        }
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

    // Starts a window manager and waits until it has taken the screen.
    bool StartWindowManager()
    {
        mWindowManager = ::StartWindowManager(mName);
        if (mWindowManager <= 0)
            return false;
        // The window manager tells the server nothing the test could wait
        // on, so the root window is asked a bounded number of times, a short
        // pause apart.
        const Atom check = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        for (int asked = 0; asked < kWaitMilliseconds / 50; ++asked) {
            unsigned long count = 0;
            Property(DefaultRootWindow(mDisplay), check, XA_WINDOW, 1, &count);
            if (count == 1)
                return true;
            poll(nullptr, 0, 50);
        }
        return false;
    }

    // From now on the shown window of the process is watched: each picture
    // it shows is a frame the game has drawn.
    void Follow(pid_t process)
    {
        int error = 0;
        mDamageEvents = 0;
        if (XDamageQueryExtension(mDisplay, &mDamageEvents, &error))
            mFollowed = process;
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
        XSync(mDisplay, False);
    }

    // The followed process's shown window (0 while there is none).
    Window GameWindow()
    {
        const Window window = mFollowed > 0 ? WindowOf(mFollowed) : 0;
        if (window && window != mWatched) {
            XDamageCreate(mDisplay, window, XDamageReportNonEmpty);
            mWatched = window;
        }
        return window;
    }

    // Lets the game draw until the condition holds; false when it did not
    // within the frames. Before the game shows a window the server's other
    // news wakes the wait; the bound in time only stops a game that no
    // longer draws from holding up the test.
    bool Await(const std::function<bool()>& condition, int frames)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
        const int start = mDrawn;
        for (;;) {
            GameWindow();
            if (condition())
                return true;
            if (mDrawn - start >= frames || std::chrono::steady_clock::now() > deadline)
                return false;
            if (!XPending(mDisplay)) {
                pollfd waiter{ConnectionNumber(mDisplay), POLLIN, 0};
                poll(&waiter, 1, 100);
            }
            while (XPending(mDisplay)) {
                XEvent event;
                XNextEvent(mDisplay, &event);
                if (event.type == mDamageEvents + XDamageNotify) {
                    XDamageSubtract(mDisplay, reinterpret_cast<XDamageNotifyEvent&>(event).damage, None, None);
                    ++mDrawn;
                }
            }
        }
    }

    // Lets the game draw the frames.
    bool Frames(int count)
    {
        const int start = mDrawn;
        return Await([&] { return mDrawn - start >= count; }, count);
    }

    // The shown window of the process, wherever in the tree a window
    // manager put it; 0 when there is none.
    Window WindowOf(pid_t process)
    {
        const Atom pidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
        gListingWindows = true;
        const Window found = Search(DefaultRootWindow(mDisplay), pidAtom, process);
        XSync(mDisplay, False);
        gListingWindows = false;
        return found;
    }

    TPlace Place(Window window)
    {
        TPlace place;
        if (!window)
            return place;
        XWindowAttributes attributes;
        Window child = 0;
        if (XGetWindowAttributes(mDisplay, window, &attributes)
            && XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &place.x, &place.y, &child)) {
            place.width = attributes.width;
            place.height = attributes.height;
        }
        return place;
    }

    // The place with the window manager's frame around it.
    TPlace Framed(Window window)
    {
        TPlace place = Place(window);
        unsigned long count = 0;
        const std::vector<long> edges
            = Property(window, XInternAtom(mDisplay, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 4, &count);
        if (count == 4) {
            place.x -= static_cast<int>(edges[0]);
            place.y -= static_cast<int>(edges[2]);
            place.width += static_cast<int>(edges[0] + edges[1]);
            place.height += static_cast<int>(edges[2] + edges[3]);
        }
        return place;
    }

    TPlace Screen()
    {
        return {0, 0, DisplayWidth(mDisplay, DefaultScreen(mDisplay)), DisplayHeight(mDisplay, DefaultScreen(mDisplay))};
    }

    // Where the pointer lies on the screen.
    std::pair<int, int> Pointer()
    {
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned mask = 0;
        XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &x, &y, &windowX, &windowY, &mask);
        return {x, y};
    }

    // A left click at the screen point, whoever has the focus.
    void ClickAt(int x, int y)
    {
        MovePointer(x, y);
        XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        XSync(mDisplay, False);
    }

    void PressKey(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(mDisplay, key);
        XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        XSync(mDisplay, False);
    }

    ::Display* Connection() const { return mDisplay; }

    void MovePointer(int x, int y)
    {
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
        XSync(mDisplay, False);
    }

    // Whether the window, or a window inside it, has the keyboard focus.
    bool Focused(Window window)
    {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        gListingWindows = true;
        while (window && focus != None && focus != PointerRoot && focus != DefaultRootWindow(mDisplay)
               && focus != window) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(mDisplay, focus, &root, &parent, &children, &count))
                focus = None;
            else
                focus = parent;
            if (children)
                XFree(children);
        }
        XSync(mDisplay, False);
        gListingWindows = false;
        return window && focus == window;
    }

    // A left click at the screen point as a player's mouse gives it: once
    // the game's window has the focus (a window manager hands it over some
    // time after a switch of full screen, and a press before that only
    // activates the window), the pointer comes onto the point, and the game
    // draws a few frames after each of the move, the press and the release.
    bool Click(int x, int y)
    {
        if (!Await([&] { return Focused(GameWindow()); }, kFocusFrames))
            return false;
        MovePointer(x - 3, y);
        MovePointer(x, y);
        bool drawn = Frames(kSettleFrames);
        XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
        XSync(mDisplay, False);
        drawn = drawn && Frames(1);
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        XSync(mDisplay, False);
        return drawn && Frames(kSettleFrames);
    }

    // The screen's pixels in the rectangle, as RGB words.
    std::vector<unsigned long> Pixels(const TPlace& area)
    {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), area.x, area.y,
                                  static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                                  ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x)
                pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return pixels;
    }

    const std::string& Name() const { return mName; }
    Window Root() const { return DefaultRootWindow(mDisplay); }

private:
    Window Search(Window window, Atom pidAtom, pid_t process)
    {
        unsigned long count = 0;
        const std::vector<long> owner = Property(window, pidAtom, XA_CARDINAL, 1, &count);
        XWindowAttributes attributes;
        if (count == 1 && owner[0] == process && XGetWindowAttributes(mDisplay, window, &attributes)
            && attributes.map_state == IsViewable)
            return window;
        return SearchChildren(mDisplay, window, [&](Window child) { return Search(child, pidAtom, process); });
    }

    // Up to `length` items of a 32-bit property; `count` tells how many came.
    std::vector<long> Property(Window window, Atom name, Atom type, long length, unsigned long* count)
    {
        Atom actual = None;
        int format = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<long> items;
        *count = 0;
        if (XGetWindowProperty(mDisplay, window, name, 0, length, False, type, &actual, &format, count, &after, &data)
                == Success
            && actual == type && format == 32) {
            const long* values = reinterpret_cast<const long*>(data);
            items.assign(values, values + *count);
        } else {
            *count = 0;
        }
        if (data)
            XFree(data);
        return items;
    }

    pid_t mWindowManager = -1;
    pid_t mFollowed = -1;
    Window mWatched = 0;
    int mDamageEvents = 0;
    int mDrawn = 0;
    pid_t mServer = -1;
    std::string mName;
    Display* mDisplay = nullptr;
};

bool HaveVirtualServer()
{
    return access("/usr/bin/Xvfb", X_OK) == 0;
}

// The game on the display, its data and log below the folder.
pid_t SpawnGame(const std::string& arguments, const std::string& display, const TTempFolder& folder,
                const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<std::string> command{MQ_GAME_PROGRAM};
    if (!arguments.empty())
        command.push_back(arguments);
    return Spawn(command,
                 {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "HOME=" + folder.Path().string(),
                  "XDG_DATA_HOME=" + folder / "data", "XDG_RUNTIME_DIR=" + folder.Path().string(),
                  "ASAN_OPTIONS=detect_leaks=0", "PATH=/usr/bin:/bin"},
                 actions);
}

std::string GameLog(const TTempFolder& folder)
{
    return folder.Read("data/Moonquill/the-quorvane-builder/logfile.txt");
}

// Waits until the game's log holds the text; false when it did not within
// the wait.
bool AwaitLogged(const TTempFolder& folder, const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (GameLog(folder).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        poll(nullptr, 0, 20);
    }
    return true;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveVirtualServer())
            GTEST_SKIP() << "Xvfb is not installed";
        if (!mServer.Start(ScreenSize()))
            GTEST_SKIP() << "Xvfb did not start";
    }

    virtual std::string ScreenSize() const { return "1280x1024x24"; }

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
        const pid_t game = SpawnGame(arguments, mServer.Name(), mFolder);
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
    // A new player's game covers the screen.
    const TPlace screen = mServer.Screen();
    const std::vector<Window> windows = mServer.WaitForWindows(screen.width, screen.height, 1);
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

// The state line of a process, empty once it is gone. Any process of the
// machine may end while it is read, so a failed read is an answer, not an
// error (a stream would throw on it).
std::string ProcessStat(const std::string& process)
{
    std::string stat;
    const int file = open(("/proc/" + process + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return stat;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(file, buffer, sizeof(buffer))) > 0)
        stat.append(buffer, static_cast<size_t>(got));
    close(file);
    return got < 0 ? std::string() : stat;
}

// The processes of the parent that still run.
std::vector<pid_t> RunningChildren(pid_t parent)
{
    std::vector<pid_t> children;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ProcessStat(name);
        // "pid (name) state parent ...": the name may hold anything.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size())
            continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t owner = 0;
        rest >> state >> owner;
        if (owner == parent && state != 'Z')
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

bool IsRunning(pid_t process)
{
    const std::string stat = ProcessStat(std::to_string(process));
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The children the process has started (its message box) once there are
// any, or none when the wait's bound passes first.
std::vector<pid_t> AwaitChildren(pid_t parent)
{
    std::vector<pid_t> children;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while ((children = RunningChildren(parent)).empty() && std::chrono::steady_clock::now() < deadline)
        poll(nullptr, 0, 20);
    return children;
}

// The game ends on a failed load with a message box that a child process
// shows. Killed while the box is up, the game leaves nothing behind that
// holds its one-instance lock: the box goes with it and the next start runs.
TEST_F(MainWindowTest, AGameKilledWhileItsMessageBoxIsUpLetsTheNextStartRun)
{
    MakeDamagedCopy(MQ_ASSETS_DIR, mFolder.Path() / "work/assets", "ui/mainloop.lua", nullptr);
    const pid_t game = StartGame("-wd=" + mFolder / "work");
    ASSERT_GT(game, 0);
    const std::vector<pid_t> box = AwaitChildren(game);
    ASSERT_EQ(box.size(), 1u) << "the game showed no message box";
    kill(game, SIGKILL);
    EXPECT_EQ(WaitForExit(game, kWaitMilliseconds), 128 + SIGKILL);
    for (int waited = 0; IsRunning(box[0]) && waited < kWaitMilliseconds; waited += 20)
        poll(nullptr, 0, 20);
    EXPECT_FALSE(IsRunning(box[0]));

    const pid_t next = StartGame("");
    ASSERT_GT(next, 0);
    const TPlace screen = mServer.Screen();
    EXPECT_EQ(mServer.WaitForWindows(screen.width, screen.height, 1).size(), 1u);
    kill(next, SIGTERM);
    EXPECT_EQ(WaitForExit(next, kWaitMilliseconds), 0);
}

// SIGTERM ends the game within a second in every state: at the main menu,
// while a screen script runs in an endless loop, and while the native
// message box that tells of a failed start waits for a click. Each signal
// is sent once the game's log or its box shows that state. The game's own
// bound is one second; the steady clock, from the signal to the game's end,
// is held to three, for a sanitizer build on a busy machine.
TEST_F(MainWindowTest, ASignalEndsTheGameWithinASecondWhateverHoldsIt)
{
    constexpr auto kEndBound = std::chrono::seconds(3);
    std::ifstream original(std::filesystem::path(MQ_ASSETS_DIR) / "ui/mainloop.lua", std::ios::binary);
    const std::string looping = "_ALERT(\"the endless loop begins\")\nwhile true do end\n" +
                                std::string(std::istreambuf_iterator<char>(original), {});
    MakeDamagedCopy(MQ_ASSETS_DIR, mFolder.Path() / "looping/assets", "ui/mainloop.lua", looping.c_str());
    MakeDamagedCopy(MQ_ASSETS_DIR, mFolder.Path() / "broken/assets", "ui/mainloop.lua", nullptr);
    const struct
    {
        const char* mState;
        std::string mArguments;
        std::function<bool(pid_t)> mAwait;
    } cases[] = {
        {"the main menu", "", [this](pid_t) { return AwaitLogged(mFolder, "The game's main loop runs."); }},
        {"an endless script", "-wd=" + mFolder / "looping",
         [this](pid_t) { return AwaitLogged(mFolder, "the endless loop begins"); }},
        {"the message box", "-wd=" + mFolder / "broken", [](pid_t game) { return AwaitChildren(game).size() == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mState);
        const pid_t game = StartGame(c.mArguments);
        ASSERT_GT(game, 0);
        ASSERT_TRUE(c.mAwait(game));
        const auto signalled = std::chrono::steady_clock::now();
        kill(game, SIGTERM);
        EXPECT_NE(WaitForExit(game, kWaitMilliseconds), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, kEndBound);
    }
}

// The X server goes away under the running game: the game tells its log
// and the terminal why it ends, in its own words, and ends with status 1.
// The test keeps no connection of its own to the server it stops.
TEST(DisplayLossTest, TheGameEndsTellingWhyWhenTheXServerGoesAway)
{
    if (!HaveVirtualServer())
        GTEST_SKIP() << "Xvfb is not installed";
    TTempFolder folder;
    std::string display;
    pid_t server = StartVirtualServer("1024x768x24", kWaitMilliseconds, display);
    ASSERT_FALSE(display.empty());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = folder / "stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t game = SpawnGame("", display, folder, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GT(game, 0);
    const bool started = AwaitLogged(folder, "started with");
    kill(server, SIGKILL);
    WaitForExit(server, kWaitMilliseconds);
    const int status = WaitForExit(game, kWaitMilliseconds);
    if (status == -1) {
        kill(game, SIGKILL);
        WaitForExit(game, kWaitMilliseconds);
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(status, 1);
    const std::string line = "The connection to the display " + display + " was lost; the game ends.";
    EXPECT_NE(GameLog(folder).find("ERROR: " + line), std::string::npos) << GameLog(folder);
    const std::string told = folder.Read("stderr.txt");
    EXPECT_NE(told.find(line + "\n"), std::string::npos) << told;
    EXPECT_EQ(told.find("XIO"), std::string::npos) << told;
}

TEST_F(MainWindowTest, WithMultipleTwoGamesRunSideBySide)
{
    const pid_t first = StartGame("--multiple");
    const pid_t second = StartGame("--multiple");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // A new player's game covers the screen.
    const TPlace screen = mServer.Screen();
    const std::vector<Window> windows = mServer.WaitForWindows(screen.width, screen.height, 2);
    EXPECT_EQ(windows.size(), 2u);
    kill(first, SIGTERM);
    kill(second, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kWaitMilliseconds), 0);
    EXPECT_EQ(WaitForExit(second, kWaitMilliseconds), 0);
}

// A player on a 1024 x 768 screen, with a window manager (true) and
// without one: full screen switched off and on again from the options.
class FullScreenSwitchTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure() || !GetParam())
            return;
        if (access("/usr/bin/openbox", X_OK) != 0)
            GTEST_SKIP() << "openbox is not installed";
        ASSERT_TRUE(mServer.StartWindowManager());
    }

    std::string ScreenSize() const override { return "1024x768x24"; }

    // The screen point of a point of the game's picture in the window.
    static std::pair<int, int> OnScreen(const TPlace& window, int x, int y)
    {
        return {window.x + x * window.width / kGameWidth, window.y + y * window.height / kGameHeight};
    }

    bool Click(const TPlace& window, int x, int y)
    {
        const auto [screenX, screenY] = OnScreen(window, x, y);
        return mServer.Click(screenX, screenY);
    }

    unsigned long PixelAt(const TPlace& window, int x, int y)
    {
        const auto [screenX, screenY] = OnScreen(window, x, y);
        const std::vector<unsigned long> pixel = mServer.Pixels({screenX, screenY, 1, 1});
        return pixel.empty() ? 0 : pixel[0];
    }

    static bool IsGreen(unsigned long pixel)
    {
        const int red = static_cast<int>(pixel >> 16 & 0xFF);
        const int green = static_cast<int>(pixel >> 8 & 0xFF);
        const int blue = static_cast<int>(pixel & 0xFF);
        return green > red + 40 && green > blue + 20;
    }

    // The options dialog is drawn in the window: its OK button is there.
    bool OptionsShown(const TPlace& window) { return IsGreen(PixelAt(window, 365, 410)); }
    // Its "Full screen" check box is ticked (left of the pointer that
    // clicked it).
    bool FullScreenTicked(const TPlace& window) { return IsGreen(PixelAt(window, 224, 309)); }

    // The drawn cursor, white inside a dark outline, lies at the screen point.
    bool CursorAt(int x, int y)
    {
        const std::vector<unsigned long> pixels = mServer.Pixels({x, y, 12, 18});
        int white = 0;
        for (unsigned long pixel : pixels) {
            if ((pixel >> 16 & 0xFF) > 230 && (pixel >> 8 & 0xFF) > 230 && (pixel & 0xFF) > 230)
                ++white;
        }
        return white >= 40;
    }

    // The pointer goes to a point of the picture, and the picture, drawn
    // on, shows the cursor there.
    bool CursorFollows(const TPlace& window, int x, int y)
    {
        const auto [screenX, screenY] = OnScreen(window, x, y);
        mServer.MovePointer(screenX, screenY);
        return mServer.Await([&] { return CursorAt(screenX, screenY); }, kFrameLimit);
    }

    // The main menu's Options, clicked until the dialog shows: the menu
    // lets clicks go by while a fade runs, and a player then clicks again.
    bool OpenOptions(const TPlace& window)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!Click(window, 170, 223))
                return false;
            if (mServer.Await([&] { return OptionsShown(window); }, kFrameLimit / 4))
                return mServer.Frames(kFadeFrames);
        }
        return false;
    }

    TPlace GamePlace() { return mServer.Place(mServer.GameWindow()); }

    // The whole screen as a picture beside the test program, for a person
    // to look at.
    void Photograph(const std::string& moment)
    {
        const std::string file = std::string(MQ_BUILD_DIR) + "/fullscreen_" + (GetParam() ? "wm_" : "nowm_") + moment
                                 + ".png";
        EXPECT_TRUE(mServer.Photograph(mServer.Root(), file));
    }

    // Frames after which a dialog's opening fade of half a second is over:
    // the game draws a frame every 12 ms at the most.
    static constexpr int kFadeFrames = 45;
    // Frames within which every screen change the test waits for comes,
    // however slowly the game draws them.
    static constexpr int kFrameLimit = 600;
};

TEST_P(FullScreenSwitchTest, TheOptionsSwitchFullScreenOffAndOnAndTheWindowStaysOnTheScreen)
{
    const pid_t game = StartGame("");
    ASSERT_GT(game, 0);
    mServer.Follow(game);
    const TPlace screen = mServer.Screen();
    // A new player starts in full screen; the main menu takes clicks once
    // its fade is over.
    ASSERT_TRUE(mServer.Await([&] { return GamePlace() == screen; }, kFrameLimit)) << GamePlace();
    EXPECT_TRUE(CursorFollows(screen, 520, 250));
    EXPECT_TRUE(CursorFollows(screen, 560, 280));
    ASSERT_TRUE(OpenOptions(screen));
    EXPECT_TRUE(FullScreenTicked(screen));
    Photograph("on");
    const auto [pointerX, pointerY] = OnScreen(screen, 230, 309);
    ASSERT_TRUE(Click(screen, 230, 309));
    TPlace windowed;
    ASSERT_TRUE(mServer.Await(
        [&] {
            windowed = GamePlace();
            return windowed.width == kGameWidth && windowed.height == kGameHeight;
        },
        kFrameLimit))
        << windowed;
    // Whole on the screen, frame and all, and in its middle.
    const TPlace framed = mServer.Framed(mServer.GameWindow());
    EXPECT_GE(framed.x, 0) << framed;
    EXPECT_GE(framed.y, 0) << framed;
    EXPECT_LE(framed.x + framed.width, screen.width) << framed;
    EXPECT_LE(framed.y + framed.height, screen.height) << framed;
    EXPECT_NEAR(windowed.x + windowed.width / 2, screen.width / 2, 4) << windowed;
    // The picture is drawn at the new place and the box unticked; the
    // pointer stays where the player left it, and the cursor is drawn there.
    ASSERT_TRUE(mServer.Await([&] { return OptionsShown(windowed); }, kFrameLimit));
    EXPECT_FALSE(FullScreenTicked(windowed));
    EXPECT_EQ(mServer.Pointer(), std::make_pair(pointerX, pointerY));
    EXPECT_TRUE(mServer.Await([&] { return CursorAt(pointerX, pointerY); }, kFrameLimit));
    Photograph("off");

    // The first OK closes the options, and the window stays.
    ASSERT_TRUE(Click(windowed, 400, 405));
    EXPECT_TRUE(mServer.Await([&] { return !OptionsShown(windowed) || GamePlace() != windowed; }, kFrameLimit));
    EXPECT_EQ(GamePlace(), windowed);
    EXPECT_FALSE(OptionsShown(windowed));
    EXPECT_TRUE(CursorFollows(windowed, 520, 250));

    ASSERT_TRUE(OpenOptions(windowed));
    const auto [againX, againY] = OnScreen(windowed, 230, 309);
    ASSERT_TRUE(Click(windowed, 230, 309));
    ASSERT_TRUE(mServer.Await([&] { return GamePlace() == screen; }, kFrameLimit)) << GamePlace();
    ASSERT_TRUE(mServer.Await([&] { return OptionsShown(screen); }, kFrameLimit));
    EXPECT_TRUE(FullScreenTicked(screen));
    EXPECT_EQ(mServer.Pointer(), std::make_pair(againX, againY));
    EXPECT_TRUE(mServer.Await([&] { return CursorAt(againX, againY); }, kFrameLimit));
    EXPECT_TRUE(CursorFollows(screen, 560, 250));
    Photograph("on_again");
    ASSERT_TRUE(Click(screen, 400, 405));
    EXPECT_TRUE(mServer.Await([&] { return !OptionsShown(screen); }, kFrameLimit));
    EXPECT_EQ(GamePlace(), screen);

    kill(game, SIGTERM);
    EXPECT_EQ(WaitForExit(game, kWaitMilliseconds), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FullScreenSwitchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithWindowManager" : "WithoutWindowManager");
                         });

// The native box that tells of a failed start, under a window manager, on
// a new player's full-screen window. The game waits for the box and draws
// nothing then, so the waits are bounded in time alone.
class MessageBoxTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (access("/usr/bin/openbox", X_OK) != 0)
            GTEST_SKIP() << "openbox is not installed";
        ASSERT_TRUE(mServer.StartWindowManager());
    }

    // The shown dialog window, wherever in the tree; 0 when there is none
    // within the wait.
    Window AwaitDialog()
    {
        ::Display* display = mServer.Connection();
        const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        Window found = 0;
        mServer.Await(
            [&] {
                gListingWindows = true;
                found = Dialog(display, DefaultRootWindow(display), type, dialog);
                XSync(display, False);
                gListingWindows = false;
                return found != 0;
            },
            std::numeric_limits<int>::max());
        return found;
    }

    static Window Dialog(::Display* display, Window window, Atom type, Atom dialog)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            return 0;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool isDialog = false;
        if (XGetWindowProperty(display, window, type, 0, 1, False, XA_ATOM, &actual, &format, &count, &after, &data)
                == Success
            && actual == XA_ATOM && format == 32 && count == 1)
            isDialog = reinterpret_cast<const Atom*>(data)[0] == dialog;
        if (data)
            XFree(data);
        if (isDialog)
            return window;
        return SearchChildren(display, window, [&](Window child) { return Dialog(display, child, type, dialog); });
    }

    // Whether the first window's top-level frame is stacked above the
    // second's.
    bool IsAbove(Window upper, Window lower)
    {
        ::Display* display = mServer.Connection();
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        auto topLevel = [&](Window window) {
            while (XQueryTree(display, window, &root, &parent, &children, &count) && parent != root) {
                if (children)
                    XFree(children);
                window = parent;
            }
            if (children)
                XFree(children);
            return window;
        };
        const Window upperFrame = topLevel(upper);
        const Window lowerFrame = topLevel(lower);
        // The root's children come bottom first.
        int upperAt = -1;
        int lowerAt = -1;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                if (children[i] == upperFrame)
                    upperAt = static_cast<int>(i);
                if (children[i] == lowerFrame)
                    lowerAt = static_cast<int>(i);
            }
        }
        if (children)
            XFree(children);
        return upperAt > lowerAt && lowerAt >= 0;
    }

    // Whether the condition comes to hold within the milliseconds: a window
    // manager answers a click in far less.
    static bool Within(int milliseconds, const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            poll(nullptr, 0, 20);
        }
        return true;
    }
    static constexpr int kFocusMilliseconds = 5000;
};

// A player clicks the game's window behind the box: the box stays above the
// window, keeps the keys, and still closes by Return, Escape and its OK.
TEST_F(MessageBoxTest, AfterAClickOnTheGamesWindowTheBoxStaysOnTopAndClosesByKeyAndByItsButton)
{
    // The main menu's screen script fails once the game's window shows.
    MakeDamagedCopy(MQ_ASSETS_DIR, mFolder.Path() / "work/assets", "ui/openwnd_mainmenu.lua", nullptr);
    const struct {
        const char* mName;
        std::function<void(const TPlace& box)> mClose;
    } cases[] = {
        {"Return", [this](const TPlace&) { mServer.PressKey(XK_Return); }},
        {"Escape", [this](const TPlace&) { mServer.PressKey(XK_Escape); }},
        // The box's one button lies in the middle of its foot.
        {"its OK button", [this](const TPlace& box) { mServer.ClickAt(box.x + box.width / 2, box.y + box.height - 40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        const pid_t game = StartGame("-wd=" + mFolder / "work");
        ASSERT_GT(game, 0);
        const Window box = AwaitDialog();
        ASSERT_NE(box, 0u) << "the game showed no message box";
        const TPlace screen = mServer.Screen();
        ASSERT_TRUE(mServer.Await([&] { return mServer.WindowOf(game) != 0; }, std::numeric_limits<int>::max()));
        const TPlace place = mServer.Place(box);
        // A click on the game's window away from the box.
        mServer.ClickAt(screen.width / 8, screen.height / 8);
        EXPECT_TRUE(Within(kFocusMilliseconds, [&] { return mServer.Focused(box); })) << "the game's window took the keys";
        EXPECT_EQ(mServer.Place(box), place);
        EXPECT_TRUE(IsAbove(box, mServer.WindowOf(game))) << "the game's window covers the box";
        c.mClose(place);
        if (WaitForExit(game, kFocusMilliseconds) == -1) {
            ADD_FAILURE() << "the box did not close";
            kill(game, SIGKILL);
            WaitForExit(game, kWaitMilliseconds);
        }
    }
}

} // namespace

#else

TEST(MainWindowTest, NeedsX11)
{
    GTEST_SKIP() << "built without X11 and its test and damage extensions";
}

#endif
