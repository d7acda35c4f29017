// A mine lying on the ground: it bobs slowly and explodes when the hero comes
// within 50 points of it. A shield takes the blast (the shield is gone, the
// hero walks on); without one the blast kills him. Either way the mine is
// gone for good.
//
// An invisible node of the world layer; the mine sprite is its own sprite in
// the world layer. MineUpdate runs every frame from construction, and acts
// once the hero is set.
#pragma once

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class MainCharacter;

class Mine : public engine::Node {
public:
    static constexpr float kReach = 50.0f;

    // Creates the mine sprite at (x, y) in `worldLayer` and starts MineUpdate.
    static Mine* create(engine::Node* worldLayer, float x, float y);
    const char* getTypeName() const override { return "Mine"; }

    void MineStandByAnimation();
    void MineUpdate(float dt);
    static bool CheckContactWithMC(const engine::Vec2& mine, const engine::Vec2& hero);
    void ExplosionAnimation();
    void TakeDownShield(float dt);
    void MCDead(float dt);

    void setHero(MainCharacter* hero) { m_hero = hero; }
    void setHeroBody(b2Body* body) { m_heroBody = body; }
    void setWorldLayer(engine::Node* layer) { m_worldLayer = layer; }
    // Null once the mine has exploded.
    engine::Sprite* getMineSprite() const { return m_mine; }
    bool HasExploded() const { return m_exploded; }

protected:
    Mine() = default;

private:
    void RemoveMineSprite();

    engine::Node* m_worldLayer = nullptr;
    MainCharacter* m_hero = nullptr;
    b2Body* m_heroBody = nullptr;
    engine::Sprite* m_mine = nullptr;
    bool m_exploded = false;
};
