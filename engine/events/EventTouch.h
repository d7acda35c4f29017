// A touch event: one phase and the touches that share it in this delivery
// (one or more fingers that began, moved, ended or were cancelled together).
#pragma once

#include <vector>

#include "engine/events/Event.h"
#include "engine/events/Touch.h"

namespace engine {

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _phase(phase), _touches(std::move(touches)) {}

    TouchPhase getEventCode() const { return _phase; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    TouchPhase _phase;
    std::vector<Touch*> _touches;
};

}  // namespace engine
