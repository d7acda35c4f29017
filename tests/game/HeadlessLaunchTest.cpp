// The whole app shell run the way the host program runs it headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "FlashScene.h"
#include "LaunchSandbox.h"
#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kFps = LaunchSandbox::kFramesPerSecond;

// Null stands for no running scene, a scene without exactly one child, or a child of another type,
// which is also what a fade or the next screen gives.
FlashScene* runningSplash() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<FlashScene*>(scene->getChildren().at(0));
}

TEST(HeadlessLaunch, ShowsTheSplashForThreeAndAHalfSecondsThenFades) {
    LaunchSandbox sandbox;
    int nextBuilt = 0;
    FlashScene::setNextScreen([&nextBuilt] {
        ++nextBuilt;
        return engine::Scene::create();
    });
    AppDelegate app;
    engine::HeadlessRunner runner(app);
    ASSERT_TRUE(runner.launch());
    ASSERT_NE(runningSplash(), nullptr);

    // The figures read next describe the last frame drawn, so at least one frame must run after
    // the launch.
    runner.stepFrame();
    const engine::RenderStats drawn = engine::Director::getInstance()->getLastRenderStats();
    EXPECT_EQ(drawn.quads, 3) << "background, rays and logo are drawn";
    EXPECT_EQ(drawn.textures, 3);

    engine::Sprite* rays = dynamic_cast<engine::Sprite*>(runningSplash()->getChildren().at(1));
    ASSERT_NE(rays, nullptr);
    const float before = rays->getRotation();
    runner.stepFrames(kFps);
    EXPECT_GT(rays->getRotation(), before) << "the rays turn";

    // With the first frame and the second already run, this makes 1 + kFps + (3.5 * kFps - kFps -
    // 3), two frames short of 3.5 seconds. The next four end two frames past it.
    runner.stepFrames(35 * kFps / 10 - kFps - 3);
    EXPECT_EQ(nextBuilt, 0);
    EXPECT_NE(runningSplash(), nullptr);
    runner.stepFrames(4);
    EXPECT_EQ(nextBuilt, 1);
    runner.stepFrames(2 * kFps);
    EXPECT_EQ(runningSplash(), nullptr);
    EXPECT_EQ(nextBuilt, 1);
}

TEST(HeadlessLaunch, TheSplashWaitsWhileTheAppIsInTheBackground) {
    LaunchSandbox sandbox;
    int nextBuilt = 0;
    FlashScene::setNextScreen([&nextBuilt] {
        ++nextBuilt;
        return engine::Scene::create();
    });
    AppDelegate app;
    engine::HeadlessRunner runner(app);
    ASSERT_TRUE(runner.launch());
    runner.stepFrames(kFps);
    runner.enterBackground();
    // These ten seconds must not count towards the wait. The one second before and the 2.5 after
    // make up the 3.5, with the last checks three frames either side of it.
    runner.stepFrames(10 * kFps);
    EXPECT_EQ(nextBuilt, 0) << "no frame runs in the background";
    runner.enterForeground();
    runner.stepFrames(25 * kFps / 10 - 3);
    EXPECT_EQ(nextBuilt, 0);
    runner.stepFrames(6);
    EXPECT_EQ(nextBuilt, 1);
}

TEST(HeadlessLaunch, BackgroundAndForegroundStoreTheCountdownPair) {
    LaunchSandbox sandbox;
    AppDelegate app;
    engine::HeadlessRunner runner(app);
    ASSERT_TRUE(runner.launch());
    sandbox.data()->PrepareForMainMenu();
    // A known start of 3 lets one regained life show as 4.
    sandbox.save("life", 3);
    sandbox.now += 50;
    runner.enterBackground();
    EXPECT_EQ(sandbox.saved("end_time"), static_cast<int>(sandbox.now));
    // The first-run countdown is 300 seconds, and 50 have passed: 300 - 50 = 250.
    EXPECT_EQ(sandbox.saved("second"), 250);
    sandbox.now += 400;  // a life at 250 s, then 150 s into the next
    runner.enterForeground();
    EXPECT_EQ(sandbox.saved("life"), 4);
    // Of the 400 seconds away, 250 finish the running countdown. The other 150 come off a new one
    // of 300, which leaves 150.
    EXPECT_EQ(sandbox.saved("second"), 150);
    EXPECT_EQ(sandbox.saved("end_time"), static_cast<int>(sandbox.now));
}

}  // namespace
