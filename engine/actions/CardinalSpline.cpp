/*
 * Moves a target along a cardinal spline. The four create() functions go through initSpline(),
 * which refuses an empty list, so the other methods can count on at least one point. At each step
 * update() asks cardinalAt() for a point and hands placeAt() its distance from _origin; the To and
 * By kinds differ in the _origin that startWithTarget() sets and in how they reverse.
 */
#include "engine/actions/CardinalSpline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace spline {

Vec2 cardinalAt(const std::vector<Vec2>& points, float tension, float t) {
    if (points.empty()) return Vec2::ZERO;
    const size_t last = points.size() - 1;
    if (last == 0 || t <= 0.0f) return points.front();
    if (t >= 1.0f) return points.back();

    const float along = t * static_cast<float>(last);
    // Picks the segment and the place u within it. With five points, t = 0.625 gives along = 2.5,
    // so i = 2 and u = 0.5. The limit last - 1 keeps points[i + 1] inside the list.
    const size_t i = std::min(static_cast<size_t>(along), last - 1);
    const float u = along - static_cast<float>(i);
    // The first and last segments lack an outer neighbour, so the end point stands in for it.
    const Vec2& p0 = points[i == 0 ? 0 : i - 1];
    const Vec2& p1 = points[i];
    const Vec2& p2 = points[i + 1];
    const Vec2& p3 = points[std::min(i + 2, last)];

    // Hermite blend of p1 -> p2 with tangents s (p2 - p0) and s (p3 - p1).
    const float s = (1.0f - tension) / 2.0f;
    const float u2 = u * u, u3 = u2 * u;
    // The four weights add up to 1 for any u and tension, so shifting all the points shifts the
    // curve by as much. At tension 0 and u = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
    const float b0 = s * (-u3 + 2.0f * u2 - u);
    const float b1 = s * (-u3 + u2) + (2.0f * u3 - 3.0f * u2 + 1.0f);
    const float b2 = s * (u3 - 2.0f * u2 + u) + (-2.0f * u3 + 3.0f * u2);
    const float b3 = s * (u3 - u2);
    return p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
}

}  // namespace spline

bool CardinalSplineTo::initSpline(float seconds, const std::vector<Vec2>& points, float tension) {
    if (points.empty()) {
        log("CardinalSpline: no control points");
        return false;
    }
    _points = points;
    _tension = tension;
    return initWithDuration(seconds);
}

CardinalSplineTo* CardinalSplineTo::create(float seconds, const std::vector<Vec2>& points, float tension) {
    auto* move = new CardinalSplineTo();
    if (!move->initSpline(seconds, points, tension)) {
        delete move;
        return nullptr;
    }
    move->autorelease();
    return move;
}

void CardinalSplineTo::startWithTarget(Node* target) {
    PathAction::startWithTarget(target);
    // Read after the base start, so that it is this run's start position; subtracting it turns
    // absolute points into offsets.
    _origin = _startPosition;
}

void CardinalSplineTo::update(float t) { placeAt(spline::cardinalAt(_points, _tension, t) - _origin); }

CardinalSplineTo* CardinalSplineTo::clone() const { return create(_duration, _points, _tension); }

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(_duration, std::vector<Vec2>(_points.rbegin(), _points.rend()), _tension);
}

CardinalSplineBy* CardinalSplineBy::create(float seconds, const std::vector<Vec2>& points, float tension) {
    auto* move = new CardinalSplineBy();
    if (!move->initSpline(seconds, points, tension)) {
        delete move;
        return nullptr;
    }
    move->autorelease();
    return move;
}

void CardinalSplineBy::startWithTarget(Node* target) {
    // Calls PathAction directly, passing over the To version, because these points are offsets
    // already.
    PathAction::startWithTarget(target);
    _origin = Vec2::ZERO;
}

CardinalSplineBy* CardinalSplineBy::clone() const { return create(_duration, _points, _tension); }

CardinalSplineBy* CardinalSplineBy::reverse() const {
    std::vector<Vec2> back;
    const Vec2 end = _points.back();
    // Makes the old end the new zero. Points (0, 0), (10, 0), (10, 5) become (0, 0), (0, -5),
    // (-10, -5).
    for (auto it = _points.rbegin(); it != _points.rend(); ++it) back.push_back(*it - end);
    return create(_duration, back, _tension);
}

CatmullRomTo* CatmullRomTo::create(float seconds, const std::vector<Vec2>& points) {
    auto* move = new CatmullRomTo();
    if (!move->initSpline(seconds, points, 0.0f)) {
        delete move;
        return nullptr;
    }
    move->autorelease();
    return move;
}

CatmullRomBy* CatmullRomBy::create(float seconds, const std::vector<Vec2>& points) {
    auto* move = new CatmullRomBy();
    if (!move->initSpline(seconds, points, 0.0f)) {
        delete move;
        return nullptr;
    }
    move->autorelease();
    return move;
}

}  // namespace engine
