/*
 * Composite actions turn their own progress into progress for the actions inside them. Sequence,
 * Spawn and Repeat receive a fraction t in update(), convert it to seconds, and from that work out
 * which children to start, feed a fraction of their own, or finish with update(1) and stop().
 * RepeatForever has no total length, so it overrides step() and counts seconds itself. Flags
 * record which children are started, so stop() reaches just those still open. The factories filter
 * their input, retain the children and hand back an autoreleased object; clone() and reverse()
 * build new composites through the same factories.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Matches the end tolerance of ActionInterval: a child due within a
// microsecond ends in this step.
constexpr double kEndToleranceSeconds = 1e-6;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// An endless action has no end time to place in a sequence, spawn or repeat.
bool isEndless(const FiniteTimeAction* action) { return dynamic_cast<const RepeatForever*>(action) != nullptr; }

// Answers the actions that can take part, logging the ones left out.
std::vector<FiniteTimeAction*> usable(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    // The order of the input is kept, and duplicates too. If nothing passes the filter the result
    // is empty, which gives a composite of duration 0 and not a failure.
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("%s: null action skipped", who);
        } else if (isEndless(action)) {
            log("%s: RepeatForever never ends, so it cannot be a part; skipped", who);
        } else {
            kept.push_back(action);
        }
    }
    return kept;
}

std::vector<FiniteTimeAction*> toVector(const RefVector<FiniteTimeAction>& actions) {
    return std::vector<FiniteTimeAction*>(actions.begin(), actions.end());
}

// Second half of the two-step creation: a failed init deletes the new object and answers null,
// while a good one is autoreleased, so a caller that wants to keep it must retain it.
template <class T>
T* finish(T* action, bool ok) {
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// Answers the reversed copies, or an empty vector when one has no reverse.
std::vector<FiniteTimeAction*> reversedEach(const RefVector<FiniteTimeAction>& actions) {
    // An empty input also gives an empty result, so callers compare sizes to tell the cases apart:
    // 0 of 0 is a success, 0 of 3 means that a child has no reverse.
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : actions) {
        FiniteTimeAction* r = action->reverse();
        if (!r) return {};
        reversed.push_back(r);
    }
    return reversed;
}

std::vector<FiniteTimeAction*> clonedEach(const RefVector<FiniteTimeAction>& actions) {
    std::vector<FiniteTimeAction*> cloned;
    for (FiniteTimeAction* action : actions) cloned.push_back(action->clone());
    return cloned;
}

}  // namespace

// ---- Sequence

std::vector<FiniteTimeAction*> Sequence::collect(std::initializer_list<FiniteTimeAction*> list) {
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* action : list) {
        if (!action) break;  // the terminating null of create(a, b, nullptr)
        actions.push_back(action);
    }
    return actions;
}

Sequence* Sequence::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    return finish(sequence, sequence->initWithArray(actions));
}

Sequence* Sequence::createWithArray(const RefVector<FiniteTimeAction>& actions) {
    return createWithArray(toVector(actions));
}

// Builds _endTimes in step with _actions, so index i means the same child in both. Children of 1,
// 0 and 2 seconds give end times 1, 1 and 3. The sum is kept in double and narrowed to float just
// for the duration.
bool Sequence::initWithArray(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0.0;
    for (FiniteTimeAction* action : usable(actions, "Sequence")) {
        _actions.pushBack(action);
        total += static_cast<double>(action->getDuration());
        _endTimes.push_back(total);
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // Children before _current have already been stopped and those after it were not started, so
    // at most one child needs stopping.
    if (_current < _actions.size() && _currentStarted) {
        // Cleared before the call, so that a stop() arriving again from inside the child's stop()
        // doesn't stop the child twice.
        _currentStarted = false;
        _actions.at(_current)->stop();
    }
    ActionInterval::stop();
}

// Walks forward from the first child that has not ended and may finish several in one call. With
// children of 1, 0 and 2 seconds, t = 0.5 means now = 1.5: the first gets update(1) and stop(),
// the second starts and ends at once, and the third starts and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    // Remembers which start this update belongs to. A child call can stop or restart the sequence,
    // so the check follows the child calls that come before further work, and on failure the
    // method leaves _current and the flag alone.
    const unsigned int run = getStartCount();
    // At the end the double total is used in place of the float _duration, so that rounding can't
    // leave now short of the last end time; an empty sequence has no last entry and uses 0.
    const double now = t >= 1.0f ? _endTimes.empty() ? 0.0 : _endTimes.back() : t * static_cast<double>(_duration);
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions.at(_current);
        if (!_currentStarted) {
            _currentStarted = true;
            action->startWithTarget(_target);
            if (!isStillRunning(run)) return;
        }
        const double begin = _current == 0 ? 0.0 : _endTimes[_current - 1];
        const double end = _endTimes[_current];
        // With t at 1 this branch is skipped, so the remaining children all finish. A child of
        // length 0 also falls through for t from 0 up, because now has already reached its end,
        // and so the division by end - begin isn't reached with 0.
        if (t < 1.0f && now + kEndToleranceSeconds < end) {
            action->update(static_cast<float>(clamp01((now - begin) / (end - begin))));
            return;
        }
        action->update(1.0f);
        if (!isStillRunning(run)) return;
        _currentStarted = false;
        action->stop();
        if (!isStillRunning(run)) return;
        ++_current;
    }
}

Sequence* Sequence::clone() const { return createWithArray(clonedEach(_actions)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed = reversedEach(_actions);
    // Differing sizes mean that a child had no reverse. A partly reversed sequence would play
    // something else, so the whole reverse is null.
    if (reversed.size() != _actions.size()) return nullptr;
    std::reverse(reversed.begin(), reversed.end());
    return createWithArray(reversed);
}

// ---- Spawn

std::vector<FiniteTimeAction*> Spawn::collect(std::initializer_list<FiniteTimeAction*> list) {
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* action : list) {
        if (!action) break;
        actions.push_back(action);
    }
    return actions;
}

Spawn* Spawn::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    return finish(spawn, spawn->initWithArray(actions));
}

Spawn* Spawn::createWithArray(const RefVector<FiniteTimeAction>& actions) { return createWithArray(toVector(actions)); }

bool Spawn::initWithArray(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : usable(actions, "Spawn")) {
        _actions.pushBack(action);
        longest = std::max(longest, action->getDuration());
    }
    // Both flag lists run parallel to _actions and must keep its size, since stop() and update()
    // index them without a check.
    _started.assign(_actions.size(), false);
    _ended.assign(_actions.size(), false);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _started.assign(_actions.size(), false);
    _ended.assign(_actions.size(), false);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_started[i] && !_ended[i]) {
            // Marked as ended first, so that a nested stop() or a later update() passes over this
            // child.
            _ended[i] = true;
            _actions.at(i)->stop();
        }
    }
    ActionInterval::stop();
}

// Gives each child that has not ended its own fraction of the shared time. With children of 1 and
// 3 seconds, t = 0.5 means now = 1.5: the first gets update(1) and stop(), the second gets 0.5.
// Later updates skip the first through its _ended flag.
void Spawn::update(float t) {
    const unsigned int run = getStartCount();
    const double now = t * static_cast<double>(_duration);
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_ended[i]) continue;
        FiniteTimeAction* action = _actions.at(i);
        if (!_started[i]) {
            _started[i] = true;
            action->startWithTarget(_target);
            if (!isStillRunning(run)) return;
        }
        const double length = action->getDuration();
        // Reaching t = 1 ends the children still open whatever the rounding. A child of length 0
        // ends in its first update, because now plus the tolerance is already past 0, which also
        // keeps the division below away from 0.
        const bool ends = t >= 1.0f || now + kEndToleranceSeconds >= length;
        action->update(ends ? 1.0f : static_cast<float>(clamp01(now / length)));
        if (!isStillRunning(run)) return;
        if (ends) {
            _ended[i] = true;
            action->stop();
            if (!isStillRunning(run)) return;
        }
    }
}

Spawn* Spawn::clone() const { return createWithArray(clonedEach(_actions)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed = reversedEach(_actions);
    if (reversed.size() != _actions.size()) return nullptr;
    for (FiniteTimeAction*& action : reversed) {
        // Children of 1 and 3 seconds give waits of 2 and 0: the short one becomes a sequence of a
        // 2 second delay and its reverse, and the long one stays as it is.
        const float wait = _duration - action->getDuration();
        if (wait > 0.0f) action = Sequence::create({DelayTime::create(wait), action});
    }
    return createWithArray(reversed);
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action || isEndless(action)) {
        log(action ? "Repeat: RepeatForever never ends; nothing to repeat" : "Repeat: no action to repeat");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->_inner.reset(action);
    repeat->_times = times;
    // The product is taken in double before narrowing. With times = 0 the duration is 0 and the
    // loop in update() doesn't run, so the inner action is not even started.
    repeat->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _loopsDone = 0;
    _innerStarted = false;
}

void Repeat::stop() {
    if (_innerStarted) {
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// Finishes as many loops as the time covers. For a 2 second action run 3 times, t = 0.5 gives now
// = 3: loop 0 gets update(1) and stop(), then loop 1 begins at 2 and gets (3 - 2) / 2 = 0.5.
void Repeat::update(float t) {
    const unsigned int run = getStartCount();
    const double loop = _inner->getDuration();
    const double now = t * loop * _times;
    while (_loopsDone < _times) {
        if (!_innerStarted) {
            _innerStarted = true;
            _inner->startWithTarget(_target);
            if (!isStillRunning(run)) return;
        }
        const double begin = loop * _loopsDone;
        // For an inner action of length 0 this test fails on each pass when t is not negative, so
        // all the loops run within one update and nothing is divided by 0.
        if (t < 1.0f && now + kEndToleranceSeconds < begin + loop) {
            _inner->update(static_cast<float>(clamp01((now - begin) / loop)));
            return;
        }
        _inner->update(1.0f);
        if (!isStillRunning(run)) return;
        _innerStarted = false;
        _inner->stop();
        if (!isStillRunning(run)) return;
        ++_loopsDone;
    }
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = _inner->reverse();
    return reversed ? create(reversed, _times) : nullptr;
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: no action to repeat");
        return nullptr;
    }
    auto* forever = new RepeatForever();
    forever->_inner.reset(action);
    // The 0 is no real length: step() takes its timing from the inner action, and isDone() doesn't
    // look at the duration.
    forever->initWithDuration(0.0f);
    forever->autorelease();
    return forever;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _loopTime = 0.0;
    _innerStarted = false;
}

void RepeatForever::stop() {
    if (_innerStarted) {
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    const unsigned int run = getStartCount();
    // The first step adds no time, so the inner action is first shown at its start, however large
    // that dt is.
    if (_firstTick) {
        _firstTick = false;
    } else {
        // A negative dt counts as 0, so time doesn't run backwards.
        _loopTime += std::max(dt, 0.0f);
        _elapsed += std::max(dt, 0.0f);
    }
    const double loop = _inner->getDuration();
    // One step may cover several loops. With a 1 second loop and _loopTime at 2.5, two loops get
    // update(1) and stop(), then a third starts and gets 0.5.
    for (;;) {
        if (!_innerStarted) {
            _innerStarted = true;
            _inner->startWithTarget(_target);
            if (!isStillRunning(run)) return;
        }
        if (_loopTime + kEndToleranceSeconds < loop) {
            _inner->update(static_cast<float>(clamp01(_loopTime / loop)));
            return;
        }
        _inner->update(1.0f);
        if (!isStillRunning(run)) return;
        _innerStarted = false;
        _inner->stop();
        if (!isStillRunning(run)) return;
        if (loop < kEndToleranceSeconds) {
            // A loop that takes no time runs once per step, never in a spin.
            _loopTime = 0.0;
            return;
        }
        // The remainder carries over, so no time is lost between loops. A loop ended by the
        // tolerance can leave it slightly below 0, which clamp01 turns into 0 on the next pass.
        _loopTime -= loop;
    }
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? create(reversed) : nullptr;
}

}  // namespace engine
