// The view: its bounds and the order they are applied in, the pan, the glide
// after a fling, the pinch about the fingers, and the start move.
#include <gtest/gtest.h>

#include "HelloWorld.h"
#include "engine/events/Touch.h"
#include "support/LevelFixture.h"

namespace {

using engine::Vec2;
using testsupport::LevelFixture;

class CameraTest : public LevelFixture {};

struct BoundsCase {
    const char* map;
    int world;
    float zoom;
    bool panning;
    Vec2 asked;
    Vec2 expected;
};

TEST_F(CameraTest, PositionsAreClampedToTheViewBoundsInTheirOrder) {
    // W = 2048, H = 1536. At zoom z: x in [-W z - (W/2 (z-1) - (2048 - EW) z), W/2 (z-1)],
    // y in [-H z - (H/2 (z-1) - (1536 - EH) z), H/2 (z-1)].
    const BoundsCase cases[] = {
        {"flat.tmx", 1, 1, false, Vec2(500, 500), Vec2(0, 0)},
        {"flat.tmx", 1, 1, false, Vec2(-500, -500), Vec2(0, 0)},
        {"flat.tmx", 1, 2, false, Vec2(5000, 5000), Vec2(1024, 768)},
        {"flat.tmx", 1, 2, false, Vec2(-5000, -5000), Vec2(-1024, -768)},
        {"flat.tmx", 1, 2, false, Vec2(-300, 200), Vec2(-300, 200)},
        {"flat.tmx", 1, 1.5f, false, Vec2(-5000, 5000), Vec2(-512, 384)},
        {"wide.tmx", 1, 1, false, Vec2(-5000, -5000), Vec2(-1000, -100)},
        {"wide.tmx", 1, 2, false, Vec2(-5000, -5000), Vec2(-3024, -968)},
        // The tutorial's pan lowers the upper y bound by 1536; where it
        // meets the lower bound, the lower one (applied later) wins.
        {"flat.tmx", 0, 2, true, Vec2(0, 0), Vec2(0, -768)},
        {"flat.tmx", 0, 1, true, Vec2(0, 500), Vec2(0, 0)},
        {"flat.tmx", 0, 2, false, Vec2(0, 500), Vec2(0, 500)},
        {"flat.tmx", 1, 2, true, Vec2(0, 500), Vec2(0, 500)},
    };
    for (const BoundsCase& c : cases) {
        HelloWorld* level = loadLevel(c.map, c.world);
        ASSERT_NE(level, nullptr);
        level->m_zoom = c.zoom;
        const Vec2 clamped = level->ClampViewPosition(c.asked, c.panning);
        EXPECT_NEAR(clamped.x, c.expected.x, 1e-3) << c.map << " world " << c.world << " zoom " << c.zoom;
        EXPECT_NEAR(clamped.y, c.expected.y, 1e-3) << c.map << " world " << c.world << " zoom " << c.zoom;
    }
}

TEST_F(CameraTest, ANarrowScreenPinsTheViewToItsLowerXBound) {
    // W = 1536 (X0 = 256): the upper x bound 0 lies below the lower one, 1024,
    // and the lower bound, applied last, wins.
    useWindow(1536, 1536);
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->ClampViewPosition(Vec2(-200, 0), false).x, 1024, 1e-3);
}

TEST_F(CameraTest, APanStepMovesTheViewByTheFingersDeltaWithinBounds) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    level->m_zoom = 2;
    level->getWorldLayer()->setScale(2);
    level->getWorldLayer()->setPosition(Vec2(0, 0));
    engine::Touch touch(0, Vec2(1000, 800));
    touch.moveTo(Vec2(900, 750));
    level->PanMap(&touch);
    EXPECT_EQ(level->getWorldLayer()->getPosition(), Vec2(-100, -50));
    EXPECT_EQ(level->m_scrollVelocity, Vec2(-100, -50)) << "the last step is the fling's speed";
    touch.moveTo(Vec2(-2000, -2000));
    level->PanMap(&touch);
    EXPECT_EQ(level->getWorldLayer()->getPosition(), Vec2(-1024, -768));
}

TEST_F(CameraTest, AFlingOfTwentyPixelsAStepGlidesFiftyNineStepsInAboutSixTenthsOfASecond) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    level->m_zoom = 2;
    level->getWorldLayer()->setScale(2);
    level->getWorldLayer()->setPosition(Vec2(-1000, 0));
    level->m_scrollVelocity = Vec2(20, 0);
    level->StartScrollingEffect();
    int frames = 0;
    for (; frames < 200 && level->isScheduled("ScrollingEffect"); ++frames) stepFrames(1);
    EXPECT_FALSE(level->isScheduled("ScrollingEffect")) << "the glide stops by itself";
    // 59 steps of 0.01 s and the 60th that finds |v| <= 1: 0.6 s, 36 frames.
    EXPECT_EQ(frames, 36);
    // 20 + 19 + 18.05 + ... : 20 (1 - 0.95^59) / 0.05 pixels in all.
    EXPECT_NEAR(level->getWorldLayer()->getPositionX(), -1000 + 380.6f, 0.5f);
}

