// The real game in a real window: for each scene the program runs under a
// private X server (Xvfb) with a window manager (openbox), and for a span of
// seconds the share of one core it takes (user and system time of all its
// threads, from /proc) and the frames it shows (the server's damage reports
// on its window) are counted. Scenes:
//   menu     the main menu, idle;
//   menufull the main menu, idle, full screen: the picture scaled to the
//            server's 1280 x 1024 screen;
//   level1   the first level with its first structure built and two sites
//            at work;
//   level34  the largest level at its busiest (as bench_level builds it).
// A level scene is prepared headless as bench_level prepares its level and
// stored as the player's checkpoint; the game then continues it from the
// estate map, as a player does. Each scene runs several times; min, median
// and max are printed with the load average.
//
//   bench_window [--seconds=30] [--runs=3] [--scenes=menu,menufull,level1,level34]
//                [--shots=FOLDER] [--game=PROGRAM]
//
// --shots writes a picture of the window when each count starts; --game
// measures another build of the program (with its assets beside it).
#include "bench/level/busylevel.h"
#include "port/display/presenter.h"
#include "tests/support/childprocess.h"
#include "tests/support/xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The player data folder below XDG_DATA_HOME.
constexpr char kPlayerFolder[] = "Moonquill/the-quorvane-builder";
constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;
// The game's start: its 500 ms start-up wait, the main menu's fade-in.
constexpr int kStartSeconds = 6;
// The estate map fades in; the level loads and its screen fades in.
constexpr int kMapSeconds = 4;
constexpr int kLevelSeconds = 12;
// A click on the main menu's empty meadow brings the window the focus (the
// click that activates a window is dropped); then the main menu's Play and
// the estate map's Continue (game coordinates).
constexpr int kMeadowX = 560, kMeadowY = 540;
constexpr int kPlayX = 170, kPlayY = 170;
constexpr int kContinueX = 628, kContinueY = 571;
// The level's briefing, shown as it resumes: OK.
constexpr int kBriefingX = 400, kBriefingY = 517;

// Asks the child to end, and ends it when it has not within five seconds.
void Stop(pid_t child)
{
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    if (WaitForExit(child, 5000) == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

// User and system time of the process and all its threads, in seconds.
double ProcessSeconds(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0.0;
    // After the name: state is field 3; utime and stime are fields 14, 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14)
            ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's peak resident memory in MiB ("VmHWM"), 0 when unknown.
double PeakMegabytes(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

std::string LoadAverage()
{
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// A private X server with a window manager, the game's window on it.
class TScreen {
public:
    ~TScreen()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
        Stop(mWindowManager);
        Stop(mServer);
    }

    bool Start()
    {
        mServer = StartVirtualServer("1280x1024x24", 30000, mName);
        if (mName.empty())
            return false;
        mDisplay = XOpenDisplay(mName.c_str());
        if (!mDisplay)
            return false;
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        mWindowManager = StartWindowManager(mName);
        const Atom check = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        for (int asked = 0; asked < 600; ++asked) {
            if (Property(DefaultRootWindow(mDisplay), check, XA_WINDOW) != 0)
                break;
            poll(nullptr, 0, 50);
        }
        int error = 0;
        return XDamageQueryExtension(mDisplay, &mDamageEvents, &error);
    }

    const std::string& Name() const { return mName; }

    // Waits for the process's shown window, at least the picture's size.
    bool FindWindow(pid_t process)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline) {
            mWindow = Search(DefaultRootWindow(mDisplay), process);
            if (mWindow) {
                XDamageCreate(mDisplay, mWindow, XDamageReportNonEmpty);
                XSync(mDisplay, False);
                return true;
            }
            poll(nullptr, 0, 100);
        }
        return false;
    }

    // Lets the seconds pass; the frames shown meanwhile.
    int CountFrames(double seconds)
    {
        int frames = 0;
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        for (;;) {
            while (XPending(mDisplay)) {
                XEvent event;
                XNextEvent(mDisplay, &event);
                if (event.type == mDamageEvents + XDamageNotify) {
                    XDamageSubtract(mDisplay, reinterpret_cast<XDamageNotifyEvent&>(event).damage, None, None);
                    ++frames;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return frames;
            pollfd waiter{ConnectionNumber(mDisplay), POLLIN, 0};
            poll(&waiter, 1, static_cast<int>(left));
        }
    }

    // A left click at the game's point, the pointer coming onto it first.
    void Click(int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX - 3, rootY, CurrentTime);
        XSync(mDisplay, False);
        CountFrames(0.2);
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
        XSync(mDisplay, False);
        CountFrames(0.2);
        XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
        XSync(mDisplay, False);
        CountFrames(0.1);
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        XSync(mDisplay, False);
        CountFrames(0.3);
    }

    // Puts the pointer in a corner of the screen, away from the window.
    void ParkPointer()
    {
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), 1270, 1010, CurrentTime);
        XSync(mDisplay, False);
    }

    bool Photograph(const std::string& file)
    {
        XImage* image = XGetImage(mDisplay, mWindow, 0, 0, kGameWidth, kGameHeight, AllPlanes, ZPixmap);
        if (!image)
            return false;
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kGameHeight; ++y) {
            for (int x = 0; x < kGameWidth; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
        }
        XDestroyImage(image);
        return WriteFramePng(file.c_str(), pixels.data(), kGameWidth, kGameHeight, kGameWidth);
    }

private:
    long Property(Window window, Atom name, Atom type)
    {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long value = 0;
        if (XGetWindowProperty(mDisplay, window, name, 0, 1, False, type, &actual, &format, &count, &after, &data)
                == Success
            && actual == type && format == 32 && count == 1)
            value = *reinterpret_cast<const long*>(data);
        if (data)
            XFree(data);
        return value;
    }

    Window Search(Window window, pid_t process)
    {
        XWindowAttributes attributes;
        if (Property(window, XInternAtom(mDisplay, "_NET_WM_PID", False), XA_CARDINAL) == process
            && XGetWindowAttributes(mDisplay, window, &attributes) && attributes.map_state == IsViewable
            && attributes.width >= kGameWidth && attributes.height >= kGameHeight)
            return window;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(mDisplay, window, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i)
                found = Search(children[i], process);
        }
        if (children)
            XFree(children);
        return found;
    }

    pid_t mServer = -1;
    pid_t mWindowManager = -1;
    Display* mDisplay = nullptr;
    std::string mName;
    Window mWindow = 0;
    int mDamageEvents = 0;
};

