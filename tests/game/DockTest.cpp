// The dock: its twelve icons, their counts and greying, and what taking,
// dropping and taking back do to them.
#include <gtest/gtest.h>

#include "../fixtures/icons/IconLevelFixture.h"
#include "engine/text/Label.h"

namespace {

constexpr int kWalk = 60, kRun = 100, kBack = 10, kStop = 50, kJump = 20, kClimb = 30, kClaw = 90,
              kUmbrella = 40, kDefence = 120, kAttack = 110, kDig = 70, kDrill = 80;

class DockTest : public IconLevelFixture {};

struct DockSlot {
    int code;
    float k;          // x = X0 + k * H
    int capacity;     // dock.tmx's count for the kind
};

// Dock order, left to right, with dock.tmx's counts (drill: key absent).
const DockSlot kDockSlots[] = {
    {kWalk, 0.08f, 1},       {kRun, 0.1866667f, 2},     {kBack, 0.29333333f, 3},  {kStop, 0.4f, 4},
    {kJump, 0.5066667f, 5},  {kClimb, 0.613333f, 6},    {kClaw, 0.72f, 7},        {kUmbrella, 0.8266667f, 8},
    {kDefence, 0.933333f, 9}, {kAttack, 1.04f, 10},     {kDig, 1.1466667f, 11},   {kDrill, 1.253333f, 0},
};

TEST_F(DockTest, ShowsTheTwelveKindsLeftToRightWithTheLevelsCounts) {
    useWindow(2732, 1536);   // W = 2732: X0 = 342
    ASSERT_NE(loadLevel("../icons/dock.tmx"), nullptr);
    ASSERT_EQ(scene_->m_dockIcons.size(), 13u);
    EXPECT_EQ(scene_->m_dockIcons.at(0)->code, ActionIcon::kPlaceholderCode);
    EXPECT_EQ(scene_->m_dockIcons.at(0), scene_->m_placedIcons.at(0));
    for (size_t i = 0; i < std::size(kDockSlots); ++i) {
        const DockSlot& slot = kDockSlots[i];
        SCOPED_TRACE(slot.code);
        ActionIcon* icon = scene_->m_dockIcons.at(i + 1);
        EXPECT_EQ(icon->code, slot.code);
        EXPECT_EQ(icon->getParent(), scene_->getHudLayer());
        EXPECT_NEAR(icon->getPositionX(), 342 + slot.k * 1536, 0.01);
        EXPECT_NEAR(icon->getPositionY(), 0.06f * 1536, 0.01);
        EXPECT_EQ(icon->capacity, slot.capacity);
        ASSERT_TRUE(icon->capacityLabel);
        EXPECT_EQ(icon->capacityLabel->getString(), std::to_string(slot.capacity));
        ASSERT_TRUE(icon->usedUpOverlay);
        EXPECT_EQ(icon->usedUpOverlay->isVisible(), slot.capacity < 1);
    }
    EXPECT_EQ(scene_->m_totalCapacity, 66);
    EXPECT_EQ(scene_->CountUsedActions(), 0);
}

TEST_F(DockTest, AnAbsentCountShowsZeroGreyedOutAndCannotBeTaken) {
    ASSERT_TRUE(play());
    ActionIcon* drill = dockIcon(kDrill);
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->capacityLabel->getString(), "0");
    EXPECT_TRUE(drill->usedUpOverlay->isVisible());
    down(onDock(kDrill));
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_EQ(drill->capacity, 0);
}

TEST_F(DockTest, TakingTheLastIconGreysItOutAtOnceAndTakingItBackRestoresIt) {
    ASSERT_TRUE(play());
    ActionIcon* walk = dockIcon(kWalk);
    down(onDock(kWalk));
    ASSERT_EQ(placedCount(), 1u);
    EXPECT_EQ(placed(1)->code, kWalk);
    EXPECT_EQ(placed(1)->getTag(), ActionIcon::kTagHeld);
    EXPECT_EQ(placed(1)->capacity, 1);   // the count when it was taken
    EXPECT_EQ(walk->capacity, 0);
    EXPECT_EQ(walk->available, 0);
    EXPECT_TRUE(walk->usedUpOverlay->isVisible());
    EXPECT_EQ(walk->capacityLabel->getString(), "0");

    // Let go where it was taken: over the dock, not over a platform.
    up(onDock(kWalk));
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_EQ(walk->capacity, 1);
    EXPECT_EQ(walk->available, 1);
    EXPECT_FALSE(walk->usedUpOverlay->isVisible());
    EXPECT_EQ(walk->capacityLabel->getString(), "1");
    EXPECT_EQ(timesPlayed("Sound/thu_lai_action_icon.ogg"), 1);
}

