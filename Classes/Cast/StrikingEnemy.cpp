/*
 * Turns the enemy by position and picture tag alone, and answers a strike by disabling the body at
 * once and leaving the death to a timer.
 */
#include "StrikingEnemy.h"

namespace {
constexpr float kHeroWalksOnDelay = 0.7f;
}  // namespace

// The new velocity points back inside the limits; the tag check skips an enemy standing to attack.
void StrikingEnemy::TurnAtLimits() {
    const float x = picture->getPositionX();
    const float t = Numbers().turnSpeed;
    if (x >= rightLimit && picture->getTag() == EnemyState::Walking) {
        Turn();
        SetVelocity(-t, -5);
    }
    if (x <= leftLimit && picture->getTag() == EnemyState::Walking) {
        Turn();
        SetVelocity(t, -5);
    }
}

void StrikingEnemy::MarkAttacking() {
    // Standing from the next frame on holds the body still while it strikes.
    picture->setTag(EnemyState::Attacking);
    picture->setTag(EnemyState::Standing);
}

void StrikingEnemy::StruckByHero() {
    body->SetEnabled(false);
    After(Numbers().strikeResolveDelay, "EnemyDead", [this] { EnemyDead(0); });
    After(kHeroWalksOnDelay, "AutoWalk", [this] { AutoWalk(0); });
}
