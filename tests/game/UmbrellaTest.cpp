// The umbrella: carried until a marked edge, opened there, closed at the
// landing.
#include <gtest/gtest.h>

#include "GameDataLocal.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

// Plays the umbrella through real falls: trigger the action, let the hero walk to an edge, then
// watch his state, speed and gravity until he stands again. Carrying and opening are separate
// stages, and only a marked edge leads from the first to the second. The tests wait on conditions
// with a frame limit, then step short fixed times to check what follows. The two heights are the
// tops of the floor and the ledge in pixels, and most maps here are measured against them.
constexpr float kFloorTop = 200;
constexpr float kLedgeTop = 1200;

class Umbrella : public HeroLevelFixture {
protected:
    // This turns true up to 100 pixels above the floor's top, so he may still be falling, and the
    // tests step some more time before judging the outcome. Death counts too, so that a fatal fall
    // ends the wait.
    bool landed() { return heroY() < kFloorTop + 100 || hero()->isDead; }
};

struct EdgeRow {
    const char* map;
    bool right;  // the marked end is the ledge's right one
};

TEST_F(Umbrella, AtAMarkedEdgeItOpensCarriesHimDownSafelyAndCloses) {
    const EdgeRow rows[] = {{"umbrella-edge.tmx", true}, {"umbrella-left.tmx", false}};
    for (const EdgeRow& row : rows) {
        SCOPED_TRACE(row.map);
        // Each row needs a fresh scene. The framework has already called SetUp once and will call
        // TearDown after the body, so the pair runs in this order to keep the calls balanced.
        TearDown();
        SetUp();
        ASSERT_TRUE(play(row.map));
        trigger(&HelloWorld::UmbrellaAction);
        EXPECT_EQ(hero()->actionStack, std::vector<int>{StackAction::Umbrella});
        EXPECT_EQ(heroTag(), HeroState::Walking) << "carrying it changes nothing yet";

        ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Umbrella; }, 30 * kFramesPerSecond));
        EXPECT_EQ(facesRight(), row.right);
        // Speeds are in physics units of 32 pixels, so he drifts at 1.25 * 32 = 40 pixels a
        // second, half his walking speed of 80, towards the side he faces.
        EXPECT_EQ(velocity().x, row.right ? 1.25f : -1.25f);
        EXPECT_EQ(velocity().y, 4);
        // Gravity is 1.5 while the umbrella is open and must return to 5 at the landing, or his
        // later jumps and falls would stay slow.
        EXPECT_EQ(scene_->getHeroBody()->GetGravityScale(), 1.5f);
        EXPECT_FALSE(hero()->canTakeIcon);
        EXPECT_FLOAT_EQ(hero()->takeOffHeight, kLedgeTop);
        EXPECT_EQ(soundsPlayed("Sound/MC_bung_du.ogg"), 0);
        stepSeconds(0.6f);
        EXPECT_EQ(soundsPlayed("Sound/MC_bung_du.ogg"), 1) << "the falling picture 0.4 s after opening";

        ASSERT_TRUE(stepUntil([this] { return heroTag() != HeroState::Umbrella; }, 10 * kFramesPerSecond));
        EXPECT_FALSE(hero()->isDead);
        EXPECT_EQ(heroTag(), HeroState::Stopped);
        EXPECT_EQ(scene_->getHeroBody()->GetGravityScale(), 5);
        EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Umbrella));
        EXPECT_EQ(soundsPlayed("Sound/MC_dap_xuong_bang_du.ogg"), 1);
        EXPECT_FLOAT_EQ(hero()->landingHeight, kFloorTop);
        // The take-off height follows him down to the floor. Were it left at 1200, the next fall
        // would be measured from the ledge he has already left.
        EXPECT_FLOAT_EQ(hero()->takeOffHeight, kFloorTop);

        // 0.35 s is before the 0.45 s mark, and the further 0.2 s brings the total to 0.55 s, past
        // it.
        stepSeconds(0.35f);
        EXPECT_EQ(heroTag(), HeroState::Stopped) << "he walks on 0.45 s after the landing";
        stepSeconds(0.2f);
        EXPECT_EQ(heroTag(), HeroState::Walking);
        EXPECT_EQ(velocity().x * 32, row.right ? 80 : -80);
        EXPECT_FALSE(GameDataLocal::sharedGameDataLocal()->IsGameOver());
    }
}

TEST_F(Umbrella, AtAnUnmarkedEdgeItStaysClosedAndIsStillCarriedAfterTheFall) {
    ASSERT_TRUE(play("ledge-1200.tmx"));
    trigger(&HelloWorld::UmbrellaAction);
    bool opened = false;
    ASSERT_TRUE(walkTo(640));
    ASSERT_TRUE(stepUntil(
        [&] {
            // The flag is latched on every frame, so an umbrella that opened briefly and closed
            // again before the floor would still be caught.
            opened = opened || heroTag() == HeroState::Umbrella;
            return landed();
        },
        5 * kFramesPerSecond));
    EXPECT_FALSE(opened);
    EXPECT_EQ(scene_->getHeroBody()->GetGravityScale(), 5);
    // An unopened umbrella is not used up, unlike the one that carried him down in the test above.
    EXPECT_TRUE(hero()->CheckActionAvailable(StackAction::Umbrella));
    // Carrying the umbrella, the fast fall is not fatal.
    stepSeconds(1);
    EXPECT_FALSE(hero()->isDead);
    EXPECT_EQ(heroTag(), HeroState::Walking);
}

