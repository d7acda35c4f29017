/*
 * Lays pages side by side in a container that slides behind a clip the size of the view. Dragging
 * moves the container directly; lifting picks a target page, and update() then eases the container
 * to that page's resting place and calls back on arrival. _touching holds the easing back while a
 * finger is down, and _sliding marks a slide that has yet to arrive.
 */
#include "engine/ui/PageView.h"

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
// Share of the way to the current page closed per frame of 1/60 s.
constexpr float kSlidePerFrame = 0.2f;
}  // namespace

PageView* PageView::create(const Size& viewSize) {
    PageView* view = new PageView();
    if (view->initWithSize(viewSize)) {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

bool PageView::initWithSize(const Size& viewSize) {
    if (!Node::init()) return false;
    setContentSize(viewSize);
    Node* stencil = LayerColor::create(Color4B(255, 255, 255, 255), viewSize.width, viewSize.height);
    stencil->setPosition(Vec2::ZERO);
    ClippingNode* clip = ClippingNode::create(stencil);
    addChild(clip);
    // Only this container moves; the stencil stays put, so the visible window is fixed.
    _container = Node::create();
    _container->setContentSize(viewSize);
    clip->addChild(_container);

    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return touchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { touchMoved(touch); };
    listener->onTouchEnded = [this](Touch*, Event*) { touchEnded(); };
    listener->onTouchCancelled = [this](Touch*, Event*) { touchEnded(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    return true;
}

void PageView::addPage(Node* page) {
    if (!page) return;
    const float width = getContentSize().width;
    // The shift is added to the page's own position, so an offset set beforehand is kept. With
    // width 300 the third page moves right by 600.
    page->setPosition(page->getPosition() + Vec2(width * static_cast<float>(_pageCount), 0));
    _container->addChild(page);
    ++_pageCount;
    _container->setContentSize(Size(width * static_cast<float>(_pageCount), getContentSize().height));
}

// The container moves left to show later pages: page 2 at width 300 rests at x = -600.
float PageView::restingX() const { return -getContentSize().width * static_cast<float>(_current); }

void PageView::scrollToPage(long index) {
    if (_pageCount == 0) return;
    // The index is signed so that -1, from a drag before the first page, clamps to 0. The clamp
    // needs at least one page, hence the return above.
    _current = static_cast<size_t>(std::clamp(index, 0L, static_cast<long>(_pageCount) - 1));
    _sliding = true;
}

bool PageView::touchBegan(Touch* touch) {
    if (_touching) return false;
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    if (!Rect(Vec2::ZERO, getContentSize()).containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
    _touching = true;
    _dragging = false;
    return true;
}

void PageView::touchMoved(Touch* touch) {
    if (!_dragging) {
        if (touch->getLocation().distance(touch->getStartLocation()) <= kDragThreshold) return;
        _dragging = true;
        // A slide is dropped only once a real drag begins; a touch that stays within the threshold
        // merely pauses it, and it resumes on lift.
        _sliding = false;
    }
    // Both points are converted into the view's space, so the pages keep up with the finger in a
    // scaled view.
    const float dx = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    const float x = _container->getPosition().x;
    const float lastX = -getContentSize().width * static_cast<float>(_pageCount > 0 ? _pageCount - 1 : 0);
    const bool pastEnd = x > 0 || x < lastX;
    // Past either end the container follows at half speed. With three pages of width 300 the free
    // range is -600 to 0.
    _container->setPosition(Vec2(x + (pastEnd ? dx / 2 : dx), 0));
}

void PageView::touchEnded() {
    const bool dragged = _dragging;
    _touching = false;
    _dragging = false;
    if (!dragged) return;
    // Negative when dragged left, towards the next page. However long the drag, the target changes
    // by one page at most.
    const float moved = _container->getPosition().x - restingX();
    const float turn = getContentSize().width * kTurnShare;
    long target = static_cast<long>(_current);
    if (moved < -turn) ++target;
    if (moved > turn) --target;
    // Called even when the page is unchanged, so that the container slides back to rest.
    scrollToPage(target);
}

void PageView::update(float dt) {
    if (!_sliding || _touching) return;
    const float x = _container->getPosition().x;
    const float goal = restingX();
    // At 1/60 s the share is 0.2, at 1/30 s it is 0.4. From 1/12 s up it is capped at 1, so a long
    // frame lands on the goal instead of overshooting.
    const float share = std::min(1.0f, kSlidePerFrame * dt * 60.0f);
    float next = x + (goal - x) * share;
    // Each step closes only part of the gap, so the last half point is snapped; this also makes
    // the exact comparison below reliable.
    if (std::fabs(goal - next) < 0.5f) next = goal;
    _container->setPosition(Vec2(next, 0));
    if (next != goal) return;
    // Cleared before the callback, so a scrollToPage() made from it starts a new slide that is not
    // cancelled here.
    _sliding = false;
    if (_callback) _callback(this);
}

}  // namespace engine
