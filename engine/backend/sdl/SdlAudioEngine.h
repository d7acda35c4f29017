// The audio engine on SDL2_mixer: sound effects (Mix_Chunk, one mixer channel
// each while they play) and one background music track (Mix_Music), Ogg
// Vorbis files resolved through FileUtils.
//
// Loaded data is cached by resource name until the engine is destroyed.
// Playing the music that is already loaded does not reload it. A paused track
// does not count as playing. Pitch is not supported by the mixer and is
// ignored; pan (-1 left .. 1 right) and gain (0 .. 1) apply per effect.
// When the audio device cannot be opened (no sound card), the engine logs once
// and plays nothing; every call stays safe.
// Create it after SDL is initialised and destroy it before SDL_Quit; install
// it with AudioEngine::setInstance and uninstall it before destroying it.
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioEngine : public AudioEngine {
public:
    SdlAudioEngine();
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    bool isOpen() const { return _open; }

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

private:
    Mix_Chunk* effect(const std::string& path);
    Mix_Music* music(const std::string& path);

    bool _open = false;
    std::map<std::string, Mix_Chunk*> _effects;  // null: failed to load, not retried
    std::map<std::string, Mix_Music*> _tracks;
};

}  // namespace engine
