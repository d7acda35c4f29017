/*
 * Checks which calls AudioManager makes on the audio engine by comparing the recorded list with
 * the exact one expected. A table covers the music rule for combinations of switch, current track
 * and playing state, and three more tests run short sequences through it. Sounds are checked for
 * their playback values, and init for the switches it saves and the order of its preloads.
 * AudioManager is used through static calls, so each test starts with a sandbox, and the music
 * tests then call arrange, which ends by clearing the recorded calls.
 */
#include "AudioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SavedDataSandbox.h"

namespace {

using Calls = std::vector<std::string>;

const char* const kMenu = "Sound/music_menu.ogg";
const char* const kCave = "Sound/music_cave.ogg";
const char* const kChoose = "Sound/music_choosemapandlevel.ogg";

// Puts the manager in a given state without going through the rule under test
// more than needed, then forgets the calls it took.
void arrange(SavedDataSandbox& s, bool musicOn, const std::string& current, bool playing) {
    // Music goes on first so that the track becomes current in the ordinary way, and is switched
    // off afterwards if the row wants that.
    AudioManager::setEnableMusic(true);
    if (!current.empty()) AudioManager::playMusic(current, true);
    if (!musicOn) AudioManager::setEnableMusic(false);
    // Set last because the calls above start or pause the track themselves. This is how a row can
    // have music off and a track still playing.
    s.audio.setMusicPlaying(playing);
    s.audio.clearCalls();
}

// current and playing describe the state before the request, expected lists only the calls the
// request causes, and currentAfter is the track remembered afterwards. A true loop shows up as the
// word loop at the end of the recorded play call.
struct MusicRuleRow {
    const char* name;
    bool musicOn;
    const char* current;
    bool playing;
    const char* requested;
    bool loop;
    Calls expected;
    const char* currentAfter;
};

TEST(MusicRule, AsksTheAudioEngineForWhatTheSwitchAndCurrentTrackAllow) {
    // An empty path changes nothing. With music off, a playing track is stopped only when another
    // is requested, but the request is remembered even if nothing plays. With music on, the track
    // already playing is merely resumed; in the other cases the requested one is played, after a
    // stop if a different one was running.
    const MusicRuleRow rows[] = {
        {"empty path, music on", true, kMenu, true, "", true, {}, kMenu},
        {"empty path, music off", false, kMenu, true, "", true, {}, kMenu},
        {"off, another track playing", false, kMenu, true, kCave, true, {"stopBackgroundMusic"}, kCave},
        {"off, the same track playing", false, kMenu, true, kMenu, true, {}, kMenu},
        {"off, nothing playing", false, kMenu, false, kCave, true, {}, kCave},
        {"on, another track playing", true, kMenu, true, kCave, true,
         {"stopBackgroundMusic", "playBackgroundMusic Sound/music_cave.ogg loop"}, kCave},
        {"on, another track, nothing playing", true, kMenu, false, kCave, true,
         {"playBackgroundMusic Sound/music_cave.ogg loop"}, kCave},
        {"on, the same track playing", true, kMenu, true, kMenu, true, {"resumeBackgroundMusic"}, kMenu},
        {"on, the same track stopped", true, kMenu, false, kMenu, true,
         {"playBackgroundMusic Sound/music_menu.ogg loop"}, kMenu},
        {"on, first track, once", true, "", false, kCave, false, {"playBackgroundMusic Sound/music_cave.ogg"}, kCave},
    };
    for (const MusicRuleRow& row : rows) {
        // Built inside the loop, so each row has its own saved data and call list.
        SavedDataSandbox sandbox;
        arrange(sandbox, row.musicOn, row.current, row.playing);
        AudioManager::playMusic(row.requested, row.loop);
        EXPECT_EQ(sandbox.audio.calls(), row.expected) << row.name;
        EXPECT_EQ(AudioManager::getCurrentMusic(), row.currentAfter) << row.name;
    }
}

TEST(MusicRule, WithMusicOffTheMenuTrackIsRememberedAndStartsWhenMusicIsSwitchedOn) {
    SavedDataSandbox sandbox;
    arrange(sandbox, false, "", false);
    AudioManager::playMusic(kMenu, true);
    EXPECT_TRUE(sandbox.audio.calls().empty());
    AudioManager::setEnableMusic(true);
    // The switch is given no path, so the track played here must come from the request made while
    // music was off.
    EXPECT_EQ(sandbox.audio.calls(), (Calls{"playBackgroundMusic Sound/music_menu.ogg loop"}));
    EXPECT_EQ(sandbox.saved("enable_music"), 1);
}

TEST(MusicRule, SwitchingMusicOffAndOnRestartsTheTrackFromItsBeginning) {
    SavedDataSandbox sandbox;
    arrange(sandbox, true, kMenu, true);
    AudioManager::setEnableMusic(false);
    EXPECT_EQ(sandbox.saved("enable_music"), 0);
    AudioManager::setEnableMusic(true);
    // Switching off pauses, but switching on plays anew and does not resume, which is why the
    // track loses its position.
    EXPECT_EQ(sandbox.audio.calls(),
              (Calls{"pauseBackgroundMusic", "playBackgroundMusic Sound/music_menu.ogg loop"}));
}

TEST(MusicRule, WalkingFromTheMapToALevelSelectKeepsTheTrackPlaying) {
    SavedDataSandbox sandbox;
    arrange(sandbox, true, "", false);
    AudioManager::playMusic(kChoose, true);  // world map
    AudioManager::playMusic(kChoose, true);  // level select
    // The second request meets the same track already playing, so it gives a resume and no second
    // play call; the music runs on across the change of screen.
    EXPECT_EQ(sandbox.audio.calls(),
              (Calls{"playBackgroundMusic Sound/music_choosemapandlevel.ogg loop", "resumeBackgroundMusic"}));
    EXPECT_TRUE(sandbox.audio.isBackgroundMusicPlaying());
}

// Captures what playEffect was given.
class EffectProbe : public engine::RecordingAudioEngine {
public:
    // The recorded entry for this call shows only the path, so pitch, pan and gain are kept here
    // before the call is passed on.
    unsigned int playEffect(const std::string& path, bool loop, float p, float pn, float g) override {
        pitch = p;
        pan = pn;
        gain = g;
        return RecordingAudioEngine::playEffect(path, loop, p, pn, g);
    }
    // -1 differs from each value the test expects, so a playEffect that is never called cannot
    // pass.
    float pitch = -1, pan = -1, gain = -1;
};

TEST(Sounds, PlayOnceAtNormalPitchCentredAndFullGainWhenSoundIsOn) {
    SavedDataSandbox sandbox;
    EffectProbe probe;
    // From here the calls reach the probe, so the test reads its list and not sandbox.audio.
    engine::AudioEngine::setInstance(&probe);
    AudioManager::setEnableSound(true);
    AudioManager::playSound("Sound/sfx_win.ogg");
    EXPECT_EQ(probe.calls(), (Calls{"playEffect Sound/sfx_win.ogg"}));
    EXPECT_EQ(probe.pitch, 1.0f);
    EXPECT_EQ(probe.pan, 0.0f);
    EXPECT_EQ(probe.gain, 1.0f);
}

TEST(Sounds, AreSilentWhenSoundIsOffAndTheMusicIsUnaffected) {
    SavedDataSandbox sandbox;
    arrange(sandbox, true, kMenu, true);
    AudioManager::setEnableSound(false);
    EXPECT_EQ(sandbox.saved("enable_sound"), 0);
    AudioManager::playSound("Sound/sound_btn_click.ogg");
    // arrange emptied the list, so this covers the switch as well as the sound: neither may reach
    // the engine, and the menu track plays on.
    EXPECT_TRUE(sandbox.audio.calls().empty());
    EXPECT_TRUE(sandbox.audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(AudioManager::isEnableMusic());
}

// The whole list is compared in order, effects before background tracks. MC_bi_chet.ogg is
// expected twice, so removing the repeat here would fail the test. The first entry is also the one
// by which the probe in AppDelegateTest.cpp recognises an init, so it must stay unique.
const Calls kPreloads = {
    "preloadEffect Sound/MC_bung_du.ogg",
    "preloadEffect Sound/boom_no.ogg",
    "preloadEffect Sound/kick_hoat_khien.ogg",
    "preloadEffect Sound/khien_bi_pha.ogg",
    "preloadEffect Sound/thu_lai_action_icon.ogg",
    "preloadEffect Sound/action_icon_xuong_map.ogg",
    "preloadEffect Sound/khi_mo_the_gioi_moi.ogg",
    "preloadEffect Sound/hit_enemy.ogg",
    "preloadEffect Sound/khi_enemy_luot_toi.ogg",
    "preloadEffect Sound/khi_enemy_ban.ogg",
    "preloadEffect Sound/tieng_khoi_doc_phun.ogg",
    "preloadEffect Sound/MC_dao_ngang_doc.ogg",
    "preloadEffect Sound/MC_nhay.ogg",
    "preloadEffect Sound/MC_leo.ogg",
    "preloadEffect Sound/MC_chay.ogg",
    "preloadEffect Sound/MC_dap_xuong_bang_du.ogg",
    "preloadEffect Sound/MC_bi_chet.ogg",
    "preloadEffect Sound/MC_bi_chet.ogg",
    "preloadEffect Sound/MC_cham_vao_icon.ogg",
    "preloadEffect Sound/bung_du_sau_khi_roi_may_bay.ogg",
    "preloadEffect Sound/sound_btn_click.ogg",
    "preloadEffect Sound/ban_dinh_dap_xuong.ogg",
    "preloadEffect Sound/cua_mo_sau_khi_bat_cong_tac.ogg",
    "preloadEffect Sound/khi_ban_claw.ogg",
    "preloadEffect Sound/khi_canon_ban.ogg",
    "preloadEffect Sound/khi_claw_ban_trung_tile.ogg",
    "preloadEffect Sound/sfx_buy_successful.ogg",
    "preloadEffect Sound/sfx_lose.ogg",
    "preloadEffect Sound/sfx_win.ogg",
    "preloadBackgroundMusic Sound/Tieng_dong_co_may_bay.ogg",
    "preloadBackgroundMusic Sound/music_castle.ogg",
    "preloadBackgroundMusic Sound/music_cave.ogg",
    "preloadBackgroundMusic Sound/music_choosemapandlevel.ogg",
    "preloadBackgroundMusic Sound/music_maya.ogg",
    "preloadBackgroundMusic Sound/music_menu.ogg",
    "preloadBackgroundMusic Sound/music_pyramid.ogg",
};

Calls preloadCalls(const Calls& calls) {
    Calls out;
    for (const std::string& c : calls) {
        // With position 0, rfind can match only at the start of the text, so this is a prefix
        // test. It accepts preloadEffect and preloadBackgroundMusic alike and keeps their order.
        if (c.rfind("preload", 0) == 0) out.push_back(c);
    }
    return out;
}

TEST(Init, OnTheFirstLaunchSwitchesBothOnSavesThemAndPreloadsEverySoundInOrder) {
    SavedDataSandbox sandbox;
    AudioManager::init();
    EXPECT_TRUE(AudioManager::isEnableMusic());
    EXPECT_TRUE(AudioManager::isEnableSound());
    EXPECT_EQ(sandbox.saved("enable_music"), 1);
    EXPECT_EQ(sandbox.saved("enable_sound"), 1);
    EXPECT_EQ(sandbox.saved("run_game_at_first_time"), 0) << "the first-run values are the main menu's";
    EXPECT_EQ(preloadCalls(sandbox.audio.calls()), kPreloads);
    // The filtered list cannot show a call made after the preloads, so the unfiltered one is
    // checked to end with the last of them.
    EXPECT_EQ(sandbox.audio.calls().back(), kPreloads.back()) << "preloading comes last";
}

TEST(Init, LaterLaunchesUseTheSavedSwitches) {
    struct Row {
        int music, sound;
    };
    // All four combinations. The two mixed rows would expose music and sound being read from each
    // other's key.
    const Row rows[] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}};
    for (const Row& row : rows) {
        SavedDataSandbox sandbox;
        // Marks a later launch and must be saved before init runs; with 0, init would turn both
        // switches on, as the first-launch test shows.
        sandbox.save("run_game_at_first_time", 1);
        sandbox.save("enable_music", row.music);
        sandbox.save("enable_sound", row.sound);
        AudioManager::init();
        EXPECT_EQ(AudioManager::isEnableMusic(), row.music == 1);
        EXPECT_EQ(AudioManager::isEnableSound(), row.sound == 1);
        // Read back from the saved data as well, so an init that used the values but overwrote
        // them would fail.
        EXPECT_EQ(sandbox.saved("enable_music"), row.music);
        EXPECT_EQ(sandbox.saved("enable_sound"), row.sound);
    }
}

}  // namespace
