// Building the world map, its world outlines and hit test, the open worlds,
// touches and the destinations. The scenery and the sky are in
// BramblewayMapScenery.cpp, the choose animation in BramblewayMapChoose.cpp.
#include "BramblewayMap.h"

#include <cmath>

#include "AudioManager.h"
#include "CreateButton.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "LevelFiles.h"
#include "MainScene.h"
#include "NativeJava.h"
#include "ScreenArt.h"
#include "World_1.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/tmx/TMXObjectGroup.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Menu.h"

using engine::Vec2;

bool isTouchBegin = false;

namespace {

constexpr const char* kMapAnimationAtlas = "Map/Animation/TreasureMapAnimation.plist";
constexpr const char* kUiAtlas = "UI_New/UI.plist";
constexpr const char* kTutorialAtlas = "Tutorial/Tutorial.plist";
constexpr const char* kPolygonFile = "Map/Map.tmx";
constexpr const char* kMapMusic = "Sound/music_choosemapandlevel.ogg";
constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
constexpr int kHomeMenuZ = 1400;

// The hit-test code of each world (index: world - 1).
constexpr int kWorldCodes[BramblewayMap::kWorldCount] = {3, 2, 1, 4};

// A key is the prefix with the number appended, so worldKey("level_data_world_", 2) gives
// "level_data_world_2". The same helper names the groups of the map file, so the prefixes have to
// match both the saved data and the file.
GameDataLocal* data() { return GameDataLocal::sharedGameDataLocal(); }

std::string worldKey(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

// When the layer cannot be built the scene is still returned, just without a map in it.
engine::Scene* BramblewayMap::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (BramblewayMap* layer = create()) scene->addChild(layer);
    return scene;
}

BramblewayMap* BramblewayMap::create() {
    BramblewayMap* layer = new BramblewayMap();
    // The frames must be in the cache before init() runs, because the scenery and the home button
    // are built from them by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kMapAnimationAtlas);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kUiAtlas);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A layer that failed init() was never autoreleased, so the reference from new is given up
    // here.
    layer->release();
    return nullptr;
}

// Both fractions are multiplied by the window height, so the layout keeps its proportions whatever
// the width. In a window of 2732 x 1536 the offset is (2732 - 2048) / 2 = 342, and at(0.5, 0.5)
// gives (342 + 768, 768) = (1110, 768).
Vec2 BramblewayMap::at(float fx, float fy) const {
    return Vec2(m_offset + fx * m_winSize.height, fy * m_winSize.height);
}

bool BramblewayMap::init() {
    if (!engine::Layer::init()) return false;
    AudioManager::playMusic(kMapMusic, true);
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    m_winSize = engine::Director::getInstance()->getWinSize();
    // The size and the offset come before any building step: at() and CreateBorder() both read
    // them, and a later change would not move what has already been placed.
    m_offset = std::fabs(2048.0f - m_winSize.width) / 2;
    isTouchBegin = false;

    CreateScenery();
    createPolygons();
    // This fills m_worldPictures, which EnableWorld() and CreateLockMap() use without a null
    // check, so it has to run before both. In the same way CreateTutorialWorld() sets the island
    // that the touch handler tests.
    Create4PartOfWorld();
    CreateTutorialWorld();

    // Only worlds 1 to 3 are looked up in the saved progress. World 4 gets its sign below whatever
    // is saved for it.
    for (int n = 1; n <= 3; ++n) {
        if (data()->GetDataInt(worldKey("level_data_world_", n)) > 0) EnableWorld(n);
    }
    CreateLockMap(4);

    AddBalloon1();
    AddBalloon2();
    AddFirstCloud();
    schedule([this](float dt) { AddClouds(dt); }, 3.0f, "BramblewayMap::AddClouds");

    engine::MenuItemSprite* home = CreateButton::createButtonTap(
        "PauseUI_Home.png", [this](engine::Ref* sender) { HomeButtonCallBack(sender); }, 0.95f);
    home->setPosition(0.05f * m_winSize.width, 0.93f * m_winSize.height);
    engine::Menu* menu = engine::Menu::create(home, nullptr);
    menu->setPosition(0, 0);
    addChild(menu, kHomeMenuZ);

    engine::EventListenerTouchAllAtOnce* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<engine::Touch*>&, engine::Event*) { isTouchBegin = true; };
    // The locations are copied out first, so OnTouchesEnded() works on plain points and does not
    // depend on the engine's touch objects.
    touches->onTouchesEnded = [this](const std::vector<engine::Touch*>& list, engine::Event*) {
        std::vector<Vec2> points;
        for (engine::Touch* touch : list) points.push_back(touch->getLocation());
        OnTouchesEnded(points);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

// Only the frames of the map's own atlas are dropped here. Those of the UI atlas stay in the
// shared cache.
void BramblewayMap::onExit() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kMapAnimationAtlas);
    engine::Layer::onExit();
}

