// The climb: taken as an icon, carried, started at a climbable side, ended on
// top or stopped by a ceiling.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/hero/HeroLevelFixture.h"

namespace {

constexpr float kFloorTop = 200;
constexpr float kHeroHeight = 76;

class Climb : public HeroLevelFixture {};

TEST_F(Climb, TakingTheIconOnlyCarriesTheClimb) {
    ASSERT_TRUE(play("climb.tmx"));
    trigger(&HelloWorld::PrePareClimbAction);
    EXPECT_EQ(hero()->actionStack, std::vector<int>{StackAction::Climb});
    EXPECT_TRUE(scene_->m_climbPending);
    EXPECT_EQ(heroTag(), HeroState::Walking);
    trigger(&HelloWorld::PrePareClimbAction);
    EXPECT_EQ(hero()->actionStack.size(), 1u) << "carried once";
}

TEST_F(Climb, AClimbReachesTheTopAndWalksOnThere) {
    ASSERT_TRUE(play("climb.tmx"));
    trigger(&HelloWorld::PrePareClimbAction);
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Climbing; }, 15 * kFramesPerSecond));
    EXPECT_NEAR(heroX(), 1000 - 32, 3) << "at the piece's left side";
    EXPECT_EQ(gravity().y, 0);
    EXPECT_FALSE(scene_->m_climbPending);

    // The climb ends when his centre passes the piece's top (400) plus half
    // his height plus 10.
    const float target = 400 + kHeroHeight / 2 + 10;
    EXPECT_FLOAT_EQ(scene_->m_climbTarget, target);
    ASSERT_TRUE(stepUntil([this] { return heroTag() != HeroState::Climbing; }, 10 * kFramesPerSecond));
    EXPECT_EQ(heroTag(), HeroState::Walking);
    EXPECT_GT(heroY(), target);
    EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Climb));
    EXPECT_EQ(gravity().y, -2);
    stepSeconds(0.25f);
    EXPECT_EQ(gravity().y, -5);

    stepSeconds(1);
    EXPECT_GT(heroX(), 1000);
    EXPECT_LT(heroX(), 1200);
    // On top his circle is half his height: 38 pixels.
    EXPECT_NEAR(heroY(), 400 + kHeroHeight / 2, 3);
    EXPECT_EQ(velocity().x * 32, 80);
    EXPECT_FALSE(hero()->isDead);
}

TEST_F(Climb, WithoutTheClimbHeTurnsAtAClimbableSide) {
    ASSERT_TRUE(play("climb.tmx"));
    float highest = heroY();
    ASSERT_TRUE(stepUntil(
        [&] {
            highest = std::max(highest, heroY());
            return !facesRight();
        },
        15 * kFramesPerSecond));
    EXPECT_LT(highest, kFloorTop + 40);
    EXPECT_EQ(heroTag(), HeroState::Walking);
}

TEST_F(Climb, ACeilingStopsTheClimbAndHeSlidesDownAndWalksOn) {
    ASSERT_TRUE(play("climb-ceiling.tmx"));
    trigger(&HelloWorld::PrePareClimbAction);
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Climbing; }, 15 * kFramesPerSecond));
    float highest = heroY();
    ASSERT_TRUE(stepUntil(
        [&] {
            highest = std::max(highest, heroY());
            return scene_->m_climbAborted;
        },
        10 * kFramesPerSecond));
    // The ceiling's underside is at 400; his circle's top stops below it.
    EXPECT_LT(highest, 400);
    EXPECT_EQ(gravity().y, 0);
    stepFrames(2);
    EXPECT_EQ(velocity().y, -2) << "sliding down at 2 m/s";
    EXPECT_EQ(heroTag(), HeroState::Climbing);

    // He walks on at the first piece that is not a wall: the floor.
    ASSERT_TRUE(stepUntil([this] { return !scene_->m_climbAborted; }, 10 * kFramesPerSecond));
    EXPECT_EQ(heroTag(), HeroState::Walking);
    EXPECT_EQ(gravity().y, -5);
    EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Climb));
    EXPECT_NEAR(heroY(), kFloorTop + 32, 8);
    // Against the climbable wall he then turns and walks back.
    ASSERT_TRUE(stepUntil([this] { return !facesRight(); }, 2 * kFramesPerSecond));
    stepSeconds(1);
    EXPECT_EQ(velocity().x * 32, -80);
    EXPECT_LT(heroX(), 1000 - 32 - 60);
}

}  // namespace

TEST_F(Climb, ASlideBackOntoTheTopOfAWallPieceAlsoEndsWalkingWithGravityBack) {
    // The ground by the climbable wall is a Wall piece: the slide lands on
    // its top and no other piece is touched.
    ASSERT_TRUE(play("climb-ceiling-wall-floor.tmx"));
    trigger(&HelloWorld::PrePareClimbAction);
    ASSERT_TRUE(stepUntil([this] { return scene_->m_climbAborted; }, 25 * kFramesPerSecond));
    ASSERT_TRUE(stepUntil([this] { return !scene_->m_climbAborted; }, 5 * kFramesPerSecond))
        << "the slide never ended: tag " << heroTag() << ", gravity " << gravity().y;
    EXPECT_EQ(heroTag(), HeroState::Walking);
    EXPECT_EQ(gravity().y, -5);
    EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Climb));
    EXPECT_NEAR(heroY(), kFloorTop + 32, 8);
    // And he keeps to the ground: a walk afterwards does not float.
    stepSeconds(1);
    EXPECT_NEAR(heroY(), kFloorTop + 32, 8);
    EXPECT_NE(velocity().x, 0);
}
