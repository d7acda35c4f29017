// The world map's scenery: the sea and the island map, the ripples and
// whirlpools, the ships, the dolphin, the world pictures, the tutorial island
// and the sky with its clouds and balloons. Positions are e plus fractions
// of the window height, so the map stays put on wider screens.
#include "BramblewayMap.h"

#include "GameDataLocal.h"
#include "ScreenArt.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random48.h"

using engine::Vec2;

namespace {

// One animated picture of the sea: a frame run through its numbered frames forever.
struct SeaPicture {
    const char* format;  // frame name with %d; frame 1 is shown first
    float x, y;          // fractions of the window height (x after the offset e)
    float scale;
    int z;
    float secondsPerFrame;
};
const SeaPicture kSea[] = {
    {"Water_1_%d.png", 0.26f, 0.097f, 4, 2, 0.3f},       {"Water_2_%d.png", 0.675f, 0.381f, 4, 2, 0.3f},
    {"Water_3_%d.png", 0.11f, 0.338f, 4, 2, 0.2f},       {"Water_4_%d.png", 0.635f, 0.7f, 4, 2, 0.2f},
    {"WaterHole_1_%d.png", 0.4f, 0.269f, 2, 3, 0.15f},   {"WaterHole_2_%d.png", 1.022f, 0.088f, 2, 2, 0.15f},
    {"WaterHole_3_%d.png", 1.28f, 0.53f, 2, 2, 0.15f},   {"WaterHole_4_%d.png", 0.065f, 0.81f, 2, 2, 0.15f},
    {"WaterHole_5_%d.png", 0.175f, 0.83f, 2, 2, 0.15f},  {"WaterHole_6_%d.png", 0.11f, 0.84f, 2, 2, 0.15f},
};
// Every row of kSea uses this same count, so each picture needs frames 1 to 3.
constexpr int kSeaFrames = 3;

// A ship rocking and bobbing on the sea.
struct Ship {
    const char* frame;
    float x, y;
    // Each time covers one direction only; a full swing there and back takes twice as long.
    float rockSeconds, bobSeconds;
};
const Ship kShips[] = {{"Ship1.png", 0.234f, 0.169f, 0.6f, 0.7f}, {"BreakShip1.png", 1.022f, 0.11f, 0.4f, 0.5f}};

// The world pictures, shown once the world is open.
struct WorldPicture {
    float x, y, scale;
};
// Indexed by world - 1, like m_worldPictures and m_worlds.
const WorldPicture kWorldPictures[BramblewayMap::kWorldCount] = {
    {0.33f, 0.602f, 2}, {0.62f, 0.732f, 2}, {0.955f, 0.643f, 1.9f}, {0.89f, 0.284f, 2}};

// The remainder stays under bound, so below(10) is at most 9, and callers add 1 where counting
// starts at 1. bound must not be 0. Each call takes a number from the shared generator, so an
// added or reordered call changes all the later draws.
long below(long bound) { return engine::Random48::shared().nextLong() % bound; }

// The second move undoes the first, so the action can be repeated without the node creeping away.
// A negative distance starts downwards.
engine::ActionInterval* bob(float distance, float seconds) {
    return engine::Sequence::create(engine::MoveBy::create(seconds, Vec2(0, distance)),
                                    engine::MoveBy::create(seconds, Vec2(0, -distance)), nullptr);
}

// Up 20 over 2 s, back, down 20, back, forever.
engine::Action* cloudBob() {
    return engine::RepeatForever::create(engine::Sequence::create(bob(20, 2.0f), bob(-20, 2.0f), nullptr));
}

}  // namespace

