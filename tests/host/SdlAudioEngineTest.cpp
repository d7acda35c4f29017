// The mixer-backed audio engine on SDL's dummy audio driver: the music state
// the game relies on (playing, paused, stopped), what the game asks for
// before the device is open, and safe failures.
#include "engine/backend/sdl/SdlAudioEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Collects the engine's log lines in `logged`, so a test can require both silence on valid calls
// and a message on failures. The tests create their own engine and decide themselves when its
// device opens.
class SdlAudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that the environment already names. The dummy driver
        // is only the default.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Read before the possible skip, because TearDown also runs for a skipped test and writes
        // this value back.
        previousRoot = engine::FileUtils::getInstance()->getResourceRoot();
        std::string pack = std::string(BRAMBLEWAY_BINARY_DIR) + "/Resources";
        if (!std::filesystem::exists(pack + "/" + kMusic)) GTEST_SKIP() << "the asset pack is not built";
        engine::FileUtils::getInstance()->setResourceRoot(pack);
        // The sink captures this fixture, so TearDown must take it out before the fixture is
        // destroyed.
        previousSink = engine::setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        engine::FileUtils::getInstance()->setResourceRoot(previousRoot);
    }

    // Both paths are relative to the resource root that SetUp points at the asset pack.
    static constexpr const char* kMusic = "Sound/music_menu.ogg";
    static constexpr const char* kEffect = "Sound/sound_btn_click.ogg";
    std::string previousRoot;
    engine::LogSink previousSink;
    std::string logged;
};

}  // namespace

TEST_F(SdlAudioEngineTest, MusicIsPlayingUntilPausedOrStoppedAndResumesAfterAPause) {
    engine::SdlAudioEngine audio;
    ASSERT_TRUE(audio.open()) << logged;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.preloadBackgroundMusic(kMusic);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());  // preloading plays nothing
    audio.playBackgroundMusic(kMusic, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // a stopped track does not come back by resuming
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Resuming a stopped track is a valid request that does nothing, so even that call must leave
    // the log empty.
    EXPECT_TRUE(logged.empty()) << logged;
}

TEST_F(SdlAudioEngineTest, EffectsPlayOnAChannelAndMissingFilesAreLoggedNotFatal) {
    engine::SdlAudioEngine audio;
    ASSERT_TRUE(audio.open()) << logged;
    audio.preloadEffect(kEffect);
    // playEffect() returns an id for the started sound. 0 means that nothing was played.
    EXPECT_NE(audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f), 0u);
    // Out-of-range pan and gain are clamped, not trusted.
    EXPECT_NE(audio.playEffect(kEffect, false, 1.0f, -7.0f, 40.0f), 0u);
    // Checked before the missing files are asked for, since those calls add to the same log.
    EXPECT_TRUE(logged.empty()) << logged;

    EXPECT_EQ(audio.playEffect("Sound/no_such_sound.ogg", false, 1.0f, 0.0f, 1.0f), 0u);
    audio.playBackgroundMusic("Sound/no_such_music.ogg", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(logged.find("no_such_sound.ogg"), std::string::npos) << logged;
    EXPECT_NE(logged.find("no_such_music.ogg"), std::string::npos) << logged;
}

