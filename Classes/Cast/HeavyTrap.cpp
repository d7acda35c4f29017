/*
 * Moves a weight down and up in an endless action and checks every frame whether the hero is near
 * it. The motion runs by itself; TrapUpdate just reads the weight's current position. A hit sets
 * the hero's dead flag at once, and MCDead follows 0.1 s later with the animation and the end of
 * the checks.
 */
#include "HeavyTrap.h"

#include <cmath>

#include "AudioManager.h"
#include "MainCharacter.h"
#include "TrapArt.h"
#include "engine/actions/Actions.h"

namespace {
constexpr int kZParts = 1400;
constexpr float kArtScale = 1.2f;
constexpr float kDrop = 0.8f;            // of the weight's height
constexpr float kSlamSeconds = 0.05f;
constexpr float kRiseSeconds = 5.0f;
constexpr float kDeathDelay = 0.1f;
constexpr const char* kUpdate = "TrapUpdate";
constexpr const char* kSound = "ActiveTrapSound";
}  // namespace

HeavyTrap* HeavyTrap::create(engine::Node* worldLayer, float x, float y) {
    auto* trap = new HeavyTrap();
    trap->autorelease();
    trap->m_worldLayer = worldLayer;
    trap->m_frame = TrapArt::FrameSprite("Heavy_Trap_1.png");
    trap->m_frame->setScale(kArtScale);
    trap->m_weight = TrapArt::FrameSprite("Heavy_Trap_2.png");
    trap->m_weight->setScale(kArtScale);
    // The boxes include the scale, so setScale has to come first. A frame 100 points high measures
    // 120 here and is placed 60 below y.
    const float frameHeight = trap->m_frame->getBoundingBox().size.height;
    const float weightHeight = trap->m_weight->getBoundingBox().size.height;
    trap->m_frame->setPosition(x, y - 0.5f * frameHeight);
    trap->m_weight->setPosition(x - 5, y - 0.7f * weightHeight);
    worldLayer->addChild(trap->m_frame, kZParts);
    worldLayer->addChild(trap->m_weight, kZParts);
    trap->ActiveTrap();
    trap->schedule([trap](float dt) { trap->TrapUpdate(dt); }, kUpdate);
    return trap;
}

void HeavyTrap::ActiveTrap() {
    schedule([this](float dt) { ActiveTrapSound(dt); }, kSlamPeriod, kSound);
    // Both moves use this one distance, so the weight ends each cycle where it began. A weight 120
    // points high drops 96.
    const float drop = kDrop * m_weight->getBoundingBox().size.height;
    m_weight->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(kSlamSeconds, engine::Vec2(0, -drop)),
                                 engine::MoveBy::create(kRiseSeconds, engine::Vec2(0, drop)))));
}

void HeavyTrap::ActiveTrapSound(float) { AudioManager::playSound("Sound/ban_dinh_dap_xuong.ogg"); }

// A rectangle around the weight, limits excluded: an offset of (69, 94) kills, (70, 0) does not.
bool HeavyTrap::CheckContactWithMC(const engine::Vec2& weight, const engine::Vec2& hero) {
    return std::fabs(hero.y - weight.y) < kReachY && std::fabs(hero.x - weight.x) < kReachX;
}

void HeavyTrap::TrapUpdate(float) {
    if (!m_hero || m_hero->isDead) return;
    if (!CheckContactWithMC(m_weight->getPosition(), m_hero->getPosition())) return;
    // Also keeps the next frames from scheduling MCDead again, since TrapUpdate stays scheduled
    // until then.
    m_hero->isDead = true;
    scheduleOnce([this](float dt) { MCDead(dt); }, kDeathDelay, "MCDead");
}

void HeavyTrap::MCDead(float) {
    m_hero->setTag(HeroState::Dead);
    m_hero->stopAllActions();
    m_hero->DeadAnimation(m_hero);
    m_hero->ClearAllStackAction();
    // Ends the contact check and the sound; the weight's own motion is not touched here.
    unschedule(kUpdate);
    unschedule(kSound);
    m_killed = true;
}
