/*
 * Runs two timers side by side: one puffs the cloud, the other tests the hero against it. They
 * meet in m_spraying, which a puff sets and a timed callback on the cloud clears, so a cloud still
 * in view can already be harmless. A catch starts the poisoned death at once and sets the dead
 * flag 0.5 s later.
 */
#include "PoisonTrap.h"

#include <cmath>

#include "AudioManager.h"
#include "MainCharacter.h"
#include "TrapArt.h"
#include "engine/actions/Actions.h"

namespace {
constexpr int kZCloud = 1400;
constexpr float kCloudScale = 0.2f;
constexpr float kReachUp = 100.0f;
constexpr float kReachSide = 40.0f;
constexpr float kRestSeconds = 0.5f;
constexpr float kDeathDelay = 0.5f;
constexpr const char* kUpdate = "PoisonTrapUpdate";
}  // namespace

PoisonTrap* PoisonTrap::create() {
    auto* trap = new PoisonTrap();
    trap->autorelease();
    trap->schedule([trap](float dt) { trap->PoisonTrapUpdate(dt); }, kCheckPeriod, kUpdate);
    trap->schedule([trap](float dt) { trap->ExplosionAnimation(dt); }, kPuffPeriod, "ExplosionAnimation");
    return trap;
}

// The cloud's timing calls back into the vent: it must not outlive it.
PoisonTrap::~PoisonTrap() {
    if (m_cloud) m_cloud->stopAllActions();
}

void PoisonTrap::ExplosionAnimation(float) {
    AudioManager::playSound("Sound/tieng_khoi_doc_phun.ogg");
    // Without a layer the sound still plays, but no cloud is made and m_spraying stays false, so
    // nobody is harmed.
    if (!m_worldLayer) return;
    if (!m_cloud) {
        m_cloud = TrapArt::CreateEffect("PoisonTrap/Poison.plist", true);
        m_worldLayer->addChild(m_cloud.get(), kZCloud);
        m_cloud->setPosition(getPositionX(), getPositionY() + kCloudAbove);
        m_cloud->setScale(kCloudScale);
    } else {
        // A cloud that finished and left the layer comes back for the new
        // puff: without a parent it would stay unseen, and the timing below,
        // which runs on it, would never end the spray.
        if (!m_cloud->getParent()) m_worldLayer->addChild(m_cloud.get(), kZCloud);
        TrapArt::RestartEffect(m_cloud.get());
        m_cloud->setVisible(true);
    }
    m_spraying = true;
    // 1.5 s of harm and 0.5 s of rest make 2 s, so the sequence is over well before the next puff
    // at 4 s.
    m_cloud->runAction(engine::Sequence::create(engine::DelayTime::create(kHarmSeconds),
                                                engine::CallFunc::create([this] { ChangeStatusOfTrap(); }),
                                                engine::DelayTime::create(kRestSeconds)));
}

void PoisonTrap::ChangeStatusOfTrap() { m_spraying = false; }

bool PoisonTrap::CheckContactWithMC(const engine::Vec2& hero) const {
    if (!m_spraying || !m_cloud) return false;
    const engine::Vec2 cloud = m_cloud->getPosition();
    const float above = hero.y - cloud.y;
    // A vent at y 200 has its cloud at 220: a hero at y 221 to 319 is caught, one at exactly 220
    // or 320 is not.
    return above > 0 && above < kReachUp && std::fabs(hero.x - cloud.x) < kReachSide;
}

void PoisonTrap::PoisonTrapUpdate(float) {
    if (!m_hero || !CheckContactWithMC(m_hero->getPosition())) return;
    m_hero->canTakeIcon = false;
    m_hero->setTag(HeroState::Dead);
    m_hero->stopAllActions();
    m_hero->DeadAnimateByPoison();
    // Ends the checks, so a vent kills at most once; the puffs go on.
    unschedule(kUpdate);
    scheduleOnce([this](float dt) { MCDead(dt); }, kDeathDelay, "MCDead");
}

void PoisonTrap::MCDead(float) {
    m_hero->isDead = true;
    m_hero->ClearAllStackAction();
    m_killed = true;
}
