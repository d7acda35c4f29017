/*
 * Draws one scene and lays a single quad of the fade colour over the whole content box. Scene
 * choice and quad opacity both come from the transition's progress and turn at 0.5, so the scenes
 * swap while the colour is opaque.
 */
#include "engine/scene/TransitionFade.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

TransitionFade* TransitionFade::create(float seconds, Scene* incoming) {
    return create(seconds, incoming, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float seconds, Scene* incoming, const Color3B& color) {
    TransitionFade* fade = new TransitionFade();
    if (fade->initWithDuration(seconds, incoming)) {
        fade->_fadeColor = color;
        fade->autorelease();
        return fade;
    }
    fade->release();
    return nullptr;
}

uint8_t TransitionFade::getFadeOpacity() const {
    float p = getProgress();
    // Progress 0.25 and 0.75 both give level 0.5, and 127.5 rounds to 128.
    float level = p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
    return static_cast<uint8_t>(std::lround(level * 255.0f));
}

Scene* TransitionFade::getVisibleScene() const {
    // Without an outgoing scene the incoming one is shown for both halves.
    if (getProgress() < 0.5f && _outScene) return _outScene.get();
    return _inScene.get();
}

void TransitionFade::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    if (Scene* scene = getVisibleScene()) scene->visit(queue, parentToWorld);
    Quad quad;
    Color4B color(_fadeColor, getFadeOpacity());
    const Vec2 corners[4] = {{0, 0}, {_contentSize.width, 0}, {0, _contentSize.height},
                             {_contentSize.width, _contentSize.height}};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].position = parentToWorld.apply(corners[i]);
        quad.corners[i].color = color;
    }
    queue.addQuad(nullptr, quad);
}

}  // namespace engine
