// The audio engine the game plays through: sound effects and one background
// music track. Paths are resource names ("Sound/sfx_win.ogg"), resolved by
// the implementation through FileUtils.
//
// The active implementation is installed by the backend; by default a
// RecordingAudioEngine is active, which plays nothing and records every call.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void preloadEffect(const std::string& path) = 0;
    // Answers an id for the playing effect (0 when nothing plays).
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // Stops the music without releasing its data.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;

    // The installed engine (never null) and its replacement. The engine does
    // not own what is installed; the caller keeps it alive while installed.
    static AudioEngine* getInstance();
    static void setInstance(AudioEngine* engine);
};

// Plays nothing; records each call as one line ("playBackgroundMusic Sound/a.ogg loop")
// and keeps the music state, so that tests can assert what the game asked for.
//
// Recording allocates nothing once a path has been seen (a preload sees it):
// a call is kept as its kind and a row of a table of paths, in a list with
// room for kReservedCalls calls before it first grows. calls() writes the
// lines out when asked, up to that moment: ask again after more calls.
class RecordingAudioEngine : public AudioEngine {
public:
    static constexpr size_t kReservedCalls = 4096;

    RecordingAudioEngine();

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    // Every call so far, one line each, oldest first.
    const std::vector<std::string>& calls() const;
    void clearCalls();
    const std::string& currentMusic() const { return _music; }
    // A test can pretend the track ended or was never started.
    void setMusicPlaying(bool playing) { _playing = playing; }

private:
    enum class Kind : unsigned char {
        PreloadEffect,
        PlayEffect,
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
    };
    struct Call {
        Kind kind;
        bool loop;
        unsigned int path;  // row in _paths
    };
    void record(Kind kind, const std::string& path = std::string(), bool loop = false);

    std::vector<std::string> _paths;  // each path once, in the order first seen
    std::vector<Call> _record;
    mutable std::vector<std::string> _lines;  // calls(), written out up to _record.size()
    std::string _music;
    bool _playing = false;
    bool _paused = false;
    unsigned int _nextEffectId = 1;
};

}  // namespace engine
