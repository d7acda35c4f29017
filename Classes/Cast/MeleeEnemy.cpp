/*
 * Decides each frame whether a melee enemy turns, touches the hero, is struck or attacks.
 * EnemyUpdate measures the situation, and delayed calls carry out what follows; subclasses supply
 * the turns, tags and reaction to a strike. An attack on an unshielded hero or the enemy's own
 * death ends the updates.
 */
#include "MeleeEnemy.h"

#include <vector>

#include "MainCharacter.h"
#include "MyContactListener.h"

namespace {
// As long as six attack frames at 0.08 s, such as GhostWolf's, and the same for each melee kind.
constexpr float kShieldedAttackWalkDelay = 0.48f;
constexpr float kTouchShieldDelay = 0.1f;
}  // namespace

void MeleeEnemy::EnemyUpdate(float) {
    TurnAtLimits();
    if (picture->getTag() == EnemyState::Standing) SetVelocity(0, 0);

    const MeleeNumbers& n = Numbers();
    const std::vector<MyContact>& pairs = _contacts->_contacts;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const MyContact pair = pairs[i];
        if (_hero->getTag() == HeroState::Stopped) _heroBody->SetLinearVelocity(b2Vec2(0, 0));
        // Comes before the sensor filter, so any contact restores the walking speed, even right
        // after a turn. Tiny turns at 1 m/s and then walks at 0.7.
        if (picture->getTag() == EnemyState::Walking) SetVelocity(FacesRight() ? n.walkSpeed : -n.walkSpeed, 0);
        // A sensor pair merely opens the tests below; they measure this enemy and the hero, not
        // the pair's fixtures.
        if (!pair.fixtureA->IsSensor() && !pair.fixtureB->IsSensor()) continue;

        const float dx = HeroDxMetres();
        const float distance = picture->getPosition().distance(_hero->getPosition());
        const float height = picture->getBoundingBox().size.height;

        // The order sets the priority: touch, then the hero's strike, then the enemy's attack.
        // With a factor of 0.8 and a picture 150 points high, a touch is under 120 points.
        if (distance < n.touchFactor * height && TouchCounts()) {
            SetVelocity(0, 0);
            if (_hero->isShielded) {
                After(kTouchShieldDelay, "TakeDownShield", [this] { TakeDownShield(0); });
                After(kTouchShieldDelay, "ChangeFlagHaveShield", [this] { ChangeFlagHaveShield(0); });
                continue;
            }
            TouchKill(n.touchKillDeadDelay);
            return;
        }
        if (HeroCanStrike(dx)) {
            HeroStrikes();
            StruckByHero();
            return;
        }
        if (dx <= _kind.detectorRadius && !enemyDead && !_hero->isDead && FacesHero() && OnHeroLevel() &&
            !attacking) {
            const bool shielded = _hero->isShielded;
            Attack(shielded);
            // After a shielded attack the loop goes on, but attacking is now set, so a later pair
            // cannot start a second one.
            if (!shielded) return;
        }
    }
}

void MeleeEnemy::Attack(bool shielded) {
    const MeleeNumbers& n = Numbers();
    MarkAttacking();
    EnemyStopAction();
    Enemy1AttackAction();
    // GhostWolf against a shield walks again at 0.48 s, takes the shield at 0.5 s and may attack
    // again from 0.6 s.
    After(n.attackFlagDelay, "ChangeAtkingFlag", [this] { ChangeAtkingFlag(0); });
    if (shielded) {
        After(kShieldedAttackWalkDelay, "EnemyAutoWalk", [this] { EnemyAutoWalk(0); });
        After(n.shieldDelay, "TakeDownShield", [this] { TakeDownShield(0); });
        After(n.shieldDelay, "ChangeFlagHaveShield", [this] { ChangeFlagHaveShield(0); });
        return;
    }
    // The attack kills whether or not the lunge reaches him.
    _hero->setTag(HeroState::Dead);
    _hero->stopAllActions();
    After(n.killAnimationDelay, "MCDeadAnimationAfterTime", [this] { MCDeadAnimationAfterTime(0); });
    After(n.killDeadDelay, "MCDead", [this] { MCDead(0); });
    After(n.killWinDelay, "EnemyWinAction", [this] { EnemyWinAction(0); });
    // Without this the next frame could act on the hero again while the delayed calls are pending.
    unschedule(kUpdateKey);
}

void MeleeEnemy::Enemy1AttackAction() {
    attacking = true;
    const MeleeNumbers& n = Numbers();
    // The facing gives only the sign of x: a GhostWolf facing left lunges at (-15, -5).
    SetVelocity(FacesRight() ? n.attackVx : -n.attackVx, n.attackVy);
    EnemyAttackAnimation();
}

void MeleeEnemy::EnemyAttackAnimation() { RunFrames(_kind.attack, false); }

void MeleeEnemy::ChangeAtkingFlag(float) { attacking = false; }

void MeleeEnemy::EnemyAutoWalk(float) {
    // Sets no velocity itself; EnemyUpdate does so at the next contact once the tag is Walking.
    picture->setTag(EnemyState::Walking);
    EnemyStandbyAnimation();
}

void MeleeEnemy::EnemyDead(float) {
    // Lunging enemies give up their body here; striking ones did at the strike.
    if (body->IsEnabled()) body->SetEnabled(false);
    EnemyStopAction();
    EnemyDeadAnimation();
    unschedule(kUpdateKey);
}
