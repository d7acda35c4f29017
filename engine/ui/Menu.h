// A layer of MenuItems that turns touches into presses. A touch that begins
// on an enabled, visible item (the top one where items overlap) is claimed
// and swallowed; the item under the finger is shown selected while the
// finger moves (sliding onto another item selects that one instead), and the
// item under the finger when it lifts is activated. A cancelled touch, or a
// lift outside every item, activates nothing. Only one finger at a time.
//
// A menu ignores touches while it, or any of its ancestors, is invisible, and
// while it is disabled (setEnabled(false)). Like every layer it is as big as
// the visible area; its position names its bottom-left corner and defaults to
// the middle of the visible area (games usually set it to (0, 0)).
// Item positions are in the menu's space. Opacity and colour cascade.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class Touch;

class Menu : public Layer {
public:
    static Menu* create();
    // create(item0, item1, ..., nullptr); items after a null are ignored.
    template <class... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);

    bool initWithArray(const std::vector<MenuItem*>& items);
    const char* getTypeName() const override { return "Menu"; }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // The item being pressed, or null.
    MenuItem* getSelectedItem() const { return _selectedItem.get(); }

    void onExit() override;

protected:
    Menu() = default;

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    // The topmost enabled, visible item under the touch, or null.
    MenuItem* getItemForTouch(const Touch* touch) const;
    void select(MenuItem* item);
    void clearSelection();

    bool _enabled = true;
    bool _tracking = false;
    WeakRef<MenuItem> _selectedItem;
};

}  // namespace engine