struct TSample {
    double mCore = 0.0;
    double mFrames = 0.0;
    double mPeak = 0.0;
};

struct TScene {
    std::string mName;
    int mLevel = 0; // 0: the main menu
    TBusyLevel::TOptions mOptions;
    bool mFullScreen = false;
};

// The player data of the scene: a profile whose checkpoint is the level
// at work, the game in a window.
bool Prepare(const TScene& scene, const std::string& program, const fs::path& data)
{
    fs::create_directories(data / kPlayerFolder);
    TBusyLevel::TOptions options = scene.mOptions;
    options.mPlayerData = data / kPlayerFolder;
    options.mInstallKey = fs::canonical(program).parent_path().string() + "/";
    TBusyLevel level(options);
    std::printf("%s: %d structures built, %d sites\n", scene.mName.c_str(), level.GetBuilt(), level.GetSites());
    return level.IsReady() && level.StoreCheckpoint(scene.mFullScreen);
}

bool Run(const std::string& program, const TScene& scene, const fs::path& prepared, const fs::path& work,
         double seconds, const std::string& shot, TSample* sample)
{
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(prepared, work / "data", fs::copy_options::recursive);
    TScreen screen;
    if (!screen.Start()) {
        std::fprintf(stderr, "the X server or the window manager did not start\n");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t game = Spawn({program},
                             {"DISPLAY=" + screen.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                              "HOME=" + work.string(), "XDG_DATA_HOME=" + (work / "data").string(),
                              "XDG_RUNTIME_DIR=" + work.string(), "PATH=/usr/bin:/bin"},
                             &actions);
    posix_spawn_file_actions_destroy(&actions);
    bool ok = game > 0 && screen.FindWindow(game);
    if (ok) {
        screen.ParkPointer();
        screen.CountFrames(kStartSeconds);
        if (scene.mLevel > 0) {
            screen.Click(kMeadowX, kMeadowY);
            screen.CountFrames(1);
            screen.Click(kPlayX, kPlayY);
            screen.CountFrames(kMapSeconds);
            if (!shot.empty())
                screen.Photograph(shot + "-map.png");
            screen.Click(kContinueX, kContinueY);
            screen.CountFrames(kLevelSeconds);
            if (!shot.empty())
                screen.Photograph(shot + "-briefing.png");
            screen.Click(kBriefingX, kBriefingY);
            screen.ParkPointer();
            screen.CountFrames(kMapSeconds);
        }
        if (!shot.empty())
            screen.Photograph(shot);
        const double before = ProcessSeconds(game);
        const auto start = Clock::now();
        const int frames = screen.CountFrames(seconds);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        sample->mCore = (ProcessSeconds(game) - before) / wall * 100.0;
        sample->mFrames = frames / wall;
        sample->mPeak = PeakMegabytes(game);
        ok = waitpid(game, nullptr, WNOHANG) == 0;
    }
    Stop(game);
    fs::remove_all(work);
    return ok;
}

std::string Figures(std::vector<double> values, const char* format)
{
    std::sort(values.begin(), values.end());
    char text[128];
    std::snprintf(text, sizeof text, format, values.front(), values[values.size() / 2], values.back());
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 30.0;
    int runs = 3;
    std::string wanted = "menu,menufull,level1,level34";
    std::string shots;
    std::string program = MQ_GAME_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&](const char* name) {
            const std::string prefix = std::string(name) + "=";
            return argument.rfind(prefix, 0) == 0 ? argument.substr(prefix.size()) : std::string();
        };
        if (!value("--seconds").empty())
            seconds = std::stod(value("--seconds"));
        else if (!value("--runs").empty())
            runs = std::max(1, std::stoi(value("--runs")));
        else if (!value("--scenes").empty())
            wanted = value("--scenes");
        else if (!value("--shots").empty())
            shots = value("--shots");
        else if (!value("--game").empty())
            program = value("--game");
        else {
            std::fprintf(stderr, "usage: %s [--seconds=30] [--runs=3] [--scenes=menu,menufull,level1,level34] [--shots=FOLDER] "
                         "[--game=PROGRAM]\n",
                         argv[0]);
            return 2;
        }
    }
    std::vector<TScene> scenes;
    TScene level1{"level1", 1, {}};
    level1.mOptions.mLevel = 1;
    level1.mOptions.mBuilt = 1;
    level1.mOptions.mUnfinished = 2;
    level1.mOptions.mHazards = false;
    TScene level34{"level34", 34, {}};
    for (const TScene& scene :
         {TScene{"menu", 0, level1.mOptions}, TScene{"menufull", 0, level1.mOptions, true}, level1, level34}) {
        if (("," + wanted + ",").find("," + scene.mName + ",") != std::string::npos)
            scenes.push_back(scene);
    }
    char folder[] = "/tmp/mqbench-window-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const fs::path root = folder;
    if (!shots.empty())
        fs::create_directories(shots);

    std::printf("load average at the start: %s\n", LoadAverage().c_str());
    std::map<std::string, std::vector<TSample>> results;
    int status = 0;
    for (const TScene& scene : scenes) {
        const fs::path prepared = root / ("prepared-" + scene.mName);
        if (!Prepare(scene, program, prepared)) {
            std::fprintf(stderr, "%s: the level could not be prepared\n", scene.mName.c_str());
            status = 1;
            continue;
        }
        for (int run = 0; run < runs; ++run) {
            TSample sample;
            const std::string shot
                = shots.empty() ? std::string() : shots + "/" + scene.mName + "-" + std::to_string(run + 1) + ".png";
            if (!Run(program, scene, prepared, root / "run", seconds, shot, &sample)) {
                std::fprintf(stderr, "%s: run %d failed\n", scene.mName.c_str(), run + 1);
                status = 1;
                continue;
            }
            std::printf("%s run %d: %.1f %% of a core, %.1f frames a second, peak %.0f MB (load %s)\n",
                        scene.mName.c_str(), run + 1, sample.mCore, sample.mFrames, sample.mPeak,
                        LoadAverage().c_str());
            std::fflush(stdout);
            results[scene.mName].push_back(sample);
        }
    }
    std::printf("\n%-8s | %-26s | %-26s | %s\n", "scene", "% of a core (min/med/max)", "frames/s (min/med/max)",
                "peak MB (max)");
    for (const TScene& scene : scenes) {
        const std::vector<TSample>& samples = results[scene.mName];
        if (samples.empty())
            continue;
        std::vector<double> core, frames;
        double peak = 0.0;
        for (const TSample& sample : samples) {
            core.push_back(sample.mCore);
            frames.push_back(sample.mFrames);
            peak = std::max(peak, sample.mPeak);
        }
        std::printf("%-8s | %-26s | %-26s | %.0f\n", scene.mName.c_str(), Figures(core, "%.1f / %.1f / %.1f").c_str(),
                    Figures(frames, "%.1f / %.1f / %.1f").c_str(), peak);
    }
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
