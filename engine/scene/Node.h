// The base of everything in the scene graph.
//
// A node has a position in its parent's space (design points), an anchor
// point (fractions of its content size; default (0, 0)), a content size
// (default 0 x 0), scale x/y (default 1), a rotation in degrees clockwise
// (default 0), opacity 0..255 and colour (default 255 and white), a visible
// flag (default true), a tag (default -1), a name and a local z-order
// (default 0). Children are drawn and listed by local z-order, then by
// arrival (a child added or reordered later comes after its equals).
//
// Lifetime: a parent retains its children. create() answers an autoreleased
// node; keep it by adding it to a parent or retaining it. Removing a child
// with cleanup (the default) stops its actions and timers recursively.
//
// Time: timers and actions of a node run only while it is running (between
// onEnter and onExit) and not paused. The scheduler's order is documented in
// engine/base/Scheduler.h. Children may be added or removed from inside any
// callback, lifecycle hooks included: lifecycle walks use a retained copy of
// the child list, so a child removed mid-walk is neither lost nor visited
// after it was destroyed.
//
// Callers must not add a node that already has a parent, nor a node to
// itself or to one of its own descendants (refused with a log line).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class RenderQueue;
class Scene;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    static constexpr unsigned int REPEAT_FOREVER = Scheduler::REPEAT_FOREVER;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // Identity used in dumps ("Node", "Sprite", "Label", ...).
    virtual const char* getTypeName() const { return "Node"; }

    // ---- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Sorted into drawing order (z-order, then arrival).
    const RefVector<Node>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    void setParent(Node* parent) { _parent = parent; }

    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    // ---- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position names the bottom-left corner of the content
    // rather than the anchor point (scenes and layers); scale and rotation
    // still pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    // Content rectangle (0, 0, content size) in the parent's space, axis aligned.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // ---- look
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    // Opacity after the cascade of ancestors that cascade.
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // ---- identity
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    unsigned long getOrderOfArrival() const { return _orderOfArrival; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;
    bool isRunning() const { return _running; }

    // ---- lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and timers, and its children's.
    virtual void cleanup();
    virtual void update(float dt);

    // Pauses this node's own timers, actions and event listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return _userPaused; }

    // ---- actions
    // Starts `action` on this node and answers it (null stays null).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers (keyed by string; they pause with the node)
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(const SchedulerCallback& callback, const std::string& key);
    void schedule(const SchedulerCallback& callback, float intervalSeconds, const std::string& key);
    void schedule(const SchedulerCallback& callback, float intervalSeconds, unsigned int repeat, float delaySeconds,
                  const std::string& key);
    void scheduleOnce(const SchedulerCallback& callback, float delaySeconds, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // ---- drawing
    // Draws the children below z 0, then this node, then the other children.
    // Invisible nodes draw nothing, children included.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld);
    // Draws this node alone; the base node draws nothing.
    virtual void draw(RenderQueue& queue, const AffineTransform& nodeToWorld);

protected:
    Node();
    // Called after a child joined (z-order and arrival already set).
    virtual void onChildAdded(Node* child);
    // Pushes the effective paused state (not running, or paused) to the
    // scheduler, the action manager and the event dispatcher.
    void applyPauseState();
    void detachChild(Node* child, bool cleanup);
    void insertChild(Node* child, int localZOrder);

    Node* _parent = nullptr;
    mutable RefVector<Node> _children;  // sorted lazily by getChildren() and visit()
    mutable bool _childrenSorted = true;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _ignoreAnchorPointForPosition = false;

    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;
    bool _visible = true;

    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    int _localZOrder = 0;
    unsigned long _orderOfArrival = 0;

    bool _running = false;
    bool _userPaused = false;
    bool _effectivePaused = true;  // last state pushed by applyPauseState
};

}  // namespace engine
