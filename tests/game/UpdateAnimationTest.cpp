// The play scene's animations of the hero: frames, pace, repeat and sounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/text/Label.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

// One animation of the table below. The numbers first and last are both included, so a row with 1
// and 8 has 8 pictures, and format must hold a single %d for them.
struct AnimationRow {
    const char* name;
    void (HelloWorld::*start)();
    const char* format;
    int first, last;
    float secondsPerFrame;
    bool forever;
    const char* sound;  // played as it starts, "" for none
};

class HeroAnimations : public HeroLevelFixture {
protected:
    // Builds the picture name a row expects: "Jump%d.png" with 11 gives "Jump11.png". The text is
    // cut at 63 characters, far more than the names here need.
    std::string frame(const char* format, int n) const {
        char text[64];
        std::snprintf(text, sizeof text, format, n);
        return text;
    }
};

TEST_F(HeroAnimations, EachShowsItsFramesAtItsPaceThenRepeatsOrStops) {
    const AnimationRow rows[] = {
        {"walk", &HelloWorld::WalkAnimation, "Walk%d.png", 1, 8, 0.1f, true, ""},
        {"run", &HelloWorld::RunAnimation, "Run%d.png", 1, 7, 0.1f, true, "Sound/MC_chay.ogg"},
        {"jump", &HelloWorld::JumpAnimation, "Jump%d.png", 1, 10, 0.1f, false, "Sound/MC_nhay.ogg"},
        {"landing", &HelloWorld::JumpFinishAnimation, "Jump%d.png", 11, 13, 0.1f, false, ""},
        {"climb", &HelloWorld::ClimbAnimation, "Climb%d.png", 1, 4, 0.3f, true, ""},
        {"dig", &HelloWorld::DigAnimation, "Dig%d.png", 1, 6, 0.1f, true, ""},
        {"drill", &HelloWorld::DrillAnimation, "Drill%d.png", 1, 10, 0.1f, true, ""},
        {"dead", &HelloWorld::DeadAnimation, "Dead%d.png", 4, 10, 0.1f, false, ""},
        {"umbrella opens", &HelloWorld::PrepareUmbrella, "Umbrella%d.png", 1, 4, 0.1f, false, ""},
        {"umbrella closes", &HelloWorld::EndUmbrella, "Umbrella%d.png", 8, 11, 0.1f, false, ""},
        {"claw wind-up", &HelloWorld::ClawPrepareAnimation, "Prepare%d.png", 1, 6, 0.1f, false, ""},
        {"claw first", &HelloWorld::ClawFirstAnimation, "First%d.png", 1, 3, 0.1f, false, ""},
        {"claw second", &HelloWorld::ClawSecondAnimation, "Second%d.png", 1, 3, 0.1f, false, ""},
        {"claw third", &HelloWorld::ClawThirdAnimation, "Third%d.png", 1, 3, 0.1f, false, ""},
        {"claw final", &HelloWorld::ClawFinalAnimation, "Third%d.png", 4, 7, 0.08f, false, ""},
    };
    ASSERT_TRUE(play("walk.tmx"));
    scene_->pause();  // the rules stay out of it; the hero's own actions run
    for (const AnimationRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one hero, so each starts with no action left from the row before and with
        // an empty sound log. Otherwise the counts of running actions and sounds below would
        // include earlier rows.
        hero()->stopAllActions();
        sandbox().audio.clearCalls();
        std::invoke(row.start, scene_);
        // The first picture is checked after one frame, once the started action has had a step to
        // run in.
        stepFrames(1);
        if (*row.sound) {
            EXPECT_EQ(soundsPlayed(row.sound), 1);
        }
        EXPECT_EQ(hero()->getResourceName(), frame(row.format, row.first));
        // For the walk this gives 8 pictures and a loop of 0.8 s. Stepping 0.75 s lands in the
        // middle of Walk8.png, and another 0.1 s passes the end. Checking half a picture away from
        // each change keeps rounding and the extra first frame from deciding the result.
        const int count = row.last - row.first + 1;
        const float loopSeconds = count * row.secondsPerFrame;
        // Half a picture before the end of one run, then half a picture after.
        stepSeconds(loopSeconds - row.secondsPerFrame / 2);
        EXPECT_EQ(hero()->getResourceName(), frame(row.format, row.last));
        stepSeconds(row.secondsPerFrame);
        if (row.forever) {
            EXPECT_EQ(hero()->getResourceName(), frame(row.format, row.first));
            // A repeating animation counts as one running action however many loops it has made.
            EXPECT_EQ(hero()->getNumberOfRunningActions(), 1u);
        } else {
            EXPECT_EQ(hero()->getResourceName(), frame(row.format, row.last));
            // A single run is removed when it ends and leaves its last picture showing.
            EXPECT_EQ(hero()->getNumberOfRunningActions(), 0u);
        }
    }
}

