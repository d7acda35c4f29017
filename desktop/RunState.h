// What a run of the game looks like from outside, read between frames: the
// running level through the level hooks and the game state, the saved
// integers and the last frame's render figures.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "LevelHooks.h"
#include "StateJson.h"

namespace host {

// The running level's outcome; false when no level runs (or the build has none).
bool runningLevelOutcome(LevelOutcome& outcome);

// Why a level command found nothing: no level-play scene in the build, no
// level running, or `missing` in the running level.
std::string noLevelReason(const std::string& missing);

// The state for --json after `frame` frames.
HostState currentState(long frame);

// The --trace line of a frame, when a level runs.
std::optional<nlohmann::ordered_json> traceLine(long frame);

}  // namespace host
