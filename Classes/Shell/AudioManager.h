// Sound effects and music, behind the player's two switches. Every screen
// plays sound only through here; the engine's AudioEngine does the playing.
//
// Static only: never instantiated. The switches are saved as "enable_sound"
// and "enable_music" through GameDataLocal. The current music is the last
// track asked for with playMusic, whether or not it is playing, so that
// switching music on again starts what the screen wants.
#pragma once

#include <string>

class AudioManager {
public:
    AudioManager() = delete;

    // Reads the saved switches (both on before the first-run values exist)
    // and preloads every sound. Start-up calls it twice.
    static void init();
    static void preloadSoundAndMusicFromCache();

    // Once, no loop, pitch 1, pan 0, gain 1; nothing when sound is off.
    static void playSound(const std::string& path);
    // An empty path does nothing. With music off only the wish is remembered
    // (a different track that plays is stopped). With music on: another track
    // replaces the playing one; the same track resumes when it plays and
    // starts again from its beginning when it does not.
    static void playMusic(const std::string& path, bool loop);
    // Stops without releasing the track's data.
    static void stopMusic();
    static void pauseMusic();

    static void setEnableSound(bool on);
    static bool isEnableSound();
    // On: asks for the current music again; off: pauses it.
    static void setEnableMusic(bool on);
    static bool isEnableMusic();

    static const std::string& getCurrentMusic();
    // Switches off and no current music, as in a new process. For tests.
    static void resetState();
};
