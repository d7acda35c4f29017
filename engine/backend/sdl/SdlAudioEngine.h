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
//
// The device is opened by open() on the calling thread or by
// openInBackground() on a thread of its own: on a machine without a sound
// device SDL spends a tenth of a second or more giving it up (it waits for
// its device-watching thread), and a window's first frame must not wait for
// that. Until the device is open, preloads are kept and loaded once it is,
// and the music asked for (played, paused, resumed or stopped) is the music
// that plays once it is; an effect played before then is dropped. Every call
// is safe from the game's thread while the device opens.
// Create it after SDL is initialised and destroy it before SDL_Quit; install
// it with AudioEngine::setInstance and uninstall it before destroying it.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioEngine : public AudioEngine {
public:
    SdlAudioEngine() = default;
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    // Opens the device here; true when it is open. Call at most one of the
    // two openers, once.
    bool open();
    void openInBackground();
    // Waits until the device has been opened or given up; true when open.
    bool waitForDevice();
    bool isOpen() const;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

private:
    enum class Device { Waiting, Open, Off };
    // A file asked for by its resource name, resolved on the game's thread.
    struct Asked {
        std::string path;
        std::string full;
    };
    // The music the game asked for before the device was open.
    struct MusicWanted {
        Asked track;
        bool loop = false;
        bool playing = false;
        bool paused = false;
    };

    bool openDevice();
    void adoptDevice(bool opened);
    Asked resolve(const std::string& path) const;
    Mix_Chunk* effect(const std::string& path);
    Mix_Music* music(const std::string& path);
    Mix_Chunk* loadEffect(const Asked& asked);
    Mix_Music* loadMusic(const Asked& asked);

    mutable std::mutex _lock;
    std::condition_variable _settled;
    std::thread _opener;
    Device _device = Device::Waiting;
    std::vector<Asked> _effectsToLoad;
    std::vector<Asked> _tracksToLoad;
    MusicWanted _musicWanted;
    std::map<std::string, Mix_Chunk*> _effects;  // null: failed to load, not retried
    std::map<std::string, Mix_Music*> _tracks;
};

}  // namespace engine
