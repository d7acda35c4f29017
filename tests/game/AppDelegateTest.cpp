/*
 * Takes AppDelegate through launch, background and foreground in a sandbox, then checks the
 * engine, the saved values and the recorded audio calls. The launch order is watched from inside:
 * a probe stands in for the audio engine and takes a snapshot when a certain effect is preloaded,
 * so the two audio manager inits mark two moments of the launch. The lifecycle tests launch first,
 * then set saved data or move the sandbox clock, and only then call the handlers. The engine
 * objects are shared instances, so each test builds its sandbox before it touches them.
 */
#include "AppDelegate.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FlashScene.h"
#include "LaunchSandbox.h"
#include "engine/base/GLView.h"
#include "engine/base/Random48.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using Strings = std::vector<std::string>;

// What the engine looked like each time the sounds were preloaded, i.e. at
// each of the two audio manager inits of the start-up sequence.
class StartUpProbe : public engine::RecordingAudioEngine {
public:
    // preloadEffect fills this by position, so a new field has to go to the same place in both
    // lists.
    struct Snapshot {
        bool hasKey;
        bool hasView;
        std::vector<std::string> searchPaths;
        float designHeight;
        double frameInterval;
        // What the shared generator would give next, which tells whether it has been seeded yet.
        double nextRandom;
    };

    // This path occurs once in the preload list, so each init adds exactly one snapshot. The call
    // is still passed on, which keeps the recorded list complete.
    void preloadEffect(const std::string& path) override {
        if (path == "Sound/MC_bung_du.ogg") {
            engine::Director* director = engine::Director::getInstance();
            engine::Random48 generator = engine::Random48::shared();  // a copy: drawing must not disturb
            // The view is tested for null before its size is read, so a launch that starts audio
            // too early gives a failed expectation and not a crash. The height is then 0.
            seen.push_back({engine::TextureCrypto::hasKey(), director->getOpenGLView() != nullptr,
                            engine::FileUtils::getInstance()->getSearchPaths(),
                            director->getOpenGLView() ? director->getOpenGLView()->getDesignResolutionSize().height : 0,
                            director->getAnimationInterval(), generator.nextDouble()});
        }
        RecordingAudioEngine::preloadEffect(path);
    }

    std::vector<Snapshot> seen;
};

// The reference value comes from the C library. Each call seeds again before drawing, so it
// returns the same number every time.
double firstDrawAfterSeedZero() {
    srand48(0);
    return drand48();
}

TEST(StartUp, RunsItsStepsInOrder) {
    LaunchSandbox sandbox;
    StartUpProbe probe;
    // Has to be in place before the launch, because both inits happen inside
    // applicationDidFinishLaunching.
    engine::AudioEngine::setInstance(&probe);
    // A value other than 1/60, so that the interval in the second snapshot can only come from the
    // launch.
    engine::Director::getInstance()->setAnimationInterval(1.0 / 30);
    engine::Random48::shared().nextDouble();  // so that the seeding shows
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    // The snapshots are indexed below, so a wrong count must end the test here.
    ASSERT_EQ(probe.seen.size(), 2u) << "the audio manager is initialised twice";
    const StartUpProbe::Snapshot& first = probe.seen[0];
    EXPECT_TRUE(first.hasKey) << "the key comes first";
    EXPECT_TRUE(first.hasView) << "the view exists before the audio manager starts";
    EXPECT_EQ(first.searchPaths, Strings{""}) << "search paths come after the first init";
    EXPECT_NE(first.designHeight, 1536.0f);
    EXPECT_NE(first.nextRandom, firstDrawAfterSeedZero()) << "seeding comes after the first init";

    const StartUpProbe::Snapshot& second = probe.seen[1];
    EXPECT_EQ(second.searchPaths, (Strings{"2048x1536", ""}));
    EXPECT_EQ(second.designHeight, 1536.0f);
    EXPECT_DOUBLE_EQ(second.frameInterval, 1.0 / 60);
    // Exact equality is intended: the same seed gives the same number, and the probe drew from a
    // copy, so the first number of the sequence is still to come.
    EXPECT_EQ(second.nextRandom, firstDrawAfterSeedZero());
}

