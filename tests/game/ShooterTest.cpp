// The shooters and their projectiles: a fixed facing, the line of fire on
// their level, the shot delay and the reload, what each kind fires and how
// fast, a projectile bursting on a platform or on the hero, the shield taking
// one hit, the touch within 2 m, the hero's strike, projectiles that outlive
// their shooter, and projectiles that end their flight unseen.
#include <gtest/gtest.h>

#include <string>

#include "GameDataLocal.h"
#include "LevelHooks.h"
#include "LevelHostBridge.h"
#include "engine/particles/ParticleSystem.h"
#include "fixtures/enemies/EnemyLevelFixture.h"

namespace {

// The tests put one or two enemies on a small level and step it frame by frame at 60 frames a
// second, so each delay can be pinned to an exact frame. A shot is followed from the shooting flag
// and its sound, through the shot delay, to a projectile that joins the shooter's list, and on to
// its end at a wall, at the hero or at full range. A hit unfolds in stages too: the hero's tag
// turns Dead first, his isDead flag follows some frames later, and then the shooter takes its win
// pose. Loops over several kinds rebuild the fixture for each row, since sounds, bursts and the
// hero's state carry over within a level.
constexpr const char* kShotSound = "Sound/khi_enemy_ban.ogg";
constexpr const char* kBurst = "Animation/Enemy_World_1/Explosion.plist";

class Shooters : public EnemyLevelFixture {
protected:
    // Counts the bursts attached to the world layer at the moment of the call, not the total so
    // far. The file name has to be compared because the projectile of type 3 is a particle system
    // on the same layer.
    int bursts() const {
        int n = 0;
        for (engine::Node* child : scene_->getWorldLayer()->getChildren()) {
            auto* system = dynamic_cast<engine::ParticleSystem*>(child);
            if (system && system->getFileName() == kBurst) ++n;
        }
        return n;
    }
    // Slot 0 of the list is not a projectile in flight, so the count is one less than the size and
    // projectile() starts at 1. The list must hold that entry: the subtraction is unsigned and
    // would wrap on an empty list.
    size_t inFlight() const { return shooter()->projectiles.size() - 1; }
    engine::Node* projectile(size_t i = 1) const { return shooter()->projectiles.at(i); }
};

struct ShotRow {
    int type;
    // At 60 frames a second, 18 frames are 0.3 s and 12 are 0.2 s.
    int shotDelayFrames;
    // An arrow takes 5 s, which gives 400; the rock takes 3 s, which gives about 667.
    float pointsPerSecond;   // 2000 points over the flight time
    const char* look;        // a frame name, or a particle file
};

TEST_F(Shooters, AShooterFacingLeftFiresItsKindsProjectileAfterItsShotDelayAlongItsFacing) {
    const ShotRow rows[] = {{6, 18, 400, "ArcherArrow.png"},
                            {8, 18, 400, "ArcherArrow.png"},
                            {11, 18, 2000.0f / 3, "Rock.png"},
                            {3, 12, 400, "Animation/Enemy_World_1/Bullet_1.plist"}};
    for (const ShotRow& row : rows) {
        SCOPED_TRACE(EnemyKind::ForType(row.type)->name);
        // gtest has already set the fixture up once, so each row first tears that down and builds
        // a fresh level. The last SetUp is matched by gtest's own TearDown.
        TearDown();
        SetUp();
        // The last value of the spawn entry is the facing: false is left, towards the hero.
        ASSERT_TRUE(playWith({{row.type, 1500, 0, 0, false}}));
        ShooterEnemy* s = shooter();
        EXPECT_FALSE(s->FacesRight());
        const int frames = framesUntil([&] { return s->shooting; }, 20 * kFramesPerSecond);
        ASSERT_GE(frames, 0);
        EXPECT_LE(s->picture->getPositionX() - heroX(), 15 * 32) << "the hero came within 15 m";
        // The lower bound shows that the shot starts on the first frame in range. Walking at 80
        // points a second he covers about 1.3 points a frame, so he cannot be 2 points past the
        // 480 mark yet.
        EXPECT_GT(s->picture->getPositionX() - heroX(), 15 * 32 - 2);
        EXPECT_EQ(s->picture->getTag(), 11);
        EXPECT_EQ(soundsPlayed(kShotSound), 1);
        // One frame short of the delay nothing may be flying; the next frame must bring the
        // projectile.
        stepFrames(row.shotDelayFrames - 1);
        EXPECT_EQ(inFlight(), 0u);
        stepFrames(1);
        ASSERT_EQ(inFlight(), 1u);
        engine::Node* p = projectile();
        EXPECT_EQ(p->getParent(), scene_->getWorldLayer());
        EXPECT_EQ(p->getLocalZOrder(), 1400);
        if (auto* bolt = dynamic_cast<engine::ParticleSystem*>(p)) {
            EXPECT_EQ(bolt->getFileName(), row.look);
            EXPECT_FLOAT_EQ(bolt->getScale(), 0.1f);
        } else {
            auto* sprite = dynamic_cast<engine::Sprite*>(p);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getResourceName(), row.look);
            // The rock, type 11, is left out because only the arrows are checked for mirroring;
            // the negative scale turns the picture to the left.
            if (row.type != 11) {
                EXPECT_FLOAT_EQ(sprite->getScaleX(), -0.3f) << "an arrow flying left";
            }
        }
        const float x0 = p->getPositionX();
        // 30 frames are half a second, so an arrow should have moved 200 points and the rock about
        // 333.
        stepFrames(30);
        EXPECT_NEAR(x0 - p->getPositionX(), row.pointsPerSecond / 2, 2);
    }
}

