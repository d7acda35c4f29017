// The view of a level: the world layer moved and scaled as a whole. Its
// content size is the screen, it scales about its middle, and its position is
// its bottom-left corner in the scene. The zoom runs from 1 to 2.
#include <algorithm>

#include "HelloWorld.h"

#include "CheckPoint.h"
#include "MainCharacter.h"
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
constexpr int kStartMoveTag = 0x5747;        // the start move's scale and move actions
constexpr float kWalkPixelsPerSecond = 80.0f;
constexpr float kGroundShownBelowFeet = 40.0f;

}  // namespace

void HelloWorld::ZoomMap(float zoom) {
    m_worldLayer->setScale(zoom);
}

Vec2 HelloWorld::ClampViewPosition(const Vec2& position, bool panning) const {
    // The layer's scale now, not the zoom last asked for: during the start
    // move the two differ.
    const float z = m_worldLayer ? m_worldLayer->getScale() : m_zoom;
    // The tutorial's pan keeps the view a base height lower.
    const float yUpperShift = panning && m_worldID == 0 ? LevelView::kBaseHeight : 0;
    return m_view.Clamp(position, z, yUpperShift);
}

void HelloWorld::MoveMapZoom(engine::Touch* touch) {
    const Vec2 position = ClampViewPosition(m_worldLayer->getPosition() + touch->getDelta(), true);
    engine::log("------------------------------------------------");
    engine::log("NewPos X:%f,NewPos Y:%f", position.x, position.y);
    m_worldLayer->setPosition(position);
}

void HelloWorld::PanMap(engine::Touch* touch) {
    EndStartMove();
    m_scrollVelocity = touch->getDelta();
    MoveMapZoom(touch);
    // A drag-the-map step ends once the view has come far enough.
    if (m_tutorial && m_currentCheckPoint && m_currentCheckPoint->getCheckPointType() == CheckPoint::kDragMap &&
        m_currentCheckPoint->CheckMoveMap(m_worldLayer->getPosition())) {
        FinishActionCheckPoint();
    }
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
    EndStartMove();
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
    if (m_tutorial) FinishActionCheckPoint();
}

void HelloWorld::MoveBackgroundToMCPosition() {
    m_zoom = kStartZoom;
    Vec2 target = m_view.StartCorner(m_startPosition);
    if (m_hero) {
        // His box where the move ends (a second of walking ahead) and the
        // ground under his feet.
        engine::Rect box = m_hero->getBoundingBox();
        const float ahead = kStartMoveSeconds * kWalkPixelsPerSecond;
        if (m_hero->getScaleX() < 0) box.origin.x -= ahead;
        box.size.width += ahead;
        box.origin.y -= kGroundShownBelowFeet;
        box.size.height += kGroundShownBelowFeet;
        target = m_view.Showing(target, kStartZoom, box);
    }
    engine::Action* scale = engine::ScaleTo::create(kStartMoveSeconds, kStartZoom);
    engine::Action* move = engine::MoveTo::create(kStartMoveSeconds, target);
    scale->setTag(kStartMoveTag);
    move->setTag(kStartMoveTag);
    m_worldLayer->runAction(scale);
    m_worldLayer->runAction(move);
}

void HelloWorld::EndStartMove() {
    if (!m_worldLayer || !m_worldLayer->getActionByTag(kStartMoveTag)) return;
    while (m_worldLayer->getActionByTag(kStartMoveTag)) m_worldLayer->stopActionByTag(kStartMoveTag);
    m_zoom = m_worldLayer->getScale();
    m_worldLayer->setPosition(ClampViewPosition(m_worldLayer->getPosition(), false));
}
