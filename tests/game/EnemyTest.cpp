// The melee enemies and what all twelve kinds share: how the play scene makes
// each type from the map, and the encounters that decide a level: a lunging
// enemy facing the hero kills him first, a striking one is struck first by a
// hero who carries an attack, the shield takes exactly one blow, a blow from
// behind plays the hero's other death, the strike range and its limits, a
// lunging enemy escaping a strike, and TinyFast's late attack.
#include <gtest/gtest.h>

#include <string>

#include "GameDataLocal.h"
#include "LungingEnemy.h"
#include "StrikingEnemy.h"
#include "engine/scene/SpriteFrameCache.h"
#include "fixtures/enemies/EnemyLevelFixture.h"

namespace {

class Enemies : public EnemyLevelFixture {};

struct KindRow {
    int type;
    const char* name;
    EnemyVariant variant;
    const char* firstFrame;
    float scale;
    float vx;              // the first velocity the scene gives
    float detectorMetres;
    float walkSpeed;       // melee: the patrol speed
};

// The type table of the game's rules.
const KindRow kKinds[] = {
    {1, "GhostWolf", EnemyVariant::Lunging, "GhostWolfStandBy1.png", 1.4f, 2, 5, 2},
    {2, "WarriorsGhost", EnemyVariant::Striking, "WarriorsGhostStandBy1.png", 1.35f, 2, 2.4f, 2},
    {3, "WitchGhost", EnemyVariant::Shooter, "WitchGhostStandBy1.png", 1.5f, 2, 15, 0},
    {4, "WolfMummy", EnemyVariant::Lunging, "WolfMummyWalk1.png", 1.0f, 1, 5, 1},
    {5, "Mummy", EnemyVariant::Striking, "MummyWalk1.png", 1.1f, 0.7f, 2, 0.7f},
    {6, "Archer", EnemyVariant::Shooter, "ArcherStandBy1.png", 1.0f, 2, 15, 0},
    {7, "DemonKnight", EnemyVariant::Striking, "DemonKnightWalk_1.png", 1.0f, 2, 2, 2},
    {8, "DemonArcher", EnemyVariant::Shooter, "DemonArcherStandBy_1.png", 1.0f, 2, 15, 0},
    {9, "DemonKnightFast", EnemyVariant::Lunging, "DemonKnightFastWalk_1.png", 1.0f, 2, 5, 2},
    {10, "Tiny", EnemyVariant::Striking, "TinyWalk_1.png", 0.9f, 0.7f, 2, 0.7f},
    {11, "TinyArcher", EnemyVariant::Shooter, "TinyArcherStandBy_1.png", 1.0f, 2, 15, 0},
    {12, "TinyFast", EnemyVariant::Lunging, "TinyFastWalk_1.png", 1.0f, 2, 5, 2},
};

bool isVariant(Enemy* e, EnemyVariant variant) {
    switch (variant) {
    case EnemyVariant::Lunging: return dynamic_cast<LungingEnemy*>(e) != nullptr;
    case EnemyVariant::Striking: return dynamic_cast<StrikingEnemy*>(e) != nullptr;
    case EnemyVariant::Shooter: return dynamic_cast<ShooterEnemy*>(e) != nullptr;
    }
    return false;
}

TEST_F(Enemies, EveryTypeCodeMakesItsKindWithItsPictureBodyAndFirstVelocity) {
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // Far from the hero, patrolling 1700 to 1900, facing left when it shoots.
        ASSERT_TRUE(playWith({{row.type, 1800, 1700, 1900, false}}));
        ASSERT_EQ(scene_->m_enemies.size(), 2u) << "the placeholder and the enemy";
        Enemy* e = enemy();
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->getTypeName(), row.name);
        EXPECT_TRUE(isVariant(e, row.variant));
        EXPECT_EQ(e->typeCode, row.type);
        EXPECT_EQ(e->getParent(), scene_) << "the enemy object is the scene layer's child, so its timers run";
        ASSERT_NE(e->picture, nullptr);
        EXPECT_EQ(e->picture->getParent(), scene_->getWorldLayer());
        EXPECT_EQ(e->picture->getLocalZOrder(), 1399);
        EXPECT_FLOAT_EQ(e->picture->getScaleY(), row.scale);
        EXPECT_FLOAT_EQ(e->leftLimit, 1700);
        EXPECT_FLOAT_EQ(e->rightLimit, 1900);
        const bool shooter = row.variant == EnemyVariant::Shooter;
        EXPECT_EQ(e->picture->getScaleX(), shooter ? -row.scale : row.scale)
            << "shooters face DirectionToRight; melee enemies start facing right";
        EXPECT_EQ(e->picture->getTag(), shooter ? 5 : 6);

