// The game state shared by the screens, and the only path to saved integers.
//
// One instance per process (sharedGameDataLocal), created on first use and
// never deleted. In-memory fields are not saved; they hand state from one
// screen to the next (which level to play, its limits and results, the pause
// and foreground flags, the level select's resource labels).
//
// Saved integers live in engine::UserDefault as decimal strings whose key and
// value characters are passed through a fixed self-inverse substitution, so
// the store does not read as plain numbers. A key that was never written reads
// 0. Keys use only the 37-character alphabet "0-9", "_", "a-z".
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class GameDataLocal {
public:
    static GameDataLocal* sharedGameDataLocal();

    // --- the level select's resource labels and icons -------------------
    // Not owned: each handle becomes null by itself when its node is
    // destroyed, so a shop opened later never reaches a node that has gone.
    virtual engine::Node* getResourceTitleLife() { return m_titleLife.get(); }
    virtual void setResourceTitleLife(engine::Node* node) { m_titleLife.reset(node); }
    virtual engine::Node* getResourceIMGLife() { return m_imgLife.get(); }
    virtual void setResourceIMGLife(engine::Node* node) { m_imgLife.reset(node); }
    virtual engine::Node* getResourceTitleGold() { return m_titleGold.get(); }
    virtual void setResourceTitleGold(engine::Node* node) { m_titleGold.reset(node); }
    virtual engine::Node* getResourceIMGGold() { return m_imgGold.get(); }
    virtual void setResourceIMGGold(engine::Node* node) { m_imgGold.reset(node); }
    virtual engine::Node* getResourceTitleDiamond() { return m_titleDiamond.get(); }
    virtual void setResourceTitleDiamond(engine::Node* node) { m_titleDiamond.reset(node); }
    virtual engine::Node* getResourceIMGDiamond() { return m_imgDiamond.get(); }
    virtual void setResourceIMGDiamond(engine::Node* node) { m_imgDiamond.reset(node); }

    // --- saved integers -------------------------------------------------
    void SaveDataInt(const std::string& key, int value);
    void SaveDataIntEncode(const std::string& key, const std::string& text);
    // The stored value, read by its leading digits (an optional minus sign
    // first); 0 when absent or not a number, clamped to the int range.
    int GetDataInt(const std::string& key);
    // The same for values beyond an int (times in seconds): "%lld", read by
    // its leading digits and clamped to the 64-bit range.
    void SaveDataInt64(const std::string& key, long long value);
    long long GetDataInt64(const std::string& key);

    // The substitution used for stored keys and values. Applying it twice
    // gives back the text; characters outside the alphabet pass unchanged.
    static std::string Substitute(const std::string& text);

    // The main menu calls this when it is built: on the first run of the game
    // it writes the first-run values; every time it clears the call-shop and
    // did-enter-foreground flags.
    void PrepareForMainMenu();
    // The first-run values, written unless "run_game_at_first_time" says
    // they have been; true when it wrote them.
    bool ApplyFirstRunValues();
    // None of the first-run values (the sound settings aside) has ever been
    // stored: a fresh save. A level opened on one (straight from the host) applies the
    // first-run values, so it never shows 0 lives.
    bool IsStoreUninitialised();

    // --- in-memory state ------------------------------------------------
    void SetCurrentLevel(const std::string& path) { m_currentLevel = path; }
    const std::string& GetCurrentLevel() const { return m_currentLevel; }
    void SetWorldID(int id) { m_worldID = id; }
    int GetWorldID() const { return m_worldID; }
    void SetLevelID(int id) { m_levelID = id; }
    int GetLevelID() const { return m_levelID; }
    void SetLimitAction(int n) { m_limitAction = n; }
    int GetLimitAction() const { return m_limitAction; }
    // Seconds.
    void SetLimitTime(int seconds) { m_limitTime = seconds; }
    int GetLimitTime() const { return m_limitTime; }
    void SetTimeSecond(int seconds) { m_timeSecond = seconds; }
    int GetTimeSecond() const { return m_timeSecond; }
    void SetUsedActions(int n) { m_usedActions = n; }
    int GetUsedActions() const { return m_usedActions; }
    void SetFinished(bool b) { m_finished = b; }
    bool GetFinished() const { return m_finished; }
    void SetGameOver(bool b) { m_gameOver = b; }
    bool IsGameOver() const { return m_gameOver; }
    void SetDidEnterForeground(bool b) { m_didEnterForeground = b; }
    bool GetDidEnterForeground() const { return m_didEnterForeground; }
    void SetCallShopInGameResult(bool b) { m_callShopInGameResult = b; }
    bool GetCallShopInGameResult() const { return m_callShopInGameResult; }

    // Switches cached from "enable_music" / "enable_sound": the getters read
    // the saved value and answer whether it is 1; the setters save 1 or 0.
    bool GetMusicType();
    void SetMusicType(bool on);
    bool GetSoundType();
    void SetSoundType(bool on);

    // True while no level is being played (before the first, and once won or lost).
    virtual bool getIsGameEnd() { return m_isGameEnd; }
    virtual void setIsGameEnd(bool b) { m_isGameEnd = b; }
    // True while the pause layer exists.
    virtual bool getIsShowPauseScene() { return m_isShowPauseScene; }
    virtual void setIsShowPauseScene(bool b) { m_isShowPauseScene = b; }

    // Puts every in-memory field back to its start value, as in a new
    // process (saved data is untouched). For tests, which share the process.
    void ResetInMemoryState();

protected:
    GameDataLocal() = default;
    virtual ~GameDataLocal() = default;

private:
    static GameDataLocal* m_mySingleton;

    engine::WeakRef<engine::Node> m_titleLife;
    engine::WeakRef<engine::Node> m_imgLife;
    engine::WeakRef<engine::Node> m_titleGold;
    engine::WeakRef<engine::Node> m_imgGold;
    engine::WeakRef<engine::Node> m_titleDiamond;
    engine::WeakRef<engine::Node> m_imgDiamond;

    std::string m_currentLevel;
    int m_worldID = 0;
    int m_levelID = 0;
    int m_limitAction = 0;
    int m_limitTime = 0;
    int m_timeSecond = 0;
    int m_usedActions = 0;
    bool m_finished = false;
    bool m_gameOver = false;
    bool m_isGameEnd = true;
    bool m_isShowPauseScene = false;
    bool m_didEnterForeground = false;
    bool m_callShopInGameResult = false;
    int m_musicType = 0;
    int m_soundType = 0;
};
