/*
 * Converts a HostState, and the hero, enemy and projectile records in it, to JSON. stateJson
 * builds the whole object and calls the smaller converters for the parts that are present; an
 * empty optional leaves its key out. The objects are ordered_json, so keys print in the order the
 * statements add them, and moving a statement changes the output.
 */
#include "StateJson.h"

#include <cinttypes>
#include <cstdio>

namespace host {

const char* outcomeName(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::Won: return "won";
        case LevelOutcome::Lost: return "lost";
        case LevelOutcome::Running: break;
    }
    return "running";
}

nlohmann::ordered_json heroJson(const HeroState& hero) {
    nlohmann::ordered_json j;
    j["x"] = hero.x;
    j["y"] = hero.y;
    j["vx"] = hero.vx;
    j["vy"] = hero.vy;
    j["tag"] = hero.tag;
    j["dead"] = hero.dead;
    j["shielded"] = hero.shielded;
    j["can_take_icon"] = hero.canTakeIcon;
    j["stack"] = hero.stack;
    j["scale_x"] = hero.scaleX;
    return j;
}

nlohmann::ordered_json enemiesJson(const std::vector<EnemyState>& enemies) {
    // Made an array explicitly, so that no enemies prints as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const EnemyState& e : enemies) {
        nlohmann::ordered_json j;
        j["type"] = e.type;
        j["x"] = e.x;
        j["y"] = e.y;
        j["tag"] = e.tag;
        j["dead"] = e.dead;
        j["facing"] = e.facing;
        list.push_back(j);
    }
    return list;
}

nlohmann::ordered_json projectilesJson(const std::vector<ProjectileState>& projectiles) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // A braced list made up only of pairs that begin with a string becomes an object, so each
    // projectile is {"x": ..., "y": ...}.
    for (const ProjectileState& p : projectiles) list.push_back({{"x", p.x}, {"y", p.y}});
    return list;
}

std::string stateHashText(uint64_t hash) {
    // Sixteen digits and the closing zero. The padding keeps the width fixed: 255 becomes
    // 00000000000000ff. As text, the hash keeps all 64 bits in readers that hold numbers as
    // doubles.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

nlohmann::ordered_json stateJson(const HostState& state) {
    nlohmann::ordered_json j;
    j["frame"] = state.frame;
    j["scene"] = state.scene;
    if (state.outcome) j["outcome"] = outcomeName(*state.outcome);
    if (state.hero) j["hero"] = heroJson(*state.hero);
    if (state.level) {
        const LevelFigures& l = *state.level;
        j["level"] = {{"world", l.world},           {"level", l.level},
                      {"time_second", l.timeSecond}, {"used_actions", l.usedActions},
                      {"limit_action", l.limitAction}, {"limit_time", l.limitTime}};
    }
    if (state.dock) {
        // An explicit object, so that an empty dock prints as {}. The codes become string keys in
        // the vector's order; if a code came twice, the later count would replace the earlier one.
        nlohmann::ordered_json dock = nlohmann::ordered_json::object();
        for (const auto& [code, left] : *state.dock) dock[std::to_string(code)] = left;
        j["dock"] = dock;
    }
    if (state.result) {
        j["result"] = {{"kind", state.result->won ? "win" : "gameover"},
                       {"stars", state.result->stars},
                       {"gold_won", state.result->goldWon}};
    }
    // Tests whether a value is present, not what it is: a running level that is not paused still
    // prints false.
    if (state.pause) j["pause"] = *state.pause;
    if (state.traps) {
        nlohmann::ordered_json traps = nlohmann::ordered_json::array();
        for (const ObstacleState& t : *state.traps)
            traps.push_back({{"kind", t.kind}, {"x", t.x}, {"y", t.y}, {"state", t.state}});
        j["traps"] = traps;
    }
    if (state.devices) {
        nlohmann::ordered_json devices = nlohmann::ordered_json::array();
        // The last key depends on the kind: a door reports its done flag as "open", every other
        // device as "used".
        for (const ObstacleState& d : *state.devices)
            devices.push_back({{"kind", d.kind}, {"x", d.x}, {"y", d.y}, {d.kind == "door" ? "open" : "used", d.done}});
        j["devices"] = devices;
    }
    if (state.enemies) j["enemies"] = enemiesJson(*state.enemies);
    if (state.projectiles) j["projectiles"] = projectilesJson(*state.projectiles);
    if (state.terrain) j["terrain"] = {{"platforms", state.terrain->platforms}, {"claw", state.terrain->clawPhase}};
    if (state.includeSaved) {
        // The keys come sorted and unique from the map: appended straight to
        // the object's list, since inserting by key searches the whole list
        // each time (a store of 200,000 keys took half a minute).
        nlohmann::ordered_json saved = nlohmann::ordered_json::object();
        // The ordered object type derives from this vector, whose emplace_back does no key search.
        // Duplicates would therefore go in unnoticed, so the source must stay a container with
        // unique keys.
        auto& list = static_cast<nlohmann::ordered_json::object_t::Container&>(
            saved.get_ref<nlohmann::ordered_json::object_t&>());
        list.reserve(state.saved.size());
        for (const auto& [key, value] : state.saved) list.emplace_back(key, value);
        // Moved, so that a large store is not copied a second time.
        j["saved"] = std::move(saved);
    }
    if (state.render) {
        j["render"] = {{"draw_calls", state.render->drawCalls},
                       {"quads", state.render->quads},
                       {"textures", state.render->textures}};
    }
    if (state.stateHash) j["state_hash"] = stateHashText(*state.stateHash);
    return j;
}

}  // namespace host
