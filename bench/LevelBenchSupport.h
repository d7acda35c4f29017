// What the play-scene benchmarks share: a clean engine on the built asset
// pack with the atlases a normal start has loaded by the time a level opens,
// and a level put on the stage and played past its start board.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "AppDelegate.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace benchsupport {

inline const std::string& packFolder() {
    static const std::string pack = BRAMBLEWAY_BINARY_DIR "/Resources";
    return pack;
}

// The atlases a normal start has loaded by the time a level opens (the
// loading screen's list, then those the menus load).
constexpr const char* kAtlasList = "Data/ListOfAtlases.plist";
constexpr const char* kMenuAtlases[] = {
    "StoryBoard/spritesheet_bg_story_1.plist", "MainMenu_New/Animation/MainScene.plist", "Idle/Idle.plist",
    "UI_New/UI.plist", "UI_New/Payment.plist", "StoryBoard/spritesheet_bg_story_0.plist",
    "shield_broken/BrokenPack0.plist", "shield_broken/BrokenPack1.plist", "shield/Shield.plist",
    "Animation/MC/MCAnimation.plist", "Animation/MC/Smoke.plist",
    "Animation/Enemy_World_1/World_1_EnemyAnimation.plist", "Tutorial/Tutorial.plist", "UI_New/UI_1.plist",
};

// A clean engine on the asset pack, the level `map` current (world 1, level
// 1), saves in `saveFolder`, which may also hold the map. False (and the
// benchmark skipped) without the pack.
inline bool prepareEngine(benchmark::State& state, engine::HeadlessRenderDevice* device, const std::string& map,
                          const std::string& saveFolder) {
    if (!std::filesystem::exists(packFolder() + "/" + kAtlasList)) {
        state.SkipWithError("no asset pack: build the asset_pack target first");
        return false;
    }
    engine::setLogSink([](const std::string&) {});
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::UserDefault::getInstance()->setStorageDirectory(saveFolder);
    engine::TextureCrypto::setKey(AppDelegate::textureKey());
    engine::GLView* view = engine::GLView::create("bench");
    view->setFrameSize(1024, 768);
    view->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(view);
    director->setRenderDevice(device);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(packFolder());
    files->setSearchPaths({"2048x1536", ""});
    files->addAllowedRoot(saveFolder);
    files->addAllowedRoot(std::filesystem::path(map).parent_path().string());
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const engine::Value& v : files->getValueVectorFromFile(kAtlasList)) {
        if (v.getType() == engine::Value::Type::STRING) frames->addSpriteFramesWithFile(v.asString());
    }
    for (const char* atlas : kMenuAtlases) {
        if (!frames->isSpriteFramesWithFileLoaded(atlas)) frames->addSpriteFramesWithFile(atlas);
    }

    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    data->SetCurrentLevel(map);
    data->SetWorldID(1);
    data->SetLevelID(1);
    return true;
}

inline void finishEngine() {
    engine::Director* director = engine::Director::getInstance();
    director->setRenderDevice(nullptr);
    director->reset();
}

inline HelloWorld* levelOf(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        if (auto* level = dynamic_cast<HelloWorld*>(child)) return level;
    }
    return nullptr;
}

// Puts a new level on the stage, closes its start board as the player's tap
// would and steps until play runs and the hero has landed. Null when the
// level could not be built or never got into play.
inline HelloWorld* startLevel() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = HelloWorld::createScene();
    if (!scene) return nullptr;
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    director->mainLoop();
    HelloWorld* level = levelOf(scene);
    if (!level) return nullptr;
    int frames = 0;
    for (; !level->m_startButton && frames < 600; ++frames) director->mainLoop();
    if (!level->m_startButton) return nullptr;
    level->ButtonStartCallBack(level->m_startButton);
    for (; !level->m_touchListener && frames < 1200; ++frames) director->mainLoop();
    if (!level->m_touchListener) return nullptr;
    for (int i = 0; i < 60; ++i) director->mainLoop();
    return level;
}

// Runs `frame(level)` once per iteration on a level in play, starting a new
// one every `framesPerRun` iterations.
template <class Frame>
void runInPlay(benchmark::State& state, int framesPerRun, Frame frame) {
    HelloWorld* level = nullptr;
    int framesLeft = 0;
    for (auto _ : state) {
        if (framesLeft == 0) {
            state.PauseTiming();
            level = startLevel();
            framesLeft = framesPerRun;
            state.ResumeTiming();
            if (!level) {
                state.SkipWithError("the bench level did not get into play");
                break;
            }
        }
        frame(level);
        --framesLeft;
    }
}

// Times the level's update inside whole frames: the scheduler calls this
// node's update in the level's place, so timers and actions run as in play
// (a falling platform's drop is one of them) and the update sees the world
// the game really has.
class UpdateProbe : public engine::Node {
public:
    static UpdateProbe* create(HelloWorld* level) {
        auto* probe = new UpdateProbe(level);
        probe->init();
        probe->autorelease();
        return probe;
    }
    void update(float dt) override {
        const auto start = std::chrono::steady_clock::now();
        _level->update(dt);
        updateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stepSeconds = _level->getPhysicsWorld()->GetProfile().step / 1000.0;
    }
    double updateSeconds = 0;
    double stepSeconds = 0;

private:
    explicit UpdateProbe(HelloWorld* level) : _level(level) {}
    HelloWorld* _level;
};

// One frame of play per iteration on an engine already prepared, its time
// being the one `pick` takes from the probe (manual time). Adds the mean
// step, the update's own share and their ratio as counters.
template <class Pick>
void runUpdateProbe(benchmark::State& state, int framesPerRun, Pick pick) {
    UpdateProbe* probe = nullptr;
    HelloWorld* probed = nullptr;
    double updateSeconds = 0, stepSeconds = 0, longestStepSeconds = 0;
    int bodies = 0;
    runInPlay(state, framesPerRun, [&](HelloWorld* level) {
        if (level != probed) {
            level->unscheduleUpdate();
            probe = UpdateProbe::create(level);
            level->addChild(probe);
            probe->scheduleUpdate();
            probed = level;
        }
        probe->updateSeconds = probe->stepSeconds = 0;
        engine::Director::getInstance()->mainLoop();
        state.SetIterationTime(pick(*probe));
        updateSeconds += probe->updateSeconds;
        stepSeconds += probe->stepSeconds;
        longestStepSeconds = std::max(longestStepSeconds, probe->stepSeconds);
        bodies = level->getPhysicsWorld()->GetBodyCount();
    });
    if (state.iterations() > 0 && stepSeconds > 0) {
        const double frames = static_cast<double>(state.iterations());
        state.counters["step_us"] = 1e6 * stepSeconds / frames;
        state.counters["game_us"] = 1e6 * (updateSeconds - stepSeconds) / frames;
        state.counters["step_max_us"] = 1e6 * longestStepSeconds;
        state.counters["update_per_step"] = updateSeconds / stepSeconds;
        state.counters["bodies"] = bodies;
    }
}

}  // namespace benchsupport
