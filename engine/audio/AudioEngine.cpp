#include "engine/audio/AudioEngine.h"

namespace engine {

namespace {
// Plays nothing; active until a backend installs its engine, and again after
// setInstance(nullptr).
RecordingAudioEngine& fallback() {
    static RecordingAudioEngine engine;
    return engine;
}

AudioEngine*& installed() {
    static AudioEngine* engine = &fallback();
    return engine;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() { return installed(); }

void AudioEngine::setInstance(AudioEngine* engine) { installed() = engine ? engine : &fallback(); }

void RecordingAudioEngine::preloadEffect(const std::string& path) { _calls.push_back("preloadEffect " + path); }

unsigned int RecordingAudioEngine::playEffect(const std::string& path, bool loop, float, float, float) {
    _calls.push_back("playEffect " + path + (loop ? " loop" : ""));
    return _nextEffectId++;
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& path) {
    _calls.push_back("preloadBackgroundMusic " + path);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    _calls.push_back("playBackgroundMusic " + path + (loop ? " loop" : ""));
    _music = path;
    _playing = true;
    _paused = false;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    _calls.push_back("stopBackgroundMusic");
    _playing = false;
    _paused = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    _calls.push_back("pauseBackgroundMusic");
    if (_playing) {
        _playing = false;
        _paused = true;
    }
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    _calls.push_back("resumeBackgroundMusic");
    if (_paused) {
        _playing = true;
        _paused = false;
    }
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const { return _playing; }

}  // namespace engine
