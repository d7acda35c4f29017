// The five traps on small maps: who they kill and when, what a shield
// changes, and the quirk that poison and spears act on a hero already dead.
#include <gtest/gtest.h>

#include <vector>

#include "GunTrap.h"
#include "HeavyTrap.h"
#include "Mine.h"
#include "PoisonTrap.h"
#include "SpearTrap.h"
#include "fixtures/traps/TrapLevelFixture.h"

namespace {

// Most tests load a map with one trap, put the hero in or out of its reach and step the level at
// 60 frames a second until the trap acts; the contact rules of poison and spears are also tested
// on bare objects without a level. A kill shows in three places, the hero's tag, his isDead flag
// and the trap's own HasKilled, and the traps differ in how soon the flag follows the tag. Loading
// another map within a test starts over with a new hero and new traps, so they have to be looked
// up again.
class Traps : public TrapLevelFixture {};

// ---------------------------------------------------------------- mine

struct MineCase {
    bool shielded;
    bool survives;
};

TEST_F(Traps, AMineExplodesOnceAndIsGoneAShieldTakesTheBlastOtherwiseItKills) {
    for (const MineCase c : {MineCase{false, false}, MineCase{true, true}}) {
        SCOPED_TRACE(c.shielded ? "shielded" : "unshielded");
        ASSERT_TRUE(playTraps("mine.tmx"));
        Mine* mine = find<Mine>();
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(mine->getMineSprite(), nullptr);
        if (c.shielded) shield();
        ASSERT_TRUE(stepUntil([&] { return mine->HasExploded(); }, 10 * kFramesPerSecond));
        // Within 50 points of the mine.
        EXPECT_LE(hero()->getPosition().distance(engine::Vec2(600, 230)), 50.0f + 2.0f);
        EXPECT_EQ(soundsPlayed("Sound/boom_no.ogg"), 1);
        // The mine sets the dead flag on the very frame it explodes, with no delay as after
        // poison.
        EXPECT_EQ(hero()->isDead, !c.survives);
        stepSeconds(0.2f);
        EXPECT_EQ(mine->getMineSprite(), nullptr) << "the mine is gone for good";
        EXPECT_FALSE(hero()->isShielded);
        EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Defence));
        if (c.survives) {
            const float x = heroX();
            stepSeconds(1);
            // At 80 points a second he covers about 80; 60 leaves room for getting under way.
            EXPECT_GT(heroX(), x + 60) << "he walks on";
        } else {
            EXPECT_EQ(heroTag(), HeroState::Dead);
        }
        // Counted again after the survivor has walked on, so a second blast would show.
        EXPECT_EQ(soundsPlayed("Sound/boom_no.ogg"), 1);
    }
}

TEST_F(Traps, AMineLeavesADeadHeroAlone) {
    ASSERT_TRUE(playTraps("mine.tmx"));
    hero()->isDead = true;  // killed by something else, still sliding on
    stepSeconds(6);
    // The mine looks at the isDead flag, so a hero whose flag is set passes without setting it
    // off.
    EXPECT_FALSE(find<Mine>()->HasExploded());
    EXPECT_NE(find<Mine>()->getMineSprite(), nullptr);
}

// ---------------------------------------------------------------- heavy trap

struct ReachCase {
    float x;
    bool killed;
};

TEST_F(Traps, TheHeavyWeightKillsWithin70PointsSidewaysRaisedOrNotShieldOrNot) {
    // The weight hangs at x 595: the hero is killed strictly inside 525..665.
    for (const ReachCase c : {ReachCase{595, true}, ReachCase{660, true}, ReachCase{532, true},
                              ReachCase{668, false}, ReachCase{520, false}}) {
        SCOPED_TRACE(c.x);
        ASSERT_TRUE(playTraps("heavy.tmx"));
        HeavyTrap* trap = find<HeavyTrap>();
        ASSERT_NE(trap, nullptr);
        EXPECT_NEAR(trap->getWeight()->getPositionX(), 595, 0.01f);
        shield();
        standAt(c.x);
        // Far shorter than the 5.1 s between slams, so the kill cannot depend on the weight coming
        // down.
        stepSeconds(0.5f);
        EXPECT_EQ(hero()->isDead, c.killed);
        EXPECT_EQ(heroTag() == HeroState::Dead, c.killed);
        EXPECT_EQ(trap->HasKilled(), c.killed);
    }
}

