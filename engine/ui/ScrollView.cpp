/*
 * Moves a container node up and down behind a clip, driven by touch. initWithSize builds the tree
 * (view, clip, container) and routes the listener's callbacks here. A claimed press becomes a drag
 * past the threshold or ends as a tap, and the virtual hooks report which; _touching and _dragging
 * carry that state between callbacks. While no finger is down, update() eases a container left
 * past a bound back onto it.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"

namespace engine {

namespace {
// Share of the way back to the bound closed per frame of 1/60 s.
constexpr float kBounceBackPerFrame = 0.2f;
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize) {
    ScrollView* view = new ScrollView();
    if (view->initWithSize(viewSize)) {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

bool ScrollView::initWithSize(const Size& viewSize) {
    if (!Node::init()) return false;
    _stencil = LayerColor::create(Color4B(255, 255, 255, 255), viewSize.width, viewSize.height);
    _stencil->setPosition(Vec2::ZERO);
    _clip = ClippingNode::create(_stencil);
    addChild(_clip);
    _container = Node::create();
    _clip->addChild(_container);
    // Sized last, because the override resizes the stencil and container built above; called any
    // earlier it stops at the null container.
    setContentSize(viewSize);

    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return touchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { touchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { touchEnded(touch); };
    listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (!_container) return;
    resizeClip();
    Size inner = _container->getContentSize();
    setInnerContainerSize(inner);
}

void ScrollView::resizeClip() {
    static_cast<LayerColor*>(_stencil)->changeWidthAndHeight(getContentSize().width, getContentSize().height);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    _container->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    // A view 300 high over a container 1000 high has its top bound at 300 - 1000 = -700.
    _container->setPosition(Vec2(0, getTopBound()));
}

float ScrollView::getTopBound() const {
    return getContentSize().height - _container->getContentSize().height;
}

float ScrollView::getContainerY() const { return _container->getPosition().y; }

void ScrollView::scrollToContainerY(float y) {
    // std::clamp needs its lower limit at or below 0, which holds because setInnerContainerSize
    // keeps the container at least as high as the view.
    _container->setPosition(Vec2(0, std::clamp(y, getTopBound(), 0.0f)));
}

bool ScrollView::shownWithAncestors() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool ScrollView::touchBegan(Touch* touch) {
    // One finger at a time: a second touch is refused until the first has ended or been cancelled.
    if (_touching || !shownWithAncestors()) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(Vec2::ZERO, getContentSize()).containsPoint(local)) return false;
    _touching = true;
    _dragging = false;
    onPress(_container->convertToNodeSpace(touch->getLocation()));
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!_dragging) {
        if (touch->getLocation().distance(touch->getStartLocation()) <= kDragThreshold) return;
        _dragging = true;
        onDragBegan();
    }
    const float top = getTopBound();
    const float overshootLimit = getContentSize().height / 4;
    float y = getContainerY();
    const float dy = convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(touch->getPreviousLocation()).y;
    // Judged before the move, so the step that crosses a bound still counts in full and the
    // halving starts with the next one.
    const bool outside = y < top || y > 0;
    y += (_bounce && outside) ? dy / 2 : dy;
    y = _bounce ? std::clamp(y, top - overshootLimit, overshootLimit) : std::clamp(y, top, 0.0f);
    _container->setPosition(Vec2(0, y));
}

void ScrollView::touchEnded(Touch* touch) {
    // Read before the flags are cleared; the hooks below then already see isDragging() as false.
    const bool tap = !_dragging;
    _touching = false;
    _dragging = false;
    if (tap) {
        onTap(_container->convertToNodeSpace(touch->getLocation()));
    } else {
        onTouchLost();
    }
}

void ScrollView::touchCancelled() {
    _touching = false;
    _dragging = false;
    onTouchLost();
}

void ScrollView::update(float dt) {
    if (_touching) return;
    const float y = getContainerY();
    const float bound = std::clamp(y, getTopBound(), 0.0f);
    if (y == bound) return;
    // At 1/60 s the share is 0.2. From 1/12 s upward it is capped at 1, so a long frame lands on
    // the bound and cannot pass it.
    const float share = std::min(1.0f, kBounceBackPerFrame * dt * 60.0f);
    float next = y + (bound - y) * share;
    // Closing a share of the gap would only creep toward the bound, so the last half point is
    // taken at once.
    if (std::fabs(bound - next) < 0.5f) next = bound;
    _container->setPosition(Vec2(0, next));
}

}  // namespace engine
