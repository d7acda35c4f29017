/*
 * Checks which points count as inside a set of closed outlines, and which outlines are refused. A
 * point is inside when a ray from it to the right crosses an odd number of edges, so the cases
 * gather at edges and vertices, where a crossing is easily counted twice or missed. Most shapes
 * are built through a helper that first has the outline accepted, and a second helper asks for
 * each point and then reads the crossing count which that same call left in the polygon. The last
 * test feeds broken outlines to the check and compares the reason it returns.
 */
#include "WorldPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Points = std::vector<MyEdge::Point>;

struct HitCase {
    const char* what;
    MyEdge::Point point;
    bool inside;
};

// Builds a polygon from an outline that has to be valid: the empty text from CheckOutline means
// accepted. EXPECT is used because ASSERT would need a function that returns nothing.
WorldPolygon outline(const Points& points) {
    WorldPolygon polygon;
    EXPECT_EQ(WorldPolygon::CheckOutline(points), "");
    polygon.AddOutline(points);
    return polygon;
}

// The order inside the loop matters, since GetCrossings reports on the latest call of Contains.
void expectHits(WorldPolygon& polygon, const std::vector<HitCase>& cases) {
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(polygon.Contains(c.point), c.inside) << "at (" << c.point.first << ", " << c.point.second << ")";
        EXPECT_EQ(polygon.GetCrossings() % 2 == 1, c.inside) << "the counter holds the crossings";
    }
}

