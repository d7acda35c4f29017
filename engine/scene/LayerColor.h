// A layer filled with one colour: a colour quad over its content rectangle
// (untextured, or an atlas's white texel when it joins that atlas's batch).
// Without a size it covers the visible area. The colour's alpha becomes the
// layer's opacity; opacity and colour cascade to children.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    const char* getTypeName() const override { return "LayerColor"; }

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor();
};

}  // namespace engine
