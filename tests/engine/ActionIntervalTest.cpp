// What the property actions do to a node at chosen times, their ends, their
// reverses, and the instant actions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Drives actions by hand against a single node, without going through the action manager. A test
// gives the node a known state and calls startWithTarget, which the move tests show reads the
// start position from the node. It then either calls update with a fraction of the duration, to
// look at a point on the way, or lets runToEnd step the action through and stop it. The node is
// shared by the cases of a table, so what one case leaves behind is the next one's start unless
// the loop sets it again.
class PropertyActions : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        node = Node::create();
        // The autorelease pool owns what create returns, so the fixture takes its own reference,
        // which TearDown gives back before the base fixture ends.
        node->retain();
    }
    void TearDown() override {
        node->release();
        DirectorFixture::TearDown();
    }
    // Runs `action` to its end in quarter-second steps.
    void runToEnd(ActionInterval* action) {
        action->startWithTarget(node);
        // The limit of 1000 steps, 250 seconds of action time, turns an action that never finishes
        // into a failed assertion instead of a hang. That ASSERT leaves this helper alone: stop is
        // skipped, but the calling test goes on.
        for (int i = 0; i < 1000 && !action->isDone(); ++i) action->step(0.25f);
        ASSERT_TRUE(action->isDone());
        action->stop();
    }
    Node* node = nullptr;
};

TEST_F(PropertyActions, MoveByAndMoveToPassTheMidpointAndEndExactly) {
    // make is a plain function pointer, so a case's action is not created until the loop reaches
    // it. The lambdas convert to it because they capture nothing.
    struct Case { const char* name; Vec2 start; ActionInterval* (*make)(); Vec2 middle; Vec2 end; };
    const Case cases[] = {
        {"by", {10, 10}, [] { return static_cast<ActionInterval*>(MoveBy::create(1.0f, {100, -40})); }, {60, -10}, {110, -30}},
        {"to", {10, 10}, [] { return static_cast<ActionInterval*>(MoveTo::create(1.0f, {110, 60})); }, {60, 35}, {110, 60}},
        {"to, zero time", {10, 10}, [] { return static_cast<ActionInterval*>(MoveTo::create(0.0f, {-5, 7})); }, {-5, 7}, {-5, 7}},
    };
    for (const Case& c : cases) {
        node->setPosition(c.start);
        ActionInterval* move = c.make();
        move->startWithTarget(node);
        // With zero duration there is no midpoint to look at, so that case checks the end alone.
        if (move->getDuration() > 0.0f) {
            move->update(0.5f);
            EXPECT_EQ(node->getPosition(), c.middle) << c.name;
        }
        // The same action is started a second time, so the node must go back first. MoveBy would
        // otherwise begin at (60, -10) and end at (160, -50) instead of (110, -30).
        node->setPosition(c.start);
        runToEnd(move);
        EXPECT_EQ(node->getPosition(), c.end) << c.name;
    }
}

TEST_F(PropertyActions, MovesTogetherAddUpAndKeepOutsideChanges) {
    MoveBy* right = MoveBy::create(1.0f, {100, 0});
    MoveBy* up = MoveBy::create(1.0f, {0, 50});
    right->startWithTarget(node);
    up->startWithTarget(node);
    right->update(0.5f);
    up->update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(50, 25));
    // MoveBy must add its progress to wherever the node is now. Here x goes from 50 to 1050, and
    // the second half of the move brings it to 1100. Writing start plus distance would put it back
    // to 100 and lose the outside change.
    node->setPositionX(node->getPositionX() + 1000.0f);  // something else moves it
    right->update(1.0f);
    up->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(1100, 50));
}

TEST_F(PropertyActions, ReversedByActionsUndoTheOriginal) {
    struct Case { const char* name; ActionInterval* action; };
    node->setPosition(30, 40);
    node->setScale(2.0f, 3.0f);
    node->setRotation(30.0f);
    const Case cases[] = {
        {"move by", MoveBy::create(1.0f, {100, -40})},
        {"scale by", ScaleBy::create(0.5f, 1.5f, 0.5f)},
        {"rotate by", RotateBy::create(2.0f, 90.0f)},
        {"jump by", JumpBy::create(1.0f, {80, 0}, 30.0f, 3)},
        {"bezier by", BezierBy::create(1.0f, {{100, 0}, {0, 100}, {100, 100}})},
    };
    // The node is not reset between cases, so an undo that falls short also shows up in the cases
    // after it. The tolerances leave room for float rounding: scaling by 1.5 and back, for
    // instance, needs a factor of 2/3, which has no exact float.
    for (const Case& c : cases) {
        runToEnd(c.action);
        ActionInterval* back = c.action->reverse();
        // Stops the whole test on null, because back is dereferenced right after.
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(back->getDuration(), c.action->getDuration()) << c.name;
        runToEnd(back);
        EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-4f) << c.name;
        EXPECT_NEAR(node->getPositionY(), 40.0f, 1e-4f) << c.name;
        EXPECT_NEAR(node->getScaleX(), 2.0f, 1e-5f) << c.name;
        EXPECT_NEAR(node->getScaleY(), 3.0f, 1e-5f) << c.name;
        EXPECT_NEAR(node->getRotation(), 30.0f, 1e-4f) << c.name;
    }
}

