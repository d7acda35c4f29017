// The play scene's costs against the libraries under it, on the heavy bench
// level (bench/levels/heavy.tmx: 139 terrain pieces, slopes, falling
// platforms, a 96 x 40 tile layer) with the asset pack's art:
//   BM_PlaySceneUpdate  one whole HelloWorld::update of a level in play,
//                       timed inside real frames. The counter step_us is the
//                       b2World::Step inside that same update (Box2D's own
//                       profile of the call), update_per_step the ratio of
//                       the summed update and step times: the same world, the
//                       same state, the same iterations (goal: at most 2);
//                       game_us is the update's own share (update minus
//                       step), step_max_us the longest step seen;
//   BM_WorldStepInPlay  the same frames timed by that step alone: the bare
//                       b2World::Step(1/60, 1, 8) of the played world;
//   BM_PlaySceneFrame   one whole Director frame (input, timers, actions,
//                       update, drawing into the counting device);
//   BM_BuildLevel       HelloWorld::createScene on the level again (a
//                       restart: the TMX map may share its last parsed form),
//   BM_BuildLevelFirstLoad  the same on two copies of the level under other
//                       names, built in turn, so that every build parses its
//                       map as the first load of a level does; beside
//   BM_ParseLevelXml    parsing the same file with pugixml (goal: the first
//                       build at most 5 x the parse). Both builds also report
//                       build_per_parse: each build against a parse of its
//                       map made right after it, in the same run;
//   BM_DigFrames, BM_DrillFrames, BM_ClawFrames  the frames of a whole dig
//                       through a 3 m wall, drill through a slab and claw onto
//                       a ledge (the game's fixture maps of tests/fixtures/hero):
//                       the time of each run is its worst frame (the whole
//                       Director frame, where the cut and reel steps run as
//                       timers); counters give that frame's update and the
//                       b2World::Step inside it, the worst update and the
//                       mean step (goal: within the 16.7 ms frame budget).
// A level in play is rebuilt every kFramesPerRun frames (outside the timed
// part), so that every frame measured is one of the first ten seconds of
// play: the hero walks the rolling ground, turns at the level's left wall,
// rides the pit's falling platform down and walks on in the pit.
// Textures and sprite frames loaded by the first build stay cached for the
// next ones, as on a replay. Build in Release, with the asset pack (scripts/bench.sh does both).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "BenchSupport.h"
#include "LevelBenchSupport.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerRun = 600;

using benchsupport::StagedLevel;
using benchsupport::finishEngine;
using benchsupport::startLevel;

bool prepareEngine(benchmark::State& state, engine::HeadlessRenderDevice* device) {
    return benchsupport::prepareEngine(state, device, StagedLevel::get().map(), StagedLevel::get().folder());
}

using benchsupport::UpdateProbe;

template <class Frame>
void runInPlay(benchmark::State& state, Frame frame) {
    benchsupport::runInPlay(state, kFramesPerRun, frame);
}

template <class Pick>
void runUpdateProbe(benchmark::State& state, Pick pick) {
    engine::HeadlessRenderDevice device;
    if (!prepareEngine(state, &device)) return;
    benchsupport::runUpdateProbe(state, kFramesPerRun, pick);
    finishEngine();
}

