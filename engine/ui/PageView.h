// Pages side by side, one shown at a time through an exact clip to the
// view's content rectangle. Page i sits at (i * viewWidth, 0) in the inner
// container; the container slides left as the pages turn.
//
// Turning by call: scrollToPage(index) takes the index into the pages (a
// page before the first is the first, one after the last is the last) and
// makes it the current page; the container then slides there, each frame
// closing a fixed share of the way.
// Turning by swipe: a touch that begins inside the view (while it and its
// ancestors are visible) is claimed and swallowed; once the finger has moved
// more than kDragThreshold points it drags the pages with it (at half speed
// past the first or the last page). When it lifts after dragging more than
// kTurnShare of the width toward an existing neighbour, that neighbour
// becomes current; otherwise the current page slides back. A tap turns
// nothing.
// The turning event: each time the container comes to rest on the current
// page after a slide, the callback hears the view (getCurrentPageIndex()).
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class Touch;

class PageView : public Node {
public:
    static constexpr float kDragThreshold = 10.0f;
    static constexpr float kTurnShare = 0.15f;
    using TurningCallback = std::function<void(PageView*)>;

    static PageView* create(const Size& viewSize);
    bool initWithSize(const Size& viewSize);
    const char* getTypeName() const override { return "PageView"; }

    // The page is added to the container at the next place.
    void addPage(Node* page);
    size_t getPageCount() const { return _pageCount; }
    size_t getCurrentPageIndex() const { return _current; }
    void scrollToPage(long index);
    Node* getInnerContainer() const { return _container; }

    void setTurningCallback(TurningCallback callback) { _callback = std::move(callback); }

    void update(float dt) override;

protected:
    PageView() = default;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded();
    float restingX() const;

    Node* _container = nullptr;
    size_t _pageCount = 0;
    size_t _current = 0;
    bool _touching = false;
    bool _dragging = false;
    bool _sliding = false;
    TurningCallback _callback;
};

}  // namespace engine
