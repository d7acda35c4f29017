// An invisible kill zone over spikes drawn in the level's art: the hero dies
// at once when his x lies strictly between the zone's edges (the reference x
// ± half the width) and his y strictly between 0 and 64 points above the
// reference y. The shield does not help, and the zone does not ask whether
// the hero is already dead: it kills (and restarts the death animation of) a
// hero who died of something else while lying in it. It stops after its one
// kill. A width of 0 or less makes a zone that never holds anyone.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class MainCharacter;

class SpearTrap : public engine::Node {
public:
    static constexpr float kZoneHeight = 64.0f;

    static SpearTrap* create(MainCharacter* hero, const engine::Vec2& point, float width);
    const char* getTypeName() const override { return "SpearTrap"; }

    void TrapUpdate(float dt);
    bool CheckHitTrap() const;

    const engine::Vec2& getZonePoint() const { return m_point; }
    float getLeftEdge() const { return m_left; }
    float getRightEdge() const { return m_right; }
    bool HasKilled() const { return m_killed; }

protected:
    SpearTrap() = default;

private:
    MainCharacter* m_hero = nullptr;
    engine::Vec2 m_point;
    float m_width = 0;
    float m_left = 0;
    float m_right = 0;
    bool m_killed = false;
};
