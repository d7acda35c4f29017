// A vent that puffs poison every 4 s (first after 4 s). The cloud harms for
// the 1.5 s after each puff, and only a hero 0 to 100 points above the
// cloud's point (strictly) and less than 40 points beside it. The shield
// does not help, and the vent does not ask whether the hero is already dead:
// a hero lying in the cloud starts his poisoned death again.
//
// An invisible node standing at the object's position; the cloud is a
// particle system of the world layer, made on the first puff 20 points above
// the vent and kept for the whole level. PoisonTrapUpdate runs every 0.1 s
// and acts once the hero is set.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class MainCharacter;

class PoisonTrap : public engine::Node {
public:
    static constexpr float kPuffPeriod = 4.0f;
    static constexpr float kHarmSeconds = 1.5f;
    static constexpr float kCheckPeriod = 0.1f;
    static constexpr float kCloudAbove = 20.0f;

    static PoisonTrap* create();
    ~PoisonTrap() override;
    const char* getTypeName() const override { return "PoisonTrap"; }

    void ExplosionAnimation(float dt);
    void ChangeStatusOfTrap();
    void PoisonTrapUpdate(float dt);
    bool CheckContactWithMC(const engine::Vec2& hero) const;
    void MCDead(float dt);

    void setHero(MainCharacter* hero) { m_hero = hero; }
    void setWorldLayer(engine::Node* layer) { m_worldLayer = layer; }
    bool IsSpraying() const { return m_spraying; }
    // Null before the first puff.
    engine::Node* getCloud() const { return m_cloud.get(); }
    bool HasKilled() const { return m_killed; }

protected:
    PoisonTrap() = default;

private:
    engine::Node* m_worldLayer = nullptr;
    MainCharacter* m_hero = nullptr;
    engine::RefPtr<engine::Node> m_cloud;  // kept between puffs
    bool m_spraying = false;
    bool m_killed = false;
};
