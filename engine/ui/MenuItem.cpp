#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() { return create(Callback()); }

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    item->init();
    item->setCallback(callback);
    item->autorelease();
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove this item (closing its popup): keep it alive
    // and the callback too, until it returns.
    RefPtr<MenuItem> keep(this);
    Callback callback = _callback;
    callback(this);
}

Rect MenuItem::rect() const {
    Vec2 anchor = getAnchorPointInPoints();
    return Rect(getPosition() - anchor, getContentSize());
}

}  // namespace engine
