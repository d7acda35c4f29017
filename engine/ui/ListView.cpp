/*
 * Stacks items in the scroll view's inner container and turns presses and taps into selection
 * events. Adding an item or changing the margin lays out the whole stack again from the items'
 * current boxes. A press stores the index it hit, and the tap that follows counts only if it hits
 * the same index.
 */
#include "engine/ui/ListView.h"

namespace engine {

ListView* ListView::create(const Size& viewSize) {
    ListView* view = new ListView();
    if (view->initWithSize(viewSize)) {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

void ListView::pushBackItem(Node* item) {
    if (!item) return;
    _items.pushBack(item);
    getInnerContainer()->addChild(item);
    relayout();
}

Node* ListView::getItem(size_t index) const { return index < _items.size() ? _items.at(index) : nullptr; }

void ListView::setItemsMargin(float margin) {
    _margin = margin;
    relayout();
}

// Heights 40 and 60 with margin 10 sum to 110; in a container of that height the boxes start at y
// 70 and 0. A taller container leaves the spare room below the last item.
void ListView::relayout() {
    float height = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        height += _items.at(i)->getBoundingBox().size.height + (i > 0 ? _margin : 0);
    }
    setInnerContainerSize(Size(getContentSize().width, height));
    const Size inner = getInnerContainer()->getContentSize();
    float top = inner.height;
    for (size_t i = 0; i < _items.size(); ++i) {
        Node* item = _items.at(i);
        // Place the item by its box, whatever its anchor.
        const Rect box = item->getBoundingBox();
        // For a 100 x 40 item anchored in its middle this offset is (50, 20).
        const Vec2 boxToPosition = item->getPosition() - box.origin;
        item->setPosition(Vec2((inner.width - box.size.width) / 2, top - box.size.height) + boxToPosition);
        top -= box.size.height + _margin;
    }
}

long ListView::itemAt(const Vec2& containerPoint) const {
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items.at(i)->getBoundingBox().containsPoint(containerPoint)) return static_cast<long>(i);
    }
    return -1;
}

void ListView::onPress(const Vec2& containerPoint) {
    _pressed = itemAt(containerPoint);
    if (_pressed < 0) return;
    _selected = _pressed;
    if (_callback) _callback(this, EventType::SELECTION_START);
}

void ListView::onTap(const Vec2& containerPoint) {
    // The press is used up before the tests, so it can end at most one selection.
    const long pressed = _pressed;
    _pressed = -1;
    if (pressed < 0 || itemAt(containerPoint) != pressed) return;
    _selected = pressed;
    if (_callback) _callback(this, EventType::SELECTION_END);
}

}  // namespace engine
