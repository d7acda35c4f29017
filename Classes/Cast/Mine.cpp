/*
 * Tests the hero's distance each frame and, when he is near enough, plays the blast and takes one
 * of two paths. With a shield, the shield and the mine sprite go in the same call; without one,
 * the hero is marked dead at once and MCDead finishes the death 0.1 s later.
 */
#include "Mine.h"

#include "AudioManager.h"
#include "MainCharacter.h"
#include "TrapArt.h"
#include "engine/actions/Actions.h"

namespace {
constexpr int kZMine = 1401;
constexpr int kZEffect = 1400;
constexpr float kBob = 10.0f;
constexpr float kBobSeconds = 2.0f;
constexpr float kDeathDelay = 0.1f;
constexpr float kExplosionScale = 0.35f;
constexpr const char* kUpdate = "MineUpdate";
}  // namespace

Mine* Mine::create(engine::Node* worldLayer, float x, float y) {
    auto* mine = new Mine();
    mine->autorelease();
    mine->m_worldLayer = worldLayer;
    mine->m_mine = TrapArt::FrameSprite("Mine.png");
    mine->m_mine->setPosition(x, y);
    worldLayer->addChild(mine->m_mine, kZMine);
    mine->schedule([mine](float dt) { mine->MineUpdate(dt); }, kUpdate);
    return mine;
}

void Mine::MineStandByAnimation() {
    if (!m_mine) return;
    auto* bob = engine::MoveBy::create(kBobSeconds, engine::Vec2(0, kBob));
    // Up 10 points in 2 s and back in 2 s, so the sprite ends each round where it began and does
    // not drift.
    m_mine->runAction(engine::RepeatForever::create(engine::Sequence::create(bob, bob->reverse())));
}

bool Mine::CheckContactWithMC(const engine::Vec2& mine, const engine::Vec2& hero) {
    // Straight-line distance, limit included: offsets of 30 and 40 points give exactly 50 and
    // count.
    return mine.distance(hero) <= kReach;
}

void Mine::MineUpdate(float) {
    if (!m_hero || !m_mine || m_hero->isDead) return;
    if (!CheckContactWithMC(m_mine->getPosition(), m_hero->getPosition())) return;
    // Must run before either path removes the sprite, whose position it reads.
    ExplosionAnimation();
    m_exploded = true;
    if (m_hero->isShielded) {
        unschedule(kUpdate);
        TakeDownShield(0);
        return;
    }
    // Set now, not in MCDead, so that the guard above stops a second blast in the frames until
    // then.
    m_hero->isDead = true;
    scheduleOnce([this](float dt) { MCDead(dt); }, kDeathDelay, "MCDead");
}

void Mine::ExplosionAnimation() {
    AudioManager::playSound("Sound/boom_no.ogg");
    engine::Node* blast = TrapArt::CreateEffect("Mine/MineExplosion.plist", true);
    blast->setPosition(m_mine->getPosition());
    blast->setScale(kExplosionScale);
    m_worldLayer->addChild(blast, kZEffect);
}

void Mine::TakeDownShield(float) {
    m_hero->isShielded = false;
    m_hero->RemoveActionFromStack(StackAction::Defence);
    RemoveMineSprite();
}

void Mine::MCDead(float) {
    m_hero->setTag(HeroState::Dead);
    m_hero->stopAllActions();
    m_hero->DeadAnimation(m_hero);
    m_hero->ClearAllStackAction();
    unschedule(kUpdate);
    RemoveMineSprite();
}

void Mine::RemoveMineSprite() {
    if (!m_mine) return;
    m_mine->removeFromParent();
    m_mine = nullptr;
}
