// A vertical scrolling window over a taller inner container. The view shows
// only what of the container lies inside its own content rectangle (an exact
// clip), and the container moves up and down under a dragging finger.
//
// Positions: the container's bottom-left corner sits at (0, y) in the view.
// y runs from the top bound (viewHeight - containerHeight: the container's
// top at the view's top, where a new view starts) to 0 (its bottom at the
// view's bottom). The container is never smaller than the view.
//
// Touch: a touch that begins inside the view (while it and its ancestors are
// visible) is claimed and swallowed. It stays a tap until the finger has
// moved more than kDragThreshold points from where it landed; then it is a
// drag and moves the container with the finger for the rest of the gesture.
// Lifting a finger that never dragged is a tap (onTap). So with a mouse a
// drag scrolls, a click selects, and a drag that began on an item never
// selects it.
//
// Bounce (off by default): a drag may pull the container past a bound, at
// half the finger's speed and at most a quarter of the view's height; once
// the finger lifts, each frame closes a fixed share of the distance back
// until the container rests on the bound. Without bounce it stops at the
// bounds.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode;
class Event;
class EventListenerTouchOneByOne;
class Touch;

class ScrollView : public Node {
public:
    static constexpr float kDragThreshold = 10.0f;

    static ScrollView* create(const Size& viewSize);
    bool initWithSize(const Size& viewSize);
    const char* getTypeName() const override { return "ScrollView"; }

    // Resizes the view (and its clip); the container grows to cover it.
    void setContentSize(const Size& size) override;

    Node* getInnerContainer() const { return _container; }
    // At least the view's size; the container is put back on its top bound.
    void setInnerContainerSize(const Size& size);

    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }

    // The container's y (see above), and moving it there, kept in bounds.
    float getContainerY() const;
    void scrollToContainerY(float y);
    float getTopBound() const;

    bool isDragging() const { return _dragging; }

    void update(float dt) override;

protected:
    ScrollView() = default;
    // Hooks for widgets built on the scroll view; points are in the
    // container's space.
    virtual void onPress(const Vec2& /*containerPoint*/) {}
    virtual void onDragBegan() {}
    virtual void onTap(const Vec2& /*containerPoint*/) {}
    virtual void onTouchLost() {}

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();
    bool shownWithAncestors() const;
    void resizeClip();

    ClippingNode* _clip = nullptr;
    Node* _stencil = nullptr;
    Node* _container = nullptr;
    bool _bounce = false;
    bool _touching = false;
    bool _dragging = false;
};

}  // namespace engine
