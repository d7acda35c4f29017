// Walking, running and turning, and the falls that kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameDataLocal.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

// The floor's top in the maps used here, and where the hero's centre rests on
// it: his main circle has half his box width (64) as its radius.
constexpr float kFloorTop = 200;
constexpr float kRestingY = kFloorTop + 32;

class Movement : public HeroLevelFixture {
protected:
    void faceRightAgain() { hero()->setScaleX(1); }
};

TEST_F(Movement, TheHeroWalksRightAtEightyPixelsASecond) {
    ASSERT_TRUE(play("walk.tmx"));
    EXPECT_EQ(heroTag(), HeroState::Walking);
    EXPECT_TRUE(facesRight());
    const float start = heroX();
    stepSeconds(2);
    EXPECT_NEAR(heroX() - start, 160, 1);
    EXPECT_EQ(velocity().x * 32, 80);
    EXPECT_NEAR(heroY(), kRestingY, 1);
}

TEST_F(Movement, AWallTurnsTheWalkingHeroRoundAndHeWalksBack) {
    ASSERT_TRUE(play("walk.tmx"));
    ASSERT_TRUE(stepUntil([this] { return !facesRight(); }, 15 * kFramesPerSecond));
    // The wall's left side is at 1000; his circle (radius 32) stops him there.
    EXPECT_NEAR(heroX(), 1000 - 32, 3);
    EXPECT_EQ(heroTag(), HeroState::Walking);
    stepFrames(5);
    const float turnedAt = heroX();
    stepSeconds(1);
    EXPECT_NEAR(heroX() - turnedAt, -80, 1);
    EXPECT_EQ(velocity().x * 32, -80);
}

TEST_F(Movement, OnASlopeTheWalkIsSetBackToEightyEveryFrame) {
    ASSERT_TRUE(play("slope.tmx"));
    // The ramp runs from x 600 to 1000 and rises 100 pixels; each push of the
    // slope is undone in the frame it happens, so he never slows nor turns.
    for (int frame = 0; frame < 12 * kFramesPerSecond && heroX() < 1100; ++frame) {
        stepFrames(1);
        ASSERT_TRUE(facesRight()) << "at x " << heroX();
        ASSERT_EQ(velocity().x * 32, 80) << "at x " << heroX();
    }
    EXPECT_GE(heroX(), 1100);
    EXPECT_NEAR(heroY(), 300 + 32, 3) << "on the plateau";
}

TEST_F(Movement, ARunGoesAtOneFiftyAndTurnsAtAWallStillRunning) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::RunAction);
    EXPECT_EQ(heroTag(), HeroState::Running);
    const float start = heroX();
    stepSeconds(1);
    EXPECT_NEAR(heroX() - start, 150, 1);
    ASSERT_TRUE(stepUntil([this] { return !facesRight(); }, 10 * kFramesPerSecond));
    stepFrames(2);
    EXPECT_EQ(velocity().x * 32, -150);
    EXPECT_EQ(heroTag(), HeroState::Running);
}

TEST_F(Movement, ABackActionTurnsHimAndHeWalksTheOtherWay) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::BackAction);
    EXPECT_FALSE(facesRight());
    EXPECT_EQ(heroTag(), HeroState::BackWalking);
    const float start = heroX();
    stepSeconds(1);
    EXPECT_NEAR(heroX() - start, -80, 1);
    trigger(&HelloWorld::BackAction);
    EXPECT_TRUE(facesRight());
    stepSeconds(1);
    EXPECT_EQ(velocity().x * 32, 80);
}

TEST_F(Movement, AWalkIconTakenWhileFacingLeftKeepsHimWalkingLeft) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::RunAction);
    trigger(&HelloWorld::BackAction);
    stepFrames(2);
    trigger(&HelloWorld::WalkAction);
    EXPECT_EQ(heroTag(), HeroState::Walking);
    stepSeconds(1);
    EXPECT_FALSE(facesRight());
    EXPECT_EQ(velocity().x * 32, -80);
}

