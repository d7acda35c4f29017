/*
 * Implements the shared half of the fight between an enemy and the hero. Create must come first,
 * since it stores the objects the other methods use, and EnableUpdateEnemy then starts the
 * per-frame behaviour that a derived class supplies. That behaviour can draw on the facing and
 * range tests and on the strike, walk and death steps here. Delayed steps run as named timers on
 * the enemy's own node, even those that act on the hero, so the enemy has to outlive them.
 */
#include "Enemy.h"

#include <cmath>
#include <cstdint>

#include "MainCharacter.h"
#include "MyContactListener.h"
#include "engine/actions/Actions.h"

namespace {

constexpr float kStrikeRangeMetres = 4.5f;
constexpr float kStrikeRangeFromBehindMetres = 3.5f;
constexpr float kStrikeMinimumMetres = 1.0f;
constexpr float kHeroGravityScale = 5.0f;
constexpr float kHeroWalkSpeed = 2.5f;
constexpr float kTouchAnimationDelay = 0.1f;
constexpr float kTouchWinDelay = 0.45f;

constexpr uint16_t kCategoryEnemy = 0x0020;
// 0x0053 holds neither 0x0004 nor 0x0020, so the solid circle passes through the hero and other
// enemies. It does hold 0x0002, the category of the door bodies.
constexpr uint16_t kEnemyMask = 0x0053;
constexpr uint16_t kCategorySensor = 0x0040;
constexpr uint16_t kCategoryHero = 0x0004;

}  // namespace

const char* const Enemy::kUpdateKey = "EnemyUpdate";

void Enemy::Create(b2World* world, engine::Sprite* pictureSprite, MyContactListener* contacts, b2Body* heroBody,
                   MainCharacter* hero, bool toRight) {
    _world = world;
    picture = pictureSprite;
    _contacts = contacts;
    _heroBody = heroBody;
    _hero = hero;
    directionToRight = toRight;
    typeCode = kUnsetTypeCode;
    enemyDead = false;
    attacking = false;
    picture->setTag(EnemyState::Walking);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.fixedRotation = true;
    def.gravityScale = 5;
    def.position.Set(picture->getPositionX() / kPixelsPerMetre, picture->getPositionY() / kPixelsPerMetre);
    // The body carries the picture, not this enemy; whoever reads the pointer back must cast it to
    // the sprite type.
    def.userData.pointer = reinterpret_cast<uintptr_t>(picture);
    body = world->CreateBody(&def);

    b2CircleShape solidShape;
    // Half the scaled picture height in metres: 96 points give a radius of 1.5.
    solidShape.m_radius = picture->getBoundingBox().size.height / 2 / kPixelsPerMetre;
    b2FixtureDef solid;
    solid.shape = &solidShape;
    solid.density = 5;
    solid.friction = 0;
    solid.restitution = 0;
    solid.filter.categoryBits = kCategoryEnemy;
    solid.filter.maskBits = kEnemyMask;
    solid.filter.groupIndex = 0;
    body->CreateFixture(&solid);

    b2CircleShape detectorShape;
    detectorShape.m_radius = _kind.detectorRadius;
    b2FixtureDef detector;
    detector.shape = &detectorShape;
    // A sensor reports contacts without pushing anything, and its mask limits those contacts to
    // the hero. With density 0 it adds no mass to the body.
    detector.isSensor = true;
    detector.density = 0;
    detector.friction = 0.2f;
    detector.restitution = 0;
    detector.filter.categoryBits = kCategorySensor;
    detector.filter.maskBits = kCategoryHero;
    detector.filter.groupIndex = 0;
    body->CreateFixture(&detector);
}

void Enemy::EnableUpdateEnemy() {
    schedule([this](float dt) { EnemyUpdate(dt); }, kUpdateKey);
}

void Enemy::After(float seconds, const char* key, const std::function<void()>& callback) {
    if (isScheduled(key)) return;
    scheduleOnce([callback](float) { callback(); }, seconds, key);
}

bool Enemy::CheckRange(float a, float b) { return std::fabs(a - b) <= kSameLevelPoints; }

bool Enemy::FacesRight() const { return picture && picture->getScaleX() > 0; }
bool Enemy::HeroFacesRight() const { return _hero->getScaleX() > 0; }
bool Enemy::SameFacing() const { return FacesRight() == HeroFacesRight(); }

// When both stand at the same x this is false whichever way he looks; FacesHero behaves alike.
bool Enemy::HeroFacesEnemy() const {
    const float x = picture->getPositionX();
    const float heroX = _hero->getPositionX();
    return (!HeroFacesRight() && x < heroX) || (HeroFacesRight() && x > heroX);
}

bool Enemy::FacesHero() const {
    const float x = picture->getPositionX();
    const float heroX = _hero->getPositionX();
    return (FacesRight() && heroX > x) || (!FacesRight() && heroX < x);
}

float Enemy::HeroDxMetres() const {
    return std::fabs(picture->getPositionX() - _hero->getPositionX()) / kPixelsPerMetre;
}

bool Enemy::OnHeroLevel() const { return CheckRange(picture->getPositionY(), _hero->getPositionY()); }

// The shorter range applies when the enemy has its back to the hero. An enemy at x 100 looking
// left with the hero at 200 gives 3.5 m, or 112 points; looking right it gives 4.5 m, or 144
// points.
float Enemy::StrikeRangeMetres() const {
    const float x = picture->getPositionX();
    const float heroX = _hero->getPositionX();
    const bool behind = (heroX > x && !FacesRight()) || (heroX < x && FacesRight());
    return behind ? kStrikeRangeFromBehindMetres : kStrikeRangeMetres;
}

