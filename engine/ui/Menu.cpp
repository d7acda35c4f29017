/*
 * Routes one finger at a time to the menu's items through a touch listener set up in
 * initWithArray. A touch that begins on an item starts tracking; moves shift the selection to
 * whatever item is under the finger, and lifting activates the item if it is still the selected
 * one. Tracking and selection are reset together on lift, on cancel and when the menu leaves the
 * stage, which frees the menu for the next touch.
 */
#include "engine/ui/Menu.h"

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->initWithArray(items);
    menu->autorelease();
    return menu;
}

Menu* Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size visible = Director::getInstance()->getVisibleSize();
    setContentSize(visible);
    setPosition(visible.width * 0.5f, visible.height * 0.5f);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    int z = 0;
    for (MenuItem* item : items) {
        // A null ends the list, so createWithItem(nullptr) gives an empty menu.
        if (!item) break;
        // Later items get a higher z-order, which fits the search from the last child in
        // getItemForTouch.
        addChild(item, z++);
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    }
    return true;
}

void Menu::onExit() {
    // A menu that leaves the stage mid-press presses nothing.
    clearSelection();
    _tracking = false;
    Layer::onExit();
}

// Searches from the last child backwards, so the topmost match wins. The touch is converted into
// each item's own space, where the box starts at (0, 0) whatever the item's position or anchor.
// Children that are not MenuItems are skipped.
MenuItem* Menu::getItemForTouch(const Touch* touch) const {
    const RefVector<Node>& children = getChildren();
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(touch->getLocation());
        Rect box(Vec2::ZERO, item->getContentSize());
        if (box.containsPoint(local)) return item;
    }
    return nullptr;
}

// Returns early for an unchanged item, so a finger moving within one item does not call selected()
// again. Otherwise the old item is unselected before the new one is selected; null just clears.
void Menu::select(MenuItem* item) {
    if (item == _selectedItem.get()) return;
    clearSelection();
    _selectedItem.reset(item);
    if (item) item->selected();
}

void Menu::clearSelection() {
    if (MenuItem* previous = _selectedItem.get()) previous->unselected();
    _selectedItem.reset(nullptr);
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (_tracking || !_enabled) return false;
    // An invisible ancestor hides the menu without changing the menu's own flag, so the whole
    // chain is checked.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    _tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!_tracking) return;
    select(getItemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!_tracking) return;
    _tracking = false;
    // The item under the finger now: it may have been hidden or removed since the move.
    MenuItem* item = getItemForTouch(touch);
    // Lifting on an item that no move had selected presses nothing.
    if (item != _selectedItem.get()) item = nullptr;
    RefPtr<Menu> keep(this);  // activating may close the menu's popup
    // The selection is cleared before the callback runs, since that callback may remove the item
    // or the menu.
    clearSelection();
    if (item) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (!_tracking) return;
    _tracking = false;
    clearSelection();
}

}  // namespace engine