TEST_F(Traps, TheWeightSlamsEvery5Point1SecondsWithItsSound) {
    ASSERT_TRUE(playTraps("heavy.tmx"));
    standAt(200);  // out of reach for the whole run
    HeavyTrap* trap = find<HeavyTrap>();
    const float weightHeight = trap->getWeight()->getBoundingBox().size.height;
    EXPECT_NEAR(weightHeight, 84 * 1.2f, 0.01f);
    float lowest = trap->getWeight()->getPositionY(), highest = lowest;
    // 11 s hold two slams 5.1 s apart but not a third.
    for (int frame = 0; frame < 11 * kFramesPerSecond; ++frame) {
        stepFrames(1);
        lowest = std::min(lowest, trap->getWeight()->getPositionY());
        highest = std::max(highest, trap->getWeight()->getPositionY());
    }
    // The weight travels 0.8 of its own height: 0.8 x 100.8 is about 80.6 points.
    EXPECT_NEAR(highest - lowest, 0.8f * weightHeight, 1.0f);
    EXPECT_EQ(soundsPlayed("Sound/ban_dinh_dap_xuong.ogg"), 2);
}

// ---------------------------------------------------------------- poison

TEST_F(Traps, PoisonHarmsOnlyInThe1Point5SecondsAfterEachPuff) {
    ASSERT_TRUE(playTraps("poison.tmx"));
    PoisonTrap* vent = find<PoisonTrap>();
    ASSERT_NE(vent, nullptr);
    shield();
    standAt(300);
    // Wait for a puff to end, then stand in the cloud's place.
    ASSERT_TRUE(stepUntil([&] { return vent->IsSpraying(); }, 5 * kFramesPerSecond));
    // Waiting for the end of a puff gives a known starting point, so the hero steps into the
    // cloud's place just as the harmless stretch begins.
    ASSERT_TRUE(stepUntil([&] { return !vent->IsSpraying(); }, 2 * kFramesPerSecond));
    standAt(600);
    EXPECT_NEAR(vent->getCloud()->getPositionY(), 220, 0.01f);
    stepSeconds(2.3f);  // 2.5 s of the 4 s without poison
    EXPECT_FALSE(hero()->isDead);
    EXPECT_NE(heroTag(), HeroState::Dead);
    ASSERT_TRUE(stepUntil([&] { return vent->IsSpraying(); }, kFramesPerSecond));
    // One sound for each puff: the one waited out above and this one.
    EXPECT_EQ(soundsPlayed("Sound/tieng_khoi_doc_phun.ogg"), 2);
    stepSeconds(0.1f);
    // Poison marks him Dead and stops him taking icons straight away, while isDead still lags
    // behind; check the tag to learn that he has been caught.
    EXPECT_EQ(heroTag(), HeroState::Dead) << "the shield does not help";
    EXPECT_FALSE(hero()->canTakeIcon);
    EXPECT_FALSE(hero()->isDead) << "the dead flag comes 0.5 s later";
    stepSeconds(0.5f);
    EXPECT_TRUE(hero()->isDead);
    EXPECT_TRUE(vent->HasKilled());
}