TEST_F(DockTest, AnIconDroppedOnAPlatformLiesOnItsTopAndStaysSpent) {
    ASSERT_TRUE(play());
    const engine::Vec2 spot(1000, kGroundTop + 40);
    down(onDock(kJump));
    move(spot);
    ASSERT_EQ(placedCount(), 1u);
    ActionIcon* icon = placed(1);
    EXPECT_EQ(icon->state, ActionIcon::kStateDragged);
    EXPECT_TRUE(icon->IsGreenShown());
    EXPECT_FALSE(icon->IsRedShown());
    EXPECT_TRUE(scene_->m_validDrop);

    up(spot);
    ASSERT_EQ(placedCount(), 1u);
    EXPECT_EQ(icon->state, ActionIcon::kStateLying);
    EXPECT_EQ(icon->getTag(), ActionIcon::kTagFree);
    EXPECT_FLOAT_EQ(icon->getPositionX(), 1000);
    EXPECT_FLOAT_EQ(icon->getPositionY(), kGroundTop + kPlacedIconHalf);
    EXPECT_FALSE(icon->IsGreenShown());
    EXPECT_FALSE(icon->IsRedShown());
    EXPECT_FALSE(scene_->m_validDrop);
    EXPECT_EQ(timesPlayed("Sound/action_icon_xuong_map.ogg"), 1);
    EXPECT_EQ(dockIcon(kJump)->capacity, 4);
    EXPECT_EQ(scene_->CountUsedActions(), 1);   // a lying icon counts as used
}

TEST_F(DockTest, TappingALyingIconTakesItBackAndRefundsIt) {
    ASSERT_TRUE(play());
    const engine::Vec2 spot(1000, kGroundTop + 40);
    dragFromDock(kBack, spot);
    ASSERT_EQ(placedCount(), 1u);
    ASSERT_EQ(dockIcon(kBack)->capacity, 2);
    const engine::Vec2 lying = placed(1)->getPosition();

    down(lying);
    up(lying);
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_EQ(dockIcon(kBack)->capacity, 3);
    EXPECT_EQ(dockIcon(kBack)->capacityLabel->getString(), "3");
    EXPECT_EQ(timesPlayed("Sound/thu_lai_action_icon.ogg"), 1);
    EXPECT_EQ(scene_->CountUsedActions(), 0);
}

TEST_F(DockTest, AnIconDraggedOverAnotherShowsRedAndIsTakenBackOnRelease) {
    ASSERT_TRUE(play());
    dragFromDock(kStop, engine::Vec2(1000, kGroundTop + 40));
    ASSERT_EQ(placedCount(), 1u);
    // 40 px across: within 0.7 icon widths (44.8), yet the finger is off the
    // lying icon, so only the dragged one is under it at the release.
    const engine::Vec2 near(1040, kGroundTop + 40);
    down(onDock(kStop));
    move(near);
    ASSERT_EQ(placedCount(), 2u);
    EXPECT_TRUE(placed(2)->IsRedShown());
    EXPECT_FALSE(placed(2)->IsGreenShown());

    up(near);
    ASSERT_EQ(placedCount(), 1u);
    EXPECT_FLOAT_EQ(placed(1)->getPositionX(), 1000);
    EXPECT_EQ(dockIcon(kStop)->capacity, 3);
}

