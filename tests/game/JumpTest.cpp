// The jump: the rise, the landing that stops him for 0.3 s, and the landings
// that kill.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/hero/HeroLevelFixture.h"

namespace {

constexpr float kFloorTop = 200;

class Jump : public HeroLevelFixture {
protected:
    // Steps until the jump lands (the hero stops with tag 5); the highest
    // centre height on the way is kept in `peak`.
    bool stepUntilLanded(float& peak) {
        peak = heroY();
        return stepUntil(
            [&] {
                peak = std::max(peak, heroY());
                return heroTag() != HeroState::Jumping;
            },
            3 * kFramesPerSecond);
    }
};

TEST_F(Jump, AJumpRisesLandsStandsForThreeTenthsOfASecondAndWalksOn) {
    ASSERT_TRUE(play("walk.tmx"));
    const float startY = heroY();
    trigger(&HelloWorld::JumpAction);
    EXPECT_EQ(heroTag(), HeroState::Jumping);
    EXPECT_EQ(soundsPlayed("Sound/MC_nhay.ogg"), 1);
    EXPECT_FLOAT_EQ(hero()->takeOffHeight, startY - 76 / 2.0f);

    float peak = 0;
    ASSERT_TRUE(stepUntilLanded(peak));
    // 11.4 m/s up against 25 m/s² rises about 2.6 m, 83 pixels.
    EXPECT_GT(peak - startY, 70);
    EXPECT_LT(peak - startY, 90);
    EXPECT_EQ(heroTag(), HeroState::Stopped);
    EXPECT_EQ(velocity().x, 0);
    EXPECT_FALSE(hero()->canTakeIcon) << "no icon while he lands";
    EXPECT_FALSE(hero()->isDead);

    const float landedX = heroX();
    stepFrames(16);
    EXPECT_EQ(heroTag(), HeroState::Stopped) << "still standing just before 0.3 s";
    EXPECT_NEAR(heroX(), landedX, 0.5f);
    stepFrames(4);
    EXPECT_EQ(heroTag(), HeroState::Walking);
    EXPECT_TRUE(hero()->canTakeIcon);
    EXPECT_EQ(velocity().x * 32, 80);
    EXPECT_TRUE(facesRight());
}

TEST_F(Jump, AJumpToALowerStepIsSurvived) {
    ASSERT_TRUE(play("ledge-300.tmx"));
    ASSERT_TRUE(walkTo(480));
    trigger(&HelloWorld::JumpAction);
    float peak = 0;
    ASSERT_TRUE(stepUntilLanded(peak));
    EXPECT_FALSE(hero()->isDead);
    EXPECT_GT(heroX(), 600) << "landed on the floor past the step";
    // Where his feet were as he touched the floor: its top less the 6 pixels
    // his picture reaches below his circle.
    EXPECT_NEAR(hero()->landingHeight, kFloorTop - 6, 3);
    stepSeconds(1);
    EXPECT_EQ(heroTag(), HeroState::Walking);
}

TEST_F(Jump, AJumpOffAHighLedgeKillsAtTheLanding) {
    ASSERT_TRUE(play("ledge-1200.tmx"));
    ASSERT_TRUE(walkTo(480));
    trigger(&HelloWorld::JumpAction);
    ASSERT_TRUE(stepUntil([this] { return hero()->isDead; }, 5 * kFramesPerSecond));
    EXPECT_EQ(heroTag(), HeroState::Dead);
    EXPECT_LT(heroY(), kFloorTop + 100) << "he died on the floor, not in the air";
    EXPECT_TRUE(hero()->actionStack.empty());
}

TEST_F(Jump, ALandingTooFarBelowTheTakeOffKillsEvenAfterASlowFall) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::JumpAction);
    // As if he had taken off 300 pixels higher (3.9 hero heights): the fall
    // itself stays slow, only the drop is judged.
    hero()->takeOffHeight += 300;
    ASSERT_TRUE(stepUntil([this] { return heroTag() != HeroState::Jumping; }, 3 * kFramesPerSecond));
    EXPECT_TRUE(hero()->isDead);
    EXPECT_EQ(heroTag(), HeroState::Dead);
}

TEST_F(Jump, ALandingWithinThreeAndAHalfHeroHeightsIsSurvived) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::JumpAction);
    hero()->takeOffHeight += 3.5f * 76 - 10;
    ASSERT_TRUE(stepUntil([this] { return heroTag() != HeroState::Jumping; }, 3 * kFramesPerSecond));
    EXPECT_FALSE(hero()->isDead);
    EXPECT_EQ(heroTag(), HeroState::Stopped);
}

TEST_F(Jump, ADeadHeroDoesNotJump) {
    ASSERT_TRUE(play("walk.tmx"));
    hero()->isDead = true;
    const int tag = heroTag();
    scene_->JumpAction();
    EXPECT_EQ(heroTag(), tag);
    EXPECT_EQ(scene_->m_jumpCount, 0);
}

}  // namespace
