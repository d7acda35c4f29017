// Teleport pairs and door switches on small maps, and a map whose obstacles
// cannot work.
#include <gtest/gtest.h>

#include <string>

#include "DoorTrigger.h"
#include "GunTrap.h"
#include "LevelHooks.h"
#include "LevelHostBridge.h"
#include "SpearTrap.h"
#include "Teleport.h"
#include "engine/skeletal/Armature.h"
#include "fixtures/traps/TrapLevelFixture.h"

namespace {

// Each test loads a small map, fetches the device with find<>() and then either lets the hero walk
// into it by himself or places him with holdAt(). The device's own state, the hero's body and his
// flags are then read between frames.
class Devices : public TrapLevelFixture {
protected:
    // Reads the physics body, in pixels, where heroX() can still give the old place: in the frame
    // a pair fires, heroX() is near 690 while this is already 1500.
    float bodyX() const { return scene_->getHeroBody()->GetPosition().x * HelloWorld::kPixelsPerMetre; }
    // Holds the hero in `tag` for a frame, his centre at (x, y) just off the
    // ground (so no landing changes his state).
    void holdAt(float x, float y, int tag) {
        // The tag and the place are both set before the step, so the frame runs with the wanted
        // state at the wanted spot.
        hero()->setTag(tag);
        b2Body* body = scene_->getHeroBody();
        body->SetTransform(b2Vec2(x / HelloWorld::kPixelsPerMetre, y / HelloWorld::kPixelsPerMetre), 0);
        // Without this, the fall speed of earlier calls would add up over repeated holds and carry
        // him away from the point.
        body->SetLinearVelocity(b2Vec2(0, 0));
        stepFrames(1);
    }
};

// ---------------------------------------------------------------- teleports

TEST_F(Devices, APortalMovesTheHeroToTheOtherOnceAndThePairIsSpent) {
    ASSERT_TRUE(playTraps("teleport.tmx"));
    Teleport* pair = find<Teleport>();
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(pair->getPortal2(), nullptr);
    EXPECT_EQ(pair->getPortal2()->getPosition(), engine::Vec2(1500, 180));
    // Stops on the first frame the pair is used. The checks below depend on that: one more step
    // and heroX() may no longer show where he entered.
    ASSERT_TRUE(stepUntil([&] { return pair->IsUsed(); }, 8 * kFramesPerSecond));
    EXPECT_NEAR(heroX(), 690, 12) << "he reached the first portal";
    EXPECT_NEAR(bodyX(), 1500, 0.01f);
    EXPECT_GT(velocity().x, 0) << "he keeps his speed";
    EXPECT_TRUE(hero()->isTeleporting);
    EXPECT_FALSE(hero()->canTakeIcon);
    // Three frames at 60 a second are the 0.05 s; the 0.45 s after them make up the 0.5 s of the
    // teleporting flag.
    stepFrames(3);
    EXPECT_TRUE(hero()->canTakeIcon) << "icons come back after 0.05 s";
    stepSeconds(0.45f);
    EXPECT_FALSE(hero()->isTeleporting) << "the flag goes after 0.5 s";
    stepSeconds(0.4f);
    EXPECT_EQ(pair->getPortal1()->getScale(), 0.0f) << "both portals shrank away";
    EXPECT_EQ(pair->getPortal2()->getScale(), 0.0f);
    // He stands in the second portal's zone now; the spent pair does nothing.
    stepSeconds(1);
    EXPECT_GT(heroX(), 1500);
    EXPECT_FALSE(hero()->isDead) << "the drop out of the gate is no fatal fall";
}

TEST_F(Devices, AHeroJumpingDiggingOrDrillingIsNotMovedUntilHeIsInAnotherState) {
    for (const int tag : {HeroState::Jumping, HeroState::Digging, HeroState::Drilling}) {
        SCOPED_TRACE(tag);
        // A pair works once, so every tag gets a fresh level, and the pointer must be fetched
        // again after each load.
        ASSERT_TRUE(playTraps("teleport.tmx"));
        Teleport* pair = find<Teleport>();
        // He is put back every frame, as otherwise he would fall and land, and the landing could
        // change the state under test.
        for (int frame = 0; frame < 10; ++frame) holdAt(700, 250, tag);
        EXPECT_FALSE(pair->IsUsed());
        EXPECT_NEAR(bodyX(), 700, 1);
        // Same spot, other state: this shows that the tag alone held the pair back, not his
        // position. With the step below, the pair has two frames to act.
        holdAt(700, 250, HeroState::Umbrella);
        stepFrames(1);
        EXPECT_TRUE(pair->IsUsed());
        EXPECT_NEAR(bodyX(), 1500, 1);
    }
}

TEST_F(Devices, APairWhoseHeroDiedStops) {
    ASSERT_TRUE(playTraps("teleport.tmx"));
    Teleport* pair = find<Teleport>();
    // Checked first, so that the later false means the update was stopped and not that it never
    // ran.
    EXPECT_TRUE(pair->isScheduled("UpdateTeleport"));
    hero()->isDead = true;
    stepFrames(1);
    EXPECT_FALSE(pair->isScheduled("UpdateTeleport"));
    EXPECT_FALSE(pair->IsUsed());
}

// ---------------------------------------------------------------- doors

TEST_F(Devices, AClosedDoorTurnsTheHeroAtMostOnceATenthOfASecond) {
    ASSERT_TRUE(playTraps("door-locked.tmx"));
    DoorTrigger* trigger = find<DoorTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_NE(dynamic_cast<engine::Armature*>(trigger->getSwitch()), nullptr);
    EXPECT_EQ(trigger->getDoor()->getPosition(), engine::Vec2(800, 300));
    // The start value of -100 lets the first turn pass the gap check even in frame 0. Six frames
    // are 0.1 s.
    int lastTurn = -100, turns = 0;
    bool right = facesRight();
    float furthest = 0;
    for (int frame = 0; frame < 30 * kFramesPerSecond; ++frame) {
        stepFrames(1);
        furthest = std::max(furthest, heroX());
        if (facesRight() == right) continue;
        right = facesRight();
        // Only turns to the left beyond x 700 are the door's. A turn at the far wall updates the
        // facing but is not counted.
        if (!right && heroX() > 700) {
            EXPECT_GE(frame - lastTurn, 6) << "two turns at the door within 0.1 s";
            // 2.5 m/s at 32 pixels a metre is his walking speed of 80 pixels a second, now to the
            // left.
            EXPECT_NEAR(velocity().x, -2.5f, 0.01f);
            lastTurn = frame;
            ++turns;
        }
    }
    EXPECT_GE(turns, 2) << "he bounces between the door and the far wall";
    EXPECT_LT(furthest, 800 - 28) << "never through the door";
    EXPECT_FALSE(trigger->IsOpen());
}

TEST_F(Devices, TheSwitchOpensTheDoorAtOnceAndForGood) {
    ASSERT_TRUE(playTraps("door.tmx"));
    DoorTrigger* trigger = find<DoorTrigger>();
    auto* lever = dynamic_cast<engine::Armature*>(trigger->getSwitch());
    ASSERT_NE(lever, nullptr);
    EXPECT_NEAR(lever->getScale(), 0.06f, 1e-6f);
    // Turned at the door, he walks back left through the switch.
    ASSERT_TRUE(stepUntil([&] { return trigger->IsOpen(); }, 20 * kFramesPerSecond));
    EXPECT_FALSE(facesRight());
    EXPECT_LT(heroX(), 180);
    // The body is already off in the frame the switch is hit, though the door's picture needs
    // about a second more to reach its last frame.
    EXPECT_FALSE(trigger->getDoorBody()->IsEnabled());
    EXPECT_TRUE(lever->getAnimation()->isPlaying());
    EXPECT_EQ(soundsPlayed("Sound/cua_mo_sau_khi_bat_cong_tac.ogg"), 1);
    stepSeconds(1.1f);
    EXPECT_EQ(trigger->getDoor()->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->findSpriteFrame("Trigger_Door_5.png"));
    // Off the wall and back to the right, through the open door and over the switch again.
    ASSERT_TRUE(stepUntil([&] { return heroX() > 900; }, 25 * kFramesPerSecond));
    // Still one: passing the switch a second time does not start the opening again.
    EXPECT_EQ(soundsPlayed("Sound/cua_mo_sau_khi_bat_cong_tac.ogg"), 1);
}

// ---------------------------------------------------------------- the host's view

TEST_F(Devices, TheHostSeesEachTrapAndDeviceAtItsMapPointWithItsState) {
    InstallLevelHostHooks();
    // Both lists are reused between calls, and the checks on entry 0 need each call to replace the
    // old contents: an appended "exploded" would leave "armed" in front.
    auto obstacles = [](std::vector<host::ObstacleState>& traps, std::vector<host::ObstacleState>& devices) {
        return host::levelHooks().obstacles(traps, devices);
    };
    std::vector<host::ObstacleState> traps, devices;
    // Set before the map loads. With the offset left in, the portal at 700 would be reported at
    // 1042.
    useWindow(2732, 1536);  // X0 = 342: map points leave it out
    ASSERT_TRUE(playTraps("teleport.tmx"));
    ASSERT_TRUE(obstacles(traps, devices));
    EXPECT_TRUE(traps.empty());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].kind, "teleport");
    EXPECT_EQ(devices[0].x, 700);
    EXPECT_EQ(devices[0].y, 232);
    EXPECT_FALSE(devices[0].done);
    ASSERT_TRUE(stepUntil([&] { return find<Teleport>()->IsUsed(); }, 8 * kFramesPerSecond));
    ASSERT_TRUE(obstacles(traps, devices));
    EXPECT_TRUE(devices[0].done);

    ASSERT_TRUE(playTraps("mine.tmx"));
    ASSERT_TRUE(obstacles(traps, devices));
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(traps[0].kind, "mine");
    EXPECT_EQ(traps[0].x, 600);
    EXPECT_EQ(traps[0].state, "armed");
    ASSERT_TRUE(stepUntil([&] { return hero()->isDead; }, 6 * kFramesPerSecond));
    ASSERT_TRUE(obstacles(traps, devices));
    EXPECT_EQ(traps[0].state, "exploded");
    // The hooks are shared by the whole program, so they are emptied here to keep later tests from
    // calling into this level.
    host::levelHooks() = host::LevelHooks{};
}

