/*
 * Plays effects and one music track through SDL_mixer, with a device that may still be opening on
 * another thread. While _device is Waiting, calls only record what is wanted; adoptDevice then
 * loads and starts it, and later calls go straight to the mixer. _lock guards the device state,
 * the recorded wishes and both caches, and it is not recursive, so the private helpers expect
 * their caller to hold it. Opening itself runs without the lock, which keeps the game's calls from
 * waiting for a slow device.
 */
#include "engine/backend/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
// Mix_OpenAudio reads this as sample frames: 2048 at 44100 Hz is about 46 ms of sound per chunk.
constexpr int kChunkBytes = 2048;
// At most this many effects sound at once; with all channels busy, playEffect answers 0.
constexpr int kMixingChannels = 32;

}  // namespace

SdlAudioEngine::~SdlAudioEngine() {
    // Join before reading _device, since the thread may still be writing it and filling the
    // caches. Destroying a joinable std::thread would also end the program.
    if (_opener.joinable()) _opener.join();
    // Nothing to undo here: a failed openDevice has already shut down what it started.
    if (_device != Device::Open) return;
    // Playback stops first, so that the mixer no longer reads the data freed below.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& e : _effects) {
        if (e.second) Mix_FreeChunk(e.second);
    }
    for (auto& t : _tracks) {
        if (t.second) Mix_FreeMusic(t.second);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioEngine::open() {
    adoptDevice(openDevice());
    return isOpen();
}

void SdlAudioEngine::openInBackground() {
    _opener = std::thread([this] { adoptDevice(openDevice()); });
}

bool SdlAudioEngine::waitForDevice() {
    std::unique_lock<std::mutex> held(_lock);
    // Returns only once adoptDevice has run, so one of the openers must have been called. The
    // condition also covers a device that settled before the wait began.
    _settled.wait(held, [this] { return _device != Device::Waiting; });
    return _device == Device::Open;
}

bool SdlAudioEngine::isOpen() const {
    std::lock_guard<std::mutex> held(_lock);
    return _device == Device::Open;
}

// Touches no state of the engine: it may run beside the game's calls.
bool SdlAudioEngine::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); sounds are off", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkBytes) != 0) {
        log("audio: cannot open the mixer (%s); sounds are off", Mix_GetError());
        Mix_Quit();
        // The slow part where there is no device: SDL joins its device watcher.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixingChannels);
    return true;
}

// Ends the waiting state. The lock is held while files load, so a game call made meanwhile blocks
// until the caches are complete.
void SdlAudioEngine::adoptDevice(bool opened) {
    std::lock_guard<std::mutex> held(_lock);
    _device = opened ? Device::Open : Device::Off;
    if (opened) {
        for (const Asked& a : _effectsToLoad) {
            // The same name may have been preloaded twice; loading it again would overwrite, and
            // so leak, the first chunk.
            if (!_effects.count(a.path)) loadEffect(a);
        }
        for (const Asked& a : _tracksToLoad) {
            if (!_tracks.count(a.path)) loadMusic(a);
        }
        if (_musicWanted.playing) {
            auto found = _tracks.find(_musicWanted.track.path);
            // Tracks were loaded just above, so a preloaded one is found here. A null entry means
            // its load failed, and it is not tried again.
            Mix_Music* track = found != _tracks.end() ? found->second : loadMusic(_musicWanted.track);
            // The mixer can only pause music that has started, so a track wanted as paused is
            // started and then paused at once.
            if (track && Mix_PlayMusic(track, _musicWanted.loop ? -1 : 1) == 0 && _musicWanted.paused) {
                Mix_PauseMusic();
            }
        }
    }
    _effectsToLoad.clear();
    _tracksToLoad.clear();
    _musicWanted = MusicWanted();
    _settled.notify_all();
}

SdlAudioEngine::Asked SdlAudioEngine::resolve(const std::string& path) const {
    // In the waiting state this runs in the game's call, so the opening thread gets finished paths
    // and does not use FileUtils.
    return {path, FileUtils::getInstance()->fullPathForFilename(path)};
}

Mix_Chunk* SdlAudioEngine::effect(const std::string& path) {
    if (_device != Device::Open) return nullptr;
    auto found = _effects.find(path);
    if (found != _effects.end()) return found->second;
    return loadEffect(resolve(path));
}

Mix_Music* SdlAudioEngine::music(const std::string& path) {
    if (_device != Device::Open) return nullptr;
    auto found = _tracks.find(path);
    if (found != _tracks.end()) return found->second;
    return loadMusic(resolve(path));
}

Mix_Chunk* SdlAudioEngine::loadEffect(const Asked& asked) {
    Mix_Chunk* chunk = asked.full.empty() ? nullptr : Mix_LoadWAV(asked.full.c_str());
    if (!chunk) log("audio: cannot load effect %s", asked.path.c_str());
    // Failures are cached as null too, so a missing file is logged once and not looked up at every
    // play.
    _effects[asked.path] = chunk;
    return chunk;
}

Mix_Music* SdlAudioEngine::loadMusic(const Asked& asked) {
    Mix_Music* track = asked.full.empty() ? nullptr : Mix_LoadMUS(asked.full.c_str());
    if (!track) log("audio: cannot load music %s", asked.path.c_str());
    _tracks[asked.path] = track;
    return track;
}

void SdlAudioEngine::preloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> held(_lock);
    if (_device == Device::Waiting) {
        _effectsToLoad.push_back(resolve(path));
        return;
    }
    effect(path);
}

unsigned int SdlAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                        float gain) {
    std::lock_guard<std::mutex> held(_lock);
    Mix_Chunk* chunk = effect(path);  // none before the device is open: dropped
    if (!chunk) return 0;
    // Effects count repeats, so 0 plays once; Mix_PlayMusic counts plays, so there 1 means once.
    // In both, -1 loops without end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy
    // NaN would pass through clamp, so a gain that is not finite becomes full volume, and such a
    // pan becomes the centre.
    float g = std::clamp(std::isfinite(gain) ? gain : 1.0f, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
    float p = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    // Equal loudness at the centre; one side fades out as the other stays full.
    Uint8 left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    // A pan of 0.5 gives left 128 and right 255; a pan of -1 gives left 255 and right 0.
    Uint8 right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    // Shifted by one because the mixer's first channel is 0, which here means that nothing was
    // played.
    return static_cast<unsigned int>(channel) + 1;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::lock_guard<std::mutex> held(_lock);
    if (_device == Device::Waiting) {
        _tracksToLoad.push_back(resolve(path));
        return;
    }
    music(path);
}

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> held(_lock);
    if (_device == Device::Waiting) {
        _musicWanted.track = resolve(path);
        _musicWanted.loop = loop;
        _musicWanted.playing = true;
        // A new request replaces the previous one, including a pause made before it.
        _musicWanted.paused = false;
        return;
    }
    Mix_Music* track = music(path);
    if (!track) return;
    Mix_PlayMusic(track, loop ? -1 : 1);
}

void SdlAudioEngine::stopBackgroundMusic() {
    std::lock_guard<std::mutex> held(_lock);
    // The wish is read only until the device settles; after that the mixer holds the real state.
    _musicWanted.playing = false;
    if (_device == Device::Open) Mix_HaltMusic();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> held(_lock);
    _musicWanted.paused = true;
    if (_device == Device::Open) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> held(_lock);
    _musicWanted.paused = false;
    if (_device == Device::Open) Mix_ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> held(_lock);
    // The music asked for before the device opened counts as playing: it will.
    if (_device == Device::Waiting) return _musicWanted.playing && !_musicWanted.paused;
    return _device == Device::Open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

}  // namespace engine
