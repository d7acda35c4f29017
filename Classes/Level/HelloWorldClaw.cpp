// The claw: the hero hooks a platform above and in front of him and hauls
// himself up to it. Four phases: an invisible probe measures how far the
// nearest platform is in that direction; after a 0.6 s wind-up a chain of
// links (revolute joints with friction motors) is thrown with a claw head;
// a hooked head is pinned to the platform and the chain is reeled in link by
// link, pulling the hero; a head that found nothing is pulled back. At the
// end every body and joint the claw made is removed, so nothing of it is left
// in the world.
//
// Bodies and joints are made and destroyed only in the update (after the
// physics step) and in timers. A body's user data is cleared before its
// picture leaves the world layer, and joints go before the bodies they join,
// so no pointer into a destroyed joint or a freed sprite is kept.
#include <cmath>
#include <cstdint>

#include "AudioManager.h"
#include "HelloWorld.h"
#include "Helper.h"
#include "MainCharacter.h"
#include "Platform.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kPixelsPerMetre = HelloWorld::kPixelsPerMetre;
constexpr float kProbeSpeed = 50.0f;
constexpr float kHeadSpeed = 120.0f;
constexpr float kMissDistance = 301.0f;
constexpr float kFarthestHook = 300.0f;
constexpr float kFullChainLinks = 18.523077f;
constexpr float kPixelsPerLink = 13.0f;
constexpr float kWindUpSeconds = 0.6f;
constexpr float kReelSeconds = 0.05f;
constexpr float kHaulSeconds = 0.04f;
constexpr float kPullBackSeconds = 0.04f;
constexpr float kWalkOnSeconds = 0.32f;
constexpr float kHeadScale = 0.3f;
constexpr float kLinkScaleY = 1.5f;
constexpr int kChainTag = 100;
constexpr int kZHead = 1399;
constexpr int kZLink = 10009;
constexpr float kLinkDensity = 20.0f;
constexpr float kClawFriction = 150.0f;
constexpr float kMotorTorque = 0.5f;
constexpr float kSwingLow = 25.0f * b2_pi / 180.0f;
constexpr float kSwingHigh = 45.0f * b2_pi / 180.0f;
constexpr uint16_t kClawCategory = HelloWorld::kCategoryHero;
constexpr uint16_t kClawMask = HelloWorld::kCategoryTerrain;
// Anchors of the chain's joints, in the bodies' frames (metres).
const b2Vec2 kLinkAnchorA(0, 0.2f);
const b2Vec2 kLinkAnchorB(0, -0.2f);
const char* const kHeadPicture = "Arrow1.png";
const char* const kLinkPicture = "Chain.png";
const char* const kHookSound = "Sound/khi_claw_ban_trung_tile.ogg";

// A thrown head that has hooked nothing when its chain is taut has missed.
// The head leaves faster than Box2D lets a body move (2 m a step, 120 m/s),
// and the chain is as long as the probe's measure (13 pixels a link, two
// anchors of 0.2 m each), so the chain is taut when the head has flown its
// length at 120 m/s: under 0.07 s for a full chain of 19 links. Twice that
// flight, and never less than 0.1 s, ends a flight without a hook; longer,
// and the flying chain starts to drag the hero along.
constexpr float kFlightMargin = 2.0f;
constexpr float kShortestFlight = 0.1f;

const char* const kCreateChain = "CreateChain";
const char* const kReel = "ChangeLinkerOfEachChain";
const char* const kReelFinish = "CallChangeLinkerFinish";
const char* const kHaul = "ChangeLinkerOfEachChainWhenFinishClaw";
const char* const kPullBack = "ChangeLinkerOfEachChainWithMC";
const char* const kDestroyAllChain = "DestroyAllChain";
const char* const kHeadTimeOut = "ClawHeadTimeOut";
const char* const kClawWalkOn = "ClawWalkOn";

bool facesRight(const MainCharacter* hero) { return hero->getScaleX() > 0; }

void setHeroVelocity(b2Body* body, MainCharacter* hero, float vx, float vy) {
    body->SetLinearVelocity(b2Vec2(vx, vy));
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(hero);
}

bool joins(const b2Fixture* a, const b2Fixture* b, const b2Body* body, const b2Fixture* platformFixture) {
    if (!body || !platformFixture) return false;
    return (a->GetBody() == body && b == platformFixture) || (b->GetBody() == body && a == platformFixture);
}

