// Runs every action of every node, once a frame (the director calls update).
//
// The manager retains each running action and its target while the action
// runs. Removing actions, or the target itself, from inside an action's step
// is safe: removal stops the action at once (stop() is called and it is never
// stepped again) but only marks it, and the manager releases marked actions,
// and targets left without actions, when it reaches a safe point (the end of
// update, or the end of the outermost removal call).
//
// A target paused with pauseTarget keeps its actions but they do not advance.
// Pausing applies to targets that have actions; a target without actions
// takes its paused state from the `paused` argument of its next addAction
// (Node::runAction passes "not running").
//
// Callers must not add an action that is already running; clone it instead
// (refused with a log line).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    // Starts with room for kReservedTargets targets with actions at once,
    // and gives each target's list room for kReservedSlots actions, so that
    // play within those numbers allocates nothing.
    static constexpr size_t kReservedTargets = 64;
    static constexpr size_t kReservedSlots = 4;
    ActionManager();
    ~ActionManager() override;

    // Starts `action` on `target` (startWithTarget is called here).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // The first running action of `target` with this tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of unpaused targets by dt seconds, in the order in
    // which targets first received an action (a target whose actions have
    // all ended starts again at the back) and, per target, in the order the
    // actions were added. Actions added during the update are stepped in
    // the same update if their target comes later or is the one being stepped.
    void update(float dt);

private:
    struct Slot {
        Action* action;
        bool removed;
    };
    struct Entry {
        Node* target;
        std::vector<Slot> slots;
        bool paused;
    };

    Entry* find(const Node* target) const;
    // Marks a slot removed and stops its action.
    void retire(Entry& entry, size_t slotIndex);
    void lock() { ++_locks; }
    void unlock();
    void purgeRemoved();

    // Where `target` is or would go in _byTarget; index and unindex keep it sorted.
    size_t position(const Node* target) const;
    void index(Entry* entry);
    void unindex(const Node* target);

    std::vector<Entry*> _entries;  // in order of arrival
    // The same entries by target, sorted for lookups; and entries no target
    // has now, kept with their slot lists' storage, so that a target getting
    // actions again (the hero at every change) allocates nothing.
    std::vector<std::pair<const Node*, Entry*>> _byTarget;
    std::vector<Entry*> _spare;
    int _locks = 0;
    bool _hasRemoved = false;
    std::vector<Ref*> _releasedScratch;  // purgeRemoved's list, kept for its storage
};

}  // namespace engine
