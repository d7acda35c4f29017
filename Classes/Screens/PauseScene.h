// The board over a paused level: resume, restart, leave for the level select
// (or the world map from the tutorial), and the music and sound switches,
// which show and change the saved settings.
//
// The play scene pauses itself and adds the board at z-order 2000, tag 2000:
// wrapped in a scene node (createScene) from its pause button, bare (create)
// when the app comes back from the background. While a board exists the game
// state's show-pause flag is set, so the app's lifecycle posts no second
// pause; it is cleared when the board leaves the stage.
//
// Prices outside the tutorial: restart takes a life and needs two (with one
// or none the life shop opens and the board stays); leaving takes a life
// when one is left. The tutorial never costs a life.
//
// Resume posts "UnPause" ("1"), which the play scene answers by resuming,
// then removes the board (and the scene node it came in).
#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Menu;
class MenuItemToggle;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class PauseScene : public engine::LayerColor {
public:
    static constexpr float kBoardScale = 1.5f;
    static constexpr float kButtonScale = 0.7f;
    static constexpr int kZBoard = 1;
    static constexpr int kZResourceBar = 2000;
    static constexpr int kZLifeShop = 100;
    static constexpr int kTagMusic = 0;
    static constexpr int kTagSound = 1;

    static PauseScene* create();
    // A new scene node holding a new board.
    static engine::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    const char* getTypeName() const override { return "PauseScene"; }
    ~PauseScene() override;

    void ResumeButtonCallBack(engine::Ref* sender);
    void RestartButtonCallBack(engine::Ref* sender);
    void HomeButtonCallBack(engine::Ref* sender);
    // The music (tag 0) and sound (tag 1) switches: state 0 is on.
    void buttonCallBack(engine::Ref* sender);
    void UnPause();
    void ReturnToLevelScene();

    engine::Sprite* getBoard() const { return m_board; }
    engine::MenuItemToggle* getMusicSwitch() const { return m_musicSwitch; }
    engine::MenuItemToggle* getSoundSwitch() const { return m_soundSwitch; }

private:
    PauseScene();
    void CreateCaption();
    void CreateButtons();

    engine::Size m_screenSize;
    int m_worldID = 0;
    engine::Sprite* m_board = nullptr;
    engine::Menu* m_buttonMenu = nullptr;
    engine::MenuItemToggle* m_musicSwitch = nullptr;
    engine::MenuItemToggle* m_soundSwitch = nullptr;
    engine::Scene* m_holder = nullptr;   // the scene node of createScene, if any
    bool m_entered = false;
};