        b2Body* body = e->body;
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsBullet());
        EXPECT_TRUE(body->IsFixedRotation());
        EXPECT_EQ(body->GetGravityScale(), 5);
        EXPECT_EQ(reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer), e->picture);
        int fixtures = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            ++fixtures;
            const float radius = f->GetShape()->m_radius;
            if (f->IsSensor()) {
                EXPECT_FLOAT_EQ(radius, row.detectorMetres);
                EXPECT_EQ(f->GetFilterData().categoryBits, 0x0040);
                EXPECT_EQ(f->GetFilterData().maskBits, 0x0004);
            } else {
                EXPECT_FLOAT_EQ(radius, e->picture->getBoundingBox().size.height / 2 / 32);
                EXPECT_EQ(f->GetFilterData().categoryBits, 0x0020);
                EXPECT_EQ(f->GetFilterData().maskBits, 0x0053);
                EXPECT_EQ(f->GetDensity(), 5);
            }
        }
        EXPECT_EQ(fixtures, 2);

        // Standing on the floor a second later: melee kinds patrol at their
        // speed, shooters stand.
        stepSeconds(1);
        EXPECT_NEAR(body->GetLinearVelocity().x, row.walkSpeed, 1e-4);
        EXPECT_EQ(e->picture->getResourceName().substr(0, std::string(row.firstFrame).size() - 5),
                  std::string(row.firstFrame).substr(0, std::string(row.firstFrame).size() - 5))
            << "it plays its own walk or idle loop";
    }
}

TEST_F(Enemies, TheSceneStartsEveryEnemyAtItsKindsFirstVelocityAndAShooterStandsFromItsFirstUpdate) {
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // Built and one frame run: the start board is up, the world not stepped.
        ASSERT_NE(loadLevel(writeMap({{row.type, 1800, 1700, 1900, false}})), nullptr);
        const b2Vec2 v = enemy()->body->GetLinearVelocity();
        EXPECT_EQ(v.x, row.variant == EnemyVariant::Shooter ? 0.0f : row.vx);
        EXPECT_EQ(v.y, -5);
    }
}

// ---- the hero's death: which blow, how soon

struct KillRow {
    int type;
    bool byAttack;        // the enemy attacks; otherwise its touch kills first
    int deadAfterFrames;  // the hero's dead flag after the blow
};

