/*
 * Derives the scale and the visible size from the frame size, the requested design and the policy.
 * Each accepted setter call recomputes both from these stored inputs, so the setters work in
 * either order and repeated resizes do not add up errors.
 */
#include "engine/base/GLView.h"

#include "engine/base/Log.h"

namespace engine {

GLView* GLView::create(const std::string& name) {
    GLView* view = new GLView();
    view->_name = name;
    view->autorelease();
    return view;
}

void GLView::setFrameSize(float widthPixels, float heightPixels) {
    // The negated tests refuse NaN as well, and keep zero out of the divisions in applyPolicy.
    if (!(widthPixels > 0.0f) || !(heightPixels > 0.0f)) {
        log("GLView: frame size %gx%g refused", widthPixels, heightPixels);
        return;
    }
    _frameSize = Size(widthPixels, heightPixels);
    applyPolicy();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        log("GLView: design size %gx%g refused", width, height);
        return;
    }
    _requestedDesign = Size(width, height);
    _policy = policy;
    applyPolicy();
}

void GLView::applyPolicy() {
    // The fixed axis keeps its design length; the other follows the window.
    if (_policy == ResolutionPolicy::FIXED_HEIGHT) {
        _scale = _frameSize.height / _requestedDesign.height;
        _designSize = Size(_frameSize.width / _scale, _requestedDesign.height);
    } else {
        // A 1920 x 1080 frame with a 2048 x 1536 design gives 1920 / 2048 = 0.9375, and a visible
        // height of 1080 / 0.9375 = 1152.
        _scale = _frameSize.width / _requestedDesign.width;
        _designSize = Size(_requestedDesign.width, _frameSize.height / _scale);
    }
}

}  // namespace engine