// ---------------------------------------------------------------- a hostile map

TEST_F(Devices, AMapOfObstaclesThatCannotWorkBuildsLogsEachAndPlaysOn) {
    // Must exist before the map is loaded, because the messages are written while the obstacles
    // are built.
    testsupport::LogCapture logs;
    ASSERT_TRUE(playTraps("hostile.tmx"));
    EXPECT_EQ(logs.count("Symbol 3"), 1);
    EXPECT_EQ(logs.count("second portal of the teleport at (700, 232) stands off the map"), 1);
    EXPECT_EQ(logs.count("door of the switch at (800, 200) stands off the map"), 1);
    EXPECT_EQ(logs.count("gun at (1000, 536): Degree is not a number"), 1);
    EXPECT_EQ(logs.count("gun at (1100, 536): Degree out of range"), 1);
    EXPECT_EQ(logs.count("gun at (1200, 536): Degree 7.20004e+06 is more than a turn"), 1);
    EXPECT_EQ(logs.count("spear zone at (1400, 200) has no width"), 1);
    EXPECT_EQ(logs.count("spear zone at (1500, 200) has no width"), 1);
    EXPECT_EQ(logs.count("-800"), 0) << "an unknown type is skipped without a word";
    // The pair of symbol 3 has no portals; the guns fire along a usable barrel.
    int teleports = 0, guns = 0;
    for (engine::Node* child : scene_->getWorldLayer()->getChildren()) {
        if (auto* t = dynamic_cast<Teleport*>(child)) {
            ++teleports;
            // The pair stays in the level as a node even though it has no portals, so code that
            // walks the pairs must expect null here.
            if (t->getSymbol() == 3) EXPECT_EQ(t->getPortal1(), nullptr);
        }
        if (auto* g = dynamic_cast<GunTrap*>(child)) {
            ++guns;
            // All three guns were logged for a bad angle, yet each is kept with a finite one of at
            // most a full turn. A NaN is caught here by name, before the range is compared.
            EXPECT_TRUE(std::isfinite(g->getDegree()));
            EXPECT_LE(std::fabs(g->getDegree()), 360.0f);
        }
    }
    EXPECT_EQ(teleports, 2);
    EXPECT_EQ(guns, 3);
    stepSeconds(4);
    EXPECT_GT(heroX(), 400) << "the level plays on";
}

}  // namespace
