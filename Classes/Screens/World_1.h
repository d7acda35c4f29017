// The level select of one world (the world ID held by GameDataLocal; the same
// class serves worlds 1 to 4): fifteen level buttons with their numbers,
// locks and stars, the lives with the next-life countdown, gold and
// diamonds, and buttons to buy lives or gold, to open the next level for
// 5 diamonds and to go back to the world map. Touching an opened level with a
// life left stores its map file and starts the level-play scene.
//
// The lives rules (catch-up when the screen is built, the tick once a second,
// the save on leaving) are LifeCountdown's; this screen shows what they answer.
//
// Saved values are read as they are and clamped for the screen only: opened
// levels to 0..15, stars to 0..3, counts to 0 and above. Nothing is written
// back by reading.
#pragma once

#include "LevelScene/LevelBox.h"
#include "LifeCountdown.h"
#include "engine/base/RefVector.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItemSprite.h"

class World_1 : public engine::Layer {
public:
    static constexpr int kLevelCount = 15;
    static constexpr int kSkipLevelPrice = 5;  // diamonds
    // The tag of a level button held down by a finger.
    static constexpr int kPressedTag = 1;

    static engine::Scene* createScene();
    static World_1* create();

    bool init() override;
    void onExit() override;

    void ReadLevelData();
    void ReadStarLevelData();

    void CreateTimeLocal();
    void UpdateTimeLocal(float dt);
    void SaveTimeLocal();
    void UpdateLifeTitle(float dt);

    void LoadLevelScene(int n);
    void OpenNewLevel();
    void OpenNewLevelParticle();

    void BackCallBack(engine::Ref* sender);
    void AddLifeCallBack(engine::Ref* sender);
    void AddGoldCallBack(engine::Ref* sender);
    void SkipLevelCallBack(engine::Ref* sender);

    void SetAllInfoForward();
    void SetAllInfoBack();

    void OnTouchesBegan(const std::vector<engine::Vec2>& points);
    void OnTouchesEnded(const std::vector<engine::Vec2>& points);

    int GetOpenedCount() const { return m_openedCount; }
    int GetLifeCount() const { return m_lifeCount; }
    // Level n, 1 to 15.
    LevelBox* GetLevelBox(int n) const { return n >= 1 && n <= static_cast<int>(m_levels.size()) ? m_levels.at(n - 1) : nullptr; }
    engine::Label* GetLifeLabel() const { return m_lifeLabel; }
    engine::Label* GetCountdownLabel() const { return m_countdownLabel; }
    engine::Label* GetGoldLabel() const { return m_goldLabel; }
    engine::Label* GetDiamondLabel() const { return m_diamondLabel; }
    engine::Sprite* GetFullSign() const { return m_fullSign; }
    engine::MenuItemSprite* GetSkipLevelButton() const { return m_skipLevel; }

protected:
    World_1() = default;

private:
    void createBackground();
    void createInfo();
    void createButtons();
    void createLabels();
    void createLevelBoxes();
    void showLives(const LifeDisplay& shown);
    engine::ParticleSystem* addParticle(const char* file, engine::Node* parent, engine::Vec2 anchor,
                                        engine::Vec2 at, int z);

    engine::Size m_winSize;
    int m_worldID = 1;
    int m_openedCount = 0;
    engine::RefVector<LevelBox> m_levels{kLevelCount};
    int m_stars[kLevelCount] = {};
    int m_lifeCount = 0;
    std::string m_lifeText;
    std::string m_countdownText;

    engine::Sprite* m_lifeBorder = nullptr;
    engine::Sprite* m_goldBorder = nullptr;
    engine::Sprite* m_diamondBorder = nullptr;
    engine::Sprite* m_lifeIcon = nullptr;
    engine::Sprite* m_goldIcon = nullptr;
    engine::Sprite* m_diamondIcon = nullptr;
    engine::Sprite* m_fullSign = nullptr;
    engine::Label* m_lifeLabel = nullptr;
    engine::Label* m_countdownLabel = nullptr;
    engine::Label* m_goldLabel = nullptr;
    engine::Label* m_diamondLabel = nullptr;
    engine::Sprite* m_titleBorder = nullptr;
    engine::MenuItemSprite* m_skipLevel = nullptr;
};
