// The view: its bounds and the order they are applied in, the pan, the glide
// after a fling, the pinch about the fingers, and the start move.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ActionIcon.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "engine/events/Touch.h"
#include "engine/tmx/TMXTiledMap.h"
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
        level->getWorldLayer()->setScale(c.zoom);
        const Vec2 clamped = level->ClampViewPosition(c.asked, c.panning);
        EXPECT_NEAR(clamped.x, c.expected.x, 1e-3) << c.map << " world " << c.world << " zoom " << c.zoom;
        EXPECT_NEAR(clamped.y, c.expected.y, 1e-3) << c.map << " world " << c.world << " zoom " << c.zoom;
    }
}

struct ScreenShape {
    const char* name;
    float widthPixels, heightPixels;
};

// The screen shapes players bring, as windows; the design is 1536 high, so
// W = 1536 x width / height: 1920, 2048, 2730.7 and 3328.
const ScreenShape kShapes[] = {
    {"5:4", 1280, 1024}, {"4:3", 1024, 768}, {"16:9", 1280, 720}, {"19.5:9", 1170, 540}};

struct LevelSize {
    const char* map;
    float width, height;  // the map's pixel size: the level
};

const LevelSize kLevelSizes[] = {{"flat.tmx", 2048, 1536}, {"wide.tmx", 3048, 1636}};

TEST_F(CameraTest, OnEveryScreenShapeTheViewReachesBothEndsOfTheLevelAndNeverPastThem) {
    for (const ScreenShape& shape : kShapes) {
        for (const LevelSize& size : kLevelSizes) {
            SCOPED_TRACE(std::string(shape.name) + " " + size.map);
            useWindow(shape.widthPixels, shape.heightPixels);
            HelloWorld* level = loadLevel(size.map);
            ASSERT_NE(level, nullptr);
            const float W = 1536 * shape.widthPixels / shape.heightPixels;
            // The level is centred on a wider screen, and starts at the
            // screen's left edge on a narrower one.
            const float x0 = std::max(0.0f, (W - 2048) / 2);
            EXPECT_NEAR(level->m_X0, x0, 0.01);
            EXPECT_NEAR(level->m_tileMap->getPositionX(), x0, 0.01);
            engine::Layer* world = level->getWorldLayer();
            for (float zoom : {1.0f, 1.5f, 2.0f}) {
                // Beside a level narrower than the view, the view shows as
                // much of the margins as it must, evenly.
                const float margin = std::max(0.0f, (W / zoom - size.width) / 2);
                const float leftMost = x0 - margin, rightMost = x0 + size.width + margin;
                world->setScale(zoom);
                for (const Vec2 asked : {Vec2(9000, 9000), Vec2(-9000, -9000), Vec2(9000, -9000), Vec2(-9000, 9000)}) {
                    world->setPosition(level->ClampViewPosition(asked, false));
                    // The screen's corners in the world layer.
                    const Vec2 low = world->convertToNodeSpace(Vec2(0, 0));
                    const Vec2 high = world->convertToNodeSpace(Vec2(W, 1536));
                    EXPECT_GE(low.x, leftMost - 0.05f) << "zoom " << zoom;
                    EXPECT_LE(high.x, rightMost + 0.05f) << "zoom " << zoom;
                    EXPECT_GE(low.y, -0.05f) << "zoom " << zoom;
                    EXPECT_LE(high.y, size.height + 0.05f) << "zoom " << zoom;
                    if (asked.x > 0) EXPECT_NEAR(low.x, leftMost, 0.05f) << "the left end can be seen";
                    if (asked.x < 0) EXPECT_NEAR(high.x, rightMost, 0.05f) << "the right end can be seen";
                    if (asked.y < 0) EXPECT_NEAR(high.y, size.height, 0.05f) << "the top can be seen";
                }
            }
            // The walls stand just outside the level's true ends, and the
            // right border at its right end.
            EXPECT_NEAR(level->m_leftWall->GetPosition().x * 32, x0 - 16, 0.01);
            EXPECT_NEAR(level->m_rightWall->GetPosition().x * 32, x0 + size.width + 16, 0.01);
            int borders = 0;
            for (engine::Node* child : level->getWorldLayer()->getChildren()) {
                auto* sprite = dynamic_cast<engine::Sprite*>(child);
                if (sprite && sprite->getResourceName() == "Border_World_1_R.png") {
                    EXPECT_NEAR(sprite->getPositionX(), x0 + size.width - 5, 0.01) << "the right border";
                    ++borders;
                }
                if (sprite && sprite->getResourceName() == "Border_World_1_L.png") {
                    EXPECT_NEAR(sprite->getPositionX(), x0 + 5, 0.01) << "the left border";
                    ++borders;
                }
            }
            EXPECT_EQ(borders, 2);
            // Every dock icon is on the screen.
            for (size_t i = 1; i < level->m_dockIcons.size(); ++i) {
                const engine::Rect box = level->m_dockIcons.at(i)->getBoundingBox();
                EXPECT_GE(box.getMinX(), 0) << "dock icon " << i;
                EXPECT_LE(box.getMaxX(), W) << "dock icon " << i;
            }
            engine::Director::getInstance()->reset();
        }
    }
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
    // wide.tmx on 2048 x 1536: ExtendHeight 100, so the top is at y -968;
    // the bottom at 768, the upper y bound, which the view never passes.
    const StartCase cases[] = {{1, Vec2(1024, -968)}, {2, Vec2(1024, 768)},  {3, Vec2(1024, 0)},
                               {4, Vec2(-1024, -968)}, {5, Vec2(-1024, 768)}, {0, Vec2(0, 0)},
                               {9, Vec2(0, 0)}};
    for (const StartCase& c : cases) {
        HelloWorld* level = loadLevel("wide.tmx");
        ASSERT_NE(level, nullptr);
        level->m_startPosition = c.startPosition;
        // The hero stands in the middle of that view, so it need not move for him.
        engine::Layer* world = level->getWorldLayer();
        world->setScale(2);
        world->setPosition(c.target);
        level->getHero()->setPosition(world->convertToNodeSpace(Vec2(1024, 900)));
        world->setScale(1);
        world->setPosition(0, 0);
        level->MoveBackgroundToMCPosition();
        EXPECT_FLOAT_EQ(level->m_zoom, 2);
        stepSeconds(0.5f);
        EXPECT_GT(world->getScale(), 1.0f) << "a one-second zoom, not a jump";
        EXPECT_LT(world->getScale(), 2.0f);
        stepSeconds(0.55f);
        EXPECT_FLOAT_EQ(world->getScale(), 2) << c.startPosition;
        EXPECT_NEAR(world->getPositionX(), c.target.x, 1e-3) << c.startPosition;
        EXPECT_NEAR(world->getPositionY(), c.target.y, 1e-3) << c.startPosition;
    }
}