b2Body* makeDynamicBody(b2World* world, const b2Vec2& at, const b2Shape& shape, float density, float friction,
                        engine::Node* userData) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    def.gravityScale = 1;
    def.userData.pointer = reinterpret_cast<uintptr_t>(userData);
    b2Body* body = world->CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = density;
    fixture.friction = friction;
    fixture.filter.categoryBits = kClawCategory;
    fixture.filter.maskBits = kClawMask;
    body->CreateFixture(&fixture);
    return body;
}

}  // namespace

// ---- the action and its phase ----------------------------------------------

void HelloWorld::ClawAction() {
    if (m_hero->isDead || m_hero->getTag() == HeroState::Clawing) return;
    m_hero->canTakeIcon = false;
    m_chainFlying = m_probeFlying = m_hooked = false;
    StopAction();
    m_hero->setTag(HeroState::Clawing);
    CountDistanceBeforeClaw();
}

HelloWorld::ClawPhase HelloWorld::GetClawPhase() const { return m_clawPhase; }

const char* HelloWorld::ClawPhaseName(ClawPhase phase) {
    switch (phase) {
    case ClawPhase::Probing:
        return "probing";
    case ClawPhase::WindUp:
        return "wind-up";
    case ClawPhase::Flying:
        return "flying";
    case ClawPhase::Reeling:
        return "reeling";
    case ClawPhase::Hauling:
        return "hauling";
    case ClawPhase::PullingBack:
        return "pulling back";
    case ClawPhase::Finishing:
        return "finishing";
    default:
        return "none";
    }
}

// ---- phase 1: the probe ----------------------------------------------------

void HelloWorld::CountDistanceBeforeClaw() {
    DestroyBody(m_probeBody);  // a probe left by an earlier claw
    const engine::Vec2 at = m_hero->getPosition();
    b2CircleShape circle;
    circle.m_radius = m_hero->getBoundingBox().size.width / 4 / kPixelsPerMetre;
    m_probeBody = makeDynamicBody(m_world, b2Vec2(at.x / kPixelsPerMetre, at.y / kPixelsPerMetre), circle, 1.0f, 0.2f,
                                  nullptr);
    m_probeBody->SetLinearVelocity(b2Vec2(facesRight(m_hero) ? kProbeSpeed : -kProbeSpeed, kProbeSpeed));
    m_probeFlying = true;
    m_clawPhase = ClawPhase::Probing;
}

void HelloWorld::ClawProbeDone(float distance) {
    m_probeFlying = false;
    m_clawDistance = distance;
    if (distance > kFarthestHook) {
        m_clawDistance = kMissDistance;
        m_linkCount = kFullChainLinks;
    } else {
        m_linkCount = distance / kPixelsPerLink;
    }
    m_clawPhase = ClawPhase::WindUp;
    ClawPrepareAnimation();
    scheduleOnce([this](float dt) { CreateChain(dt); }, kWindUpSeconds, kCreateChain);
}

void HelloWorld::ClawContactRule(b2Fixture* fixtureA, b2Fixture* fixtureB, Platform* platform) {
    if (m_probeFlying && m_probeBody) {
        const b2Vec2 probe = m_probeBody->GetPosition();
        const float probeX = probe.x * kPixelsPerMetre;
        // Lost once it leaves the level. (Measured against the screen's
        // width, a level wider than the screen lost its far faces on narrow
        // screens only: the same claw hooked on 16:9 and missed on 4:3.)
        if (probeX > m_view.LevelRight() || probeX < m_view.LevelLeft()) {
            ClawProbeDone(kMissDistance);
        } else if (joins(fixtureA, fixtureB, m_probeBody, platform->m_fixture)) {
            const engine::Vec2 at = m_hero->getPosition();
            ClawProbeDone(Helper::CountDistanceForClawAction(at.x, at.y, probe.x * kPixelsPerMetre,
                                                             probe.y * kPixelsPerMetre));
        }
    }
    if (!m_chainFlying) return;
    if (m_clawDistance > kFarthestHook) {
        StartChainPullBack();
    } else if (!m_hooked && joins(fixtureA, fixtureB, m_clawHeadBody, platform->m_fixture)) {
        AudioManager::playSound(kHookSound);
        unschedule(kHeadTimeOut);
        m_linkIndex = static_cast<int>(m_chains.size()) - 1;
        b2Body* ground = platform->m_fixture->GetBody();
        b2PrismaticJointDef pin;
        pin.Initialize(ground, m_clawHeadBody, ground->GetWorldCenter(), b2Vec2(1, 1));
        pin.enableLimit = true;
        pin.lowerTranslation = 0;
        pin.upperTranslation = 0;
        pin.collideConnected = true;
        m_pinJoint = m_world->CreateJoint(&pin);
        // The head's fixture has no density, so its body has no mass: it
        // flies at its throw speed whatever pulls on it, and neither the pin
        // nor the platform can stop it. Hooked, it stops where it struck and
        // holds the chain there like the platform itself.
        m_clawHeadBody->SetLinearVelocity(b2Vec2_zero);
        m_clawHeadBody->SetAngularVelocity(0);
        schedule([this](float dt) { ChangeLinkerOfEachChain(dt); }, kReelSeconds, kReel);
        m_hooked = true;
        m_chainFlying = false;
        m_clawPhase = ClawPhase::Reeling;
        ClawFirstAnimation();
    }
}

