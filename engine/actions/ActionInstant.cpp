/*
 * Instant actions do their whole work in one update() call and ignore the fraction passed to it.
 * Those that change the node do nothing without a target, and the two callback actions do nothing
 * without a function. The factories answer autoreleased objects, and clone() and reverse() build
 * fresh ones through them, so no running state is shared.
 */
#include "engine/actions/ActionInstant.h"

#include <utility>

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Toggling twice restores the visibility, so the action is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }

Place* Place::create(const Vec2& position) {
    auto* place = new Place();
    place->_position = position;
    return autoreleased(place);
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const { return create(_position); }
// The position the node had before isn't recorded, so the reverse places it at the same spot
// again.
Place* Place::reverse() const { return create(_position); }

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* call = new CallFunc();
    call->_function = std::move(function);
    return autoreleased(call);
}

void CallFunc::update(float) {
    if (!_function) return;
    // Kept alive for the call: the function may drop the last other
    // reference to this action (stopping it, replacing the scene).
    RefPtr<CallFunc> self(this);
    _function();
}

CallFunc* CallFunc::clone() const { return create(_function); }
// A function can't be undone, so a reversed sequence calls it again, at its mirrored place in the
// order.
CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* call = new CallFuncN();
    call->_function = std::move(function);
    return autoreleased(call);
}

void CallFuncN::update(float) {
    if (!_function) return;
    // Needed for the same reason as in CallFunc: _function is a member, and would be destroyed in
    // the middle of its own call if this action went away.
    RefPtr<CallFuncN> self(this);
    _function(_target);
}

CallFuncN* CallFuncN::clone() const { return create(_function); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* remove = new RemoveSelf();
    remove->_cleanup = cleanup;
    return autoreleased(remove);
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
// The reverse removes the node as well; it doesn't put it back.
RemoveSelf* RemoveSelf::reverse() const { return create(_cleanup); }

}  // namespace engine
