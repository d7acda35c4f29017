// Building a level: the node tree and its depths, the lists with their
// placeholders, the physics world and every body the scene makes, the walls,
// the head-up display and banner, the music, the game state, and letting go
// of it all when the scene leaves the stage.
#include <gtest/gtest.h>

#include "AudioManager.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "Platform.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/tmx/TMXTiledMap.h"
#include "support/LevelFixture.h"

namespace {

using testsupport::LevelFixture;

// Loads maps through LevelFixture and inspects the HelloWorld level they produce, for the most
// part before any frame runs, so the values are those the build left. The helpers search a body's
// fixture list or walk a node's subtree, and the tests compare what they find with the level's
// members, its physics world and GameDataLocal. Window size, world, level number and saved lives
// feed the build, so they are set before it starts. Bodies are measured in metres and nodes in
// pixels, 32 to the metre, both with y up. The closing tests cover refused or damaged maps and the
// tear-down.
b2Fixture* findFixture(b2Body* body, bool sensor) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor() == sensor) return f;
    }
    return nullptr;
}

// The corners' bounding box in the body's frame (without Box2D's skin).
b2AABB cornerBounds(const b2Shape* shape) {
    // The cast is unchecked, so callers must pass a polygon, as the terrain and wall tests do; a
    // circle such as the hero's would be misread. The box starts at corner 0 and grows, so it
    // needs no made-up starting limits.
    const auto* polygon = static_cast<const b2PolygonShape*>(shape);
    b2AABB box{polygon->m_vertices[0], polygon->m_vertices[0]};
    for (int i = 1; i < polygon->m_count; ++i) {
        box.lowerBound = b2Min(box.lowerBound, polygon->m_vertices[i]);
        box.upperBound = b2Max(box.upperBound, polygon->m_vertices[i]);
    }
    return box;
}

int countFixtures(b2Body* body) {
    int n = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

// Every label under `node` whose text is `text`.
int countLabels(engine::Node* node, const std::string& text) {
    // The node itself counts as well as everything below it. A comparison adds 1 or 0, and nodes
    // that are not labels add nothing but are still walked for their children.
    int n = 0;
    if (auto* label = dynamic_cast<engine::Label*>(node)) n += label->getString() == text;
    for (engine::Node* child : node->getChildren()) n += countLabels(child, text);
    return n;
}

// Works like countLabels, but by picture name. Classes derived from Sprite count too, since
// dynamic_cast accepts them.
int countSprites(engine::Node* node, const std::string& resource) {
    int n = 0;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) n += sprite->getResourceName() == resource;
    for (engine::Node* child : node->getChildren()) n += countSprites(child, resource);
    return n;
}

class PlaySceneTest : public LevelFixture {};

TEST_F(PlaySceneTest, TheWorldAndHudLayersHoldTheLevelAtItsDepths) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    engine::Layer* world = level->getWorldLayer();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getParent(), level);
    EXPECT_EQ(world->getLocalZOrder(), 99);
    EXPECT_EQ(world->getPosition(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(world->getScale(), 1);
    EXPECT_EQ(level->getHudLayer()->getParent(), level);
    EXPECT_EQ(level->getHudLayer()->getLocalZOrder(), 100);

    ASSERT_NE(level->m_tileMap, nullptr);
    EXPECT_EQ(level->m_tileMap->getParent(), world);
    EXPECT_EQ(level->m_tileMap->getLocalZOrder(), 10);

    MainCharacter* hero = level->getHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getParent(), world);
    // The same depth as the label below and far above the map's 10, so both are drawn over the
    // tiles within the world layer.
    EXPECT_EQ(hero->getLocalZOrder(), 1400);
    EXPECT_EQ(hero->getTag(), 6) << "walking";
    EXPECT_EQ(hero->getPosition(), engine::Vec2(300, 240)) << "the begin point";
    EXPECT_EQ(hero->getContentSize(), engine::Size(64, 76)) << "Walk1.png";

    engine::Label* label = level->m_heroLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), world);
    EXPECT_EQ(label->getLocalZOrder(), 1400);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FLOAT_EQ(label->getScale(), 0.5f);
    EXPECT_EQ(label->getString(), "");
    // The label starts above the begin point: 240 + 150 = 390, with the same x as the hero.
    EXPECT_EQ(label->getPosition(), engine::Vec2(300, 390)) << "150 above the hero until play starts";
}

