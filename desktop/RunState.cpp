/*
 * Builds the full state snapshot and the shorter trace line by querying the level hooks, each
 * tested for being set before it is called. The outcome hook is the gate: unless it reports a
 * running level, the snapshot skips its level fields and there is no trace line. Most other hooks
 * fill a local that is copied only when they return true, so a refused query leaves the field as
 * HostState initialised it.
 */
#include "RunState.h"

#include "GameDataLocal.h"
#include "SavedData.h"
#include "SceneQuery.h"
#include "engine/base/Director.h"

namespace host {

bool runningLevelOutcome(LevelOutcome& outcome) {
    return levelHooks().outcome && levelHooks().outcome(outcome);
}

std::string noLevelReason(const std::string& missing) {
    LevelOutcome outcome;
    // Tested before the outcome, since a build without the scene could otherwise get the vaguer
    // "no level scene is running".
    if (!levelHooks().createLevelScene) return "this build has no level-play scene";
    if (!runningLevelOutcome(outcome)) return "no level scene is running";
    return missing + " in the running level";
}

HostState currentState(long frame) {
    HostState s;
    s.frame = frame;
    s.scene = runningSceneClass();
    LevelHooks& hooks = levelHooks();
    LevelOutcome outcome;
    if (runningLevelOutcome(outcome)) {
        s.outcome = outcome;
        HeroState hero;
        if (hooks.heroState && hooks.heroState(hero)) s.hero = hero;
        GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
        // Values bind to members by position, so this order must follow the declaration of
        // LevelFigures.
        s.level = LevelFigures{data->GetWorldID(),    data->GetLevelID(),     data->GetTimeSecond(),
                               data->GetUsedActions(), data->GetLimitAction(), data->GetLimitTime()};
        std::vector<std::pair<int, int>> dock;
        if (hooks.dock && hooks.dock(dock)) s.dock = dock;
        ResultBoard board;
        if (hooks.resultBoard && hooks.resultBoard(board)) s.result = board;
        // This hook returns its answer directly, so false is stored too; only an unset hook leaves
        // the field alone.
        if (hooks.pauseShown) s.pause = hooks.pauseShown();
        std::vector<ObstacleState> traps, devices;
        if (hooks.obstacles && hooks.obstacles(traps, devices)) {
            s.traps = traps;
            s.devices = devices;
        }
        std::vector<EnemyState> enemies;
        std::vector<ProjectileState> projectiles;
        if (hooks.cast && hooks.cast(enemies, projectiles)) {
            s.enemies = enemies;
            s.projectiles = projectiles;
        }
        TerrainState terrain;
        if (hooks.terrain && hooks.terrain(terrain)) s.terrain = terrain;
        uint64_t hash = 0;
        if (hooks.stateHash && hooks.stateHash(hash)) s.stateHash = hash;
    }
    // Outside the level branch, so saved integers are reported even with no level running.
    s.saved = decodedSavedIntegers();
    engine::Director* director = engine::Director::getInstance();
    // Before the first frame there are no render figures to report.
    if (director->getTotalFrames() > 0) {
        const engine::RenderStats& r = director->getLastRenderStats();
        s.render = RenderFigures{r.drawCalls, r.quads, r.textures};
    }
    return s;
}

std::optional<nlohmann::ordered_json> traceLine(long frame) {
    LevelOutcome outcome;
    HeroState hero;
    // Unlike in currentState, a missing hero drops the whole line.
    if (!runningLevelOutcome(outcome) || !levelHooks().heroState || !levelHooks().heroState(hero)) return std::nullopt;
    // ordered_json keeps insertion order, so the assignments below fix the key order.
    nlohmann::ordered_json j;
    j["frame"] = frame;
    j["outcome"] = outcomeName(outcome);
    j["hero"] = heroJson(hero);
    std::vector<EnemyState> enemies;
    std::vector<ProjectileState> projectiles;
    if (levelHooks().cast && levelHooks().cast(enemies, projectiles)) {
        j["enemies"] = enemiesJson(enemies);
        j["projectiles"] = projectilesJson(projectiles);
    }
    uint64_t hash = 0;
    // Written as text because JSON readers that use doubles lose digits above 2^53.
    if (levelHooks().stateHash && levelHooks().stateHash(hash)) j["state_hash"] = stateHashText(hash);
    return j;
}

}  // namespace host
