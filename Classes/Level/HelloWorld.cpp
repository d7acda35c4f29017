// Building a level: the node tree, the lists, the physics world with the
// hero, the terrain, the walls and the pinning joints, the head-up display,
// the level-name banner, and letting all of it go when the scene leaves.
#include "HelloWorld.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "ActionIcon.h"
#include "AudioManager.h"
#include "CheckPoint.h"
#include "EnemyTypes.h"
#include "GameDataLocal.h"
#include "MainCharacter.h"
#include "MyContactListener.h"
#include "NativeJava.h"
#include "Platform.h"
#include "PlatformOutline.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

using engine::Vec2;

namespace {

// The atlases the play scene loads for itself (the others come with the
// loading screen).
const char* const kPlayAtlases[] = {
    "ActionIcon/ActionIcon.plist",     "World_Content/World_Content.plist", "World_Border/World_Border.plist",
    "InteractiveObject/InteractiveObject.plist", "Tutorial/Tutorial.plist",
};

struct WorldMusic {
    int worldID;
    const char* file;
};
const WorldMusic kWorldMusic[] = {
    {0, "Sound/music_castle.ogg"}, {1, "Sound/music_cave.ogg"},  {2, "Sound/music_pyramid.ogg"},
    {3, "Sound/music_castle.ogg"}, {4, "Sound/music_maya.ogg"},
};

// Where a level's enemy and obstacle type codes meet their classes. Each
// trap and device class adds its row when it joins the game; until then its
// objects are read and held but make nothing.
using EnemyMaker = std::function<void(HelloWorld& scene, const LevelEnemyInfo& info)>;
using ObstacleMaker = std::function<void(HelloWorld& scene, const LevelObstacleInfo& info)>;
struct EnemyRow {
    int type;
    EnemyMaker make;
};
struct ObstacleKind {
    int type;
    ObstacleMaker make;
};
template <class Kind>
void makeEnemy(HelloWorld& scene, const LevelEnemyInfo& info) {
    scene.CreateEnemy(Kind::create(), info);
}
const std::vector<EnemyRow>& enemyKinds() {
    static const std::vector<EnemyRow> kinds = {
        {GhostWolf::kType, makeEnemy<GhostWolf>},     {WarriorsGhost::kType, makeEnemy<WarriorsGhost>},
        {WitchGhost::kType, makeEnemy<WitchGhost>},   {WolfMummy::kType, makeEnemy<WolfMummy>},
        {Mummy::kType, makeEnemy<Mummy>},             {Archer::kType, makeEnemy<Archer>},
        {DemonKnight::kType, makeEnemy<DemonKnight>}, {DemonArcher::kType, makeEnemy<DemonArcher>},
        {DemonKnightFast::kType, makeEnemy<DemonKnightFast>}, {Tiny::kType, makeEnemy<Tiny>},
        {TinyArcher::kType, makeEnemy<TinyArcher>},   {TinyFast::kType, makeEnemy<TinyFast>},
    };
    return kinds;
}
const std::vector<ObstacleKind>& obstacleKinds() {
    static const std::vector<ObstacleKind> kinds = {
        {-100, [](HelloWorld& s, const LevelObstacleInfo& o) { s.CreateMine(o.x, o.y); }},
        {-200, [](HelloWorld& s, const LevelObstacleInfo& o) { s.CreateHeavyTrap(o.x, o.y); }},
        {-300, [](HelloWorld& s, const LevelObstacleInfo& o) { s.CreatePosionTrap(o.x, o.y); }},
        {-400, [](HelloWorld& s, const LevelObstacleInfo& o) {
             if (!o.degreeIsNumber) engine::log("HelloWorld: gun at (%d, %d): Degree is not a number, 0 used", o.x, o.y);
             s.CreateGunTrap(o.x, o.y, o.degree);
         }},
        {-500, [](HelloWorld& s, const LevelObstacleInfo& o) { s.CreateDoorTrigger(o.x, o.y, o.doorPosX, o.doorPosY); }},
        {-600, [](HelloWorld& s, const LevelObstacleInfo& o) {
             s.CreateTeleport(o.x, o.y, o.part2PosX, o.part2PosY, o.symbol);
         }},
        {-700, [](HelloWorld& s, const LevelObstacleInfo& o) { s.CreateSpearTrap(o.x, o.y, o.trapWidth); }},
    };
    return kinds;
}
// The remainder keeps the sign in C++: -300 % 100 is 0, while -350 % 100 is -50 and fails. The
// bounds leave out -800 as well as 0.
bool isObstacleType(int type) { return type <= -100 && type >= -700 && type % 100 == 0; }

// A sprite of the frame, or an empty sprite standing in for missing art (the
// cache logs the name) so that what hangs on it still exists.
engine::Sprite* frameSprite(const std::string& frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}

// A two-picture button of one frame, the pressed picture drawn at `pressedScale`.
engine::MenuItemSprite* frameButton(const std::string& frameName, float pressedScale,
                                    const engine::MenuItem::Callback& callback) {
    engine::Sprite* normal = frameSprite(frameName);
    engine::Sprite* pressed = frameSprite(frameName);
    pressed->setScale(pressedScale);
    return engine::MenuItemSprite::create(normal, pressed, callback);
}

std::string formatInt(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Set by each init that gets as far as the map check, and empty after an accepted map. Being
// static, it outlives the refused layer, so the reason can still be read.
std::string HelloWorld::s_lastRefusal;

engine::Scene* HelloWorld::createScene() {
    engine::Scene* scene = engine::Scene::create();
    HelloWorld* layer = HelloWorld::create();
    if (!scene || !layer) {
        engine::log("HelloWorld: the level scene could not be built");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

HelloWorld* HelloWorld::create() {
    auto* layer = new HelloWorld();
    if (!layer->init()) {
        // A refusal comes before CreateGameScene, so a layer deleted here has made no physics
        // world yet.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The end flags of the level before are cleared and the atlases loaded ahead of init, which asks
// the frame cache for pictures by name.
HelloWorld::HelloWorld() : m_touches(10) {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    data->setIsGameEnd(false);
    data->SetGameOver(false);
    data->SetFinished(false);
    // An atlas already in the cache (the level before, a restart) is not read again.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* plist : kPlayAtlases) {
        if (!frames->isSpriteFramesWithFileLoaded(plist)) frames->addSpriteFramesWithFile(plist);
    }
}

// The listener is detached and the world deleted before the listener itself, so the world never
// holds a freed one. After onExit both pointers are null and nothing is left to do.
HelloWorld::~HelloWorld() {
    // The node tree and the lists were let go in onExit; a scene destroyed
    // without ever being on the stage still holds its world.
    if (m_world) {
        m_world->SetContactListener(nullptr);
        delete m_world;
    }
    delete m_contactListener;
}

// The order matters. ReadScreen supplies the sizes CreateLevel places things by, and CreateLevel
// loads the map that the refusal test examines. Music, physics and observers start only after that
// test, so a refused layer has none of them to undo. CreateGame fills the lists with their
// placeholders before CreateGameScene appends to them.
bool HelloWorld::init() {
    if (!engine::Layer::init()) return false;
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    m_worldID = data->GetWorldID();
    m_levelID = data->GetLevelID();
    // A level opened on a save the main menu never prepared starts from the
    // first-run values too (lives, gold, settings).
    if (data->IsStoreUninitialised()) data->ApplyFirstRunValues();
    ReadScreen();
    CreateLevel();
    m_tutorial = m_worldID == 0 && CheckPoint::ProblemWithSteps(m_levelMap.checkPoints, m_levelMap.globals).empty();
    // A map that cannot be played is refused before anything starts: the
    // screen that asked for it stays (ScreenFlow logs that), the host exits.
    s_lastRefusal = m_levelMap.UnplayableReason();
    if (!s_lastRefusal.empty()) {
        engine::log("HelloWorld: level map \"%s\" cannot be played: %s", data->GetCurrentLevel().c_str(),
                    s_lastRefusal.c_str());
        return false;
    }
    for (const WorldMusic& music : kWorldMusic) {
        if (music.worldID == m_worldID) AudioManager::playMusic(music.file, true);
    }
    CreateGame();
    CreateUI();
    CreateGameScene();
    m_worldLayer->setScale(1);
    m_worldLayer->setPosition(0, 0);
    m_zoom = 1;
    CreateMainUIInGameScene();
    scheduleOnce([this](float dt) { AutoPause(dt); }, 0.1f, "AutoPause");
    return true;
}

void HelloWorld::ReadScreen() {
    m_screenSize = engine::Director::getInstance()->getWinSize();
    m_X0 = LevelView::CentringOffset(m_screenSize.width);
    m_view.W = m_screenSize.width;
    m_view.H = m_screenSize.height;
    // Ratio to a 1920 x 1280 screen: 960 x 640 gives 0.5 for both. The two differ on screens of
    // another shape.
    m_scaleWidth = m_screenSize.width / 1920.0f;
    m_scaleHeight = m_screenSize.height / 1280.0f;
}

// The right border and the dim are made before the map is loaded but placed and sized after it,
// because the level's extension is known only then.
void HelloWorld::CreateLevel() {
    m_worldLayer = engine::Layer::create();
    m_worldLayer->setPosition(0, 0);
    addChild(m_worldLayer, kZWorldLayer);

    // World 0 has no borders of its own and borrows world 3's.
    const int borderWorld = m_worldID == 0 ? 3 : m_worldID;
    engine::Sprite* left = frameSprite(formatInt("Border_World_%d_L.png", borderWorld));
    // Anchored at its lower right corner and placed 5 px inside the level, so the art overlaps the
    // map's left edge and leaves no gap.
    left->setAnchorPoint(Vec2(1, 0));
    left->setPosition(m_X0 + 5, 0);
    m_worldLayer->addChild(left, 0);
    engine::Sprite* right = frameSprite(formatInt("Border_World_%d_R.png", borderWorld));
    right->setAnchorPoint(Vec2(0, 0));
    m_worldLayer->addChild(right, 0);
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 30), m_screenSize.width,
                                                         m_screenSize.height);
    m_worldLayer->addChild(dim, 0);

    const std::string& path = GameDataLocal::sharedGameDataLocal()->GetCurrentLevel();
    // A map that cannot be read leaves m_tileMap null; load is still called, and init then asks
    // the level map whether it is playable.
    m_tileMap = engine::TMXTiledMap::create(path);
    if (m_tileMap) {
        m_tileMap->setPosition(m_X0, 0);
        m_worldLayer->addChild(m_tileMap, kZMap);
    } else {
        engine::log("HelloWorld: level map \"%s\" could not be read; the level is empty", path.c_str());
    }
    m_levelMap.load(m_tileMap, m_X0, m_worldID);

    // The right border stands at the level's true right end, the extension
    // included, and the dim covers all the view can show.
    m_view.extendWidth = static_cast<float>(m_levelMap.globals.extendWidth);
    m_view.extendHeight = static_cast<float>(m_levelMap.globals.extendHeight);
    right->setPosition(m_view.LevelRight() - 5, 0);
    // On a screen wider than the border art, or a level taller than it, the
    // art is stretched to fill the margin beside the level.
    for (engine::Sprite* border : {left, right}) {
        const engine::Size art = border->getContentSize();
        // An empty sprite from frameSprite has no size to divide by.
        if (art.width <= 0 || art.height <= 0) continue;
        // The added 5 covers the overlap. A margin of 95 with art 80 wide gives 100 / 80 = 1.25;
        // art 200 wide gives 0.5, which the floor of 1 keeps from shrinking.
        border->setScaleX(std::max(1.0f, (m_view.Margin(1) + 5) / art.width));
        border->setScaleY(std::max(1.0f, m_view.Top() / art.height));
    }
    dim->setContentSize(engine::Size(m_view.ShownRight(1), std::max(m_view.Top(), m_screenSize.height)));

    // A sibling of the world layer, so scaling or moving the world leaves the display where it is.
    m_hudLayer = engine::Layer::create();
    addChild(m_hudLayer, kZHudLayer);
}

// The platform and enemy lists start with a placeholder in slot 0, which is why
// CreatePinningJoints counts from 1 and CreatePlatform numbers its pieces from loadIndex + 1.
void HelloWorld::CreateGame() {
    m_platforms.clear();
    m_platforms.pushBack(Platform::Create());
    CreateIconLists();
    m_enemies.clear();
    m_enemies.pushBack(engine::Sprite::create());
    m_touches.clear();
    m_touches.reserve(10);
}

// Needs the world and a placed hero: position and radius are read from the sprite at this moment.
// The body gets two circles, a wide sensor for noticing enemies and the solid one that
// m_heroFixture points to.
void HelloWorld::CreateHeroBody() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Bullet bodies are also swept against other moving bodies, so a fast fall does not pass
    // through a falling piece between steps.
    def.bullet = true;
    def.fixedRotation = true;
    // With the world's gravity of -5 the hero accelerates at -25 m/s², five times as hard as a
    // body with the default scale.
    def.gravityScale = 5;
    def.position.Set(m_hero->getPositionX() / kPixelsPerMetre, m_hero->getPositionY() / kPixelsPerMetre);
    def.userData.pointer = reinterpret_cast<uintptr_t>(m_hero);
    m_heroBody = m_world->CreateBody(&def);

    // The sensor finds enemies around the hero; only enemies see it.
    b2CircleShape sensorShape;
    // 4.5 m is 144 px. A sensor reports touches but pushes nothing, and without a density it adds
    // no mass.
    sensorShape.m_radius = 4.5f;
    b2FixtureDef sensor;
    sensor.shape = &sensorShape;
    sensor.isSensor = true;
    sensor.filter.categoryBits = kCategorySensor;
    sensor.filter.maskBits = kCategoryEnemy;
    m_heroBody->CreateFixture(&sensor);

    b2CircleShape mainShape;
    // Half the hero's width in metres: a 64 px wide sprite gives a radius of 1.
    mainShape.m_radius = m_hero->getBoundingBox().size.width / 2 / kPixelsPerMetre;
    b2FixtureDef main;
    main.shape = &mainShape;
    main.density = 5;
    main.friction = 0;
    main.restitution = 0;
    main.filter.categoryBits = kCategoryHero;
    // Box2D lets two fixtures meet only if each one's mask contains the other's category, so a
    // change here needs a matching change on the other side.
    main.filter.maskBits = 0x0073;
    m_heroFixture = m_heroBody->CreateFixture(&main);
}

namespace {

// A falling piece's picture, "MovingPlat_1_<image>.png", written in place and
// made a string once (a format string, or adding strings, costs several times
// more).
std::string fallingPictureName(int image) {
    static constexpr char kPrefix[] = "MovingPlat_1_";
    static constexpr char kSuffix[] = ".png";
    // Room for the 13 characters of the prefix, the 4 of the suffix and the longest int,
    // "-2147483648" with 11: 28 of the 31 bytes.
    char text[sizeof kPrefix + 12 + sizeof kSuffix];
    char* end = std::copy(kPrefix, kPrefix + sizeof kPrefix - 1, text);
    // to_chars writes no terminator and returns the end of the digits; the suffix goes there and
    // the string is built from the range. Image 3 gives "MovingPlat_1_3.png".
    end = std::to_chars(end, text + sizeof text, image).ptr;
    end = std::copy(kSuffix, kSuffix + sizeof kSuffix - 1, end);
    return std::string(text, end);
}

}  // namespace

// A picture found while a level makes its pieces, by image number: a level
// drops many planks showing two or three pictures. A picture not found is
// asked for again by every piece that shows it (each logs).
struct HelloWorld::FallingPicture {
    int image;
    std::string name;
    engine::Texture2D* texture;
};

// Makes one terrain piece with its body and appends it to m_platforms. A falling piece has a
// picture in the world layer and a dynamic body; a still one gets a static body and is not added
// to the layer. Null means nothing was made, and the caller then keeps the same loadIndex for the
// next piece.
Platform* HelloWorld::CreatePlatform(const LevelPlatformInfo& info, int loadIndex,
                                     std::vector<FallingPicture>& pictures) {
    Platform* piece = nullptr;
    if (info.canMove) {
        auto known = std::find_if(pictures.begin(), pictures.end(),
                                  [&info](const FallingPicture& picture) { return picture.image == info.image; });
        if (known != pictures.end()) {
            piece = Platform::CreateWithPicture(known->name, known->texture);
        } else {
            std::string name = fallingPictureName(info.image);
            engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(name);
            // The name is copied into the list here, before the next line moves it away.
            if (texture) pictures.push_back({info.image, name, texture});
            piece = Platform::CreateWithPicture(std::move(name), texture);
        }
        if (piece) m_worldLayer->addChild(piece, kZFallingPicture);
    } else {
        piece = Platform::Create();
    }
    if (!piece) return nullptr;
    // The number matches the piece's slot in m_platforms: loadIndex 0 becomes 1, the slot after
    // the placeholder.
    piece->SetFromInfo(info, loadIndex + 1);
    piece->setPosition(info.centreX, info.centreY);

    b2BodyDef def;
    def.type = info.canMove ? b2_dynamicBody : b2_staticBody;
    def.fixedRotation = true;
    def.position.Set(info.originX / kPixelsPerMetre, info.originY / kPixelsPerMetre);
    b2Body* body = m_world->CreateBody(&def);

    // The same floats the map check validated (PlatformOutline).
    const std::array<b2Vec2, 4> outline = PlatformOutline::InMetres(info.points);
    b2PolygonShape shape;
    shape.Set(outline.data(), 4);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 100;
    fixture.friction = 0;
    fixture.restitution = 0;
    fixture.filter.categoryBits = kCategoryTerrain;
    fixture.filter.maskBits = 0x0026;
    // Leads from a contact's fixture back to its piece, so the piece must stay alive as long as
    // contacts are handled.
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(piece);
    // Two identical fixtures; the rules compare contacts with the second.
    body->CreateFixture(&fixture);
    piece->m_fixture = body->CreateFixture(&fixture);

    if (info.canMove) {
        // Replaces the centre set above: the picture of a falling piece is placed from its body's
        // position.
        piece->setPosition(piece->PicturePosition(
            Vec2(body->GetPosition().x * kPixelsPerMetre, body->GetPosition().y * kPixelsPerMetre)));
    }
    m_platforms.pushBack(piece);
    return piece;
}

// Holds the falling pieces in place with a joint to the first still piece, until DropMovingPlat
// destroys that joint. CreateGameScene calls it before the diggable pieces exist, so none of them
// can become the anchor; Box2D destroys a body's joints along with it, and losing the anchor's
// body would drop every pinned piece at once.
void HelloWorld::CreatePinningJoints() {
    Platform* anchor = nullptr;
    for (size_t i = 1; i < m_platforms.size(); ++i) {
        if (!m_platforms.at(i)->m_falling) {
            anchor = m_platforms.at(i);
            break;
        }
    }
    if (!anchor) return;   // nothing to hang from: every falling piece falls at once
    b2Body* bodyA = anchor->m_fixture->GetBody();
    for (size_t i = 1; i < m_platforms.size(); ++i) {
        Platform* piece = m_platforms.at(i);
        if (!piece->m_falling) continue;
        b2PrismaticJointDef def;
        // The equal limits set below leave no travel along the axis, so its direction does not
        // matter, and a prismatic joint allows no turning.
        def.Initialize(bodyA, piece->m_fixture->GetBody(), bodyA->GetWorldCenter(), b2Vec2(1, 1));
        def.enableLimit = true;
        def.lowerTranslation = 0;
        def.upperTranslation = 0;
        def.collideConnected = true;
        def.enableMotor = false;
        m_movingPlats.emplace_back(m_world->CreateJoint(&def), piece);
    }
}

// Needs m_extendHeight and the filled m_view, so CreateGameScene calls it after copying the
// globals. A 1280 px screen with an extension of 320 gives a half height of 800 px, 25 m: centred
// there, the wall spans 0 to 50 m.
void HelloWorld::CreateWalls() {
    const float halfHeight = (m_extendHeight + m_screenSize.height) / 2;
    // Just outside the level's true ends, on every screen shape.
    const float centresX[] = {(m_view.LevelLeft() - 16) / kPixelsPerMetre,
                              (m_view.LevelRight() + 16) / kPixelsPerMetre};
    b2Body** walls[] = {&m_leftWall, &m_rightWall};
    for (int i = 0; i < 2; ++i) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(centresX[i], halfHeight / kPixelsPerMetre);
        b2Body* wall = m_world->CreateBody(&def);
        b2PolygonShape box;
        // 0.15625 m is 5 px to each side of the centre. The centre stands 16 px outside the level,
        // so the inner face is 11 px beyond the end.
        box.SetAsBox(0.15625f, halfHeight / kPixelsPerMetre);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 0;
        fixture.friction = 0;
        fixture.restitution = 0;
        fixture.filter.categoryBits = kCategoryWall;
        fixture.filter.maskBits = kCategoryHero;
        wall->CreateFixture(&fixture);
        *walls[i] = wall;
    }
}

// Runs each row whose type matches. The seven rows cover every code isObstacleType accepts, so the
// message appears only once a row is taken out; codes outside that range make nothing and log
// nothing.
void HelloWorld::CreateObstacles() {
    for (const LevelObstacleInfo& info : m_obstaclePoints) {
        bool made = false;
        for (const ObstacleKind& kind : obstacleKinds()) {
            if (kind.type != info.type) continue;
            kind.make(*this, info);
            made = true;
        }
        if (!made && isObstacleType(info.type)) {
            engine::log("HelloWorld: obstacle type %d at (%d, %d) is not part of this build yet", info.type, info.x,
                        info.y);
        }
    }
}

void HelloWorld::CreateEnemies() {
    // A type code outside the table makes nothing.
    for (const LevelEnemyInfo& info : m_enemyPoints) {
        for (const EnemyRow& kind : enemyKinds()) {
            if (kind.type == info.type) kind.make(*this, info);
        }
    }
}

// Fills the level in the order its parts depend on each other. The hero sprite comes first, since
// CreateHeroBody reads its place and width; the listener is set before any body exists; terrain
// precedes the joints that pin it; the globals are copied before the walls need the extension.
void HelloWorld::CreateGameScene() {
    m_beginPoint = m_levelMap.beginPoint;
    m_endPoint = m_levelMap.endPoint;
    m_enemyPoints = m_levelMap.enemies;
    CreateCheckPointTutorial();

    m_hero = MainCharacter::Create("Walk1.png");
    // Without the picture the hero is made bare rather than left null, as the lines below use him
    // unchecked.
    if (!m_hero) m_hero = MainCharacter::Create();
    m_hero->setScale(1);
    m_hero->setPosition(m_beginPoint);
    m_hero->setTag(HeroState::Walking);
    m_hero->takeOffHeight = m_hero->getPositionY();
    m_worldLayer->addChild(m_hero, kZHero);
    PrepareHeroAnimations();
    WalkAnimation();

    m_heroLabel = engine::Label::createWithBMFont("MyFont_2_World_1.fnt", "");
    m_heroLabel->setScale(0.5f);
    m_heroLabel->setVisible(false);
    m_heroLabel->setPosition(m_hero->getPosition() + Vec2(0, 150));
    m_worldLayer->addChild(m_heroLabel, kZHero);

    m_world = new b2World(b2Vec2(0, -5));
    m_world->SetContinuousPhysics(true);
    m_world->SetAllowSleeping(false);
    m_contactListener = new MyContactListener();
    // The world does not own its listener, which is why the destructor and onExit delete it
    // separately.
    m_world->SetContactListener(m_contactListener);

    CreateHeroBody();

    std::vector<FallingPicture> pictures;
    // Room for every piece at once, and for every falling piece's pin.
    const std::vector<LevelPlatformInfo>& pieces = m_levelMap.platforms;
    m_platforms.reserve(m_platforms.size() + pieces.size() + m_levelMap.platformsCanDig.size());
    m_movingPlats.reserve(m_movingPlats.size() +
                          std::count_if(pieces.begin(), pieces.end(),
                                        [](const LevelPlatformInfo& info) { return info.canMove; }));
    // Counts the pieces that were made, across both loops: if three of the first list succeed, the
    // first diggable piece gets index 3 and number 4. A failed piece uses up no number.
    int loadIndex = 0;
    for (const LevelPlatformInfo& info : m_levelMap.platforms) {
        if (CreatePlatform(info, loadIndex, pictures)) ++loadIndex;
    }
    CreatePinningJoints();
    for (const LevelPlatformInfo& info : m_levelMap.platformsCanDig) {
        if (CreatePlatform(info, loadIndex, pictures)) ++loadIndex;
    }

    m_obstaclePoints = m_levelMap.obstacles;
    CreateObstacles();

    const LevelGlobals& globals = m_levelMap.globals;
    m_extendWidth = globals.extendWidth;
    m_extendHeight = globals.extendHeight;
    m_startPosition = globals.startPosition;
    GameDataLocal::sharedGameDataLocal()->SetLimitAction(globals.limitAction);
    GameDataLocal::sharedGameDataLocal()->SetLimitTime(globals.limitTime);

    CreateEnemies();
    CreateWalls();
    // He starts to the right at 2.5 m/s, which is 80 px a second, in keeping with the walking
    // state set above.
    m_heroBody->SetLinearVelocity(b2Vec2(2.5f, 0));

    // The callbacks hold a bare this; onExit removes them through the same target.
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, [this](engine::Ref* object) { UnPause(object); }, "UnPause");
    centre->addObserver(this, [this](engine::Ref* object) { PauseGameFromBackground(object); },
                        "PauseFromBackground");
    centre->addObserver(this, [this](engine::Ref* object) { UpdateLifeTitle(object); }, "UpdateLifeTitle");
}