TEST_F(PlaySceneTest, BordersHangAtTheScreenEdgesOffsetByTheCentring) {
    // The level is 2048 wide and centred, so X0 = (2732 - 2048) / 2 = 342. The size must be set
    // before loading, because the build works out the offset.
    useWindow(2732, 1536);   // W = 2732, X0 = 342
    HelloWorld* level = loadLevel("flat.tmx", 2);
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->m_X0, 342);
    EXPECT_EQ(level->m_tileMap->getPosition(), engine::Vec2(342, 0));
    engine::Node* left = nullptr;
    engine::Node* right = nullptr;
    for (engine::Node* child : level->getWorldLayer()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getResourceName() == "Border_World_2_L.png") left = sprite;
        if (sprite && sprite->getResourceName() == "Border_World_2_R.png") right = sprite;
    }
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getAnchorPoint(), engine::Vec2(1, 0));
    // The anchor is the picture's right edge, so the border reaches outwards from x = 342 + 5,
    // covering the level's first 5 pixels and the empty strip beside it.
    EXPECT_EQ(left->getPosition(), engine::Vec2(347, 0));
    EXPECT_EQ(right->getAnchorPoint(), engine::Vec2(0, 0));
    // The mirror image: the level ends at 342 + 2048 = 2390, and this border starts 5 pixels
    // before that, at 2385, and runs to the right.
    EXPECT_EQ(right->getPosition(), engine::Vec2(2732 - 347, 0));
}

TEST_F(PlaySceneTest, TheTutorialWorldBorrowsWorldThreesBorders) {
    HelloWorld* level = loadLevel("flat.tmx", 0);
    ASSERT_NE(level, nullptr);
    // The subtree is counted, so exactly 1 also rules out a border that was added twice.
    EXPECT_EQ(countSprites(level->getWorldLayer(), "Border_World_3_L.png"), 1);
    EXPECT_EQ(countSprites(level->getWorldLayer(), "Border_World_3_R.png"), 1);
}

TEST_F(PlaySceneTest, ListsStartWithTheirPlaceholders) {
    HelloWorld* level = loadLevel("falling.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->m_platforms.size(), 5u) << "placeholder + three pieces + one diggable piece";
    EXPECT_EQ(level->m_platforms.at(0)->m_fixture, nullptr) << "the placeholder has no body";
    // Starts at 1 to pass over the placeholder. Because of it, a piece's id is also its index in
    // the list.
    for (size_t i = 1; i < level->m_platforms.size(); ++i) {
        EXPECT_EQ(level->m_platforms.at(i)->m_id, static_cast<int>(i)) << "ids in load order";
        EXPECT_EQ(level->m_platforms.at(i)->m_name, static_cast<int>(i)) << "names from the map";
    }
    // The one entry is the placeholder; touches, by contrast, start with none.
    EXPECT_EQ(level->m_enemies.size(), 1u);
    EXPECT_EQ(level->m_touches.size(), 0u);
    ASSERT_GE(level->m_placedIcons.size(), 1u);
    ASSERT_GE(level->m_dockIcons.size(), 1u);
    // Compares pointers: both lists hold the same object, not two alike.
    EXPECT_EQ(level->m_placedIcons.at(0), level->m_dockIcons.at(0)) << "one placeholder for both icon lists";
}

TEST_F(PlaySceneTest, ThePhysicsWorldFallsSlowlyAndNeverSleeps) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    b2World* world = level->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // This is the pull at a gravity scale of 1. The hero's scale of 5 makes his 25 m/s².
    EXPECT_EQ(world->GetGravity(), b2Vec2(0, -5));
    EXPECT_TRUE(world->GetContinuousPhysics());
    EXPECT_FALSE(world->GetAllowSleeping());
}

