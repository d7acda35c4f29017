// The enemies that fight hand to hand. They patrol between their limits,
// watch the hero through the scene's list of touching pairs, and kill him by
// touch (closer than k x their picture's height) or by their attack (within
// their reach, facing him, on his level), unless he strikes first with an
// attack action he carries (1 m to 4.5 m, 3.5 m from behind, facing them).
// His shield absorbs one blow. The two variants differ in how they turn, when
// touch counts, how they attack and how a strike kills them (LungingEnemy,
// StrikingEnemy); the kind's row gives the numbers.
#pragma once

#include "Enemy.h"

class MeleeEnemy : public Enemy {
public:
    void EnemyUpdate(float dt) override;
    void Enemy1AttackAction();
    virtual void EnemyAttackAnimation();
    void ChangeAtkingFlag(float dt);
    // Back to walking after a shielded attack.
    virtual void EnemyAutoWalk(float dt);
    void EnemyDead(float dt);

protected:
    using Enemy::Enemy;
    const MeleeNumbers& Numbers() const { return _kind.melee; }

    // Step 1 of the update: the turns at the limits.
    virtual void TurnAtLimits() = 0;
    // Whether a touch counts now.
    virtual bool TouchCounts() const = 0;
    // The picture's state when an attack starts.
    virtual void MarkAttacking() = 0;
    // The enemy's side of the hero's strike.
    virtual void StruckByHero() = 0;

private:
    // The enemy's attack: `shielded` is the hero's shield when it starts.
    void Attack(bool shielded);
};
