/*
 * Builds two portals and watches the hero until he enters one, then moves his physics body and
 * leaves the rest to timers that clear the flags and shrink the portals. TryJump serves both
 * directions and removes the update itself, which is what makes the pair work once. The update
 * does nothing until both the body, given to create, and the hero, given to setHero, are there.
 */
#include "Teleport.h"

#include <cmath>
#include <cstdio>

#include "MainCharacter.h"
#include "TrapArt.h"
#include "engine/actions/Actions.h"

namespace {
constexpr int kZPortal = 1400;
constexpr float kDesignHeight = 1536.0f;
constexpr float kPixelsPerMetre = 32.0f;
constexpr float kFrameSeconds = 0.1f;
constexpr float kIconBlock = 0.05f;
constexpr float kTeleportingSeconds = 0.5f;
constexpr float kCooldownSeconds = 1.5f;
constexpr float kCloseDelay = 0.6f;
constexpr float kShrinkSeconds = 0.2f;
constexpr const char* kUpdate = "UpdateTeleport";

// The portal loop of each symbol (1 and 2).
const char* const kPortalLoop[] = {"Teleport_Symbol_1_%d.png", "Teleport_Symbol_2_%d.png"};

// Symbol 2, frame 1 gives Teleport_Symbol_2_1.png. The symbol must be 1 or 2, as it indexes the
// table above.
std::string portalFrame(int symbol, int frame) {
    char name[48];
    std::snprintf(name, sizeof name, kPortalLoop[symbol - 1], frame);
    return name;
}

bool blocked(const MainCharacter* hero) {
    const int tag = hero->getTag();
    return tag == HeroState::Digging || tag == HeroState::Jumping || tag == HeroState::Drilling;
}
}  // namespace

Teleport* Teleport::create(engine::Node* worldLayer, float x1, float y1, float x2, float y2, int symbol,
                           b2Body* heroBody) {
    auto* teleport = new Teleport();
    teleport->autorelease();
    teleport->m_worldLayer = worldLayer;
    teleport->m_symbol = symbol;
    teleport->m_heroBody = heroBody;
    // Returns with both portals null and no update scheduled that would read them.
    if (symbol != 1 && symbol != 2) return teleport;
    // Only the second y is flipped: a y2 of 400 becomes 1536 - 400 = 1136.
    const engine::Vec2 at[2] = {engine::Vec2(x1, y1), engine::Vec2(x2, kDesignHeight - y2)};
    engine::Sprite** portals[2] = {&teleport->m_portal1, &teleport->m_portal2};
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* portal = TrapArt::FrameSprite(portalFrame(symbol, 1));
        portal->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        portal->setScale(1);
        portal->setPosition(at[i]);
        worldLayer->addChild(portal, kZPortal);
        teleport->TeleportAnimation(portal);
        *portals[i] = portal;
    }
    teleport->schedule([teleport](float dt) { teleport->UpdateTeleport(dt); }, kUpdate);
    return teleport;
}

void Teleport::TeleportAnimation(engine::Sprite* portal) {
    if (m_symbol != 1 && m_symbol != 2) return;
    if (engine::ActionInterval* loop =
            MainCharacter::CreateFrameAnimationForever(kPortalLoop[m_symbol - 1], 1, 4, kFrameSeconds))
        portal->runAction(loop);
}

bool Teleport::InPortal(const engine::Sprite* portal, const engine::Vec2& hero) {
    return std::fabs(hero.x - portal->getPositionX()) <= kReachX && std::fabs(hero.y - portal->getPositionY()) <= kReachY;
}

bool Teleport::CheckMCInTeleport1() const { return InPortal(m_portal1, m_hero->getPosition()); }
bool Teleport::CheckMCInTeleport2() const { return InPortal(m_portal2, m_hero->getPosition()); }

bool Teleport::TryJump(const engine::Sprite* from, const engine::Sprite* to) {
    // A blocked hero is not refused for good: the update goes on, and he is moved once he is in
    // reach with another tag.
    if (!InPortal(from, m_hero->getPosition()) || blocked(m_hero)) return false;
    if (!m_cooldown) {
        m_cooldown = true;
        m_hero->isTeleporting = true;
        scheduleOnce([this](float dt) { ChangeFlagParticle(dt); }, kCooldownSeconds, "ChangeFlagParticle");
    }
    const engine::Vec2 target = to->getPosition();
    // Box2D works in metres here: a portal at x 640 puts the body at 640 / 32 = 20. SetTransform
    // sets the angle to 0 and leaves the velocity alone.
    m_heroBody->SetTransform(b2Vec2(target.x / kPixelsPerMetre, target.y / kPixelsPerMetre), 0);
    m_hero->canTakeIcon = false;
    m_used = true;
    // Icons come back first (0.05 s), then the teleporting flag clears (0.5 s), then the portals
    // close (0.6 s).
    scheduleOnce([this](float dt) { ChangeFlag(dt); }, kIconBlock, "ChangeFlag");
    scheduleOnce([this](float dt) { StopTeleport(dt); }, kCloseDelay, "StopTeleport");
    scheduleOnce([this](float dt) { ChangeFlagTeleport(dt); }, kTeleportingSeconds, "ChangeFlagTeleport");
    unschedule(kUpdate);
    return true;
}

void Teleport::UpdateTeleport(float) {
    if (!m_hero || !m_heroBody) return;
    TryJump(m_portal1, m_portal2);
    // The hero's picture follows his body only at the play scene's next
    // update, so this still sees him where he stood.
    TryJump(m_portal2, m_portal1);
    if (m_hero->isDead) unschedule(kUpdate);
}

void Teleport::ChangeFlag(float) { m_hero->canTakeIcon = true; }

void Teleport::ChangeFlagTeleport(float) { m_hero->isTeleporting = false; }

void Teleport::ChangeFlagParticle(float) { m_cooldown = false; }

void Teleport::StopTeleport(float) {
    for (engine::Sprite* portal : {m_portal1, m_portal2}) {
        portal->stopAllActions();
        // The portals shrink to nothing but are not removed from the layer here, and their
        // pointers are kept.
        portal->runAction(engine::ScaleTo::create(kShrinkSeconds, 0));
    }
    unschedule(kUpdate);
}
