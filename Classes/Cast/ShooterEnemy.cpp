/*
 * Drives a standing shooter through three updates that run side by side: one for touch, strikes
 * and shots, one testing projectiles against the hero, one testing them against platforms. Shots
 * feed the projectiles list, which the other two updates consume; entry 0 is a placeholder, so
 * loops over the list start at 1. Many results come through delayed callbacks, each under its own
 * key. Which updates a death stops differs: a struck shooter keeps its projectile test against the
 * hero, while a projectile that kills him ends all three.
 */
#include "ShooterEnemy.h"

#include <cmath>
#include <vector>

#include "AudioManager.h"
#include "MainCharacter.h"
#include "MyContactListener.h"
#include "Platform.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"

namespace {

constexpr float kTouchMetres = 2.0f;
constexpr float kShotRangeMetres = 15.0f;
constexpr float kReloadSeconds = 2.5f;
constexpr float kStandByDelay = 0.4f;
constexpr float kHitPoints = 20.0f;
constexpr float kShieldDelay = 0.1f;
constexpr float kTouchDeadDelay = 0.2f;
constexpr float kStruckDeadFlagDelay = 0.2f;
constexpr float kStruckDeadDelay = 0.4f;
constexpr float kHeroWalksOnDelay = 0.7f;
constexpr float kHitAnimationDelay = 0.1f;
constexpr float kHitDeadDelay = 0.1f;
constexpr float kHitWinDelay = 0.2f;
constexpr int kZProjectile = 1400;
constexpr float kArrowScale = 0.3f;
constexpr float kBoltScale = 0.1f;
constexpr float kBurstScale = 0.3f;
const char* const kBurstFile = "Animation/Enemy_World_1/Explosion.plist";
const char* const kUpdateForBullet = "UpdateForBullet";
const char* const kTrapUpdateWithPlat = "TrapUpdateWithPlat";

}  // namespace

void ShooterEnemy::Create(b2World* world, engine::Sprite* pictureSprite, MyContactListener* contacts,
                          b2Body* heroBody, MainCharacter* hero, bool toRight) {
    Enemy::Create(world, pictureSprite, contacts, heroBody, hero, toRight);
    typeCode = kUnsetTypeCode;
    picture->setTag(EnemyState::Standing);
    SetVelocity(0, -5);
    projectiles.clear();
    projectiles.pushBack(engine::Sprite::create());
    const float facing = _kind.shooter.facingScale;
    // A negative scale mirrors the picture: with a facing scale of 0.5, a shooter facing left gets
    // -0.5.
    picture->setScaleX(directionToRight ? facing : -facing);
    schedule([this](float dt) { UpdateForBullet(dt); }, kUpdateForBullet);
    schedule([this](float dt) { TrapUpdateWithPlat(dt); }, kTrapUpdateWithPlat);
}

