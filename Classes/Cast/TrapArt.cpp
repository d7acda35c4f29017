#include "TrapArt.h"

#include <map>

#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace TrapArt {

namespace {

// Each effect file is read once per resource root: cannons make a trail
// and a burst every shot, and reading the file each time would cost the
// frame a disk read and hundreds of allocations.
struct LoadedEffect {
    engine::ParticleConfig config;
    engine::RefPtr<engine::Texture2D> texture;
};

const LoadedEffect& Load(const std::string& file) {
    // By resource root, then file name: looking one up allocates nothing.
    static std::map<std::string, std::map<std::string, LoadedEffect, std::less<>>, std::less<>> loaded;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    auto& folder = loaded[files->getResourceRoot()];
    auto it = folder.find(file);
    if (it != folder.end()) return it->second;
    LoadedEffect effect;
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    if (system) {
        effect.config = system->getConfig();
        effect.texture = system->getTexture();
    }
    // A file that is not there is not remembered: it may come later.
    if (!files->isFileExist(file)) {
        static LoadedEffect none;
        none = effect;
        return none;
    }
    return folder.emplace(file, effect).first->second;
}

engine::Node* Make(const engine::ParticleConfig& config, engine::Texture2D* texture, bool removeWhenFinished) {
    engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config, texture);
    if (!system) return engine::Node::create();
    system->setAutoRemoveOnFinish(removeWhenFinished);
    return system;
}

}  // namespace

engine::Sprite* FrameSprite(const std::string& frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}

engine::Node* CreateEffect(const std::string& file, bool removeWhenFinished) {
    const LoadedEffect& effect = Load(file);
    return Make(effect.config, effect.texture.get(), removeWhenFinished);
}

void RestartEffect(engine::Node* effect) {
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(effect)) particles->resetSystem();
}

engine::Node* CreateTrail(const std::string& file, bool removeWhenFinished, float angle, const engine::Vec2& gravity,
                          float life) {
    const LoadedEffect& effect = Load(file);
    engine::ParticleConfig config = effect.config;
    config.angle = angle;
    config.gravityX = gravity.x;
    config.gravityY = gravity.y;
    config.life = life;
    return Make(config, effect.texture.get(), removeWhenFinished);
}

}  // namespace TrapArt
