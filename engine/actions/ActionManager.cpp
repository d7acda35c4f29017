/*
 * Keeps one Entry per target with its list of actions, and steps them in order of arrival.
 * _entries holds that order, _byTarget finds an entry by binary search, and _spare keeps emptied
 * entries for reuse. Code that calls into actions does so between lock() and unlock(), because an
 * action may call back and add or remove others. Meanwhile removal only marks slots through
 * retire(), and the outermost unlock() lets purgeRemoved() unlink and release them. Lists may thus
 * grow during a step, but they don't shrink.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() {
    _entries.reserve(kReservedTargets);
    _byTarget.reserve(kReservedTargets);
    _spare.reserve(kReservedTargets);
    _releasedScratch.reserve(kReservedTargets);
}

ActionManager::~ActionManager() {
    // No stop() here: the targets may already be on their way out.
    std::vector<Entry*> entries;
    // Empties the members before releasing anything, so that a node destructor calling back finds
    // no entries and does nothing.
    entries.swap(_entries);
    _byTarget.clear();
    for (Entry* entry : entries) {
        for (const Slot& slot : entry->slots) slot.action->release();
        entry->target->release();
        delete entry;
    }
    for (Entry* entry : _spare) delete entry;
}

// With keys 10, 20 and 30, target 20 gives 1 and target 25 gives 2, the place to insert it. The
// result may equal the list's size, so callers check the bound and compare the key.
size_t ActionManager::position(const Node* target) const {
    auto it = std::lower_bound(_byTarget.begin(), _byTarget.end(), target,
                               [](const std::pair<const Node*, Entry*>& a, const Node* t) { return a.first < t; });
    return static_cast<size_t>(it - _byTarget.begin());
}

// Null for a null target too, since addAction() lets none in; the removal and pause calls rely on
// this.
ActionManager::Entry* ActionManager::find(const Node* target) const {
    const size_t at = position(target);
    return at < _byTarget.size() && _byTarget[at].first == target ? _byTarget[at].second : nullptr;
}

// The entry's target must be set already and not be in the list yet, or lookups would see two
// entries for it.
void ActionManager::index(Entry* entry) {
    _byTarget.insert(_byTarget.begin() + static_cast<std::ptrdiff_t>(position(entry->target)), {entry->target, entry});
}

void ActionManager::unindex(const Node* target) {
    const size_t at = position(target);
    if (at < _byTarget.size() && _byTarget[at].first == target)
        _byTarget.erase(_byTarget.begin() + static_cast<std::ptrdiff_t>(at));
}

// The paused argument counts only when the target has no entry; otherwise the entry's own state
// stands.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction needs an action and a target");
        return;
    }
    // An action without a target can't be running, so the search through all slots is skipped in
    // that case. A slot marked removed doesn't count as running.
    if (action->getTarget()) {
        for (const Entry* entry : _entries) {
            for (const Slot& slot : entry->slots) {
                if (slot.action == action && !slot.removed) {
                    log("ActionManager: action is already running; clone it to run it again");
                    return;
                }
            }
        }
    }
    Entry* entry = find(target);
    if (!entry) {
        // One reference per entry, however many actions it holds; purgeRemoved() gives it back
        // with the last action.
        target->retain();
        if (_spare.empty()) {
            entry = new Entry{target, {}, paused};
            entry->slots.reserve(kReservedSlots);
        } else {
            entry = _spare.back();
            _spare.pop_back();
            entry->target = target;
            entry->paused = paused;
        }
        _entries.push_back(entry);
        index(entry);
    }
    action->retain();
    // Entered in the list before it starts, so that startWithTarget() can already find or remove
    // it. The lock puts off the release until the start has returned; after unlock() the action
    // may be gone and isn't touched.
    entry->slots.push_back(Slot{action, false});
    lock();
    action->startWithTarget(target);
    unlock();
}

// Call it under lock(), since only unlock() leads to the purge. The mark is set before stop(), so
// a removal made from inside stop() returns early and stop() isn't called twice.
void ActionManager::retire(Entry& entry, size_t slotIndex) {
    Slot& slot = entry.slots[slotIndex];
    if (slot.removed) return;
    slot.removed = true;
    _hasRemoved = true;
    Action* action = slot.action;  // slot may move if stop() adds actions
    action->stop();
}

void ActionManager::removeAllActions() {
    lock();
    for (size_t i = 0; i < _entries.size(); ++i) {
        // The sizes are read again each round: actions that a stop() appends to this target or a
        // later one are removed as well.
        for (size_t j = 0; j < _entries[i]->slots.size(); ++j) retire(*_entries[i], j);
    }
    unlock();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    lock();
    for (size_t j = 0; j < entry->slots.size(); ++j) retire(*entry, j);
    unlock();
}

// Has no target to look up, so it searches all entries, and stops at the first match.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    lock();
    for (Entry* entry : _entries) {
        for (size_t j = 0; j < entry->slots.size(); ++j) {
            if (entry->slots[j].action == action && !entry->slots[j].removed) {
                retire(*entry, j);
                unlock();
                return;
            }
        }
    }
    unlock();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    // INVALID_TAG matches nothing, even an action that carries it.
    if (!entry || tag == Action::INVALID_TAG) return;
    lock();
    for (size_t j = 0; j < entry->slots.size(); ++j) {
        const Slot& slot = entry->slots[j];
        if (!slot.removed && slot.action->getTag() == tag) {
            retire(*entry, j);
            break;
        }
    }
    unlock();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry || tag == Action::INVALID_TAG) return;
    lock();
    for (size_t j = 0; j < entry->slots.size(); ++j) {
        if (!entry->slots[j].removed && entry->slots[j].action->getTag() == tag) retire(*entry, j);
    }
    unlock();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry || tag == Action::INVALID_TAG) return nullptr;
    for (const Slot& slot : entry->slots) {
        if (!slot.removed && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

// Leaves out marked slots, which can still be in the list while a lock is held.
size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    return static_cast<size_t>(std::count_if(entry->slots.begin(), entry->slots.end(),
                                             [](const Slot& slot) { return !slot.removed; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t count = 0;
    for (const Entry* entry : _entries) count += getNumberOfRunningActionsInTarget(entry->target);
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    lock();
    // Indices, not iterators: steps may add targets and actions.
    for (size_t i = 0; i < _entries.size(); ++i) {
        // Stays valid through the steps: entries are separate heap objects, so growth of _entries
        // doesn't move them, and no purge runs under the lock.
        Entry* entry = _entries[i];
        for (size_t j = 0; j < entry->slots.size(); ++j) {
            if (entry->paused) break;  // a step may pause its own target
            if (entry->slots[j].removed) continue;
            Action* action = entry->slots[j].action;
            action->step(dt);
            // Looks the slot up again, because the step may have grown the list and moved it, or
            // removed this very action. Actions that finish by themselves get their stop() call
            // here.
            if (!entry->slots[j].removed && action->isDone()) retire(*entry, j);
        }
    }
    unlock();
}

void ActionManager::unlock() {
    // A removal inside a step raises the count from 1 to 2 and back to 1, so nothing is purged
    // until update() itself unlocks.
    if (--_locks == 0 && _hasRemoved) purgeRemoved();
}

void ActionManager::purgeRemoved() {
    // Unlink first, release last: a release may destroy a node whose
    // destructor calls back into the manager.
    // The list's storage is kept between calls (a purge allocates nothing
    // once it has grown); a purge run from inside a release takes its own.
    std::vector<Ref*> released;
    released.swap(_releasedScratch);
    released.clear();
    // Cleared before the releases, so that removals they trigger can set it again and get their
    // own purge.
    _hasRemoved = false;
    for (size_t i = 0; i < _entries.size();) {
        Entry* entry = _entries[i];
        auto& slots = entry->slots;
        for (const Slot& slot : slots) {
            if (slot.removed) released.push_back(slot.action);
        }
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& slot) { return slot.removed; }),
                    slots.end());
        if (slots.empty()) {
            // Listed after the entry's last actions, so the target is released after them.
            released.push_back(entry->target);
            unindex(entry->target);
            entry->target = nullptr;
            _spare.push_back(entry);  // its slot list keeps its storage
            // Closes the gap to keep the order of arrival; i stays, as the next entry has moved
            // into its place.
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // By now the lists are consistent and hold none of these objects, so callbacks may add or
    // remove actions freely.
    for (Ref* object : released) object->release();
    released.clear();
    // A purge nested in a release may have left a larger buffer here, in which case that one is
    // kept.
    if (released.capacity() > _releasedScratch.capacity()) _releasedScratch.swap(released);
}

}  // namespace engine
