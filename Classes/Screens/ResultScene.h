// The board that ends a level, added by the play scene over itself (z-order
// 2000, tag 2000) once it has recorded the outcome in the game state:
//
//   win board        the level's caption, one to three stars, the gold won
//                    and the time played, with home, restart and next;
//   game-over board  the caption with home, restart and skip level.
//
// A win is scored while its board is built, before anything is shown: the
// stars (1 for finishing, 1 within the action limit, 1 within the time
// limit, both limits inclusive), the gold won (paid on every win; in the
// tutorial only on the newest opened level), the best stars of the level
// (never lowered) and the next level opened. The saved values go to the
// store in one transaction, so the disk holds all of them or none; they are
// also ordered gold first, then the tutorial's first-win keys, then the
// stars, then the opened level, so that even written one by one a cut would
// leave only later keys unraised, which the next win of the level raises
// again, and never lose gold already won. When the save folder cannot be
// written the game plays on with the values in memory (logged once) and the
// store writes them at its next chance.
//
// A loss takes one life outside the tutorial. The board swallows every touch
// meant for the level under it. Buttons lead on through ScreenFlow; a screen
// that is not registered there logs and the board stays.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/LayerColor.h"

namespace engine {
class Label;
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

class ResultScene : public engine::LayerColor {
public:
    enum class Kind { None, Win, GameOver };

    static constexpr float kBoardScale = 2.0f;
    static constexpr float kButtonPressedScale = 0.95f;
    static constexpr float kStarDelaySeconds = 0.3f;
    static constexpr int kZBoard = 1;
    static constexpr int kZResourceBar = 2000;
    static constexpr int kZRewardEach5Level = 100;
    static constexpr int kZRewardTutorial = 1000;
    static constexpr int kZLifeShop = 1000;
    static constexpr int kZSkipConfirm = 2001;
    static constexpr int kSkipLevelDiamonds = 5;

    static ResultScene* CreateScene();
    bool init() override;
    const char* getTypeName() const override { return "ResultScene"; }

    // ---- the rules, also used by the tests ----------------------------
    // Stars of a win: 1, plus 1 when used actions <= the limit, plus 1 when
    // seconds <= the time limit.
    static int StarsFor(int usedActions, int limitAction, int seconds, int limitTime);
    // Gold for `stars` stars in a level of worlds 1 to 4: with i the level's
    // index over the play order (0 for level 1 of world 3, 59 for level 15 of
    // world 4), 10 + 5i, 30 + 10i or 60 + 15i. The tutorial pays 10, 30 or 60
    // (when it pays at all). 0 for anything else.
    static int GoldFor(int worldID, int levelID, int stars);

    // ---- building and scoring ------------------------------------------
    void CreateWinResult();
    void CreateGameOverResult();
    void CountStar();
    void CountGoldResult();
    bool CheckCurrentStarWithPreviousStar(int level);
    void SaveStarResult(int stars, int level);
    void CheckAndOpenNextLevel();
    void Create1Star(float dt);
    void Create2Star(float dt);
    void Create3Star(float dt);
    engine::Sprite* CreateEachStar(const engine::Vec2& position, float scale, float delaySeconds);
    void CreateParticleStar(engine::Sprite* star);
    void CreateGoldLabel();
    void CreateTimeLabel();
    void CreateHomeButton();
    void CreateRestartButton();
    void CreateNextButton();

    // ---- buttons ----------------------------------------------------------
    void HomeButtonCallBack(engine::Ref* sender);
    void RestartButtonCallBack(engine::Ref* sender);
    void NextButtonCallBack(engine::Ref* sender);
    void SkipLevelButtonCallBack(engine::Ref* sender);
    void ReturnToLevelScene();
    void NextLevel(int level);

    // ---- what the board shows -----------------------------------------
    Kind getKind() const { return m_kind; }
    int getStarCount() const { return m_starCount; }
    int getGoldWon() const { return m_goldWon; }
    engine::Sprite* getBoard() const { return m_board; }
    engine::Label* getGoldLabel() const { return m_goldLabel; }
    engine::MenuItemSprite* getSkipLevelButton() const { return m_skipButton; }
    // The saved values a win wrote, in the order it wrote them.
    const std::vector<std::pair<std::string, int>>& getWinWrites() const { return m_winWrites; }

private:
    ResultScene() = default;
    void CreateBoard();
    engine::MenuItemSprite* CreateBoardButton(const char* frame, float scale, const engine::Vec2& position,
                                              void (ResultScene::*handler)(engine::Ref*));
    void ScaleInBoardAndAddResourceBar();
    void PlanWrite(const std::string& key, int value);
    // Writes the planned values in order, in one store transaction; logs once
    // when the store could not write them (they stay in memory and go with
    // its next successful write).
    void SaveWin();

    engine::Size m_screenSize;
    Kind m_kind = Kind::None;
    int m_worldID = 0;
    int m_levelID = 0;
    int m_starCount = 0;
    int m_goldWon = 0;
    engine::Sprite* m_board = nullptr;
    engine::Menu* m_buttonMenu = nullptr;
    engine::Label* m_goldLabel = nullptr;
    engine::Sprite* m_goldIcon = nullptr;
    engine::MenuItemSprite* m_skipButton = nullptr;
    std::vector<std::pair<std::string, int>> m_winWrites;
};