// Places the labels and the pause button by fractions of their panel's size, so the layout follows
// the art: on a clock panel of 200 x 100 the minutes stand at (44, 50). Both panels hang from the
// top corners, 5 px below the edge.
void HelloWorld::CreateMainUIInGameScene() {
    // Names too long for a short string, made once rather than at every level.
    static const std::string kPausePressedFrame = "UI_Pause_Press.png";
    static const std::string kLifePanelFrame = "UI_Life_inGame.png";
    const float W = m_screenSize.width;
    const float H = m_screenSize.height;

    m_clockPanel = frameSprite("UI_Clock.png");
    m_clockPanel->setAnchorPoint(Vec2(1, 1));
    m_clockPanel->setPosition(W, H - 5);
    m_hudLayer->addChild(m_clockPanel, kZHud);
    const engine::Size clock = m_clockPanel->getContentSize();
    m_minuteLabel = engine::Label::createWithBMFont("MyFont_2.fnt", "00:");
    m_minuteLabel->setScale(0.5f);
    m_minuteLabel->setPosition(0.22f * clock.width, 0.5f * clock.height);
    m_clockPanel->addChild(m_minuteLabel, 1600);
    m_secondLabel = engine::Label::createWithBMFont("MyFont_2.fnt", "00");
    m_secondLabel->setScale(0.5f);
    m_secondLabel->setPosition(m_minuteLabel->getPosition() + Vec2(80, 0));
    m_clockPanel->addChild(m_secondLabel, 1600);
    engine::Sprite* pausePressed = frameSprite(kPausePressedFrame);
    pausePressed->setScale(0.95f);
    engine::MenuItemSprite* pause = engine::MenuItemSprite::create(
        frameSprite("UI_Pause.png"), pausePressed, [this](engine::Ref* sender) { ButtonPausePress(sender); });
    pause->setPosition(0.74f * clock.width, 0.4525f * clock.height);
    engine::Menu* pauseMenu = engine::Menu::create(pause, nullptr);
    // At (0, 0) the menu's coordinates are the panel's, which is what the button's position
    // assumes.
    pauseMenu->setPosition(0, 0);
    m_clockPanel->addChild(pauseMenu, kZHud);

    m_lifePanel = frameSprite(kLifePanelFrame);
    m_lifePanel->setAnchorPoint(Vec2(0, 1));
    m_lifePanel->setPosition(0, H - 5);
    m_hudLayer->addChild(m_lifePanel, kZHud);
    const engine::Size life = m_lifePanel->getContentSize();
    m_lifeLabel = engine::Label::createWithBMFont(
        "MyFont_2.fnt", "x" + std::to_string(GameDataLocal::sharedGameDataLocal()->GetDataInt("life")));
    m_lifeLabel->setScale(0.5f);
    m_lifeLabel->setPosition(0.7f * life.width, 0.625f * life.height);
    m_lifePanel->addChild(m_lifeLabel, 1600);

    if (m_worldID == 0) {
        engine::MenuItemSprite* skip =
            frameButton("btn_ignore_story.png", 0.9f, [this](engine::Ref* sender) { ButtonSkipPress(sender); });
        skip->setScale(0.8f);
        skip->setAnchorPoint(Vec2(1, 1));
        skip->setPosition(W + 25, 0.9f * H);
        engine::Menu* skipMenu = engine::Menu::create(skip, nullptr);
        skipMenu->setPosition(0, 0);
        m_hudLayer->addChild(skipMenu, kZHud);
    }
    ViewLevelName();
}

