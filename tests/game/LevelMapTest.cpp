// Reading a level map: typed properties and their defaults, the centring
// offset, the bottom-up positions, the terrain geometry, the groups read
// only in the tutorial, broken outlines, and the level files table.
#include <gtest/gtest.h>

#include <string>

#include "LevelFiles.h"
#include "LevelMap.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/tmx/TMXTiledMap.h"
#include "support/EngineTestSupport.h"

using engine::Value;
using engine::ValueMap;

namespace {

// ---- property typing ---------------------------------------------------

struct BoolCase {
    const char* description;
    Value value;
    bool expected;
};

// Every value goes in through a one-entry ValueMap, so text and typed values take the same path.
// The text is compared exactly: "FALSE" and "no" both read true, so a flag in a map is switched
// off only by "false", "0", a typed false or 0, or by leaving it out.
TEST(LevelPropertyTest, BoolsAreFalseOnlyForZeroFalseAndAbsence) {
    const BoolCase cases[] = {
        {"text false", Value("false"), false},
        {"text 0", Value("0"), false},
        {"text true", Value("true"), true},
        {"text 1", Value("1"), true},
        {"text no", Value("no"), true},
        {"text yes", Value("yes"), true},
        {"text FALSE (case matters)", Value("FALSE"), true},
        {"typed bool false", Value(false), false},
        {"typed bool true", Value(true), true},
        {"typed int 0", Value(0), false},
        {"typed int 2", Value(2), true},
    };
    for (const BoolCase& c : cases) {
        ValueMap properties{{"Flag", c.value}};
        EXPECT_EQ(ReadBoolProperty(properties, "Flag"), c.expected) << c.description;
    }
    EXPECT_FALSE(ReadBoolProperty(ValueMap{}, "Flag")) << "absent";
}

// Both readers get the same value, so the two expectations differ wherever there is a fraction:
// "12.75" is 12 for the int reader and 12.75 for the float reader.
struct NumberCase {
    const char* description;
    Value value;
    int expectedInt;
    float expectedFloat;
};

// The int reader cuts the fraction off and does not round: "12.75" gives 12 and 2.5 gives 2. Text
// that is no number reads 0, the same as an absent property, so a caller cannot tell the two apart
// by the value.
TEST(LevelPropertyTest, NumbersReadTheirDecimalTextAndZeroWhenAbsent) {
    const NumberCase cases[] = {
        {"integer text", Value("42"), 42, 42.0f},
        {"negative text", Value("-700"), -700, -700.0f},
        {"decimal text", Value("12.75"), 12, 12.75f},
        {"typed int", Value(30), 30, 30.0f},
        {"typed float", Value(2.5f), 2, 2.5f},
        {"not a number", Value("abc"), 0, 0.0f},
    };
    for (const NumberCase& c : cases) {
        ValueMap properties{{"N", c.value}};
        EXPECT_EQ(ReadIntProperty(properties, "N"), c.expectedInt) << c.description;
        EXPECT_FLOAT_EQ(ReadFloatProperty(properties, "N"), c.expectedFloat) << c.description;
    }
    EXPECT_EQ(ReadIntProperty(ValueMap{}, "N"), 0);
    EXPECT_FLOAT_EQ(ReadFloatProperty(ValueMap{}, "N"), 0.0f);
}

// ---- terrain geometry ----------------------------------------------------

TEST(LevelGeometryTest, ASlopeKeepsTheTopRightCornerAsItsTop) {
    // Origin (500, 200); outline up 40 on the left, up 80 on the right, 400 wide.
    LevelPlatformInfo info;
    info.originX = 500;
    info.originY = 200;
    // Outline points count y downwards while the origin is bottom-up, so a corner's height is the
    // origin's y minus the point's y: 200 - (-40) = 240 on the left and 200 - (-80) = 280 on the
    // right.
    info.points = {engine::Vec2(0, 0), engine::Vec2(0, -40), engine::Vec2(400, -80), engine::Vec2(400, 0)};
    ASSERT_TRUE(LevelMap::DerivePlatformGeometry(info));
    EXPECT_FLOAT_EQ(info.left, 500);
    EXPECT_FLOAT_EQ(info.right, 900);
    EXPECT_FLOAT_EQ(info.topLeft, 240);
    EXPECT_FLOAT_EQ(info.top, 280);
    EXPECT_FLOAT_EQ(info.bottom, 200);
    // The centre and size come from the enclosing box, with the higher right corner as its top:
    // (500 + 900) / 2 = 700, (200 + 280) / 2 = 240, and a height of 280 - 200 = 80.
    EXPECT_FLOAT_EQ(info.centreX, 700);
    EXPECT_FLOAT_EQ(info.centreY, 240);
    EXPECT_FLOAT_EQ(info.width, 400);
    EXPECT_FLOAT_EQ(info.height, 80);
}

// Box2D needs corners that enclose an area, and the return value tells the caller whether the
// piece can be built. The outline with a doubled corner would still enclose a triangle, yet it is
// refused as well.
TEST(LevelGeometryTest, OutlinesBox2DCannotBuildAreRefused) {
    struct Case {
        const char* description;
        std::array<engine::Vec2, 4> points;
        bool usable;
    };
    const Case cases[] = {
        {"a plain box", {engine::Vec2(0, 0), engine::Vec2(0, -10), engine::Vec2(10, -10), engine::Vec2(10, 0)}, true},
        {"all corners on one line", {engine::Vec2(0, 0), engine::Vec2(10, 0), engine::Vec2(20, 0), engine::Vec2(30, 0)},
         false},
        {"two corners on one spot", {engine::Vec2(0, 0), engine::Vec2(0, 0), engine::Vec2(10, -10), engine::Vec2(10, 0)},
         false},
        {"every corner at the origin", {}, false},
    };
    for (const Case& c : cases) {
        LevelPlatformInfo info;
        info.points = c.points;
        EXPECT_EQ(LevelMap::DerivePlatformGeometry(info), c.usable) << c.description;
    }
}

// ---- a whole map -----------------------------------------------------------

class LevelMapFileTest : public testsupport::DirectorFixture {
protected:
    // load() opens the maps by their full path in the fixtures folder, so that folder has to be an
    // allowed root before a test body runs.
    void SetUp() override {
        DirectorFixture::SetUp();
        engine::FileUtils::getInstance()->addAllowedRoot(BRAMBLEWAY_FIXTURES "/levels");
    }
    // Uses EXPECT rather than ASSERT because a gtest ASSERT cannot stand in a function that
    // returns a value. When the map is missing the null goes on into LevelMap::load, which yields
    // an empty level, so the test fails on its own checks instead of crashing here. `x0` is the
    // centring offset, and `worldID` decides whether tutorial points are read.
    LevelMap load(const std::string& name, float x0, int worldID) {
        engine::TMXTiledMap* map = engine::TMXTiledMap::create(BRAMBLEWAY_FIXTURES "/levels/" + name);
        EXPECT_NE(map, nullptr) << name;
        LevelMap level;
        level.load(map, x0, worldID);
        return level;
    }
};

TEST_F(LevelMapFileTest, PointsAreBottomUpWithTheOffsetAddedToTheirWholeX) {
    const LevelMap level = load("properties.tmx", 342, 1);
    ASSERT_TRUE(level.hasBeginPoint);
    ASSERT_TRUE(level.hasEndPoint);
    // The file's begin point is (300.7, 240.9) bottom-up: read as ints, then + X0.
    EXPECT_FLOAT_EQ(level.beginPoint.x, 642);
    // The offset shifts x only: 240.9 is just cut to 240, while the x beside it is 300 + 342 =
    // 642.
    EXPECT_FLOAT_EQ(level.beginPoint.y, 240);
    EXPECT_FLOAT_EQ(level.endPoint.x, 1342);
    EXPECT_FLOAT_EQ(level.endPoint.y, 500);
}

TEST_F(LevelMapFileTest, PlatformPropertiesReadWithTheirTypesAndFallingOnlyFields) {
    const LevelMap level = load("properties.tmx", 342, 1);
    // The third object has three corners and is dropped.
    ASSERT_EQ(level.platforms.size(), 2u);
    const LevelPlatformInfo& slope = level.platforms[0];
    EXPECT_EQ(slope.name, 7);
    EXPECT_TRUE(slope.climb) << "\"no\" reads true";
    EXPECT_FALSE(slope.wall);
    EXPECT_FALSE(slope.canDropIcon);
    EXPECT_TRUE(slope.needUmbrellaRight);
    EXPECT_FALSE(slope.needUmbrellaLeft);
    EXPECT_EQ(slope.degree, 30);
    EXPECT_TRUE(slope.canDig);
    EXPECT_FLOAT_EQ(slope.maxMove, 12.5f);
    // This piece has canMove false, so leftRight, upDown and image keep their defaults. The second
    // piece has canMove true and does get its upDown and its image 3.
    EXPECT_FALSE(slope.canMove);
    EXPECT_FALSE(slope.leftRight) << "read only for falling pieces";
    EXPECT_FALSE(slope.upDown) << "read only for falling pieces";
    EXPECT_EQ(slope.image, 0) << "read only for falling pieces";
    // 442 is 100 in the file plus the offset of 342, and an outline 400 wide puts the right edge
    // at 842. The corners rise 40 and 80 above the origin's 200, which gives 240 and 280 for
    // topLeft and top.
    EXPECT_FLOAT_EQ(slope.originX, 442);
    EXPECT_FLOAT_EQ(slope.originY, 200);
    EXPECT_FLOAT_EQ(slope.left, 442);
    EXPECT_FLOAT_EQ(slope.right, 842);
    EXPECT_FLOAT_EQ(slope.topLeft, 240);
    EXPECT_FLOAT_EQ(slope.top, 280);

    const LevelPlatformInfo& falling = level.platforms[1];
    EXPECT_EQ(falling.name, 8);
    EXPECT_TRUE(falling.canMove);
    EXPECT_FALSE(falling.leftRight);
    EXPECT_TRUE(falling.upDown);
    EXPECT_EQ(falling.image, 3);
    EXPECT_FLOAT_EQ(falling.maxMove, 7.25f);
}

TEST_F(LevelMapFileTest, ABrokenOutlineIsReportedAndSkipped) {
    // The capture must exist before load(), because the message is written while the map is being
    // read. One bad piece does not end the loading: the two good ones are still there.
    testsupport::LogCapture log;
    const LevelMap level = load("properties.tmx", 0, 1);
    EXPECT_EQ(level.platforms.size(), 2u);
    EXPECT_TRUE(log.contains("has 3 points")) << "the skipped piece is named in the log";
}

TEST_F(LevelMapFileTest, EnemiesTruncateTheirShiftedXAndKeepEveryType) {
    // The half pixel in the offset shows the order of the steps. Here the sum is cut, int(443.4) =
    // 443; cutting 100.9 first, as is done for the begin point, would lead to 442.
    const LevelMap level = load("properties.tmx", 342.5f, 1);
    ASSERT_EQ(level.enemies.size(), 4u);
    const LevelEnemyInfo& first = level.enemies[0];
    EXPECT_EQ(first.x, 443) << "int(100.9 + 342.5)";
    EXPECT_EQ(first.y, 400) << "bottom-up";
    EXPECT_EQ(first.type, 4);
    // The limits stay floats and keep their fraction, unlike the enemy's x: 50.5 + 342.5 = 393 and
    // 300 + 342.5 = 642.5.
    EXPECT_FLOAT_EQ(first.leftLimit, 393.0f);
    EXPECT_FLOAT_EQ(first.rightLimit, 642.5f);
    EXPECT_TRUE(first.directionToRight) << "\"no\" reads true";
    EXPECT_EQ(level.enemies[1].type, 13) << "unknown kinds are held; creating them is skipped";
    EXPECT_FALSE(level.enemies[1].directionToRight) << "\"false\"";
    EXPECT_FALSE(level.enemies[2].directionToRight) << "\"0\"";
    EXPECT_FALSE(level.enemies[3].directionToRight) << "absent";
}

TEST_F(LevelMapFileTest, ObstaclesReadTheirGateAndTrapFields) {
    const LevelMap level = load("properties.tmx", 342, 1);
    ASSERT_EQ(level.obstacles.size(), 2u);
    const LevelObstacleInfo& teleport = level.obstacles[0];
    EXPECT_EQ(teleport.type, -600);
    EXPECT_EQ(teleport.x, 842) << "int(500.5 + 342)";
    EXPECT_EQ(teleport.y, 600) << "bottom-up";
    // The second position's x is shifted by the offset too, 800 + 342 = 1142, but it is kept as a
    // float. Its y keeps the half that the obstacle's own x loses.
    EXPECT_FLOAT_EQ(teleport.part2PosX, 1142);
    EXPECT_FLOAT_EQ(teleport.part2PosY, 900.5f);
    EXPECT_EQ(teleport.symbol, 2);
    EXPECT_EQ(level.obstacles[1].type, -800);
}

TEST_F(LevelMapFileTest, TutorialPointsAreReadOnlyInWorldZero) {
    // The same file is loaded for worlds 1, 4 and 0, so the world ID alone decides whether its
    // check points are read.
    EXPECT_TRUE(load("properties.tmx", 0, 1).checkPoints.empty());
    EXPECT_TRUE(load("properties.tmx", 0, 4).checkPoints.empty());
    const LevelMap tutorial = load("properties.tmx", 342, 0);
    ASSERT_EQ(tutorial.checkPoints.size(), 2u);
    const LevelCheckPointInfo& place = tutorial.checkPoints[0];
    EXPECT_EQ(place.type, 4);
    EXPECT_EQ(place.item, 20);
    // The offset applies here as well: 640 + 342 = 982.
    EXPECT_FLOAT_EQ(place.actionPosX, 982);
    EXPECT_FLOAT_EQ(place.actionPosY, 300) << "top-down 1236 becomes 1536 - 1236";
    EXPECT_FLOAT_EQ(place.distanceX, 40);
    EXPECT_EQ(place.nextItem, 60);
    EXPECT_EQ(place.timeDelay, 2);
    const LevelCheckPointInfo& zoom = tutorial.checkPoints[1];
    EXPECT_EQ(zoom.type, 2);
    EXPECT_FLOAT_EQ(zoom.zoomRatio, 1.5f);
    EXPECT_EQ(zoom.item, 0) << "only placement steps keep an item";
    // A plain 0 and not 342: the offset is not added to a position that this kind of step does not
    // read.
    EXPECT_FLOAT_EQ(zoom.actionPosX, 0);
}

// A count or limit of 0 can mean a missing property, a missing icon key or a map with no such
// group at all. Code that uses the globals cannot tell these cases apart.
TEST_F(LevelMapFileTest, MissingGlobalPropertiesReadZero) {
    const LevelMap level = load("properties.tmx", 0, 1);
    EXPECT_EQ(level.globals.limitTime, 120);
    EXPECT_EQ(level.globals.startPosition, 4);
    EXPECT_EQ(level.globals.iconCount("ICON_WALK"), 2);
    EXPECT_EQ(level.globals.limitAction, 0);
    EXPECT_EQ(level.globals.extendHeight, 0);
    EXPECT_EQ(level.globals.iconCount("ICON_RUN"), 0);

    const LevelMap bare = load("falling_only.tmx", 0, 1);
    EXPECT_EQ(bare.globals.limitTime, 0) << "a map without the group";
    EXPECT_EQ(bare.globals.iconCount("ICON_WALK"), 0);
}

TEST_F(LevelMapFileTest, GroupsKeepFileOrderAndCanDigPiecesComeSeparately) {
    const LevelMap level = load("falling.tmx", 0, 1);
    ASSERT_EQ(level.platforms.size(), 3u);
    EXPECT_EQ(level.platforms[0].name, 1);
    EXPECT_EQ(level.platforms[1].name, 2);
    EXPECT_EQ(level.platforms[2].name, 3);
    // The canDig flag alone does not bring a piece into this list: the slope in properties.tmx has
    // canDig true and still stands in `platforms`.
    ASSERT_EQ(level.platformsCanDig.size(), 1u);
    EXPECT_EQ(level.platformsCanDig[0].name, 4);
}

// A null map is reported in the log and leaves the level without points or platforms. The
// fixture's load() relies on this when a file cannot be opened.
TEST_F(LevelMapFileTest, NoMapIsAnEmptyLevel) {
    testsupport::LogCapture log;
    LevelMap level;
    level.load(nullptr, 0, 1);
    EXPECT_FALSE(level.hasBeginPoint);
    EXPECT_TRUE(level.platforms.empty());
    EXPECT_TRUE(log.contains("no map"));
}

// ---- level files -------------------------------------------------------------

TEST(LevelFilesTest, PathsFollowTheWorldsPlayOrder) {
    struct Case {
        int world;
        int level;
        const char* path;
    };
    // The first number in a file name is the world's place in the play order, not its ID: world 3
    // has the level_1 files and world 1 the level_3 files. Places 0, 1 and 3 lie in World_1,
    // places 2 and 4 in World_3. A world or level out of range gives an empty path, as for level
    // 16, or for level 2 of world 0.
    const Case cases[] = {
        {0, 1, "World/World_1/level_0_1.tmx"},   {3, 1, "World/World_1/level_1_1.tmx"},
        {3, 15, "World/World_1/level_1_15.tmx"}, {2, 1, "World/World_3/level_2_1.tmx"},
        {2, 7, "World/World_3/level_2_7.tmx"},   {1, 12, "World/World_1/level_3_12.tmx"},
        {4, 15, "World/World_3/level_4_15.tmx"}, {0, 2, ""},
        {1, 0, ""},                              {1, 16, ""},
        {5, 1, ""},                              {-1, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelFiles::LevelPath(c.world, c.level), c.path) << "world " << c.world << " level " << c.level;
    }
}

TEST(LevelFilesTest, PlayOrderRunsThroughWorldsThreeTwoOneFour) {
    const int worldsInOrder[] = {3, 2, 1, 4};
    // Play order counts from 1 and the array from 0, so order 1 is index 0, world 3. Both
    // directions are checked, since each must undo the other for worlds 1 to 4.
    for (int order = 1; order <= 4; ++order) {
        EXPECT_EQ(LevelFiles::WorldAtPlayOrder(order), worldsInOrder[order - 1]);
        EXPECT_EQ(LevelFiles::PlayOrder(worldsInOrder[order - 1]), order);
    }
    // World 0 has place 0, as in its file name level_0_1, but place 0 does not lead back to it:
    // WorldAtPlayOrder gives -1 there, as for any place outside 1 to 4.
    EXPECT_EQ(LevelFiles::PlayOrder(0), 0);
    EXPECT_EQ(LevelFiles::WorldAtPlayOrder(0), -1);
    EXPECT_EQ(LevelFiles::WorldAtPlayOrder(5), -1);
    // These counts agree with the paths above: world 0 has level 1 only, and worlds with 15 levels
    // refuse level 16. An unknown world has 0 levels.
    EXPECT_EQ(LevelFiles::LevelCount(0), 1);
    EXPECT_EQ(LevelFiles::LevelCount(2), 15);
    EXPECT_EQ(LevelFiles::LevelCount(9), 0);
}

}  // namespace
