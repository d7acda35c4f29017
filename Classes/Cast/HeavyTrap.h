// A weight in a frame that slams down every 5.1 s: down by 0.8 of its height
// in 0.05 s, then slowly back up over 5 s. The hero dies whenever he is
// within 70 points sideways and 95 points up or down of the weight, raised
// or not; the shield does not help.
//
// An invisible node of the world layer; the frame and the weight are
// sprites of the world layer. TrapUpdate runs every frame from construction
// and acts once the hero is set.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class MainCharacter;

class HeavyTrap : public engine::Node {
public:
    static constexpr float kReachX = 70.0f;
    static constexpr float kReachY = 95.0f;
    static constexpr float kSlamPeriod = 5.1f;

    static HeavyTrap* create(engine::Node* worldLayer, float x, float y);
    const char* getTypeName() const override { return "HeavyTrap"; }

    void ActiveTrap();
    void ActiveTrapSound(float dt);
    void TrapUpdate(float dt);
    static bool CheckContactWithMC(const engine::Vec2& weight, const engine::Vec2& hero);
    void MCDead(float dt);

    void setHero(MainCharacter* hero) { m_hero = hero; }
    engine::Sprite* getWeight() const { return m_weight; }
    engine::Sprite* getFrame() const { return m_frame; }
    // The trap has killed the hero and stopped.
    bool HasKilled() const { return m_killed; }

protected:
    HeavyTrap() = default;

private:
    engine::Node* m_worldLayer = nullptr;
    MainCharacter* m_hero = nullptr;
    engine::Sprite* m_frame = nullptr;
    engine::Sprite* m_weight = nullptr;
    bool m_killed = false;
};
