/*
 * Destroys an object when its last reference is released, nulling its registered weak slots on the
 * way. The pool owes one release per addObject call, so an object autoreleased twice needs two
 * counts to give up.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() {
    for (Ref** slot : _weakSlots) *slot = nullptr;
}

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a destroyed object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release below zero");
    if (--_referenceCount == 0) delete this;
}

// Adds no count; it hands the caller's reference to the pool.
Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

void Ref::addWeakSlot(Ref** slot) { _weakSlots.push_back(slot); }

void Ref::removeWeakSlot(Ref** slot) {
    auto it = std::find(_weakSlots.begin(), _weakSlots.end(), slot);
    if (it != _weakSlots.end()) _weakSlots.erase(it);
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    if (_isDraining) {
        // A release inside a drain drained again: objects added since wait
        // in a list of their own.
        std::vector<Ref*> draining;
        draining.swap(_objects);
        for (Ref* object : draining) object->release();
        return;
    }
    // Marks the drain, so that a nested clear() takes the branch above and leaves the list being
    // walked alone.
    _isDraining = true;
    _draining.swap(_objects);  // _objects takes the spare (empty) storage
    for (Ref* object : _draining) object->release();
    _draining.clear();
    _isDraining = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    // Looks at waiting objects only, not those already being released by a drain.
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
