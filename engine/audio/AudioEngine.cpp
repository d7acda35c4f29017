#include "engine/audio/AudioEngine.h"

#include <utility>

namespace engine {

namespace {
// Plays nothing; active until a backend installs its engine, and again after
// setInstance(nullptr).
RecordingAudioEngine& fallback() {
    static RecordingAudioEngine engine;
    return engine;
}

// Answers the slot itself by reference, so getInstance() and setInstance() work on the same
// pointer. It starts at the fallback, built at first use.
AudioEngine*& installed() {
    static AudioEngine* engine = &fallback();
    return engine;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() { return installed(); }

void AudioEngine::setInstance(AudioEngine* engine) { installed() = engine ? engine : &fallback(); }

RecordingAudioEngine::RecordingAudioEngine() { _record.reserve(kReservedCalls); }

void RecordingAudioEngine::record(Kind kind, const std::string& path, bool loop) {
    // A linear search, cheap while there are few different paths. Rows stay valid because paths
    // are only ever appended; calls without a path use the row of the empty string.
    size_t row = 0;
    while (row < _paths.size() && _paths[row] != path) ++row;
    if (row == _paths.size()) _paths.push_back(path);
    _record.push_back(Call{kind, loop, static_cast<unsigned int>(row)});
}

const std::vector<std::string>& RecordingAudioEngine::calls() const {
    // The words of each kind, in the order of Kind; those with a path are
    // followed by a space and the path.
    static const struct {
        const char* words;
        bool hasPath;
    } kLines[] = {
        {"preloadEffect", true},        {"playEffect", true},           {"preloadBackgroundMusic", true},
        {"playBackgroundMusic", true},  {"stopBackgroundMusic", false}, {"pauseBackgroundMusic", false},
        {"resumeBackgroundMusic", false},
    };
    // Only entries not yet written are added: with 5 recorded and 3 lines present, it writes
    // entries 3 and 4.
    for (size_t i = _lines.size(); i < _record.size(); ++i) {
        const Call& call = _record[i];
        const auto& kind = kLines[static_cast<size_t>(call.kind)];
        std::string line = kind.words;
        if (kind.hasPath) line += " " + _paths[call.path];
        if (call.loop) line += " loop";
        _lines.push_back(std::move(line));
    }
    return _lines;
}

void RecordingAudioEngine::clearCalls() {
    // Both lists must be emptied together, since calls() takes the number of lines as the place to
    // go on from. The paths stay, so known ones need no new copy.
    _record.clear();
    _lines.clear();
}

void RecordingAudioEngine::preloadEffect(const std::string& path) { record(Kind::PreloadEffect, path); }

// Pitch, pan and gain are not recorded. Ids count up from 1, as 0 means that nothing plays.
unsigned int RecordingAudioEngine::playEffect(const std::string& path, bool loop, float, float, float) {
    record(Kind::PlayEffect, path, loop);
    return _nextEffectId++;
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& path) { record(Kind::PreloadMusic, path); }

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record(Kind::PlayMusic, path, loop);
    _music = path;
    _playing = true;
    _paused = false;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    record(Kind::StopMusic);
    // _music keeps its value, so currentMusic() still names the stopped track.
    _playing = false;
    _paused = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record(Kind::PauseMusic);
    // Pausing stopped music leaves _paused false, so a later resume does not start it; the call is
    // recorded either way.
    if (_playing) {
        _playing = false;
        _paused = true;
    }
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record(Kind::ResumeMusic);
    if (_paused) {
        _playing = true;
        _paused = false;
    }
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const { return _playing; }

}  // namespace engine
