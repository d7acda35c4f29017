// The per-frame update of the play scene and the hero's movement rules: the
// physics step, the contact rules between the hero and the terrain, walking
// and running speeds, the turn at walls, climbing, the umbrella at marked
// edges, fatal falls and landings, and the action functions the icons call.
//
// Positions are the sprites' (design pixels), velocities the hero body's
// (metres per second). The hero's sprite follows his body only in the
// body-placing step, after the contact rules, so the rules see where he was
// at the end of the previous frame. That matters for the jump: in the frame
// after the impulse he is still where he jumped, so the jump landing rule
// does not mistake the ground he leaves for a landing.
#include <cstdint>
#include <string>

#include "AudioManager.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "MyContactListener.h"
#include "Platform.h"
#include "engine/base/Log.h"
#include "engine/text/Label.h"

namespace {

constexpr float kWalkSpeed = 2.5f;       // metres per second: 80 pixels per second
constexpr float kRunSpeed = 4.6875f;     // 150 pixels per second
constexpr float kWalkPixels = 80.0f;
constexpr float kRunPixels = 150.0f;
constexpr float kFatalFallSpeed = -18.5f;
constexpr float kGoalReachPixels = 20.0f;
constexpr float kHeroLabelAbove = 70.0f;
constexpr float kRadiansToClockwiseDegrees = -57.29578f;
constexpr int kChainTag = 100;           // claw head and chain links turn with their bodies
constexpr float kJumpSideImpulse = 70.0f;
constexpr float kJumpRiseFactor = 19.0f / 1.6666666666666667f;  // impulse per kilogram: 11.4 m/s
constexpr int kStopCountDownSeconds = 8;
constexpr float kGameOverDelay = 0.7f;
constexpr float kLandingWalkDelay = 0.3f;
constexpr float kUmbrellaLandingWalkDelay = 0.45f;
constexpr float kUmbrellaFallDelay = 0.4f;
constexpr float kDeadGravityDelay = 0.01f;
constexpr float kClimbEndGravityDelay = 0.2f;
constexpr float kUmbrellaGravityScale = 1.5f;
constexpr float kHeroGravityScale = 5.0f;
constexpr float kClimbAbovePlatform = 10.0f;
const b2Vec2 kGravity(0.0f, -5.0f);

// Timer keys on the scene, and sounds: strings made once, so that setting a
// timer or playing a sound in play builds none.
const std::string kAutoWalk = "AutoWalk";
const std::string kCountDownForStop = "CountDownForStopAction";
const std::string kEndOfClimb = "EndOfClimbAction";
const std::string kChangeGravity = "ChangeGravity";
const std::string kFallingWithUmbrella = "FallingWithUmbrella";
const std::string kDeathSound = "Sound/MC_bi_chet.ogg";
const std::string kUmbrellaLandingSound = "Sound/MC_dap_xuong_bang_du.ogg";

// The tags the turn rule leaves alone: he is climbing, standing, digging,
// drilling, clawing, attacking, dead or counting down a stop.
bool mayTurn(int tag) {
    switch (tag) {
    case HeroState::Climbing:
    case HeroState::Stopped:
    case HeroState::Digging:
    case HeroState::Drilling:
    case HeroState::Clawing:
    case HeroState::Attacking:
    case HeroState::Dead:
    case HeroState::StopCountdown:
        return false;
    default:
        return true;
    }
}

// ---- small helpers on the hero

bool facesRight(const MainCharacter* hero) { return hero->getScaleX() > 0; }

void faceRight(MainCharacter* hero) { hero->setScaleX(1.0f); }
void faceLeft(MainCharacter* hero) { hero->setScaleX(-1.0f); }

// Every velocity change also points the body back at the hero's sprite.
void setHeroVelocity(b2Body* body, MainCharacter* hero, float vx, float vy) {
    body->SetLinearVelocity(b2Vec2(vx, vy));
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(hero);
}

// `speed` in the direction he faces.
float facingSpeed(const MainCharacter* hero, float speed) { return facesRight(hero) ? speed : -speed; }

// A contact pair concerns a piece when it joins the piece's fixture and the
// hero's main circle, in either order.
bool concerns(const b2Fixture* a, const b2Fixture* b, const Platform* platform, const b2Fixture* heroFixture) {
    return (a == platform->m_fixture && b == heroFixture) || (b == platform->m_fixture && a == heroFixture);
}

// The hero stands on the piece's top: his centre is over it and one of his
// contacts with it pushes him up. A side contact (brushing a wall's face, a
// corner he walks off) does not count.
bool standsOnTop(b2Body* heroBody, const engine::Vec2& heroAt, const Platform* platform) {
    if (!platform->m_fixture || heroAt.x < platform->m_left || heroAt.x > platform->m_right) return false;
    const b2Body* piece = platform->m_fixture->GetBody();
    for (b2ContactEdge* edge = heroBody->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (edge->other != piece || !contact->IsTouching()) continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // The normal points from fixture A to fixture B.
        const float up = contact->GetFixtureA()->GetBody() == piece ? manifold.normal.y : -manifold.normal.y;
        if (up >= 0.5f) return true;
    }
    return false;
}

}  // namespace

