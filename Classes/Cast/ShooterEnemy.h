// Enemies that stand at a fixed post and shoot along their facing (WitchGhost,
// Archer, DemonArcher, TinyArcher): they face the map's "DirectionToRight" for
// the whole level, see the hero within 15 m in front of them on their level,
// and fire a projectile 2000 points along their facing at most every 2.5 s.
// A projectile is a node of the world layer held by the shooter's list
// (placeholder at index 0), moved by a timed move; it bursts at the first
// platform it enters or at the hero's x (within 20 points) while the shooter
// and the hero are on one level, and is dropped at the end of its flight.
// A hero within 2 m on their level is killed by touch. The hero strikes them
// as a melee enemy; they die 0.4 s later. Projectiles in flight still count
// against the hero after their shooter died, but no longer burst on platforms.
#pragma once

#include "Enemy.h"

class ShooterEnemy : public Enemy {
public:
    static constexpr int kUnsetTypeCode = 99999;
    static constexpr float kFlightPoints = 2000.0f;

    void Create(b2World* world, engine::Sprite* picture, MyContactListener* contacts, b2Body* heroBody,
                MainCharacter* hero, bool directionToRight) override;
    void EnemyUpdate(float dt) override;
    void Enemy1AttackAction();
    void EnemyAttackAnimation();
    void CreateBullet(float dt);
    void EnemyAutoStandBy(float dt);
    void EnemyAutoEnableAtk(float dt);
    void UpdateForBullet(float dt);
    static bool CheckBulletContactWithMC(float projectileX, float heroX);
    void TrapUpdateWithPlat(float dt);
    static bool CheckContactWithPlat(const Platform* platform, const engine::Vec2& point);
    void EnemyDead(float dt);
    void ChangeFlagEnemyDead(float dt);
    void MCDeadAnimationAfterTime(float dt) override;

    bool shooting = false;   // from a shot until it has reloaded
    engine::RefVector<engine::Node> projectiles;   // placeholder at index 0

protected:
    using Enemy::Enemy;

private:
    engine::Node* MakeProjectile() const;
    void Burst(const engine::Vec2& at);
    void DropProjectile(engine::Node* projectile);
};