TEST_F(PlaySceneTest, TheHeroBodyCarriesAnEnemySensorAndHisMainCircle) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    b2Body* body = level->getHeroBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_TRUE(body->IsBullet());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 5);
    // The body points back to the hero's node, while terrain bodies leave this field at 0 and put
    // the piece on their fixtures instead.
    EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(level->getHero()));
    EXPECT_FLOAT_EQ(body->GetPosition().x, 300.0f / 32);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 240.0f / 32);
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(2.5f, 0)) << "he starts walking right";
    ASSERT_EQ(countFixtures(body), 2);

    b2Fixture* sensor = findFixture(body, true);
    ASSERT_NE(sensor, nullptr);
    // 4.5 m is 144 pixels, so the sensor reaches well beyond the 32-pixel main circle.
    EXPECT_FLOAT_EQ(sensor->GetShape()->m_radius, 4.5f);
    EXPECT_EQ(sensor->GetFilterData().categoryBits, 0x0040);
    // Box2D lets two fixtures meet when each one's mask contains the other's category. This mask
    // holds one bit, 0x0020, so terrain (0x0002) and walls (0x0010) never set the sensor off.
    EXPECT_EQ(sensor->GetFilterData().maskBits, 0x0020);
    EXPECT_EQ(sensor->GetUserData().pointer, 0u);

    b2Fixture* main = findFixture(body, false);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main, level->m_heroFixture);
    EXPECT_FLOAT_EQ(main->GetShape()->m_radius, 1.0f) << "half of the 64-pixel picture";
    EXPECT_FLOAT_EQ(main->GetDensity(), 5);
    EXPECT_FLOAT_EQ(main->GetFriction(), 0);
    EXPECT_FLOAT_EQ(main->GetRestitution(), 0);
    EXPECT_EQ(main->GetFilterData().categoryBits, 0x0004);
    // 0x0073 is 0x0040 + 0x0020 + 0x0010 + 0x0002 + 0x0001, so it includes terrain and walls.
    // Their own masks, 0x0026 and 0x0004, both contain his 0x0004, and so he collides with each.
    EXPECT_EQ(main->GetFilterData().maskBits, 0x0073);
}

TEST_F(PlaySceneTest, EachPieceHasTwoEqualTerrainFixturesAndKeepsTheSecond) {
    HelloWorld* level = loadLevel("properties.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->m_platforms.size(), 3u);
    Platform* slope = level->m_platforms.at(1);
    ASSERT_NE(slope->m_fixture, nullptr);
    b2Body* body = slope->m_fixture->GetBody();
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_EQ(body->GetUserData().pointer, 0u) << "terrain nodes are not moved by their bodies";
    EXPECT_FLOAT_EQ(body->GetPosition().x, 100.0f / 32);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 200.0f / 32);
    ASSERT_EQ(countFixtures(body), 2);
    // The fixture list runs from the newest fixture: the stored one comes first.
    EXPECT_EQ(body->GetFixtureList(), slope->m_fixture);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_EQ(f->GetUserData().pointer, reinterpret_cast<uintptr_t>(slope));
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0002);
        // 0x0026 is 0x0020 + 0x0004 + 0x0002: pieces meet the hero and one another, but not the
        // walls at 0x0010.
        EXPECT_EQ(f->GetFilterData().maskBits, 0x0026);
        EXPECT_FLOAT_EQ(f->GetDensity(), 100);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0);
        const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
        // The cast above and the box below rely on a polygon. Four corners also show that Box2D
        // merged none of them.
        ASSERT_EQ(polygon->m_count, 4);
        // Corners in metres relative to the origin, y up: the outline was
        // (0,0) (0,-40) (400,-80) (400,0) in the file.
        const b2AABB box = cornerBounds(polygon);
        EXPECT_NEAR(box.lowerBound.x, 0, 1e-5);
        EXPECT_NEAR(box.upperBound.x, 400.0f / 32, 1e-5);
        EXPECT_NEAR(box.lowerBound.y, 0, 1e-5);
        EXPECT_NEAR(box.upperBound.y, 80.0f / 32, 1e-5);
    }
    EXPECT_EQ(slope->getAnchorPoint(), engine::Vec2(0, 0));
    // The centre of the outline's bounding box, not the body's origin: x = 100 + 400 / 2 and y =
    // 200 + 80 / 2.
    EXPECT_EQ(slope->getPosition(), engine::Vec2(300, 240)) << "the node sits at the piece's centre";
    EXPECT_TRUE(slope->m_canDig);
    EXPECT_TRUE(slope->m_canDrill) << "one flag opens both";
    // Each top end is the origin's height plus that side's rise: 200 + 40 = 240 on the left and
    // 200 + 80 = 280 on the right.
    EXPECT_FLOAT_EQ(slope->m_topLeftHeight, 240);
    EXPECT_FLOAT_EQ(slope->m_topRightHeight, 280);
}

