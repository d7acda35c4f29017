// What opening a level adds to a start of the game: the built `brambleway`
// run headless on the built pack for one frame, plainly (the splash) and
// with --level level_1_5, in turn, each timed by the wall clock from launch
// to exit. BM_LevelLaunchOverBareLaunch reports
//   bare_ms    the median plain run
//   level_ms   the median run that opens level 1-5
//   extra_ms   level_ms - bare_ms (goal: at most 30 ms)
//   ratio      level_ms / bare_ms
// Each run gets a fresh save folder, so no saved state carries over.
// BRAMBLEWAY_LAUNCH_PROGRAM names another build's program to measure on the
// same pack (an older build, for a figure before a change).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ProcessSupport.h"

namespace {

const std::string kProgram = getenv("BRAMBLEWAY_LAUNCH_PROGRAM") ? getenv("BRAMBLEWAY_LAUNCH_PROGRAM")
                                                                : BRAMBLEWAY_BINARY_DIR "/desktop/brambleway";
const std::string kResources = BRAMBLEWAY_BINARY_DIR "/Resources";

// Wall-clock milliseconds of one run; negative when it did not run cleanly.
double runMs(const std::vector<std::string>& extra) {
    char pattern[] = "/tmp/brambleway-launch-XXXXXX";
    const char* saves = mkdtemp(pattern);
    if (!saves) return -1;
    std::vector<std::string> args = {kProgram, "--headless", "--resources", kResources,
                                     "--save-dir", saves, "--frames", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto start = std::chrono::steady_clock::now();
    const bool clean = benchsupport::runQuietly(std::move(args));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(saves);
    return clean ? ms : -1;
}

using benchsupport::median;

void BM_LevelLaunchOverBareLaunch(benchmark::State& state) {
    std::vector<double> bare, level;
    for (auto _ : state) {
        const double b = runMs({});
        const double l = runMs({"--level", "World/World_1/level_1_5.tmx"});
        if (b < 0 || l < 0) {
            state.SkipWithError("brambleway did not run cleanly (is it built, with the pack?)");
            return;
        }
        bare.push_back(b);
        level.push_back(l);
        state.SetIterationTime((b + l) / 1e3);
    }
    const double b = median(bare), l = median(level);
    state.counters["bare_ms"] = b;
    state.counters["level_ms"] = l;
    state.counters["extra_ms"] = l - b;
    state.counters["ratio"] = b > 0 ? l / b : 0;
}
BENCHMARK(BM_LevelLaunchOverBareLaunch)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
