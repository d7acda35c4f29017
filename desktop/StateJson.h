// The state the host program prints with --json (one object at the end of a
// run) and --trace (one line per frame while a level runs). Fields that do
// not apply are left out.
//
//   {"frame": N, "scene": "HelloWorld",
//    "outcome": "running",
//    "hero": {"x", "y", "vx", "vy", "tag", "dead", "shielded", "can_take_icon", "stack", "scale_x"},
//    "level": {"world", "level", "time_second", "used_actions", "limit_action", "limit_time"},
//    "dock": {"20": 3, ...},
//    "enemies": [{"type", "x", "y", "tag", "dead", "facing"}, ...],
//    "projectiles": [{"x", "y"}, ...],
//    "result": {"kind": "win", "stars": 3, "gold_won": 345}, "pause": false,
//    "terrain": {"platforms": N, "claw": "none"},
//    "saved": {"gold": 1000, ...},
//    "render": {"draw_calls", "quads", "textures"},
//    "state_hash": "0123456789abcdef"}
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "LevelHooks.h"

namespace host {

struct LevelFigures {
    int world = 0, level = 0;
    int timeSecond = 0, usedActions = 0;
    int limitAction = 0, limitTime = 0;
};

struct RenderFigures {
    int drawCalls = 0, quads = 0, textures = 0;
};

struct HostState {
    long frame = 0;
    std::string scene;
    std::optional<LevelOutcome> outcome;  // set while a level runs
    std::optional<HeroState> hero;
    std::optional<LevelFigures> level;
    std::optional<std::vector<std::pair<int, int>>> dock;
    std::optional<ResultBoard> result;  // while the end-of-level board shows
    std::optional<bool> pause;          // set while a level runs
    std::optional<std::vector<ObstacleState>> traps;
    std::optional<std::vector<ObstacleState>> devices;
    std::optional<std::vector<EnemyState>> enemies;          // with the level
    std::optional<std::vector<ProjectileState>> projectiles;
    std::optional<TerrainState> terrain;
    std::map<std::string, int> saved;
    bool includeSaved = true;  // the trace leaves it out
    std::optional<RenderFigures> render;
    std::optional<uint64_t> stateHash;  // set while a level runs
};

const char* outcomeName(LevelOutcome outcome);
nlohmann::ordered_json heroJson(const HeroState& hero);
nlohmann::ordered_json enemiesJson(const std::vector<EnemyState>& enemies);
nlohmann::ordered_json projectilesJson(const std::vector<ProjectileState>& projectiles);
// A state hash as JSON writes it: 16 lower-case hex digits.
std::string stateHashText(uint64_t hash);
nlohmann::ordered_json stateJson(const HostState& state);

}  // namespace host
