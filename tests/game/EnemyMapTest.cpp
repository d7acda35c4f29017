// Enemy objects of a hostile map: the level builds, says one line about each
// problem, leaves out only what it cannot make, and plays on.
#include <gtest/gtest.h>

#include <string>

#include "Enemy.h"
#include "GameDataLocal.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

class EnemyMap : public HeroLevelFixture {};

TEST_F(EnemyMap, AHostileMapBuildsLogsOneLineForEachBadEnemyAndPlaysOn) {
    engine::FileUtils::getInstance()->addAllowedRoot(BRAMBLEWAY_FIXTURES "/enemies");
    preloadArt();
    // The pack lacks TinyFast's first picture.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("TinyFastWalk_1.png");
    testsupport::LogCapture log;
    ASSERT_NE(loadLevel("../enemies/hostile-enemies.tmx"), nullptr);
    ASSERT_TRUE(closeStartBoard());

    std::vector<std::string> made;
    for (size_t i = 1; i < scene_->m_enemies.size(); ++i) {
        made.push_back(dynamic_cast<Enemy*>(scene_->m_enemies.at(i))->getTypeName());
    }
    EXPECT_EQ(made, (std::vector<std::string>{"GhostWolf", "WarriorsGhost", "Mummy", "DemonKnight", "Tiny",
                                              "DemonKnightFast", "Archer"}))
        << "no type, unknown types and words make nothing; a missing picture leaves its enemy out";
    const struct {
        const char* line;
    } expected[] = {
        {"GhostWolf at (150, 256) has no LeftLimit or RightLimit"},
        {"WarriorsGhost at (800, 256) has LeftLimit 900 above RightLimit 700"},
        {"Mummy at (1600, 300) has no ground under it"},
        {"DemonKnight at (-400, 256) stands off the map"},
        {"Tiny at (1350, 300) stands inside terrain piece 2"},
        {"DemonKnightFast at (700, "},
        {"TinyFast at (1000, 256) is left out: its picture \"TinyFastWalk_1.png\" is missing"},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(log.count(row.line), 1);
    }
    EXPECT_EQ(log.count("Type 13"), 0) << "an unknown type is skipped without a word";

    // The crossed limits shake the WarriorsGhost about; it comes near
    // enough to touch him, and the level plays on to its end.
    stepSeconds(20);
    EXPECT_TRUE(hero()->isDead);
    EXPECT_TRUE(GameDataLocal::sharedGameDataLocal()->IsGameOver());
}

}  // namespace