// ---- phase 2: the chain ----------------------------------------------------

void HelloWorld::CreateChain(float) {
    if (!m_world || !m_hero) return;
    const bool right = facesRight(m_hero);
    const engine::Vec2 at = m_hero->getPosition();
    const b2Vec2 start(at.x / kPixelsPerMetre, at.y / kPixelsPerMetre);

    m_clawHeadSprite = engine::Sprite::create(kHeadPicture);
    if (!m_clawHeadSprite) m_clawHeadSprite = engine::Sprite::create();
    m_clawHeadSprite->setPosition(at);
    m_clawHeadSprite->setScale(kHeadScale);
    m_clawHeadSprite->setTag(kChainTag);
    m_worldLayer->addChild(m_clawHeadSprite, kZHead);
    b2CircleShape head;
    head.m_radius = std::fmax(m_clawHeadSprite->getBoundingBox().size.width / 4 / kPixelsPerMetre, b2_linearSlop);
    m_clawHeadBody = makeDynamicBody(m_world, start, head, 0.0f, kClawFriction, m_clawHeadSprite);

    // The link's box comes from the picture's size; a missing picture keeps
    // a link of the stand-in's size rather than a box Box2D refuses.
    engine::Sprite* sample = engine::Sprite::create(kLinkPicture);
    engine::Size linkSize = sample ? sample->getContentSize() : engine::Size(26, 14);
    b2PolygonShape box;
    box.SetAsBox(std::fmax(linkSize.width / 2 / kPixelsPerMetre, b2_linearSlop),
                 std::fmax(linkSize.height / 2 / kPixelsPerMetre, b2_linearSlop));
    m_firstLinkBody = makeDynamicBody(m_world, start, box, kLinkDensity, kClawFriction, nullptr);

    b2Body* previous = m_firstLinkBody;
    for (int i = 0; static_cast<float>(i) < m_linkCount; ++i) {
        engine::Sprite* sprite = engine::Sprite::create(kLinkPicture);
        if (!sprite) sprite = engine::Sprite::create();
        sprite->setScaleY(kLinkScaleY);
        sprite->setTag(kChainTag);
        sprite->setPosition(at);
        m_worldLayer->addChild(sprite, kZLink);
        if (i == 0) m_heroJoint = CreateChainJoint(m_heroBody, m_firstLinkBody, kLinkAnchorA, kLinkAnchorB, false);
        b2Body* link = makeDynamicBody(m_world, start, box, kLinkDensity, kClawFriction, sprite);
        b2Joint* joint = CreateChainJoint(previous, link, kLinkAnchorA, kLinkAnchorB, false);
        m_chains.push_back(Chain{previous, link, sprite, joint});
        previous = link;
    }
    m_headJoint = CreateChainJoint(previous, m_clawHeadBody, b2Vec2(0, -0.2f), b2Vec2(right ? -0.6f : 0.6f, -0.6f),
                                   true);
    m_clawHeadBody->SetLinearVelocity(b2Vec2(right ? kHeadSpeed : -kHeadSpeed, kHeadSpeed));
    if (!right) m_clawHeadSprite->setScaleX(-kHeadScale);
    m_chainFlying = true;
    m_clawPhase = ClawPhase::Flying;

    const float chainMetres = static_cast<float>(m_chains.size() + 1) * (kLinkAnchorA.y - kLinkAnchorB.y);
    const float tautSeconds = chainMetres / (b2_maxTranslation / kStepSeconds);
    scheduleOnce([this](float) {
        if (m_chainFlying && !m_hooked) StartChainPullBack();
    }, std::fmax(kShortestFlight, kFlightMargin * tautSeconds), kHeadTimeOut);
}

