// Delivers touches and keys to listeners, in priority order:
//   1. fixed-priority listeners below 0, lowest first;
//   2. scene-graph listeners, the node drawn on top first (later in drawing
//      order: higher local z-order, then later arrival, children over parents);
//   3. fixed-priority listeners above 0, lowest first.
// Equal priorities keep registration order. Priority 0 belongs to the scene
// graph; a fixed priority of 0 is refused with a log line.
//
// Touches: a one-by-one listener that answers true from onTouchBegan claims
// that finger; only it then sees the finger's moves and end, and if it
// swallows, no later listener (nor any all-at-once listener) sees the finger.
// Listeners of nodes that are not running or are paused are skipped; an
// invisible node's listeners are not (menus check visibility themselves).
// A finger reported down twice has its first gesture cancelled; moves and
// ends of a finger that never went down are ignored with a log line.
//
// Backends do not call listeners: they queue input (queueTouch, queueKey) in
// design coordinates and the director calls dispatchQueuedInput() at the start
// of a frame. Consecutive queued touches of one phase are delivered together.
//
// Listeners may add or remove listeners (and nodes) from inside a callback:
// additions take part from the next delivery, removals take effect at once
// (a removed listener is never called again) and the bookkeeping is finished
// once the outermost delivery returns.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class EventTouch;
class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Both refuse (with a log line) a null, unavailable or already registered listener.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    // Every listener of one kind (the touch listeners, say, leaving the back key).
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    // Listeners, queued input and fingers down all forgotten (the director's reset).
    void purge();

    // Paused listeners stay registered but are skipped until resumed.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // Input queue, filled by backends; locations in design points.
    void queueTouch(TouchPhase phase, int id, const Vec2& designLocation);
    void queueKey(EventKeyboard::KeyCode keyCode, bool pressed);
    // Delivers everything queued, in arrival order.
    void dispatchQueuedInput();
    bool hasQueuedInput() const { return !_queue.empty(); }

    // Immediate delivery, for backends without a frame loop and for tests.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& designLocation);
    void dispatchKey(EventKeyboard::KeyCode keyCode, bool pressed);

    // Registered listeners (pending additions included), for tests and dumps.
    size_t getListenerCount() const;
    bool isRegistered(const EventListener* listener) const;
    // Fingers currently down.
    size_t getActiveTouchCount() const { return _activeTouches.size(); }

private:
    struct QueuedInput {
        bool isKey = false;
        TouchPhase phase = TouchPhase::BEGAN;
        int id = 0;
        Vec2 location;
        EventKeyboard::KeyCode keyCode = EventKeyboard::KeyCode::KEY_NONE;
        bool pressed = false;
    };

    void addListener(EventListener* listener);
    bool canRegister(EventListener* listener) const;
    std::vector<EventListener*> listenersOf(Node* node, bool recursive) const;
    // Marks the listener removed; it is released by the next sweep.
    void unregister(EventListener* listener);
    // Touch (or else keyboard) listeners still registered, in priority order.
    std::vector<EventListener*> orderedListeners(bool touch);
    // Whether the listener may hear a delivery that began when the next
    // registration number was `firstLate`.
    bool isLive(const EventListener* listener, unsigned long firstLate) const;
    void dispatchTouchGroup(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& fingers);
    void dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches);
    void deliverOneByOne(EventListenerTouchOneByOne* listener, TouchPhase phase, Touch* touch,
                         EventTouch& event, bool& consumed);
    void beginDelivery() { ++_deliveryDepth; }
    void endDelivery();
    // Drops removed listeners and admits pending ones, unless a delivery is under way.
    void sweepIfIdle();

    std::vector<EventListener*> _listeners;  // retained
    std::vector<EventListener*> _pending;    // added during a delivery, retained
    mutable std::vector<const Node*> _subtreeScratch;  // listenersOf's, kept for its storage
    std::vector<QueuedInput> _queue;
    std::map<int, Touch*> _activeTouches;    // finger id -> retained touch
    unsigned long _nextArrival = 1;
    int _deliveryDepth = 0;
};

}  // namespace engine