TEST_F(CameraTest, TheStartMoveEndsWhereTheHeroAndHisGroundAreInSight) {
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        useWindow(shape.widthPixels, shape.heightPixels);
        HelloWorld* level = loadLevel("flat.tmx");   // floor top 200
        ASSERT_NE(level, nullptr);
        const float W = 1536 * shape.widthPixels / shape.heightPixels;
        // The right end's top corner, far from a hero near the right end's floor.
        level->m_startPosition = 1;
        MainCharacter* hero = level->getHero();
        hero->setPosition(level->m_X0 + 1700, 200 + 38);
        level->MoveBackgroundToMCPosition();
        stepSeconds(1.05f);
        engine::Layer* world = level->getWorldLayer();
        const Vec2 low = world->convertToNodeSpace(Vec2(0, 0.11f * 1536));   // above the dock
        const Vec2 high = world->convertToNodeSpace(Vec2(W, 1536));
        const engine::Rect box = hero->getBoundingBox();
        EXPECT_GE(box.getMinX(), low.x);
        EXPECT_LE(box.getMaxX(), high.x);
        EXPECT_GE(box.getMinY() - 40, low.y - 0.05f) << "and the ground under his feet";
        EXPECT_LE(box.getMaxY(), high.y);
        EXPECT_GE(low.x, -0.05f);
        EXPECT_GE(low.y, -0.05f);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(CameraTest, APanDuringTheStartMoveEndsItAndKeepsTheViewInsideTheLevel) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    level->m_startPosition = 3;
    level->MoveBackgroundToMCPosition();
    stepSeconds(0.3f);
    engine::Layer* world = level->getWorldLayer();
    const float midScale = world->getScale();
    ASSERT_LT(midScale, 1.9f);
    engine::Touch touch(0, Vec2(1000, 800));
    touch.moveTo(Vec2(1400, 800));   // far to the right: past the left end at this scale
    level->PanMap(&touch);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(world->getScale(), midScale) << "the start move ended at the pan";
    EXPECT_FLOAT_EQ(level->m_zoom, midScale);
    const Vec2 low = world->convertToNodeSpace(Vec2(0, 0));
    const Vec2 high = world->convertToNodeSpace(Vec2(2048, 1536));
    EXPECT_GE(low.x, -0.05f);
    EXPECT_GE(low.y, -0.05f);
    EXPECT_LE(high.x, 2048.05f);
    EXPECT_LE(high.y, 1536.05f);
}

TEST_F(CameraTest, APinchDuringTheStartZoomEndsItAndZoomsFromTheScaleReached) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    level->m_startPosition = 1;
    level->MoveBackgroundToMCPosition();
    stepSeconds(0.3f);
    engine::Layer* world = level->getWorldLayer();
    const float midScale = world->getScale();
    engine::Touch a(0, Vec2(900, 800));
    engine::Touch b(1, Vec2(1300, 800));
    a.moveTo(Vec2(900, 800));
    b.moveTo(Vec2(1100, 800));   // half the spread: down to 1x
    level->PinchZoom(&a, &b);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(world->getScale(), std::max(1.0f, midScale / 2));
    EXPECT_EQ(world->getPosition(), Vec2(0, 0)) << "at 1x on 4:3 the whole level shows";
    // The camera is free: a pan now moves it (zoom back in first).
    a.moveTo(Vec2(900, 800));
    b.moveTo(Vec2(1700, 800));
    level->PinchZoom(&a, &b);
    const Vec2 before = world->getPosition();
    engine::Touch pan(2, Vec2(1000, 800));
    pan.moveTo(Vec2(900, 800));
    level->PanMap(&pan);
    EXPECT_NE(world->getPosition(), before);
}

}  // namespace
