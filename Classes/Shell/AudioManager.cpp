/*
 * Plays effects and music according to two switches held in memory and mirrored to the saved data.
 * init() has to run first, because both switches start off; it sets them through the setters and
 * then preloads the sounds. playMusic compares each request with currentMusic, which outlives a
 * stop or a pause, and setEnableMusic uses that name to bring the music back.
 */
#include "AudioManager.h"

#include "GameDataLocal.h"
#include "engine/audio/AudioEngine.h"

namespace {

bool soundOn = false;
bool musicOn = false;
std::string currentMusic;

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

// Preloaded as effects, in this order ("MC_bi_chet" is listed twice).
const char* const kEffects[] = {
    "Sound/MC_bung_du.ogg",
    "Sound/boom_no.ogg",
    "Sound/kick_hoat_khien.ogg",
    "Sound/khien_bi_pha.ogg",
    "Sound/thu_lai_action_icon.ogg",
    "Sound/action_icon_xuong_map.ogg",
    "Sound/khi_mo_the_gioi_moi.ogg",
    "Sound/hit_enemy.ogg",
    "Sound/khi_enemy_luot_toi.ogg",
    "Sound/khi_enemy_ban.ogg",
    "Sound/tieng_khoi_doc_phun.ogg",
    "Sound/MC_dao_ngang_doc.ogg",
    "Sound/MC_nhay.ogg",
    "Sound/MC_leo.ogg",
    "Sound/MC_chay.ogg",
    "Sound/MC_dap_xuong_bang_du.ogg",
    "Sound/MC_bi_chet.ogg",
    "Sound/MC_bi_chet.ogg",
    "Sound/MC_cham_vao_icon.ogg",
    "Sound/bung_du_sau_khi_roi_may_bay.ogg",
    "Sound/sound_btn_click.ogg",
    "Sound/ban_dinh_dap_xuong.ogg",
    "Sound/cua_mo_sau_khi_bat_cong_tac.ogg",
    "Sound/khi_ban_claw.ogg",
    "Sound/khi_canon_ban.ogg",
    "Sound/khi_claw_ban_trung_tile.ogg",
    "Sound/sfx_buy_successful.ogg",
    "Sound/sfx_lose.ogg",
    "Sound/sfx_win.ogg",
};

// Preloaded as music, in this order.
const char* const kMusic[] = {
    "Sound/Tieng_dong_co_may_bay.ogg",
    "Sound/music_castle.ogg",
    "Sound/music_cave.ogg",
    "Sound/music_choosemapandlevel.ogg",
    "Sound/music_maya.ogg",
    "Sound/music_menu.ogg",
    "Sound/music_pyramid.ogg",
};

}  // namespace

void AudioManager::init() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // The saved switches count only when this value is 1. Otherwise both are turned on, and the
    // setters save that as well.
    if (data->GetDataInt("run_game_at_first_time") == 1) {
        // Read before setEnableMusic writes, so both saved values are fetched before either is
        // stored.
        const bool sound = data->GetSoundType();
        setEnableMusic(data->GetMusicType());
        setEnableSound(sound);
    } else {
        setEnableMusic(true);
        setEnableSound(true);
    }
    preloadSoundAndMusicFromCache();
}

void AudioManager::preloadSoundAndMusicFromCache() {
    for (const char* path : kEffects) audio()->preloadEffect(path);
    for (const char* path : kMusic) audio()->preloadBackgroundMusic(path);
}

void AudioManager::playSound(const std::string& path) {
    if (soundOn) audio()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void AudioManager::playMusic(const std::string& path, bool loop) {
    if (path.empty()) return;
    const bool playing = audio()->isBackgroundMusicPlaying();
    if (!musicOn) {
        if (playing && path != currentMusic) audio()->stopBackgroundMusic();
        currentMusic = path;
        return;
    }
    if (path != currentMusic) {
        if (playing) audio()->stopBackgroundMusic();
        audio()->playBackgroundMusic(path, loop);
        currentMusic = path;
    } else if (playing) {
        audio()->resumeBackgroundMusic();
    } else {
        // Reached after stopMusic, for example: currentMusic still names the track but nothing
        // plays, so it is started afresh.
        audio()->playBackgroundMusic(path, loop);
    }
}

void AudioManager::stopMusic() { audio()->stopBackgroundMusic(); }

void AudioManager::pauseMusic() { audio()->pauseBackgroundMusic(); }

void AudioManager::setEnableSound(bool on) {
    soundOn = on;
    GameDataLocal::sharedGameDataLocal()->SetSoundType(on);
}

bool AudioManager::isEnableSound() { return soundOn; }

void AudioManager::setEnableMusic(bool on) {
    // Must be set before playMusic, which with the old value would just note the track and return.
    musicOn = on;
    if (on) {
        // While no track has been asked for, currentMusic is empty and playMusic returns at once.
        // A remembered track comes back looping, whatever loop value it was first asked for with.
        playMusic(currentMusic, true);
    } else {
        pauseMusic();
    }
    GameDataLocal::sharedGameDataLocal()->SetMusicType(on);
}

bool AudioManager::isEnableMusic() { return musicOn; }

const std::string& AudioManager::getCurrentMusic() { return currentMusic; }

// Clears the memory alone: the saved switches stay as they are and a playing track is not stopped.
void AudioManager::resetState() {
    soundOn = false;
    musicOn = false;
    currentMusic.clear();
}
