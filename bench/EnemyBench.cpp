// The enemies' cost in a frame, on the enemy bench level
// (bench/levels/enemies.tmx: one of each of the twelve kinds; the hero walks
// between two walls, four shooters fire into the walls, where their
// projectiles burst; the WitchGhost's bolt is an endless particle system; the
// eight melee kinds patrol a shelf above him) with the asset pack's art:
//   BM_EnemyFrameUpdate  the frame's update: the scheduler (the play scene's
//                        update with its b2World::Step, every enemy's
//                        per-frame watch, the projectile checks, the particle
//                        systems, the timers) and the actions (the flights,
//                        the animations), timed inside real frames. Counters:
//                        step_us, the Step inside it (Box2D's profile);
//                        update_per_step, the summed update over the summed
//                        step (goal: at most 1.5); allocs_per_frame, heap
//                        allocations per frame on average; quiet_allocs_max,
//                        the most allocated in one frame in which nothing was
//                        fired, burst, shown or timed out (goal: 0, so the
//                        particles and projectiles in flight allocate nothing);
//                        projectiles and particle_systems, their mean count.
//   BM_EnemyWorldStep    the same frames timed by that Step alone.
// A whole run is played first, uncounted (warm-up); then a level is rebuilt
// every kFramesPerRun frames (untimed), the first kWarmUpFrames of each
// played but not counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include "LevelBenchSupport.h"
#include "ShooterEnemy.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/particles/ParticleSystem.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every heap allocation of the program is counted.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kFramesPerRun = 1200;
constexpr int kWarmUpFrames = 120;
const std::string kLevelFolder = BRAMBLEWAY_SOURCE_DIR "/bench/levels";
const std::string kLevel = kLevelFolder + "/enemies.tmx";

struct Census {
    int projectiles = 0;
    int worldChildren = 0;
    int particleSystems = 0;
    int seconds = 0;
    size_t timers = 0;
};

Census census(HelloWorld* level) {
    Census c;
    for (size_t i = 1; i < level->m_enemies.size(); ++i) {
        if (auto* shooter = dynamic_cast<ShooterEnemy*>(level->m_enemies.at(i))) {
            c.projectiles += static_cast<int>(shooter->projectiles.size()) - 1;
        }
    }
    for (engine::Node* child : level->getWorldLayer()->getChildren()) {
        ++c.worldChildren;
        if (dynamic_cast<engine::ParticleSystem*>(child)) ++c.particleSystems;
    }
    c.seconds = level->m_totalSeconds;
    c.timers = engine::Director::getInstance()->getScheduler()->getEntryCount();
    return c;
}

// One frame as the director runs it, the update part (scheduler and actions)
// timed and its allocations counted.
struct FrameFigures {
    double updateSeconds = 0;
    double stepSeconds = 0;
    long allocations = 0;
};

FrameFigures runFrame(HelloWorld* level) {
    engine::Director* director = engine::Director::getInstance();
    const float dt = static_cast<float>(director->getAnimationInterval());
    FrameFigures f;
    director->getEventDispatcher()->dispatchQueuedInput();
    const long before = g_allocations.load(std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    director->getScheduler()->update(dt);
    director->getActionManager()->update(dt);
    f.updateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.allocations = g_allocations.load(std::memory_order_relaxed) - before;
    f.stepSeconds = level->getPhysicsWorld() ? level->getPhysicsWorld()->GetProfile().step / 1000.0 : 0;
    // The rest of the frame, untimed. Nothing is drawn: the pool is drained.
    engine::AutoreleasePool::getInstance()->clear();
    return f;
}

template <class Pick>
void runEnemyLevel(benchmark::State& state, Pick pick) {
    engine::HeadlessRenderDevice device;
    char pattern[] = "/tmp/brambleway-enemy-bench-XXXXXX";
    const char* saves = mkdtemp(pattern);
    if (!saves || !benchsupport::prepareEngine(state, &device, kLevel, saves)) return;
    // Warm-up: one whole run first, so that the engine's reusable lists have
    // grown to what a run of this level needs.
    HelloWorld* level = benchsupport::startLevel();
    for (int i = 0; level && i < kFramesPerRun; ++i) runFrame(level);
    int frame = kFramesPerRun;
    double updateSeconds = 0, stepSeconds = 0;
    long allocations = 0, quietMax = 0, counted = 0;
    double projectiles = 0, systems = 0;
    for (auto _ : state) {
        if (frame == kFramesPerRun) {
            state.PauseTiming();
            level = benchsupport::startLevel();
            if (!level) {
                state.SkipWithError("the enemy bench level did not get into play");
                break;
            }
            for (int i = 0; i < kWarmUpFrames; ++i) runFrame(level);
            frame = 0;
            state.ResumeTiming();
        }
        const Census before = census(level);
        const FrameFigures f = runFrame(level);
        const Census after = census(level);
        state.SetIterationTime(pick(f));
        updateSeconds += f.updateSeconds;
        stepSeconds += f.stepSeconds;
        allocations += f.allocations;
        ++counted;
        projectiles += after.projectiles;
        systems += after.particleSystems;
        const bool quiet = before.projectiles == after.projectiles && before.worldChildren == after.worldChildren &&
                           before.seconds == after.seconds && before.timers == after.timers;
        if (quiet) quietMax = std::max(quietMax, f.allocations);
        ++frame;
    }
    if (counted > 0 && stepSeconds > 0) {
        state.counters["step_us"] = 1e6 * stepSeconds / static_cast<double>(counted);
        state.counters["update_per_step"] = updateSeconds / stepSeconds;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(counted);
        state.counters["quiet_allocs_max"] = static_cast<double>(quietMax);
        state.counters["projectiles"] = projectiles / static_cast<double>(counted);
        state.counters["particle_systems"] = systems / static_cast<double>(counted);
    }
    benchsupport::finishEngine();
    std::error_code ignored;
    std::filesystem::remove_all(saves, ignored);
}

void BM_EnemyFrameUpdate(benchmark::State& state) {
    runEnemyLevel(state, [](const FrameFigures& f) { return f.updateSeconds; });
}
BENCHMARK(BM_EnemyFrameUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EnemyWorldStep(benchmark::State& state) {
    runEnemyLevel(state, [](const FrameFigures& f) { return f.stepSeconds; });
}
BENCHMARK(BM_EnemyWorldStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
