/*
 * Shows the splash: rays that turn without end behind a logo that bounces in, waits and then hands
 * over. The constructor makes the pictures and actions, init() starts them, and the logo's
 * sequence ends in changeScreen, so no separate timer is needed. A factory given to setNextScreen
 * before that moment decides what follows; without one it is LoadingScene1.
 */
#include "FlashScene.h"

#include "LoadingScene1.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/TransitionFade.h"

namespace {

// A static inside the function is built on first use, so setNextScreen works however early it is
// called.
FlashScene::NextScreenFactory& nextScreen() {
    static FlashScene::NextScreenFactory factory;
    return factory;
}

// A picture of the splash, or an empty sprite when the file is missing, so
// that the splash still runs its course and hands over.
engine::Sprite* picture(const char* file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

engine::Scene* FlashScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    FlashScene* layer = FlashScene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

FlashScene* FlashScene::create() {
    FlashScene* layer = new FlashScene();
    if (layer->init()) {
        // new leaves one reference, which autorelease gives up later; a failed init() drops it at
        // once through release.
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

FlashScene::FlashScene() : m_winSize(engine::Director::getInstance()->getWinSize()) {
    createScreen();
    createActions();
}

FlashScene::~FlashScene() {
    if (m_raysAction) m_raysAction->release();
    if (m_logoAction) m_logoAction->release();
}

bool FlashScene::init() {
    if (!engine::Layer::init()) return false;
    m_rays->runAction(m_raysAction);
    // ScaleTo starts from the current scale, so this makes the logo grow from 0.5 to 1.
    m_logo->setScale(0.5f);
    m_logo->runAction(m_logoAction);
    return true;
}

void FlashScene::createScreen() {
    const engine::Vec2 centre(m_winSize.width / 2, m_winSize.height / 2);
    m_background = picture("Flash/bg_flash.png");
    m_background->setPosition(centre);
    m_background->setScale(2.0f);
    addChild(m_background, 0);

    m_rays = picture("Flash/flash_ray.png");
    m_rays->setPosition(centre);
    m_rays->setScale(2.0f);
    addChild(m_rays, 1);

    m_logo = picture("Flash/flash_logo.png");
    m_logo->setPosition(centre);
    addChild(m_logo, 2);
}

void FlashScene::createActions() {
    // 360 degrees in 36 seconds, or 10 degrees a second.
    m_raysAction = engine::RepeatForever::create(engine::RotateBy::create(36.0f, 360.0f));
    // Keeps the action alive between the constructor and init(); the destructor gives the
    // reference back.
    m_raysAction->retain();
    // Half a second of bounce plus three of waiting: changeScreen runs about 3.5 seconds after the
    // sequence starts.
    m_logoAction = engine::Sequence::create(engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.0f)),
                                            engine::DelayTime::create(3.0f),
                                            engine::CallFunc::create([this] { changeScreen(); }), nullptr);
    m_logoAction->retain();
}

void FlashScene::changeScreen() {
    engine::Scene* next = nextScreen() ? nextScreen()() : LoadingScene1::scene();
    if (!next) {
        engine::log("FlashScene: the next screen could not be built; the splash stays");
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, next));
}

void FlashScene::setNextScreen(NextScreenFactory factory) { nextScreen() = std::move(factory); }