// ---- outlines and hit test -----------------------------------------------

void BramblewayMap::createPolygons() {
    engine::TMXTiledMap* map = engine::TMXTiledMap::create(kPolygonFile);
    for (int n = 1; n <= kWorldCount; ++n) {
        // If the file itself fails to load, map is null and each world takes the same path as one
        // whose group is absent: a log line, then CreateBorder() with null, which just clears the
        // outlines.
        const engine::TMXObjectGroup* group = map ? map->getObjectGroup(worldKey("World_", n)) : nullptr;
        if (!group) engine::log("BramblewayMap: %s has no group World_%d; world %d cannot be touched", kPolygonFile, n, n);
        CreateBorder(group ? &group->getObjects() : nullptr, n);
    }
}

// Works in two passes: every outline of the world is read and checked first, and they are added
// only when all have passed. One bad outline therefore leaves the world with none, not with a
// shape that reacts in some places and not in others.
void BramblewayMap::CreateBorder(const engine::ValueVector* objects, int n) {
    WorldPolygon& world = m_worlds[n - 1];
    world.Clear();
    if (!objects || objects->empty()) return;
    std::vector<std::vector<MyEdge::Point>> outlines;
    for (const engine::Value& value : *objects) {
        if (value.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& object = value.asValueMap();
        auto field = [&object](const char* key) {
            auto it = object.find(key);
            return it == object.end() ? engine::Value() : it->second;
        };
        const float x = field("x").asFloat();
        const float y = field("y").asFloat();
        std::vector<MyEdge::Point> points;
        // field() returns by value, so list is a copy that has to outlive the loop over its
        // elements. An object without a "points" list leaves points empty, and the empty outline
        // still goes through CheckOutline().
        const engine::Value list = field("points");
        if (list.getType() == engine::Value::Type::VECTOR) {
            for (const engine::Value& p : list.asValueVector()) {
                if (p.getType() != engine::Value::Type::MAP) continue;
                const engine::ValueMap& point = p.asValueMap();
                auto px = point.find("x"), py = point.find("y");
                // A point lacking a coordinate is dropped, and the outline is then judged by the
                // points that remain. As an example of the sum below, an object at (100, 900) with
                // an offset of 342 and a point of (30, 50) gives (100 + 342 + 30, 900 - 50) =
                // (472, 850).
                if (px == point.end() || py == point.end()) continue;
                // Point offsets count downwards in the map file.
                points.emplace_back(x + m_offset + px->second.asFloat(), y - py->second.asFloat());
            }
        }
        const std::string problem = WorldPolygon::CheckOutline(points);
        if (!problem.empty()) {
            engine::log("BramblewayMap: %s, World_%d: an outline has %s; world %d cannot be touched", kPolygonFile, n,
                        problem.c_str(), n);
            return;
        }
        outlines.push_back(std::move(points));
    }
    for (const auto& outline : outlines) world.AddOutline(outline);
}

// The result is a code, not a world number, so it must not be used as an index into m_worlds.
// OnTouchesEnded() turns it back into a world.
int BramblewayMap::RayCastingDetection(Vec2 point) {
    for (int n = 1; n <= kWorldCount; ++n) {
        if (m_worlds[n - 1].Contains({point.x, point.y})) return kWorldCodes[n - 1];
    }
    return kNoWorld;
}

// ---- open worlds ---------------------------------------------------------

void BramblewayMap::EnableWorld(int n) {
    engine::Sprite* picture = m_worldPictures[n - 1];
    picture->setVisible(true);
    const std::string firstTimeKey = worldKey("first_time_open_world_", n);
    const bool firstReveal = data()->GetDataInt(firstTimeKey) == 0;
    // The fade plays once per saved game. The key is written as the fade starts, so leaving the
    // map halfway through does not bring it back. The opacity is set to 0 first because FadeIn
    // only raises it.
    if (firstReveal) {
        picture->setOpacity(0);
        picture->runAction(engine::FadeIn::create(1.5f));
        data()->SaveDataInt(firstTimeKey, 1);
    }
    m_worlds[n - 1].SetEnabled(true);
    if (n == 1) {
        engine::Sprite* light = ScreenArt::FrameSprite("CaveLight.png");
        light->setPosition(at(0.358f, 0.572f));
        light->setScale(4.0f);
        addChild(light, 11);
        light->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(1.0f), engine::FadeIn::create(1.0f), nullptr)));
    } else if (n == 3) {
        CreateFlag();
        if (firstReveal) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTutorialAtlas);
            addPointer(picture->getPosition());
        }
    }
}