TEST_F(DockTest, ReleasingADraggedIconRightOverALyingOneTakesBackOnlyTheDraggedOne) {
    ASSERT_TRUE(play());
    const engine::Vec2 spot(1000, kGroundTop + 40);
    dragFromDock(kStop, spot);
    ASSERT_EQ(placedCount(), 1u);
    ActionIcon* lying = placed(1);
    down(onDock(kStop));
    move(lying->getPosition());
    ASSERT_EQ(placedCount(), 2u);
    EXPECT_TRUE(placed(2)->IsRedShown());
    up(lying->getPosition());   // both icons' boxes hold the finger
    ASSERT_EQ(placedCount(), 1u);
    EXPECT_EQ(placed(1), lying);
    EXPECT_EQ(dockIcon(kStop)->capacity, 3);
}

TEST_F(DockTest, ATapWhereTwoLyingIconsOverlapTakesBackOnlyTheOneOnTop) {
    ASSERT_TRUE(play());
    // 50 apart: far enough to lie (0.7 widths is 44.8), near enough that
    // their 64-wide boxes overlap between x 1018 and 1032.
    dragFromDock(kBack, engine::Vec2(1000, kGroundTop + 40));
    dragFromDock(kStop, engine::Vec2(1050, kGroundTop + 40));
    ASSERT_EQ(placedCount(), 2u);
    ActionIcon* under = placed(1);
    const engine::Vec2 between(1025, placed(2)->getPositionY());
    down(between);
    up(between);
    ASSERT_EQ(placedCount(), 1u);
    EXPECT_EQ(placed(1), under) << "the later icon is drawn on top and goes back";
    EXPECT_EQ(dockIcon(kStop)->capacity, 4);
    EXPECT_EQ(dockIcon(kBack)->capacity, 2);
    EXPECT_EQ(timesPlayed("Sound/thu_lai_action_icon.ogg"), 1);
}

TEST_F(DockTest, AnIconOverAPlatformThatRefusesIconsIsTakenBack) {
    ASSERT_TRUE(play());
    const engine::Vec2 onLedge(1400, 700 + 40);   // dock.tmx's ledge: top 700, no drops
    down(onDock(kClimb));
    move(onLedge);
    EXPECT_TRUE(placed(1)->IsRedShown());
    up(onLedge);
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_EQ(dockIcon(kClimb)->capacity, 6);
}

TEST_F(DockTest, AnIconTheFingerLeavesBehindGoesHomeQuietly) {
    ASSERT_TRUE(play());
    down(onDock(kRun));
    move(engine::Vec2(1000, kGroundTop + 40));
    // The finger lifts elsewhere without a last move: the icon is not under it.
    up(engine::Vec2(1500, 1200));
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_EQ(dockIcon(kRun)->capacity, 2);
    EXPECT_EQ(timesPlayed("Sound/thu_lai_action_icon.ogg"), 0);
}

TEST_F(DockTest, InTheTutorialWorldEveryDockIconStartsLocked) {
    // A world-0 map with tutorial steps; one without plays as a plain level.
    ASSERT_NE(loadLevel("tutorial.tmx", 0), nullptr);
    for (size_t i = 1; i < scene_->m_dockIcons.size(); ++i) {
        SCOPED_TRACE(scene_->m_dockIcons.at(i)->code);
        EXPECT_EQ(scene_->m_dockIcons.at(i)->available, 0);
        EXPECT_TRUE(scene_->m_dockIcons.at(i)->usedUpOverlay->isVisible());
    }
}

// A count beyond what a dock can hold (or below nothing) is clamped when the
// map is read, so that the capacity and used-action sums stay far inside an
// int (ICON_BACK = 2147483647 plus one more icon overflowed them).
TEST_F(DockTest, IconCountsAreClampedToWhatADockHolds) {
    testsupport::LogCapture log;
    ASSERT_NE(loadLevel("icon-counts.tmx"), nullptr);
    for (size_t i = 1; i < scene_->m_dockIcons.size(); ++i) {
        ActionIcon* icon = scene_->m_dockIcons.at(i);
        if (icon->code == 10) {
            EXPECT_EQ(icon->capacity, 99) << "back";
        }
        if (icon->code == 100) {
            EXPECT_EQ(icon->capacity, 0) << "run";
        }
    }
    EXPECT_TRUE(log.contains("ICON_BACK = 2147483647 read as 99"));
    EXPECT_TRUE(log.contains("ICON_RUN = -7 read as 0"));
    EXPECT_EQ(scene_->CountUsedActions(), 0);
}

}  // namespace
