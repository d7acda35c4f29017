// The credits roll: they rise through the window and start again from the
// bottom once they have left its top.
#include "AboutScene.h"

#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "support/ScreenFixture.h"

namespace {

class About : public testsupport::ScreenFixture {};

TEST_F(About, TheCreditsRiseHalfTheWindowEveryFifteenSecondsAndWrapAroundAfterLeavingTheTop) {
    AboutScene* about = AboutScene::create();
    showOnNewScene(about);
    engine::Sprite* credits = about->GetCredits();
    const float window = about->GetScrollView()->getContentSize().height;
    const float height = credits->getContentSize().height;
    const float speed = 0.5f * engine::Director::getInstance()->getWinSize().height / AboutScene::kRollSeconds;
    EXPECT_NEAR(credits->getPositionY(), 0, speed);  // the top of the credits at the window's bottom
    stepSeconds(3.0f);
    EXPECT_NEAR(credits->getPositionY(), 3.0f * speed, 2 * speed / 60);
    // Rising until their bottom has passed the window's top, then back at the bottom.
    const float leaveSeconds = (window + height) / speed;
    float highest = 0;
    bool wrapped = false;
    for (int frame = 0; frame < static_cast<int>((leaveSeconds + 2) * 60); ++frame) {
        stepFrames(1);
        const float y = credits->getPositionY();
        if (y < highest) wrapped = true;
        if (wrapped) break;
        highest = y;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_GT(highest - height, window - speed / 30);
    EXPECT_LE(highest - height, window + speed / 30);
    EXPECT_LT(credits->getPositionY(), speed);
}

}  // namespace