// One window width in pixels and the wall centres expected for it, in world pixels with the
// centring offset included.
struct WallCase {
    float windowWidth;
    float leftCentrePixels;
    float rightCentrePixels;
};

TEST_F(PlaySceneTest, WallsStandSixteenPixelsOutsideTheLevelOnBothSides) {
    // W = 2048: X0 = 0; W = 2732: X0 = 342 (the right wall at ExtendWidth + 2406).
    const WallCase cases[] = {{1024, -16, 2064}, {2732, 326, 2406}};
    for (const WallCase& c : cases) {
        // Both windows must give a view 1536 high: 1024 by 768 is doubled to a width of 2048, and
        // 2732 by 1536 is used as it is.
        useWindow(c.windowWidth, c.windowWidth == 1024 ? 768 : 1536);
        HelloWorld* level = loadLevel("flat.tmx");
        ASSERT_NE(level, nullptr);
        for (b2Body* wall : {level->m_leftWall, level->m_rightWall}) {
            ASSERT_NE(wall, nullptr);
            EXPECT_EQ(wall->GetType(), b2_staticBody);
            b2Fixture* f = wall->GetFixtureList();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->GetFilterData().categoryBits, 0x0010);
            // Walls accept only the hero's category, so falling pieces and the enemy sensor pass
            // through them.
            EXPECT_EQ(f->GetFilterData().maskBits, 0x0004);
            EXPECT_FLOAT_EQ(wall->GetPosition().y, 768.0f / 32);
            const b2AABB box = cornerBounds(f->GetShape());
            // The box is centred on the body, so 0.15625 m is half the width, or 5 pixels. With
            // its centre 16 pixels out, the wall's inner face stands 11 pixels outside the level.
            EXPECT_NEAR(box.upperBound.x, 0.15625f, 1e-5);
            // Half the height is 768 pixels around a centre at 768, so the wall covers 0 to 1536,
            // the full height of the view.
            EXPECT_NEAR(box.upperBound.y, 768.0f / 32, 1e-5);
        }
        // The centres are X0 - 16 and X0 + 2048 + 16: for the wide window, 342 - 16 = 326 and 342
        // + 2064 = 2406.
        EXPECT_NEAR(level->m_leftWall->GetPosition().x * 32, c.leftCentrePixels, 1e-3) << c.windowWidth;
        EXPECT_NEAR(level->m_rightWall->GetPosition().x * 32, c.rightCentrePixels, 1e-3) << c.windowWidth;
    }
}

TEST_F(PlaySceneTest, WallsGrowWithTheLevelsExtent) {
    HelloWorld* level = loadLevel("wide.tmx");
    ASSERT_NE(level, nullptr);
    // The map's extra 1000 pixels push the right wall out to 3064. The extra 100 of height raise
    // the centre to 818, half of 1636.
    EXPECT_NEAR(level->m_rightWall->GetPosition().x * 32, 1000 + 2048 + 16, 1e-3);
    EXPECT_NEAR(level->m_leftWall->GetPosition().y * 32, (100 + 1536) / 2.0f, 1e-3);
}

TEST_F(PlaySceneTest, TheLevelsLimitsAndAFreshOutcomeGoToTheGameState) {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // All three flags are set first, so finding them false afterwards proves that loading cleared
    // them.
    data->setIsGameEnd(true);
    data->SetGameOver(true);
    data->SetFinished(true);
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(data->getIsGameEnd());
    EXPECT_FALSE(data->IsGameOver());
    EXPECT_FALSE(data->GetFinished());
    EXPECT_EQ(data->GetLimitAction(), 4);
    EXPECT_EQ(data->GetLimitTime(), 90);
}

