// Easing curves at chosen points, and the ease actions built on them. The
// expected values are worked out by hand from the curves' definitions (for
// example elastic out, period 0.3, peaks at t = 0.15 at 1 + 2^-1.5).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Tween.h"
#include "engine/scene/Node.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// One row of the curve table. The function takes only the time, so curves that need a rate or a
// period are wrapped in lambdas that fix it, while the others are passed as they are. The name is
// used just for the failure message.
struct Point {
    const char* curve;
    std::function<float(float)> f;
    float t;
    float expected;
};

// Period bound into the elastic lambdas. Its quarter, 0.075, is the shift in the elastic out
// formula below, so changing it moves the crossings and peaks the expected values rely on.
const float kPeriod = 0.3f;

TEST(EaseCurves, TakeTheirKnownValuesAtChosenPoints) {
    // Worked examples: easeInOut at 0.25 doubles the time to 0.5, squares it to 0.25 and halves
    // that to 0.125; at 0.75 it is the mirror image, 1 - 0.125 = 0.875. Exponential in at 0.9 is
    // 2^(10 * -0.1) = 0.5. Bounce in is one minus bounce out of the remaining time, so at 0.5 it
    // gives 1 - 0.765625 = 0.234375. Elastic in-out at 0.575 runs the out half at 2 * 0.575 - 1 =
    // 0.15, giving 0.5 + 1.35355339 / 2 = 1.1767767.
    const Point points[] = {
        {"easeIn rate 2", [](float t) { return tween::easeIn(t, 2.0f); }, 0.5f, 0.25f},
        {"easeIn rate 3", [](float t) { return tween::easeIn(t, 3.0f); }, 0.5f, 0.125f},
        {"easeOut rate 2", [](float t) { return tween::easeOut(t, 2.0f); }, 0.25f, 0.5f},
        {"easeInOut rate 2", [](float t) { return tween::easeInOut(t, 2.0f); }, 0.25f, 0.125f},
        {"easeInOut rate 2", [](float t) { return tween::easeInOut(t, 2.0f); }, 0.75f, 0.875f},
        {"sineIn", tween::sineIn, 0.5f, 0.29289322f},
        {"sineOut", tween::sineOut, 0.5f, 0.70710678f},
        {"sineInOut", tween::sineInOut, 0.25f, 0.14644661f},
        {"sineInOut", tween::sineInOut, 0.5f, 0.5f},
        {"exponentialIn", tween::exponentialIn, 0.9f, 0.5f},
        {"exponentialOut", tween::exponentialOut, 0.1f, 0.5f},
        {"exponentialInOut", tween::exponentialInOut, 0.25f, 0.015625f},
        {"exponentialInOut", tween::exponentialInOut, 0.5f, 0.5f},
        {"backIn", tween::backIn, 0.5f, -0.0876975f},
        {"backOut", tween::backOut, 0.5f, 1.0876975f},
        {"backInOut", tween::backInOut, 0.5f, 0.5f},
        // Bounce out touches 1 at the ends of its bounces and bottoms out
        // in their middles at 0.75, 0.9375 and 0.984375.
        {"bounceOut", tween::bounceOut, 0.5f / 2.75f, 0.25f},
        {"bounceOut", tween::bounceOut, 1.0f / 2.75f, 1.0f},
        {"bounceOut", tween::bounceOut, 1.5f / 2.75f, 0.75f},
        {"bounceOut", tween::bounceOut, 2.0f / 2.75f, 1.0f},
        {"bounceOut", tween::bounceOut, 2.25f / 2.75f, 0.9375f},
        {"bounceOut", tween::bounceOut, 2.5f / 2.75f, 1.0f},
        {"bounceOut", tween::bounceOut, 2.625f / 2.75f, 0.984375f},
        {"bounceOut", tween::bounceOut, 0.5f, 0.765625f},
        {"bounceIn", tween::bounceIn, 0.5f, 0.234375f},
        {"bounceInOut", tween::bounceInOut, 0.25f, 0.1171875f},
        {"bounceInOut", tween::bounceInOut, 0.5f, 0.5f},
        // Elastic out, period 0.3: 2^(-10t) sin((t - 0.075) 2 pi / 0.3) + 1.
        {"elasticOut", [](float t) { return tween::elasticOut(t, kPeriod); }, 0.075f, 1.0f},
        {"elasticOut", [](float t) { return tween::elasticOut(t, kPeriod); }, 0.15f, 1.35355339f},
        {"elasticOut", [](float t) { return tween::elasticOut(t, kPeriod); }, 0.3f, 0.875f},
        {"elasticOut period 0.6", [](float t) { return tween::elasticOut(t, 0.6f); }, 0.3f, 1.125f},
        // Elastic in is elastic out turned about the middle.
        {"elasticIn", [](float t) { return tween::elasticIn(t, kPeriod); }, 0.85f, -0.35355339f},
        {"elasticIn", [](float t) { return tween::elasticIn(t, kPeriod); }, 0.7f, 0.125f},
        {"elasticInOut", [](float t) { return tween::elasticInOut(t, kPeriod); }, 0.5f, 0.5f},
        {"elasticInOut", [](float t) { return tween::elasticInOut(t, kPeriod); }, 0.575f, 1.1767767f},
    };
    // Several rows share a name, so the message prints the time too. The tolerance absorbs float
    // rounding in sines and powers.
    for (const Point& p : points) EXPECT_NEAR(p.f(p.t), p.expected, 1e-5f) << p.curve << " at " << p.t;
}