// Builds the banner from a box, a title picture and, outside world 0, the level's number placed
// relative to the title. In English, a box of 500 x 100 puts the title at (210, 35) and the number
// at (320, 40).
void HelloWorld::ViewLevelName() {
    // Names too long for a short string, made once rather than at every level.
    static const std::string kBoxFrame = "LevelNameBox.png";
    static const std::string kTitleFrame = "Level_Name_inGame.png";
    static const std::string kTutorialTitleFrame = "Tutorial_Level_Name.png";
    const bool english = NativeJava::getInstance()->getEN();
    engine::Sprite* box = frameSprite(kBoxFrame);
    box->setPosition(m_screenSize.width / 2, 0.95f * m_screenSize.height);
    m_hudLayer->addChild(box, 4);
    const engine::Size size = box->getContentSize();

    engine::Sprite* title = frameSprite(kTitleFrame);
    Vec2 titlePosition(0.4f * size.width + (english ? 10.0f : 0.0f), 0.45f * size.height - 10);
    if (m_worldID == 0) {
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kTutorialTitleFrame)) {
            title->setSpriteFrame(frame);
        }
        titlePosition = Vec2(0.4f * size.width + 35, 0.45f * size.height - 10);
    }
    title->setPosition(titlePosition);
    box->addChild(title, 1);

    // World 0 shows no number. Elsewhere 7 becomes "07", 12 stays "12", and -3 goes through the
    // format to "-03".
    if (m_worldID != 0) {
        // At least two digits, as "%0.2d" writes it.
        const std::string digits = m_levelID >= 10 ? std::to_string(m_levelID)
                                   : m_levelID >= 0 ? "0" + std::to_string(m_levelID)
                                                    : formatInt("%0.2d", m_levelID);
        engine::Label* number = engine::Label::createWithBMFont("MyFont_4.fnt", digits);
        number->setPosition(titlePosition + Vec2(english ? 110.0f : 100.0f, 5));
        box->addChild(number, 1);
    }
}