// Goes through the touching pairs and acts only on those with a sensor. For each it tries touch,
// then the hero's strike, then a shot, so a hero within touch is dealt with before he can strike,
// and a strike comes before a shot. With no such pair the shooter just holds its post.
void ShooterEnemy::EnemyUpdate(float) {
    SetVelocity(0, -5);
    const std::vector<MyContact>& pairs = _contacts->_contacts;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (!pairs[i].fixtureA->IsSensor() && !pairs[i].fixtureB->IsSensor()) continue;
        const float dx = HeroDxMetres();
        if (dx <= kTouchMetres && OnHeroLevel() && !enemyDead && !_hero->isDead) {
            SetVelocity(0, 0);
            if (_hero->isShielded) {
                // The shield falls 0.1 s later, not here; going on to the next pair leaves out the
                // strike and the shot for this one.
                After(kShieldDelay, "TakeDownShield", [this] { TakeDownShield(0); });
                After(kShieldDelay, "ChangeFlagHaveShield", [this] { ChangeFlagHaveShield(0); });
                continue;
            }
            TouchKill(kTouchDeadDelay);
            unschedule(kTrapUpdateWithPlat);
            return;
        }
        if (HeroCanStrike(dx)) {
            HeroStrikes();
            // Box2D lets a disabled body collide with nothing, so it is out of the hero's way
            // during the 0.4 s until EnemyDead.
            body->SetEnabled(false);
            After(kStruckDeadFlagDelay, "ChangeFlagEnemyDead", [this] { ChangeFlagEnemyDead(0); });
            After(kStruckDeadDelay, "EnemyDead", [this] { EnemyDead(0); });
            After(kHeroWalksOnDelay, "AutoWalk", [this] { AutoWalk(0); });
            return;
        }
        if (dx <= kShotRangeMetres && !enemyDead && !_hero->isDead && FacesHero() && OnHeroLevel() && !shooting) {
            // Set first, so that a further pair in this same pass cannot start a second shot. It
            // stays set for 2.5 s, though the standby animation is back after 0.4 s.
            shooting = true;
            picture->setTag(EnemyState::Attacking);
            EnemyStopAction();
            Enemy1AttackAction();
            After(kStandByDelay, "EnemyAutoStandBy", [this] { EnemyAutoStandBy(0); });
            After(kReloadSeconds, "EnemyAutoEnableAtk", [this] { EnemyAutoEnableAtk(0); });
        }
    }
}

void ShooterEnemy::Enemy1AttackAction() {
    shooting = true;
    EnemyStopAction();
    EnemyAttackAnimation();
    // The projectile is made shotDelay seconds into the attack, not at its start.
    After(_kind.shooter.shotDelay, "CreateBullet", [this] { CreateBullet(0); });
}

void ShooterEnemy::EnemyAttackAnimation() {
    AudioManager::playSound("Sound/khi_enemy_ban.ogg");
    RunFrames(_kind.attack, false);
}

// The arrow is mirrored by a negative scale, the bolt has one particle file for each direction,
// and the rock looks the same both ways.
engine::Node* ShooterEnemy::MakeProjectile() const {
    switch (_kind.shooter.projectile) {
    case ProjectileLook::Arrow: {
        engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("ArcherArrow.png");
        if (!arrow) break;
        arrow->setScaleX(directionToRight ? kArrowScale : -kArrowScale);
        return arrow;
    }
    case ProjectileLook::Rock:
        if (engine::Sprite* rock = engine::Sprite::createWithSpriteFrameName("Rock.png")) return rock;
        break;
    case ProjectileLook::MagicBolt: {
        engine::ParticleSystem* bolt = engine::ParticleSystem::create(
            directionToRight ? "Animation/Enemy_World_1/Bullet.plist" : "Animation/Enemy_World_1/Bullet_1.plist");
        bolt->setScale(kBoltScale);
        bolt->setAutoRemoveOnFinish(true);
        return bolt;
    }
    }
    // Missing art (logged by the cache): the projectile still flies and hits.
    return engine::Node::create();
}

void ShooterEnemy::CreateBullet(float) {
    // Without a world layer the attack still plays but yields no projectile.
    if (!worldLayer) return;
    engine::Node* projectile = MakeProjectile();
    projectile->setPosition(picture->getPosition());
    worldLayer->addChild(projectile, kZProjectile);
    projectiles.pushBack(projectile);
    // The distance is fixed, so flightSeconds sets the speed: 2000 points in 4 s would be 500
    // points a second.
    const float dx = directionToRight ? kFlightPoints : -kFlightPoints;
    projectile->runAction(engine::Sequence::create(
        engine::MoveBy::create(_kind.shooter.flightSeconds, engine::Vec2(dx, 0)),
        engine::CallFunc::create([this, projectile] { DropProjectile(projectile); }), nullptr));
}

// Looks the projectile up by pointer, so one that has already left the list is ignored.
void ShooterEnemy::DropProjectile(engine::Node* projectile) {
    for (size_t i = 1; i < projectiles.size(); ++i) {
        if (projectiles.at(i) != projectile) continue;
        projectile->removeFromParent();
        projectiles.erase(i);
        return;
    }
}