TEST_F(PropertyActions, ScaleActionsReachTheirScales) {
    node->setScale(2.0f);
    ScaleTo* to = ScaleTo::create(1.0f, 0.5f, 4.0f);
    to->startWithTarget(node);
    // Both axes run from 2: x is halfway to 0.5 at 1.25, y halfway to 4 at 3. ScaleBy then
    // multiplies the finished scales (0.5, 4) by 3.
    to->update(0.5f);
    EXPECT_EQ(node->getScaleX(), 1.25f);
    EXPECT_EQ(node->getScaleY(), 3.0f);
    to->update(1.0f);
    runToEnd(ScaleBy::create(1.0f, 3.0f));
    EXPECT_EQ(node->getScaleX(), 1.5f);
    EXPECT_EQ(node->getScaleY(), 12.0f);
    testsupport::LogCapture logs;
    // Scaling by 0 loses the old scale, and no factor brings it back, so reverse logs a message
    // and returns null.
    EXPECT_EQ(ScaleBy::create(1.0f, 0.0f)->reverse(), nullptr) << "scale 0 cannot be undone";
    EXPECT_TRUE(logs.contains("no reverse"));
}

TEST_F(PropertyActions, RotateToTurnsTheShortWayAndEndsOnTheAskedAngle) {
    struct Case { float start; float target; float middle; };
    // The turn is the signed difference of at most half a circle, added to the start as it stands.
    // From 350 to 10 that is +20, so the middle is 360; from 0 to 270 it is -90, so the middle is
    // -45; from 720 to 90 the two full turns stay in, giving 765.
    const Case cases[] = {
        {350.0f, 10.0f, 360.0f}, {10.0f, 350.0f, 0.0f}, {0.0f, 270.0f, -45.0f},
        {0.0f, 90.0f, 45.0f},    {720.0f, 90.0f, 765.0f}, {-30.0f, 30.0f, 0.0f},
    };
    for (const Case& c : cases) {
        node->setRotation(c.start);
        RotateTo* rotate = RotateTo::create(1.0f, c.target);
        rotate->startWithTarget(node);
        rotate->update(0.5f);
        EXPECT_NEAR(node->getRotation(), c.middle, 1e-4f) << c.start << " -> " << c.target;
        rotate->update(1.0f);
        // Compared exactly, because the last update must leave the angle that was asked for, not
        // an equal one a turn away such as 370 for 10.
        EXPECT_EQ(node->getRotation(), c.target) << c.start << " -> " << c.target;
    }
}

TEST_F(PropertyActions, FadesAndTintsPassRoundedMidpointsAndEndExactly) {
    struct Case { const char* name; uint8_t start; ActionInterval* fade; uint8_t middle; uint8_t end; };
    // Midpoints round to nearest. Half of 255 is 127.5 and becomes 128, and 255 to 120 passes
    // 187.5 and becomes 188; cutting off the fraction would give 127 and 187.
    const Case fades[] = {
        {"fade in", 0, FadeIn::create(1.0f), 128, 255},
        {"fade out", 255, FadeOut::create(1.0f), 128, 0},
        {"fade to 120", 255, FadeTo::create(1.0f, 120), 188, 120},
        {"fade to 200 from 100", 100, FadeTo::create(2.0f, 200), 150, 200},
    };
    for (const Case& c : fades) {
        node->setOpacity(c.start);
        c.fade->startWithTarget(node);
        // The argument is a fraction of the duration, not seconds, so the two-second fade is also
        // halfway here.
        c.fade->update(0.5f);
        EXPECT_EQ(node->getOpacity(), c.middle) << c.name;
        c.fade->update(1.0f);
        EXPECT_EQ(node->getOpacity(), c.end) << c.name;
    }

    node->setColor(Color3B::WHITE);
    TintTo* tint = TintTo::create(1.0f, 0, 128, 255);
    tint->startWithTarget(node);
    tint->update(0.5f);
    EXPECT_EQ(node->getColor(), Color3B(128, 192, 255));
    tint->update(1.0f);
    EXPECT_EQ(node->getColor(), Color3B(0, 128, 255));

    node->setColor({200, 100, 100});
    // Red goes from 200 to 100 and green stays at 100. Blue would reach 300, past what a uint8_t
    // holds, and has to stop at 255 rather than wrap round to 44.
    TintBy* by = TintBy::create(1.0f, -100, 0, 200);
    runToEnd(by);
    EXPECT_EQ(node->getColor(), Color3B(100, 100, 255)) << "channels stop at 255";
}

