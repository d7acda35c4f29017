// Movement along cardinal splines. Expected midpoints come from the
// Catmull-Rom midpoint rule (-p0 + 9 p1 + 9 p2 - p3) / 16 for tension 0, and
// from the straight line for tension 1.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/CardinalSpline.h"
#include "engine/scene/Node.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Four corners without a return to the first, so the curve has three segments and each takes a
// third of the time.
const std::vector<Vec2> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// The tolerance leaves room for float rounding in the curve. `what` names the point in the failure
// message.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// With three segments, control point i is reached at i/3 of the time, counted from 0.
TEST(CardinalSplineCurve, PassesThroughEveryControlPointAtEqualShares) {
    expectNear(spline::cardinalAt(kSquare, 0.0f, 0.0f), {0, 0}, "start");
    expectNear(spline::cardinalAt(kSquare, 0.0f, 1.0f / 3.0f), {100, 0}, "second point");
    expectNear(spline::cardinalAt(kSquare, 0.0f, 2.0f / 3.0f), {100, 100}, "third point");
    expectNear(spline::cardinalAt(kSquare, 0.0f, 1.0f), {0, 100}, "end");
}

// Time 1/6 is halfway through the first segment. There p0 and p1 are both (0, 0), so x is (900 -
// 100) / 16 = 50 and y is -100 / 16 = -6.25: the curve swings out below the edge.
TEST(CardinalSplineCurve, TensionZeroIsTheCatmullRomCurveAndTensionOneIsStraight) {
    // First segment: the missing point before the first counts as the first.
    expectNear(spline::cardinalAt(kSquare, 0.0f, 1.0f / 6.0f), {50, -6.25f}, "first segment, tension 0");
    // Time 0.5 is halfway from (100, 0) to (100, 100): x is (900 + 900) / 16 = 112.5 and y is (900
    // - 100) / 16 = 50.
    expectNear(spline::cardinalAt(kSquare, 0.0f, 0.5f), {112.5f, 50}, "middle segment, tension 0");
    expectNear(spline::cardinalAt(kSquare, 1.0f, 1.0f / 6.0f), {50, 0}, "first segment, tension 1");
    expectNear(spline::cardinalAt(kSquare, 1.0f, 0.5f), {100, 50}, "middle segment, tension 1");
}

// A single point makes no segment, so the time given must not matter.
TEST(CardinalSplineCurve, OnePointStaysPut) {
    expectNear(spline::cardinalAt({{7, 8}}, 0.0f, 0.4f), {7, 8}, "single point");
}

class SplineMoves : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        node = Node::create();
        // The fixture holds its own reference until TearDown, since no parent node keeps this one
        // alive.
        node->retain();
    }
    void TearDown() override {
        node->release();
        DirectorFixture::TearDown();
    }
    // Drives an action without a manager: start, steps, stop. The limit of 10000 steps, about 166
    // s of play, turns an action that never ends into a failure instead of a hang. A failed ASSERT
    // leaves just this helper, so stop() is then skipped and the calling test goes on.
    void runToEnd(ActionInterval* action) {
        action->startWithTarget(node);
        for (int i = 0; i < 10000 && !action->isDone(); ++i) action->step(1.0f / 60.0f);
        ASSERT_TRUE(action->isDone());
        action->stop();
    }
    Node* node = nullptr;
};

TEST_F(SplineMoves, SplineByMovesThroughOffsetsFromTheStart) {
    // A flying leaf: from (-100, 800) through offsets, over 10 seconds.
    const std::vector<Vec2> offsets = {{0, 0}, {300, -50}, {1000, -400}, {2500, -900}};
    node->setPosition(-100, 800);
    CardinalSplineBy* path = CardinalSplineBy::create(10.0f, offsets, 0.0f);
    ASSERT_NE(path, nullptr);
    path->startWithTarget(node);
    // update() takes a share of the whole duration, not seconds. A third of the way is the second
    // of four points: (-100 + 300, 800 - 50).
    path->update(1.0f / 3.0f);
    expectNear(node->getPosition(), {200, 750}, "second point");
    path->update(0.5f);
    // Middle segment: (-0 + 9*300 + 9*1000 - 2500) / 16 and likewise for y.
    expectNear(node->getPosition(), {-100 + 575.0f, 800 - 196.875f}, "middle");
    // The offsets count from wherever the node stands at the start, so it is put back before the
    // second run.
    node->setPosition(-100, 800);
    runToEnd(CardinalSplineBy::create(10.0f, offsets, 0.0f));
    // Compared without tolerance: the end has to be exactly the start plus the last offset.
    EXPECT_EQ(node->getPosition(), Vec2(2400, -100));
}

TEST_F(SplineMoves, ReversedSplineByReturnsAlongTheSameCurve) {
    node->setPosition(50, 50);
    CardinalSplineBy* path = CardinalSplineBy::create(1.0f, kSquare, 0.0f);
    runToEnd(path);
    EXPECT_EQ(node->getPosition(), Vec2(50, 150));
    // The way back starts at (50, 150), where the first run ended. Its middle is again the middle
    // of the square's curve, (112.5, 50) from the old start at (50, 50).
    CardinalSplineBy* back = path->reverse();
    ASSERT_NE(back, nullptr);
    back->startWithTarget(node);
    back->update(0.5f);
    expectNear(node->getPosition(), {50 + 112.5f, 50 + 50}, "the middle of the square's curve");
    back->update(1.0f);
    expectNear(node->getPosition(), {50, 50}, "back at the start");
}

TEST_F(SplineMoves, SplineToFollowsAbsolutePositions) {
    // A start far off the path shows that the node's own position plays no part: update(0) already
    // puts it on the first point.
    node->setPosition(999, 999);
    CatmullRomTo* path = CatmullRomTo::create(1.0f, kSquare);
    path->startWithTarget(node);
    path->update(0.0f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    path->update(0.5f);
    expectNear(node->getPosition(), {112.5f, 50}, "middle");
    path->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 100));
    // Reversing absolute points turns their order round, so the last one comes first.
    EXPECT_EQ(path->reverse()->getPoints().front(), Vec2(0, 100));
}

TEST_F(SplineMoves, SplineWithoutPointsIsRefusedWithALogLine) {
    testsupport::LogCapture logs;
    EXPECT_EQ(CardinalSplineBy::create(1.0f, {}, 0.0f), nullptr);
    EXPECT_EQ(CardinalSplineTo::create(1.0f, {}, 0.0f), nullptr);
    EXPECT_EQ(logs.count("no control points"), 2);
}

}  // namespace
