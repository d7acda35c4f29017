// Icons on the surfaces that are not flat and still: dropped on a slope they
// lie on the ramp under the finger, dropped on a falling platform they lie on
// its plank and go down with it, and the hero takes them there as anywhere.
#include <gtest/gtest.h>

#include "Platform.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

constexpr int kBack = 10;
constexpr float kIconHalf = 32;   // 128-pixel art at scale 0.5

class IconSurface : public HeroLevelFixture {
protected:
    ActionIcon* onlyIcon() const { return lyingIcons() == 1 ? scene_->m_placedIcons.at(1) : nullptr; }
};

TEST_F(IconSurface, AnIconOnASlopeLiesOnTheRampUnderTheFingerAndIsTaken) {
    ASSERT_TRUE(play("icons-slope.tmx"));
    resetView();
    // The ramp rises from 200 at x 600 to 300 at x 1000: 250 at x 800.
    placeIcon(kBack, engine::Vec2(800, 250 + 40));
    ActionIcon* icon = onlyIcon();
    ASSERT_NE(icon, nullptr) << "the drop was refused";
    EXPECT_FLOAT_EQ(icon->getPositionX(), 800);
    EXPECT_NEAR(icon->getPositionY(), 250 + kIconHalf, 0.01);
    ASSERT_TRUE(stepUntil([this] { return lyingIcons() == 0; }, 15 * kFramesPerSecond))
        << "he walked past it at x " << heroX();
    stepFrames(2);
    EXPECT_FALSE(facesRight());
    EXPECT_NEAR(heroX(), 800, 20);
}

TEST_F(IconSurface, AnIconOnAFallingPlatformLiesOnItsPlankFollowsItDownAndIsTaken) {
    ASSERT_TRUE(play("icons-falling.tmx"));
    resetView();
    // The plank spans x 500 to 756, its top at 548 while it hangs.
    placeIcon(kBack, engine::Vec2(720, 548 + 40));
    ActionIcon* icon = onlyIcon();
    ASSERT_NE(icon, nullptr) << "the drop was refused";
    Platform* plank = icon->dropPlatform.get();
    ASSERT_TRUE(plank && plank->m_falling);
    EXPECT_NEAR(icon->getPositionY(), 548 + kIconHalf, 0.01);
    // The picture covers the plank: its top edge is the top he walks on.
    EXPECT_NEAR(plank->getBoundingBox().getMaxY(), 548, 0.01);

    // He steps on, the plank drops 0.7 s later with him and the icon on it.
    bool sank = false;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (lyingIcons() == 0) return true;
            const float top = plank->TopAt(icon->getPositionX());
            sank = sank || top < 540;
            EXPECT_NEAR(icon->getPositionY(), top + kIconHalf, 0.5) << "it stays on the plank";
            EXPECT_NEAR(plank->getBoundingBox().getMaxY(), top, 0.5) << "the picture stays on the body";
            return false;
        },
        10 * kFramesPerSecond))
        << "he walked past it at x " << heroX();
    EXPECT_TRUE(sank) << "the plank had begun to fall before he reached the icon";
    stepFrames(2);
    EXPECT_FALSE(facesRight());
}

}  // namespace
