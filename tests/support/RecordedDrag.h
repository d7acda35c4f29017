// Touch gestures as a mouse makes them: finger 1 lands, moves in even steps
// with one frame of the director between samples, and lifts.
#pragma once

#include <vector>

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"

namespace testsupport {

struct TouchStep {
    engine::TouchPhase phase;
    engine::Vec2 at;
};

// Lands at `from`, moves to `to` in `moves` steps, lifts there.
inline std::vector<TouchStep> straightDrag(engine::Vec2 from, engine::Vec2 to, int moves = 6) {
    std::vector<TouchStep> steps{{engine::TouchPhase::BEGAN, from}};
    for (int i = 1; i <= moves; ++i) {
        steps.push_back({engine::TouchPhase::MOVED, from + (to - from) * (static_cast<float>(i) / moves)});
    }
    steps.push_back({engine::TouchPhase::ENDED, to});
    return steps;
}

inline std::vector<TouchStep> tapAt(engine::Vec2 at) {
    return {{engine::TouchPhase::BEGAN, at}, {engine::TouchPhase::ENDED, at}};
}

inline void play(const std::vector<TouchStep>& steps) {
    engine::Director* director = engine::Director::getInstance();
    for (const TouchStep& step : steps) {
        director->getEventDispatcher()->dispatchTouch(step.phase, 1, step.at);
        director->mainLoop();
    }
}

}  // namespace testsupport