TEST_F(PlaySceneTest, EachWorldPlaysItsOwnMusic) {
    struct Case {
        int world;
        const char* music;
    };
    const Case cases[] = {{0, "Sound/music_castle.ogg"}, {1, "Sound/music_cave.ogg"}, {2, "Sound/music_pyramid.ogg"},
                          {3, "Sound/music_castle.ogg"}, {4, "Sound/music_maya.ogg"},  {5, ""}};
    preloadArt();
    testsupport::LogCapture log;   // world 5 has no border art: its frames are reported missing
    for (const Case& c : cases) {
        // World 5 expects no music, so the name left by world 4 has to be cleared first. The same
        // goes for the castle track, which two worlds share.
        AudioManager::resetState();
        // createScene() takes no arguments and finds the map and the world in GameDataLocal, so
        // both must be in place before the call.
        GameDataLocal::sharedGameDataLocal()->SetCurrentLevel(levelPath("flat.tmx"));
        GameDataLocal::sharedGameDataLocal()->SetWorldID(c.world);
        engine::Scene* scene = HelloWorld::createScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(AudioManager::getCurrentMusic(), c.music) << "world " << c.world;
    }
}

TEST_F(PlaySceneTest, TheHudShowsTheClockTheLivesAndTheLevelNumber) {
    // Stored before loading because the label's text is made during the build; the 7 turns up as
    // "x7".
    GameDataLocal::sharedGameDataLocal()->SaveDataInt("life", 7);
    HelloWorld* level = loadLevel("flat.tmx", 1, 7);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_minuteLabel->getString(), "00:");
    EXPECT_EQ(level->m_secondLabel->getString(), "00");
    EXPECT_EQ(level->m_secondLabel->getPosition(), level->m_minuteLabel->getPosition() + engine::Vec2(80, 0));
    EXPECT_EQ(level->m_lifeLabel->getString(), "x7");
    EXPECT_EQ(level->m_clockPanel->getAnchorPoint(), engine::Vec2(1, 1));
    // The anchor is the panel's top-right corner, so it sits flush with the right edge at 2048,
    // and 5 pixels below the top: 1536 - 5 = 1531.
    EXPECT_EQ(level->m_clockPanel->getPosition(), engine::Vec2(2048, 1531));
    EXPECT_EQ(level->m_lifePanel->getPosition(), engine::Vec2(0, 1531));
    EXPECT_EQ(countSprites(level->getHudLayer(), "LevelNameBox.png"), 1);
    // The level number is padded to two digits, so level 7 reads "07". The lives label, "x7", does
    // not match.
    EXPECT_EQ(countLabels(level->getHudLayer(), "07"), 1) << "the banner's level number";
    EXPECT_EQ(countSprites(level->getHudLayer(), "btn_ignore_story.png"), 0) << "no skip button outside the tutorial";
}

TEST_F(PlaySceneTest, TheTutorialBannerHasNoNumberAndASkipButton) {
    HelloWorld* level = loadLevel("flat.tmx", 0, 1);
    ASSERT_NE(level, nullptr);
    // Level 1 would read "01" in another world, so a count of 0 shows that the number was left
    // out.
    EXPECT_EQ(countLabels(level->getHudLayer(), "01"), 0);
    // At least one, because every sprite with this picture counts, however many the button is
    // built from.
    EXPECT_GE(countSprites(level->getHudLayer(), "btn_ignore_story.png"), 1);
}

