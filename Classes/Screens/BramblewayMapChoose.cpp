// The world map's choose animation: the plane's engine on the music channel,
// a plane across the sky, the hero dropping from it by parachute onto the
// chosen island, and the screen darkening before the next screen opens.
#include "BramblewayMap.h"

#include "AudioManager.h"
#include "ScreenArt.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/LayerColor.h"

using engine::Vec2;

namespace {

// One row per target: 0 the tutorial, 1 to 3 the worlds. Heights and x are
// fractions of the window (x of the drop threshold: of its width; start and
// landing points: e plus fractions of its height).
struct Drop {
    float planeHeight, planeScale, dropBelowWidth;
    float startX, startY, startScale;
    bool hangFromTop;  // anchor (0.5, 1), else the centre
    float landX, landY, endScale, swingDegrees;
};
const Drop kDrops[] = {
    {0.9f, 1.0f, 0.9f, 1.19f, 0.89f, 1.0f, true, 1.2f, 0.8f, 0.75f, 13.0f},
    {0.85f, 1.0f, 0.3f, 0.466f, 0.8f, 1.0f, true, 0.33333f, 0.58f, 0.75f, 13.0f},
    {0.97f, 0.66f, 0.5f, 0.667f, 0.95f, 0.75f, false, 0.6f, 0.7f, 0.55f, 10.0f},
    {0.85f, 1.0f, 0.7f, 1.13f, 0.83f, 1.0f, false, 1.067f, 0.6f, 0.75f, 12.0f},
};
constexpr const char* kPlaneSound = "Sound/Tieng_dong_co_may_bay.ogg";
constexpr const char* kDropKey = "BramblewayMap::DropMC";

}  // namespace

void BramblewayMap::CreateAnimationChooseMap() {
    const Drop& drop = kDrops[m_target];
    AudioManager::playMusic(kPlaneSound, false);
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->removeEventListenersForType(engine::EventListener::Type::TOUCH_ONE_BY_ONE);
    events->removeEventListenersForType(engine::EventListener::Type::TOUCH_ALL_AT_ONCE);

    m_plane = ScreenArt::FrameSprite("Plane_Map.png");
    m_plane->setScale(drop.planeScale);
    const float planeWidth = m_plane->getContentSize().width;
    m_plane->setPosition(m_winSize.width + planeWidth, drop.planeHeight * m_winSize.height);
    addChild(m_plane, 100);
    m_plane->runAction(engine::Sequence::create(
        engine::MoveBy::create(2.5f, Vec2(-m_winSize.width - planeWidth - 100, 0)),
        engine::CallFuncN::create([this](engine::Node* node) {
            if (node == m_plane) m_plane = nullptr;
            SpriteMoveFinished(node);
        }),
        nullptr));
    schedule([this](float dt) { DropMC(dt); }, kDropKey);
}

void BramblewayMap::DropMC(float) {
    const Drop& drop = kDrops[m_target];
    if (m_plane && m_plane->getPositionX() >= drop.dropBelowWidth * m_winSize.width) return;
    engine::Sprite* hero = ScreenArt::FrameSprite("MC_Drop_From_Plane.png");
    if (drop.hangFromTop) hero->setAnchorPoint({0.5f, 1.0f});
    hero->setPosition(at(drop.startX, drop.startY));
    hero->setScale(drop.startScale);
    addChild(hero, 10);
    hero->runAction(engine::Sequence::create(engine::RotateBy::create(0.8f, drop.swingDegrees),
                                             engine::RotateBy::create(0.8f, -drop.swingDegrees), nullptr));
    hero->runAction(engine::ScaleTo::create(2.5f, drop.endScale));
    hero->runAction(engine::MoveTo::create(2.5f, at(drop.landX, drop.landY)));
    unschedule(kDropKey);
}

void BramblewayMap::AnimationChangeScene(float) {
    engine::LayerColor* dark =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), m_winSize.width, m_winSize.height);
    dark->setPosition(0, 0);
    dark->setOpacity(0);
    addChild(dark, 1400);
    dark->runAction(engine::FadeIn::create(1.5f));
}