TEST_F(SdlAudioEngineTest, AnotherTrackReplacesThePlayingOne) {
    engine::SdlAudioEngine audio;
    ASSERT_TRUE(audio.open()) << logged;
    audio.playBackgroundMusic(kMusic, true);
    // No stop comes between the two requests: the second one has to replace the first track by
    // itself, without a complaint in the log.
    audio.playBackgroundMusic("Sound/music_cave.ogg", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(logged.empty()) << logged;
}

// The menus start their music before a background opener may be done: what
// was last asked for is what plays once the device is open.
TEST_F(SdlAudioEngineTest, MusicAskedForBeforeTheDeviceOpensIsTheMusicThatPlaysOnceItIs) {
    using Ask = std::function<void(engine::SdlAudioEngine&)>;
    // Each ask wraps one engine call, so a case can list the calls to replay in order.
    const Ask play = [](engine::SdlAudioEngine& a) { a.playBackgroundMusic(kMusic, true); };
    const Ask pause = [](engine::SdlAudioEngine& a) { a.pauseBackgroundMusic(); };
    const Ask resume = [](engine::SdlAudioEngine& a) { a.resumeBackgroundMusic(); };
    const Ask stop = [](engine::SdlAudioEngine& a) { a.stopBackgroundMusic(); };
    const Ask preload = [](engine::SdlAudioEngine& a) { a.preloadBackgroundMusic(kMusic); };
    struct Case {
        const char* name;
        std::vector<Ask> asks;
        // The same value is expected before the device opens, as the engine answers from what was
        // asked for.
        bool playing;        // once the device is open
        // Tells paused from stopped. Both report no music, but only the paused track comes back on
        // a resume.
        bool playsOnResume;  // after a resume then
    } cases[] = {
        {"played", {play}, true, true},
        {"preloaded only", {preload}, false, false},
        {"played then paused", {play, pause}, false, true},
        {"paused then resumed", {play, pause, resume}, true, true},
        {"played then stopped", {play, stop}, false, false},
        {"stopped then played", {stop, play}, true, true},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so that no request carries over from the case before.
        engine::SdlAudioEngine audio;
        for (const Ask& ask : c.asks) ask(audio);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.playing) << c.name << ", before the device opens";
        ASSERT_TRUE(audio.open()) << logged;
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.playing) << c.name;
        // For the playing rows this resume must change nothing. For "played then paused" it turns
        // false into true, which shows that the pause was remembered through the opening.
        audio.resumeBackgroundMusic();
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.playsOnResume) << c.name << ", resumed";
    }
    EXPECT_TRUE(logged.empty()) << logged;
}

TEST_F(SdlAudioEngineTest, EffectsBeforeTheDeviceOpensAreDroppedButTheirPreloadsAreKept) {
    engine::SdlAudioEngine audio;
    audio.preloadEffect(kEffect);
    audio.preloadEffect("Sound/no_such_sound.ogg");
    // The effect is dropped and not queued: a click heard when the device opens later would come
    // at the wrong moment.
    EXPECT_EQ(audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_TRUE(logged.empty()) << logged;  // nothing loaded yet
    ASSERT_TRUE(audio.open()) << logged;
    // The preloads were loaded as the device opened: the missing one said so then.
    EXPECT_NE(logged.find("no_such_sound.ogg"), std::string::npos) << logged;
    // The preload that failed did not spoil the other one.
    EXPECT_NE(audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f), 0u);
}

TEST_F(SdlAudioEngineTest, ADeviceOpenedInTheBackgroundPlaysTheMusicAskedForMeanwhile) {
    engine::SdlAudioEngine audio;
    // The opener may finish before, during or after the next calls, so the checks ahead of
    // waitForDevice() must hold in each of these cases.
    audio.openInBackground();
    audio.preloadEffect(kEffect);
    audio.playBackgroundMusic(kMusic, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Waits for the opener to finish and returns whether the device is open. The effect is played
    // only after this, because before the opening it would return 0.
    ASSERT_TRUE(audio.waitForDevice()) << logged;
    EXPECT_TRUE(audio.isOpen());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_TRUE(logged.empty()) << logged;
}

// Where the device cannot be opened, the opener gives up without blocking the
// game's calls, and the engine answers as a silent one.
TEST_F(SdlAudioEngineTest, ADeviceThatCannotOpenLeavesASilentEngine) {
    const char* previous = getenv("SDL_AUDIODRIVER");
    // Copied at once, since the setenv call below may invalidate the text that getenv returned.
    // Afterwards `previous` is only tested for null.
    const std::string kept = previous ? previous : "";
    // This time the last argument must be 1, because SetUp has already made sure that the variable
    // has a value.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        // The inner block destroys the engine before the environment is put back.
        engine::SdlAudioEngine audio;
        audio.openInBackground();
        audio.playBackgroundMusic(kMusic, true);
        EXPECT_FALSE(audio.waitForDevice());
        // A request made before the opening counts as playing only while the device may still
        // come. Once the opener has failed, the answer must be false.
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        EXPECT_EQ(audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f), 0u);
    }
    if (previous) {
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        // A variable that was not set is removed again, as an empty value is not the same as none.
        unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_NE(logged.find("sounds are off"), std::string::npos) << logged;
}
