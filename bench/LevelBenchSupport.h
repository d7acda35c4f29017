// What the play-scene benchmarks share: a clean engine on the built asset
// pack with the atlases a normal start has loaded by the time a level opens,
// and a level put on the stage and played past its start board.
#pragma once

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

}  // namespace benchsupport