TEST_F(Enemies, AMeleeEnemyFacingTheHeroKillsHimByItsAttackOrByTouchWhicheverComesFirst) {
    // Reach against touch (k x picture height): lunging enemies reach 5 m
    // and attack; WarriorsGhost, DemonKnight and Mummy touch him before their
    // short reach; Tiny's small touch lets its 2 m attack come first.
    const KillRow rows[] = {{1, true, 30},  {4, true, 30},  {9, true, 30},  {12, true, 30},
                            {2, false, 18}, {7, false, 18}, {5, false, 18}, {10, true, 18}};
    for (const KillRow& row : rows) {
        SCOPED_TRACE(EnemyKind::ForType(row.type)->name);
        TearDown();
        SetUp();
        // It turns at its right limit at once and walks left at the hero.
        ASSERT_TRUE(playWith({{row.type, 1000, 200, 1000}}));
        Enemy* e = enemy();
        ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Dead; }, 20 * kFramesPerSecond));
        EXPECT_FALSE(e->FacesRight());
        EXPECT_EQ(e->attacking, row.byAttack);
        EXPECT_EQ(soundsPlayed("Sound/khi_enemy_luot_toi.ogg"), e->Kind().isLunging() ? 1 : 0);
        const float dx = std::fabs(e->picture->getPositionX() - heroX()) / 32;
        if (row.byAttack) {
            EXPECT_LE(dx, e->Kind().detectorRadius);
        } else {
            EXPECT_GT(dx, e->Kind().detectorRadius) << "touched before it could reach";
        }
        stepFrames(row.deadAfterFrames - 1);
        EXPECT_FALSE(hero()->isDead);
        stepFrames(1);
        EXPECT_TRUE(hero()->isDead);
        EXPECT_TRUE(hero()->actionStack.empty());
        EXPECT_EQ(heroFrame().substr(0, 4), "Dead") << "a blow from the front";
        stepSeconds(1.5f);
        EXPECT_EQ(e->picture->getTag(), 5) << "its win pose";
        EXPECT_FALSE(e->isScheduled(Enemy::kUpdateKey)) << "a winner no longer watches the hero";
        EXPECT_TRUE(GameDataLocal::sharedGameDataLocal()->IsGameOver());
    }
}

TEST_F(Enemies, ALungingEnemyFacingAHeroWhoCarriesAnAttackStillAttacksFirst) {
    ASSERT_TRUE(playWith({{1, 1000, 200, 1000}}));
    trigger(&HelloWorld::AtkAction);
    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Dead; }, 20 * kFramesPerSecond));
    EXPECT_TRUE(enemy()->attacking);
    EXPECT_FALSE(enemy()->killed);
    EXPECT_EQ(soundsPlayed("Sound/hit_enemy.ogg"), 0) << "he never struck";
}

TEST_F(Enemies, AStrikingEnemyIsStruckFirstByAHeroCarryingAnAttackAndDiesForCertain) {
    ASSERT_TRUE(playWith({{2, 1000, 200, 1000}}));
    trigger(&HelloWorld::AtkAction);
    Enemy* e = enemy();
    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Attacking; }, 20 * kFramesPerSecond));
    const float dx = (e->picture->getPositionX() - heroX()) / 32;
    EXPECT_LE(dx, 4.5f);
    EXPECT_GT(dx, 4.3f) << "at the first frame within 4.5 m";
    EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Attack)) << "one attack used up";
    EXPECT_EQ(velocity().x, 0);
    EXPECT_FALSE(e->body->IsEnabled()) << "a striking enemy gives up its body at once";
    stepFrames(29);
    EXPECT_FALSE(e->killed);
    stepFrames(1);
    EXPECT_TRUE(e->killed) << "0.5 s after the strike";
    EXPECT_EQ(e->picture->getResourceName().substr(0, 19), "WarriorsGhostGetHit");
    stepFrames(11);
    EXPECT_EQ(heroTag(), HeroState::Attacking);
    stepFrames(1);
    EXPECT_EQ(heroTag(), HeroState::Walking) << "he walks on 0.7 s after his strike";
    EXPECT_FLOAT_EQ(velocity().x, 2.5f);
    EXPECT_EQ(soundsPlayed("Sound/hit_enemy.ogg"), 1);
    stepSeconds(4);
    EXPECT_FALSE(hero()->isDead) << "he walks through the fallen enemy";
    EXPECT_GT(heroX(), e->picture->getPositionX());
}

// ---- the shield and blows from behind