// The comparison is exact on purpose. A bare exponential such as 2^(10(t - 1)) still gives about
// 0.00098 at t = 0, which a tolerance of 1e-3 would let through, and an action would then start or
// stop slightly off its end state.
TEST(EaseCurves, CurveFunctionsStartAtZeroAndEndAtOne) {
    const std::function<float(float)> curves[] = {
        [](float t) { return tween::easeIn(t, 2.5f); }, [](float t) { return tween::easeOut(t, 2.5f); },
        [](float t) { return tween::easeInOut(t, 2.5f); }, tween::sineIn, tween::sineOut, tween::sineInOut,
        tween::exponentialIn, tween::exponentialOut, tween::exponentialInOut, tween::backIn, tween::backOut,
        tween::backInOut, tween::bounceIn, tween::bounceOut, tween::bounceInOut,
        [](float t) { return tween::elasticIn(t, kPeriod); }, [](float t) { return tween::elasticOut(t, kPeriod); },
        [](float t) { return tween::elasticInOut(t, kPeriod); },
    };
    // The functions carry no names, so a failure reports the position in the array: 0 is easeIn, 3
    // is sineIn, 17 is elasticInOut.
    int index = 0;
    for (const auto& curve : curves) {
        EXPECT_EQ(curve(0.0f), 0.0f) << "curve " << index;
        EXPECT_EQ(curve(1.0f), 1.0f) << "curve " << index;
        ++index;
    }
}

TEST(EaseCurves, EaseActionsPinTheEnds) {
    // Walks the enum by number from 0 up to ElasticInOut. This relies on the values having no gaps
    // and on ElasticInOut being the last one; a curve placed after it would not be visited here or
    // in the similar loop further down.
    for (int c = 0; c <= static_cast<int>(EaseCurve::ElasticInOut); ++c) {
        const auto curve = static_cast<EaseCurve>(c);
        ActionEase* ease = ActionEase::createWithCurve(curve, DelayTime::create(1.0f), ActionEase::defaultParameter(curve));
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->ease(0.0f), 0.0f) << "curve " << c;
        EXPECT_EQ(ease->ease(1.0f), 1.0f) << "curve " << c;
    }
    // This test does not use the fixture, so it resets the engine itself after creating its
    // actions.
    testsupport::resetEngine();
}

// Gives each test a node to run actions on, kept alive by the fixture's own reference from SetUp
// to TearDown.
class EaseActions : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        node = Node::create();
        node->retain();
    }
    void TearDown() override {
        // Balances the retain in SetUp, and comes before the base class tears the engine down, the
        // reverse of the order in which things were set up.
        node->release();
        DirectorFixture::TearDown();
    }
    Node* node = nullptr;
};

TEST_F(EaseActions, DefaultsAreTheUsualPeriodAndRate) {
    EXPECT_EQ(EaseElasticOut::create(DelayTime::create(1.0f))->getParameter(), 0.3f);
    EXPECT_EQ(EaseElasticInOut::create(DelayTime::create(1.0f))->getParameter(), 0.3f);
    EXPECT_EQ(EaseElasticOut::create(DelayTime::create(1.0f), 0.45f)->getParameter(), 0.45f);
    EXPECT_EQ(EaseIn::create(DelayTime::create(1.0f), 3.0f)->getParameter(), 3.0f);
}

TEST_F(EaseActions, EaseBendsTheTimeOfItsInnerAction) {
    // The splash logo: from scale 0.5 to 1 in half a second, bouncing.
    node->setScale(0.5f);
    EaseBounceOut* ease = EaseBounceOut::create(ScaleTo::create(0.5f, 1.0f));
    EXPECT_EQ(ease->getDuration(), 0.5f);
    ease->startWithTarget(node);
    // update takes progress from 0 to 1, not seconds. Bounce out is 0.25 at 0.5 / 2.75, so the
    // scale is 0.5 + 0.5 * 0.25 = 0.625 although the action lasts half a second.
    ease->update(0.5f / 2.75f);
    EXPECT_NEAR(node->getScale(), 0.5f + 0.5f * 0.25f, 1e-5f);
    ease->update(1.0f / 2.75f);
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-5f);
    // The scale falls back after first touching 1: bounce out is 0.75 here, which gives 0.875.
    ease->update(1.5f / 2.75f);
    EXPECT_NEAR(node->getScale(), 0.5f + 0.5f * 0.75f, 1e-5f);
}