// The picture of this world stays hidden, as Create4PartOfWorld() left it, and serves only as the
// reference for the sign, 150 to its left.
void BramblewayMap::CreateLockMap(int n) {
    engine::Sprite* sign = ScreenArt::FrameSprite("ComingSoon.png");
    sign->setPosition(m_worldPictures[n - 1]->getPosition() - Vec2(150, 0));
    sign->setScale(2.0f);
    addChild(sign, 10);
    m_worlds[n - 1].SetEnabled(false);
}

// The pointer starts 250 above the given position, sinks to 150 above it in one second and rises
// again in the next. The two moves cancel out, so repeating them causes no drift.
engine::Sprite* BramblewayMap::addPointer(Vec2 above) {
    engine::Sprite* pointer = ScreenArt::FrameSprite("Tutorial_ShowPoint.png");
    pointer->setPosition(above + Vec2(0, 250));
    addChild(pointer, 10);
    pointer->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(1.0f, Vec2(0, -100)), engine::MoveBy::create(1.0f, Vec2(0, 100)), nullptr)));
    return pointer;
}

// ---- touches and destinations ---------------------------------------------

void BramblewayMap::OnTouchesEnded(const std::vector<Vec2>& points) {
    if (!isTouchBegin) return;
    // The flag is used up by the first end event. If two fingers lift in separate events, the
    // second is ignored unless another touch has begun in between.
    isTouchBegin = false;
    for (const Vec2& point : points) {
        // Several points can arrive together. The first one that starts a journey sets m_busy, and
        // the rest are then dropped.
        if (m_busy) return;
        const int code = RayCastingDetection(point);
        // The island is tested by its bounding box, ahead of the worlds and of the tutorial check,
        // so it wins where it overlaps an outline and works in a new game.
        if (m_island->getBoundingBox().containsPoint(point)) {
            NativeJava::analytics("World", "Click_World_Tutorial");
            m_busy = true;
            // m_target must be set before CreateAnimationChooseMap(), which uses it to pick its
            // row of kDrops.
            m_target = 0;
            CreateAnimationChooseMap();
            // The darkening starts at 2.5 s and fades for 1.5 s, so it is complete at 4.0 s, just
            // before the level loads at 4.2 s. Changing one of these times means checking the
            // others.
            scheduleOnce([this](float dt) { AnimationChangeScene(dt); }, 2.5f, "BramblewayMap::AnimationChangeScene");
            scheduleOnce([this](float dt) { LoadWorld_0(dt); }, 4.2f, "BramblewayMap::LoadWorld");
            return;
        }
        // Despite its name the key is set when the tutorial is started, in LoadWorld_0(). Until
        // then only the island reacts.
        if (data()->GetDataInt("did_finish_tutorial_level_1") == 0) continue;
        // Codes 3 and 1 are crossed over against worlds 1 and 3, and the analytics labels follow
        // the code: touching world 1 is reported as "Click_World_3".
        switch (code) {
            case 3: chooseWorld(1, "Click_World_3", 3.0f, 4.5f); break;
            case 2: chooseWorld(2, "Click_World_2", 2.7f, 4.2f); break;
            case 1: chooseWorld(3, "Click_World_1", 2.7f, 4.2f); break;
            default: break;  // world 4 and the sea do nothing
        }
    }
}

