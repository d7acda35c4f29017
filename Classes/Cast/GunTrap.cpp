/*
 * Fires balls on a timer and tests each one, every frame, against the hero and the platforms.
 * ActiveTrap puts a ball both in the world layer and in m_balls; a burst or the end of its flight
 * takes it out of both through SpriteMoveFinished. Index 0 of m_balls is a placeholder, so the
 * loops start at 1. The hero and platform pointers are set after creation, and until then the
 * matching check does nothing. A kill marks the hero dead at once and leaves the death animation
 * to MCDead, 0.1 s later.
 */
#include "GunTrap.h"

#include <cmath>

#include "AudioManager.h"
#include "GameDataLocal.h"
#include "MainCharacter.h"
#include "Platform.h"
#include "TrapArt.h"
#include "engine/actions/Actions.h"

namespace {
// The ball lies below the barrel and the barrel below the base, so a new ball comes out from
// behind the barrel.
constexpr int kZBase = 1400;
constexpr int kZBarrel = 1399;
constexpr int kZBall = 1398;
constexpr int kZEffect = 1400;
constexpr float kArtScale = 0.7f;
constexpr float kBarrelDrop = 0.2f;   // of the base's unscaled height
constexpr float kBallScale = 0.5f;
constexpr float kBurstScale = 0.3f;
constexpr float kTrailGravity = 4000.0f;
constexpr float kTrailAngle = 180.0f;
constexpr float kTrailLife = 0.05f;
constexpr float kShieldDelay = 0.05f;
// For the 0.05 s between losing the shield and losing the flag the hero still counts as shielded,
// so another ball that hits him then does not kill him.
constexpr float kShieldFlagDelay = 0.1f;
constexpr float kDeathDelay = 0.1f;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr const char* kFire = "GunFire";
constexpr const char* kWithHero = "TrapUpdateWithMC";
constexpr const char* kWithPlatforms = "TrapUpdateWithPlat";
}  // namespace

float GunTrap::FiringPeriod(int worldID) { return worldID == 0 ? 3.0f : 2.0f; }

// The gun is autoreleased and not added to the layer here, so the caller must attach or retain it.
// Base and barrel belong to the world layer, and ActiveTrap reads the barrel's position at each
// shot.
GunTrap* GunTrap::create(engine::Node* worldLayer, float x, float y, float degree) {
    auto* gun = new GunTrap();
    gun->autorelease();
    gun->m_worldLayer = worldLayer;
    gun->m_degree = degree;
    gun->m_base = TrapArt::FrameSprite("GunTrap_1.png");
    gun->m_base->setScale(kArtScale);
    gun->m_base->setPosition(x, y);
    worldLayer->addChild(gun->m_base, kZBase);
    gun->m_barrel = TrapArt::FrameSprite("GunTrap_2.png");
    // Moves the pivot to three quarters of the barrel's length, so it turns about a point near its
    // right end.
    gun->m_barrel->setAnchorPoint(engine::Vec2(0.75f, 0.5f));
    gun->m_barrel->setRotation(degree);
    gun->m_barrel->setScale(kArtScale);
    gun->m_barrel->setPosition(x, y - kBarrelDrop * gun->m_base->getContentSize().height);
    worldLayer->addChild(gun->m_barrel, kZBarrel);
    gun->m_balls.pushBack(engine::Sprite::create());  // the placeholder
    // The world is read once, so its ID must be set before the gun is made.
    const float period = FiringPeriod(GameDataLocal::sharedGameDataLocal()->GetWorldID());
    gun->schedule([gun](float dt) { gun->GunFire(dt); }, period, kFire);
    gun->schedule([gun](float dt) { gun->TrapUpdateWithMC(dt); }, kWithHero);
    gun->schedule([gun](float dt) { gun->TrapUpdateWithPlat(dt); }, kWithPlatforms);
    return gun;
}

GunTrap::~GunTrap() {
    // The scheduled lambdas hold a bare pointer to the gun and must not outlive it.
    unschedule(kFire);
    unschedule(kWithHero);
    unschedule(kWithPlatforms);
    // A ball's flight ends with a call back into the gun.
    for (size_t i = 1; i < m_balls.size(); ++i) m_balls.at(i)->stopAllActions();
    m_balls.clear();
}

void GunTrap::GunFire(float) { ActiveTrap(); }