void BramblewayMap::CreateScenery() {
    const Vec2 centre(m_winSize.width / 2, m_winSize.height / 2);
    engine::Sprite* map = ScreenArt::FrameSprite("MapBlackWhite.png");
    map->setPosition(centre);
    map->setScale(2.0f);
    addChild(map, 3);
    engine::Sprite* ocean = ScreenArt::FrameSprite("Ocean.png");
    ocean->setPosition(centre);
    ocean->setScale(4.0f);
    addChild(ocean, 2);
    engine::Sprite* left = ScreenArt::FileSprite("Ocean_Left.jpg");
    // The side pictures are anchored at their inner edges and reach 10 pixels into the 2048 wide
    // middle, leaving no gap at the seam. In a window 2732 wide the middle runs from 342 to 2390;
    // the left picture ends at 352 and the right one begins at 2380.
    left->setAnchorPoint({1, 0});
    left->setPosition(m_offset + 10, 0);
    left->setScale(4.0f);
    addChild(left, 2);
    engine::Sprite* right = ScreenArt::FileSprite("Ocean_Right.jpg");
    right->setAnchorPoint({0, 0});
    right->setPosition(m_winSize.width - m_offset - 10, 0);
    right->setScale(4.0f);
    addChild(right, 2);
    addAnimatedScenery();
}

void BramblewayMap::addAnimatedScenery() {
    for (const SeaPicture& sea : kSea) {
        engine::Sprite* sprite = ScreenArt::FrameSprite(ScreenArt::FrameName(sea.format, 1));
        sprite->setPosition(at(sea.x, sea.y));
        sprite->setScale(sea.scale);
        addChild(sprite, sea.z);
        // Without an animation the sprite simply stays on its first frame.
        if (engine::Action* run = ScreenArt::FrameAnimationForever(sea.format, 1, kSeaFrames, sea.secondsPerFrame)) {
            sprite->runAction(run);
        }
    }
    for (const Ship& ship : kShips) {
        engine::Sprite* sprite = ScreenArt::FrameSprite(ship.frame);
        sprite->setPosition(at(ship.x, ship.y));
        addChild(sprite, 3);
        // Rocking and bobbing run as two separate actions with different periods. For the first
        // ship these are 1.2 s and 1.4 s, so they line up only every 8.4 s and the motion does not
        // look mechanical.
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::RotateBy::create(ship.rockSeconds, 2.0f), engine::RotateBy::create(ship.rockSeconds, -2.0f),
            nullptr)));
        sprite->runAction(engine::RepeatForever::create(bob(5, ship.bobSeconds)));
    }
    m_dolphin = ScreenArt::FrameSprite("Dolphin1.png");
    m_dolphin->setPosition(at(1.282f, 0.586f));
    m_dolphin->setScale(2.0f);
    addChild(m_dolphin, 3);
    // DolphinAnimation() runs its action on m_dolphin, so the sprite has to be stored first.
    DolphinAnimation();

    engine::Sprite* firework = ScreenArt::FrameSprite("Firework.png");
    firework->setPosition(at(1.014f, 0.83f));
    firework->setRotation(10.0f);
    firework->setScale(2.0f);
    // At z 2 the firework is drawn under the island map, which is at z 3, but over the ocean,
    // which has the same z and was added earlier.
    addChild(firework, 2);
}

void BramblewayMap::DolphinAnimation() {
    // Five frames of 0.2 s make a jump of one second. With the pause of 3 s the dolphin jumps
    // every 4 s.
    engine::ActionInterval* jump = ScreenArt::FrameAnimation("Dolphin%d.png", 1, 5, 0.2f);
    if (!jump) return;
    m_dolphin->runAction(
        engine::RepeatForever::create(engine::Sequence::create(jump, engine::DelayTime::create(3.0f), nullptr)));
}

void BramblewayMap::Create4PartOfWorld() {
    for (int n = 1; n <= kWorldCount; ++n) {
        const WorldPicture& place = kWorldPictures[n - 1];
        engine::Sprite* picture = ScreenArt::FrameSprite(ScreenArt::FrameName("World_%d.png", n));
        picture->setPosition(at(place.x, place.y));
        picture->setScale(place.scale);
        // Hidden pictures let the black-and-white map show through until EnableWorld() reveals
        // them. They are created for all the worlds, because CreateLockMap() needs the position of
        // a closed one too.
        picture->setVisible(false);
        addChild(picture, 10);
        m_worldPictures[n - 1] = picture;
    }
}