b2Joint* HelloWorld::CreateChainJoint(b2Body* a, b2Body* b, const b2Vec2& anchorA, const b2Vec2& anchorB,
                                      bool limit) {
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = anchorA;
    def.localAnchorB = anchorB;
    def.enableMotor = true;
    def.motorSpeed = 0;
    def.maxMotorTorque = kMotorTorque;
    if (limit) {
        def.enableLimit = true;
        const bool right = facesRight(m_hero);
        def.lowerAngle = right ? kSwingLow : -kSwingHigh;
        def.upperAngle = right ? kSwingHigh : -kSwingLow;
    }
    return m_world->CreateJoint(&def);
}

// ---- phase 3, the miss: the chain comes back -------------------------------

void HelloWorld::StartChainPullBack() {
    unschedule(kHeadTimeOut);
    m_chainFlying = false;
    m_linkIndex = 0;
    if (m_chains.empty()) {
        scheduleOnce([this](float dt) { DestroyAllChain(dt); }, 0, kDestroyAllChain);
        return;
    }
    DestroyJoint(m_heroJoint);
    const engine::Vec2 at = m_hero->getPosition();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(at.x / kPixelsPerMetre, at.y / kPixelsPerMetre);
    DestroyBody(m_anchorBody);
    m_anchorBody = m_world->CreateBody(&def);
    m_heroJoint = CreateChainJoint(m_anchorBody, m_chains.front().bodyB, b2Vec2_zero, b2Vec2_zero, false);
    schedule([this](float dt) { ChangeLinkerOfEachChainWithMC(dt); }, kPullBackSeconds, kPullBack);
    m_clawPhase = ClawPhase::PullingBack;
}

void HelloWorld::ChangeLinkerOfEachChainWithMC(float) {
    const int n = static_cast<int>(m_chains.size());
    const int k = m_linkIndex;
    if (k < 0 || k >= n) {
        unschedule(kPullBack);
        scheduleOnce([this](float dt) { DestroyAllChain(dt); }, 0, kDestroyAllChain);
        return;
    }
    const bool right = facesRight(m_hero);
    StopAction();
    Chain& link = m_chains[static_cast<size_t>(k)];
    DestroyJoint(m_heroJoint);
    m_heroJoint = CreateChainJoint(m_anchorBody, link.bodyB, b2Vec2_zero, b2Vec2_zero, true);
    ReleaseLink(link, false);
    link.bodyA->SetLinearVelocity(b2Vec2(right ? -10.0f : 10.0f, -5.0f));
    DestroyJoint(link.joint);
    ReleaseLink(link, true);
    if (m_clawHeadBody) m_clawHeadBody->SetLinearVelocity(b2Vec2(right ? -5.0f : 5.0f, -5.0f));
    m_linkIndex = k + 1;
    if (m_linkIndex > n - 1) {
        unschedule(kPullBack);
        scheduleOnce([this](float dt) { DestroyAllChain(dt); }, 0, kDestroyAllChain);
    }
}

// ---- phase 4, the hook: reeled in, then hauled up -------------------------

void HelloWorld::ChangeLinkerOfEachChain(float) {
    const int n = static_cast<int>(m_chains.size());
    const int k = m_linkIndex;
    const bool right = facesRight(m_hero);
    if (k >= 0 && k < n) {
        Chain& link = m_chains[static_cast<size_t>(k)];
        DestroyJoint(m_headJoint);
        m_headJoint = CreateChainJoint(m_clawHeadBody, link.bodyA, b2Vec2(right ? -0.2f : 0.2f, -0.2f),
                                       b2Vec2(0, -0.2f), true);
        ReleaseLink(link, true);
        if (k > 0) ReleaseLink(m_chains[static_cast<size_t>(k - 1)], true);
        DestroyJoint(link.joint);
        setHeroVelocity(m_heroBody, m_hero, right ? 5.5f : -5.5f, 5.5f);
    }
    m_linkIndex = k - 1;
    if (static_cast<float>(m_linkIndex) < 0.3f * static_cast<float>(n)) {
        unschedule(kReel);
        m_linkIndex = 0;
        const float wait = (static_cast<float>(n) - 0.7f * static_cast<float>(n)) * 0.0625f;
        scheduleOnce([this](float dt) { CallChangeLinkerFinish(dt); }, wait, kReelFinish);
    }
}

