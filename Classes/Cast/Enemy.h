// What every enemy shares, whatever its variant: the invisible node that owns
// the enemy's timers (a child of the play scene's layer, so they run), the
// picture the play scene makes and hands over (a child of the world layer;
// its horizontal scale sign is the facing, its tag the state), the physics
// body with its solid circle and its detector, and the parts of the fight that
// are the same for all twelve kinds: the hero's strike on his side, his walk
// afterwards, his death sequence, the shield taken by a blow, and the enemy's
// win pose. The variants (LungingEnemy, StrikingEnemy, ShooterEnemy) add the
// per-frame behaviour; the kind's row (EnemyKind) gives the numbers.
//
// Each frame the enemy walks the play scene's list of *every* touching fixture
// pair (not only its own): each pair with a sensor in it runs the distance
// checks once more. Distances are measured between the picture and the hero
// sprite (points), heights of the two compared with CheckRange (same level
// when they differ by at most 64 points).
//
// Timers are one-shot callbacks on this node, named after their effect. A
// timer asked for again while it is still pending keeps its first time, so a
// blow repeated every frame takes the shield when the first one says.
//
// Lifetime: the enemy and its picture live as long as the level's scene; the
// hero, his body, the world and the contact listener are the scene's and
// outlive every timer (the scene's exit stops them). Callers must not delete
// the body; the world owns it.
#pragma once

#include <box2d/box2d.h>

#include <functional>
#include <string>

#include "EnemyKind.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Sprite.h"

class MainCharacter;
class MyContactListener;
class Platform;

namespace EnemyState {
constexpr int Standing = 5;
constexpr int Walking = 6;
constexpr int Attacking = 11;
}  // namespace EnemyState

class Enemy : public engine::Sprite {
public:
    static constexpr float kPixelsPerMetre = 32.0f;
    static constexpr float kSameLevelPoints = 64.0f;
    static constexpr int kUnsetTypeCode = 88888;

    const char* getTypeName() const override { return _kind.name; }
    const EnemyKind& Kind() const { return _kind; }

    // Stores the scene's objects, clears the flags, sets the picture's state
    // and builds the body. The limits are 0 until the scene sets them.
    virtual void Create(b2World* world, engine::Sprite* picture, MyContactListener* contacts, b2Body* heroBody,
                        MainCharacter* hero, bool directionToRight);
    // The play scene's platform list (shooters test their projectiles against it).
    void SetPlatforms(engine::RefVector<Platform>* platforms) { _platforms = platforms; }
    // Starts the per-frame behaviour.
    virtual void EnableUpdateEnemy();
    virtual void EnemyUpdate(float dt) = 0;

    void EnemyStandbyAnimation();
    void EnemyStopAction();
    static bool CheckRange(float a, float b);

    // The hero's side of a strike and his walk afterwards.
    void AutoWalk(float dt);
    void WalkAnimation();
    // The hero's death, driven by the killing enemy's timers.
    virtual void MCDeadAnimationAfterTime(float dt);
    void MCDead(float dt);
    void TakeDownShield(float dt);
    void ChangeFlagHaveShield(float dt);
    void EnemyWinAction(float dt);
    void Enemy1WinAction();
    void EnemyWinAnimation();
    void EnemyDeadAnimation();

    // ---- state, read by the play scene, the host and tests
    b2Body* body = nullptr;
    engine::Sprite* picture = nullptr;
    float leftLimit = 0;   // points
    float rightLimit = 0;
    engine::Node* worldLayer = nullptr;
    int typeCode = kUnsetTypeCode;
    bool directionToRight = false;
    bool enemyDead = false;   // true: it no longer attacks
    bool attacking = false;   // an attack is under way
    bool killed = false;      // the hero's strike killed it (its get-hit frames ran)

    bool FacesRight() const;
    // The key of the per-frame behaviour's timer.
    static const char* const kUpdateKey;

protected:
    explicit Enemy(const EnemyKind& kind) : _kind(kind) {}

    // Runs `callback` once after `seconds`, unless a timer of that name is
    // already pending (then the earlier one keeps its time).
    void After(float seconds, const char* key, const std::function<void()>& callback);
    void Turn();
    void SetVelocity(float vx, float vy);
    // The enemy and the hero face the same way: a blow from behind.
    bool SameFacing() const;
    bool HeroFacesRight() const;
    // The hero faces the enemy / the enemy faces the hero.
    bool HeroFacesEnemy() const;
    bool FacesHero() const;
    // The hero's strike range: 4.5 m, 3.5 m when he comes from behind.
    float StrikeRangeMetres() const;
    // Whether the hero can strike this enemy now (range, action 11, level,
    // state, facing, alive); `dx` in metres.
    bool HeroCanStrike(float dxMetres) const;
    // The hero's side of a strike: he stops, plays his attack, loses one attack.
    void HeroStrikes();
    // The hero dies by touch: `deadDelay` is the dead flag's delay.
    void TouchKill(float deadDelay);
    // A frame loop or a single run of the kind's frames on the picture.
    void RunFrames(const EnemyFrames& frames, bool forever);
    // Horizontal distance to the hero, metres.
    float HeroDxMetres() const;
    bool OnHeroLevel() const;

    const EnemyKind& _kind;
    b2World* _world = nullptr;
    MyContactListener* _contacts = nullptr;
    b2Body* _heroBody = nullptr;
    MainCharacter* _hero = nullptr;
    engine::RefVector<Platform>* _platforms = nullptr;
};
