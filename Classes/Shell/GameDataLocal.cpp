#include "GameDataLocal.h"

#include <array>
#include <climits>
#include <cstdio>

#include "GameClock.h"
#include "engine/platform/UserDefault.h"

GameDataLocal* GameDataLocal::m_mySingleton = nullptr;

GameDataLocal* GameDataLocal::sharedGameDataLocal() {
    if (!m_mySingleton) m_mySingleton = new GameDataLocal();
    return m_mySingleton;
}

namespace {

// The saved-value substitution: eighteen swapped pairs over the alphabet
// "0-9", "_", "a-z", with 'o' the one character left in place. Being made of
// swaps, it is its own inverse. Saved games depend on it: never change it.
constexpr const char kSwappedPairs[] = "0q1m2x3f4k5z6b7t8h9w_parcydsejguinlv";

std::array<char, 256> buildTable() {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<char>(c);
    for (const char* p = kSwappedPairs; p[0] && p[1]; p += 2) {
        table[static_cast<unsigned char>(p[0])] = p[1];
        table[static_cast<unsigned char>(p[1])] = p[0];
    }
    return table;
}

// Leading decimal digits, after an optional minus sign, clamped to
// [minimum, maximum]; 0 when there are none.
long long leadingInteger(const std::string& text, long long minimum, long long maximum) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Accumulated as a negative number, whose range is the larger one.
    long long value = 0;
    bool clamped = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (value < (LLONG_MIN + digit) / 10) {
            clamped = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (clamped) return negative ? minimum : maximum;
    if (!negative) {
        if (value < -maximum) return maximum;
        return -value;
    }
    return value < minimum ? minimum : value;
}

struct FirstRunValue {
    const char* key;
    bool isNow;  // "end_time" takes the time of the first run
    int value;
};

// Written in this order on the first run of the game.
constexpr FirstRunValue kFirstRunValues[] = {
    {"end_time", true, 0},
    {"second", false, 300},
    {"enable_sound", false, 1},
    {"enable_music", false, 1},
    {"first_time_open_world_1", false, 1},
    {"first_time_open_world_2", false, 0},
    {"first_time_open_world_3", false, 0},
    {"first_time_open_world_4", false, 0},
    {"run_game_at_first_time", false, 1},
    {"life", false, 10},
    {"gold", false, 1000},
    {"diamond", false, 5},
    {"did_finish_tutorial_level_1", false, 0},
    {"level_data_world_0", false, 1},
    {"level_data_world_3", false, 0},
};

}  // namespace

std::string GameDataLocal::Substitute(const std::string& text) {
    static const std::array<char, 256> table = buildTable();
    std::string out(text);
    for (char& c : out) c = table[static_cast<unsigned char>(c)];
    return out;
}

void GameDataLocal::SaveDataInt(const std::string& key, int value) {
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    SaveDataIntEncode(key, buffer);
}

void GameDataLocal::SaveDataIntEncode(const std::string& key, const std::string& text) {
    engine::UserDefault::getInstance()->setStringForKey(Substitute(key), Substitute(text));
}

int GameDataLocal::GetDataInt(const std::string& key) {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(Substitute(key), "");
    return static_cast<int>(leadingInteger(Substitute(stored), INT_MIN, INT_MAX));
}

void GameDataLocal::SaveDataInt64(const std::string& key, long long value) {
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    SaveDataIntEncode(key, buffer);
}

long long GameDataLocal::GetDataInt64(const std::string& key) {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(Substitute(key), "");
    return leadingInteger(Substitute(stored), LLONG_MIN, LLONG_MAX);
}

bool GameDataLocal::ApplyFirstRunValues() {
    if (GetDataInt("run_game_at_first_time") != 0) return false;
    // One write: a first run cut short starts again as a first run.
    engine::UserDefault::Transaction one;
    for (const FirstRunValue& v : kFirstRunValues) {
        if (v.isNow) SaveDataInt64(v.key, GameClock::now());
        else SaveDataInt(v.key, v.value);
    }
    return true;
}

bool GameDataLocal::IsStoreUninitialised() {
    // Nothing the first run writes is there yet, the sound settings aside
    // (they may be switched before).
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (const FirstRunValue& v : kFirstRunValues) {
        const std::string key = v.key;
        if (key == "enable_sound" || key == "enable_music") continue;
        if (!store->getStringForKey(Substitute(key), "").empty()) return false;
    }
    return true;
}

void GameDataLocal::PrepareForMainMenu() {
    ApplyFirstRunValues();
    SetCallShopInGameResult(false);
    SetDidEnterForeground(false);
}

bool GameDataLocal::GetMusicType() {
    m_musicType = GetDataInt("enable_music");
    return m_musicType == 1;
}

void GameDataLocal::SetMusicType(bool on) {
    m_musicType = on ? 1 : 0;
    SaveDataInt("enable_music", m_musicType);
}

bool GameDataLocal::GetSoundType() {
    m_soundType = GetDataInt("enable_sound");
    return m_soundType == 1;
}

void GameDataLocal::SetSoundType(bool on) {
    m_soundType = on ? 1 : 0;
    SaveDataInt("enable_sound", m_soundType);
}

void GameDataLocal::ResetInMemoryState() {
    m_currentLevel.clear();
    m_worldID = m_levelID = m_limitAction = m_limitTime = m_timeSecond = m_usedActions = 0;
    m_finished = m_gameOver = false;
    m_isGameEnd = true;
    m_isShowPauseScene = m_didEnterForeground = m_callShopInGameResult = false;
    m_musicType = m_soundType = 0;
    for (engine::WeakRef<engine::Node>* handle :
         {&m_titleLife, &m_imgLife, &m_titleGold, &m_imgGold, &m_titleDiamond, &m_imgDiamond}) {
        handle->reset(nullptr);
    }
}
