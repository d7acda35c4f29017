#include "TrapArt.h"

#include "engine/base/Log.h"

namespace TrapArt {

engine::Sprite* FrameSprite(const std::string& frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}

// Until the engine's particle systems are part of this build, an effect is
// an empty node named after its file: it keeps the place, the timing and the
// lifetime the rules give it.
engine::Node* CreateEffect(const std::string& file, bool removeWhenFinished) {
    engine::Node* effect = engine::Node::create();
    effect->setName(file);
    (void)removeWhenFinished;
    return effect;
}

void RestartEffect(engine::Node*) {}

void ShapeTrail(engine::Node*, float, const engine::Vec2&, float) {}

}  // namespace TrapArt