// ---- the per-frame update ------------------------------------------------

void HelloWorld::update(float) {
    if (!m_world || !m_hero || !m_heroBody) return;
    m_world->Step(kStepSeconds, kVelocityIterations, kPositionIterations);

    if (m_tutorial) CheckTutorial();

    const engine::Vec2 heroAt = m_hero->getPosition();
    if (m_heroLabel) m_heroLabel->setPosition(heroAt.x, heroAt.y + kHeroLabelAbove);

    if (!m_fatalFall && m_heroBody->GetLinearVelocity().y < kFatalFallSpeed &&
        !m_hero->CheckActionAvailable(StackAction::Umbrella)) {
        m_fatalFall = true;
        AudioManager::playSound(kDeathSound);
    }

    if (heroAt.distance(m_endPoint) <= kGoalReachPixels) {
        WinGame();
        return;
    }

    if (m_hero->isDead && m_deathHandled < 1) {
        AudioManager::playSound(kDeathSound);
        ++m_deathHandled;
        m_hero->ClearAllStackAction();
        ScheduleCheckGameOver(kGameOverDelay);
        return;
    }

    if (!m_hero->isDead && OutOfTheWorld(heroAt)) {
        KillHeroAtLanding();
        return;
    }

    for (size_t i = 1; i < m_platforms.size(); ++i) {
        Platform* platform = m_platforms.at(i);
        if (!platform->m_falling || !platform->m_fixture) continue;
        const b2Vec2 at = platform->m_fixture->GetBody()->GetPosition();
        platform->setPosition(platform->PicturePosition(engine::Vec2(at.x * kPixelsPerMetre, at.y * kPixelsPerMetre)));
    }

    if (m_hero->getTag() == HeroState::Dead) {
        setHeroVelocity(m_heroBody, m_hero, 0, -5);
        scheduleOnce([this](float dt) { ChangeGravity(dt); }, kDeadGravityDelay, kChangeGravity);
        unschedule(kEndOfClimb);
    }
    if (m_hero->getTag() == HeroState::Attacking) StopCountDownForStopAction();

    if (!ApplyContactRules()) return;

    if (!m_hero->CheckActionAvailable(StackAction::Defence) && m_shieldUp) CheckAndTakeDownShield(0);

    PlaceBodiesAndKeepPace();
    CheckCollision();
    KeepLyingIconsOnTheirPieces();
    CheckAndRunAction(0);
}

bool HelloWorld::ApplyContactRules() {
    if (!m_contactListener) return true;
    // Every contact meets every piece in turn. Outside a claw only a pair
    // with the hero's circle can concern a piece, so the other pairs are
    // passed over without meeting any: the same rules run in the same order,
    // and the cost follows the hero's few contacts, not the level's size.
    // A rule may change the contact list under the loop (a cut piece, a
    // death), so each pair is judged as it stands when its turn comes.
    const std::vector<MyContact>& contacts = m_contactListener->_contacts;
    for (size_t c = 0; c < contacts.size(); ++c) {
        const bool clawing = m_hero->getTag() == HeroState::Clawing;
        if (!clawing && contacts[c].fixtureA != m_heroFixture && contacts[c].fixtureB != m_heroFixture) continue;
        for (size_t p = 1; p < m_platforms.size() && c < contacts.size(); ++p) {
            if (!ApplyContactRule(contacts[c].fixtureA, contacts[c].fixtureB, m_platforms.at(p))) return false;
        }
    }
    return true;
}

