// Heap allocations in the steady frames of a level in play: level 1-5 played
// by its shipped solution (tests/levels/level_1_5.scenario) through the host
// program's own run loop, headless, on the built pack. Every malloc, calloc,
// realloc and aligned allocation of the process is counted (this program
// replaces glibc's entry points and forwards to them), the C++ ones and those
// of the libraries under the game (Box2D, the C library) alike; the host's
// frame probe reads the count after every frame.
//   BM_SteadyLevelFrames  one whole run. Counters over frames kFirst to kLast
//                         (the hero runs, jumps, climbs and floats down under
//                         the umbrella; the clock ticks every second):
//                         allocs_per_frame (the mean; goal 0), allocs_max
//                         (the most in one frame), frames_allocating, and
//                         first_allocating_frame.
// Once the goal is reached the benchmark fails when a steady frame allocates,
// so that it stays reached.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "HostOptions.h"
#include "HostRun.h"
#include "LevelHostBridge.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long> g_allocations{0};

inline void counted() { g_allocations.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

extern "C" {
void* malloc(size_t size) {
    counted();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    counted();
    return __libc_calloc(count, size);
}
void* realloc(void* old, size_t size) {
    counted();
    return __libc_realloc(old, size);
}
void* memalign(size_t alignment, size_t size) {
    counted();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    counted();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    counted();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace {

constexpr long kFirst = 300;
constexpr long kLast = 1500;
// Set once every steady frame allocates nothing: from then on an
// allocation fails the benchmark.
constexpr bool kGoalReached = false;

void BM_SteadyLevelFrames(benchmark::State& state) {
    const std::string pack = BRAMBLEWAY_BINARY_DIR "/Resources";
    if (!std::filesystem::exists(pack + "/World/World_1/level_1_5.tmx")) {
        state.SkipWithError("no asset pack: build the asset_pack target first");
        return;
    }
    char pattern[] = "/tmp/brambleway-allocs-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<long> after;  // the count after each frame, by frame number
    after.reserve(4096);
    InstallLevelHostHooks();
    host::RunOptions options;
    options.headless = true;
    options.resources = pack;
    options.saveDir = pattern;
    options.levelPath = "World/World_1/level_1_5.tmx";
    options.scriptPath = BRAMBLEWAY_SOURCE_DIR "/tests/levels/level_1_5.scenario";
    options.clockEpoch = 1795000000;
    // Frames come in order from 0; the reserved list never grows in the run.
    options.frameDone = [&after](long) {
        if (after.size() < after.capacity()) after.push_back(g_allocations.load(std::memory_order_relaxed));
    };
    std::FILE* quiet = std::fopen("/dev/null", "w");
    int status = 0;
    for (auto _ : state) status = host::runGame(options, quiet, quiet);
    std::fclose(quiet);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);

    if (status != 0) {
        state.SkipWithError(("the solution did not play through (host exit status " + std::to_string(status) + ")").c_str());
        return;
    }
    const long last = std::min<long>(kLast, static_cast<long>(after.size()) - 1);
    if (last <= kFirst) {
        state.SkipWithError("the run ended before the steady frames");
        return;
    }
    long total = 0, most = 0, allocating = 0, firstAllocating = -1;
    for (long f = kFirst + 1; f <= last; ++f) {
        const long n = after[static_cast<size_t>(f)] - after[static_cast<size_t>(f - 1)];
        total += n;
        most = std::max(most, n);
        if (n > 0) {
            ++allocating;
            if (firstAllocating < 0) firstAllocating = f;
        }
    }
    const double frames = static_cast<double>(last - kFirst);
    state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
    state.counters["allocs_max"] = static_cast<double>(most);
    state.counters["frames_allocating"] = static_cast<double>(allocating);
    state.counters["first_allocating_frame"] = static_cast<double>(firstAllocating);
    if (kGoalReached && total > 0)
        state.SkipWithError((std::to_string(total) + " allocations in the steady frames, the first in frame " +
                             std::to_string(firstAllocating) + ": the goal is 0")
                                .c_str());
}
BENCHMARK(BM_SteadyLevelFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