void ShooterEnemy::Burst(const engine::Vec2& at) {
    if (!worldLayer) return;
    engine::ParticleSystem* burst = engine::ParticleSystem::create(kBurstFile);
    burst->setPosition(at);
    burst->setScale(kBurstScale);
    burst->setAutoRemoveOnFinish(true);
    worldLayer->addChild(burst, kZProjectile);
}

void ShooterEnemy::EnemyAutoStandBy(float) {
    enemyDead = false;
    EnemyStandbyAnimation();
}

void ShooterEnemy::EnemyAutoEnableAtk(float) { shooting = false; }

bool ShooterEnemy::CheckBulletContactWithMC(float projectileX, float heroX) {
    // The limit is strict: a projectile at x 500 hits a hero at 519, not one at 520.
    return std::fabs(projectileX - heroX) < kHitPoints;
}

void ShooterEnemy::UpdateForBullet(float) {
    for (size_t i = 1; i < projectiles.size(); ++i) {
        engine::Node* p = projectiles.at(i);
        // The shooter's height stands for the projectile's.
        if (!CheckBulletContactWithMC(p->getPositionX(), _hero->getPositionX()) || !OnHeroLevel()) continue;
        // The burst comes first because it needs the position of the projectile that the next two
        // lines let go.
        Burst(p->getPosition());
        p->removeFromParent();
        projectiles.erase(i);
        if (_hero->isShielded) {
            After(kShieldDelay, "TakeDownShield", [this] { TakeDownShield(0); });
            After(_kind.shooter.projectileShieldFlagDelay, "ChangeFlagHaveShield", [this] { ChangeFlagHaveShield(0); });
            continue;  // the projectile that moved into place i waits for the next frame
        }
        _hero->setTag(HeroState::Dead);
        // Only the tag changes now: the death animation and MCDead follow after 0.1 s,
        // EnemyWinAction after 0.2 s.
        After(kHitAnimationDelay, "MCDeadAnimationAfterTime", [this] { MCDeadAnimationAfterTime(0); });
        After(kHitDeadDelay, "MCDead", [this] { MCDead(0); });
        After(kHitWinDelay, "EnemyWinAction", [this] { EnemyWinAction(0); });
        // With the updates gone, a second projectile behind this one cannot start his death again.
        unschedule(kUpdateForBullet);
        unschedule(kUpdateKey);
        unschedule(kTrapUpdateWithPlat);
        return;
    }
}

bool ShooterEnemy::CheckContactWithPlat(const Platform* platform, const engine::Vec2& p) {
    // Tests the projectile's point, not its size; the edges count as inside.
    return platform->m_left <= p.x && p.x <= platform->m_right && platform->m_bottom <= p.y &&
           p.y <= platform->m_top;
}

void ShooterEnemy::TrapUpdateWithPlat(float) {
    if (!_platforms) return;
    for (size_t k = 1; k < _platforms->size(); ++k) {
        const Platform* platform = _platforms->at(k);
        // The inner index moves on after a burst: the projectile that took
        // the burst one's place waits for the next frame.
        for (size_t j = 1; j < projectiles.size(); ++j) {
            engine::Node* p = projectiles.at(j);
            if (!CheckContactWithPlat(platform, p->getPosition())) continue;
            Burst(p->getPosition());
            p->removeFromParent();
            projectiles.erase(j);
        }
    }
}

void ShooterEnemy::EnemyDead(float) {
    // Cancelled because standing by would set enemyDead back to false and replace the death
    // animation.
    unschedule("EnemyAutoStandBy");
    unschedule("EnemyAutoEnableAtk");
    EnemyStopAction();
    EnemyDeadAnimation();
    unschedule(kUpdateKey);
    unschedule(kTrapUpdateWithPlat);
}

void ShooterEnemy::ChangeFlagEnemyDead(float) { enemyDead = true; }

void ShooterEnemy::MCDeadAnimationAfterTime(float dt) {
    _hero->stopAllActions();
    Enemy::MCDeadAnimationAfterTime(dt);
}