TEST_F(Shooters, AShooterFacingRightNeverShootsAtAHeroOnItsLeft) {
    ASSERT_TRUE(playWith({{6, 1500, 0, 0, true}}));
    stepSeconds(6);
    EXPECT_TRUE(shooter()->FacesRight());
    EXPECT_FALSE(shooter()->shooting);
    EXPECT_EQ(soundsPlayed(kShotSound), 0);
    EXPECT_FALSE(hero()->isDead);
}

TEST_F(Shooters, AnArrowThatReachesTheHeroOnTheShootersLevelBurstsAndKillsHim) {
    ASSERT_TRUE(playWith({{6, 1500, 0, 0, false}}));
    ShooterEnemy* s = shooter();
    ASSERT_TRUE(stepUntil([&] { return inFlight() == 1; }, 20 * kFramesPerSecond));
    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Dead; }, 5 * kFramesPerSecond));
    EXPECT_EQ(inFlight(), 0u) << "the arrow is gone";
    EXPECT_EQ(bursts(), 1);
    // The tag is already Dead here, but the flag waits for the sixth frame. Code that asks whether
    // the hero is dead gets different answers from the two in between.
    stepFrames(5);
    EXPECT_FALSE(hero()->isDead);
    stepFrames(1);
    EXPECT_TRUE(hero()->isDead) << "0.1 s after the hit";
    stepFrames(6);
    EXPECT_EQ(s->picture->getTag(), 5) << "the win pose 0.2 s after the hit";
    EXPECT_FALSE(s->isScheduled("UpdateForBullet"));
    stepSeconds(1);
    EXPECT_TRUE(GameDataLocal::sharedGameDataLocal()->IsGameOver());
}

TEST_F(Shooters, ProjectilesBurstOnTheFirstPlatformTheyEnterAndTheShooterReloadsEvery2AndAHalfSeconds) {
    // A wall between the archer and the hero stops every arrow (and turns him).
    ASSERT_TRUE(playWith({{6, 1500, 0, 0, false}}, piece(2, 1380, 50, 200, 500, true)));
    ShooterEnemy* s = shooter();
    std::vector<int> shotFrames;
    int maxInFlight = 0;
    // Starts to the right of the shooter at 1500, so the first arrow seen replaces it. The minimum
    // is taken after every frame because a burst arrow leaves the list and could not be asked
    // later.
    float leftmost = 2048;
    for (int frame = 0; frame < 16 * kFramesPerSecond; ++frame) {
        stepFrames(1);
        // The sound count going up marks the frame of a shot; the list alone would not do, as
        // arrows also leave it.
        if (soundsPlayed(kShotSound) > static_cast<int>(shotFrames.size())) shotFrames.push_back(frame);
        maxInFlight = std::max(maxInFlight, static_cast<int>(inFlight()));
        for (size_t i = 1; i < s->projectiles.size(); ++i) {
            leftmost = std::min(leftmost, s->projectiles.at(i)->getPositionX());
        }
    }
    ASSERT_GE(shotFrames.size(), 3u);
    // Reloaded 2.5 s (150 frames) after a shot, by a timer that runs after
    // that frame's watch: the next shot comes one frame later.
    EXPECT_EQ(shotFrames[1] - shotFrames[0], 151);
    EXPECT_EQ(shotFrames[2] - shotFrames[1], 151);
    EXPECT_EQ(maxInFlight, 1);
    EXPECT_GE(leftmost, 1380) << "no arrow gets past the wall";
    EXPECT_GE(bursts(), 1);
    EXPECT_FALSE(hero()->isDead);
}