void BM_PlaySceneUpdate(benchmark::State& state) {
    runUpdateProbe(state, [](const UpdateProbe& probe) { return probe.updateSeconds; });
}
BENCHMARK(BM_PlaySceneUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WorldStepInPlay(benchmark::State& state) {
    runUpdateProbe(state, [](const UpdateProbe& probe) { return probe.stepSeconds; });
}
BENCHMARK(BM_WorldStepInPlay)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PlaySceneFrame(benchmark::State& state) {
    engine::HeadlessRenderDevice device;
    if (!prepareEngine(state, &device)) return;
    runInPlay(state, [](HelloWorld*) { engine::Director::getInstance()->mainLoop(); });
    state.counters["draw_calls"] = device.getDrawCallsThisFrame();
    finishEngine();
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond);

// The pugixml parse of a map file, in seconds.
double parseSeconds(const std::string& map) {
    const auto start = std::chrono::steady_clock::now();
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_file(map.c_str()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Builds the level once per iteration, from the map files `levels` in turn.
// A first build, untimed, loads what later builds find cached (the play
// atlases, the fonts, the pictures), as the first level of a session does.
// Each build is also timed by itself and followed, untimed, by a pugixml
// parse of the map it built: the counters parse_us and build_per_parse pair
// the two in the same moments of the same run, so a busy machine slows both.
void buildLevels(benchmark::State& state, const std::vector<std::string>& levels) {
    engine::HeadlessRenderDevice device;
    if (!prepareEngine(state, &device)) return;
    engine::Director* director = engine::Director::getInstance();
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    data->SetCurrentLevel(levels.back());
    director->runWithScene(HelloWorld::createScene());
    director->mainLoop();
    size_t next = 0;
    data->SetCurrentLevel(levels[next]);
    double built = 0, parsed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::Scene* scene = HelloWorld::createScene();
        built += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        parsed += parseSeconds(levels[next]);
        // On the stage and off again, so that the level lets go of its world.
        director->replaceScene(scene);
        director->mainLoop();
        next = (next + 1) % levels.size();
        data->SetCurrentLevel(levels[next]);
        state.ResumeTiming();
    }
    if (parsed > 0) {
        state.counters["parse_us"] = 1e6 * parsed / static_cast<double>(state.iterations());
        state.counters["build_per_parse"] = built / parsed;
    }
    finishEngine();
}

void BM_BuildLevel(benchmark::State& state) { buildLevels(state, {StagedLevel::get().map()}); }
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMicrosecond);

// The TMX map keeps only the last file it parsed: two names in turn miss it.
void BM_BuildLevelFirstLoad(benchmark::State& state) {
    buildLevels(state, {StagedLevel::get().map(), StagedLevel::get().copy()});
}
BENCHMARK(BM_BuildLevelFirstLoad)->Unit(benchmark::kMicrosecond);

void BM_ParseLevelXml(benchmark::State& state) {
    const std::string& map = StagedLevel::get().map();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(map.c_str()));
    }
}
BENCHMARK(BM_ParseLevelXml)->Unit(benchmark::kMicrosecond);

// The frames of one action on a fixture map: the level is started, the hero
// walks to `triggerX`, the action starts as the icon trigger starts it, and
// `frames` frames run, each timed whole and through the update probe.
void measureAction(benchmark::State& state, const char* map, void (HelloWorld::*action)(), float triggerX,
                   int frames) {
    const std::string fixtures = BRAMBLEWAY_SOURCE_DIR "/tests/fixtures/hero/";
    engine::HeadlessRenderDevice device;
    if (!prepareEngine(state, &device)) return;
    engine::FileUtils::getInstance()->addAllowedRoot(fixtures);
    GameDataLocal::sharedGameDataLocal()->SetCurrentLevel(fixtures + map);
    engine::Director* director = engine::Director::getInstance();
    double worstFrame = 0, updateInWorst = 0, stepInWorst = 0, worstUpdate = 0, steps = 0;
    long stepped = 0;
    for (auto _ : state) {
        HelloWorld* level = startLevel();
        if (!level) {
            state.SkipWithError("the fixture level did not get into play");
            break;
        }
        for (int i = 0; i < 1200 && level->getHero()->getPositionX() < triggerX; ++i) director->mainLoop();
        level->unscheduleUpdate();
        UpdateProbe* probe = UpdateProbe::create(level);
        level->addChild(probe);
        probe->scheduleUpdate();
        (level->*action)();
        level->AnimationForMC();
        double runWorst = 0;
        for (int i = 0; i < frames; ++i) {
            probe->updateSeconds = probe->stepSeconds = 0;
            const auto start = std::chrono::steady_clock::now();
            director->mainLoop();
            const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            runWorst = std::max(runWorst, frame);
            if (frame >= worstFrame) {
                worstFrame = frame;
                updateInWorst = probe->updateSeconds;
                stepInWorst = probe->stepSeconds;
            }
            worstUpdate = std::max(worstUpdate, probe->updateSeconds);
            steps += probe->stepSeconds;
            ++stepped;
        }
        state.SetIterationTime(runWorst);
    }
    if (stepped > 0) {
        state.counters["worst_frame_us"] = 1e6 * worstFrame;
        state.counters["its_update_us"] = 1e6 * updateInWorst;
        state.counters["its_step_us"] = 1e6 * stepInWorst;
        state.counters["worst_update_us"] = 1e6 * worstUpdate;
        state.counters["mean_step_us"] = 1e6 * steps / static_cast<double>(stepped);
    }
    finishEngine();
}

void BM_DigFrames(benchmark::State& state) { measureAction(state, "dig-wall.tmx", &HelloWorld::DigAction, 900, 300); }
BENCHMARK(BM_DigFrames)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

void BM_DrillFrames(benchmark::State& state) {
    measureAction(state, "drill-slab.tmx", &HelloWorld::DrillAction, 500, 300);
}
BENCHMARK(BM_DrillFrames)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

void BM_ClawFrames(benchmark::State& state) {
    measureAction(state, "claw-ledge.tmx", &HelloWorld::ClawAction, 450, 180);
}
BENCHMARK(BM_ClawFrames)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
