// The title screen. Building it loads the atlases the rest of the game relies
// on, writes the first-run saved values (GameDataLocal::PrepareForMainMenu),
// plays the menu music and shows the jungle: the hero idling by the tree,
// water, leaves blown across, and a plane that writes the title across the
// sky. Play leads to the story (first Play of a run) or the world map; the
// settings button fans out help, sound, music and about; the back key opens
// the quit dialog, once.
//
// Layout is in design points: w x h is the window, e = |2048 - w| / 2 the
// offset that keeps the 2048-wide scene centred (the title letters take no
// offset). Random numbers come from the 48-bit generator.
#pragma once

#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"

class MainScene : public engine::Layer {
public:
    // Button tags; one handler dispatches on them.
    enum ButtonTag { kTagPlay = 2, kTagHelp = 4, kTagSound = 5, kTagMusic = 6, kTagAbout = 7, kTagSetting = 9,
                     kTagMoreGames = 12 };
    // The skeletal file of the leaves on the branch; unloaded when the menu leaves.
    static const char* const kLeafFile;

    static engine::Scene* createScene();
    static MainScene* create();

    bool init() override;
    void onExit() override;

    void ButtonPlayCallBack(engine::Ref* sender);
    void ChangeToLoadingScene(float dt);
    void OnBackKey();
    // Lays a help, about or more-games popup over the menu.
    void ShowPopup(engine::Layer* popup);

    // Settings fan.
    void ButtonSettingOpenAnimation();
    void ButtonSettingCloseAnimation();
    void EnableSecondMenu();
    void DisableSeconMenu();
    void DynamicButton(float dt);
    bool IsFanOpen() const { return m_fanOpen; }
    bool IsFanReady() const { return m_fanReady; }

    // Title written by the plane.
    void CreateAlphabet();
    void CreateGameTile(float dt);
    void CheckPlane(float dt);
    void CharAnimation(engine::Sprite* letter);
    void SmokeAnimation(engine::Sprite* puff);
    void SmokeFinish(engine::Node* node);

    // Scenery.
    void IdleAnimation();
    void IdleAnimation2(float dt);
    void WaterAnimation();
    void CreateLeafs();
    void CreateFlyingLeafs(float dt);

    engine::MenuItemToggle* GetSoundToggle() const { return m_sound; }
    engine::MenuItemToggle* GetMusicToggle() const { return m_music; }
    engine::Sprite* GetHero() const { return m_hero; }
    engine::Sprite* GetPlane() const { return m_plane; }
    const engine::RefVector<engine::Sprite>& GetLetters() const { return m_letters; }

protected:
    MainScene();

private:
    void createScenery();
    void createButtons();
    engine::MenuItemSprite* fanButton(const char* frame, int tag);
    engine::MenuItemToggle* fanToggle(const char* onFrame, const char* offFrame, int tag, bool on);
    // The four fan buttons in the order help, sound, music, about.
    engine::MenuItem* fanItem(int index) const;
    void flyFanButton(int index, bool open, float delaySeconds);

    engine::Size m_winSize;
    float m_offset = 0;  // e
    bool m_fanOpen = false;
    bool m_fanReady = true;
    int m_pulseCount = 0;

    engine::Menu* m_settingMenu = nullptr;
    engine::MenuItemSprite* m_setting = nullptr;
    engine::Sprite* m_gear = nullptr;
    engine::MenuItemSprite* m_help = nullptr;
    engine::MenuItemToggle* m_sound = nullptr;
    engine::MenuItemToggle* m_music = nullptr;
    engine::MenuItemSprite* m_about = nullptr;

    engine::Sprite* m_plane = nullptr;
    engine::RefVector<engine::Sprite> m_letters{12};
    engine::Sprite* m_hero = nullptr;
    engine::Sprite* m_water = nullptr;
    engine::Node* m_leaves = nullptr;
    bool m_leafFileLoaded = false;  // this visit counts as a user of the leaf file
};
