// Actions change a node over time. An action runs on one target at a time,
// started by Node::runAction and stepped by the ActionManager once a frame.
//
//   Action            step(dt) / update(t) / isDone; tag; target
//   FiniteTimeAction  has a duration in seconds
//   ActionInterval    update(t) with t going 0 -> 1 over the duration;
//                     game actions (a counting label) derive from it
//   ActionInstant     duration 0, acts once in update(1)
//
// clone() answers a fresh copy that has not started; reverse() the reversed
// action where one exists, or null. Both answer autoreleased objects.
//
// Time: the first step after startWithTarget shows the start state (t = 0);
// each later step adds its dt, and the step that reaches the duration shows
// t = 1 exactly (a time within a microsecond of the end counts as the end, so
// that a 1-second action fed 1/60-second frames ends on exactly the 60th step
// after the first). A zero-duration interval action completes in its first
// step. Composite actions drive their children through update(t) only.
//
// An action that has ended or was stopped may be run again, on the same
// target or another: startWithTarget sets back everything a run changed, so
// it plays from its start exactly as a fresh clone would (ActionPool.h keeps
// actions for that).
//
// Callers must not run one action object on two targets at once; clone it.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }

    // Called when the action starts on a target.
    virtual void startWithTarget(Node* target);
    // Called when the action is removed or done.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies the action at normalised time t in [0, 1].
    virtual void update(float t);
    virtual bool isDone() const;

    // The target while the action runs; null before it starts and after stop().
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    // Counts startWithTarget calls. Composite actions compare it around the
    // calls into their children: a child's callback may stop the composite or
    // start it again, and then the composite must not go on with stale state.
    unsigned int getStartCount() const { return _startCount; }
    bool isStillRunning(unsigned int startCount) const { return _target && _startCount == startCount; }

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;

private:
    unsigned int _startCount = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    // Negative durations count as zero.
    bool initWithDuration(float seconds);
    // Seconds since the first step.
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    // Kept in double so that long actions (a 36-second turn) do not drift
    // while thousands of frame times are summed.
    double _elapsed = 0.0;
    bool _firstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool _done = false;
};

}  // namespace engine
