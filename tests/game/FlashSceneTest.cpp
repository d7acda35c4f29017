/*
 * Launches the app through AppDelegate inside a LaunchSandbox and checks the splash from outside:
 * its three pictures, their motion, the handover to the next screen and its release. Time is moved
 * on by LaunchSandbox::stepFrames, so durations are written as multiples of kFps and counted from
 * the launch. The sandbox is made first in each test, and a replacement next screen is set before
 * the launch. The Director is the shared state from which the running scene, the frame count and
 * the fade are read.
 */
#include "FlashScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "LaunchSandbox.h"
#include "LoadingScene1.h"
#include "engine/scene/TransitionScene.h"
#include "support/EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kFps = LaunchSandbox::kFramesPerSecond;

// Answers null when no scene runs, when the scene has not exactly one child, or when that child is
// no FlashScene. Tests therefore also use null as the sign that the splash has left.
FlashScene* runningSplash() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<FlashScene*>(scene->getChildren().at(0));
}

// The splash's pictures in drawing order: background, rays, logo.
std::vector<engine::Sprite*> pictures(FlashScene* splash) {
    std::vector<engine::Sprite*> out;
    // A child that is no Sprite goes in as null instead of being skipped, so the positions in the
    // list stay those of the children.
    for (engine::Node* child : splash->getChildren()) out.push_back(dynamic_cast<engine::Sprite*>(child));
    return out;
}

// Counts how often the screen after the splash is asked for.
struct NextScreenProbe {
    NextScreenProbe() {
        // The callback keeps a pointer to this probe, so the probe must stay in place for as long
        // as the splash may call it.
        FlashScene::setNextScreen([this] {
            ++built;
            builtAtFrame = engine::Director::getInstance()->getTotalFrames();
            return engine::Scene::create();
        });
    }
    int built = 0;
    unsigned long builtAtFrame = 0;
};

TEST(Splash, ShowsBackgroundRaysAndLogoCentredWithTheirScalesAndOrder) {
    LaunchSandbox sandbox;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    FlashScene* splash = runningSplash();
    ASSERT_NE(splash, nullptr);
    const std::vector<engine::Sprite*> sprites = pictures(splash);
    ASSERT_EQ(sprites.size(), 3u);

    struct Expected {
        const char* file;
        float scale;
        int z;
    };
    const Expected expected[] = {
        {"Flash/bg_flash.png", 2.0f, 0}, {"Flash/flash_ray.png", 2.0f, 1}, {"Flash/flash_logo.png", 0.5f, 2}};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(sprites[i], nullptr) << i;
        EXPECT_EQ(sprites[i]->getResourceName(), expected[i].file);
        EXPECT_EQ(sprites[i]->getScale(), expected[i].scale) << expected[i].file;
        EXPECT_EQ(sprites[i]->getLocalZOrder(), expected[i].z) << expected[i].file;
        EXPECT_EQ(sprites[i]->getPosition(), engine::Vec2(1024, 768)) << expected[i].file;
        EXPECT_NE(sprites[i]->getTexture(), nullptr) << expected[i].file;
    }
}

TEST(Splash, TheRaysTurnAFullCircleEvery36SecondsAndTheLogoBouncesToFullSize) {
    LaunchSandbox sandbox;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    const std::vector<engine::Sprite*> sprites = pictures(runningSplash());
    engine::Sprite* rays = sprites.at(1);
    engine::Sprite* logo = sprites.at(2);

    LaunchSandbox::stepFrames(kFps / 10);
    EXPECT_GT(logo->getScale(), 0.5f) << "the logo grows at once";
    LaunchSandbox::stepFrames(kFps / 2);
    EXPECT_FLOAT_EQ(logo->getScale(), 1.0f);
    // The three steps add up to 3 * kFps frames, since the two earlier counts are taken off again:
    // 3 seconds at 10 degrees each give 30.
    LaunchSandbox::stepFrames(3 * kFps - kFps / 10 - kFps / 2);
    EXPECT_NEAR(rays->getRotation(), 30.0f, 0.5f) << "10 degrees a second";
    EXPECT_FLOAT_EQ(logo->getScale(), 1.0f);
}

TEST(Splash, HandsOverOnce3Point5SecondsAfterLaunchUnderAOneSecondFade) {
    LaunchSandbox sandbox;
    NextScreenProbe next;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    engine::Scene* splashScene = engine::Director::getInstance()->getRunningScene();

    // Whole-number arithmetic for 3.5 seconds: at 60 frames a second, say, 35 * 60 / 10 = 210, so
    // this stops at 208 and the next step at 212, one on either side of the handover.
    LaunchSandbox::stepFrames(35 * kFps / 10 - 2);
    EXPECT_EQ(next.built, 0) << "not before 3.5 seconds";
    LaunchSandbox::stepFrames(4);
    EXPECT_EQ(next.built, 1) << "at 3.5 seconds";
    EXPECT_NEAR(static_cast<double>(next.builtAtFrame), 35.0 * kFps / 10, 1.0);
    engine::Scene* during = engine::Director::getInstance()->getRunningScene();
    EXPECT_NE(during, splashScene);
    EXPECT_STREQ(during->getTypeName(), "TransitionFade");

    LaunchSandbox::stepFrames(kFps + 2);
    EXPECT_EQ(runningSplash(), nullptr) << "the fade has ended on the next screen";
    // Ten further seconds give a handover that repeats the time to show itself in the count.
    LaunchSandbox::stepFrames(10 * kFps);
    EXPECT_EQ(next.built, 1) << "only once";
}

TEST(Splash, HandsOverToTheLoadingScreenByDefault) {
    LaunchSandbox sandbox;
    // The splash's fixture holds no atlases: the loading screen's art is missing.
    testsupport::LogCapture log;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    // Two frames past the handover the one-second fade is still the running scene, so the next
    // screen has to be fetched from it as the incoming scene.
    LaunchSandbox::stepFrames(35 * kFps / 10 + 2);
    auto* fade = dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    engine::Scene* next = fade->getInScene();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<LoadingScene1*>(next->getChildren().at(0)), nullptr);
}

TEST(Splash, StillHandsOverWhenItsPicturesAreMissing) {
    LaunchSandbox sandbox;
    // Has to come before the launch, because the launch builds the splash and its pictures.
    engine::FileUtils::getInstance()->setResourceRoot(sandbox.directory);
    NextScreenProbe next;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    ASSERT_NE(runningSplash(), nullptr);
    LaunchSandbox::stepFrames(4 * kFps);
    EXPECT_EQ(next.built, 1);
}

TEST(Splash, IsReleasedWithItsActionsWhenItLeaves) {
    LaunchSandbox sandbox;
    // A weak reference watches the splash without keeping it alive, and stands outside the block
    // to outlast the app.
    engine::WeakRef<FlashScene> splash;
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
        splash.reset(runningSplash());
        ASSERT_TRUE(splash);
        LaunchSandbox::stepFrames(kFps);
    }
    // The Director is not owned by the app object, so a scene it still held would keep the splash
    // alive past the block above.
    engine::Director::getInstance()->reset();
    EXPECT_FALSE(splash) << "the splash (and, under the leak checker, its two actions) is gone";
}

}  // namespace