// Both distance limits are inclusive, so a hero closer than 1 m (32 points) cannot strike.
// Digging, drilling and climbing also rule it out.
bool Enemy::HeroCanStrike(float dx) const {
    const int state = _hero->getTag();
    const bool busy = state == HeroState::Digging || state == HeroState::Drilling || state == HeroState::Climbing;
    return dx >= kStrikeMinimumMetres && dx <= StrikeRangeMetres() &&
           _hero->CheckActionAvailable(StackAction::Attack) && OnHeroLevel() && !busy && HeroFacesEnemy() &&
           !_hero->isDead;
}

void Enemy::Turn() { picture->setScaleX(-picture->getScaleX()); }

void Enemy::SetVelocity(float vx, float vy) { body->SetLinearVelocity(b2Vec2(vx, vy)); }

void Enemy::RunFrames(const EnemyFrames& frames, bool forever) {
    // The cast gives both branches of the conditional a common type. Actions already running on
    // the picture are not stopped, so a caller that wants to replace them calls EnemyStopAction
    // first.
    engine::Action* action =
        forever ? static_cast<engine::Action*>(MainCharacter::CreateFrameAnimationForever(
                      frames.format, frames.first, frames.last, frames.secondsPerFrame))
                : MainCharacter::CreateFrameAnimation(frames.format, frames.first, frames.last, frames.secondsPerFrame);
    if (action) picture->runAction(action);
}

void Enemy::EnemyStandbyAnimation() { RunFrames(_kind.walk, true); }

void Enemy::EnemyStopAction() { picture->stopAllActions(); }

void Enemy::HeroStrikes() {
    _hero->setTag(HeroState::Attacking);
    _heroBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(_hero);
    _heroBody->SetLinearVelocity(b2Vec2(0, 0));
    // Must come before AttackAnimation, or it would stop the attack as well.
    _hero->stopAllActions();
    _hero->AttackAnimation(_hero);
    _hero->RemoveActionFromStack(StackAction::Attack);
}

// The hero is tagged Dead at once, but isDead stays false until `deadDelay` has passed. In between
// come his death frames at 0.1 s and the enemy's win pose at 0.45 s. Ending the per-frame timer
// keeps this enemy from acting on him again meanwhile.
void Enemy::TouchKill(float deadDelay) {
    _hero->stopAllActions();
    _hero->setTag(HeroState::Dead);
    After(kTouchAnimationDelay, "MCDeadAnimationAfterTime", [this] { MCDeadAnimationAfterTime(0); });
    After(kTouchWinDelay, "EnemyWinAction", [this] { EnemyWinAction(0); });
    After(deadDelay, "MCDead", [this] { MCDead(0); });
    unschedule(kUpdateKey);
}

void Enemy::AutoWalk(float) {
    if (_hero->isDead) return;
    // Gravity below the normal 5 is taken as an open umbrella, which is removed before he walks
    // on.
    if (_heroBody->GetGravityScale() < kHeroGravityScale) {
        _hero->RemoveActionFromStack(StackAction::Umbrella);
        _heroBody->SetGravityScale(kHeroGravityScale);
    }
    _hero->canTakeIcon = true;
    WalkAnimation();
    // The compare is exact: at a scale other than 1 or -1 the walk frames play, but speed and tag
    // stay as they were.
    if (_hero->getScaleX() == 1.0f) {
        _heroBody->SetLinearVelocity(b2Vec2(kHeroWalkSpeed, 0));
        _hero->setTag(HeroState::Walking);
    } else if (_hero->getScaleX() == -1.0f) {
        _heroBody->SetLinearVelocity(b2Vec2(-kHeroWalkSpeed, 0));
        _hero->setTag(HeroState::Walking);
    }
}

void Enemy::WalkAnimation() {
    if (engine::Action* walk =
            MainCharacter::CreateFrameAnimationForever("Walk%d.png", 1, 8, _kind.heroWalkFrameSeconds)) {
        _hero->runAction(walk);
    }
}

void Enemy::MCDeadAnimationAfterTime(float) {
    // Facing is read when the timer fires, not when the blow fell. Looking the same way means that
    // he was hit from behind.
    if (SameFacing()) {
        _hero->DeadAnimationFromBehind();
    } else {
        _hero->DeadAnimation(_hero);
    }
}

void Enemy::MCDead(float) {
    _hero->isDead = true;
    _heroBody->SetFixedRotation(true);
    // Only the sideways speed is cleared, so a hero killed in the air goes on falling.
    _heroBody->SetLinearVelocity(b2Vec2(0, _heroBody->GetLinearVelocity().y));
    _hero->ClearAllStackAction();
}

// Removes the shield from the action stack only. The isShielded flag is cleared separately by
// ChangeFlagHaveShield, so one can be gone while the other remains.
void Enemy::TakeDownShield(float) { _hero->RemoveActionFromStack(StackAction::Defence); }

void Enemy::ChangeFlagHaveShield(float) { _hero->isShielded = false; }

void Enemy::EnemyWinAction(float) {
    picture->setTag(EnemyState::Standing);
    // The walk loop has to stop before the win frames start, since RunFrames adds to what is
    // running.
    EnemyStopAction();
    Enemy1WinAction();
}

void Enemy::Enemy1WinAction() {
    SetVelocity(0, 0);
    EnemyWinAnimation();
}

void Enemy::EnemyWinAnimation() { RunFrames(_kind.win, true); }

void Enemy::EnemyDeadAnimation() {
    // Both flags are set before the frames run, so they hold even if no animation could be made.
    // The body and the per-frame timer are left alone here.
    enemyDead = true;
    killed = true;
    RunFrames(_kind.getHit, false);
}