bool HelloWorld::ApplyContactRule(b2Fixture* fixtureA, b2Fixture* fixtureB, Platform* platform) {
    MainCharacter* hero = m_hero;
    if (hero->getTag() == HeroState::Clawing) {
        hero->canTakeIcon = false;
        ClawContactRule(fixtureA, fixtureB, platform);
    }
    if (!concerns(fixtureA, fixtureB, platform, m_heroFixture)) return true;

    const engine::Vec2 at = hero->getPosition();
    const engine::Rect box = hero->getBoundingBox();
    const float heroHeight = box.size.height;

    if (m_fatalFall) {
        KillHeroAtLanding();
        return false;
    }

    if (hero->getTag() == HeroState::Clawing) setHeroVelocity(m_heroBody, hero, 0, 0);

    if (platform->m_falling && platform->m_left < at.x && at.x < platform->m_right) {
        for (MovingPlat& record : m_movingPlats) {
            if (record.getPlatform() != platform || record.isDropped()) continue;
            record.setDropped(true);
            ScheduleDropMovingPlat();
        }
    }

    // Walking off a marked edge: the fall may open the umbrella.
    const float aboveTop = at.y - platform->m_top;
    const bool besideTop = aboveTop > 0 && aboveTop <= heroHeight;
    const bool offRight = at.x > platform->m_right && platform->m_needUmbrellaRight && facesRight(hero);
    const bool offLeft = at.x < platform->m_left && platform->m_needUmbrellaLeft && !facesRight(hero);
    if (besideTop && (offRight || offLeft)) {
        hero->takeOffHeight = platform->m_top;
        m_edgeFall = true;
        if (hero->CheckActionAvailable(StackAction::Umbrella)) {
            hero->canTakeIcon = false;
            hero->setTag(HeroState::Umbrella);
            m_heroBody->SetGravityScale(kUmbrellaGravityScale);
            setHeroVelocity(m_heroBody, hero, offRight ? 1.25f : -1.25f, 4.0f);
            hero->stopAllActions();
            PrepareUmbrella();
            scheduleOnce([this](float dt) { FallingWithUmbrella(dt); }, kUmbrellaFallDelay, kFallingWithUmbrella);
        }
    }

    // The umbrella closes when he stands on a top, whatever its height, and
    // never at a side contact (a wall's face he brushes on the way down).
    const bool umbrellaLanding = hero->getTag() == HeroState::Umbrella && standsOnTop(m_heroBody, at, platform);
    const bool lowerLanding = hero->getTag() != HeroState::Umbrella && platform->m_top < hero->takeOffHeight;
    if (m_edgeFall && (umbrellaLanding || lowerLanding)) {
        hero->landingHeight = platform->m_top;
        if (umbrellaLanding) {
            unschedule(kFallingWithUmbrella);
            m_edgeFall = false;
            m_heroBody->SetGravityScale(kHeroGravityScale);
            hero->setTag(HeroState::Stopped);
            setHeroVelocity(m_heroBody, hero, 0, 0);
            hero->stopAllActions();
            EndUmbrella();
            hero->RemoveActionFromStack(StackAction::Umbrella);
            AudioManager::playSound(kUmbrellaLandingSound);
            scheduleOnce([this](float dt) { AutoWalk(dt); }, kUmbrellaLandingWalkDelay, kAutoWalk);
            hero->takeOffHeight = platform->m_top;
        } else if (hero->isTeleporting) {
            m_edgeFall = false;
            hero->takeOffHeight = platform->m_top;
        } else if (!hero->CheckDeadCauseDrop(heroHeight)) {
            // A drop too deep keeps its take-off height; the fall speed judges it.
            hero->takeOffHeight = platform->m_top;
        }
    }

    const bool besideClimbable =
        platform->m_climbable && (at.x < platform->m_left || at.x > platform->m_right) && box.getMaxY() < platform->m_top;
    if (besideClimbable && m_climbPending && hero->CheckActionAvailable(StackAction::Climb) &&
        hero->ActionPriorityClimbOrDig() == StackAction::Climb && hero->getTag() != HeroState::Clawing) {
        hero->setTag(HeroState::Climbing);
        m_climbTarget = platform->m_top + heroHeight / 2 + kClimbAbovePlatform;
        if (m_heroFixture) m_heroFixture->GetShape()->m_radius = box.size.width / 2 / kPixelsPerMetre;
        ClimbAction();
        hero->stopAllActions();
        ClimbAnimation();
        schedule([this](float dt) { EndOfClimbAction(dt); }, kEndOfClimb);
    }

    // A slide back down after a stopped climb ends at the first piece that is
    // not a wall, or on the top of any piece, a wall's included: he always
    // walks on with gravity back.
    if (m_climbAborted && (!platform->m_wall || standsOnTop(m_heroBody, at, platform))) {
        setHeroVelocity(m_heroBody, hero, facingSpeed(hero, kWalkSpeed), 0);
        hero->setTag(HeroState::Walking);
        m_world->SetGravity(kGravity);
        hero->stopAllActions();
        WalkAnimation();
        m_climbAborted = false;
        hero->RemoveActionFromStack(StackAction::Climb);
    }

    if (!DigAndDrillContactRules(platform)) return false;

    if (at.x != m_jumpStart.x && !hero->isDead && hero->getTag() == HeroState::Jumping) {
        hero->landingHeight = at.y - heroHeight / 2;
        if (hero->CheckDeadCauseDrop(heroHeight)) {
            KillHeroAtLanding();
            return false;
        }
        const float vx = m_heroBody->GetLinearVelocity().x;
        if (vx < 0) {
            setHeroVelocity(m_heroBody, hero, -kWalkSpeed, 0);
            faceLeft(hero);
            hero->setTag(HeroState::Stopped);
        } else if (vx > 0) {
            setHeroVelocity(m_heroBody, hero, kWalkSpeed, 0);
            faceRight(hero);
            hero->setTag(HeroState::Stopped);
        }
        AnimationForMC();
    }
    return true;
}