TEST_F(Enemies, TheShieldAbsorbsExactlyOneBlowAndTheNextFromBehindKillsWithTheOtherDeath) {
    // The hero stands still (a stop), shielded; a GhostWolf walks up from
    // behind him (both face right), lunges past, turns at 620 and comes back.
    ASSERT_TRUE(playWith({{1, 100, 50, 620}}));
    trigger(&HelloWorld::ShieldAction);
    trigger(&HelloWorld::StaticStopAction);
    Enemy* e = enemy();
    ASSERT_TRUE(stepUntil([&] { return e->attacking; }, 5 * kFramesPerSecond));
    EXPECT_TRUE(e->FacesRight());
    EXPECT_TRUE(hero()->isShielded);
    EXPECT_NE(heroTag(), HeroState::Dead) << "the shield holds";
    stepFrames(29);
    EXPECT_TRUE(hero()->CheckActionAvailable(StackAction::Defence));
    stepFrames(1);
    EXPECT_FALSE(hero()->CheckActionAvailable(StackAction::Defence)) << "taken 0.5 s after the blow";
    EXPECT_FALSE(hero()->isShielded);
    stepFrames(2);
    EXPECT_EQ(soundsPlayed("Sound/khien_bi_pha.ogg"), 1) << "the scene breaks the shield";
    EXPECT_GT(e->picture->getPositionX(), heroX()) << "the lunge carried it past him";

    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Dead; }, 10 * kFramesPerSecond));
    EXPECT_FALSE(e->FacesRight()) << "back from its limit, facing him";
    stepSeconds(1);
    EXPECT_TRUE(hero()->isDead);
    EXPECT_EQ(heroFrame().substr(0, 4), "Dead");
}

TEST_F(Enemies, ABlowFromBehindPlaysTheHerosDeathFromBehind) {
    ASSERT_TRUE(playWith({{1, 100, 50, 1800}}));
    trigger(&HelloWorld::StaticStopAction);
    ASSERT_TRUE(stepUntil([&] { return hero()->isDead; }, 5 * kFramesPerSecond));
    EXPECT_TRUE(enemy()->FacesRight());
    EXPECT_TRUE(facesRight()) << "both face the same way";
    stepSeconds(0.5f);
    EXPECT_EQ(heroFrame().substr(0, 6), "Behind");
}

TEST_F(Enemies, ATouchWhileShieldedTakesTheShieldAndTheTouchGoingOnKillsHim) {
    ASSERT_TRUE(playWith({{7, 1000, 200, 1000}}));
    trigger(&HelloWorld::ShieldAction);
    ASSERT_TRUE(stepUntil([&] { return !hero()->CheckActionAvailable(StackAction::Defence); },
                          20 * kFramesPerSecond));
    EXPECT_FALSE(hero()->isShielded);
    EXPECT_NE(heroTag(), HeroState::Dead);
    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Dead; }, kFramesPerSecond))
        << "still touching once the shield is gone";
}

// ---- the strike: range, level, state

struct StrikeRow {
    const char* what;
    float dxMetres;
    bool behind;       // the hero comes from behind the enemy
    float dyPoints;    // above the enemy's height
    int heroState;
    bool carries;      // the attack action
    bool strikes;
};

TEST_F(Enemies, TheHeroStrikesFromOneMetreTo4AndAHalfOr3AndAHalfFromBehindOnHisLevelWhenFreeToAct) {
    const StrikeRow rows[] = {
        {"in front, 4.45 m", 4.45f, false, 40, HeroState::Stopped, true, true},
        {"in front, 4.55 m", 4.55f, false, 40, HeroState::Stopped, true, false},
        {"behind, 3.45 m", 3.45f, true, 40, HeroState::Stopped, true, true},
        {"behind, 3.55 m", 3.55f, true, 40, HeroState::Stopped, true, false},
        {"behind, 1.05 m", 1.05f, true, 40, HeroState::Stopped, true, true},
        {"behind, 0.95 m: too close", 0.95f, true, 40, HeroState::Stopped, true, false},
        {"another level", 3, true, 70, HeroState::Stopped, true, false},
        {"climbing", 3, true, 40, HeroState::Climbing, true, false},
        {"digging", 3, true, 40, HeroState::Digging, true, false},
        {"drilling", 3, true, 40, HeroState::Drilling, true, false},
        {"without an attack", 3, true, 40, HeroState::Stopped, false, false},
    };
    for (const StrikeRow& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        // A Tiny walking right; its touch (0.5 x its height) stays short of
        // a hero held 40 points above it.
        ASSERT_TRUE(playWith({{10, 1000, 500, 1800}}));
        Enemy* e = enemy();
        stepFrames(5);
        const engine::Vec2 at = e->picture->getPosition();
        const float side = row.behind ? -1.0f : 1.0f;
        holdHeroAt(at.x + side * row.dxMetres * 32, at.y + row.dyPoints, row.behind);
        hero()->setTag(row.heroState);
        if (row.carries) hero()->PushAction(StackAction::Attack);
        stepFrames(1);
        EXPECT_EQ(heroTag() == HeroState::Attacking, row.strikes);
        EXPECT_EQ(!e->body->IsEnabled(), row.strikes);
    }
}

