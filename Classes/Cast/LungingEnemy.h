// Lunging enemies (GhostWolf, WolfMummy, DemonKnightFast, TinyFast): a 5 m
// reach, longer than the hero's strike, and a fast lunge with a sound. Their
// turns are latched (one turn per limit until the other is reached), a touch
// does not count while they lunge, and a strike kills them only if they are
// still on the side the hero faces when it resolves; most stop attacking
// 0.2 s after being struck, TinyFast does not.
#pragma once

#include "MeleeEnemy.h"

class LungingEnemy : public MeleeEnemy {
public:
    void EnemyAttackAnimation() override;
    void EnemyAutoWalk(float dt) override;
    void MCDeadAnimationAfterTime(float dt) override;
    void CheckEnemyDeadByMCAtkAction(float dt);
    void ChangeFlagEnemyDead(float dt);

    bool movingRight = true;   // latch: the last turn sent it right
    bool movingLeft = false;

protected:
    using MeleeEnemy::MeleeEnemy;
    void TurnAtLimits() override;
    bool TouchCounts() const override { return !attacking; }
    void MarkAttacking() override;
    void StruckByHero() override;
};
