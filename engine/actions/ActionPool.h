// Keeps made actions for use again and again, so that a node that runs the
// same action at every change (a hero's walk, each time he walks on) does not
// build it anew.
//
// take() answers a kept action that nothing but the pool holds: it is not
// running, not part of a composite, not waiting in the autorelease pool. It
// then starts from its beginning like a fresh copy (every action's
// startWithTarget sets back what a run changed, see Action.h), with the tag
// and duration it had when it was kept. When every kept one is in use, take()
// answers null: the caller makes a fresh action and may add() it, so that
// the pool grows to the number in use at once (up to kMostKept), and two takes
// never share one object. Like a made action, the answer is autoreleased: run
// it or drop it.
//
// Callers must not add an action that something else goes on using.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

template <class T>
class ActionPool {
    static_assert(std::is_base_of<FiniteTimeAction, T>::value, "keeps finite-time actions (tag and duration)");

public:
    // More at once than this are made fresh each time and not kept.
    static constexpr size_t kMostKept = 8;

    // Keeps `action` for later takes, while fewer than kMostKept are kept.
    void add(T* action) {
        if (!action || _kept.size() >= kMostKept) return;
        if (_kept.capacity() == 0) _kept.reserve(kMostKept);
        _kept.push_back(Kept{action, action->getTag(), action->getDuration()});
    }
    void clear() { _kept.clear(); }
    size_t size() const { return _kept.size(); }

    // A kept action ready to run; null when none is kept or all are in use.
    T* take() {
        for (Kept& kept : _kept) {
            T* action = kept.action.get();
            if (action->getReferenceCount() != 1) continue;
            action->setTag(kept.tag);
            action->setDuration(kept.duration);
            action->retain();
            action->autorelease();
            return action;
        }
        return nullptr;
    }

private:
    struct Kept {
        RefPtr<T> action;
        int tag;
        float duration;
    };
    std::vector<Kept> _kept;
};

}  // namespace engine
