// Named broadcasts between parts of the game that do not know each other (a
// popup telling the scene under it that it closed). An observer is a target
// object, a notification name, an optional sender filter and a callback that
// receives the posted object.
//
// Delivery: postNotification(name, object) calls, in the order they were
// added, every observer of `name` whose sender filter is null or equal to
// `object`; postNotification(name) (a null object) reaches every observer of
// the name. One observer per (target, name): a second addObserver is ignored.
//
// Targets are not retained but are watched: an observer whose target has been
// destroyed is dropped instead of called. Observers added during a post hear
// from the next post on; observers removed during a post are not called again,
// not even later in the same post.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    void addObserver(Ref* target, Callback callback, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Answers how many observers were removed.
    int removeAllObservers(Ref* target);

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    bool hasObserver(Ref* target, const std::string& name) const;
    size_t getObserverCount() const;

    // Drops every observer (the director's reset, tests).
    void purge();

private:
    struct Observer {
        WeakRef<Ref> target;
        const Ref* targetKey = nullptr;  // identity, still comparable after the target died
        Callback callback;
        std::string name;
        WeakRef<Ref> sender;
        bool hasSender = false;
        bool removed = false;
    };

    void sweep();

    std::vector<std::shared_ptr<Observer>> _observers;
    int _postDepth = 0;
};

}  // namespace engine