// A map the hero cannot play in is refused: no scene, and a log line that says
// why, so the screen that asked for it stays (it used to build an empty level
// that the hero "won" by falling through).
TEST_F(PlaySceneTest, AMapThatCannotBePlayedIsRefusedWithItsReason) {
    struct Row {
        const char* map;
        const char* reason;
    };
    const Row rows[] = {
        {"no-such-level.tmx", "could not be read"},
        {"unplayable-empty.tmx", "no \"Point\" group"},    // the loader logs: not valid XML
        {"unplayable-garbage.tmx", "no \"Point\" group"},
        {"unplayable-no-point.tmx", "no \"Point\" group"},
        {"unplayable-no-begin.tmx", "no BeginPoint"},
        {"unplayable-no-platform.tmx", "no usable platform"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.map);
        // A new capture for each row keeps one map's reason from satisfying the check for the
        // next.
        testsupport::LogCapture log;
        // The null result comes first; the log then has to give both the refusal and the cause for
        // this particular map.
        EXPECT_EQ(loadLevel(row.map), nullptr);
        EXPECT_TRUE(log.contains("cannot be played")) << "not logged";
        EXPECT_TRUE(log.contains(row.reason)) << testing::PrintToString(log.lines());
        for (const std::string& call : sandbox().audio.calls()) {
            EXPECT_EQ(call.find("playMusic"), std::string::npos) << "music started for a refused level: " << call;
        }
    }
}

// Four corners nearly on one line, a million pixels out: measured from the
// first corner in float, as Box2D measures them, they have no area, and
// Box2D would abort the game on them.
TEST_F(PlaySceneTest, AnOutlineBox2DWouldRejectIsSkippedWithALogLine) {
    testsupport::LogCapture log;
    HelloWorld* level = loadLevel("far-outline.tmx");
    ASSERT_NE(level, nullptr);
    // Two entries are the placeholder and the floor, so the rejected outline left no empty piece
    // behind.
    EXPECT_EQ(level->m_platforms.size(), 2u) << "the floor only";
    EXPECT_EQ(log.count("needs four distinct corners"), 1);
    EXPECT_TRUE(log.contains("one line")) << testing::PrintToString(log.lines());
    ASSERT_TRUE(closeStartBoard());
    // Running a second of play shows that the world also steps with what was kept, not just that
    // it loads.
    stepSeconds(1);
}

TEST_F(PlaySceneTest, AHostileMapBuildsWhatItCanAndPlaysOn) {
    testsupport::LogCapture log;
    HelloWorld* level = loadLevel("hostile.tmx");
    ASSERT_NE(level, nullptr);
    // The floor, the falling piece without a picture and the far piece; the
    // outlines of two, five and no corners are dropped with a log line each.
    ASSERT_EQ(level->m_platforms.size(), 4u);
    // One line for each of the three bad outlines. The four entries above are the placeholder and
    // the three pieces that could be built.
    EXPECT_EQ(log.count("needs four distinct corners"), 3);
    EXPECT_TRUE(log.contains("MovingPlat_1_999999.png"));
    EXPECT_EQ(level->m_platforms.at(2)->getTexture(), nullptr) << "no picture, but a piece that plays";
    EXPECT_EQ(level->m_extendWidth, 0) << "a word where a number belongs reads 0";
    ASSERT_TRUE(closeStartBoard());
    stepSeconds(2);
    // Two seconds in, the hero must still be playing: a floor that had failed to build would let
    // him fall and end the game.
    EXPECT_FALSE(GameDataLocal::sharedGameDataLocal()->getIsGameEnd());
}

TEST_F(PlaySceneTest, LeavingTheStageLetsGoOfTheWorldAndTheObservers) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    // The scene swap gives up the stage's hold on the level. This extra share keeps the object
    // alive so that its members can be read afterwards.
    level->retain();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // replaceScene() only queues the change; the old scene leaves when the director runs its next
    // frame.
    stepFrames(2);
    EXPECT_EQ(level->getPhysicsWorld(), nullptr);
    EXPECT_EQ(level->getHeroBody(), nullptr);
    // Even the placeholder is gone: the list is emptied, not put back to its starting state.
    EXPECT_EQ(level->m_platforms.size(), 0u);
    EXPECT_EQ(level->m_placedIcons.size(), 0u);
    // An observer left behind would pause a scene that has gone.
    engine::NotificationCenter::getInstance()->postNotification("PauseFromBackground", engine::String::create("5"));
    EXPECT_FALSE(level->m_paused);
    // Gives back the share taken above, and must come after the last read of the level.
    level->release();
}

}  // namespace
