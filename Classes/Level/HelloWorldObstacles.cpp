// The traps and devices of the "Obstacle" group: one creation function per
// kind, each adding the object to the world layer and handing it the hero
// and what else it reads. A map value that cannot work (a symbol with no
// portals, a zone without width, a door or portal off the map, a barrel
// angle that is no finite number) is logged; the level builds and plays on.
// Each trap's or device's own (invisible) node stands at its object's
// position, which is where the host's JSON state reports it.
#include <cmath>

#include "DoorTrigger.h"
#include "GunTrap.h"
#include "HeavyTrap.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "Mine.h"
#include "PoisonTrap.h"
#include "SpearTrap.h"
#include "Teleport.h"
#include "engine/base/Log.h"
#include "engine/tmx/TMXTiledMap.h"

using engine::Vec2;

namespace {
constexpr int kZSpear = 1400;
constexpr float kPoisonScale = 0.3f;
constexpr float kDesignHeight = 1536.0f;
constexpr float kFullTurn = 360.0f;
}  // namespace

bool HelloWorld::IsOnMap(const Vec2& point) const {
    if (!m_tileMap) return true;
    const engine::Size size = m_tileMap->getContentSize();
    return point.x >= m_X0 && point.x <= m_X0 + size.width && point.y >= 0 && point.y <= size.height;
}

void HelloWorld::CreateMine(int x, int y) {
    Mine* mine = Mine::create(m_worldLayer, static_cast<float>(x), static_cast<float>(y));
    mine->setPosition(static_cast<float>(x), static_cast<float>(y));
    m_worldLayer->addChild(mine, kZTrap);
    mine->MineStandByAnimation();
    mine->setHero(m_hero);
    mine->setHeroBody(m_heroBody);
    mine->setWorldLayer(m_worldLayer);
}

void HelloWorld::CreateHeavyTrap(int x, int y) {
    HeavyTrap* trap = HeavyTrap::create(m_worldLayer, static_cast<float>(x), static_cast<float>(y));
    trap->setPosition(static_cast<float>(x), static_cast<float>(y));
    m_worldLayer->addChild(trap, kZTrap);
    trap->setHero(m_hero);
}

void HelloWorld::CreatePosionTrap(int x, int y) {
    PoisonTrap* trap = PoisonTrap::create();
    trap->setScale(kPoisonScale);
    trap->setPosition(static_cast<float>(x), static_cast<float>(y));
    m_worldLayer->addChild(trap, kZTrap);
    trap->setHero(m_hero);
    trap->setWorldLayer(m_worldLayer);
}

void HelloWorld::CreateGunTrap(int x, int y, float degree) {
    if (!std::isfinite(degree)) {
        engine::log("HelloWorld: gun at (%d, %d): Degree out of range, 0 used", x, y);
        degree = 0;
    } else if (std::fabs(degree) > kFullTurn) {
        // The same direction, in a range where the barrel's numbers stay exact.
        engine::log("HelloWorld: gun at (%d, %d): Degree %g is more than a turn, %g used", x, y, degree,
                    std::fmod(degree, kFullTurn));
        degree = std::fmod(degree, kFullTurn);
    }
    GunTrap* gun = GunTrap::create(m_worldLayer, static_cast<float>(x), static_cast<float>(y), degree);
    gun->setPosition(static_cast<float>(x), static_cast<float>(y));
    m_worldLayer->addChild(gun, kZTrap);
    gun->setHero(m_hero);
    gun->setPlatforms(&m_platforms);
}

void HelloWorld::CreateSpearTrap(int x, int y, float width) {
    if (!(width > 0)) engine::log("HelloWorld: spear zone at (%d, %d) has no width (%g): it holds no one", x, y, width);
    SpearTrap* trap = SpearTrap::create(m_hero, Vec2(static_cast<float>(x), static_cast<float>(y)), width);
    trap->setPosition(static_cast<float>(x), static_cast<float>(y));
    m_worldLayer->addChild(trap, kZSpear);
}

void HelloWorld::CreateDoorTrigger(int x, int y, float doorX, float doorY) {
    m_doorPositions.push_back(doorX);
    if (!IsOnMap(Vec2(doorX, kDesignHeight - doorY)))
        engine::log("HelloWorld: the door of the switch at (%d, %d) stands off the map at (%g, %g)", x, y, doorX,
                    kDesignHeight - doorY);
    DoorTrigger* trigger = DoorTrigger::create(m_worldLayer, static_cast<float>(x), static_cast<float>(y), doorX,
                                               doorY, m_world, m_heroBody);
    trigger->setPosition(static_cast<float>(x), static_cast<float>(y));
    m_worldLayer->addChild(trigger, kZTrap);
    trigger->setHero(m_hero);
}

void HelloWorld::CreateTeleport(int x, int y, float x2, float y2, int symbol) {
    m_teleportSymbol = symbol;
    if (symbol != 1 && symbol != 2)
        engine::log("HelloWorld: teleport at (%d, %d) has Symbol %d (1 or 2 make portals): no portals", x, y, symbol);
    else if (!IsOnMap(Vec2(x2, kDesignHeight - y2)))
        engine::log("HelloWorld: the second portal of the teleport at (%d, %d) stands off the map at (%g, %g)", x, y,
                    x2, kDesignHeight - y2);
    Teleport* teleport = Teleport::create(m_worldLayer, static_cast<float>(x), static_cast<float>(y), x2, y2, symbol,
                                          m_heroBody);
    teleport->setPosition(static_cast<float>(x), static_cast<float>(y));
    m_worldLayer->addChild(teleport, kZTrap);
    teleport->setHero(m_hero);
}
