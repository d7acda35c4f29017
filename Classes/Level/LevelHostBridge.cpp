// Lets the host program start a level from a map path and look into the
// level being played: fills the hooks of LevelHooks.h. The game itself never
// calls these.
#include "LevelHostBridge.h"

#include <cstdio>
#include <regex>
#include <string>

#include "ActionIcon.h"
#include "DoorTrigger.h"
#include "Enemy.h"
#include "ShooterEnemy.h"
#include "GameDataLocal.h"
#include "GunTrap.h"
#include "HeavyTrap.h"
#include "HelloWorld.h"
#include "LevelFiles.h"
#include "LevelHooks.h"
#include "MainCharacter.h"
#include "Mine.h"
#include "PauseScene.h"
#include "PoisonTrap.h"
#include "ResultScene.h"
#include "SpearTrap.h"
#include "StateHash.h"
#include "Teleport.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace {

// The level being played, or null when the running scene is not a level.
HelloWorld* runningLevel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // Only direct children of the scene are tried, so a HelloWorld nested deeper would not be
    // found.
    for (engine::Node* child : scene->getChildren()) {
        if (auto* level = dynamic_cast<HelloWorld*>(child)) return level;
    }
    return nullptr;
}

// World and level read from a shipped map name ("level_<play order>_<level>.tmx");
// false for any other name.
bool idsFromFileName(const std::string& path, int& world, int& level) {
    // Built once, on the first call. The pattern is tied to the end of the path but not to its
    // start, so a folder in front does no harm.
    static const std::regex name(R"(level_(\d)_(\d{1,2})\.tmx$)");
    std::smatch match;
    // On a name that does not match, world and level keep what the caller put in them;
    // createLevelScene relies on this for its defaults.
    if (!std::regex_search(path, match, name)) return false;
    const int order = std::stoi(match[1]);
    // WorldAtPlayOrder answers -1 for 0, so the tutorial needs its own case. "level_3_12.tmx" has
    // play order 3, which is world 1, and level 12.
    world = order == 0 ? LevelFiles::kTutorialWorld : LevelFiles::WorldAtPlayOrder(order);
    level = std::stoi(match[2]);
    return world >= 0;
}

// Why the last level scene could not be made.
std::string refusal;

// Hands the map path and the ids over through the shared GameDataLocal, since createScene takes no
// arguments; they must be set before it is called. Clearing the refusal first keeps an earlier
// failure from being reported after a success.
engine::Scene* createLevelScene(const std::string& mapPath, int world, int levelId) {
    refusal.clear();
    // Tested before anything is stored, so a path that cannot be found leaves the current level,
    // world and level id in GameDataLocal as they were.
    if (engine::FileUtils::getInstance()->fullPathForFilename(mapPath).empty()) {
        engine::log("LevelHostBridge: no readable map \"%s\"", mapPath.c_str());
        refusal = "no readable map";
        return nullptr;
    }
    int nameWorld = 1;
    int nameLevel = 1;
    idsFromFileName(mapPath, nameWorld, nameLevel);
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    data->SetCurrentLevel(mapPath);
    // An id given by the caller wins over the one in the file name, and the name wins over the
    // default 1. With -1 for both, "level_2_7.tmx" gives world 2 and level 7, and "custom.tmx"
    // gives world 1 and level 1.
    data->SetWorldID(world >= 0 ? world : nameWorld);
    data->SetLevelID(levelId >= 0 ? levelId : nameLevel);
    engine::Scene* scene = HelloWorld::createScene();
    if (!scene) refusal = HelloWorld::LastRefusal();
    return scene;
}

// The finished flag is asked first, so a level that has both flags set counts as won.
bool outcome(host::LevelOutcome& result) {
    if (!runningLevel()) return false;
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    if (data->GetFinished()) {
        result = host::LevelOutcome::Won;
    } else if (data->IsGameOver()) {
        result = host::LevelOutcome::Lost;
    } else {
        result = host::LevelOutcome::Running;
    }
    return true;
}

