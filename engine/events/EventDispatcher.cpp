/*
 * Turns queued or immediate input into listener callbacks. Input is grouped, finger ids are mapped
 * to the Touch objects kept in _activeTouches, and listeners are sorted afresh for each delivery
 * before their callbacks run. Callbacks may call back into the dispatcher, so removal only clears
 * a flag and additions made during a delivery wait in _pending. _deliveryDepth counts nested
 * deliveries, and the sweep that really drops or admits listeners runs only when it is back at
 * zero. That is why a delivery must call beginDelivery() before it collects listeners and
 * endDelivery() after the last callback.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Numbers every node under `node` in the order the renderer draws them:
// children below z 0 (listed by z, then arrival), the node itself, then the rest.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // The split below relies on the children being sorted by z. With children at z -1, 0 and 2 and
    // next at 0, the z -1 child gets 0, the node 1, and the other two 2 and 3.
    const RefVector<Node>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children.at(i), order, next);
    }
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children.at(i), order, next);
}

// Needs a non-null node. A node without a parent is its own root, so listeners on detached trees
// can be ordered too.
Node* rootOf(Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

// The node itself is included even when the walk is not recursive.
void collectSubtree(Node* node, bool recursive, std::vector<const Node*>& nodes) {
    nodes.push_back(node);
    if (!recursive) return;
    for (Node* child : node->getChildren()) collectSubtree(child, true, nodes);
}

bool listensToTouches(const EventListener* listener) {
    return listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE ||
           listener->getType() == EventListener::Type::TOUCH_ALL_AT_ONCE;
}

// Where a listener stands: before, inside or after the scene graph.
int priorityGroup(const EventListener* listener) {
    // Group 0 is asked first, then 1, then 2. A fixed priority of 0 never gets this far, since
    // registration refuses it.
    if (listener->hasSceneGraphPriority()) return 1;
    return listener->getFixedPriority() < 0 ? 0 : 2;
}

}  // namespace

// Each entry in either list holds one reference, whether or not it is still flagged as registered,
// and a listener sits in at most one list, so one release per entry balances the retain in
// addListener().
EventDispatcher::~EventDispatcher() {
    for (EventListener* listener : _listeners) listener->release();
    for (EventListener* listener : _pending) listener->release();
    for (auto& entry : _activeTouches) entry.second->release();
}

// Changes nothing on the listener, so a refused one can be corrected and offered again. The null
// test has to come first because the others dereference the pointer.
bool EventDispatcher::canRegister(EventListener* listener) const {
    if (!listener) {
        log("EventDispatcher: null listener refused");
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener without the callbacks it needs refused");
        return false;
    }
    if (listener->_registered) {
        log("EventDispatcher: listener registered twice refused; register a clone");
        return false;
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!canRegister(listener)) return;
    if (!node) {
        log("EventDispatcher: scene-graph listener without a node refused");
        return;
    }
    // Written only after both checks have passed, so a refusal leaves the listener's earlier
    // settings alone.
    listener->_sceneGraph = true;
    listener->_fixedPriority = 0;
    listener->_node.reset(node);
    // A node paused before its listener arrives keeps it quiet until resumed.
    listener->_paused = node->isPaused();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!canRegister(listener)) return;
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is the scene graph's; listener refused");
        return;
    }
    listener->_sceneGraph = false;
    listener->_fixedPriority = fixedPriority;
    // A listener that was once attached to a node may be reused here; the old link and pause state
    // must not carry over.
    listener->_node.reset(nullptr);
    listener->_paused = false;
    addListener(listener);
}

// Expects canRegister() to have passed and the priority fields to be set. The new arrival number
// puts a re-registered listener behind its equals, even if its slot in the list is an old one.
void EventDispatcher::addListener(EventListener* listener) {
    listener->_registered = true;
    listener->_arrival = _nextArrival++;
    // Removed earlier in this delivery and not yet swept: it is still held here.
    for (auto* list : {&_listeners, &_pending}) {
        // Returning here avoids a second retain and a duplicate entry; setting the flag again is
        // enough to make the coming sweep keep it.
        if (std::find(list->begin(), list->end(), listener) != list->end()) return;
    }
    // Balanced by the release in sweepIfIdle() or in the destructor.
    listener->retain();
    if (_deliveryDepth > 0) {
        _pending.push_back(listener);
    } else {
        _listeners.push_back(listener);
    }
}

// The pointer stays in its list, so loops over the lists and listener vectors already collected by
// a delivery remain valid. Clearing the claims stops a listener that is registered again from
// receiving the rest of a gesture it had claimed before. Calling this twice does no harm.
void EventDispatcher::unregister(EventListener* listener) {
    listener->_registered = false;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // Looking the listener up in the lists, not just at its flag, leaves one that is registered
    // with another dispatcher untouched.
    if (!listener || !isRegistered(listener)) return;
    unregister(listener);
    // May release the last reference, so the listener is not used after this.
    sweepIfIdle();
}

std::vector<EventListener*> EventDispatcher::listenersOf(Node* node, bool recursive) const {
    std::vector<EventListener*> found;
    if (!node) return found;
    // The subtree in a list kept for its storage, sorted for the lookups: a
    // node leaving the scene (an icon taken, every frame something) costs no
    // allocation unless it has listeners.
    std::vector<const Node*>& nodes = _subtreeScratch;
    nodes.clear();
    collectSubtree(node, recursive, nodes);
    // Sorted by address, as binary_search needs; the order has no other meaning.
    std::sort(nodes.begin(), nodes.end());
    for (auto* list : {&_listeners, &_pending}) {
        for (EventListener* listener : *list) {
            // Null for fixed-priority listeners and for those whose node is gone, so neither kind
            // is ever matched by node.
            Node* owner = listener->getAssociatedNode();
            if (listener->_registered && owner && std::binary_search(nodes.begin(), nodes.end(), owner))
                found.push_back(listener);
        }
    }
    return found;
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* listener : listenersOf(node, recursive)) unregister(listener);
    sweepIfIdle();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (auto* list : {&_listeners, &_pending}) {
        for (EventListener* listener : *list) {
            // Only the flag changes here, so the list can be walked while its listeners are being
            // removed.
            if (listener->getType() == type) unregister(listener);
        }
    }
    sweepIfIdle();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&_listeners, &_pending}) {
        for (EventListener* listener : *list) unregister(listener);
    }
    sweepIfIdle();
}

// Called from inside a callback, this still drops the queue and unregisters the listeners, but the
// fingers stay active until their own end or cancel arrives, or until a later purge.
void EventDispatcher::purge() {
    removeAllEventListeners();
    _queue.clear();
    if (_deliveryDepth > 0) return;  // the touches being delivered must outlive the delivery
    for (auto& entry : _activeTouches) entry.second->release();
    _activeTouches.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* listener : listenersOf(node, recursive)) listener->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* listener : listenersOf(node, recursive)) listener->_paused = false;
}

size_t EventDispatcher::getListenerCount() const {
    // Removed listeners can remain in the lists until the sweep, so list sizes alone would count
    // too many.
    auto registered = [](const EventListener* listener) { return listener->_registered; };
    return static_cast<size_t>(std::count_if(_listeners.begin(), _listeners.end(), registered) +
                               std::count_if(_pending.begin(), _pending.end(), registered));
}

bool EventDispatcher::isRegistered(const EventListener* listener) const {
    if (!listener || !listener->_registered) return false;
    return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end() ||
           std::find(_pending.begin(), _pending.end(), listener) != _pending.end();
}

void EventDispatcher::endDelivery() {
    // A delivery started from inside a callback goes from 2 to 1 and sweeps nothing; the outer one
    // then reaches 0 and does the work.
    --_deliveryDepth;
    sweepIfIdle();
}

void EventDispatcher::sweepIfIdle() {
    // An outer delivery may still hold raw pointers to removed listeners, and their list entries
    // are what keep them alive.
    if (_deliveryDepth > 0) return;
    std::vector<EventListener*> dropped;
    auto sweep = [&dropped](std::vector<EventListener*>& list) {
        // Kept listeners move to the front in their old order, and the removed tail is saved for
        // release before it is erased.
        auto keep = std::stable_partition(list.begin(), list.end(),
                                          [](const EventListener* listener) { return listener->_registered; });
        dropped.insert(dropped.end(), keep, list.end());
        list.erase(keep, list.end());
    };
    sweep(_listeners);
    // A listener both added and removed during one delivery is found here, before the pending ones
    // are admitted.
    sweep(_pending);
    _listeners.insert(_listeners.end(), _pending.begin(), _pending.end());
    _pending.clear();
    // Released last: a listener's destruction may run callbacks' captured
    // destructors, which may in turn call back into the dispatcher.
    for (EventListener* listener : dropped) listener->release();
}

// Asked again just before each callback, because an earlier callback may have removed, paused or
// disabled the listener or stopped its node. With firstLate at 5, a listener numbered 4 may hear
// the delivery, while one added during it gets 5 or more and must wait.
bool EventDispatcher::isLive(const EventListener* listener, unsigned long firstLate) const {
    if (!listener->_registered || !listener->_enabled || listener->_paused) return false;
    if (listener->_arrival >= firstLate) return false;  // (re-)registered during this delivery
    if (!listener->_sceneGraph) return true;
    Node* node = listener->getAssociatedNode();
    return node && node->isRunning();
}

// The returned pointers are not retained. They stay valid because callers have already raised
// _deliveryDepth, which holds back the sweep. Pending listeners are left out.
std::vector<EventListener*> EventDispatcher::orderedListeners(bool touch) {
    std::vector<EventListener*> chosen;
    for (EventListener* listener : _listeners) {
        if (!listener->_registered) continue;
        if (listener->_sceneGraph && !listener->getAssociatedNode()) {
            // Its node is gone: the listener can never fire again.
            unregister(listener);
            continue;
        }
        if (listensToTouches(listener) == touch) chosen.push_back(listener);
    }
    std::unordered_map<const Node*, int> drawOrder;
    std::unordered_set<const Node*> numberedRoots;
    // The counter runs on across roots, so nodes of separate trees never share a number.
    int next = 0;
    for (EventListener* listener : chosen) {
        if (!listener->_sceneGraph) continue;
        Node* root = rootOf(listener->getAssociatedNode());
        // insert() reports true only for a root not seen before, so a tree with many listeners is
        // numbered once.
        if (numberedRoots.insert(root).second) numberInDrawOrder(root, drawOrder, next);
    }
    // Fixed priorities -5, -1 and 2 with nodes numbered 3 and 7 come out as -5, -1, node 7, node
    // 3, 2. Listeners on the same node, or with the same fixed priority, fall back to arrival.
    std::stable_sort(chosen.begin(), chosen.end(), [&drawOrder](const EventListener* a, const EventListener* b) {
        int ga = priorityGroup(a), gb = priorityGroup(b);
        if (ga != gb) return ga < gb;
        if (ga == 1) {
            int da = drawOrder[a->getAssociatedNode()], db = drawOrder[b->getAssociatedNode()];
            if (da != db) return da > db;  // drawn later = on top = asked first
        } else if (a->_fixedPriority != b->_fixedPriority) {
            return a->_fixedPriority < b->_fixedPriority;
        }
        return a->_arrival < b->_arrival;
    });
    return chosen;
}

void EventDispatcher::queueTouch(TouchPhase phase, int id, const Vec2& designLocation) {
    QueuedInput input;
    input.phase = phase;
    input.id = id;
    input.location = designLocation;
    _queue.push_back(input);
}

void EventDispatcher::queueKey(EventKeyboard::KeyCode keyCode, bool pressed) {
    QueuedInput input;
    input.isKey = true;
    input.keyCode = keyCode;
    input.pressed = pressed;
    _queue.push_back(input);
}

void EventDispatcher::dispatchQueuedInput() {
    // Input queued by a listener waits for the next frame.
    std::vector<QueuedInput> queue;
    // Swapping also keeps the references into the local queue valid, since callbacks can only
    // append to _queue.
    queue.swap(_queue);
    size_t i = 0;
    while (i < queue.size()) {
        const QueuedInput& first = queue[i];
        if (first.isKey) {
            dispatchKey(first.keyCode, first.pressed);
            ++i;
            continue;
        }
        // Fingers that changed the same way in the same frame travel together;
        // a second report of the same finger starts a new delivery.
        std::vector<std::pair<int, Vec2>> group;
        size_t j = i;
        // MOVED reports for fingers 1, 2, 1 become two deliveries, {1, 2} and {1}; a key or
        // another phase in between also ends the group. The first entry always passes the test, so
        // the outer loop always advances.
        while (j < queue.size() && !queue[j].isKey && queue[j].phase == first.phase &&
               std::none_of(group.begin(), group.end(),
                            [&](const std::pair<int, Vec2>& g) { return g.first == queue[j].id; })) {
            group.emplace_back(queue[j].id, queue[j].location);
            ++j;
        }
        dispatchTouchGroup(first.phase, group);
        i = j;
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& designLocation) {
    // Does not look at the queue, so this touch overtakes input still waiting there.
    dispatchTouchGroup(phase, {{id, designLocation}});
}

// Keeps one Touch per finger from BEGAN to ENDED or CANCELLED, so listeners see the same pointer
// for the whole gesture and can be matched to it by claim.
void EventDispatcher::dispatchTouchGroup(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& fingers) {
    std::vector<Touch*> touches;
    for (const auto& finger : fingers) {
        auto found = _activeTouches.find(finger.first);
        if (phase == TouchPhase::BEGAN) {
            if (found != _activeTouches.end()) {
                // The backend lost this finger's end; close the old gesture first.
                log("EventDispatcher: touch %d began twice; cancelling the first", finger.first);
                // The nested call delivers the cancel, then erases and releases the old touch,
                // which leaves the id free for the new one. The old touch is moved to the new
                // location first. The iterator found is no longer valid after this.
                dispatchTouchGroup(TouchPhase::CANCELLED, {finger});
            }
            auto* touch = new Touch(finger.first, finger.second);
            _activeTouches[finger.first] = touch;
            touches.push_back(touch);
        } else if (found == _activeTouches.end()) {
            log("EventDispatcher: touch %d moved or ended without beginning; ignored", finger.first);
        } else {
            found->second->moveTo(finger.second);
            touches.push_back(found->second);
        }
    }
    // Happens when no finger in the group was known; listeners are then not collected at all.
    if (touches.empty()) return;
    dispatchTouches(phase, touches);
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        for (Touch* touch : touches) {
            for (auto* list : {&_listeners, &_pending}) {
                for (EventListener* listener : *list) {
                    if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
                    auto& claimed = static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches;
                    // A claim can survive the delivery when its listener was skipped or
                    // propagation was stopped. It must go before the release, or it would point to
                    // a destroyed touch.
                    claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
                }
            }
            // The id is read before the release, which may destroy the touch.
            _activeTouches.erase(touch->getId());
            touch->release();
        }
    }
}

// Runs in two passes: first each finger is offered to the one-by-one listeners, then the fingers
// nobody swallowed go together to the all-at-once listeners. All callbacks share one event, so
// stopping it ends both passes.
void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches) {
    beginDelivery();
    // Taken before any callback runs, so listeners registered from now on get this number or a
    // higher one.
    const unsigned long firstLate = _nextArrival;
    std::vector<EventListener*> listeners = orderedListeners(true);
    EventTouch event(phase, touches);
    std::vector<Touch*> unclaimed = touches;
    for (Touch* touch : touches) {
        bool consumed = false;
        for (EventListener* listener : listeners) {
            if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE || !isLive(listener, firstLate)) continue;
            deliverOneByOne(static_cast<EventListenerTouchOneByOne*>(listener), phase, touch, event, consumed);
            // A swallowed finger ends only its own round; the next finger starts again at the
            // first listener.
            if (consumed || event.isStopped()) break;
        }
        // A finger claimed without swallowing stays in the list. With fingers 1 and 2 down and
        // only 1 swallowed, the all-at-once listeners receive just 2.
        if (consumed) unclaimed.erase(std::remove(unclaimed.begin(), unclaimed.end(), touch), unclaimed.end());
        if (event.isStopped()) break;
    }
    if (!event.isStopped() && !unclaimed.empty()) {
        for (EventListener* listener : listeners) {
            if (listener->getType() != EventListener::Type::TOUCH_ALL_AT_ONCE || !isLive(listener, firstLate)) continue;
            auto* all = static_cast<EventListenerTouchAllAtOnce*>(listener);
            const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
            switch (phase) {
                case TouchPhase::BEGAN: callback = &all->onTouchesBegan; break;
                case TouchPhase::MOVED: callback = &all->onTouchesMoved; break;
                case TouchPhase::ENDED: callback = &all->onTouchesEnded; break;
                case TouchPhase::CANCELLED: callback = &all->onTouchesCancelled; break;
            }
            // Tested through a pointer, so callbacks are copied only when they are about to run.
            if (!*callback) continue;
            event.setCurrentTarget(all->getAssociatedNode());
            EventListenerTouchAllAtOnce::TouchesCallback run = *callback;  // the callback may replace itself
            run(unclaimed, &event);
            if (event.isStopped()) break;
        }
    }
    endDelivery();
}

// Leaves consumed as it was unless this listener has claimed the finger, so the caller goes on to
// the next listener.
void EventDispatcher::deliverOneByOne(EventListenerTouchOneByOne* listener, TouchPhase phase, Touch* touch,
                                      EventTouch& event, bool& consumed) {
    event.setCurrentTarget(listener->getAssociatedNode());
    auto& claimed = listener->_claimedTouches;
    if (phase == TouchPhase::BEGAN) {
        // Run from a copy, since the callback may assign a new function to the listener.
        EventListenerTouchOneByOne::BeganCallback began = listener->onTouchBegan;
        // A listener that removed itself in the callback gets no claim, even if it answered true,
        // and the finger passes on to the others.
        if (began && began(touch, &event) && listener->_registered) {
            claimed.push_back(touch);
            consumed = listener->_swallowTouches;
        }
        return;
    }
    auto it = std::find(claimed.begin(), claimed.end(), touch);
    if (it == claimed.end()) return;
    EventListenerTouchOneByOne::TouchCallback callback;
    if (phase == TouchPhase::MOVED) {
        callback = listener->onTouchMoved;
    } else {
        // Erased before the callback runs, because removing the listener there clears the claims
        // and would invalidate the iterator.
        claimed.erase(it);
        callback = phase == TouchPhase::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
    }
    // Read before the callback: it may change the setting or remove the listener.
    consumed = listener->_swallowTouches;
    if (callback) callback(touch, &event);
}

// Keys have no claims: listeners are asked in priority order until one stops the event, and a
// release may reach listeners that never saw the press.
void EventDispatcher::dispatchKey(EventKeyboard::KeyCode keyCode, bool pressed) {
    beginDelivery();
    const unsigned long firstLate = _nextArrival;
    EventKeyboard event(keyCode, pressed);
    for (EventListener* listener : orderedListeners(false)) {
        if (listener->getType() != EventListener::Type::KEYBOARD || !isLive(listener, firstLate)) continue;
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener);
        EventListenerKeyboard::KeyCallback callback = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        // A listener needs only one of the two callbacks to register, so the other may be empty.
        if (!callback) continue;
        event.setCurrentTarget(keyboard->getAssociatedNode());
        callback(keyCode, &event);
        if (event.isStopped()) break;
    }
    endDelivery();
}

}  // namespace engine
