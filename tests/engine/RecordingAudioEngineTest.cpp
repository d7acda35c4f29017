// The audio engine that plays nothing and records what the game asked for:
// one line per call, written exactly as the game's tests and traces read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Both playEffect and playBackgroundMusic add " loop" when their flag is true and nothing when it
// is false. The last three arguments of playEffect leave no trace in the line.
TEST(RecordingAudioEngine, RecordsEachCallAsOneLine) {
    RecordingAudioEngine audio;
    audio.preloadEffect("Sound/a.ogg");
    audio.playEffect("Sound/a.ogg", false, 1, 0, 1);
    audio.playEffect("Sound/b.ogg", true, 1, 0, 1);
    // An empty path is still recorded, and the line keeps the space after the call's name, so
    // "playEffect " is expected below.
    audio.playEffect("", false, 1, 0, 1);
    audio.preloadBackgroundMusic("Sound/music.ogg");
    audio.playBackgroundMusic("Sound/music.ogg", true);
    audio.playBackgroundMusic("Sound/other.ogg", false);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    EXPECT_EQ(audio.calls(), (Lines{"preloadEffect Sound/a.ogg", "playEffect Sound/a.ogg", "playEffect Sound/b.ogg loop",
                                    "playEffect ", "preloadBackgroundMusic Sound/music.ogg",
                                    "playBackgroundMusic Sound/music.ogg loop", "playBackgroundMusic Sound/other.ogg",
                                    "pauseBackgroundMusic", "resumeBackgroundMusic", "stopBackgroundMusic"}));
    // Stopping clears the playing state but not the name: the path of the last music played can
    // still be read.
    EXPECT_EQ(audio.currentMusic(), "Sound/other.ogg");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(RecordingAudioEngine, TheListCatchesUpWithCallsMadeSinceItWasLastRead) {
    RecordingAudioEngine audio;
    audio.playEffect("Sound/a.ogg", false, 1, 0, 1);
    EXPECT_EQ(audio.calls(), (Lines{"playEffect Sound/a.ogg"}));
    audio.playEffect("Sound/a.ogg", false, 1, 0, 1);
    audio.stopBackgroundMusic();
    // Reading does not consume the list: the line already returned above comes back in front of
    // the two new ones.
    EXPECT_EQ(audio.calls(), (Lines{"playEffect Sound/a.ogg", "playEffect Sound/a.ogg", "stopBackgroundMusic"}));
    audio.clearCalls();
    EXPECT_TRUE(audio.calls().empty());
    audio.playEffect("Sound/c.ogg", false, 1, 0, 1);
    // Only the call made after clearCalls() may show up here, with none of the three earlier
    // lines.
    EXPECT_EQ(audio.calls(), (Lines{"playEffect Sound/c.ogg"}));
}

TEST(RecordingAudioEngine, ALongRecordKeepsEveryCallInOrder) {
    RecordingAudioEngine audio;
    // Ten calls past kReservedCalls, so the record has to outgrow that count without losing or
    // reordering lines.
    const size_t calls = RecordingAudioEngine::kReservedCalls + 10;
    // Names cycle through 0 to 6 and odd calls loop: call 8 gives "playEffect Sound/1.ogg", call 9
    // gives "playEffect Sound/2.ogg loop".
    for (size_t i = 0; i < calls; ++i) audio.playEffect("Sound/" + std::to_string(i % 7) + ".ogg", i % 2 == 1, 1, 0, 1);
    ASSERT_EQ(audio.calls().size(), calls);
    EXPECT_EQ(audio.calls()[0], "playEffect Sound/0.ogg");
    EXPECT_EQ(audio.calls()[calls - 1], "playEffect Sound/" + std::to_string((calls - 1) % 7) + ".ogg" +
                                             ((calls - 1) % 2 == 1 ? " loop" : ""));
}

}  // namespace