TEST(StartUp, LeavesTheEngineSetUpWithTheSplashRunning) {
    LaunchSandbox sandbox;
    engine::Director* director = engine::Director::getInstance();
    // Switched on beforehand, so that the false expected below shows the launch turning it off.
    director->setDisplayStats(true);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getName(), "My Game");
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(director->getVisibleSize().height, 1536.0f);
    // The height is fixed at 1536, so a 4:3 window is 1536 * 4 / 3 = 2048 wide.
    EXPECT_EQ(director->getVisibleSize().width, 2048.0f) << "a 4:3 window shows the whole design";
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), (Strings{"2048x1536", ""}));
    EXPECT_TRUE(engine::TextureCrypto::hasKey());
    EXPECT_TRUE(AudioManager::isEnableMusic());
    EXPECT_TRUE(AudioManager::isEnableSound());

    engine::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // Asserted before at(0) is used, which needs a child to be there.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<FlashScene*>(scene->getChildren().at(0)), nullptr);
}

TEST(StartUp, KeepsAViewThePlatformAlreadyMade) {
    LaunchSandbox sandbox;
    engine::GLView* view = engine::GLView::create("Host window");
    view->setFrameSize(1920, 1080);
    // The director holds a view before the launch starts. Both the pointer and the name are
    // checked afterwards, so a replacement would show even if it had the same size.
    engine::Director::getInstance()->setOpenGLView(view);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(view->getName(), "Host window");
    EXPECT_EQ(view->getVisibleSize().height, 1536.0f);
    // 1536 * 1920 / 1080 is about 2730.67 design points; the tolerance covers float rounding.
    EXPECT_NEAR(view->getVisibleSize().width, 1536.0f * 1920 / 1080, 0.01f) << "the width follows the window";
}

// Encrypts the splash pictures into a folder of their own and makes that the resource root before
// launching, so a background with a texture of the right size means the launch read the sealed
// file with the build's key.
TEST(StartUp, TheSplashLoadsPicturesFromEncryptedFilesWithTheBuildKey) {
    LaunchSandbox sandbox;
    // The macro expands to a comma-separated list that fills the array; more than four words would
    // not compile.
    const uint32_t words[4] = {BRAMBLEWAY_TEXTURE_KEY_WORDS};
    const engine::TextureCrypto::Key key = {words[0], words[1], words[2], words[3]};
    const std::string folder = sandbox.directory + "/pack";
    std::filesystem::create_directories(folder + "/Flash");
    for (const char* name : {"Flash/bg_flash.png", "Flash/flash_ray.png", "Flash/flash_logo.png"}) {
        // Reads the plain picture through the current resource root, so the loop has to finish
        // before setResourceRoot moves it.
        const std::vector<unsigned char> plain = engine::FileUtils::getInstance()->getDataFromFile(name);
        ASSERT_FALSE(plain.empty()) << name;
        std::vector<unsigned char> sealed;
        ASSERT_TRUE(engine::TextureCrypto::encrypt(plain, sealed, key));
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the launch reads it.
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
    }
    engine::FileUtils::getInstance()->setResourceRoot(folder);

    AppDelegate app;
    app.applicationDidFinishLaunching();
    auto* splash = dynamic_cast<FlashScene*>(engine::Director::getInstance()->getRunningScene()->getChildren().at(0));
    ASSERT_NE(splash, nullptr);
    auto* background = dynamic_cast<engine::Sprite*>(splash->getChildren().at(0));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->getTexture(), nullptr) << "the encrypted background was not read";
    EXPECT_EQ(background->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(background->getTexture()->getPixelsHigh(), 48);
}

// Records the notifications the lifecycle posts.
class PostProbe {
public:
    // The lambda captures this, so the observer must be gone before the probe is. The private node
    // is the key by which the destructor removes this observer and no other.
    PostProbe() : _target(engine::Node::create()) {
        engine::NotificationCenter::getInstance()->addObserver(
            _target.get(),
            [this](engine::Ref* object) {
                // A null or foreign object becomes a marker text, so it fails the comparison
                // instead of going unnoticed.
                auto* text = dynamic_cast<engine::String*>(object);
                posted.push_back(text ? text->getString() : "<not a string>");
            },
            "PauseFromBackground");
    }
    ~PostProbe() { engine::NotificationCenter::getInstance()->removeAllObservers(_target.get()); }
    Strings posted;

private:
    engine::RefPtr<engine::Node> _target;
};

