/*
 * Keeps the timing of actions: interval actions turn summed frame times into t for update, and
 * instant ones act once. startWithTarget must come before the steps, as it resets the progress of
 * an earlier run.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

namespace {
// A time this close to the end counts as the end (see Action.h).
constexpr double kEndToleranceSeconds = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
    ++_startCount;
}

void Action::stop() { _target = nullptr; }

void Action::update(float) {}

bool Action::isDone() const { return true; }

bool ActionInterval::initWithDuration(float seconds) {
    _duration = std::max(seconds, 0.0f);
    _elapsed = 0.0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _firstTick = true;
}

bool ActionInterval::isDone() const {
    // The first-tick test keeps a zero-duration action from counting as done before it has been
    // stepped.
    return !_firstTick && _elapsed + kEndToleranceSeconds >= static_cast<double>(_duration);
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0;
    } else {
        _elapsed += static_cast<double>(std::max(dt, 0.0f));
    }
    double t = 1.0;
    // With a duration of 1, an elapsed 0.9999995 already gives t = 1. A zero duration skips the
    // division.
    if (_duration > 0.0f && _elapsed + kEndToleranceSeconds < static_cast<double>(_duration)) {
        t = std::clamp(_elapsed / static_cast<double>(_duration), 0.0, 1.0);
    }
    update(static_cast<float>(t));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    // Set before update, so that if update starts the action again, that reset to false stands.
    _done = true;
    update(1.0f);
}

}  // namespace engine