TEST_F(Umbrella, WithoutTheUmbrellaAMarkedEdgeIsAnOrdinaryFatalFall) {
    ASSERT_TRUE(play("umbrella-edge.tmx"));
    ASSERT_TRUE(walkTo(640));
    ASSERT_TRUE(stepUntil([this] { return landed(); }, 5 * kFramesPerSecond));
    stepSeconds(0.5f);
    EXPECT_TRUE(hero()->isDead);
    EXPECT_EQ(heroTag(), HeroState::Dead);
    // The sound is counted over the fall and the half second after it, so a death handled again on
    // a later frame would make this 2.
    EXPECT_EQ(soundsPlayed("Sound/MC_bi_chet.ogg"), 1) << "once, when the fall became too fast";
}

TEST_F(Umbrella, AfterASurvivableDropFromAMarkedEdgeTheNextTakeOffIsTheLanding) {
    // A teleport moving him ends the edge fall; an ordinary landing keeps it.
    for (bool teleporting : {false, true}) {
        SCOPED_TRACE(teleporting ? "teleporting" : "walking");
        TearDown();
        SetUp();
        ASSERT_TRUE(play("umbrella-low.tmx"));
        // Walking to 640 brings him to the edge, where the fall is flagged and the take-off height
        // is the top he leaves, 400. The drop to 200 is short enough to survive without an
        // umbrella.
        ASSERT_TRUE(walkTo(640));
        EXPECT_TRUE(scene_->m_edgeFall);
        EXPECT_FLOAT_EQ(hero()->takeOffHeight, 400);
        hero()->isTeleporting = teleporting;
        // The landing height is set at touchdown, so waiting for it checks the flag at the landing
        // itself and not some time later.
        ASSERT_TRUE(stepUntil([this] { return hero()->landingHeight == kFloorTop; }, 3 * kFramesPerSecond));
        EXPECT_FLOAT_EQ(hero()->takeOffHeight, kFloorTop);
        EXPECT_EQ(scene_->m_edgeFall, !teleporting);
        stepSeconds(1);
        EXPECT_FALSE(hero()->isDead);
        EXPECT_EQ(heroTag(), HeroState::Walking);
    }
}

TEST_F(Umbrella, TheUmbrellaIsCarriedOnlyOnce) {
    ASSERT_TRUE(play("umbrella-edge.tmx"));
    trigger(&HelloWorld::UmbrellaAction);
    trigger(&HelloWorld::UmbrellaAction);
    // Comparing the whole stack catches a second entry, which would leave him an umbrella after
    // the first had been used.
    EXPECT_EQ(hero()->actionStack, std::vector<int>{StackAction::Umbrella});
}

}  // namespace

TEST_F(Umbrella, ItClosesOnATopAtTheTakeOffHeightAndHeWalksOnWithIcons) {
    // 60 pixels over to a second ledge as high as the first: he never lands
    // lower than he took off, and still stands on a top.
    ASSERT_TRUE(play("umbrella-same-height.tmx"));
    trigger(&HelloWorld::UmbrellaAction);
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Umbrella; }, 30 * kFramesPerSecond));
    ASSERT_TRUE(stepUntil([this] { return heroTag() != HeroState::Umbrella; }, 5 * kFramesPerSecond))
        << "the umbrella stayed open at x " << heroX() << ", y " << heroY();
    EXPECT_EQ(heroTag(), HeroState::Stopped);
    // Being past 660 shows that he crossed towards the second ledge and did not close the umbrella
    // back on the first.
    EXPECT_GT(heroX(), 660);
    // His position is his middle, 32 pixels above the surface he stands on, with 8 pixels of
    // tolerance.
    EXPECT_NEAR(heroY(), kLedgeTop + 32, 8);
    EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Umbrella));
    EXPECT_EQ(scene_->getHeroBody()->GetGravityScale(), 5);
    stepSeconds(0.6f);
    EXPECT_EQ(heroTag(), HeroState::Walking);
    EXPECT_TRUE(hero()->canTakeIcon) << "he can take icons again";
    // The count so far serves as the baseline, because what matters is that no further picture,
    // and so no further sound, follows the landing.
    const int fallingPictures = soundsPlayed("Sound/MC_bung_du.ogg");
    stepSeconds(1);
    EXPECT_EQ(soundsPlayed("Sound/MC_bung_du.ogg"), fallingPictures) << "no falling picture after the landing";
    EXPECT_EQ(velocity().x * 32, 80);
}

TEST_F(Umbrella, BrushingAWallsFaceOnTheWayDownKeepsItOpenAndHeLandsSafely) {
    ASSERT_TRUE(play("umbrella-wall.tmx"));
    trigger(&HelloWorld::UmbrellaAction);
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Umbrella; }, 30 * kFramesPerSecond));
    bool touchedTheWall = false;
    ASSERT_TRUE(stepUntil(
        [&] {
            // His right side is 32 pixels from his middle, so contact is noted once it reaches
            // 679. Without this check the test could pass on a map where he never meets the wall.
            touchedTheWall = touchedTheWall || heroX() + 32 >= 679;
            return heroTag() != HeroState::Umbrella;
        },
        15 * kFramesPerSecond));
    EXPECT_TRUE(touchedTheWall) << "the fixture's wall is in the way of the fall";
    // Standing on the floor puts his middle near 200 + 32 = 232, below the limit of 260. Had the
    // wall's face closed the umbrella, the state would have changed higher up and failed here.
    EXPECT_LT(heroY(), kFloorTop + 60) << "it stayed open down to the floor";
    EXPECT_EQ(heroTag(), HeroState::Stopped);
    stepSeconds(1);
    EXPECT_FALSE(hero()->isDead);
    EXPECT_FALSE(GameDataLocal::sharedGameDataLocal()->IsGameOver());
}
