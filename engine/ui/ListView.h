// A vertical list: items stacked from the top of a scroll view (see
// ScrollView.h for dragging, clipping and bounce), centred across its width,
// `margin` points apart. The inner container is as tall as the items and
// their margins, and never shorter than the view.
//
// Selection: a touch that lands on an item starts a selection (the listener
// hears SELECTION_START with that item's index as the selected index); the
// same touch lifted as a tap, still over that item, ends it (SELECTION_END).
// A touch that turns into a drag, that is cancelled or that lifts over
// another item or over a gap ends nothing, so dragging the list never
// selects. getCurSelectedIndex() answers -1 until an item was pressed.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/ui/ScrollView.h"

namespace engine {

class ListView : public ScrollView {
public:
    enum class EventType { SELECTION_START, SELECTION_END };
    using SelectionCallback = std::function<void(ListView*, EventType)>;

    static ListView* create(const Size& viewSize);
    const char* getTypeName() const override { return "ListView"; }

    void pushBackItem(Node* item);
    size_t getItemCount() const { return _items.size(); }
    Node* getItem(size_t index) const;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _margin; }

    void setSelectionCallback(SelectionCallback callback) { _callback = std::move(callback); }
    long getCurSelectedIndex() const { return _selected; }

protected:
    ListView() = default;
    void onPress(const Vec2& containerPoint) override;
    void onDragBegan() override { _pressed = -1; }
    void onTap(const Vec2& containerPoint) override;
    void onTouchLost() override { _pressed = -1; }

private:
    void relayout();
    long itemAt(const Vec2& containerPoint) const;

    RefVector<Node> _items;
    float _margin = 0;
    long _pressed = -1;
    long _selected = -1;
    SelectionCallback _callback;
};

}  // namespace engine
