// The view of a level: the world layer moved and scaled as a whole. Its
// content size is the screen, it scales about its middle, and its position is
// its bottom-left corner in the scene. The zoom runs from 1 to 2.
#include <algorithm>

#include "HelloWorld.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"

using engine::Vec2;

namespace {

constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 2.0f;
constexpr float kStartZoom = 2.0f;
constexpr float kStartMoveSeconds = 1.0f;
constexpr float kGlideIntervalSeconds = 0.01f;
constexpr float kGlideDamping = 0.95f;
constexpr float kGlideStopSpeed = 1.0f;   // pixels per step
const char* const kGlideKey = "ScrollingEffect";

}  // namespace

void HelloWorld::ZoomMap(float zoom) {
    m_worldLayer->setScale(zoom);
}

Vec2 HelloWorld::ClampViewPosition(const Vec2& position, bool panning) const {
    const float W = m_screenSize.width;
    const float H = m_screenSize.height;
    const float z = m_zoom;
    const float xUpper = W / 2 * (z - 1);
    const float xLower = -W * z - (W / 2 * (z - 1) - (m_viewRight + 2 * m_X0) * z);
    float yUpper = H / 2 * (z - 1);
    // The tutorial's pan keeps the view a base height lower.
    if (panning && m_worldID == 0) yUpper -= 1536;
    const float yLower = -H * z - (H / 2 * (z - 1) - m_viewTop * z);

    // This order decides which bound wins when two conflict: the later one.
    Vec2 clamped = position;
    clamped.x = std::min(clamped.x, xUpper);
    clamped.y = std::min(clamped.y, yUpper);
    clamped.y = std::max(clamped.y, yLower);
    clamped.x = std::max(clamped.x, xLower);
    return clamped;
}

void HelloWorld::MoveMapZoom(engine::Touch* touch) {
    const Vec2 position = ClampViewPosition(m_worldLayer->getPosition() + touch->getDelta(), true);
    engine::log("------------------------------------------------");
    engine::log("NewPos X:%f,NewPos Y:%f", position.x, position.y);
    m_worldLayer->setPosition(position);
}

void HelloWorld::PanMap(engine::Touch* touch) {
    m_scrollVelocity = touch->getDelta();
    MoveMapZoom(touch);
    // World 0 asks the current check point whether the view reached its
    // target; the tutorial steps come later.
}

void HelloWorld::StartScrollingEffect() {
    if (m_worldID == 0) return;
    schedule([this](float dt) { ScrollingEffect(dt); }, kGlideIntervalSeconds, kGlideKey);
}

void HelloWorld::ScrollingEffect(float) {
    if (std::abs(m_scrollVelocity.x) <= kGlideStopSpeed && std::abs(m_scrollVelocity.y) <= kGlideStopSpeed) {
        unschedule(kGlideKey);
        return;
    }
    m_worldLayer->setPosition(ClampViewPosition(m_worldLayer->getPosition() + m_scrollVelocity, false));
    m_scrollVelocity = m_scrollVelocity * kGlideDamping;
}

void HelloWorld::PinchZoom(engine::Touch* first, engine::Touch* second) {
    const Vec2 p1 = first->getLocation();
    const Vec2 p2 = second->getLocation();
    const float before = (first->getPreviousLocation() - second->getPreviousLocation()).length();
    if (before <= 0) return;   // two fingers on one point give no ratio
    const Vec2 middle = (p1 + p2) * 0.5f;
    const float s = m_worldLayer->getScale();
    const float scale = std::clamp(s * (p1 - p2).length() / before, kMinZoom, kMaxZoom);
    // The point under the fingers, in the layer as it is before this step:
    // moving by its offset from the middle times the change of scale keeps
    // it under them.
    const Vec2 underFingers = m_worldLayer->convertToNodeSpace(middle);
    m_zoom = scale;
    ZoomMap(scale);
    if (s != 1) {
        const engine::Size size = m_worldLayer->getContentSize();
        const Vec2 anchor = m_worldLayer->getAnchorPoint();
        const Vec2 centre(anchor.x * size.width, anchor.y * size.height);
        m_worldLayer->setPosition(m_worldLayer->getPosition() - (underFingers - centre) * (scale - s));
    }
    m_worldLayer->setPosition(ClampViewPosition(m_worldLayer->getPosition(), false));
    if (m_worldID == 0) FinishActionCheckPoint();
}

void HelloWorld::MoveBackgroundToMCPosition() {
    const float W = m_screenSize.width;
    const float H = m_screenSize.height;
    m_zoom = kStartZoom;
    const float y1 = -H * 2 - (H / 2 - m_viewTop * 2);
    Vec2 target(0, 0);
    switch (m_startPosition) {
        case 1: target = Vec2(W / 2, y1); break;     // left end, top
        case 2: target = Vec2(W / 2, -y1); break;    // left end, bottom
        case 3: target = Vec2(W / 2, 0); break;      // left end, middle
        case 4: target = Vec2(-W / 2, y1); break;    // right of the base area, top
        case 5: target = Vec2(-W / 2, -y1); break;   // right of the base area, bottom
        default: break;
    }
    // Not clamped: the first pan brings the view back inside its bounds.
    m_worldLayer->runAction(engine::ScaleTo::create(kStartMoveSeconds, kStartZoom));
    m_worldLayer->runAction(engine::MoveTo::create(kStartMoveSeconds, target));
}