bool HelloWorld::OutOfTheWorld(const engine::Vec2& heroAt) const {
    // Below the level's bottom edge, or past either end of it.
    return heroAt.y < 0 || heroAt.x < m_view.LevelLeft() || heroAt.x > m_view.LevelRight();
}

void HelloWorld::KillHeroAtLanding() {
    m_heroBody->SetFixedRotation(false);
    m_hero->setTag(HeroState::Dead);
    m_hero->isDead = true;
    setHeroVelocity(m_heroBody, m_hero, 0, m_heroBody->GetLinearVelocity().y);
    m_hero->stopAllActions();
    DeadAnimation();
    m_hero->ClearAllStackAction();
    EndGame();
    ScheduleCheckGameOver(kGameOverDelay);
}

void HelloWorld::PlaceBodiesAndKeepPace() {
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        auto* node = reinterpret_cast<engine::Node*>(body->GetUserData().pointer);
        if (!node) continue;
        const b2Vec2 at = body->GetPosition();
        node->setPosition(at.x * kPixelsPerMetre, at.y * kPixelsPerMetre);
        if (node->getTag() == kChainTag) node->setRotation(kRadiansToClockwiseDegrees * body->GetAngle());
        KeepHeroPace();
        m_world->ClearForces();
    }
}

void HelloWorld::KeepHeroPace() {
    MainCharacter* hero = m_hero;
    const int tag = hero->getTag();
    auto pixelsPerSecond = [this] { return m_heroBody->GetLinearVelocity().x * kPixelsPerMetre; };
    if (tag == HeroState::Walking || tag == HeroState::BackWalking) {
        // An exact walk is left to gravity; any other speed (a slope, a push)
        // is set back to the walk with no vertical speed.
        float v = pixelsPerSecond();
        if (v > 0 && v != kWalkPixels) {
            setHeroVelocity(m_heroBody, hero, kWalkSpeed, 0);
            faceRight(hero);
        }
        v = pixelsPerSecond();
        if (v < 0 && v != -kWalkPixels) {
            setHeroVelocity(m_heroBody, hero, -kWalkSpeed, 0);
            faceLeft(hero);
        }
    }
    if (tag == HeroState::Running) {
        // The run is held at its speed both ways: a slope neither slows it
        // uphill nor speeds it up downhill (an exact run is left to gravity).
        float v = pixelsPerSecond();
        if (v < 0 && v != -kRunPixels) {
            setHeroVelocity(m_heroBody, hero, -kRunSpeed, 0);
            faceLeft(hero);
        }
        v = pixelsPerSecond();
        if (v > 0 && v != kRunPixels) {
            setHeroVelocity(m_heroBody, hero, kRunSpeed, 0);
            faceRight(hero);
        }
    }
    if (tag == HeroState::Stopped && m_jumpCount > 0) {
        hero->canTakeIcon = false;
        JumpFinishAnimation();
        --m_jumpCount;
        scheduleOnce([this](float dt) { AutoWalk(dt); }, kLandingWalkDelay, kAutoWalk);
    }
}