void HelloWorld::CallChangeLinkerFinish(float) {
    ClawSecondAnimation();
    m_clawPhase = ClawPhase::Hauling;
    schedule([this](float dt) { ChangeLinkerOfEachChainWhenFinishClaw(dt); }, kHaulSeconds, kHaul);
}

void HelloWorld::ChangeLinkerOfEachChainWhenFinishClaw(float) {
    const int n = static_cast<int>(m_chains.size());
    const int k = m_linkIndex;
    const bool right = facesRight(m_hero);
    DestroyJoint(m_pinJoint);
    if (k >= 0 && k < n) {
        Chain& link = m_chains[static_cast<size_t>(k)];
        DestroyJoint(m_heroJoint);
        m_heroJoint = CreateChainJoint(m_heroBody, link.bodyB, b2Vec2_zero, b2Vec2_zero, true);
        ReleaseLink(link, true);
        setHeroVelocity(m_heroBody, m_hero, right ? 5.0f : -5.0f, 0);
        DestroyJoint(link.joint);
    }
    m_linkIndex = k + 1;
    if (static_cast<float>(m_linkIndex) > 0.3f * static_cast<float>(n) - 1 || m_linkIndex >= n) {
        unschedule(kHaul);
        ClawThirdAnimation();
        scheduleOnce([this](float dt) { DestroyAllChain(dt); }, 0.3f * static_cast<float>(n) * 0.125f,
                     kDestroyAllChain);
    }
}

// ---- the end of every claw ---------------------------------------------------

void HelloWorld::DestroyAllChain(float) {
    unschedule(kHeadTimeOut);
    // Joints first: destroying a body takes its joints with it, and the
    // scene would keep pointers to them.
    DestroyJoint(m_headJoint);
    DestroyJoint(m_heroJoint);
    DestroyJoint(m_pinJoint);
    for (Chain& link : m_chains) DestroyJoint(link.joint);
    for (Chain& link : m_chains) {
        ReleaseLink(link, true);
        if (link.bodyA == m_firstLinkBody) m_firstLinkBody = nullptr;
        DestroyBody(link.bodyA);
    }
    // The bodies the chain leaves without a joint: the last link, the head,
    // the anchor of a miss, the probe and a first link that got no chain.
    if (!m_chains.empty()) DestroyBody(m_chains.back().bodyB);
    m_chains.clear();
    DestroyBody(m_firstLinkBody);
    DestroyBody(m_clawHeadBody);
    DestroyBody(m_anchorBody);
    DestroyBody(m_probeBody);
    if (m_clawHeadSprite) {
        m_clawHeadSprite->removeFromParent();
        m_clawHeadSprite = nullptr;
    }
    m_chainFlying = m_probeFlying = m_hooked = false;
    setHeroVelocity(m_heroBody, m_hero, 0, 0);
    ClawFinalAnimation();
    m_clawPhase = ClawPhase::Finishing;
    scheduleOnce([this](float dt) {
        m_clawPhase = ClawPhase::None;
        AutoWalk(dt);
    }, kWalkOnSeconds, kClawWalkOn);
}

void HelloWorld::ReleaseLink(Chain& link, bool removeSprite) {
    if (link.bodyA) link.bodyA->GetUserData().pointer = 0;
    if (link.bodyB) link.bodyB->GetUserData().pointer = 0;
    if (removeSprite && link.sprite) {
        link.sprite->removeFromParent();
        link.sprite = nullptr;
    }
}

void HelloWorld::DestroyJoint(b2Joint*& joint) {
    if (joint && m_world) m_world->DestroyJoint(joint);
    joint = nullptr;
}

void HelloWorld::DestroyBody(b2Body*& body) {
    if (body && m_world) m_world->DestroyBody(body);
    body = nullptr;
}
