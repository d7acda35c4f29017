// The mixer-backed audio engine on SDL's dummy audio driver: the music state
// the game relies on (playing, paused, stopped) and safe failures.
#include "engine/backend/sdl/SdlAudioEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

class SdlAudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        previousRoot = engine::FileUtils::getInstance()->getResourceRoot();
        std::string pack = std::string(BRAMBLEWAY_BINARY_DIR) + "/Resources";
        if (!std::filesystem::exists(pack + "/" + kMusic)) GTEST_SKIP() << "the asset pack is not built";
        engine::FileUtils::getInstance()->setResourceRoot(pack);
        previousSink = engine::setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        engine::FileUtils::getInstance()->setResourceRoot(previousRoot);
    }

    static constexpr const char* kMusic = "Sound/music_menu.ogg";
    static constexpr const char* kEffect = "Sound/sound_btn_click.ogg";
    std::string previousRoot;
    engine::LogSink previousSink;
    std::string logged;
};

}  // namespace

TEST_F(SdlAudioEngineTest, MusicIsPlayingUntilPausedOrStoppedAndResumesAfterAPause) {
    engine::SdlAudioEngine audio;
    ASSERT_TRUE(audio.isOpen()) << logged;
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
    EXPECT_TRUE(logged.empty()) << logged;
}

TEST_F(SdlAudioEngineTest, EffectsPlayOnAChannelAndMissingFilesAreLoggedNotFatal) {
    engine::SdlAudioEngine audio;
    ASSERT_TRUE(audio.isOpen()) << logged;
    audio.preloadEffect(kEffect);
    EXPECT_NE(audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f), 0u);
    // Out-of-range pan and gain are clamped, not trusted.
    EXPECT_NE(audio.playEffect(kEffect, false, 1.0f, -7.0f, 40.0f), 0u);
    EXPECT_TRUE(logged.empty()) << logged;

    EXPECT_EQ(audio.playEffect("Sound/no_such_sound.ogg", false, 1.0f, 0.0f, 1.0f), 0u);
    audio.playBackgroundMusic("Sound/no_such_music.ogg", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(logged.find("no_such_sound.ogg"), std::string::npos) << logged;
    EXPECT_NE(logged.find("no_such_music.ogg"), std::string::npos) << logged;
}

TEST_F(SdlAudioEngineTest, AnotherTrackReplacesThePlayingOne) {
    engine::SdlAudioEngine audio;
    ASSERT_TRUE(audio.isOpen()) << logged;
    audio.playBackgroundMusic(kMusic, true);
    audio.playBackgroundMusic("Sound/music_cave.ogg", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(logged.empty()) << logged;
}
