// Actions made of other actions.
//
//   Sequence       runs its actions one after the other; its duration is the
//                  sum of theirs. Every action ends (update(1), stop()) before
//                  the next starts, even when one step spans both, and an
//                  instant action fires exactly once.
//   Spawn          runs its actions together; it lasts as long as the longest,
//                  and each shorter one ends on its own time.
//   Repeat         runs one action `times` times (0 does nothing); each loop
//                  ends before the next starts and time left over from a step
//                  carries into the next loop.
//   RepeatForever  the same without end (isDone() stays false); it must be run
//                  directly on a node, never inside a Sequence, Spawn or Repeat.
//
// Children are retained, not copied: pass fresh actions (or clones), never one
// that is running elsewhere. A child may stop or remove the composite's target
// from its own update (a CallFunc removing the node): the composite stops there.
// Null and RepeatForever children are skipped with a log line.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefVector.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c, nullptr); the list ends at the first null.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return createWithArray(collect({first, static_cast<FiniteTimeAction*>(more)...}));
    }
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return createWithArray(std::vector<FiniteTimeAction*>(actions));
    }
    static Sequence* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithArray(const RefVector<FiniteTimeAction>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        return createWithArray(std::vector<FiniteTimeAction*>{first, second});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    // The reversed actions in reverse order; null when one has no reverse.
    Sequence* reverse() const override;
    const RefVector<FiniteTimeAction>& getActions() const { return _actions; }

private:
    static std::vector<FiniteTimeAction*> collect(std::initializer_list<FiniteTimeAction*> list);
    bool initWithArray(const std::vector<FiniteTimeAction*>& actions);

    RefVector<FiniteTimeAction> _actions;
    std::vector<double> _endTimes;  // seconds from the start at which each action ends
    size_t _current = 0;            // first action that has not ended
    bool _currentStarted = false;
};

class Spawn : public ActionInterval {
public:
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return createWithArray(collect({first, static_cast<FiniteTimeAction*>(more)...}));
    }
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return createWithArray(std::vector<FiniteTimeAction*>(actions));
    }
    static Spawn* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithArray(const RefVector<FiniteTimeAction>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        return createWithArray(std::vector<FiniteTimeAction*>{first, second});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    // The reversed actions together, the shorter ones delayed so that all
    // end at the same time (as they all started together); null when one
    // has no reverse.
    Spawn* reverse() const override;
    const RefVector<FiniteTimeAction>& getActions() const { return _actions; }

private:
    static std::vector<FiniteTimeAction*> collect(std::initializer_list<FiniteTimeAction*> list);
    bool initWithArray(const std::vector<FiniteTimeAction*>& actions);

    RefVector<FiniteTimeAction> _actions;
    std::vector<bool> _started;
    std::vector<bool> _ended;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    unsigned int getTimes() const { return _times; }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times = 0;
    unsigned int _loopsDone = 0;
    bool _innerStarted = false;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
    double _loopTime = 0.0;  // seconds into the current loop
    bool _innerStarted = false;
};

}  // namespace engine
