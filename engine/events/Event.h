// The base of everything the event dispatcher delivers. While a listener runs,
// getCurrentTarget() is the node the listener is attached to (null for
// fixed-priority listeners). stopPropagation() keeps the event from the
// listeners that would have been asked after the current one.
//
// Events are made and owned by the dispatcher; callers do not keep them past
// the callback.
#pragma once

#include <cstddef>
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