void HelloWorld::CheckCollision() {
    MainCharacter* hero = m_hero;
    for (b2ContactEdge* edge = m_heroBody->GetContactList(); edge; edge = edge->next) {
        const b2Vec2 v = m_heroBody->GetLinearVelocity();
        if (v.x == 0 && facesRight(hero) && mayTurn(hero->getTag())) {
            setHeroVelocity(m_heroBody, hero, -kWalkSpeed, v.y);
            faceLeft(hero);
        }
        const b2Vec2 w = m_heroBody->GetLinearVelocity();
        if (w.x == 0 && !facesRight(hero) && mayTurn(hero->getTag())) {
            setHeroVelocity(m_heroBody, hero, kWalkSpeed, w.y);
            faceRight(hero);
        }
    }
}

// ---- timer callbacks -----------------------------------------------------

void HelloWorld::AutoWalk(float) {
    if (!m_hero || m_hero->isDead) return;
    m_hero->canTakeIcon = true;
    WalkAnimation();
    if (m_hero->getScaleX() == 1.0f) {
        setHeroVelocity(m_heroBody, m_hero, kWalkSpeed, 0);
        m_hero->setTag(HeroState::Walking);
    } else if (m_hero->getScaleX() == -1.0f) {
        setHeroVelocity(m_heroBody, m_hero, -kWalkSpeed, 0);
        m_hero->setTag(HeroState::Walking);
    }
}

void HelloWorld::CountDownForStopAction(float) {
    --m_stopCountDown;
    if (m_heroLabel) m_heroLabel->setString(std::to_string(m_stopCountDown));
    if (m_stopCountDown > 0) return;
    unschedule(kCountDownForStop);
    AutoWalk(0);
    if (m_heroLabel) m_heroLabel->setVisible(false);
}

void HelloWorld::StopCountDownForStopAction() {
    unschedule(kCountDownForStop);
    if (m_heroLabel) m_heroLabel->setVisible(false);
}

void HelloWorld::EndOfClimbAction(float) {
    MainCharacter* hero = m_hero;
    if (hero->getPositionY() > m_climbTarget) {
        setHeroVelocity(m_heroBody, hero, facingSpeed(hero, kWalkSpeed), 0);
        hero->setTag(HeroState::Walking);
        m_world->SetGravity(b2Vec2(0, -2));
        hero->stopAllActions();
        WalkAnimation();
        hero->RemoveActionFromStack(StackAction::Climb);
        if (m_heroFixture) {
            m_heroFixture->GetShape()->m_radius = hero->getBoundingBox().size.height / 2 / kPixelsPerMetre;
        }
        scheduleOnce([this](float dt) { ChangeGravity(dt); }, kClimbEndGravityDelay, kChangeGravity);
        unschedule(kEndOfClimb);
    } else if (m_heroBody->GetLinearVelocity().y <= 1) {
        // Something above stops him: he slides back down and walks on at the
        // next piece that is not a wall.
        m_world->SetGravity(b2Vec2(0, 0));
        setHeroVelocity(m_heroBody, hero, facingSpeed(hero, 1), -2);
        m_climbAborted = true;
        unschedule(kEndOfClimb);
    }
}

