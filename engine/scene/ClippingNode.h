// Shows its children only where its stencil node draws (or, inverted, only
// where it does not). The stencil is not a child: it is drawn in the clipping
// node's space as the mask, through RenderDevice::beginClipMask /
// endClipMask, and popClip ends the clipped content. Without a device the
// stencil is still visited (its quads are counted) and nothing is clipped.
//
// The clip is exact: content pixels show only where a stencil pixel counts
// (its alpha above the threshold; engine/render/ClipMask.h has the rule), or,
// inverted, only where none does. Defaults: no stencil (children drawn
// unclipped), not inverted, alpha threshold 1 (every drawn pixel of the
// stencil counts, so the stencil's shapes alone make the mask).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    const char* getTypeName() const override { return "ClippingNode"; }

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(RenderQueue& queue, const AffineTransform& parentToWorld) override;

private:
    ClippingNode() = default;
    RefPtr<Node> _stencil;
    bool _inverted = false;
    float _alphaThreshold = 1.0f;
};

}  // namespace engine
