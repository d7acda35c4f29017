// A pair of portals that works once: when the hero walks into either portal
// (within 10 points sideways and 50 up or down of its centre) his body is
// moved to the other one, keeping his speed and facing. While he jumps,
// digs or drills he is not moved. At the jump his teleporting flag is set
// for 0.5 s (a landing then re-bases his take-off height, so the drop out of
// the gate is no fatal fall) and icons are blocked for 0.05 s; 0.6 s later
// both portals shrink away and the pair does nothing more. A pair whose hero
// died without using it stops too.
//
// An invisible node of the world layer; the portals are animated sprites of
// the world layer. The second portal's y is given measured from the top of
// the 1536-point design height. A symbol other than 1 or 2 makes no portals
// and no update.
#pragma once

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class MainCharacter;

class Teleport : public engine::Node {
public:
    static constexpr float kReachX = 10.0f;
    static constexpr float kReachY = 50.0f;

    // `y2` is the raw second-portal y, top down.
    static Teleport* create(engine::Node* worldLayer, float x1, float y1, float x2, float y2, int symbol,
                            b2Body* heroBody);
    const char* getTypeName() const override { return "Teleport"; }

    void TeleportAnimation(engine::Sprite* portal);
    bool CheckMCInTeleport1() const;
    bool CheckMCInTeleport2() const;
    void UpdateTeleport(float dt);
    void ChangeFlag(float dt);
    void ChangeFlagTeleport(float dt);
    void ChangeFlagParticle(float dt);
    void StopTeleport(float dt);

    void setHero(MainCharacter* hero) { m_hero = hero; }
    int getSymbol() const { return m_symbol; }
    // Null for a pair without portals (a symbol other than 1 or 2).
    engine::Sprite* getPortal1() const { return m_portal1; }
    engine::Sprite* getPortal2() const { return m_portal2; }
    bool IsUsed() const { return m_used; }

protected:
    Teleport() = default;

private:
    // Moves the hero to `to` when he stands in `from` and may go.
    bool TryJump(const engine::Sprite* from, const engine::Sprite* to);
    static bool InPortal(const engine::Sprite* portal, const engine::Vec2& hero);

    engine::Node* m_worldLayer = nullptr;
    int m_symbol = 0;
    engine::Sprite* m_portal1 = nullptr;
    engine::Sprite* m_portal2 = nullptr;
    MainCharacter* m_hero = nullptr;
    b2Body* m_heroBody = nullptr;
    bool m_cooldown = false;
    bool m_used = false;
};
