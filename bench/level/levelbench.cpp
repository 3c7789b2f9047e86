// The level screen at its busiest, frame by frame as the program runs it:
// the largest shipped level (level 34: the widest map and the most
// structures) with every structure it offers placed and built, the last few
// still under way with their workers walking to them, rain falling, the
// skunk on the estate, the plague among the workers, the fireworks of the
// structures just finished, and the side panel and heads-up displays open.
// One frame is the window timers (the main window's runs the engine's and
// the screen manager's updates), then the frame step that draws the screen
// and presents it to a hidden window, on one core, the manual clock moved on
// by the display's refresh period.
//
// BM_LevelFrame runs the frames back to back. Its counters split the frame,
// in the main thread's processor time, into update, drawing and presenting;
// presenting is timed by presenting the drawn frame once more. The process's
// peak resident memory is reported beside them.
//
// BM_PacedFrame runs them as the program does, one a refresh period of real
// time: the thread sleeps between frames, and each frame starts with the
// caches others have used meanwhile. It reports the processor time a frame
// takes and fails when the process's peak resident memory has gone past
// 100 MB.
#include "bench/level/busylevel.h"
#include "bench/level/peakmemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

// The most resident memory the busiest level may take, in MiB.
constexpr double kPeakLimitMegabytes = 100.0;

// The calling thread's processor time: the frame runs on one thread, and
// unlike the wall clock this does not stretch while other programs keep the
// processors busy.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_LevelFrame(benchmark::State& state)
{
    TBusyLevel level(TBusyLevel::TOptions{});
    if (!level.IsReady()) {
        state.SkipWithError("the level did not open or nothing could be built");
        return;
    }
    double update = 0.0, drawn = 0.0, present = 0.0;
    const int framesBefore = level.GetDrawnFrames();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        level.Update();
        const double updated = ThreadSeconds();
        level.Draw();
        const double shown = ThreadSeconds();
        state.PauseTiming();
        const double again = ThreadSeconds();
        level.PresentAgain();
        present += ThreadSeconds() - again;
        state.ResumeTiming();
        update += updated - start;
        drawn += shown - updated;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["built"] = level.GetBuilt();
    state.counters["sites"] = level.GetSites();
    state.counters["drawn"] = (level.GetDrawnFrames() - framesBefore) / frames;
    state.counters["update_ms"] = update / frames * 1000.0;
    state.counters["draw_ms"] = (drawn - present) / frames * 1000.0;
    state.counters["present_ms"] = present / frames * 1000.0;
    state.counters["update_share"] = update / (update + drawn);
    state.counters["draw_share"] = (drawn - present) / (update + drawn);
    state.counters["present_share"] = present / (update + drawn);
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
// The fireworks of the last finished structures last some three seconds of
// game time: 180 frames stay within them.
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(180)->MeasureProcessCPUTime()->UseRealTime();

void BM_PacedFrame(benchmark::State& state)
{
    TBusyLevel level(TBusyLevel::TOptions{});
    if (!level.IsReady()) {
        state.SkipWithError("the level did not open or nothing could be built");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1000000000 / TBusyLevel::kRefreshRate);
    auto next = Clock::now();
    double busy = 0.0;
    const int framesBefore = level.GetDrawnFrames();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        level.Update();
        level.Draw();
        const double end = ThreadSeconds();
        busy += end - start;
        state.SetIterationTime(end - start);
        next += period;
        std::this_thread::sleep_until(next);
    }
    state.counters["drawn"] = (level.GetDrawnFrames() - framesBefore) / static_cast<double>(state.iterations());
    state.counters["frame_cpu_ms"] = busy / static_cast<double>(state.iterations()) * 1000.0;
    const double peak = PeakResidentMegabytes();
    state.counters["peak_rss_mb"] = peak;
    if (peak > kPeakLimitMegabytes)
        state.SkipWithError("the peak resident memory went past 100 MB");
}
BENCHMARK(BM_PacedFrame)->Unit(benchmark::kMillisecond)->Iterations(180)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