TEST_F(Traps, TheCloudHarmsFrom0To100PointsAboveItAndWithin40Beside) {
    MainCharacter* h = MainCharacter::Create();
    engine::Node* layer = engine::Node::create();
    PoisonTrap* vent = PoisonTrap::create();
    vent->setPosition(600, 200);
    vent->setWorldLayer(layer);
    vent->setHero(h);
    EXPECT_FALSE(vent->CheckContactWithMC(engine::Vec2(600, 250))) << "no cloud before the first puff";
    // Starts a puff by hand, as no level runs the trap's timers here. The cloud sits 20 points
    // above the vent.
    vent->ExplosionAnimation(0);  // the cloud at (600, 220)
    struct Case {
        float x, y;
        bool harmed;
    };
    // All the limits are exclusive: x must be less than 40 from 600, so 639 counts and 640 does
    // not, and y must lie between 220 and 320, so 221 and 319 count while 220 and 320 do not.
    for (const Case c : {Case{600, 250, true}, Case{639, 221, true}, Case{561, 319, true}, Case{640, 250, false},
                         Case{560, 250, false}, Case{600, 220, false}, Case{600, 320, false}, Case{600, 210, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(vent->CheckContactWithMC(engine::Vec2(c.x, c.y)), c.harmed);
    }
    // Ends the puff, after which the point that was harmful above no longer is.
    vent->ChangeStatusOfTrap();
    EXPECT_FALSE(vent->CheckContactWithMC(engine::Vec2(600, 250)));
}

TEST_F(Traps, PoisonAndSpearsActOnAHeroAlreadyDeadTheOthersLeaveHimAlone) {
    // A dead hero ends the level 0.7 s later; each trap has that long.
    ASSERT_TRUE(playTraps("poison.tmx"));
    PoisonTrap* vent = find<PoisonTrap>();
    standAt(300);
    ASSERT_TRUE(stepUntil([&] { return vent->IsSpraying(); }, 5 * kFramesPerSecond));
    standAt(600);
    stepSeconds(3.6f);
    hero()->isDead = true;  // killed by something else where he stands
    ASSERT_TRUE(stepUntil([&] { return vent->HasKilled(); }, kFramesPerSecond));
    EXPECT_EQ(heroTag(), HeroState::Dead);

    ASSERT_TRUE(playTraps("spear.tmx"));
    standAt(400);
    hero()->isDead = true;
    // The tag is set back to Walking so that the Dead tag checked below can only come from the
    // spears.
    hero()->setTag(HeroState::Walking);
    standAt(600);
    stepFrames(3);  // his picture follows his body
    EXPECT_TRUE(find<SpearTrap>()->HasKilled());
    EXPECT_EQ(heroTag(), HeroState::Dead);

    ASSERT_TRUE(playTraps("heavy.tmx"));
    standAt(400);
    hero()->isDead = true;
    standAt(595);
    stepSeconds(0.5f);
    // At 595 he stands right under the weight, so only his isDead flag keeps the trap from
    // claiming him.
    EXPECT_FALSE(find<HeavyTrap>()->HasKilled());
    EXPECT_NE(heroTag(), HeroState::Dead);
}

// ---------------------------------------------------------------- gun

TEST_F(Traps, TheGunFiresEvery3SecondsInTheTutorialWorldAnd2Elsewhere) {
    struct Case {
        int world;
        // In frames: 180 are 3 s and 120 are 2 s.
        int framesBetweenShots;
    };
    for (const Case c : {Case{0, 180}, Case{1, 120}, Case{3, 120}}) {
        SCOPED_TRACE(c.world);
        ASSERT_TRUE(playTraps("gun.tmx", c.world));
        // The gun stands at 1200 and fires left, so no ball comes his way and the level runs on
        // undisturbed.
        standAt(1600);  // behind the gun
        std::vector<int> shots;
        for (int frame = 0; frame < 7 * kFramesPerSecond && shots.size() < 2; ++frame) {
            stepFrames(1);
            // A shot is noticed by its sound and noted by frame; the difference of two frames
            // leaves out the wait before the first.
            if (soundsPlayed("Sound/khi_canon_ban.ogg") > static_cast<int>(shots.size())) shots.push_back(frame);
        }
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_EQ(shots[1] - shots[0], c.framesBetweenShots);
    }
}

TEST_F(Traps, ABallFliesLeftAt1000PointsASecondAndLeavesAfter4Seconds) {
    ASSERT_TRUE(playTraps("gun.tmx"));
    GunTrap* gun = find<GunTrap>();
    ASSERT_NE(gun, nullptr);
    standAt(1600);
    // As with the shooters, entry 0 is not a ball in flight, so size 2 means that the first ball
    // is out.
    ASSERT_TRUE(stepUntil([&] { return gun->getBalls().size() == 2; }, 3 * kFramesPerSecond));
    engine::Sprite* ball = gun->getBalls().at(1);
    // Keeps the ball readable after the gun and the layer have let it go.
    ball->retain();
    // It leaves 100 points ahead of the barrel (at 1200, 270 - 0.2 x 90).
    EXPECT_NEAR(ball->getPositionX(), 1100, 20);
    EXPECT_NEAR(ball->getPositionY(), 252, 0.01f);
    const float x = ball->getPositionX();
    stepSeconds(1);
    EXPECT_NEAR(x - ball->getPositionX(), 1000, 20);
    stepSeconds(3.1f);
    EXPECT_EQ(ball->getParent(), nullptr);
    // By now the gun has fired again, so the list is searched for this one ball and its size is
    // not compared.
    for (size_t i = 1; i < gun->getBalls().size(); ++i) EXPECT_NE(gun->getBalls().at(i), ball);
    ball->release();
}

TEST_F(Traps, ABallBurstsOnTheFirstPlatformItEnters) {
    ASSERT_TRUE(playTraps("gun-pillar.tmx"));
    GunTrap* gun = find<GunTrap>();
    standAt(900);  // behind the pillar
    ASSERT_TRUE(stepUntil([&] { return gun->getBalls().size() == 2; }, 3 * kFramesPerSecond));
    engine::Sprite* ball = gun->getBalls().at(1);
    ball->retain();
    ASSERT_TRUE(stepUntil([&] { return ball->getParent() == nullptr; }, kFramesPerSecond / 2));
    EXPECT_GE(ball->getPositionX(), 1000 - 1) << "it burst at the pillar, not before";
    // Flying left, the ball meets the pillar's right edge at 1050 first; the 17 points are one
    // frame of flight.
    EXPECT_LE(ball->getPositionX(), 1050 + 17);
    EXPECT_EQ(gun->getBalls().size(), 1u);
    EXPECT_FALSE(hero()->isDead);
    ball->release();
}

TEST_F(Traps, AShieldTakesOneBallTheNextKillsAndTheGunStops) {
    ASSERT_TRUE(playTraps("gun.tmx"));
    GunTrap* gun = find<GunTrap>();
    shield();
    standAt(700);
    ASSERT_TRUE(stepUntil([&] { return gun->getBalls().size() == 2; }, 3 * kFramesPerSecond));
    ASSERT_TRUE(stepUntil([&] { return gun->getBalls().size() == 1; }, kFramesPerSecond));
    EXPECT_FALSE(hero()->isDead);
    EXPECT_TRUE(hero()->isShielded);
    // Four frames are about 0.067 s, just past the 0.05 s; the three below make seven, about 0.117
    // s and just past 0.1 s.
    stepFrames(4);  // 0.05 s: the defence action goes
    EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Defence));
    EXPECT_TRUE(hero()->isShielded);
    stepFrames(3);  // 0.1 s: the flag goes
    EXPECT_FALSE(hero()->isShielded);

    // Without a stop he would walk on from his place; the eight seconds outlast the 3 s allowed
    // for the next ball.
    trigger(&HelloWorld::StaticStopAction);  // stand on
    ASSERT_TRUE(stepUntil([&] { return hero()->isDead; }, 3 * kFramesPerSecond));
    EXPECT_EQ(heroTag(), HeroState::Dead);
    stepSeconds(0.2f);
    EXPECT_TRUE(gun->HasKilled());
    const int shots = soundsPlayed("Sound/khi_canon_ban.ogg");
    // 5 s are longer than either firing interval, so a gun still at work would be heard.
    stepSeconds(5);
    EXPECT_EQ(soundsPlayed("Sound/khi_canon_ban.ogg"), shots) << "the gun fires no more";
}