bool heroState(host::HeroState& state) {
    HelloWorld* level = runningLevel();
    if (!level || !level->getHero()) return false;
    MainCharacter* hero = level->getHero();
    // The hero's x includes the shift m_X0 that centres the map; taking it off gives map points.
    // There is no vertical shift, so y passes unchanged, in line with mapOrigin().
    state.x = hero->getPositionX() - level->m_X0;
    state.y = hero->getPositionY();
    // Without a body the velocity fields are not written and keep the caller's values, which are 0
    // in a fresh HeroState.
    if (b2Body* body = level->getHeroBody()) {
        state.vx = body->GetLinearVelocity().x;
        state.vy = body->GetLinearVelocity().y;
    }
    state.tag = hero->getTag();
    state.dead = hero->isDead;
    state.shielded = hero->isShielded;
    state.canTakeIcon = hero->canTakeIcon;
    state.stack = hero->actionStack;
    state.scaleX = hero->getScaleX();
    return true;
}

bool cast(std::vector<host::EnemyState>& enemies, std::vector<host::ProjectileState>& projectiles) {
    HelloWorld* level = runningLevel();
    if (!level) return false;
    // Cleared only once a level is known to run: on a false answer the caller's lists are
    // untouched.
    enemies.clear();
    projectiles.clear();
    // Slot 0 is passed over here, in the projectile lists and in the dock, just as terrain()
    // leaves one platform out. A list with nothing but that slot gives no entries.
    for (size_t i = 1; i < level->m_enemies.size(); ++i) {
        const auto* enemy = dynamic_cast<const Enemy*>(level->m_enemies.at(i));
        // An entry that is no Enemy or has no picture is left out together with its projectiles,
        // so a position in the result need not match the index in m_enemies.
        if (!enemy || !enemy->picture) continue;
        enemies.push_back({enemy->typeCode, enemy->picture->getPositionX() - level->m_X0, enemy->picture->getPositionY(),
                           enemy->picture->getTag(), enemy->killed, enemy->FacesRight() ? 1 : -1});
        if (const auto* shooter = dynamic_cast<const ShooterEnemy*>(enemy)) {
            // The projectiles of all shooters go into one flat list, in shooter order, with
            // nothing to tell whose they are. A shooter's killed flag is not asked, so its
            // projectiles are still listed after its death.
            for (size_t p = 1; p < shooter->projectiles.size(); ++p) {
                const engine::Node* projectile = shooter->projectiles.at(p);
                projectiles.push_back({projectile->getPositionX() - level->m_X0, projectile->getPositionY()});
            }
        }
    }
    return true;
}

bool terrain(host::TerrainState& state) {
    HelloWorld* level = runningLevel();
    if (!level) return false;
    // The size is made an int before 1 is taken off, because an unsigned size of 0 would wrap
    // round to a huge number.
    state.platforms = static_cast<int>(level->m_platforms.size()) - 1;  // the placeholder left out
    state.clawPhase = HelloWorld::ClawPhaseName(level->GetClawPhase());
    return true;
}

bool dock(std::vector<std::pair<int, int>>& icons) {
    HelloWorld* level = runningLevel();
    if (!level) return false;
    icons.clear();
    for (size_t i = 1; i < level->m_dockIcons.size(); ++i) {
        const ActionIcon* icon = level->m_dockIcons.at(i);
        icons.emplace_back(icon->code, icon->capacity);
    }
    return true;
}

engine::Node* dockIcon(int actionCode) {
    HelloWorld* level = runningLevel();
    if (!level) return nullptr;
    for (size_t i = 1; i < level->m_dockIcons.size(); ++i) {
        // If two icons share a code, the first in dock order is returned.
        if (level->m_dockIcons.at(i)->code == actionCode) return level->m_dockIcons.at(i);
    }
    return nullptr;
}

engine::Node* startButton() {
    HelloWorld* level = runningLevel();
    return level ? level->m_startButton : nullptr;
}