TEST(WorldHitTest, ASquareHoldsItsInsideItsRightAndBottomEdgesAndNotItsLeftAndTopOnes) {
    // The corners go round from the bottom left, with y upwards. From (200, 200) the ray meets
    // just the right edge, which makes 1 and so inside; from (50, 200) it meets both sides, which
    // makes 2. An edge that runs through the point counts as crossed: on the left edge that gives
    // 2, outside, and on the right edge 1, inside.
    WorldPolygon square = outline({{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    expectHits(square, {
                           {"inside", {200, 200}, true},
                           {"outside to the right", {400, 200}, false},
                           {"outside to the left (two crossings)", {50, 200}, false},
                           {"above", {200, 400}, false},
                           {"below", {200, 50}, false},
                           {"on the left edge", {100, 200}, false},
                           {"on the right edge", {300, 200}, true},
                           {"on the bottom edge (moved up by 1)", {200, 100}, true},
                           {"on the top edge (moved up by 1, above it)", {200, 300}, false},
                           {"on the bottom-left vertex", {100, 100}, false},
                           {"on the bottom-right vertex", {300, 100}, true},
                           {"on the top-right vertex", {300, 300}, false},
                       });
}

TEST(WorldHitTest, APointLevelWithAVertexCountsThatVertexOnce) {
    // The vertex (300, 200) joins two edges; the ray from a point at its
    // height would meet both ends there without the move up by 1.
    WorldPolygon triangle = outline({{100, 100}, {300, 200}, {100, 300}});
    expectHits(triangle, {
                             {"inside, level with the vertex", {200, 200}, true},
                             {"left of the shape, level with the vertex", {50, 200}, false},
                             {"right of the vertex", {350, 200}, false},
                             {"inside, just below the vertex's height", {200, 199}, true},
                         });
}

TEST(WorldHitTest, APointStraightAboveTheLowerEndOfAnEdgeLeaningLeftIsRightOfThatEdge) {
    // The diamond's upper-right edge runs from (300, 200) up and left to
    // (200, 300); (300, 250) lies right of it, outside the diamond.
    WorldPolygon diamond = outline({{200, 100}, {300, 200}, {200, 300}, {100, 200}});
    expectHits(diamond, {
                            {"outside, straight above the right corner", {300, 250}, false},
                            {"inside, straight above the bottom corner", {200, 150}, true},
                            {"outside, straight below the right corner", {300, 150}, false},
                        });
}

TEST(WorldHitTest, EveryOutlineOfAWorldAddsItsEdgesToTheSameTest) {
    WorldPolygon world;
    world.AddOutline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    world.AddOutline({{500, 0}, {600, 0}, {600, 100}, {500, 100}});
    // Four points make four edges, since each outline is closed from its last point back to its
    // first. The two outlines are not joined to each other.
    EXPECT_EQ(world.GetEdges().size(), 8u);
    // From (50, 50) the ray crosses x 100, 500 and 600: three edges, still odd, so the second
    // outline does not disturb the first. From (300, 50) it crosses the last two.
    expectHits(world, {
                          {"in the first", {50, 50}, true},
                          {"in the second", {550, 50}, true},
                          {"between them (two crossings to the right)", {300, 50}, false},
                      });
    world.Clear();
    EXPECT_FALSE(world.Contains({50, 50})) << "a world without edges holds nothing";
}

TEST(WorldHitTest, EdgesKeepTheirHigherEndAsTheUpperOneAndTheEarlierPointOnEqualHeights) {
    const MyEdge rising({0, 0}, {10, 20});
    EXPECT_EQ(rising.upper, MyEdge::Point(10, 20));
    EXPECT_EQ(rising.lower, MyEdge::Point(0, 0));
    // Neither end is higher here, so the order in which the points were given decides.
    const MyEdge level({5, 7}, {9, 7});
    EXPECT_EQ(level.upper, MyEdge::Point(5, 7));
    EXPECT_EQ(level.lower, MyEdge::Point(9, 7));
    const MyEdge none;
    EXPECT_EQ(none.upper, MyEdge::Point(0, 0));
    const MyEdge copy(rising);
    EXPECT_EQ(copy.upper, rising.upper);
}

TEST(WorldOutlines, OutlinesThatCannotBeAnIslandAreRefusedWithTheirReason) {
    Points circle;
    // As many points as an outline may have, spread evenly on a circle of radius 200 around (500,
    // 500). The table expects this one to be accepted.
    for (int i = 0; i < WorldPolygon::kMaxPoints; ++i) {
        const double a = 2 * M_PI * i / WorldPolygon::kMaxPoints;
        circle.emplace_back(static_cast<float>(500 + 200 * std::cos(a)), static_cast<float>(500 + 200 * std::sin(a)));
    }
    Points tooMany = circle;
    // Lies between the circle's last point, about (699.6, 487.4), and its first, (700, 500). The
    // outline stays a sound shape, which leaves the number of points as the reason to refuse it.
    tooMany.emplace_back(700.5f, 499.0f);
    struct Case {
        const char* what;
        Points points;
        const char* reason;  // "" when accepted
    };
    // The flat outline does enclose about 0.1 square units and is still refused as having no area.
    // The edges of the bow tie meet at (75, 75). The figure touching itself uses (100, 100) twice,
    // but not in a row, so it is reported as crossing and not as a repeated point.
    const Case cases[] = {
        {"no points", {}, "fewer than 3 points"},
        {"two points", {{0, 0}, {10, 10}}, "fewer than 3 points"},
        {"three points on a line", {{0, 0}, {10, 10}, {20, 20}}, "no area"},
        {"a flat outline", {{0, 0}, {100, 0}, {200, 0}, {100, 0.001f}}, "no area"},
        {"a repeated point", {{0, 0}, {100, 0}, {100, 0}, {0, 100}}, "two consecutive points are the same"},
        {"a bow tie", {{0, 0}, {300, 300}, {300, 0}, {0, 100}}, "edges cross"},
        {"an edge folding back", {{0, 0}, {100, 0}, {50, 0}, {50, 80}}, "an edge folds back on itself"},
        {"a figure touching itself", {{0, 0}, {200, 0}, {100, 100}, {200, 200}, {0, 200}, {100, 100}}, "edges cross"},
        {"not a number", {{0, 0}, {100, 0}, {NAN, 50}}, "a point is not a number"},
        {"one point too many", tooMany, "more than 100 points"},
        {"a triangle", {{0, 0}, {100, 0}, {0, 100}}, ""},
        {"a hundred-point circle", circle, ""},
        {"a concave outline", {{0, 0}, {300, 0}, {300, 300}, {150, 100}, {0, 300}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole reason is compared, so a change of wording in CheckOutline has to be made here
        // too.
        EXPECT_EQ(WorldPolygon::CheckOutline(c.points), c.reason);
    }
}

}  // namespace
