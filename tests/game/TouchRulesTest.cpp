// The touch rules shared with the camera: which finger pans, when two fingers
// pinch, what a lifted or cancelled finger ends, and the tutorial's locks.
// The view is at 2x, where it has room to move (up to 1024 across and 768 up
// or down on a 2048 x 1536 screen).
#include <gtest/gtest.h>

#include "../fixtures/icons/IconLevelFixture.h"

namespace {

using engine::Vec2;

constexpr int kWalk = 60;

class TouchRulesTest : public IconLevelFixture {
protected:
    bool playAtZoom2() {
        if (!play()) return false;
        scene_->m_zoom = 2;
        scene_->ZoomMap(2);
        return true;
    }
    Vec2 view() const { return scene_->getWorldLayer()->getPosition(); }
};

struct PanCase {
    const char* what;
    float startY;
    bool mayPan;
    bool pans;
};

// 0.2 x 1536 = 307.2: a finger landing lower is on the dock's strip.
const PanCase kPanCases[] = {
    {"starting at 400", 400, true, true},
    {"starting at 308", 308, true, true},
    {"starting at 307", 307, true, false},
    {"starting at 400 while the tutorial forbids panning", 400, false, false},
};

TEST_F(TouchRulesTest, OneFingerPansOnlyWhenItLandsAboveTheDockStrip) {
    for (const PanCase& c : kPanCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(playAtZoom2());
        scene_->m_mayPan = c.mayPan;
        const Vec2 start(1500, c.startY);
        down(start);
        move(start + Vec2(-100, 50));
        EXPECT_EQ(view(), c.pans ? Vec2(-100, 50) : Vec2(0, 0));
        up(start + Vec2(-100, 50));
        TearDown();
        SetUp();
    }
}

TEST_F(TouchRulesTest, APanReleasedWithSpeedGlidesOn) {
    ASSERT_TRUE(playAtZoom2());
    down(Vec2(1500, 800));
    move(Vec2(1480, 800));
    up(Vec2(1480, 800));
    const float released = view().x;
    stepFrames(10);
    EXPECT_LT(view().x, released);
    EXPECT_FALSE(scene_->m_panMode);
}

TEST_F(TouchRulesTest, TwoFingersPinchAndLiftingOneEndsThePinch) {
    ASSERT_TRUE(play());
    down(Vec2(900, 800), 1);
    down(Vec2(1100, 800), 2);
    EXPECT_TRUE(scene_->m_pinchMode);
    EXPECT_EQ(scene_->m_touches.size(), 2u);
    move(Vec2(800, 800), 1);
    EXPECT_GT(scene_->getWorldLayer()->getScale(), 1.0f);
    up(Vec2(800, 800), 1);
    EXPECT_FALSE(scene_->m_pinchMode);
    EXPECT_EQ(scene_->m_touches.size(), 1u);
    up(Vec2(1100, 800), 2);
    EXPECT_EQ(scene_->m_touches.size(), 0u);
}

TEST_F(TouchRulesTest, TheTutorialCanForbidThePinch) {
    ASSERT_TRUE(play());
    scene_->m_mayPinch = false;
    down(Vec2(900, 800), 1);
    down(Vec2(1100, 800), 2);
    EXPECT_FALSE(scene_->m_pinchMode);
    move(Vec2(800, 800), 1);
    EXPECT_FLOAT_EQ(scene_->getWorldLayer()->getScale(), 1.0f);
}

TEST_F(TouchRulesTest, ACancelledGestureReturnsTheHeldIconAndPlacesNothing) {
    ASSERT_TRUE(play());
    const Vec2 spot(1000, kGroundTop + 40);
    down(onDock(kWalk));
    move(spot);
    ASSERT_TRUE(scene_->m_validDrop);
    engine::Director::getInstance()->getEventDispatcher()->queueTouch(engine::TouchPhase::CANCELLED, 0, spot);
    stepFrames(1);
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_EQ(dockIcon(kWalk)->capacity, 1);
    EXPECT_EQ(dockIcon(kWalk)->available, 1);
    EXPECT_EQ(scene_->m_touches.size(), 0u);
}

TEST_F(TouchRulesTest, InTheTutorialALyingIconCannotBeTakenBackWhileReturnsAreLocked) {
    ASSERT_TRUE(play("../levels/tutorial.tmx", 0));
    // The tutorial lays the icon itself; here it is laid by hand.
    ActionIcon* icon = scene_->CreateActionIcon(kWalk, 1, Vec2(1000, kGroundTop + kPlacedIconHalf));
    ASSERT_NE(icon, nullptr);
    icon->state = ActionIcon::kStateLying;
    scene_->m_placedIcons.pushBack(icon);
    scene_->m_mayReturnIcons = false;
    down(icon->getPosition());
    up(icon->getPosition());
    EXPECT_TRUE(scene_->m_placedIcons.contains(icon));
    scene_->m_mayReturnIcons = true;
    down(icon->getPosition());
    up(icon->getPosition());
    EXPECT_FALSE(scene_->m_placedIcons.contains(icon));
}

}  // namespace
