// Whether Box2D can build a terrain piece's outline: the answers for the pieces
// levels draw (whole pixels, upright sides, a level bottom) and for the
// outlines that need the full check, each confirmed by Box2D itself where it
// says the piece builds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "PlatformOutline.h"

namespace {

using Corners = std::array<engine::Vec2, 4>;  // pixels, y down, as the map stores them

// An upright piece: bottom-left at (x, y), `width` wide, the top `left` and
// `right` pixels above the bottom at its two ends.
Corners upright(float x, float y, float width, float left, float right) {
    return {engine::Vec2(x, y), engine::Vec2(x, y - left), engine::Vec2(x + width, y - right),
            engine::Vec2(x + width, y)};
}

// Box2D builds the polygon (it aborts the program otherwise) with a positive area.
void expectBox2DBuilds(const Corners& corners, int expectedCount) {
    const std::array<b2Vec2, 4> outline = PlatformOutline::InMetres(corners);
    b2PolygonShape shape;
    shape.Set(outline.data(), 4);
    b2MassData mass;
    shape.ComputeMass(&mass, 1.0f);
    EXPECT_EQ(shape.m_count, expectedCount);
    EXPECT_GT(mass.mass, 0.0f);
}

TEST(PlatformOutline, EveryUprightPieceOfWholePixelsBuilds) {
    // Flat tops and slopes both ways, from one pixel to the largest whole-pixel
    // offsets, anywhere around the object's origin.
    const float xs[] = {0, -1023, 1022, -7};
    const float widths[] = {1, 2, 3, 64, 384, 1023};
    const float heights[] = {1, 2, 48, 1023};
    for (float x : xs) {
        for (float width : widths) {
            if (x + width > 1023) continue;
            for (float left : heights) {
                for (float right : heights) {
                    const Corners corners = upright(x, 0, width, left, right);
                    SCOPED_TRACE(testing::Message() << x << " " << width << " " << left << " " << right);
                    EXPECT_EQ(PlatformOutline::Problem(PlatformOutline::InMetres(corners)), "");
                    EXPECT_TRUE(PlatformOutline::Buildable(corners));
                    expectBox2DBuilds(corners, 4);
                }
            }
        }
    }
}

TEST(PlatformOutline, OutlinesOutsideTheUsualShapeGetTheFullCheck) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Corners corners;
        const char* problem;  // "" when Box2D builds it
        int corners_built;    // what Box2D keeps of a buildable one
    } cases[] = {
        {"half pixels", upright(0.5f, 0, 383.5f, 47.5f, 47.5f), "", 4},
        {"wider than the whole-pixel range", upright(0, 0, 2000, 48, 96), "", 4},
        {"far from the origin", upright(5000, -3000, 384, 48, 48), "", 4},
        {"top-right below the bottom: Box2D builds the hull", upright(0, 0, 384, 48, -16), "", 4},
        {"three corners on the left side: Box2D builds a triangle",
         {engine::Vec2(0, 0), engine::Vec2(0, -48), engine::Vec2(0, -96), engine::Vec2(384, 0)}, "", 3},
        {"no height", upright(0, 0, 384, 0, 0), "corners that weld together", 0},
        {"half a pixel square", upright(0, 0, 0.5f, 0.5f, 0.5f), "no area (corners nearly on one line)", 0},
        {"all on one line",
         {engine::Vec2(0, 0), engine::Vec2(0, -48), engine::Vec2(0, -96), engine::Vec2(0, -144)},
         "corners on one line", 0},
        {"a corner that is not a number", upright(0, 0, nan, 48, 48), "a corner that is not a finite number", 0},
        {"a corner at infinity", upright(0, 0, infinity, 48, 48), "a corner that is not a finite number", 0},
        {"whole pixels, no height at the right end", upright(0, 0, 384, 48, 0), "corners that weld together", 0},
        {"past the whole-pixel range and welded",
         {engine::Vec2(2000, 0), engine::Vec2(2000, 0), engine::Vec2(2384, -48), engine::Vec2(2384, 0)},
         "corners that weld together", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlatformOutline::Problem(PlatformOutline::InMetres(c.corners)), c.problem);
        EXPECT_EQ(PlatformOutline::Buildable(c.corners), std::string(c.problem).empty());
        if (std::string(c.problem).empty()) expectBox2DBuilds(c.corners, c.corners_built);
    }
}

}  // namespace
