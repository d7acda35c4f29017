// The level builder: turns a compact JSON description of a level into a
// Tiled-compatible TMX map with the object groups and typed properties the
// play scene reads, and three tile layers of pure scenery (the game reads no
// tile layer), bottom to top: "Backdrop" (the world's wall behind the level,
// on every cell), "Goal" (the way out, standing under the end point) and
// "Ground" (the platforms, where they lie).
//
// Source format (positions in the game's bottom-up design pixels, before the
// centring offset; the builder converts them to the file's top-down ones):
//   {
//     "about": "...",                             what the level asks of the player (not read)
//     "file": "World/World_1/level_1_1.tmx",      where the map goes in the pack
//     "idle": "lost" | "running",                 what becomes of a hero left alone (read by the
//                                                 level replays, not by the builder)
//     "tileset": "Tileset.png",                   beside the map, 8 x 4 tiles of 64 px
//     "backdrop": "Backdrop_1.png",               optional, beside the map, 8 x 4 tiles of 64 px
//     "goal": "Goal_1.png",                       optional, beside the map, one 128 px picture
//     "extend": [ExtendWidth, ExtendHeight],
//     "global": {"LimitAction": 4, "LimitTime": 60, "STARTPOSITION": 2, "ICON_WALK": 1, ...},
//     "begin": [x, y], "end": [x, y],
//     "platforms": [ {"x": left, "y": bottom, "w": width, "h": height, "hRight": optional,
//                     "group": "Platforms" | "PlatformsCanDig", ...flag and number properties} ],
//     "enemies":   [ {"Type": 1, "x": .., "y": .., "LeftLimit": .., "RightLimit": .., "DirectionToRight": true} ],
//     "obstacles": [ {"Type": -100, "x": .., "y": .., ...} ],
//     "tutorial":  [ {"Type": 4, "x": .., "y": .., "ActionPosX": .., "ActionPosY": .., ...} ]
//   }
// A platform is the quadrilateral bottom-left, top-left (height h), top-right
// (height hRight, default h), bottom-right, in that order, as the game expects.
// A tutorial step's "ActionPosY" is given bottom up like every other height;
// the file holds it top down from the 1536-pixel base, as the game reads it.
// Property types follow the game's reading: flags are bool, counts and codes
// int, positions and distances float.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace assets {

// Answers false with a message when the source lacks what every level needs
// (begin and end points, a platform) or has malformed entries.
bool buildLevel(const nlohmann::json& source, std::string& tmx, std::string& error);

}  // namespace assets