void GunTrap::ActiveTrap() {
    AudioManager::playSound("Sound/khi_canon_ban.ogg");
    // Rotation is clockwise in degrees while cos and sin count counterclockwise, hence the minus.
    // At 90 degrees along is (0, -1), so the ball starts 100 points above the barrel and flies up.
    const float phi = -m_degree * kDegreesToRadians;
    const engine::Vec2 along(std::cos(phi), std::sin(phi));
    engine::Sprite* ball = TrapArt::FrameSprite("GunTrap_3.png");
    ball->setScale(kBallScale);
    ball->setRotation(m_degree);
    ball->setPosition(m_barrel->getPosition() - along * kMuzzle);
    m_worldLayer->addChild(ball, kZBall);
    m_balls.pushBack(ball);

    engine::Node* trail =
        TrapArt::CreateTrail("GunTrap/particle_texture1.plist", true, kTrailAngle, along * kTrailGravity, kTrailLife);
    trail->setPosition(0, 0);
    // The trail inherits the ball's rotation. Turning it back by the same angle keeps its axes in
    // line with the layer's, in which the gravity vector was worked out.
    trail->setRotation(-m_degree);
    ball->addChild(trail);

    // 4000 points in 4 s is 1000 points a second, about 17 points a frame at 60 frames a second.
    ball->runAction(engine::Sequence::create(engine::MoveBy::create(kFlightSeconds, along * -kFlightDistance),
                                             engine::CallFuncN::create([this](engine::Node* n) {
                                                 SpriteMoveFinished(n);
                                             })));
}

void GunTrap::SpriteMoveFinished(engine::Node* ball) {
    // Leaving the list and the parent may drop the last references, so the ball is held until both
    // are done.
    ball->retain();
    for (size_t i = 1; i < m_balls.size(); ++i) {
        if (m_balls.at(i) == ball) {
            m_balls.erase(i);
            break;
        }
    }
    ball->removeFromParent();
    ball->release();
}

// Measures between the two node positions and includes the limit: a ball at (0, 0) hits a hero at
// (30, 40), exactly 50 points away. Both points must be in the same coordinate space.
bool GunTrap::CheckContactWithMC(const engine::Vec2& ball, const engine::Vec2& hero) {
    return ball.distance(hero) <= kReach;
}

// Only the ball's position counts, not its size, and the platform's edges belong to it.
bool GunTrap::CheckContactWithPlat(const Platform* platform, const engine::Vec2& point) {
    return platform->m_left <= point.x && point.x <= platform->m_right && platform->m_bottom <= point.y &&
           point.y <= platform->m_top;
}

// Takes the ball out of m_balls, so a caller looping over the list must step its index back.
void GunTrap::Burst(engine::Node* ball) {
    engine::Node* burst = TrapArt::CreateEffect("GunTrap/Explosion.plist", true);
    burst->setPosition(ball->getPosition());
    burst->setScale(kBurstScale);
    m_worldLayer->addChild(burst, kZEffect);
    SpriteMoveFinished(ball);
}

void GunTrap::TrapUpdateWithMC(float) {
    if (!m_hero) return;
    for (size_t i = 1; i < m_balls.size(); ++i) {
        engine::Sprite* ball = m_balls.at(i);
        // A ball that has lost its parent some other way is just dropped from the list. The return
        // leaves the remaining balls for the next frame.
        if (!ball->getParent()) {
            m_balls.erase(i);
            return;
        }
        if (m_hero->isDead || !CheckContactWithMC(ball->getPosition(), m_hero->getPosition())) continue;
        Burst(ball);
        --i;  // the next ball took this one's place
        if (m_hero->isShielded) {
            scheduleOnce([this](float dt) { TakeDownShield(dt); }, kShieldDelay, "TakeDownShield");
            scheduleOnce([this](float dt) { ChangeFlagHaveShield(dt); }, kShieldFlagDelay, "ChangeFlagHaveShield");
            continue;
        }
        m_hero->setTag(HeroState::Dead);
        scheduleOnce([this](float dt) { MCDead(dt); }, kDeathDelay, "MCDead");
        // Balls already in flight are no longer tested and simply finish their flight.
        unschedule(kFire);
        unschedule(kWithHero);
        unschedule(kWithPlatforms);
        // Set now and not in MCDead, so that other traps which check isDead leave him alone during
        // the delay.
        m_hero->isDead = true;
        return;
    }
}

void GunTrap::TrapUpdateWithPlat(float) {
    if (!m_platforms) return;
    // The platform at index 0 is skipped, as with the balls.
    for (size_t p = 1; p < m_platforms->size(); ++p) {
        const Platform* platform = m_platforms->at(p);
        for (size_t i = 1; i < m_balls.size(); ++i) {
            engine::Sprite* ball = m_balls.at(i);
            if (!CheckContactWithPlat(platform, ball->getPosition())) continue;
            Burst(ball);
            // The index is at least 1 here, so stepping back cannot wrap below zero.
            --i;
        }
    }
}

// Runs after a delay through a bare pointer, so the hero must still exist by then.
void GunTrap::TakeDownShield(float) { m_hero->RemoveActionFromStack(StackAction::Defence); }

void GunTrap::ChangeFlagHaveShield(float) { m_hero->isShielded = false; }

void GunTrap::MCDead(float) {
    m_hero->setTag(HeroState::Dead);
    // Has to come before DeadAnimation, or it would stop the animation just started.
    m_hero->stopAllActions();
    m_hero->DeadAnimation(m_hero);
    m_hero->ClearAllStackAction();
    unschedule(kWithHero);
    unschedule(kFire);
    m_killed = true;
}