TEST_F(PropertyActions, FadeInAndFadeOutReverseIntoEachOther) {
    // dynamic_cast of null gives null, so these two checks also fail if reverse returns nothing.
    // The "to" actions below return null: a target value alone does not say where the node came
    // from.
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1.0f)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1.0f)->reverse()), nullptr);
    EXPECT_EQ(FadeTo::create(1.0f, 5)->reverse(), nullptr);
    EXPECT_EQ(MoveTo::create(1.0f, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1.0f, 1.0f)->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1.0f, 1.0f)->reverse(), nullptr);
    EXPECT_EQ(TintTo::create(1.0f, Color3B::RED)->reverse(), nullptr);
}

TEST_F(PropertyActions, JumpHopsAlongItsLine) {
    JumpBy* jump = JumpBy::create(1.0f, {100, 0}, 50.0f, 2);
    jump->startWithTarget(node);
    struct Point { float t; Vec2 position; };
    // Two hops share the second, so the node peaks at height 50 at 0.25 and 0.75 and is back on
    // the line at 0.5 and 1.
    for (const Point& p : {Point{0.25f, {25, 50}}, Point{0.5f, {50, 0}}, Point{0.75f, {75, 50}}, Point{1.0f, {100, 0}}}) {
        jump->update(p.t);
        EXPECT_NEAR(node->getPositionX(), p.position.x, 1e-4f) << p.t;
        EXPECT_NEAR(node->getPositionY(), p.position.y, 1e-4f) << p.t;
    }
    node->setPosition(0, 0);
    runToEnd(JumpTo::create(1.0f, {-20, 30}, 10.0f, 1));
    EXPECT_EQ(node->getPosition(), Vec2(-20, 30));
}

TEST_F(PropertyActions, BezierFollowsItsCubicCurve) {
    node->setPosition(10, 10);
    BezierBy* bezier = BezierBy::create(1.0f, {{100, 0}, {0, 100}, {100, 100}});
    bezier->startWithTarget(node);
    bezier->update(0.5f);
    // The braces hold the end point first, then the two control points, all relative to the start.
    // At 0.5 the curve weighs the controls 3/8 each and the end 1/8: x is 37.5 + 12.5 = 50 and y
    // is 37.5 + 37.5 = 75, and the start (10, 10) is added.
    EXPECT_EQ(node->getPosition(), Vec2(60, 85));
    bezier->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(110, 10));
    // The reverse walks the same curve back: same midpoint.
    BezierBy* back = bezier->reverse();
    back->startWithTarget(node);
    back->update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(60, 85));

    node->setPosition(500, 500);
    BezierTo* to = BezierTo::create(1.0f, {{100, 0}, {0, 100}, {100, 100}});
    runToEnd(to);
    // BezierTo takes its points as absolute positions, so the start at (500, 500) does not shift
    // the end.
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(PropertyActions, BlinkHidesAndShowsThenRestoresTheVisibility) {
    Blink* blink = Blink::create(1.0f, 2);
    blink->startWithTarget(node);
    struct Point { float t; bool visible; };
    // Two blinks in one second take half a second each, hidden first and then shown. The times lie
    // inside those stretches, away from the switches.
    for (const Point& p : {Point{0.1f, false}, Point{0.3f, true}, Point{0.6f, false}, Point{0.9f, true}}) {
        blink->update(p.t);
        EXPECT_EQ(node->isVisible(), p.visible) << p.t;
    }
    // Leaves the node hidden, so the check after stop proves that stop itself brings back the
    // visibility from before the start.
    blink->update(0.6f);
    blink->stop();
    EXPECT_TRUE(node->isVisible()) << "stopping mid-blink shows the node again";

    node->setVisible(false);
    runToEnd(Blink::create(1.0f, 3));
    EXPECT_FALSE(node->isVisible()) << "a hidden node stays hidden after blinking";
}

TEST_F(PropertyActions, DelayTimeChangesNothing) {
    node->setPosition(3, 4);
    runToEnd(DelayTime::create(1.5f));
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    // A reversed delay is again a delay of the same length.
    EXPECT_EQ(DelayTime::create(1.5f)->reverse()->getDuration(), 1.5f);
}

TEST_F(PropertyActions, InstantActionsActInTheirFirstStep) {
    struct Case { const char* name; ActionInstant* action; bool visibleBefore; bool visibleAfter; };
    const Case cases[] = {
        {"show", Show::create(), false, true},
        {"hide", Hide::create(), true, false},
        {"toggle shown", ToggleVisibility::create(), true, false},
        {"toggle hidden", ToggleVisibility::create(), false, true},
    };
    for (const Case& c : cases) {
        // Before and after differ in all four rows, so an action that did nothing would fail.
        node->setVisible(c.visibleBefore);
        c.action->startWithTarget(node);
        EXPECT_FALSE(c.action->isDone()) << c.name;
        // Starting an instant action does not carry it out. It acts in its first step, and a step
        // of zero length is enough.
        c.action->step(0.0f);
        EXPECT_TRUE(c.action->isDone()) << c.name;
        EXPECT_EQ(node->isVisible(), c.visibleAfter) << c.name;
    }
    Place* place = Place::create({12, 34});
    place->startWithTarget(node);
    place->step(0.0f);
    EXPECT_EQ(node->getPosition(), Vec2(12, 34));
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
}

}  // namespace
