// The traps' and devices' cost in play, on the trap bench level
// (bench/levels/traps.tmx: two of the cannons, a mine, a weight, a poison
// vent, a spear zone, two teleport pairs and a door switch on a shelf, the
// hero walking the floor under them for a whole minute) with the asset
// pack's art:
//   BM_TrapLevelUpdate  one frame's update of the level in play: every timer
//                       and per-frame callback (the play scene's update with
//                       its b2World::Step, the traps' and devices' own
//                       callbacks) and every action, drawing left out. The
//                       counter step_us is the b2World::Step inside it
//                       (Box2D's own profile of the call), update_per_step
//                       the ratio of the summed update and step times (goal:
//                       at most 1.5); allocs_per_quiet_frame counts heap
//                       allocations per frame after the first two seconds of
//                       a run in frames where no cannon ball, burst or
//                       poison puff came or went (goal: 0), allocs_per_shot
//                       the mean of the frames where one did.
//   BM_TrapWorldStep    the same frames timed by that step alone.
//   BM_TrapFreeLevelUpdate  BM_TrapLevelUpdate on the same level without its
//                       traps and devices: the difference is their own cost.
// A level is restarted every minute of game time (3600 frames), outside
// the timed part. Build in Release, with the asset pack (scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <new>
#include <string>

#include "GunTrap.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "LevelBenchSupport.h"
#include "PoisonTrap.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerRun = 3600;
constexpr int kWarmUpFrames = 120;

// The bench level in a temporary folder of its own (the saved data go there too).
class StagedTrapLevel {
public:
    static const StagedTrapLevel& get() {
        static StagedTrapLevel level;
        return level;
    }
    std::string folder, map, bare;
    ~StagedTrapLevel() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }

private:
    StagedTrapLevel() {
        char pattern[] = "/tmp/brambleway-trap-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        map = folder + "/traps.tmx";
        std::error_code ec;
        fs::copy_file(BRAMBLEWAY_SOURCE_DIR "/bench/levels/traps.tmx", map, ec);
        // The same level without its traps and devices.
        bare = folder + "/traps-bare.tmx";
        std::ifstream in(map);
        std::stringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        const size_t from = xml.find(" <objectgroup name=\"Obstacle\">");
        const size_t to = xml.find("</objectgroup>", from);
        if (from != std::string::npos && to != std::string::npos) xml.erase(from, to + 15 - from);
        std::ofstream(bare) << xml;
    }
};

// What the traps have in the world: its children (bursts and clouds come
// and go there), the balls in flight and the poison's spraying. A frame that
// changes it made or ended a ball or a puff.
long effectsOf(HelloWorld* level) {
    long n = static_cast<long>(level->getWorldLayer()->getChildrenCount());
    for (engine::Node* child : level->getWorldLayer()->getChildren()) {
        if (auto* gun = dynamic_cast<GunTrap*>(child)) n += 1000 * static_cast<long>(gun->getBalls().size());
        if (auto* vent = dynamic_cast<PoisonTrap*>(child)) n += vent->IsSpraying() ? 1000000 : 0;
    }
    return n;
}

struct FrameFigures {
    double updateSeconds = 0;
    double stepSeconds = 0;
    long allocations = 0;
    bool shot = false;
};

// One frame without drawing: input, timers and callbacks, actions, the
// autorelease pool.
FrameFigures frameOf(HelloWorld* level) {
    engine::Director* director = engine::Director::getInstance();
    const float dt = static_cast<float>(director->getAnimationInterval());
    const long before = effectsOf(level);
    const long allocationsBefore = g_allocations.load(std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    director->getScheduler()->update(dt);
    director->getActionManager()->update(dt);
    engine::AutoreleasePool::getInstance()->clear();
    FrameFigures f;
    f.updateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.allocations = g_allocations.load(std::memory_order_relaxed) - allocationsBefore;
    f.stepSeconds = level->getPhysicsWorld()->GetProfile().step / 1000.0;
    f.shot = effectsOf(level) != before;
    return f;
}

template <class Pick>
void runTrapLevel(benchmark::State& state, const std::string& map, Pick pick) {
    engine::HeadlessRenderDevice device;
    if (!benchsupport::prepareEngine(state, &device, map, StagedTrapLevel::get().folder)) return;
    HelloWorld* level = nullptr;
    int frame = kFramesPerRun;
    double update = 0, step = 0;
    long quietFrames = 0, quietAllocations = 0, shotFrames = 0, shotAllocations = 0;
    for (auto _ : state) {
        if (frame == kFramesPerRun) {
            state.PauseTiming();
            level = benchsupport::startLevel();
            frame = 0;
            state.ResumeTiming();
            if (!level) {
                state.SkipWithError("the trap bench level did not get into play");
                break;
            }
        }
        const FrameFigures f = frameOf(level);
        state.SetIterationTime(pick(f));
        update += f.updateSeconds;
        step += f.stepSeconds;
        if (++frame > kWarmUpFrames) {
            (f.shot ? shotFrames : quietFrames) += 1;
            (f.shot ? shotAllocations : quietAllocations) += f.allocations;
        }
        if (level->getHero()->isDead) {
            state.SkipWithError("the hero died on the bench level");
            break;
        }
    }
    if (step > 0) {
        const double frames = static_cast<double>(state.iterations());
        state.counters["step_us"] = 1e6 * step / frames;
        state.counters["update_per_step"] = update / step;
        state.counters["allocs_per_quiet_frame"] =
            quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0;
        state.counters["allocs_per_shot"] =
            shotFrames ? static_cast<double>(shotAllocations) / static_cast<double>(shotFrames) : 0;
    }
    benchsupport::finishEngine();
}

void BM_TrapLevelUpdate(benchmark::State& state) {
    runTrapLevel(state, StagedTrapLevel::get().map, [](const FrameFigures& f) { return f.updateSeconds; });
}
BENCHMARK(BM_TrapLevelUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3 * kFramesPerRun);

void BM_TrapWorldStep(benchmark::State& state) {
    runTrapLevel(state, StagedTrapLevel::get().map, [](const FrameFigures& f) { return f.stepSeconds; });
}
BENCHMARK(BM_TrapWorldStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3 * kFramesPerRun);

void BM_TrapFreeLevelUpdate(benchmark::State& state) {
    runTrapLevel(state, StagedTrapLevel::get().bare, [](const FrameFigures& f) { return f.updateSeconds; });
}
BENCHMARK(BM_TrapFreeLevelUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3 * kFramesPerRun);

}  // namespace

BENCHMARK_MAIN();
