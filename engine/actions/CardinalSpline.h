// Movement along a cardinal spline: a smooth curve through every control
// point, with the tangent at each point parallel to the line joining its
// neighbours. Tension 0 gives the rounded curve (the Catmull-Rom spline);
// tension 1 straight lines. Each segment between two points takes an equal
// share of the duration.
//
//   CardinalSplineBy  points are offsets from the start position (the first
//                     is usually (0, 0)); the target ends at start + last point
//   CardinalSplineTo  points are positions; the target ends on the last one
//   CatmullRomBy/To   the same with tension 0
//
// The movement stacks like MoveBy (see ActionInterval.h). create() with no
// points logs and answers null.
#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

namespace spline {
// The point at time t in [0, 1] of the cardinal spline through `points`.
Vec2 cardinalAt(const std::vector<Vec2>& points, float tension, float t);
}  // namespace spline

class CardinalSplineTo : public PathAction {
public:
    static CardinalSplineTo* create(float seconds, const std::vector<Vec2>& points, float tension);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineTo* clone() const override;
    // The same points in reverse order.
    CardinalSplineTo* reverse() const override;
    const std::vector<Vec2>& getPoints() const { return _points; }
    float getTension() const { return _tension; }

protected:
    bool initSpline(float seconds, const std::vector<Vec2>& points, float tension);
    std::vector<Vec2> _points;
    float _tension = 0.0f;
    Vec2 _origin;  // offset subtracted from each point (the start for "To")
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float seconds, const std::vector<Vec2>& points, float tension);
    void startWithTarget(Node* target) override;
    CardinalSplineBy* clone() const override;
    // Back along the same curve to where it started.
    CardinalSplineBy* reverse() const override;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float seconds, const std::vector<Vec2>& points);
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float seconds, const std::vector<Vec2>& points);
};

}  // namespace engine