void BramblewayMap::chooseWorld(int target, const char* label, float darkenAfter, float loadAfter) {
    if (!m_worlds[target - 1].IsEnabled()) return;
    NativeJava::analytics("World", label);
    m_busy = true;
    m_target = target;
    CreateAnimationChooseMap();
    scheduleOnce([this](float dt) { AnimationChangeScene(dt); }, darkenAfter, "BramblewayMap::AnimationChangeScene");
    scheduleOnce(
        [this, target](float dt) {
            if (target == 1) LoadWorld_1(dt);
            if (target == 2) LoadWorld_2(dt);
            if (target == 3) LoadWorld_3(dt);
        },
        loadAfter, "BramblewayMap::LoadWorld");
}

void BramblewayMap::LoadWorld_0(float) {
    GameDataLocal* game = data();
    // World, level path and level number are stored before HelloWorld::createScene() is called,
    // since the call itself takes no arguments.
    game->SetWorldID(LevelFiles::kTutorialWorld);
    game->SetCurrentLevel(LevelFiles::LevelPath(LevelFiles::kTutorialWorld, 1));
    game->SetLevelID(1);
    if (game->GetDataInt("did_finish_tutorial_level_1") == 0) {
        game->SaveDataInt("did_finish_tutorial_level_1", 1);
        // Starting the tutorial opens the first level of worlds 3, 2 and 1;
        // a world that is further along already keeps its levels.
        for (int n : {3, 2, 1}) {
            const std::string key = worldKey("level_data_world_", n);
            // Progress is only ever raised: a saved 0 becomes 1, while a saved 5 stays 5. The next
            // map built sees values above 0 and opens the three worlds.
            if (game->GetDataInt(key) < 1) game->SaveDataInt(key, 1);
        }
    }
    if (engine::Scene* level = HelloWorld::createScene()) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, level));
    } else if (engine::Scene* again = BramblewayMap::createScene()) {
        // The tutorial's map cannot be played (HelloWorld logged why): back
        // to the world map, which had already darkened for the level.
        engine::log("BramblewayMap: the tutorial level cannot be played; back to the world map");
        engine::Director::getInstance()->replaceScene(again);
    }
}

// All three worlds open the same World_1 screen. The world ID stored just before is the only thing
// that differs, so it has to be set before the screen is created.
void BramblewayMap::openLevelSelect(int worldID) {
    if (!m_worlds[worldID - 1].IsEnabled()) return;
    data()->SetWorldID(worldID);
    if (engine::Scene* select = World_1::createScene()) engine::Director::getInstance()->replaceScene(select);
}

void BramblewayMap::LoadWorld_1(float) { openLevelSelect(1); }
void BramblewayMap::LoadWorld_2(float) { openLevelSelect(2); }
void BramblewayMap::LoadWorld_3(float) { openLevelSelect(3); }

void BramblewayMap::HomeButtonCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    if (engine::Scene* menu = MainScene::createScene()) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, menu));
    }
}