// The board the level shows at z-order and tag 2000, of class T (in the
// scene node the pause button brings it in, or bare).
template <class T>
T* overlay(HelloWorld* level) {
    // Accepts null so that callers can pass runningLevel() straight in.
    if (!level) return nullptr;
    engine::Node* node = level->getChildByTag(HelloWorld::kTagOverlay);
    if (!node) return nullptr;
    if (auto* board = dynamic_cast<T*>(node)) return board;
    // The search goes one step below the tagged node and no deeper, so a board wrapped in two
    // nodes would not be found.
    for (engine::Node* child : node->getChildren()) {
        if (auto* board = dynamic_cast<T*>(child)) return board;
    }
    return nullptr;
}

bool resultBoard(host::ResultBoard& board) {
    ResultScene* result = overlay<ResultScene>(runningLevel());
    // A result scene of kind None counts as not showing, and the board is then left unwritten.
    if (!result || result->getKind() == ResultScene::Kind::None) return false;
    board.won = result->getKind() == ResultScene::Kind::Win;
    board.stars = result->getStarCount();
    board.goldWon = result->getGoldWon();
    return true;
}

bool pauseShown() { return overlay<PauseScene>(runningLevel()) != nullptr; }

engine::Node* worldLayer() {
    HelloWorld* level = runningLevel();
    return level ? level->getWorldLayer() : nullptr;
}

bool mapOrigin(engine::Vec2& origin) {
    HelloWorld* level = runningLevel();
    if (!level) return false;
    origin = engine::Vec2(level->m_X0, 0);
    return true;
}

// What the JSON state shows of each trap and device.
bool obstacles(std::vector<host::ObstacleState>& traps, std::vector<host::ObstacleState>& devices) {
    HelloWorld* level = runningLevel();
    if (!level || !level->getWorldLayer()) return false;
    traps.clear();
    devices.clear();
    for (engine::Node* child : level->getWorldLayer()->getChildren()) {
        host::ObstacleState o;
        o.x = child->getPositionX() - level->m_X0;
        o.y = child->getPositionY();
        // The starting value for traps, replaced below when something has happened. A device keeps
        // this text as well; its condition is told by done.
        o.state = "armed";
        if (auto* mine = dynamic_cast<Mine*>(child)) {
            o.kind = "mine";
            if (mine->HasExploded()) o.state = "exploded";
        } else if (auto* heavy = dynamic_cast<HeavyTrap*>(child)) {
            o.kind = "heavy";
            if (heavy->HasKilled()) o.state = "killed";
        } else if (auto* poison = dynamic_cast<PoisonTrap*>(child)) {
            o.kind = "poison";
            if (poison->IsSpraying()) o.state = "spraying";
            // Asked after the spraying test so that a kill replaces "spraying" when both hold.
            if (poison->HasKilled()) o.state = "killed";
        } else if (auto* gun = dynamic_cast<GunTrap*>(child)) {
            o.kind = "gun";
            if (gun->HasKilled()) o.state = "killed";
        } else if (auto* spear = dynamic_cast<SpearTrap*>(child)) {
            o.kind = "spear";
            if (spear->HasKilled()) o.state = "killed";
        } else if (auto* teleport = dynamic_cast<Teleport*>(child)) {
            o.kind = "teleport";
            o.done = teleport->IsUsed();
        } else if (auto* door = dynamic_cast<DoorTrigger*>(child)) {
            o.kind = "door";
            o.done = door->IsOpen();
        } else {
            // Other children of the world layer leave here, before the push below, so every pushed
            // entry has a kind.
            continue;
        }
        (o.kind == "teleport" || o.kind == "door" ? devices : traps).push_back(o);
    }
    return true;
}

