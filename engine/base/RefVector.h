// An ordered array of reference-counted objects that retains what it holds.
// Index 0 is an ordinary element (the game keeps placeholders there).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Each slot owns one count, so an object held twice is retained twice. Objects must not be null,
// since they are retained and released unchecked.
template <class T>
class RefVector {
public:
    RefVector() = default;
    explicit RefVector(size_t capacity) { _data.reserve(capacity); }
    // Copies the pointers, then takes a count for each, so both arrays own the same objects.
    RefVector(const RefVector& o) : _data(o._data) { retainAll(); }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            // The copy retains the new elements before the swap; the old ones are released when it
            // goes out of scope, so objects in both arrays survive.
            RefVector copy(o);
            std::swap(_data, copy._data);
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void reserve(size_t n) { _data.reserve(n); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    // Throws std::out_of_range for a bad index, whereas front() and back() need a non-empty array.
    T* at(size_t i) const { return _data.at(i); }
    T* front() const { return _data.front(); }
    T* back() const { return _data.back(); }

    void pushBack(T* object) {
        object->retain();
        _data.push_back(object);
    }
    void insert(size_t index, T* object) {
        object->retain();
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    void popBack() {
        T* last = _data.back();
        // The slot goes before the release, because the release may run a destructor that looks at
        // this array again.
        _data.pop_back();
        last->release();
    }
    void erase(size_t index) {
        T* object = _data.at(index);
        _data.erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    // Removes the first occurrence; answers whether one was found.
    bool eraseObject(T* object) {
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it == _data.end()) return false;
        _data.erase(it);
        // Gives up one count; further occurrences of the object keep theirs.
        object->release();
        return true;
    }
    void replace(size_t index, T* object) {
        // Retaining first lets an object replace itself even when this array holds its last
        // reference.
        object->retain();
        _data.at(index)->release();
        _data[index] = object;
    }
    bool contains(const T* object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    long getIndex(const T* object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        // Answers the first match, or -1 when there is none.
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }
    void clear() {
        std::vector<T*> old;
        // Empties the array before releasing, so destructors that reach back here find it empty
        // and cannot disturb the loop.
        old.swap(_data);
        for (T* object : old) object->release();
    }

    // Reorders the elements by `less` (a strict weak order); nothing is
    // retained or released, nothing allocated.
    template <class Less>
    void sort(Less less) {
        // Not a stable sort: elements that compare equal may change places.
        std::sort(_data.begin(), _data.end(), less);
    }

    typename std::vector<T*>::const_iterator begin() const { return _data.begin(); }
    typename std::vector<T*>::const_iterator end() const { return _data.end(); }

private:
    void retainAll() { for (T* object : _data) object->retain(); }
    std::vector<T*> _data;
};

}  // namespace engine
