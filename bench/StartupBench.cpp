// From launch to the first frame of the main menu, on the built asset pack.
//
// The start-up is paced by written timers: the splash (3.5 s), then the
// loading screen's ticks (one atlas per 0.4 s, one tick more to finish),
// which start as the fade from the splash begins. A frame whose own work takes longer than the frame interval
// delays everything after it, so the time the start-up spends beyond its
// timers is the sum of every frame's overrun of 1/60 s. BM_StartupToMainMenu
// runs the start-up headless, times each frame's work (the thread's CPU time,
// so that other programs on a busy machine do not count; wall_overrun_ms
// gives the same sum by the wall clock) and reports
//   timers_ms   the sum of the written timers (the least a start-up can take)
//   overrun_ms  the time beyond them (goal: under 50 ms)
//   ratio       (timers + overrun) / timers
//   atlas_ms    the work of the frames that loaded an atlas, in all
// BM_LoadListedAtlas/N times the N-th atlas of "Data/ListOfAtlases.plist"
// loading on its own (the itemised atlas loading).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "LoadingScene1.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/render/TextureCache.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr double kFrameSeconds = 1.0 / 60.0;
// The loading screen starts ticking as the fade to it begins.
constexpr double kSplashSeconds = 3.5;
constexpr double kTickSeconds = 0.4;

struct Pack {
    Pack() {
        char pattern[] = "/tmp/brambleway-startup-XXXXXX";
        const char* made = mkdtemp(pattern);
        saves = made ? made : "/tmp";
        ready = std::filesystem::is_directory(BRAMBLEWAY_BINARY_DIR "/Resources");
    }
    ~Pack() {
        std::error_code ignored;
        std::filesystem::remove_all(saves, ignored);
    }
    std::string saves;
    bool ready = false;
};

const Pack& pack() {
    static Pack p;
    return p;
}

void useThePack(engine::RecordingAudioEngine& audio) {
    engine::Director::getInstance()->reset();
    engine::FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_BINARY_DIR "/Resources");
    engine::UserDefault::getInstance()->setStorageDirectory(pack().saves);
    engine::AudioEngine::setInstance(&audio);
}

LoadingScene1* loadingScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* loading = dynamic_cast<LoadingScene1*>(child)) return loading;
    }
    return nullptr;
}

void BM_StartupToMainMenu(benchmark::State& state) {
    if (!pack().ready) {
        state.SkipWithError("no built asset pack: build the asset_pack target");
        return;
    }
    engine::RecordingAudioEngine audio;
    double overrun = 0, wallOverrun = 0, atlasWork = 0, timers = 0;
    long frames = 0;
    for (auto _ : state) {
        useThePack(audio);
        AppDelegate app;
        engine::HeadlessRunner runner(app);
        double cpu = threadSeconds(), wall = wallSeconds();
        runner.launch();
        overrun = std::max(0.0, threadSeconds() - cpu - kFrameSeconds);
        wallOverrun = std::max(0.0, wallSeconds() - wall - kFrameSeconds);
        atlasWork = 0;
        frames = 0;
        int listed = 0;
        for (;;) {
            LoadingScene1* loading = loadingScreen();
            const int loadedBefore = loading ? loading->GetLoadedCount() : 0;
            cpu = threadSeconds();
            wall = wallSeconds();
            runner.stepFrame();
            const double work = threadSeconds() - cpu;
            ++frames;
            overrun += std::max(0.0, work - kFrameSeconds);
            wallOverrun += std::max(0.0, wallSeconds() - wall - kFrameSeconds);
            if (loading && loading->GetLoadedCount() != loadedBefore) atlasWork += work;
            // The frame that asks for the menu builds it: the menu's first frame.
            if (loading && loading->IsDone()) {
                listed = loading->GetTotal();
                break;
            }
            if (frames > 60 * 60) {
                state.SkipWithError("the main menu never came");
                break;
            }
        }
        timers = kSplashSeconds + (listed + 1) * kTickSeconds;
        state.SetIterationTime(timers + overrun);
    }
    engine::Director::getInstance()->reset();
    engine::AudioEngine::setInstance(nullptr);
    state.counters["timers_ms"] = timers * 1e3;
    state.counters["overrun_ms"] = overrun * 1e3;
    state.counters["wall_overrun_ms"] = wallOverrun * 1e3;
    state.counters["ratio"] = (timers + overrun) / timers;
    state.counters["atlas_ms"] = atlasWork * 1e3;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_StartupToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<std::string> listedAtlases() {
    std::vector<std::string> out;
    engine::FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_BINARY_DIR "/Resources");
    for (const engine::Value& v : engine::FileUtils::getInstance()->getValueVectorFromFile("Data/ListOfAtlases.plist")) {
        if (v.getType() == engine::Value::Type::STRING) out.push_back(v.asString());
    }
    return out;
}

void BM_LoadListedAtlas(benchmark::State& state) {
    static const std::vector<std::string> atlases = listedAtlases();
    const size_t index = static_cast<size_t>(state.range(0));
    if (index >= atlases.size()) {
        state.SkipWithError("no such atlas in the list");
        return;
    }
    engine::RecordingAudioEngine audio;
    useThePack(audio);
    engine::TextureCrypto::setKey(AppDelegate::textureKey());
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (auto _ : state) {
        cache->addSpriteFramesWithFile(atlases[index]);
        state.PauseTiming();
        cache->removeSpriteFramesFromFile(atlases[index]);
        engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
        state.ResumeTiming();
    }
    state.SetLabel(atlases[index]);
    engine::Director::getInstance()->reset();
    engine::AudioEngine::setInstance(nullptr);
}
BENCHMARK(BM_LoadListedAtlas)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