TEST_F(CameraTest, TheTutorialDoesNotGlide) {
    HelloWorld* level = loadLevel("flat.tmx", 0);
    ASSERT_NE(level, nullptr);
    level->m_scrollVelocity = Vec2(20, 0);
    level->StartScrollingEffect();
    EXPECT_FALSE(level->isScheduled("ScrollingEffect"));
}

TEST_F(CameraTest, APinchKeepsThePointUnderTheFingersOnceTheViewIsZoomed) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    engine::Layer* world = level->getWorldLayer();
    world->setScale(1.2f);
    level->m_zoom = 1.2f;
    world->setPosition(Vec2(-100, 50));
    // Fingers 400 apart spread to 500 about the point (1200, 700).
    engine::Touch a(0, Vec2(1000, 700));
    engine::Touch b(1, Vec2(1400, 700));
    const Vec2 pointUnder = world->convertToNodeSpace(Vec2(1200, 700));
    a.moveTo(Vec2(950, 700));
    b.moveTo(Vec2(1450, 700));
    level->PinchZoom(&a, &b);
    EXPECT_NEAR(world->getScale(), 1.5f, 1e-5);
    EXPECT_NEAR(level->m_zoom, 1.5f, 1e-5);
    const Vec2 nowAt = world->convertToWorldSpace(pointUnder);
    EXPECT_NEAR(nowAt.x, 1200, 1e-2);
    EXPECT_NEAR(nowAt.y, 700, 1e-2);
}

TEST_F(CameraTest, APinchFromOneTimesZoomsWithoutMovingAndStaysBetweenOneAndTwo) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    engine::Layer* world = level->getWorldLayer();
    engine::Touch a(0, Vec2(600, 700));
    engine::Touch b(1, Vec2(1000, 700));
    a.moveTo(Vec2(500, 700));
    b.moveTo(Vec2(1100, 700));
    level->PinchZoom(&a, &b);
    EXPECT_NEAR(world->getScale(), 1.5f, 1e-5);
    EXPECT_EQ(world->getPosition(), Vec2(0, 0)) << "from 1x the layer does not move";

    a.moveTo(Vec2(0, 700));
    b.moveTo(Vec2(2000, 700));
    level->PinchZoom(&a, &b);
    EXPECT_FLOAT_EQ(world->getScale(), 2) << "at most 2";
    a.moveTo(Vec2(990, 700));
    b.moveTo(Vec2(1010, 700));
    level->PinchZoom(&a, &b);
    EXPECT_FLOAT_EQ(world->getScale(), 1) << "at least 1";
    EXPECT_EQ(world->getPosition(), Vec2(0, 0)) << "at 1x the bounds hold the view in place";

    engine::Touch same1(2, Vec2(800, 800));
    engine::Touch same2(3, Vec2(800, 800));
    same2.moveTo(Vec2(900, 800));
    level->PinchZoom(&same1, &same2);
    EXPECT_FLOAT_EQ(world->getScale(), 1) << "two fingers that started on one point change nothing";
}

struct StartCase {
    int startPosition;
    Vec2 target;
};

TEST_F(CameraTest, PlayStartsZoomedToTheLevelsStartCorner) {
    // wide.tmx: ExtendHeight 100, so Y1 = -2H - (H/2 - (1536 - 100) 2) = -968.
    const StartCase cases[] = {{1, Vec2(1024, -968)}, {2, Vec2(1024, 968)},  {3, Vec2(1024, 0)},
                               {4, Vec2(-1024, -968)}, {5, Vec2(-1024, 968)}, {0, Vec2(0, 0)},
                               {9, Vec2(0, 0)}};
    for (const StartCase& c : cases) {
        HelloWorld* level = loadLevel("wide.tmx");
        ASSERT_NE(level, nullptr);
        level->m_startPosition = c.startPosition;
        level->MoveBackgroundToMCPosition();
        EXPECT_FLOAT_EQ(level->m_zoom, 2);
        stepSeconds(0.5f);
        EXPECT_GT(level->getWorldLayer()->getScale(), 1.0f) << "a one-second zoom, not a jump";
        EXPECT_LT(level->getWorldLayer()->getScale(), 2.0f);
        stepSeconds(0.55f);
        EXPECT_FLOAT_EQ(level->getWorldLayer()->getScale(), 2) << c.startPosition;
        EXPECT_NEAR(level->getWorldLayer()->getPositionX(), c.target.x, 1e-3) << c.startPosition;
        EXPECT_NEAR(level->getWorldLayer()->getPositionY(), c.target.y, 1e-3) << c.startPosition;
    }
}

TEST_F(CameraTest, AStartBeyondTheBoundsIsPulledBackByTheFirstPan) {
    HelloWorld* level = loadLevel("wide.tmx");   // STARTPOSITION 2, ExtendHeight 100
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    stepSeconds(1.1f);
    EXPECT_NEAR(level->getWorldLayer()->getPositionY(), 968, 1e-3) << "200 above the upper bound of 768";
    engine::Touch touch(0, Vec2(1000, 800));
    touch.moveTo(Vec2(1000, 801));
    level->PanMap(&touch);
    EXPECT_NEAR(level->getWorldLayer()->getPositionY(), 768, 1e-3);
}

}  // namespace
