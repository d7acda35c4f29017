// A pressable entry of a Menu. The menu tells it when a finger is on it
// (selected / unselected) and when a press completes (activate), which calls
// the callback with the item itself; disabled items are never selected or
// activated by a menu. The anchor point defaults to the middle; opacity and
// colour cascade. rect() is the item's box in its parent's space.
//
// Callers must not expect a disabled item to call back from activate().
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(const Callback& callback);

    bool init() override;
    const char* getTypeName() const override { return "MenuItem"; }

    void setCallback(const Callback& callback) { _callback = callback; }

    // Calls back when enabled.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    Rect rect() const;

protected:
    MenuItem() = default;

    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

}  // namespace engine
