// Intrusive reference counting. An object starts with one reference owned by
// whoever called `new`; `create()` factories hand that reference to the current
// autorelease pool, which releases it at the end of the frame. A parent retains
// its children, a running action its target, a RefVector its elements.
//
// Do not `delete` a Ref: release it. Releasing below zero is a bug and aborts
// in debug builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    // Weak handles (WeakRef<T>) register here so that they clear themselves
    // when this object is destroyed.
    void addWeakSlot(Ref** slot);
    void removeWeakSlot(Ref** slot);

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

public:
    virtual ~Ref();

private:
    unsigned int _referenceCount = 1;
    std::vector<Ref**> _weakSlots;
};

// Holds references handed over by autorelease() and drops them when drained.
// The director drains the pool after every frame. Its lists keep their
// storage, so that a frame autoreleasing no more objects than an earlier one
// allocates nothing here.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    // Releases every object added so far (objects added while draining wait for the next drain).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;  // the objects being released by clear()
    bool _isDraining = false;
};

// A non-owning handle that becomes null when its object is destroyed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    explicit WeakRef(T* object) { reset(object); }
    WeakRef(const WeakRef& o) { reset(o.get()); }
    WeakRef& operator=(const WeakRef& o) { reset(o.get()); return *this; }
    ~WeakRef() { reset(nullptr); }

    void reset(T* object) {
        if (_object) _object->removeWeakSlot(&_object);
        _object = object;
        if (_object) _object->addWeakSlot(&_object);
    }
    T* get() const { return static_cast<T*>(_object); }
    explicit operator bool() const { return _object != nullptr; }

private:
    Ref* _object = nullptr;
};

// Retains in its constructor and releases in its destructor.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    ~RefPtr() { if (_p) _p->release(); }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (_p) _p->release();
        _p = p;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }

private:
    T* _p = nullptr;
};

}  // namespace engine
