/*
 * Runs a switch that opens a door elsewhere in the level. create places the switch and door
 * pictures on the world layer, builds a static Box2D box for the door and starts a timer. On each
 * tick TriggerUpdate first asks whether the hero is at the switch, which opens the door and ends
 * the timer, and otherwise turns him around if his body has a contact with the door's. Nothing
 * happens until setHero has been called.
 */
#include "DoorTrigger.h"

#include <algorithm>

#include "AudioManager.h"
#include "MainCharacter.h"
#include "TrapArt.h"
#include "engine/base/Log.h"
#include "engine/skeletal/Armature.h"
#include "engine/skeletal/ArmatureDataManager.h"

namespace {
constexpr int kZParts = 1399;
constexpr float kDesignHeight = 1536.0f;
constexpr float kPixelsPerMetre = 32.0f;
constexpr float kSwitchScale = 0.06f;
// The switch's box at that scale when its file is missing.
constexpr float kStandInWidth = 58.0f;
constexpr float kStandInHeight = 84.0f;
constexpr float kDoorFrameSeconds = 0.2f;
constexpr uint16_t kCategoryTerrain = 0x0002;
// Box2D lets two fixtures collide only if each one's mask accepts the other's category. 0x0024 is
// 0x0020 | 0x0004, the bits that the enemy code uses for enemies and the hero.
constexpr uint16_t kMaskHeroAndEnemies = 0x0024;
constexpr const char* kUpdate = "TriggerUpdate";
}  // namespace

// The switch and the door are added to the world layer here, but the returned trigger is
// autoreleased and has no parent, so the caller must add it.
DoorTrigger* DoorTrigger::create(engine::Node* worldLayer, float x, float y, float doorX, float doorY,
                                 b2World* world, b2Body* heroBody) {
    auto* trigger = new DoorTrigger();
    trigger->autorelease();
    trigger->m_worldLayer = worldLayer;
    engine::ArmatureDataManager* skeletons = engine::ArmatureDataManager::getInstance();
    trigger->m_skeletonLoaded = skeletons->addArmatureFileInfo(kSkeletonFile);
    engine::Node* lever = trigger->m_skeletonLoaded ? engine::Armature::create("TriggerDoor") : nullptr;
    if (lever) {
        lever->setScale(kSwitchScale);
    } else {
        engine::log("DoorTrigger: no switch armature; an empty switch stands in");
        lever = engine::Node::create();
        lever->setContentSize(engine::Size(kStandInWidth, kStandInHeight));
    }
    lever->setPosition(x, y);
    lever->setAnchorPoint(engine::Vec2(0.5f, 0));
    worldLayer->addChild(lever, kZParts);
    trigger->m_switch = lever;

    trigger->m_door = TrapArt::FrameSprite("Trigger_Door_1.png");
    trigger->m_door->setScale(1);
    // The door's y is flipped from top-down, so 500 becomes 1036; the switch's y above is used as
    // given.
    trigger->m_door->setPosition(doorX, kDesignHeight - doorY);
    trigger->m_door->setAnchorPoint(engine::Vec2(0.42f, 0.5f));
    worldLayer->addChild(trigger->m_door, kZParts);

    trigger->m_world = world;
    trigger->m_heroBody = heroBody;
    trigger->m_bounce = false;
    // Needs the world and the door sprite already placed and scaled, since the body is derived
    // from both.
    trigger->CreateBodyForTheDoor();
    trigger->schedule([trigger](float dt) { trigger->TriggerUpdate(dt); }, kUpdate);
    return trigger;
}

DoorTrigger::~DoorTrigger() {
    // Only a load that succeeded is undone.
    if (m_skeletonLoaded) engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kSkeletonFile);
}

void DoorTrigger::CreateBodyForTheDoor() {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(m_door->getPositionX() / kPixelsPerMetre, m_door->getPositionY() / kPixelsPerMetre);
    m_doorBody = m_world->CreateBody(&def);
    // SetAsBox takes half sizes in metres: a door 64 points wide gives 64 / 2 / 32 = 1.
    const engine::Size box = m_door->getBoundingBox().size;
    b2PolygonShape shape;
    // Box2D needs a box with some area; a door without a picture gets a sliver.
    shape.SetAsBox(std::max(box.width / 2 / kPixelsPerMetre, 0.01f), std::max(box.height / 2 / kPixelsPerMetre, 0.01f));
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 0;
    fixture.friction = 0;
    fixture.restitution = 0;
    fixture.filter.categoryBits = kCategoryTerrain;
    fixture.filter.maskBits = kMaskHeroAndEnemies;
    m_doorBody->CreateFixture(&fixture);
}

bool DoorTrigger::CheckContackWithTrigger(const engine::Vec2& hero) const {
    return m_switch->getBoundingBox().containsPoint(hero);
}

void DoorTrigger::OpenTheDoor() {
    AudioManager::playSound("Sound/cua_mo_sau_khi_bat_cong_tac.ogg");
    // Five frames of 0.2 s take 1 s. The way is already free by then, because TriggerUpdate
    // disables the body first.
    if (engine::Animate* opening = MainCharacter::CreateFrameAnimation("Trigger_Door_%d.png", 1, 5, kDoorFrameSeconds))
        m_door->runAction(opening);
}

void DoorTrigger::TriggerUpdate(float) {
    if (!m_hero || !m_heroBody) return;
    if (CheckContackWithTrigger(m_hero->getPosition())) {
        if (auto* armature = dynamic_cast<engine::Armature*>(m_switch)) armature->getAnimation()->playWithIndex(0, 0, -1);
        // Disabling ends the body's contacts but keeps m_doorBody valid. Box2D forbids this during
        // a world step, so the timer must run outside it.
        m_doorBody->SetEnabled(false);
        OpenTheDoor();
        m_open = true;
        unschedule(kUpdate);
        return;
    }
    for (b2ContactEdge* edge = m_heroBody->GetContactList(); edge; edge = edge->next) {
        // The contact can last several frames. Without m_bounce the hero would be turned again on
        // the next one, back towards the door.
        if (edge->other != m_doorBody || m_bounce || m_hero->isDead) continue;
        const bool right = m_hero->getScaleX() > 0;
        m_heroBody->SetLinearVelocity(b2Vec2(right ? -kBounceSpeed : kBounceSpeed, 0));
        m_hero->setScaleX(right ? -1.0f : 1.0f);
        m_heroBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(m_hero);
        m_bounce = true;
        // ChangeContact clears the flag after the pause, and the door can then turn him again.
        scheduleOnce([this](float dt) { ChangeContact(dt); }, kBouncePause, "ChangeContact");
        return;
    }
}

void DoorTrigger::ChangeContact(float) { m_bounce = false; }
