// One finger on the screen, from the moment it lands until it lifts or is
// cancelled. Locations are design points (origin bottom left, y up), the
// coordinates the backends deliver. The event dispatcher owns the touches it
// creates and keeps one Touch per finger id alive for the whole gesture, so a
// listener may compare Touch pointers between began, moved and ended.
//
// Callers should not change a touch handed to them by the dispatcher.
#pragma once

#include <cstddef>  // Ref.h uses size_t without including it

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// The stage of a touch as reported by a backend.
enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class Touch : public Ref {
public:
    Touch() = default;
    Touch(int id, const Vec2& location) { setTouchInfo(id, location); }

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    // Where the finger landed.
    Vec2 getStartLocation() const { return _startLocation; }
    // Movement since the previous location.
    Vec2 getDelta() const { return _location - _previousLocation; }

    // Starts a gesture: start, previous and current location are all `location`.
    void setTouchInfo(int id, const Vec2& location);
    // The finger moved: the current location becomes the previous one.
    void moveTo(const Vec2& location);

private:
    int _id = 0;
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
};

}  // namespace engine
