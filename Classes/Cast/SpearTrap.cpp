/*
 * Tests the hero's position each frame against a box fixed at creation, and on the first hit
 * carries out the whole death in one step, with no delayed part.
 */
#include "SpearTrap.h"

#include "MainCharacter.h"

namespace {
constexpr const char* kUpdate = "TrapUpdate";
}

SpearTrap* SpearTrap::create(MainCharacter* hero, const engine::Vec2& point, float width) {
    auto* trap = new SpearTrap();
    trap->autorelease();
    trap->m_hero = hero;
    trap->m_point = point;
    trap->m_width = width;
    trap->m_left = point.x - width / 2;
    trap->m_right = point.x + width / 2;
    trap->schedule([trap](float dt) { trap->TrapUpdate(dt); }, kUpdate);
    return trap;
}

bool SpearTrap::CheckHitTrap() const {
    const engine::Vec2 at = m_hero->getPosition();
    const float above = at.y - m_point.y;
    // A zone at x 100, 40 wide, holds x between 80 and 120; a hero at exactly 80 is outside.
    return m_left < at.x && at.x < m_right && above > 0 && above < kZoneHeight;
}

void SpearTrap::TrapUpdate(float) {
    if (!m_hero || !CheckHitTrap()) return;
    m_hero->setTag(HeroState::Dead);
    m_hero->isDead = true;
    m_hero->stopAllActions();
    m_hero->DeadAnimation(m_hero);
    m_hero->ClearAllStackAction();
    unschedule(kUpdate);
    m_killed = true;
}