void HelloWorld::ChangeGravity(float) {
    if (m_world) m_world->SetGravity(kGravity);
}

void HelloWorld::StopAction() {
    setHeroVelocity(m_heroBody, m_hero, 0, 0);
    m_hero->setTag(HeroState::Stopped);
}

void HelloWorld::ClimbAction() {
    m_world->SetGravity(b2Vec2(0, 0));
    setHeroVelocity(m_heroBody, m_hero, facingSpeed(m_hero, 5), 2);
    m_climbPending = false;
}

// ---- action functions, one per icon code ---------------------------------

void HelloWorld::BackAction() {
    if (m_hero->isDead) return;
    if (facesRight(m_hero)) {
        setHeroVelocity(m_heroBody, m_hero, -kWalkSpeed, 0);
        faceLeft(m_hero);
    } else {
        setHeroVelocity(m_heroBody, m_hero, kWalkSpeed, 0);
        faceRight(m_hero);
    }
    m_hero->setTag(HeroState::BackWalking);
}

void HelloWorld::JumpAction() {
    if (m_hero->isDead) return;
    m_jumpCount = 1;
    m_hero->takeOffHeight = m_hero->getPositionY() - m_hero->getBoundingBox().size.height / 2;
    const b2Vec2 impulse(facesRight(m_hero) ? kJumpSideImpulse : -kJumpSideImpulse,
                         m_heroBody->GetMass() * kJumpRiseFactor);
    m_heroBody->ApplyLinearImpulse(impulse, m_heroBody->GetWorldCenter(), true);
    m_heroBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(m_hero);
    m_hero->setTag(HeroState::Jumping);
    m_jumpStart = m_hero->getPosition();
}

void HelloWorld::PrePareClimbAction() {
    if (m_hero->isDead || !m_hero->canTakeIcon) return;
    m_climbAborted = false;
    m_climbPending = true;
    m_hero->PushAction(StackAction::Climb);
}

void HelloWorld::UmbrellaAction() {
    if (m_hero->isDead || !m_hero->canTakeIcon) return;
    m_hero->PushAction(StackAction::Umbrella);
}

void HelloWorld::StaticStopAction() {
    if (m_hero->isDead) return;
    m_stopCountDown = kStopCountDownSeconds;
    if (m_heroLabel) {
        m_heroLabel->setString(std::to_string(m_stopCountDown));
        m_heroLabel->setVisible(true);
    }
    setHeroVelocity(m_heroBody, m_hero, 0, 0);
    m_hero->setTag(HeroState::StopCountdown);
    schedule([this](float dt) { CountDownForStopAction(dt); }, 1.0f, kCountDownForStop);
}

void HelloWorld::WalkAction() {
    if (m_hero->isDead) return;
    setHeroVelocity(m_heroBody, m_hero, facingSpeed(m_hero, kWalkSpeed), 0);
    m_hero->setTag(HeroState::Walking);
}

void HelloWorld::RunAction() {
    if (m_hero->isDead) return;
    setHeroVelocity(m_heroBody, m_hero, facingSpeed(m_hero, kRunSpeed), 0);
    m_hero->setTag(HeroState::Running);
    RunAnimation();
}

void HelloWorld::AtkAction() {
    if (m_hero->isDead || !m_hero->canTakeIcon) return;
    m_hero->PushAction(StackAction::Attack);
}

void HelloWorld::AnimationForMC() {
    m_hero->stopAllActions();
    switch (m_hero->getTag()) {
    case HeroState::BackWalking:
    case HeroState::Climbing:
    case HeroState::Walking:
        WalkAnimation();
        break;
    case HeroState::Jumping:
        JumpAnimation();
        break;
    case HeroState::Stopped:
        StopAction();
        break;
    case HeroState::Digging:
        DigAnimation();
        break;
    case HeroState::Drilling:
        DrillAnimation();
        break;
    case HeroState::Running:
        RunAnimation();
        break;
    default:
        break;
    }
}
