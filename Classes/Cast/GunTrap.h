// A cannon that fires a ball along its barrel every 3 s in the tutorial world
// and every 2 s elsewhere (the first shot one period after it is made). A
// ball flies 4000 points in 4 s (at rotation 0 to the left; positive
// rotations turn the barrel clockwise), bursts on the first platform it
// enters or on the hero, and is gone after its flight otherwise. A ball that
// meets the shielded hero takes the shield (0.05 s later, the flag 0.1 s
// later); a ball that meets him unshielded kills him, and the gun stops.
//
// An invisible node of the world layer; the base, the barrel and the balls
// are sprites of the world layer. The ball list keeps a placeholder at
// index 0.
#pragma once

#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class MainCharacter;
class Platform;

class GunTrap : public engine::Node {
public:
    static constexpr float kReach = 50.0f;
    static constexpr float kFlightSeconds = 4.0f;
    static constexpr float kFlightDistance = 4000.0f;
    static constexpr float kMuzzle = 100.0f;

    // `degree`: the barrel's rotation, degrees clockwise.
    static GunTrap* create(engine::Node* worldLayer, float x, float y, float degree);
    ~GunTrap() override;
    const char* getTypeName() const override { return "GunTrap"; }

    // 3 s in world 0, 2 s in every other world.
    static float FiringPeriod(int worldID);

    void GunFire(float dt);
    void ActiveTrap();
    void SpriteMoveFinished(engine::Node* ball);
    void TrapUpdateWithMC(float dt);
    void TrapUpdateWithPlat(float dt);
    static bool CheckContactWithMC(const engine::Vec2& ball, const engine::Vec2& hero);
    static bool CheckContactWithPlat(const Platform* platform, const engine::Vec2& point);
    void TakeDownShield(float dt);
    void ChangeFlagHaveShield(float dt);
    void MCDead(float dt);

    void setHero(MainCharacter* hero) { m_hero = hero; }
    void setPlatforms(const engine::RefVector<Platform>* platforms) { m_platforms = platforms; }
    float getDegree() const { return m_degree; }
    engine::Sprite* getBarrel() const { return m_barrel; }
    // The balls in flight (index 0 is the placeholder).
    const engine::RefVector<engine::Sprite>& getBalls() const { return m_balls; }
    bool HasKilled() const { return m_killed; }

protected:
    GunTrap() = default;

private:
    void Burst(engine::Node* ball);

    engine::Node* m_worldLayer = nullptr;
    MainCharacter* m_hero = nullptr;
    const engine::RefVector<Platform>* m_platforms = nullptr;
    float m_degree = 0;
    engine::Sprite* m_base = nullptr;
    engine::Sprite* m_barrel = nullptr;
    engine::RefVector<engine::Sprite> m_balls;
    bool m_killed = false;
};
