/*
 * Fills a rectangle with one colour by way of the node's own colour and opacity. initWithColor
 * splits the colour into those two properties, and draw builds its quad from their displayed
 * values, so a parent that cascades can tint or fade the layer.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor::LayerColor() {
    _cascadeOpacity = true;
    _cascadeColor = true;
}

LayerColor* LayerColor::create() {
    Size visible = Director::getInstance()->getVisibleSize();
    // Alpha 0 keeps this layer invisible until setOpacity raises it.
    return create(Color4B(0, 0, 0, 0), visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size visible = Director::getInstance()->getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setContentSize(Size(width, height));
    // Color4B(255, 0, 0, 128) becomes red with opacity 128; under a cascading parent displayed at
    // 128 it is drawn with alpha 128 * 128 / 255 = 64.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    // A zero or negative side leaves no area to fill, so no quad is queued.
    if (_contentSize.width <= 0.0f || _contentSize.height <= 0.0f) return;
    Color4B color(_displayedColor, _displayedOpacity);
    // Corner order is bottom-left, bottom-right, top-left, top-right, not a walk round the edge.
    const Vec2 corners[4] = {{0, 0}, {_contentSize.width, 0}, {0, _contentSize.height},
                             {_contentSize.width, _contentSize.height}};
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].position = nodeToWorld.apply(corners[i]);
        quad.corners[i].color = color;
    }
    queue.addColourQuad(quad);
}

}  // namespace engine