// Everything the level's play depends on, by its exact bits: every physics
// body in the world's order, the hero, the cast, the dock, the terrain and
// the traps and devices. Map points are hashed as the nodes hold them (the
// map origin included), so nothing is rounded on the way.
bool stateHash(uint64_t& value) {
    HelloWorld* level = runningLevel();
    if (!level) return false;
    // Values go in one fixed sequence, and each list is preceded by its length, so that an entry
    // moving from one list to the next changes what is hashed. A field added to play state has to
    // be added here too, or two runs that differ in it would still agree.
    StateHash h;
    if (const b2World* world = level->getPhysicsWorld()) {
        // Box2D puts a new body at the head of this list, so the same bodies created in another
        // order are visited in another order.
        for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            h.Add(static_cast<int>(body->GetType()));
            h.Add(body->IsAwake());
            h.Add(body->IsEnabled());
            h.Add(body->GetPosition().x);
            h.Add(body->GetPosition().y);
            h.Add(body->GetAngle());
            h.Add(body->GetLinearVelocity().x);
            h.Add(body->GetLinearVelocity().y);
            h.Add(body->GetAngularVelocity());
        }
    }
    if (const MainCharacter* hero = level->getHero()) {
        h.Add(hero->getPositionX());
        h.Add(hero->getPositionY());
        h.Add(hero->getScaleX());
        h.Add(hero->getTag());
        h.Add(hero->isDead);
        h.Add(hero->isShielded);
        h.Add(hero->canTakeIcon);
        h.Add(static_cast<int>(hero->actionStack.size()));
        for (int action : hero->actionStack) h.Add(action);
    }
    std::vector<host::EnemyState> enemies;
    std::vector<host::ProjectileState> projectiles;
    // The answers of cast, dock and terrain need no check, since they fail only when no level runs
    // and that was ruled out above. Positions from cast and obstacles have m_X0 already taken off,
    // while the hero's x above still includes it.
    cast(enemies, projectiles);
    h.Add(static_cast<int>(enemies.size()));
    for (const host::EnemyState& e : enemies) {
        h.Add(e.type);
        h.Add(e.x);
        h.Add(e.y);
        h.Add(e.tag);
        h.Add(e.dead);
        h.Add(e.facing);
    }
    h.Add(static_cast<int>(projectiles.size()));
    for (const host::ProjectileState& p : projectiles) {
        h.Add(p.x);
        h.Add(p.y);
    }
    std::vector<std::pair<int, int>> icons;
    dock(icons);
    h.Add(static_cast<int>(icons.size()));
    for (const auto& [code, left] : icons) {
        h.Add(code);
        h.Add(left);
    }
    host::TerrainState ground;
    terrain(ground);
    h.Add(ground.platforms);
    h.Add(ground.clawPhase);
    std::vector<host::ObstacleState> traps, devices;
    // Without a world layer this answers false and both lists stay empty, so two zero lengths are
    // hashed.
    obstacles(traps, devices);
    for (const auto* list : {&traps, &devices}) {
        h.Add(static_cast<int>(list->size()));
        for (const host::ObstacleState& o : *list) {
            h.Add(o.kind);
            h.Add(o.x);
            h.Add(o.y);
            h.Add(o.state);
            h.Add(o.done);
        }
    }
    value = h.Value();
    return true;
}

}  // namespace

void InstallLevelHostHooks() {
    host::LevelHooks& hooks = host::levelHooks();
    hooks.createLevelScene = createLevelScene;
    // Hands out a copy of the text, so the host's string survives the next createLevelScene, which
    // clears the original.
    hooks.refusal = [] { return refusal; };
    hooks.outcome = outcome;
    hooks.heroState = heroState;
    hooks.terrain = terrain;
    hooks.dock = dock;
    hooks.cast = cast;
    hooks.dockIcon = dockIcon;
    hooks.startButton = startButton;
    hooks.worldLayer = worldLayer;
    hooks.resultBoard = resultBoard;
    hooks.pauseShown = pauseShown;
    hooks.mapOrigin = mapOrigin;
    hooks.obstacles = obstacles;
    hooks.stateHash = stateHash;
}
