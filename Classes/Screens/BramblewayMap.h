// The world map: a black-and-white island map on which every opened world is
// shown in colour, with animated sea, ships, balloons and clouds. Touching
// the tutorial island or an opened world starts the choose animation (a plane
// crosses the sky, the hero drops from it by parachute, the screen darkens)
// and then opens the tutorial level or that world's level select. World 4 is
// shown as coming soon and never reacts.
//
// Worlds are found under a touch by the outlines of "Map/Map.tmx" (object
// groups "World_1" to "World_4", polygon objects in the map's pixels, bottom
// up), moved right by e = |2048 - w| / 2 like the scenery. An outline that is
// missing or broken leaves its world untouchable, with a log line. A world
// reacts only when it is open in the saved progress ("level_data_world_N"
// above 0) and the tutorial has been started once.
//
// While the choose animation runs the map is busy: every touch listener is
// gone and there is no way back. Clouds and balloons draw from the game's
// 48-bit random generator.
#pragma once

#include <string>
#include <vector>

#include "WorldPolygon.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

// Set when a touch begins on the map and cleared when it ends; a touch that
// ends without a begin is ignored.
extern bool isTouchBegin;

class BramblewayMap : public engine::Layer {
public:
    static constexpr int kWorldCount = 4;
    // Hit-test codes of the worlds, in world order 1 to 4.
    static constexpr int kNoWorld = -1;

    static engine::Scene* createScene();
    static BramblewayMap* create();

    bool init() override;
    void onExit() override;

    // Scenery.
    void CreateScenery();
    void Create4PartOfWorld();
    void CreateTutorialWorld();
    void CreateFlag();
    void DolphinAnimation();

    // Outlines of world n (1 to 4) from the objects of its map group.
    void CreateBorder(const engine::ValueVector* objects, int n);
    // The code of the first world whose outline holds the point: world 1 -> 3,
    // world 2 -> 2, world 3 -> 1, world 4 -> 4; kNoWorld when none.
    int RayCastingDetection(engine::Vec2 point);

    void EnableWorld(int n);
    void CreateLockMap(int n);

    // Sky.
    void AddFirstCloud();
    void AddClouds(float dt);
    void AddBalloon1();
    void AddBalloon2();
    void SpriteMoveFinished(engine::Node* node);

    // Choosing a destination.
    void OnTouchesEnded(const std::vector<engine::Vec2>& points);
    void CreateAnimationChooseMap();
    void DropMC(float dt);
    void AnimationChangeScene(float dt);
    void LoadWorld_0(float dt);
    void LoadWorld_1(float dt);
    void LoadWorld_2(float dt);
    void LoadWorld_3(float dt);
    void HomeButtonCallBack(engine::Ref* sender);

    bool IsBusy() const { return m_busy; }
    int GetChooseTarget() const { return m_target; }
    // World n, 1 to 4.
    WorldPolygon& GetWorld(int n) { return m_worlds[n - 1]; }
    engine::Sprite* GetWorldPicture(int n) const { return m_worldPictures[n - 1]; }
    engine::Sprite* GetTutorialIsland() const { return m_island; }

protected:
    BramblewayMap() = default;

private:
    void createPolygons();
    void addAnimatedScenery();
    void chooseWorld(int target, const char* label, float darkenAfter, float loadAfter);
    void openLevelSelect(int worldID);
    engine::Sprite* addPointer(engine::Vec2 above);
    engine::Sprite* addCloud(engine::Vec2 at);
    engine::Vec2 at(float fractionOfHeightX, float fractionOfHeightY) const;

    engine::Size m_winSize;
    float m_offset = 0;  // e
    WorldPolygon m_worlds[kWorldCount];
    engine::Sprite* m_worldPictures[kWorldCount] = {nullptr, nullptr, nullptr, nullptr};
    engine::Sprite* m_island = nullptr;
    engine::Sprite* m_dolphin = nullptr;
    bool m_busy = false;
    int m_target = 0;
    engine::Sprite* m_plane = nullptr;
};
