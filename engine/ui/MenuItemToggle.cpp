/*
 * Cycles through retained sub-items, keeping just the current one as a child. Every change of
 * index goes through showSelectedItem, which swaps the child and takes over its size. Selection is
 * forwarded to the shown sub-item alone, while enabling goes to the whole list.
 */
#include "engine/ui/MenuItemToggle.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemToggle* MenuItemToggle::createWithCallback(const Callback& callback, std::vector<MenuItem*> items) {
    auto* toggle = new MenuItemToggle();
    toggle->init();
    toggle->setCallback(callback);
    for (MenuItem* item : items) {
        if (!item) break;
        toggle->addSubItem(item);
    }
    toggle->autorelease();
    return toggle;
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) { return createWithCallback(Callback(), {item}); }

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    _subItems.pushBack(item);
    // Only the first sub-item needs showing at once; later ones wait for their index.
    if (_subItems.size() == 1) showSelectedItem();
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return _selectedIndex < _subItems.size() ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= _subItems.size()) {
        log("MenuItemToggle: index %u past the last of %zu sub-items; ignored", index, _subItems.size());
        return;
    }
    if (index == _selectedIndex && _shown) return;
    _selectedIndex = index;
    showSelectedItem();
}

void MenuItemToggle::showSelectedItem() {
    MenuItem* item = getSelectedItem();
    if (_shown == item) return;
    // Read before unselected() clears it, so a swap in mid-press carries the pressed look over to
    // the new sub-item.
    bool wasSelected = _shown && _shown->isSelected();
    if (_shown) {
        _shown->unselected();
        // The sub-item leaves the tree without cleanup and stays retained by _subItems, so it can
        // be shown again later.
        removeChild(_shown, false);
    }
    _shown = item;
    if (!item) return;
    addChild(item);
    Size size = item->getContentSize();
    setContentSize(size);
    // An 80 x 40 sub-item goes to (40, 20), which centres it given MenuItem's default middle
    // anchor.
    item->setPosition(size.width * 0.5f, size.height * 0.5f);
    if (wasSelected) item->selected();
}

void MenuItemToggle::activate() {
    if (!_enabled) return;
    // With three sub-items, index 2 moves to (2 + 1) % 3 = 0. The empty check avoids a modulo by
    // zero; an empty toggle still calls back.
    if (!_subItems.empty()) setSelectedIndex((_selectedIndex + 1) % static_cast<unsigned int>(_subItems.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (_shown) _shown->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (_shown) _shown->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : _subItems) item->setEnabled(enabled);
}

}  // namespace engine