// Each call frees at most one piece, so it is needed once for every dropped one. The delay runs as
// an action on this layer, which also takes the joint's destruction out of any contact callback,
// where Box2D forbids it.
void HelloWorld::ScheduleDropMovingPlat() {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.7f),
                                       engine::CallFunc::create([this] { DropMovingPlat(); }), nullptr));
}

// Frees the first record that is dropped but not yet released, in list order, not in the order of
// dropping.
void HelloWorld::DropMovingPlat() {
    for (MovingPlat& record : m_movingPlats) {
        if (record.isReleased() || !record.isDropped()) continue;
        if (m_world && record.getJoint()) m_world->DestroyJoint(record.getJoint());
        // Marked even without a joint, so the record is passed over next time and its destroyed
        // joint is not touched again here.
        record.setReleased();
        return;
    }
}

// Stops the sources of new calls first (observers, touches), then empties the lists, then deletes
// the world, and last clears the pointers into it. No physics step may run in between, because the
// bodies' user data still names pieces the lists have let go.
void HelloWorld::onExit() {
    engine::Layer::onExit();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    if (m_touchListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_touchListener);
        m_touchListener = nullptr;
    }
    m_touches.clear();
    m_platforms.clear();
    m_placedIcons.clear();
    m_dockIcons.clear();
    m_enemies.clear();
    m_checkPoints.clear();
    m_currentCheckPoint = nullptr;
    m_mayReturnIcons = true;
    m_tutorial = false;
    m_helpMode = false;
    if (m_world) {
        m_world->SetContactListener(nullptr);
        // Deleting the world frees every body, fixture and joint, so none is destroyed one by one.
        delete m_world;
        m_world = nullptr;
    }
    delete m_contactListener;
    m_contactListener = nullptr;
    // Nothing below points into the destroyed world any more.
    m_heroBody = nullptr;
    m_heroFixture = nullptr;
    m_leftWall = nullptr;
    m_rightWall = nullptr;
    m_movingPlats.clear();
    m_cutPiece.reset();
    m_chains.clear();
    m_probeBody = m_clawHeadBody = m_anchorBody = m_firstLinkBody = nullptr;
    m_heroJoint = m_headJoint = m_pinJoint = nullptr;
}
