#include "TrapArt.h"

#include "engine/particles/ParticleSystem.h"

namespace TrapArt {

engine::Sprite* FrameSprite(const std::string& frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}

engine::Node* CreateEffect(const std::string& file, bool removeWhenFinished) {
    engine::ParticleSystem* effect = engine::ParticleSystem::create(file);
    if (!effect) return engine::Node::create();
    effect->setAutoRemoveOnFinish(removeWhenFinished);
    return effect;
}

void RestartEffect(engine::Node* effect) {
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(effect)) particles->resetSystem();
}

engine::Node* CreateTrail(const std::string& file, bool removeWhenFinished, float angle, const engine::Vec2& gravity,
                          float life) {
    engine::ParticleSystem* loaded = engine::ParticleSystem::create(file);
    if (!loaded) return engine::Node::create();
    engine::ParticleConfig config = loaded->getConfig();
    config.angle = angle;
    config.gravityX = gravity.x;
    config.gravityY = gravity.y;
    config.life = life;
    engine::ParticleSystem* trail = engine::ParticleSystem::createWithConfig(config, loaded->getTexture());
    if (!trail) return loaded;
    trail->setAutoRemoveOnFinish(removeWhenFinished);
    return trail;
}

}  // namespace TrapArt
