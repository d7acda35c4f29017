// Fades the outgoing scene to a colour (black by default) over the first half
// of the duration, then the incoming scene up from it over the second half.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Scene* incoming);
    static TransitionFade* create(float seconds, Scene* incoming, const Color3B& color);
    const char* getTypeName() const override { return "TransitionFade"; }

    // Opacity of the fade colour now: 0 -> 255 over the first half, then back to 0.
    uint8_t getFadeOpacity() const;
    // The scene seen under the fade now.
    Scene* getVisibleScene() const;

    void visit(RenderQueue& queue, const AffineTransform& parentToWorld) override;

private:
    TransitionFade() = default;
    Color3B _fadeColor = Color3B::BLACK;
};

}  // namespace engine