// ---- lunging enemies after a strike

TEST_F(Enemies, FromBehindTheHeroStrikesALungingEnemyAt3AndAHalfMetresAndItDiesAtTheResolution) {
    // A WolfMummy ahead walks right at 1 m/s; the hero catches it up.
    ASSERT_TRUE(playWith({{4, 500, 50, 1900}}));
    trigger(&HelloWorld::AtkAction);
    Enemy* e = enemy();
    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Attacking; }, 20 * kFramesPerSecond));
    const float dx = (e->picture->getPositionX() - heroX()) / 32;
    EXPECT_LE(dx, 3.5f);
    EXPECT_GT(dx, 3.4f);
    EXPECT_TRUE(e->body->IsEnabled()) << "a lunging enemy keeps its body until the strike resolves";
    stepFrames(11);
    EXPECT_FALSE(e->enemyDead);
    stepFrames(1);
    EXPECT_TRUE(e->enemyDead) << "it stops attacking 0.2 s after the strike";
    stepFrames(17);
    EXPECT_FALSE(e->killed);
    stepFrames(1);
    EXPECT_TRUE(e->killed) << "WolfMummy's strike resolves after 0.5 s";
    EXPECT_FALSE(e->body->IsEnabled());
}

TEST_F(Enemies, ALungingEnemyPastTheSideTheHeroFacesByTheResolutionEscapesButNoLongerAttacks) {
    ASSERT_TRUE(playWith({{4, 500, 50, 1900}}));
    trigger(&HelloWorld::AtkAction);
    Enemy* e = enemy();
    ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Attacking; }, 20 * kFramesPerSecond));
    stepSeconds(0.25f);
    ASSERT_TRUE(e->enemyDead);
    // It is behind him now, facing his back, out of touch.
    e->body->SetTransform(b2Vec2((heroX() - 100) / 32, e->body->GetPosition().y), 0);
    stepSeconds(0.5f);
    EXPECT_FALSE(e->killed) << "it escaped";
    EXPECT_TRUE(e->enemyDead);
    stepSeconds(3);
    EXPECT_FALSE(e->attacking) << "a struck lunging enemy no longer attacks";
    EXPECT_FALSE(hero()->isDead);
}

TEST_F(Enemies, TinyFastCanStillAttackAfterTheStrikeWhileOtherLungingEnemiesCannot) {
    struct Row {
        int type;
        bool heroDies;
    } rows[] = {{1, false}, {9, false}, {12, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(EnemyKind::ForType(row.type)->name);
        TearDown();
        SetUp();
        ASSERT_TRUE(playWith({{row.type, 420, 50, 1900}}));
        trigger(&HelloWorld::AtkAction);
        Enemy* e = enemy();
        ASSERT_TRUE(stepUntil([&] { return heroTag() == HeroState::Attacking; }, 30 * kFramesPerSecond));
        // It reaches its limit 0.3 s after the strike and turns to face him.
        e->rightLimit = e->picture->getPositionX() + 2 * 32 * 0.3f;
        stepSeconds(2);
        EXPECT_EQ(hero()->isDead, row.heroDies);
        EXPECT_EQ(e->killed, !row.heroDies);
    }
}

}  // namespace
