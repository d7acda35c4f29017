// A menu item that cycles through sub-items (on / off pictures). Exactly one
// sub-item is shown, centred in the toggle, whose content size follows it.
// Activating a toggle first moves to the next index (wrapping) and then calls
// back, so the callback reads the new index. Selection and enabling are
// passed on to the sub-items. Default index: 0.
//
// Sub-items are retained by the toggle; do not add them anywhere else.
#pragma once

#include <vector>

#include "engine/base/RefVector.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class MenuItemToggle : public MenuItem {
public:
    // createWithCallback(callback, item0, item1, ..., nullptr); items after a null are ignored.
    template <class... Items>
    static MenuItemToggle* createWithCallback(const Callback& callback, MenuItem* first, Items... rest) {
        return createWithCallback(callback, std::vector<MenuItem*>{first, rest...});
    }
    static MenuItemToggle* createWithCallback(const Callback& callback, std::vector<MenuItem*> items);
    static MenuItemToggle* create(MenuItem* item);

    const char* getTypeName() const override { return "MenuItemToggle"; }

    void addSubItem(MenuItem* item);
    const RefVector<MenuItem>& getSubItems() const { return _subItems; }

    unsigned int getSelectedIndex() const { return _selectedIndex; }
    // An index past the last sub-item is ignored with a log line.
    void setSelectedIndex(unsigned int index);
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemToggle() = default;

private:
    void showSelectedItem();

    RefVector<MenuItem> _subItems;
    unsigned int _selectedIndex = 0;
    MenuItem* _shown = nullptr;  // the sub-item currently a child
};

}  // namespace engine