void BramblewayMap::CreateTutorialWorld() {
    m_island = ScreenArt::FrameSprite("World_0.png");
    m_island->setPosition(at(1.257f, 0.739f));
    m_island->setScale(2.55f);
    addChild(m_island, 10);
    engine::Sprite* sign = ScreenArt::FrameSprite("Tutorial_1.png");
    sign->setPosition(at(1.23f, 0.74f));
    addChild(sign, 10);
    if (engine::Action* wave = ScreenArt::FrameAnimationForever("Tutorial_%d.png", 1, 2, 0.2f)) sign->runAction(wave);
    // The pointer appears on each visit until the tutorial has been started once.
    if (GameDataLocal::sharedGameDataLocal()->GetDataInt("did_finish_tutorial_level_1") == 0) {
        addPointer(m_island->getPosition());
    }
}

void BramblewayMap::CreateFlag() {
    engine::Sprite* flag = ScreenArt::FrameSprite("Flag1.png");
    flag->setPosition(at(0.99f, 0.87f));
    addChild(flag, 10);
    if (engine::Action* wave = ScreenArt::FrameAnimationForever("Flag%d.png", 1, 4, 0.2f)) flag->runAction(wave);
}

// ---- sky -----------------------------------------------------------------

engine::Sprite* BramblewayMap::addCloud(Vec2 start) {
    engine::Sprite* cloud = ScreenArt::FrameSprite("Cloud" + std::to_string(below(10) + 1) + ".png");
    cloud->setPosition(start);
    cloud->setScale(2.0f);
    addChild(cloud, 20);
    const float seconds = 30.0f + below(60);
    cloud->runAction(engine::Sequence::create(
        engine::MoveTo::create(seconds, Vec2(-300, start.y)),
        engine::CallFuncN::create([this](engine::Node* node) { SpriteMoveFinished(node); }), nullptr));
    cloud->runAction(cloudBob());
    return cloud;
}

// Spreads ten clouds over x 1 to 2048 and y 1 to 1536, so the sky is not empty before the timer
// adds its first one after 3 s. Separate statements fix the order of the draws: x, y, picture,
// then duration.
void BramblewayMap::AddFirstCloud() {
    for (int i = 0; i < 10; ++i) {
        const float x = 1.0f + below(2048);
        const float y = 1.0f + below(1536);
        addCloud(Vec2(x, y));
    }
}

// New clouds enter at x = 2300, beyond the 2048 wide middle. With one every 3 s and a mean life of
// 59.5 s, about 20 of them are in the sky at a time.
void BramblewayMap::AddClouds(float) { addCloud(Vec2(2300, 1.0f + below(1536))); }

// Keeps one such balloon going: when it reaches x = -300 the callback removes it and calls this
// method again for the next. In a window 2048 wide it starts at about 2099 and covers 2399 in 80
// s, roughly 30 per second.
void BramblewayMap::AddBalloon1() {
    engine::Sprite* balloon = ScreenArt::FrameSprite("Balloon_1.png");
    balloon->setPosition(1.025f * m_winSize.width, 0.52f * m_winSize.height);
    balloon->setScale(2.0f);
    addChild(balloon, 19);
    balloon->runAction(engine::Sequence::create(
        engine::MoveTo::create(80.0f, Vec2(-300, balloon->getPositionY())),
        engine::CallFuncN::create([this](engine::Node* node) {
            SpriteMoveFinished(node);
            AddBalloon1();
        }),
        nullptr));
    balloon->runAction(cloudBob());
}

// This balloon does not travel. It rises 50 and sinks back every 10 s for as long as the map
// exists, so it needs no removal callback.
void BramblewayMap::AddBalloon2() {
    engine::Sprite* balloon = ScreenArt::FrameSprite("Balloon_2.png");
    balloon->setPosition(0.586f * m_winSize.width, 0.78125f * m_winSize.height);
    balloon->setScale(2.0f);
    addChild(balloon, 18);
    balloon->runAction(engine::RepeatForever::create(bob(50, 5.0f)));
}

// Shared end of the journey for clouds, the first balloon and the plane. Removing the node also
// stops its endless bobbing, which would otherwise never finish.
void BramblewayMap::SpriteMoveFinished(engine::Node* node) { node->removeFromParent(); }
