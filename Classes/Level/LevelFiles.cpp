/*
 * Answers questions about worlds from one constant table. Each lookup scans the rows by world ID
 * or by play position, and a miss comes back as 0, -1 or an empty path rather than as an error.
 */
#include "LevelFiles.h"

namespace LevelFiles {

namespace {

struct WorldFiles {
    int worldID;
    int playOrder;   // 0: the tutorial
    int levels;
    const char* folder;
};

// One row per world: the folder its maps live in and its place in the play order.
constexpr WorldFiles kWorlds[] = {
    {0, 0, 1, "World/World_1"},
    {3, 1, kLevelsPerWorld, "World/World_1"},
    {2, 2, kLevelsPerWorld, "World/World_3"},
    {1, 3, kLevelsPerWorld, "World/World_1"},
    {4, 4, kLevelsPerWorld, "World/World_3"},
};

const WorldFiles* findWorld(int worldID) {
    for (const WorldFiles& world : kWorlds) {
        if (world.worldID == worldID) return &world;
    }
    return nullptr;
}

}  // namespace

int PlayOrder(int worldID) {
    const WorldFiles* world = findWorld(worldID);
    return world ? world->playOrder : 0;
}

int WorldAtPlayOrder(int order) {
    for (const WorldFiles& world : kWorlds) {
        // The tutorial's row holds 0, so asking for position 0 gives -1, not world 0.
        if (world.playOrder == order && order > 0) return world.worldID;
    }
    return -1;
}

int LevelCount(int worldID) {
    const WorldFiles* world = findWorld(worldID);
    return world ? world->levels : 0;
}

std::string LevelPath(int worldID, int levelID) {
    const WorldFiles* world = findWorld(worldID);
    if (!world || levelID < 1 || levelID > world->levels) return "";
    // World 2 is played second, so its level 5 gives "World/World_3/level_2_5.tmx".
    return std::string(world->folder) + "/level_" + std::to_string(world->playOrder) + "_" +
           std::to_string(levelID) + ".tmx";
}

}  // namespace LevelFiles
