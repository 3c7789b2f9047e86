// Loading the shipped game data and its largest level step by step: the
// loading screen draws between steps, so the slowest step is what a frame
// must absorb. Each iteration's time is that slowest step; the counters give
// every step's mean and the game data's resident size.
#include "core/platform/filesystem.h"
#include "game/core/core.h"
#include "game/core/coreparser.h"
#include "game/core/level.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Makes the working directory the parent of the assets folder, so relative paths such as
// "assets/levels" below resolve. Call it before any loading.
void IndexShippedAssets()
{
    // A static's initialiser runs once per process, so the folder is scanned once however often
    // the library calls the benchmark functions.
    static const bool indexed = [] {
        std::filesystem::current_path(MQ_ASSETS_PARENT);
        ScanAssetFolder("assets", TString());
        return true;
    }();
    (void)indexed;
}

// Runs the steps one by one; the slowest step's seconds, each step's
// seconds added to its total.
template <typename Step>
double RunSteps(int count, std::vector<double>& totals, Step step)
{
    double slowest = 0.0;
    // The loop has no increment of its own: the step takes the index by reference and must advance
    // it, or the loop never ends.
    for (int index = 0; index < count;) {
        // Kept because the step changes the index; the time belongs to the step that was entered.
        const int current = index;
        const auto start = Clock::now();
        step(index);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        totals[current] += seconds;
        slowest = std::max(slowest, seconds);
    }
    return slowest;
}

void ReportSteps(benchmark::State& state, const std::vector<double>& totals, const char* prefix)
{
    for (size_t step = 0; step < totals.size(); ++step) {
        // Seconds summed over all iterations become mean microseconds: 0.002 s over 4 iterations
        // gives 500.
        state.counters[prefix + std::to_string(step) + "_us"] =
            benchmark::Counter(totals[step] * 1e6 / static_cast<double>(state.iterations()));
    }
}

void BM_GameDataSteps(benchmark::State& state)
{
    IndexShippedAssets();
    core::CCoreParser parser;
    parser.SetFileInfo("SIM", "0.1", "TheQuorvane");
    auto gameData = std::make_unique<core::CCore>();
    // One total per step; the size must match the count passed to RunSteps, which indexes it
    // unchecked.
    std::vector<double> totals(7, 0.0);
    for (auto _ : state) {
        // Opens each iteration's load but stays outside the measured time, which covers the steps
        // alone.
        parser.LoadGameFiles("thequorvane.xml", "structures.xml", "story.xml", *gameData);
        state.SetIterationTime(RunSteps(7, totals, [&](int& step) { parser.LoadGameDataStep(*gameData, step); }));
    }
    ReportSteps(state, totals, "step");
    state.counters["resident_bytes"] = static_cast<double>(sizeof(core::CCore));
}
// With manual time the library goes by the values given to SetIterationTime, also when choosing
// the number of iterations.
BENCHMARK(BM_GameDataSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LargestLevelSteps(benchmark::State& state)
{
    IndexShippedAssets();
    core::CCoreParser parser;
    parser.SetFileInfo("SIM", "0.1", "TheQuorvane");
    auto gameData = std::make_unique<core::CCore>();
    auto level = std::make_unique<core::CLevel>();
    // The level steps take the game data, so it is loaded in full first, untimed.
    parser.LoadGameFiles("thequorvane.xml", "structures.xml", "story.xml", *gameData);
    for (int step = 0; step < 7;)
        parser.LoadGameDataStep(*gameData, step);

    std::string largest;
    uintmax_t largestSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator("assets/levels")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".map")
            continue;
        // Size on disk decides; the strict comparison keeps the first of equals.
        if (entry.file_size() > largestSize) {
            largestSize = entry.file_size();
            // The name is relative to the scanned assets folder, hence no "assets/" in front.
            largest = "levels/" + entry.path().filename().string();
        }
    }
    std::vector<double> totals(10, 0.0);
    for (auto _ : state) {
        parser.LoadLevelFile(largest.c_str(), *level, *gameData);
        state.SetIterationTime(RunSteps(10, totals, [&](int& step) { parser.LoadLevelStep(*level, *gameData, step); }));
    }
    ReportSteps(state, totals, "step");
    state.counters["level_bytes"] = static_cast<double>(sizeof(core::CLevel));
    state.SetLabel(largest);
}
BENCHMARK(BM_LargestLevelSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
