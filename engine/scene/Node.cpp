/*
 * Implements the tree that the scene is made of: linking, transforms, cascading look, lifecycle
 * and drawing. Enter and exit calls travel down from a parent and set _running, which together
 * with the user's pause decides whether the scheduler, action manager and event dispatcher serve
 * the node. Opacity and colour are pushed down when they change, whereas transforms are worked out
 * anew on each request. The child list is sorted only when drawing order is needed, and walks that
 * call lifecycle hooks use a retained snapshot of it.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Arrival order shared by every node, so that ties between equal z-orders
// break by who was added (or reordered) last.
unsigned long nextOrderOfArrival() {
    // The first value handed out is 1, so 0 marks a node that was never inserted.
    static unsigned long counter = 0;
    return ++counter;
}

constexpr float DEGREES_TO_RADIANS = 3.14159265358979323846f / 180.0f;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }
EventDispatcher* eventDispatcher() { return Director::getInstance()->getEventDispatcher(); }

// The children as they are at one moment, retained, for a walk over them that
// their hooks may change (a child removing a sibling). A few children, as
// most nodes have, fit without a heap allocation.
class ChildSnapshot {
public:
    // Up to 8 pointers go into the inline array; with 9 or more, all of them go to the heap vector
    // and _items points there instead. Each child is retained here and released in the destructor,
    // so a hook that drops the last other reference cannot destroy a child during the walk.
    explicit ChildSnapshot(const RefVector<Node>& children) : _count(children.size()) {
        if (_count > kInline) {
            _heap.assign(children.begin(), children.end());
            _items = _heap.data();
        } else {
            std::copy(children.begin(), children.end(), _items);
        }
        for (size_t i = 0; i < _count; ++i) _items[i]->retain();
    }
    ~ChildSnapshot() {
        for (size_t i = 0; i < _count; ++i) _items[i]->release();
    }
    // A member-wise copy would keep _items pointing into the source's inline array and release the
    // children twice.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    Node* const* begin() const { return _items; }
    Node* const* end() const { return _items + _count; }

private:
    static constexpr size_t kInline = 8;
    Node* _inline[kInline];
    std::vector<Node*> _heap;
    Node** _items = _inline;
    size_t _count;
};

// Treats 255 as 1.0 and rounds down: 128 * 128 = 16384, and 16384 / 255 gives 64. The product is
// computed as int, so it does not overflow, and 255 leaves the other factor unchanged.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); }
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children outlive their link to us only if someone else holds them.
    for (Node* child : _children) child->_parent = nullptr;
    // The callback made by scheduleUpdate holds a raw pointer to this node, so an entry left
    // behind would call into a destroyed object. A manager the director does not have is skipped
    // here, while the helpers above are used without such a test.
    Director* director = Director::getInstance();
    if (director->getScheduler()) director->getScheduler()->unscheduleAllForTarget(this);
    if (director->getActionManager()) director->getActionManager()->removeAllActionsFromTarget(this);
    if (director->getEventDispatcher()) director->getEventDispatcher()->removeEventListenersForTarget(this);
}

Node* Node::create() {
    Node* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool Node::init() { return true; }

// ---- children

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child refused");
        return;
    }
    // A second parent would leave the node in two child lists with only one _parent link, so it
    // has to be removed from the first one beforehand.
    if (child->_parent) {
        log("Node::addChild: %s already has a parent", child->getTypeName());
        return;
    }
    // Walks from this node up to the root. A child found on that path would close a loop, and
    // walks along _parent or down the children would never end.
    for (const Node* n = this; n; n = n->_parent) {
        if (n == child) {
            log("Node::addChild: a node cannot be added to itself or to its own descendant");
            return;
        }
    }
    insertChild(child, localZOrder);
    onChildAdded(child);
    // If this node is not running yet, the child is entered later by this node's own onEnter.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // The child was computed without this parent until now; a child with opacity 128 under a
    // displayed opacity of 128 goes to 64.
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the child is linked, so onChildAdded and the enter hooks can already read the
    // tag. The call below is virtual, so a subclass that overrides the two-argument form also
    // handles this one.
    if (child) child->_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->_name = name;
    addChild(child, localZOrder);
}

// Links without any checks, so the caller must have ruled out null, an existing parent and loops.
// The child goes to the end of the list, and sorting waits until getChildren() or visit() asks for
// it.
void Node::insertChild(Node* child, int localZOrder) {
    _children.pushBack(child);
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _childrenSorted = false;
}

void Node::onChildAdded(Node*) {}

Node* Node::getChildByTag(int tag) const {
    // INVALID_TAG is what untagged nodes carry, so searching for it would find an arbitrary one.
    // With duplicate tags the first in the list's current order wins, and a sort can change which
    // one that is.
    if (tag == INVALID_TAG) return nullptr;
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

// The reference is to the live list, so a caller that adds or removes children while looping over
// it needs its own copy.
const RefVector<Node>& Node::getChildren() const {
    const_cast<Node*>(this)->sortAllChildren();
    return _children;
}

// Children with (z, arrival) of (0, 5), (0, 3) and (-1, 9) end up as (-1, 9), (0, 3), (0, 5).
void Node::sortAllChildren() {
    if (_childrenSorted) return;
    // Arrival orders are unique, so the order is total and an in-place sort
    // (which, unlike a stable one, needs no scratch buffer) is exact.
    _children.sort([](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenSorted = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    // setParent can set the link without inserting the node, so the list itself is checked as
    // well.
    if (!child || child->_parent != this || !_children.contains(child)) return;
    detachChild(child, cleanup);
}

// The exit hooks and cleanup run while the child is still linked, so they can reach the parent and
// the scene. Without cleanup the child's timers and actions stay registered but paused, and go on
// if the node is kept and enters again.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> hold(child);  // keep it alive through its exit hooks
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
    _children.eraseObject(child);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
    else log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A child's exit hook may remove siblings; walk a retained copy.
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot) {
        // Skips a child that an earlier sibling's hook has already removed or moved. A child added
        // by a hook is not in the snapshot and stays.
        if (child->_parent == this) detachChild(child, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A new arrival number is given even when z is unchanged, which moves the child in front of
    // its equals.
    child->_orderOfArrival = nextOrderOfArrival();
    _childrenSorted = false;
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent so that its list is marked for sorting. Without a parent the value
    // is just stored, and addChild(child) uses it later.
    if (_parent) _parent->reorderChild(this, z);
    else _localZOrder = z;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    // The topmost node may be of another type, in which case the cast answers null; a scene
    // answers itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- geometry

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScale(float scale) { _scaleX = _scaleY = scale; }
void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
}
void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degrees) { _rotation = degrees; }

Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

// Example with content 100 x 50, anchor (0.5, 0.5), position (200, 100), scale 2 and no rotation:
// the anchor is (50, 25) in points, so tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50, and the
// anchor lands on (200, 100). With the anchor ignored the pivot is (250, 125), and tx, ty become
// 150, 75.
AffineTransform Node::getNodeToParentTransform() const {
    // Scale, then rotate clockwise, about the anchor; then move the anchor to
    // the position (or the bottom-left corner, when the anchor is ignored).
    float radians = _rotation * DEGREES_TO_RADIANS;
    float cosR = std::cos(radians), sinR = std::sin(radians);
    AffineTransform t;
    t.a = cosR * _scaleX;
    // With y pointing up, the minus sign here makes positive degrees turn clockwise: at 90 degrees
    // the node's x axis maps to (0, -1).
    t.b = -sinR * _scaleX;
    t.c = sinR * _scaleY;
    t.d = cosR * _scaleY;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 pivot = _ignoreAnchorPointForPosition ? _position + anchor : _position;
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

// Meaningful only while both scales are non-zero, since a node flattened to a line or point has no
// inverse.
AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform is applied first and the root's
    // last. Nothing is cached, so the cost grows with the depth of the node.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
// A world point that lies exactly on the anchor gives (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// ---- look

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // A parent that does not cascade counts as 255, which leaves this node's own opacity as it is.
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

// Only the displayed value changes, so the node's own opacity survives any number of parent
// changes. The push goes on down until it meets a node that does not cascade.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = multiply(_realOpacity, parentOpacity);
    if (_cascadeOpacity) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacity == enabled) return;
    _cascadeOpacity = enabled;
    // Switching off pushes 255 so that the children return to their own values: a child with
    // opacity 200 under a displayed 128 shows 200 * 128 / 255 = 100 while cascading and 200
    // afterwards.
    uint8_t pushed = enabled ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(pushed);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

// Works as updateDisplayedOpacity does, channel by channel, with white as the neutral value.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = Color3B(multiply(_realColor.r, parentColor.r), multiply(_realColor.g, parentColor.g),
                              multiply(_realColor.b, parentColor.b));
    if (_cascadeColor) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColor == enabled) return;
    _cascadeColor = enabled;
    Color3B pushed = enabled ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) child->updateDisplayedColor(pushed);
}

// ---- lifecycle

void Node::onEnter() {
    // Set before the children are entered, so that a child added from one of their hooks is
    // entered by addChild at once.
    _running = true;
    applyPauseState();
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot) {
        // Leaves out children that a hook has removed, and those that are already running, so none
        // is entered twice.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

// The reverse of onEnter: children exit first, while this node still counts as running, and only
// then are its own timers, actions and listeners paused.
void Node::onExit() {
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot) {
        if (child->_parent == this && child->_running) child->onExit();
    }
    _running = false;
    applyPauseState();
}

// Reaches the whole subtree whether or not it is running. The snapshot keeps the children alive
// should an overridden cleanup() remove some of them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    ChildSnapshot snapshot(_children);
    for (Node* child : snapshot) child->cleanup();
}

void Node::update(float) {}

void Node::pause() {
    // Kept apart from _running, so a node paused by its user stays paused when it leaves the scene
    // and enters again.
    _userPaused = true;
    applyPauseState();
}

void Node::resume() {
    _userPaused = false;
    applyPauseState();
}

// The managers are told only when the combined state changes. A new node starts as paused, so
// pause() before the first onEnter sends nothing, and onEnter then sends nothing either until
// resume() is called.
void Node::applyPauseState() {
    bool paused = !_running || _userPaused;
    if (paused == _effectivePaused) return;
    _effectivePaused = paused;
    if (paused) {
        scheduler()->pauseTarget(this);
        actionManager()->pauseTarget(this);
        eventDispatcher()->pauseEventListenersForTarget(this);
    } else {
        scheduler()->resumeTarget(this);
        actionManager()->resumeTarget(this);
        eventDispatcher()->resumeEventListenersForTarget(this);
    }
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action started before the node is running is added paused, and the resume sent from
    // onEnter sets it going.
    actionManager()->addAction(action, this, _effectivePaused);
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) {
    if (action) actionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actionManager()->getNumberOfRunningActionsInTarget(this); }

// ---- timers

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda calls the virtual update(), so a subclass only has to override that method.
    scheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, _effectivePaused, this);
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(const SchedulerCallback& callback, const std::string& key) {
    // An interval of 0 with no delay and endless repeats; the overload with all parameters below
    // does the work for each of these forms.
    schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const SchedulerCallback& callback, float intervalSeconds, const std::string& key) {
    schedule(callback, intervalSeconds, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const SchedulerCallback& callback, float intervalSeconds, unsigned int repeat,
                    float delaySeconds, const std::string& key) {
    scheduler()->schedule(callback, this, intervalSeconds, repeat, delaySeconds, _effectivePaused, key, this);
}

void Node::scheduleOnce(const SchedulerCallback& callback, float delaySeconds, const std::string& key) {
    // The repeat count of 0 is what limits the callback to a single run.
    schedule(callback, 0.0f, 0, delaySeconds, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, const_cast<Node*>(this)); }
void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

// ---- drawing

void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    // The loop below stops at the first child with z of 0 or more, so in an unsorted list a
    // negative child further back would be drawn over this node.
    sortAllChildren();
    // Drawing does not change the graph; the size is re-read anyway so that a
    // misbehaving draw() cannot walk past the end.
    size_t i = 0;
    // The index carries on into the second loop: with children at z -1, 0 and 2, the first is
    // drawn, then this node, then the other two.
    for (; i < _children.size() && _children.at(i)->_localZOrder < 0; ++i) _children.at(i)->visit(queue, nodeToWorld);
    draw(queue, nodeToWorld);
    for (; i < _children.size(); ++i) _children.at(i)->visit(queue, nodeToWorld);
}

void Node::draw(RenderQueue&, const AffineTransform&) {}

}  // namespace engine
