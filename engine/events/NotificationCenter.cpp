/*
 * Keeps one list of observers and calls those that match a posted name. Removal only sets a flag
 * on the shared record; sweep erases flagged and dead ones later, and only when no post is
 * running. That split lets callbacks add, remove or post again without disturbing the loop that
 * called them. Posts can nest, so a counter tracks them and the outermost one does the cleaning.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name, Ref* sender) {
    if (!target || !callback) return;
    // hasObserver skips dead targets, so a new object placed at a destroyed one's address can
    // still register.
    if (hasObserver(target, name)) return;
    auto observer = std::make_shared<Observer>();
    observer->target.reset(target);
    observer->targetKey = target;
    observer->callback = std::move(callback);
    observer->name = name;
    observer->sender.reset(sender);
    // Stored apart from the weak reference, which reads null both for no filter and for a sender
    // that died; a dead sender's filter still blocks posts that carry an object.
    observer->hasSender = sender != nullptr;
    _observers.push_back(std::move(observer));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& observer : _observers) {
        if (!observer->removed && observer->targetKey == target && observer->name == name) {
            observer->removed = true;
        }
    }
    sweep();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int count = 0;
    for (auto& observer : _observers) {
        if (!observer->removed && observer->targetKey == target) {
            observer->removed = true;
            ++count;
        }
    }
    sweep();
    return count;
}

void NotificationCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A snapshot: observers added by a callback wait for the next post, and the
    // shared flags let a callback remove observers that are still to come.
    std::vector<std::shared_ptr<Observer>> snapshot = _observers;
    ++_postDepth;
    for (auto& observer : snapshot) {
        if (observer->removed || observer->name != name) continue;
        if (!observer->target) {
            // The target is gone; its callback would reach freed memory.
            observer->removed = true;
            continue;
        }
        if (object && observer->hasSender && observer->sender.get() != object) continue;
        // The callback may remove this very observer: keep it alive while it runs.
        Callback callback = observer->callback;
        callback(object);
    }
    --_postDepth;
    sweep();
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    return std::any_of(_observers.begin(), _observers.end(), [&](const std::shared_ptr<Observer>& o) {
        return !o->removed && o->target && o->targetKey == target && o->name == name;
    });
}

size_t NotificationCenter::getObserverCount() const {
    return static_cast<size_t>(std::count_if(_observers.begin(), _observers.end(),
                                             [](const std::shared_ptr<Observer>& o) { return !o->removed && o->target; }));
}

void NotificationCenter::purge() {
    // Flagging rather than clearing also silences observers still waiting in a running post's
    // snapshot.
    for (auto& observer : _observers) observer->removed = true;
    sweep();
}

void NotificationCenter::sweep() {
    // When a callback posts, the inner post arrives here with a depth of 1 and erases nothing; the
    // outer post's own sweep at 0 does it.
    if (_postDepth > 0) return;
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(),
                                    [](const std::shared_ptr<Observer>& o) { return o->removed || !o->target; }),
                     _observers.end());
}

}  // namespace engine
