/*
 * Adds to the melee behaviour what a fast, long lunge needs: turns that fire once per limit, a tag
 * that protects the lunge velocity, and a strike whose outcome is settled after a delay.
 * EnemyUpdate in MeleeEnemy calls these overrides.
 */
#include "LungingEnemy.h"

#include "AudioManager.h"
#include "MainCharacter.h"

namespace {
constexpr float kEarlyDeadFlagDelay = 0.2f;
constexpr float kHeroWalksOnDelay = 0.7f;
}  // namespace

void LungingEnemy::TurnAtLimits() {
    const float x = picture->getPositionX();
    const float t = Numbers().turnSpeed;
    // After the turn the enemy may still be past the limit on the next frame. movingLeft is then
    // true, so it does not turn back again.
    if (x >= rightLimit && picture->getTag() == EnemyState::Walking && !movingLeft) {
        Turn();
        SetVelocity(-t, -5);
        movingRight = false;
        movingLeft = true;
    }
    if (x <= leftLimit && picture->getTag() == EnemyState::Walking && !movingRight) {
        Turn();
        SetVelocity(t, -5);
        movingLeft = false;
        movingRight = true;
    }
}

// While the tag is not Walking, neither TurnAtLimits nor the walking speed in EnemyUpdate
// overwrites the lunge. EnemyAutoWalk sets Walking again.
void LungingEnemy::MarkAttacking() { picture->setTag(EnemyState::Attacking); }

void LungingEnemy::EnemyAttackAnimation() {
    AudioManager::playSound("Sound/khi_enemy_luot_toi.ogg");
    MeleeEnemy::EnemyAttackAnimation();
}

void LungingEnemy::EnemyAutoWalk(float dt) {
    // Left set, this flag would keep EnemyUpdate from ever starting another attack.
    enemyDead = false;
    MeleeEnemy::EnemyAutoWalk(dt);
}

// GhostWolf stops attacking at 0.2 s and is resolved at 0.7 s; WolfMummy is resolved at 0.5 s.
void LungingEnemy::StruckByHero() {
    if (Numbers().earlyDeadFlag) After(kEarlyDeadFlagDelay, "ChangeFlagEnemyDead", [this] { ChangeFlagEnemyDead(0); });
    After(Numbers().strikeResolveDelay, "CheckEnemyDeadByMCAtkAction", [this] { CheckEnemyDeadByMCAtkAction(0); });
    After(kHeroWalksOnDelay, "AutoWalk", [this] { AutoWalk(0); });
}

void LungingEnemy::CheckEnemyDeadByMCAtkAction(float) {
    // It escapes when it has got past the side the hero faces by now.
    if (!_hero->isDead && HeroFacesEnemy()) EnemyDead(0);
}

// Closes the attack branch of EnemyUpdate, but the touch test there does not look at it.
void LungingEnemy::ChangeFlagEnemyDead(float) { enemyDead = true; }

void LungingEnemy::MCDeadAnimationAfterTime(float dt) {
    _hero->stopAllActions();
    _hero->canTakeIcon = false;
    MeleeEnemy::MCDeadAnimationAfterTime(dt);
}