TEST_F(Traps, ABarrelTurnedClockwiseFromLeftAimsUpward) {
    // Rotation 90: the barrel that aims left at 0 aims up; so does the ball.
    preloadArt();
    engine::Node* layer = engine::Node::create();
    GunTrap* gun = GunTrap::create(layer, 1000, 500, 90);
    // Fires the first ball at once, without waiting for an interval.
    gun->ActiveTrap();
    ASSERT_EQ(gun->getBalls().size(), 2u);
    const engine::Vec2 barrel = gun->getBarrel()->getPosition();
    const engine::Vec2 ball = gun->getBalls().at(1)->getPosition();
    EXPECT_NEAR(ball.x, barrel.x, 0.01f);
    // The ball starts 100 points from the barrel along its aim: to the left at rotation 0, as from
    // 1200 to 1100 above, and straight up at 90.
    EXPECT_NEAR(ball.y, barrel.y + 100, 0.01f);
}

// ---------------------------------------------------------------- spears

TEST_F(Traps, SpearsKillAtOnceStrictlyInsideTheirZoneShieldOrNot) {
    ASSERT_TRUE(playTraps("spear.tmx"));
    shield();
    ASSERT_TRUE(stepUntil([&] { return hero()->isDead; }, 5 * kFramesPerSecond));
    EXPECT_GT(heroX(), 550);
    // He moves about 1.3 points a frame, so a kill on the first frame inside finds him before 552.
    // Both the flag and the tag are set by then; spears have no delay.
    EXPECT_LT(heroX(), 552) << "the first frame past the left edge";
    EXPECT_EQ(heroTag(), HeroState::Dead);
    EXPECT_TRUE(find<SpearTrap>()->HasKilled());
}

TEST_F(Traps, TheSpearZonesEdgesAndItsFloorHoldNoOne) {
    MainCharacter* h = MainCharacter::Create();
    struct Case {
        // The width is spread evenly about the trap's x: 100 at 600 gives 550 to 650.
        float width, x, y;
        bool hit;
    };
    // Zone at (600, 200): edges 550 and 650, heights strictly between 200 and 264.
    for (const Case c : {Case{100, 551, 232, true}, Case{100, 649, 263, true}, Case{100, 550, 232, false},
                         Case{100, 650, 232, false}, Case{100, 600, 200, false}, Case{100, 600, 264, false},
                         Case{0, 600, 232, false}, Case{-50, 600, 232, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << ": " << c.x << ", " << c.y);
        SpearTrap* trap = SpearTrap::create(h, engine::Vec2(600, 200), c.width);
        // The check reads the hero's position when it is called, so he can be placed by hand
        // without a level.
        h->setPosition(c.x, c.y);
        EXPECT_EQ(trap->CheckHitTrap(), c.hit);
    }
}

}  // namespace
