// The trigger: a lying icon runs its action when the hero comes within a
// fifth of its width (64 pixels on the map: 12.8), or half its width (32)
// right after it was dropped on him; taking icons then pauses for 0.5 s, and a
// raised shield leaves defence icons lying.
#include <gtest/gtest.h>

#include <cmath>

#include "../fixtures/icons/IconLevelFixture.h"
#include "engine/text/Label.h"

namespace {

using engine::Vec2;

constexpr int kWalk = 60, kJump = 20, kDefence = 120;

class TriggerTest : public IconLevelFixture {
protected:
    // A lying icon of `code` at the hero's position + `offset`, appended to the placed icons.
    ActionIcon* lay(int code, const Vec2& offset) {
        ActionIcon* icon = scene_->CreateActionIcon(code, 1, hero()->getPosition() + offset);
        EXPECT_NE(icon, nullptr);
        if (!icon) return nullptr;
        icon->state = ActionIcon::kStateLying;
        scene_->m_placedIcons.pushBack(icon);
        return icon;
    }
    bool isPlaced(ActionIcon* icon) const { return scene_->m_placedIcons.contains(icon); }
};

struct DistanceCase {
    const char* what;
    Vec2 offset;
    bool wide;
    int state;
    bool canTake;
    bool taken;
};

const DistanceCase kDistanceCases[] = {
    {"12.7 ahead", {12.7f, 0}, false, ActionIcon::kStateLying, true, true},
    {"12.9 ahead", {12.9f, 0}, false, ActionIcon::kStateLying, true, false},
    {"12.7 behind", {-12.7f, 0}, false, ActionIcon::kStateLying, true, true},
    {"9 across and 9 up (12.73 away)", {9, 9}, false, ActionIcon::kStateLying, true, true},
    {"10 across and 10 up (14.1 away)", {10, 10}, false, ActionIcon::kStateLying, true, false},
    {"wide: 31.9 ahead", {31.9f, 0}, true, ActionIcon::kStateLying, true, true},
    {"wide: 32.1 ahead", {32.1f, 0}, true, ActionIcon::kStateLying, true, false},
    {"on him but still being dragged", {0, 0}, false, ActionIcon::kStateDragged, true, false},
    {"on him but just taken from the dock", {0, 0}, false, ActionIcon::kStateInDock, true, false},
    {"on him while he cannot take icons", {0, 0}, false, ActionIcon::kStateLying, false, false},
};

TEST_F(TriggerTest, TakesALyingIconWithinAFifthOfItsWidthOrHalfAfterADropOnHim) {
    ASSERT_TRUE(play());
    for (const DistanceCase& c : kDistanceCases) {
        SCOPED_TRACE(c.what);
        ActionIcon* icon = lay(kWalk, c.offset);
        ASSERT_NE(icon, nullptr);
        icon->state = c.state;
        icon->wideTrigger = c.wide;
        hero()->canTakeIcon = c.canTake;
        scene_->CheckAndRunAction(0);
        EXPECT_EQ(!isPlaced(icon), c.taken);
        EXPECT_EQ(icon->getParent() == nullptr, c.taken);
        EXPECT_FALSE(icon->wideTrigger);   // one check uses it up
        if (isPlaced(icon)) scene_->RefundIcon(icon);
    }
}

TEST_F(TriggerTest, TheWideTriggerBelongsToItsIconAndServesItsOneCheck) {
    ASSERT_TRUE(play());
    // Another icon lies ahead of the hero and is checked first; the one
    // dropped onto him keeps its wide reach all the same.
    ActionIcon* ahead = lay(kWalk, Vec2(300, 0));
    ActionIcon* dropped = lay(kWalk, Vec2(20, 0));   // past a fifth, within half
    dropped->wideTrigger = true;
    scene_->CheckAndRunAction(0);
    EXPECT_TRUE(isPlaced(ahead));
    EXPECT_FALSE(isPlaced(dropped));

    // Its one check spent while he could not take it, it is an ordinary icon.
    hero()->canTakeIcon = false;
    ActionIcon* later = lay(kWalk, Vec2(-20, 0));
    later->wideTrigger = true;
    scene_->CheckAndRunAction(0);
    hero()->canTakeIcon = true;
    scene_->CheckAndRunAction(0);
    EXPECT_TRUE(isPlaced(later));
}

TEST_F(TriggerTest, TakingAnIconRunsItsActionAndPausesTakingForHalfASecond) {
    ASSERT_TRUE(play());
    ActionIcon* icon = lay(kJump, Vec2(0, 0));
    scene_->CheckAndRunAction(0);
    EXPECT_FALSE(isPlaced(icon));
    EXPECT_EQ(hero()->getTag(), HeroState::Jumping);
    EXPECT_EQ(timesPlayed("Sound/MC_cham_vao_icon.ogg"), 1);
    EXPECT_FALSE(hero()->canTakeIcon);
    stepSeconds(0.45f);
    EXPECT_FALSE(hero()->canTakeIcon);
    stepSeconds(0.1f);
    EXPECT_TRUE(hero()->canTakeIcon);
}

TEST_F(TriggerTest, WhileTheShieldIsUpADefenceIconLiesAndTheIconsAfterItWait) {
    ASSERT_TRUE(play());
    scene_->m_shieldUp = true;
    ActionIcon* defence = lay(kDefence, Vec2(0, 0));
    ActionIcon* walk = lay(kWalk, Vec2(5, 0));
    scene_->CheckAndRunAction(0);
    EXPECT_TRUE(isPlaced(defence));
    EXPECT_TRUE(isPlaced(walk));
    EXPECT_TRUE(hero()->canTakeIcon);
}

TEST_F(TriggerTest, WithTheShieldDownADefenceIconRaisesIt) {
    ASSERT_TRUE(play());
    ActionIcon* defence = lay(kDefence, Vec2(0, 0));
    scene_->CheckAndRunAction(0);
    EXPECT_FALSE(isPlaced(defence));
    EXPECT_TRUE(hero()->CheckActionAvailable(StackAction::Defence));
    EXPECT_TRUE(hero()->isShielded);
}

TEST_F(TriggerTest, AHeroWalkingOverALyingIconTakesIt) {
    ASSERT_TRUE(play());
    ASSERT_GT(hero()->getScaleX(), 0);   // walking right
    const float iconX = hero()->getPositionX() + 200;
    dragFromDock(kJump, Vec2(iconX, kGroundTop + 40));
    ASSERT_EQ(placedCount(), 1u);
    ASSERT_EQ(placed(1)->state, ActionIcon::kStateLying);
    ASSERT_TRUE(stepUntil([this] { return placedCount() == 0; }, 5 * kFramesPerSecond));
    EXPECT_LE(std::fabs(hero()->getPositionX() - iconX), 12.8f);
    EXPECT_EQ(hero()->getTag(), HeroState::Jumping);
    EXPECT_EQ(dockIcon(kJump)->capacity, 4);
    EXPECT_EQ(scene_->CountUsedActions(), 1);
}

TEST_F(TriggerTest, AnIconDroppedRightOnTheHeroIsTakenWithinHalfItsWidth) {
    ASSERT_TRUE(play());
    ASSERT_GT(hero()->getScaleX(), 0);
    // 24 pixels ahead: the drop lands over him, and after the three frames of
    // the gesture he is still about 20 pixels short, beyond a fifth of 64.
    const float iconX = hero()->getPositionX() + 24;
    down(onDock(kWalk));
    move(Vec2(iconX, kGroundTop + 40));
    ASSERT_EQ(placedCount(), 1u);
    up(Vec2(iconX, kGroundTop + 40));
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_GT(iconX - hero()->getPositionX(), 12.8f);
}

struct StopCase {
    int code;
    bool labelShown;   // right after the icon was taken during a stop
};

// Back, jump, walk, drill, claw and run end a stop; a stop icon starts a new
// one at 8; climb, umbrella, dig, attack and defence are carried while the
// count goes on.
const StopCase kStopCases[] = {
    {10, false}, {20, false}, {60, false}, {80, false}, {90, false}, {100, false}, {50, true},
    {30, true},  {40, true},  {70, true},  {110, true}, {120, true},
};

TEST_F(TriggerTest, SomeIconsEndTheStopCountdownAndOthersAreCarriedThroughIt) {
    for (const StopCase& c : kStopCases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(play());
        scene_->StaticStopAction();
        scene_->AnimationForMC();
        stepSeconds(1.5f);   // the count is at 7
        ASSERT_TRUE(scene_->m_heroLabel->isVisible());
        ASSERT_EQ(scene_->m_heroLabel->getString(), "7");
        ActionIcon* icon = lay(c.code, Vec2(0, 0));
        scene_->CheckAndRunAction(0);
        ASSERT_FALSE(isPlaced(icon));
        EXPECT_EQ(scene_->m_heroLabel->isVisible(), c.labelShown);
        if (c.code == 50) {
            EXPECT_EQ(scene_->m_heroLabel->getString(), "8");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TriggerTest, InTheTutorialTheHeroMayTakeTheNextIconAtOnce) {
    ASSERT_TRUE(play("dock.tmx", 0));
    ActionIcon* icon = lay(kWalk, Vec2(0, 0));
    scene_->CheckAndRunAction(0);
    EXPECT_FALSE(isPlaced(icon));
    EXPECT_TRUE(hero()->canTakeIcon);
}

}  // namespace
