// The physics outline of a terrain piece, and whether Box2D can build it.
//
// b2PolygonShape::Set welds points closer than half a linear slop, wraps the
// rest in a convex hull and asserts (in release builds of Box2D too) when the
// hull has fewer than three corners, an edge of no length or no area, each
// measured in float from the hull's own first corner. A guard that measures
// differently (around the object's origin, in double) lets through outlines
// far from the origin that Box2D then rejects by aborting the game. So the
// check here repeats Box2D's own steps on the very floats the piece will be
// built from, and asks for more area than Box2D does (one square pixel), so
// that rounding can never tip an outline that passes into one that fails.
// A piece as the levels draw it (whole pixels near its origin, upright sides,
// a level bottom under the top) is answered without the steps: for those
// they cannot fail, as the source shows.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <string>

#include "engine/base/Types.h"

class PlatformOutline {
public:
    static constexpr float kPixelsPerMetre = 32.0f;

    // The outline in metres as the piece's body gets it: (x / 32, -y / 32)
    // of each offset from the object's origin (stored y down).
    static std::array<b2Vec2, 4> InMetres(const std::array<engine::Vec2, 4>& points) {
        std::array<b2Vec2, 4> outline;
        for (size_t i = 0; i < points.size(); ++i) {
            outline[i].Set(points[i].x / kPixelsPerMetre, -points[i].y / kPixelsPerMetre);
        }
        return outline;
    }

    // Empty when Box2D can build the polygon and its mass; otherwise why not.
    static std::string Problem(const std::array<b2Vec2, 4>& outline);
    // Problem(InMetres(points)).empty(), with a piece as the levels draw it
    // told from its pixels (whole pixels scale to metres exactly, so the
    // answer is the same).
    static bool Buildable(const std::array<engine::Vec2, 4>& points);
};
