// A level map through everything that builds a level: the TMX loader, the
// play scene's reading of it (LevelMap), and the scene itself with its Box2D
// world, bodies, fixtures and joints, then a few frames of play and the scene
// leaving the stage. The first byte picks the world (0, the tutorial, reads
// tutorial points too); the rest is the map file.
#include <fstream>

#include "FuzzSupport.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

namespace {

struct Stage {
    engine::RecordingAudioEngine audio;
    std::string map;

    Stage() {
        fuzzsupport::quietLog();
        const std::string& folder = fuzzsupport::scratchFolder();
        engine::FileUtils::getInstance()->setResourceRoot(folder);
        engine::UserDefault::getInstance()->setStorageDirectory(folder);
        engine::AudioEngine::setInstance(&audio);
        engine::GLView* view = engine::GLView::create("fuzz");
        view->setFrameSize(1024, 768);
        view->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::FIXED_HEIGHT);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        map = folder + "/level.tmx";
    }
};

void step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage stage;
    if (size < 1) return 0;
    {
        std::ofstream out(stage.map, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    GameDataLocal* game = GameDataLocal::sharedGameDataLocal();
    game->ResetInMemoryState();
    game->SetCurrentLevel("level.tmx");
    game->SetWorldID(data[0] % 2 == 0 ? 0 : 3);
    game->SetLevelID(1);
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* level = HelloWorld::createScene()) {
        director->replaceScene(level);
        step(4);
        director->replaceScene(engine::Scene::create());
        step(1);
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