struct ShieldRow {
    int type;
    // Counted from the hit: 12 frames are 0.2 s and 6 are 0.1 s. The defence action goes after 6
    // frames for both kinds.
    int flagFrames;   // the shielded flag cleared after a hit
};

TEST_F(Shooters, TheShieldTakesOneProjectileAndTheNextKills) {
    const ShieldRow rows[] = {{6, 12}, {3, 6}};
    for (const ShieldRow& row : rows) {
        SCOPED_TRACE(EnemyKind::ForType(row.type)->name);
        TearDown();
        SetUp();
        ASSERT_TRUE(playWith({{row.type, 1500, 0, 0, false}}));
        trigger(&HelloWorld::ShieldAction);
        ASSERT_TRUE(stepUntil([&] { return inFlight() == 1; }, 20 * kFramesPerSecond));
        ASSERT_TRUE(stepUntil([&] { return inFlight() == 0; }, 5 * kFramesPerSecond));
        EXPECT_NE(heroTag(), HeroState::Dead);
        EXPECT_TRUE(hero()->isShielded);
        stepFrames(5);
        EXPECT_TRUE(hero()->CheckActionAvailable(StackAction::Defence));
        stepFrames(1);
        EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Defence)) << "taken 0.1 s after the hit";
        if (row.flagFrames > 6) {
            // Six frames have passed since the hit. For the archer 12 - 7 = 5 more reach frame 11,
            // with the flag still set, and one more clears it on frame 12. For type 3 the flag has
            // gone together with the defence action.
            stepFrames(row.flagFrames - 7);
            EXPECT_TRUE(hero()->isShielded);
            stepFrames(1);
        }
        EXPECT_FALSE(hero()->isShielded);
        // 5 s leave room for the 2.5 s reload, the shot delay and the flight.
        ASSERT_TRUE(stepUntil([&] { return hero()->isDead; }, 5 * kFramesPerSecond)) << "the next shot kills";
    }
}

TEST_F(Shooters, AHeroWithin2MetresOfALivingShooterOnItsLevelIsKilledByTouch) {
    // Facing away: it never shoots at him.
    ASSERT_TRUE(playWith({{6, 800, 0, 0, true}}));
    ShooterEnemy* s = shooter();
    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Dead; }, 20 * kFramesPerSecond));
    EXPECT_LE(s->picture->getPositionX() - heroX(), 2 * 32);
    // As with the firing range, the 2-point window shows that the touch works on the first frame
    // within 64 points.
    EXPECT_GT(s->picture->getPositionX() - heroX(), 2 * 32 - 2);
    EXPECT_FALSE(s->shooting);
    stepFrames(11);
    EXPECT_FALSE(hero()->isDead);
    stepFrames(1);
    EXPECT_TRUE(hero()->isDead) << "0.2 s after the touch";
    stepSeconds(0.3f);
    EXPECT_EQ(s->picture->getTag(), 5);
}

