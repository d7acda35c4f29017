// The stop: the hero stands for eight seconds, counting down on the label
// over his head, then walks on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Label.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

// Each test plays the same level, triggers a stop and steps through the countdown, reading the
// hero's tag, his facing and the one label that follows him. The tag carries the state: it is
// StopCountdown while he stands, Walking when the count runs out, and any other tag set meanwhile
// ends the count.
class Stop : public HeroLevelFixture {
protected:
    engine::Label* label() const { return scene_->m_heroLabel; }
};

TEST_F(Stop, AStopCountsEightToOneOnTheHeroLabelThenHeWalksOn) {
    ASSERT_TRUE(play("walk.tmx"));
    ASSERT_NE(label(), nullptr);
    trigger(&HelloWorld::StaticStopAction);
    EXPECT_EQ(heroTag(), HeroState::StopCountdown);
    EXPECT_TRUE(label()->isVisible());

    // Read half-way through each second.
    stepSeconds(0.5f);
    // Samples at 0.5 s, 1.5 s and so on up to 7.5 s stay clear of the moments when the number
    // changes.
    std::vector<std::string> shown{label()->getString()};
    const float stoppedAt = heroX();
    for (int second = 1; second < 8; ++second) {
        stepSeconds(1);
        shown.push_back(label()->getString());
        EXPECT_TRUE(label()->isVisible());
        EXPECT_EQ(heroTag(), HeroState::StopCountdown);
        EXPECT_TRUE(facesRight()) << "standing still is no reason to turn";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_NEAR(heroX(), stoppedAt, 0.5f);

    stepSeconds(1);
    EXPECT_FALSE(label()->isVisible());
    EXPECT_EQ(heroTag(), HeroState::Walking);
    stepFrames(2);
    // Velocity is in metres a second and a metre is 32 points, so 80 points are 2.5 m.
    EXPECT_EQ(velocity().x * 32, 80);
}

TEST_F(Stop, AfterAStopHeWalksOnTheWayHeFaces) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::BackAction);
    stepFrames(2);
    trigger(&HelloWorld::StaticStopAction);
    stepSeconds(8.1f);
    EXPECT_EQ(heroTag(), HeroState::Walking);
    EXPECT_FALSE(facesRight());
    EXPECT_EQ(velocity().x * 32, -80);
}

TEST_F(Stop, TheLabelFollowsSeventyPixelsAboveTheHero) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::StaticStopAction);
    stepFrames(1);
    EXPECT_NEAR(label()->getPositionX(), heroX(), 0.5f);
    EXPECT_NEAR(label()->getPositionY(), heroY() + 70, 0.5f);
    stepSeconds(9);
    stepFrames(1);
    // Walking, he moves about 1.3 points a frame, so the tolerance is wider than while he stands.
    EXPECT_NEAR(label()->getPositionX(), heroX(), 3) << "and goes on following him";
}

TEST_F(Stop, AnAttackDuringTheCountdownStopsItAndHidesTheLabel) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::StaticStopAction);
    stepSeconds(3.5f);
    ASSERT_EQ(label()->getString(), "5");
    hero()->setTag(HeroState::Attacking);  // as an enemy being struck sets it
    stepFrames(1);
    EXPECT_FALSE(label()->isVisible());
    // More than the 4.5 s that were left, so a countdown still running would have changed the text
    // and set him walking.
    stepSeconds(7);
    EXPECT_EQ(label()->getString(), "5") << "the countdown stopped";
    EXPECT_EQ(heroTag(), HeroState::Attacking) << "and never walked him on";
}

TEST_F(Stop, TakingAnotherStopRestartsTheCountFromEight) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::StaticStopAction);
    stepSeconds(4.5f);
    trigger(&HelloWorld::StaticStopAction);
    EXPECT_EQ(label()->getString(), "8");
    // That is 12 s after the first stop, which would have ended at 8 s; a timer left over from it
    // would show here.
    stepSeconds(7.5f);
    EXPECT_EQ(label()->getString(), "1");
    EXPECT_EQ(heroTag(), HeroState::StopCountdown);
}

}  // namespace
