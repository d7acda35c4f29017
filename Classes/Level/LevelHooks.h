// The hooks through which the game lets the host program start a level and
// look into it: for --level, the level commands of a scenario (tap-start,
// place), --trace and the level fields of --json.
//
// The game declares them here and fills them in from InstallLevelHostHooks()
// (LevelHostBridge.h), which the host program calls at start-up; a test may
// fill them with stand-ins instead:
//
//   host::LevelHooks& h = host::levelHooks();
//   h.createLevelScene = [](const std::string& map, int world, int level) { ... };
//
// Header only, so that the host program reads it without linking the play
// scene. Every hook is optional; an empty one means "not available", and
// the host reports that no level scene exists. The hooks that look into a
// level ask about the level running now and answer false / null when the
// running scene is not a level. They are called between frames, never while
// a frame runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace host {

struct HeroState {
    float x = 0, y = 0;    // map points (see mapOrigin)
    float vx = 0, vy = 0;  // metres per second
    int tag = 0;           // the hero's state tag
    bool dead = false;
    bool shielded = false;
    bool canTakeIcon = false;
    std::vector<int> stack;  // the action stack, bottom first
    float scaleX = 1;        // negative when facing left
};

// A trap or device of the running level, at its map point.
struct ObstacleState {
    std::string kind;   // traps: "mine", "heavy", "poison", "gun", "spear"; devices: "teleport", "door"
    float x = 0, y = 0;  // map points: the object's position (a teleport's first portal, a door's switch)
    std::string state;  // traps: "armed", "spraying" (poison), "exploded" (mine), "killed" (has killed the hero)
    bool done = false;  // devices: the teleport is used, the door is open
};

// One enemy of the running level, in list order.
struct EnemyState {
    int type = 0;          // the map's type code
    float x = 0, y = 0;    // its picture, map points (bottom-up, no centring offset)
    int tag = 0;           // 5 standing, 6 walking, 11 attacking
    bool dead = false;     // killed by the hero (its picture stays)
    int facing = 1;        // 1 right, -1 left
};

// One projectile in flight, map points.
struct ProjectileState {
    float x = 0, y = 0;
};

// What cuts and claws changed: the number of terrain pieces (dig and drill
// split them) and where a claw is ("none", "probing", "wind-up", "flying",
// "reeling", "hauling", "pulling back", "finishing").
struct TerrainState {
    int platforms = 0;
    std::string clawPhase;
};

enum class LevelOutcome { Running, Won, Lost };

// The end-of-level board over the running level.
struct ResultBoard {
    bool won = false;  // the win board; else the game-over board
    int stars = 0;     // 0 on the game-over board
    int goldWon = 0;
};

struct LevelHooks {
    // A new level-play scene for the map at `mapPath` (a resource name or a
    // file path), world and level ids as the level select would set them
    // (-1: not given, the game picks). Null when the map cannot be played.
    std::function<engine::Scene*(const std::string& mapPath, int world, int levelId)> createLevelScene;
    // Why the last createLevelScene answered null ("it has no BeginPoint").
    std::function<std::string()> refusal;
    // The outcome of the running level; false when no level runs.
    std::function<bool(LevelOutcome& outcome)> outcome;
    std::function<bool(HeroState& hero)> heroState;
    // The enemies and every shooter's projectiles in flight.
    std::function<bool(std::vector<EnemyState>& enemies, std::vector<ProjectileState>& projectiles)> cast;
    std::function<bool(TerrainState& terrain)> terrain;
    // Action code -> icons left in the dock, in dock order.
    std::function<bool(std::vector<std::pair<int, int>>& dock)> dock;
    // The dock icon of an action code, the start board's start button, and the
    // world layer (whose transform maps world-layer points to the screen).
    std::function<engine::Node*(int actionCode)> dockIcon;
    std::function<engine::Node*()> startButton;
    std::function<engine::Node*()> worldLayer;
    // Where the map's origin lies in the world layer: map points (the map's
    // own bottom-up pixels, the same on every screen shape) plus this are
    // world-layer points. Absent: the two are the same.
    std::function<bool(engine::Vec2& origin)> mapOrigin;
    // The end-of-level board over the running level; false while none shows.
    std::function<bool(ResultBoard& board)> resultBoard;
    // Whether the pause board shows over the running level.
    std::function<bool()> pauseShown;
    // The traps and the devices of the running level, in map order.
    std::function<bool(std::vector<ObstacleState>& traps, std::vector<ObstacleState>& devices)> obstacles;
    // A hash over the exact bits of the running level's state (its physics
    // bodies, hero, cast, dock, terrain, traps and devices): two runs whose
    // hashes agree after a frame hold the same state then.
    std::function<bool(uint64_t& hash)> stateHash;
};

// The one registry of the process.
inline LevelHooks& levelHooks() {
    static LevelHooks hooks;
    return hooks;
}

}  // namespace host