TEST_F(Shooters, TheHeroStrikesAShooterFromBehindAndItDies0Point4SecondsLater) {
    ASSERT_TRUE(playWith({{6, 800, 0, 0, true}}));
    trigger(&HelloWorld::AtkAction);
    ShooterEnemy* s = shooter();
    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Attacking; }, 20 * kFramesPerSecond));
    // The strike reaches 112 points and the touch only 64, so a hero with an attack acts before
    // the shooter can kill him.
    EXPECT_LE(s->picture->getPositionX() - heroX(), 3.5f * 32);
    EXPECT_FALSE(s->body->IsEnabled()) << "at once";
    // The death comes in two steps: enemyDead by frame 12, killed by frame 24, which is 0.4 s.
    stepFrames(12);
    EXPECT_TRUE(s->enemyDead);
    EXPECT_FALSE(s->killed);
    stepFrames(12);
    EXPECT_TRUE(s->killed);
    EXPECT_FALSE(s->isScheduled(Enemy::kUpdateKey));
    // The projectile check runs on a timer of its own, so ending the enemy's main update leaves
    // shots in the air deadly.
    EXPECT_TRUE(s->isScheduled("UpdateForBullet")) << "its projectiles would still count";
    stepSeconds(4);
    EXPECT_FALSE(hero()->isDead) << "he walks past the fallen archer";
    EXPECT_GT(heroX(), s->picture->getPositionX());
}

TEST_F(Shooters, AProjectileInFlightStillKillsAfterItsShooterDied) {
    ASSERT_TRUE(playWith({{6, 1500, 0, 0, false}}));
    ShooterEnemy* s = shooter();
    ASSERT_TRUE(stepUntil([&] { return inFlight() == 1; }, 20 * kFramesPerSecond));
    // Called directly, it marks the shooter killed at once, without the hero having to come near
    // while the arrow flies.
    s->EnemyDead(0);
    ASSERT_TRUE(s->killed);
    ASSERT_TRUE(stepUntil([&] { return hero()->isDead; }, 5 * kFramesPerSecond));
}

TEST_F(Shooters, AProjectileThatEndsItsFlightWithoutAHitIsDroppedAndNoLongerTested) {
    ASSERT_TRUE(playWith({{6, 1500, 0, 0, false}}));
    ShooterEnemy* s = shooter();
    ASSERT_TRUE(stepUntil([&] { return inFlight() == 1; }, 20 * kFramesPerSecond));
    engine::Node* arrow = projectile();
    // The list and the world layer both let go of the arrow when it is dropped; this reference
    // keeps it alive so its parent can still be read. The release at the end pairs with it.
    arrow->retain();
    // Out of its line of fire, high above.
    holdHeroAt(heroX(), heroY() + 300, true);
    hero()->setTag(HeroState::Walking);
    // The flight lasts 2000 / 400 = 5 s, so the two readings fall just before and just after its
    // end. With the hero out of the line of fire no second arrow joins the count, though the
    // reload is only 2.5 s.
    stepSeconds(4.9f);
    EXPECT_EQ(inFlight(), 1u);
    stepSeconds(0.2f);
    EXPECT_EQ(inFlight(), 0u) << "2000 points in 5 s, then gone";
    EXPECT_EQ(arrow->getParent(), nullptr);
    EXPECT_FALSE(hero()->isDead);
    arrow->release();
    (void)s;
}

TEST_F(Shooters, TheHostSeesEveryEnemyInListOrderAndEveryProjectileInFlight) {
    InstallLevelHostHooks();
    ASSERT_TRUE(playWith({{5, 1900, 1850, 1950}, {6, 1500, 0, 0, false}}));
    // Enemies are numbered from 1 here, so the archer is shooter(2) but enemies[1] in the host's
    // list. Size 2 means slot 0 plus one arrow.
    ASSERT_TRUE(stepUntil([&] { return shooter(2)->projectiles.size() == 2; },
                          20 * kFramesPerSecond));
    std::vector<host::EnemyState> enemies;
    std::vector<host::ProjectileState> projectiles;
    ASSERT_TRUE(host::levelHooks().cast(enemies, projectiles));
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[0].type, 5);
    EXPECT_EQ(enemies[1].type, 6);
    EXPECT_FLOAT_EQ(enemies[1].x, shooter(2)->picture->getPositionX());
    EXPECT_EQ(enemies[1].tag, 11) << "shooting";
    EXPECT_EQ(enemies[1].facing, -1);
    EXPECT_FALSE(enemies[1].dead);
    ASSERT_EQ(projectiles.size(), 1u);
    // The host's list leaves slot 0 out, so its first entry is the shooter's entry 1.
    EXPECT_FLOAT_EQ(projectiles[0].x, shooter(2)->projectiles.at(1)->getPositionX());
    // The hooks are shared by the whole process; empty ones are put back so later tests do not
    // call into this level.
    host::levelHooks() = host::LevelHooks{};
}

}  // namespace
