// The base of touch and keyboard listeners. A listener is registered once with
// the EventDispatcher, either with a node (scene-graph priority: the node drawn
// on top is asked first) or with a fixed priority (below 0: before every
// scene-graph listener, above 0: after them). The dispatcher retains it while
// registered and releases it when removed.
//
// A listener attached to a node only fires while the node is running and not
// paused; it never outlives the node (the link is weak). Disabled listeners
// (setEnabled(false)) are skipped. Registering the same listener twice is
// refused; register a clone() instead.
#pragma once

#include <cstddef>
#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD };

    Type getType() const { return _type; }

    // Whether the listener has the callbacks it needs to be registered.
    virtual bool checkAvailable() const = 0;
    // A fresh, unregistered listener with the same callbacks.
    virtual EventListener* clone() const = 0;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // The dispatcher's view of the registration.
    bool isRegistered() const { return _registered; }
    bool isPaused() const { return _paused; }
    // Null for fixed-priority listeners and once the node is gone.
    Node* getAssociatedNode() const;
    bool hasSceneGraphPriority() const { return _sceneGraph; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    bool _sceneGraph = false;
    int _fixedPriority = 0;
    unsigned long _arrival = 0;  // registration order, the tie-break between equal priorities
    WeakRef<Ref> _node;  // the Node, held weakly
};

}  // namespace engine
