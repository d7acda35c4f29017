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
// With BRAMBLEWAY_ALLOC_STACKS=1 in the environment it also prints where each
// steady-frame allocation came from (the first kMaxStacks of them): a frame
// number and a backtrace of "program(+offset)" lines; resolve an offset with
// `addr2line -f -C -e build/rel/bench/AllocBench OFFSET`.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <stdlib.h>
#include <unistd.h>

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

// Backtraces of steady-frame allocations, kept in fixed storage: recording
// one must not allocate.
constexpr int kMaxStacks = 256;
constexpr int kStackDepth = 24;
struct Stack {
    long frame;
    int depth;
    void* calls[kStackDepth];
};
Stack g_stacks[kMaxStacks];
std::atomic<int> g_stackCount{0};
std::atomic<bool> g_recording{false};  // set over the steady frames when asked for
std::atomic<long> g_frame{0};          // the frame being played
std::atomic<bool> g_inBacktrace{false};

void recordStack() {
    if (g_inBacktrace.exchange(true)) return;
    const int at = g_stackCount.load(std::memory_order_relaxed);
    if (at < kMaxStacks) {
        g_stacks[at].frame = g_frame.load(std::memory_order_relaxed);
        g_stacks[at].depth = backtrace(g_stacks[at].calls, kStackDepth);
        g_stackCount.store(at + 1, std::memory_order_relaxed);
    }
    g_inBacktrace.store(false);
}

inline void counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_recording.load(std::memory_order_relaxed)) recordStack();
}

void printStacks() {
    const int count = g_stackCount.load();
    for (int i = 0; i < count; ++i) {
        char heading[64];
        const int length = std::snprintf(heading, sizeof heading, "allocation in frame %ld:\n", g_stacks[i].frame);
        if (write(STDERR_FILENO, heading, static_cast<size_t>(length)) < 0) return;
        // Skips this program's own two entries (recordStack, counted).
        backtrace_symbols_fd(g_stacks[i].calls + 2, g_stacks[i].depth - 2, STDERR_FILENO);
    }
}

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
constexpr bool kGoalReached = true;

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
    const char* stacks = std::getenv("BRAMBLEWAY_ALLOC_STACKS");
    const bool showStacks = stacks && std::string(stacks) == "1";
    if (showStacks) {
        void* warm[4];
        backtrace(warm, 4);  // its first call loads the unwinder, which allocates
    }
    // Frames come in order from 0; the reserved list never grows in the run.
    options.frameDone = [&after, showStacks](long frame) {
        if (after.size() < after.capacity()) after.push_back(g_allocations.load(std::memory_order_relaxed));
        g_frame.store(frame + 1, std::memory_order_relaxed);
        if (showStacks) g_recording.store(frame >= kFirst && frame < kLast, std::memory_order_relaxed);
    };
    std::FILE* quiet = std::fopen("/dev/null", "w");
    int status = 0;
    for (auto _ : state) status = host::runGame(options, quiet, quiet);
    std::fclose(quiet);
    g_recording.store(false);
    if (showStacks) printStacks();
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