// Both lists are cumulative, since the probe is not cleared between the two calls: {"5"} followed
// by {"5", "5"} means one post on each side.
struct LifecycleRow {
    const char* name;
    bool pauseLayerOpen;
    Strings postedOnBackground;
    Strings postedOnForeground;
};

TEST(Lifecycle, PostsPauseFromBackgroundOnBothSidesUnlessThePauseLayerIsOpen) {
    const LifecycleRow rows[] = {
        {"pause layer closed", false, {"5"}, {"5", "5"}},
        {"pause layer open", true, {}, {}},
    };
    for (const LifecycleRow& row : rows) {
        LaunchSandbox sandbox;
        AppDelegate app;
        app.applicationDidFinishLaunching();
        // Created after the launch, so it counts only what the two handlers post.
        PostProbe probe;
        sandbox.data()->setIsShowPauseScene(row.pauseLayerOpen);
        app.applicationDidEnterBackground();
        EXPECT_EQ(probe.posted, row.postedOnBackground) << row.name;
        app.applicationWillEnterForeground();
        EXPECT_EQ(probe.posted, row.postedOnForeground) << row.name;
    }
}

TEST(Lifecycle, TheBackgroundStopsTheFrameLoopSavesTheCountdownAndPausesTheMusic) {
    LaunchSandbox sandbox;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    sandbox.data()->PrepareForMainMenu();
    // Saved after PrepareForMainMenu, so that the count holds whatever the preparation writes.
    sandbox.save("life", 6);
    AudioManager::playMusic("Sound/music_menu.ogg", true);
    // Set to true so that the false below shows the background handler clearing it.
    sandbox.data()->SetDidEnterForeground(true);
    sandbox.now += 100;

    app.applicationDidEnterBackground();
    engine::Director* director = engine::Director::getInstance();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(sandbox.saved("end_time"), static_cast<int>(sandbox.now));
    EXPECT_EQ(sandbox.saved("second"), 200) << "100 of the first 300 seconds have passed";
    EXPECT_FALSE(sandbox.data()->GetDidEnterForeground());
    EXPECT_EQ(sandbox.audio.calls().back(), "pauseBackgroundMusic");
    EXPECT_FALSE(sandbox.audio.isBackgroundMusicPlaying());

    // Counted after the handler has run; stepping would raise the number if the loop were still
    // going.
    const unsigned long frames = director->getTotalFrames();
    LaunchSandbox::stepFrames(5);
    EXPECT_EQ(director->getTotalFrames(), frames) << "nothing runs in the background";
}

TEST(Lifecycle, TheForegroundRestartsTheLoopCreditsLivesAndResumesTheMusic) {
    LaunchSandbox sandbox;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    sandbox.data()->PrepareForMainMenu();
    sandbox.save("life", 4);
    AudioManager::playMusic("Sound/music_menu.ogg", true);
    app.applicationDidEnterBackground();
    // At 300 seconds a life, 700 seconds give two whole lives and 100 seconds over, so 4 becomes
    // 6.
    sandbox.now += 700;
    // Drops the calls of the launch and the background, so the list checked is the foreground's
    // alone.
    sandbox.audio.clearCalls();

    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(sandbox.saved("life"), 6) << "two lives came back in 700 seconds";
    EXPECT_TRUE(sandbox.data()->GetDidEnterForeground());
    EXPECT_EQ(sandbox.audio.calls(), Strings{"resumeBackgroundMusic"});
    EXPECT_TRUE(sandbox.audio.isBackgroundMusicPlaying());
}

TEST(Lifecycle, WithMusicOffTheMusicStaysPausedAfterTheForeground) {
    LaunchSandbox sandbox;
    AppDelegate app;
    app.applicationDidFinishLaunching();
    AudioManager::playMusic("Sound/music_menu.ogg", true);
    AudioManager::setEnableMusic(false);
    app.applicationDidEnterBackground();
    sandbox.audio.clearCalls();
    app.applicationWillEnterForeground();
    // The order matters: the resume comes first, and the pause after it is what leaves the music
    // silent.
    EXPECT_EQ(sandbox.audio.calls(), (Strings{"resumeBackgroundMusic", "pauseBackgroundMusic"}));
    EXPECT_FALSE(sandbox.audio.isBackgroundMusicPlaying());
}

}  // namespace