TEST_F(Movement, OnlyMovingStatesTurnWhenSomethingStopsThem) {
    const struct {
        int tag;
        bool turns;
    } rows[] = {
        {HeroState::BackWalking, true}, {HeroState::Jumping, true},       {HeroState::Umbrella, true},
        {HeroState::Walking, true},     {HeroState::Running, true},       {HeroState::Climbing, false},
        {HeroState::Stopped, false},    {HeroState::Attacking, false},    {HeroState::Dead, false},
        {HeroState::StopCountdown, false},
    };
    ASSERT_TRUE(play("walk.tmx"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        faceRightAgain();
        hero()->setTag(row.tag);
        scene_->getHeroBody()->SetLinearVelocity(b2Vec2(0, 0));
        stepFrames(1);
        EXPECT_EQ(facesRight(), !row.turns);
        if (row.turns) {
            EXPECT_LT(velocity().x, 0);
        } else {
            EXPECT_EQ(velocity().x, 0);
        }
    }
}

// A walk off the end of a ledge: the fall is fatal once it passes 18.5 m/s,
// which under the hero's gravity (25 m/s²) takes a drop of about 219 pixels.
struct FallRow {
    const char* map;
    float drop;
    bool fatal;
};

TEST_F(Movement, AFallFasterThanEighteenAndAHalfMetresASecondKillsAtTheLanding) {
    const FallRow rows[] = {
        {"ledge-400.tmx", 200, false},
        {"ledge-480.tmx", 280, true},
        {"ledge-1200.tmx", 1000, true},
    };
    for (const FallRow& row : rows) {
        SCOPED_TRACE(row.map);
        TearDown();
        SetUp();
        ASSERT_TRUE(play(row.map));
        ASSERT_TRUE(walkTo(640));  // off the ledge's end at 600
        ASSERT_TRUE(stepUntil([this] { return heroY() < kFloorTop + 100 || hero()->isDead; }, 5 * kFramesPerSecond));
        stepSeconds(1);
        EXPECT_EQ(hero()->isDead, row.fatal);
        EXPECT_EQ(soundsPlayed("Sound/MC_bi_chet.ogg") > 0, row.fatal);
        EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->IsGameOver(), row.fatal);
        if (row.fatal) {
            EXPECT_EQ(heroTag(), HeroState::Dead);
        } else {
            EXPECT_EQ(heroTag(), HeroState::Walking);
            EXPECT_NEAR(heroY(), kRestingY, 2);
            EXPECT_EQ(velocity().x * 32, 80);
        }
    }
}

struct SlopeRunRow {
    const char* map;
    float flatY;  // the hero's centre on the flat after the slope
};

TEST_F(Movement, ARunKeepsOneFiftyUpAndDownASlopeAndOnTheFlatAfterIt) {
    const SlopeRunRow rows[] = {
        {"slope.tmx", 300 + 32},       // uphill, 100 over 400 pixels
        {"slope-down.tmx", 200 + 32},  // downhill, 400 over 400 pixels
    };
    for (const SlopeRunRow& row : rows) {
        SCOPED_TRACE(row.map);
        TearDown();
        SetUp();
        ASSERT_TRUE(play(row.map));
        trigger(&HelloWorld::RunAction);
        float fastest = 0;
        for (int frame = 0; frame < 10 * kFramesPerSecond && heroX() < 1200; ++frame) {
            stepFrames(1);
            fastest = std::max(fastest, std::abs(velocity().x) * 32);
        }
        EXPECT_GE(heroX(), 1200);
        EXPECT_LE(fastest, 150.01f);
        EXPECT_FALSE(hero()->isDead);
        EXPECT_FALSE(scene_->m_fatalFall);
        EXPECT_EQ(heroTag(), HeroState::Running);
        EXPECT_EQ(velocity().x * 32, 150);
        EXPECT_NEAR(heroY(), row.flatY, 3);
    }
}

TEST_F(Movement, AHeroWhoFallsOutOfTheLevelDiesAtOnce) {
    // Nothing lies under the floor's right end: no landing ever judges the fall.
    ASSERT_TRUE(play("void-beyond.tmx"));
    ASSERT_TRUE(stepUntil([this] { return hero()->isDead; }, 5 * kFramesPerSecond))
        << "still alive at y " << heroY();
    EXPECT_LT(heroY(), 0);
    EXPECT_GT(heroY(), -200) << "at once, as he passes the bottom edge";
    EXPECT_EQ(heroTag(), HeroState::Dead);
    EXPECT_TRUE(hero()->actionStack.empty());
    stepSeconds(0.8f);
    EXPECT_TRUE(GameDataLocal::sharedGameDataLocal()->IsGameOver());
}

}  // namespace
