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
constexpr int kChunkBytes = 2048;
constexpr int kMixingChannels = 32;

}  // namespace

SdlAudioEngine::SdlAudioEngine() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); sounds are off", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkBytes) != 0) {
        log("audio: cannot open the mixer (%s); sounds are off", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kMixingChannels);
    _open = true;
}

SdlAudioEngine::~SdlAudioEngine() {
    if (!_open) return;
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

Mix_Chunk* SdlAudioEngine::effect(const std::string& path) {
    if (!_open) return nullptr;
    auto found = _effects.find(path);
    if (found != _effects.end()) return found->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    Mix_Chunk* chunk = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    if (!chunk) log("audio: cannot load effect %s", path.c_str());
    _effects[path] = chunk;
    return chunk;
}

Mix_Music* SdlAudioEngine::music(const std::string& path) {
    if (!_open) return nullptr;
    auto found = _tracks.find(path);
    if (found != _tracks.end()) return found->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    Mix_Music* track = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!track) log("audio: cannot load music %s", path.c_str());
    _tracks[path] = track;
    return track;
}

void SdlAudioEngine::preloadEffect(const std::string& path) { effect(path); }

unsigned int SdlAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                        float gain) {
    Mix_Chunk* chunk = effect(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy
    float g = std::clamp(std::isfinite(gain) ? gain : 1.0f, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
    float p = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    // Equal loudness at the centre; one side fades out as the other stays full.
    Uint8 left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    Uint8 right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return static_cast<unsigned int>(channel) + 1;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) { music(path); }

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Mix_Music* track = music(path);
    if (!track) return;
    Mix_PlayMusic(track, loop ? -1 : 1);
}

void SdlAudioEngine::stopBackgroundMusic() {
    if (_open) Mix_HaltMusic();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (_open) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (_open) Mix_ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    return _open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

}  // namespace engine
