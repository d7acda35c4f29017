/*
 * Spreads the loading of the sprite atlases over timer ticks, so that the dots can move between
 * one atlas and the next. The constructor draws the screen, onEnter queues the reading of the list
 * and starts the ticks, and updateTime works through the list by m_loadedCount. When that count
 * reaches the end of the list, endLoading fades to the main menu.
 */
#include "LoadingScene1.h"

#include "MainScene.h"
#include "ScreenArt.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"

namespace {

constexpr const char* kAtlasList = "Data/ListOfAtlases.plist";
constexpr const char* kOwnAtlas = "StoryBoard/spritesheet_bg_story_1.plist";
constexpr const char* kTickKey = "LoadingScene1::updateTime";

}  // namespace

engine::Scene* LoadingScene1::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (LoadingScene1* layer = create()) scene->addChild(layer);
    return scene;
}

LoadingScene1* LoadingScene1::create() {
    LoadingScene1* layer = new LoadingScene1();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

// The screen is built here, before create calls init, so m_winSize must be initialised ahead of
// createScreen.
LoadingScene1::LoadingScene1() : m_winSize(engine::Director::getInstance()->getWinSize()) { createScreen(); }

void LoadingScene1::createScreen() {
    // The screen's own atlas comes first, since the background, caption and dots are all looked up
    // in it by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kOwnAtlas);
    const float w = m_winSize.width;
    const float h = m_winSize.height;

    engine::Sprite* background = ScreenArt::FrameSprite("story_2.png");
    background->setPosition(w / 2, h / 2);
    background->setScale(2.0f);
    addChild(background, 0);

    engine::Sprite* caption = ScreenArt::FrameSprite("sprite_Loading.png");
    caption->setAnchorPoint({1.0f, 0.0f});
    caption->setPosition(0.93f * w, 0.02f * h);
    addChild(caption);

    // The caption is anchored at its right edge, so the dots start just past it, 1.5% of the width
    // apart.
    engine::Vec2 at = caption->getPosition() + engine::Vec2(0.015f * w, 15.0f);
    for (engine::Sprite*& dot : m_dots) {
        dot = ScreenArt::FrameSprite("dot_loading.png");
        dot->setAnchorPoint({0.5f, 0.0f});
        dot->setPosition(at);
        dot->setVisible(false);
        addChild(dot);
        at.x += 0.015f * w;
    }
}

void LoadingScene1::onEnter() {
    engine::Layer::onEnter();
    // The list has to be read before the first 0.4-second tick: updateTime takes an empty list as
    // finished and would open the menu at once.
    runAction(engine::CallFunc::create([this] { startLoading(); }));
    schedule([this](float dt) { updateTime(dt); }, kTickSeconds, kTickKey);
}

void LoadingScene1::onExit() {
    unschedule(kTickKey);
    engine::Layer::onExit();
}

void LoadingScene1::startLoading() { prepareAtlasList(); }

int LoadingScene1::prepareAtlasList() {
    const engine::ValueVector list = engine::FileUtils::getInstance()->getValueVectorFromFile(kAtlasList);
    if (list.empty()) engine::log("LoadingScene1: no atlases listed in %s", kAtlasList);
    m_total += static_cast<int>(list.size());
    for (const engine::Value& entry : list) {
        // A non-text entry keeps its place (and its tick) but names nothing.
        std::string path = entry.getType() == engine::Value::Type::STRING ? entry.asString() : std::string();
        engine::log("%s", path.c_str());
        m_atlases.push_back(std::move(path));
    }
    return static_cast<int>(list.size());
}

void LoadingScene1::updateTime(float) {
    // Starting from -1, the first tick gives 0, then 1, 2, 3 and 0 again; dot i shows while i is
    // below the state.
    m_dotState = (m_dotState + 1) % 4;
    for (int i = 0; i < 3; ++i) m_dots[i]->setVisible(i < m_dotState);

    const int length = static_cast<int>(m_atlases.size());
    // One atlas per tick. With three atlases, ticks 1 to 3 load them and tick 4 opens the menu.
    if (m_loadedCount < length) {
        if (m_done) return;
        const std::string& atlas = m_atlases[m_loadedCount];
        if (atlas.empty() || !engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) {
            engine::log("LoadingScene1: atlas %d of %d ('%s') did not load; going on", m_loadedCount + 1, length,
                        atlas.c_str());
        }
        // The count moves on after a failure too; otherwise one bad atlas would be tried again at
        // every tick.
        ++m_loadedCount;
        return;
    }
    // Ticks can still come during the 1-second fade, and m_done keeps them from starting a second
    // transition.
    if (!m_done) {
        endLoading();
        m_done = true;
    }
}

void LoadingScene1::endLoading() {
    engine::log("Finish Loading");
    engine::Scene* next = MainScene::createScene();
    if (next) engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, next));
}
