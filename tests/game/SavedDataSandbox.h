// A clean game state for one test: an empty settings store in a fresh
// temporary folder, a wall clock the test sets, the shared singletons put
// back to their start values, and a recording audio engine and host. Undone
// when the sandbox goes out of scope.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "AudioManager.h"
#include "GameClock.h"
#include "GameDataLocal.h"
#include "GlobalState.h"
#include "LifeCountdown.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/HostServices.h"
#include "engine/platform/UserDefault.h"

class SavedDataSandbox {
public:
    // A moment well inside the range of a saved int (2026-12-01).
    static constexpr long long kStartTime = 1795000000;

    SavedDataSandbox() {
        char pattern[] = "/tmp/brambleway-game-XXXXXX";
        const char* made = mkdtemp(pattern);
        directory = made ? made : "/tmp";
        engine::UserDefault::getInstance()->setStorageDirectory(directory);
        now = kStartTime;
        GameClock::setSource([this] { return now; });
        resetShared();
        engine::AudioEngine::setInstance(&audio);
        engine::HostServices::setInstance(&host);
    }

    ~SavedDataSandbox() {
        engine::AudioEngine::setInstance(nullptr);
        engine::HostServices::setInstance(nullptr);
        GameClock::setSource({});
        resetShared();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    SavedDataSandbox(const SavedDataSandbox&) = delete;
    SavedDataSandbox& operator=(const SavedDataSandbox&) = delete;

    GameDataLocal* data() const { return GameDataLocal::sharedGameDataLocal(); }
    int saved(const std::string& key) const { return data()->GetDataInt(key); }
    void save(const std::string& key, int value) const { data()->SaveDataInt(key, value); }

    std::string directory;
    long long now;
    engine::RecordingAudioEngine audio;
    engine::RecordingHostServices host;

private:
    static void resetShared() {
        GameDataLocal::sharedGameDataLocal()->ResetInMemoryState();
        AudioManager::resetState();
        LifeCountdown::ResetRunningState();
        _gFistTime = true;
        _minute = 0;
        _second = 0;
    }
};