TEST_F(EaseActions, ElasticOutOvershootsAndSettlesExactlyOnTheEnd) {
    // A popup board growing from 0 to 2 over one second.
    node->setScale(0.0f);
    EaseElasticOut* ease = EaseElasticOut::create(ScaleTo::create(1.0f, 2.0f));
    ease->startWithTarget(node);
    // A first step of zero starts the action without moving it, so the two steps below add up to
    // exactly one second.
    ease->step(0.0f);
    EXPECT_EQ(node->getScale(), 0.0f);
    // With a duration of one second the elapsed time equals the progress. The curve peaks here,
    // taking the scale to about 2.707, well past its target of 2.
    ease->step(0.15f);
    EXPECT_NEAR(node->getScale(), 2.0f * 1.35355339f, 1e-4f);
    ease->step(0.85f);
    // Compared exactly, because the bare elastic formula at t = 1 leaves 2^-10 * 0.5 over, which
    // would put the scale near 2.001.
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_TRUE(ease->isDone());
}

TEST_F(EaseActions, EveryEaseLandsExactlyOnTheEndState) {
    for (int c = 0; c <= static_cast<int>(EaseCurve::ElasticInOut); ++c) {
        const auto curve = static_cast<EaseCurve>(c);
        // MoveBy starts from wherever the node stands, so the position is set again for each
        // curve; otherwise the second round would begin at (110, -30).
        node->setPosition(10.0f, 20.0f);
        ActionEase* ease = ActionEase::createWithCurve(curve, MoveBy::create(1.0f, {100, -50}),
                                                       ActionEase::defaultParameter(curve));
        ease->startWithTarget(node);
        // Sixty-one steps rather than sixty leave one to spare, so rounding in the sum of the 1/60
        // steps cannot leave the action just short of its end.
        for (int frame = 0; frame <= 60; ++frame) ease->step(1.0f / 60.0f);
        EXPECT_TRUE(ease->isDone()) << "curve " << c;
        EXPECT_EQ(node->getPosition(), Vec2(110.0f, -30.0f)) << "curve " << c;
    }
}

// True when the action is a T or derives from it, false for null. The instances are stored as
// function values in the table of the next test.
template <class T>
bool is(const Action* action) {
    return dynamic_cast<const T*>(action) != nullptr;
}

TEST_F(EaseActions, ReverseMirrorsTheCurveAroundTheReversedInnerAction) {
    // Builds a new inner action for each row, so no two eases share one.
    auto move = [] { return MoveBy::create(1.0f, {40, 0}); };
    struct Case {
        const char* name;
        ActionEase* ease;
        std::function<bool(const Action*)> reversedIs;
    };
    // Playing an ease backwards swaps its in and out forms, while an in-out form is its own
    // mirror. The rows with 0.45 and 3.0 show that the parameter is carried over and not replaced
    // by a default.
    const Case cases[] = {
        {"elastic out", EaseElasticOut::create(move(), 0.45f), is<EaseElasticIn>},
        {"elastic in", EaseElasticIn::create(move()), is<EaseElasticOut>},
        {"elastic in-out", EaseElasticInOut::create(move()), is<EaseElasticInOut>},
        {"bounce out", EaseBounceOut::create(move()), is<EaseBounceIn>},
        {"back in", EaseBackIn::create(move()), is<EaseBackOut>},
        {"sine out", EaseSineOut::create(move()), is<EaseSineIn>},
        {"exponential in", EaseExponentialIn::create(move()), is<EaseExponentialOut>},
        {"rate in", EaseIn::create(move(), 3.0f), is<EaseOut>},
    };
    for (const Case& c : cases) {
        ActionEase* reversed = c.ease->reverse();
        ASSERT_NE(reversed, nullptr) << c.name;
        EXPECT_TRUE(c.reversedIs(reversed)) << c.name;
        EXPECT_EQ(reversed->getParameter(), c.ease->getParameter()) << c.name;
        auto* inner = dynamic_cast<MoveBy*>(reversed->getInnerAction());
        ASSERT_NE(inner, nullptr) << c.name;
        EXPECT_EQ(inner->getDelta(), Vec2(-40, 0)) << c.name;
    }
    // MoveTo has no reverse, and the ease passes that on as null instead of wrapping nothing.
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1.0f, {1, 1}))->reverse(), nullptr)
        << "no reverse when the inner action has none";
}

TEST_F(EaseActions, CloneKeepsTheCurveAndParameter) {
    // The period 0.6 differs from the default 0.3, so a copy that lost its parameter would show.
    EaseElasticOut* ease = EaseElasticOut::create(ScaleTo::create(1.0f, 2.0f), 0.6f);
    ActionEase* copy = ease->clone();
    EXPECT_TRUE(is<EaseElasticOut>(copy));
    EXPECT_EQ(copy->getParameter(), 0.6f);
    // The inner action is copied as well; two eases sharing one would overwrite each other's start
    // state.
    EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
    EXPECT_EQ(copy->getDuration(), 1.0f);
}

TEST_F(EaseActions, EaseOfNothingOrOfAnEndlessActionIsRefusedWithALogLine) {
    testsupport::LogCapture logs;
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("no inner action"));
    // An action that never ends has no progress between 0 and 1 for a curve to bend.
    EXPECT_EQ(EaseSineIn::create(RepeatForever::create(RotateBy::create(1.0f, 90.0f))), nullptr);
    EXPECT_TRUE(logs.contains("never ends"));
}

}  // namespace
