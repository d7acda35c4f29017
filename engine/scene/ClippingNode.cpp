/*
 * Draws its children through a mask made by a separate stencil node. The stencil is missing from
 * the child list, so enter, exit, cleanup and drawing are each passed on to it by hand.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (_stencil && _running) _stencil->onExit();
    _stencil.reset(stencil);
    if (_stencil && _running) _stencil->onEnter();
}

// The stencil runs with the clipping node, so that its actions (a moving
// mask) step while it is on screen.
void ClippingNode::onEnter() {
    Node::onEnter();
    // A child's enter hook may have called setStencil, which starts the stencil itself because
    // this node is running by then.
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (!_stencil) {
        Node::visit(queue, parentToWorld);
        return;
    }
    AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    RenderDevice* device = queue.device();
    // Quads queued earlier have to go out before the mask begins, or they would be taken as part
    // of it.
    queue.flush(device);
    if (device) device->beginClipMask(ClipMask{_alphaThreshold, _inverted});
    _stencil->visit(queue, nodeToWorld);
    queue.flush(device);
    if (device) device->endClipMask();
    // Node::visit applies this node's transform itself, so it gets parentToWorld; nodeToWorld
    // would apply it twice.
    Node::visit(queue, parentToWorld);
    queue.flush(device);
    if (device) device->popClip();
}

}  // namespace engine
