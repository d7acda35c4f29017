// Where each level's map file lives, and the order in which the worlds are
// played. World IDs are 0 (the tutorial, one level) and 1 to 4 (fifteen
// levels each). The worlds are played 3, 2, 1, 4; that play order is part of
// the file names and of the result screen's gold formula.
#pragma once

#include <string>

namespace LevelFiles {

constexpr int kTutorialWorld = 0;
constexpr int kFirstWorld = 1;
constexpr int kLastWorld = 4;
constexpr int kLevelsPerWorld = 15;

// The play order (1 to 4) of a world; 0 for the tutorial world and for an
// unknown world.
int PlayOrder(int worldID);
// The world played in position `order` (1 to 4); -1 when there is none.
int WorldAtPlayOrder(int order);
// The number of levels of a world (1 for the tutorial, 0 for an unknown world).
int LevelCount(int worldID);
// The map path of a level, for example "World/World_1/level_3_12.tmx" for
// level 12 of world 1; "" when the world or level does not exist.
std::string LevelPath(int worldID, int levelID);

}  // namespace LevelFiles