TEST_F(HeroAnimations, TheRunPlaysItsFootstepsAtTheStartOfEveryLoop) {
    ASSERT_TRUE(play("walk.tmx"));
    scene_->pause();
    hero()->stopAllActions();
    scene_->RunAnimation();
    stepFrames(1);
    EXPECT_EQ(soundsPlayed("Sound/MC_chay.ogg"), 1);
    // With the first frame this is still short of 0.7 s, so no second sound is due. The next 0.1 s
    // crosses 0.7 s, and the 0.7 s after that crosses 1.4 s, each adding one sound.
    stepSeconds(0.65f);  // one loop is 0.7 s
    EXPECT_EQ(soundsPlayed("Sound/MC_chay.ogg"), 1);
    stepSeconds(0.1f);
    EXPECT_EQ(soundsPlayed("Sound/MC_chay.ogg"), 2);
    stepSeconds(0.7f);
    EXPECT_EQ(soundsPlayed("Sound/MC_chay.ogg"), 3);
}

TEST_F(HeroAnimations, TheUmbrellaFallPlaysItsSoundAndThreePictures) {
    ASSERT_TRUE(play("walk.tmx"));
    scene_->pause();
    hero()->stopAllActions();
    scene_->FallingWithUmbrella(0);
    // Checked before any frame is stepped: the call itself plays the sound, not a later action.
    EXPECT_EQ(soundsPlayed("Sound/MC_bung_du.ogg"), 1);
    stepFrames(1);
    EXPECT_EQ(hero()->getResourceName(), "Umbrella5.png");
    // By now the three pictures, 5 to 7, have run through once, so the last one stays and no
    // action is left.
    stepSeconds(0.35f);
    EXPECT_EQ(hero()->getResourceName(), "Umbrella7.png");
    EXPECT_EQ(hero()->getNumberOfRunningActions(), 0u);
}

TEST_F(HeroAnimations, TheDrillFirstFitsHisCircleToHalfHisWidth) {
    ASSERT_TRUE(play("walk.tmx"));
    scene_->pause();
    b2Shape* circle = scene_->m_heroFixture->GetShape();
    // A radius the call could not leave behind by chance, so the check below proves that it was
    // set.
    circle->m_radius = 2.0f;
    scene_->DrillAnimation();
    // Half of 64 pixels is 32, and at 32 pixels to the metre the radius becomes 1.0.
    EXPECT_FLOAT_EQ(circle->m_radius, 64 / 2 / 32.0f);
}

TEST_F(HeroAnimations, TheClimbInterruptsAStopCountdown) {
    ASSERT_TRUE(play("walk.tmx"));
    // The scene is not paused in this test, so a countdown that survived the climb would go on
    // changing the label.
    trigger(&HelloWorld::StaticStopAction);
    ASSERT_TRUE(scene_->m_heroLabel->isVisible());
    scene_->ClimbAnimation();
    EXPECT_FALSE(scene_->m_heroLabel->isVisible());
    // Hiding the label is not enough: after three seconds its text must still be the starting "8".
    stepSeconds(3);
    EXPECT_EQ(scene_->m_heroLabel->getString(), "8") << "the countdown no longer runs";
}

}  // namespace
