// What the play scene reads from a level's TMX map: the begin and end points,
// the terrain pieces with their geometry, the enemies, traps and devices, the
// tutorial steps (world 0 only) and the level-wide settings.
//
// Every property is stored as text in the file (or typed by Tiled) and read
// with the three converters below: an absent property reads 0, 0.0 or false,
// never an error. Horizontal positions get the centring offset X0 added at
// load; vertical ones are bottom-up pixels as the map loader reports them,
// except the properties marked top-down, which are flipped as 1536 - value.
//
// Objects that cannot be used (a terrain piece without a four-point outline
// that Box2D can build, see PlatformOutline) are dropped with a log line;
// icon counts are clamped to 0 ... 99; nothing here throws or asserts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {
class TMXObjectGroup;
struct TMXObjectInfo;
class TMXTiledMap;
}  // namespace engine

// A property as an int: decimal text by its leading digits, 0 when absent.
int ReadIntProperty(const engine::ValueMap& properties, const std::string& key);
// A property as a float: decimal text, 0.0 when absent.
float ReadFloatProperty(const engine::ValueMap& properties, const std::string& key);
// A property as a bool: false for the texts "0" and "false" (and when
// absent), true for any other text ("no" included).
bool ReadBoolProperty(const engine::ValueMap& properties, const std::string& key);

// One terrain piece of "Platforms" or "PlatformsCanDig", pixels.
struct LevelPlatformInfo {
    float originX = 0;   // object x + X0: the polygon's origin and the body position
    float originY = 0;
    // Outline offsets as stored in the file (y down): bottom-left, top-left,
    // top-right, bottom-right.
    std::array<engine::Vec2, 4> points;
    int name = 0;
    bool climb = false;
    bool wall = false;
    bool canDropIcon = false;
    bool needUmbrellaRight = false;
    bool needUmbrellaLeft = false;
    int degree = 0;
    bool canDig = false;
    bool canMove = false;
    float maxMove = 0;
    // Read only for falling pieces.
    bool leftRight = false;
    bool upDown = false;
    int image = 0;

    // Derived geometry.
    float left = 0;
    float right = 0;
    float topLeft = 0;   // height of the top-left corner
    float top = 0;       // height of the top-right corner: the top for every rule
    float bottom = 0;
    float centreX = 0;
    float centreY = 0;
    float width = 0;
    float height = 0;
};

// One "EnemyPoint" object.
struct LevelEnemyInfo {
    int x = 0;   // int(x + X0)
    int y = 0;
    int type = 0;
    float leftLimit = 0;    // X0 included
    float rightLimit = 0;   // X0 included
    bool directionToRight = false;
};

// One "Obstacle" object; the further properties are read for every type and
// used by the one they belong to.
struct LevelObstacleInfo {
    int x = 0;   // int(x + X0)
    int y = 0;
    int type = 0;
    float degree = 0;       // gun trap
    bool degreeIsNumber = true;  // false when "Degree" is a text that is no number (read as 0)
    float doorPosX = 0;     // door trigger, X0 included
    float doorPosY = 0;
    float part2PosX = 0;    // teleport, X0 included
    float part2PosY = 0;
    int symbol = 0;
    float trapWidth = 0;    // spear trap
};

// One "TutorialPoint" object (world 0 only).
struct LevelCheckPointInfo {
    float x = 0;   // X0 included
    float y = 0;
    int type = 0;
    float distanceMoveX = 0;   // type 1
    float distanceMoveY = 0;
    float zoomRatio = 0;       // type 2
    int item = 0;              // type 4
    float actionPosX = 0;      // X0 included
    float actionPosY = 0;      // flipped to bottom-up
    float distanceX = 0;
    int nextItem = 0;
    int timeDelay = 0;
    float backgroundPosX = 0;  // type 5
    float backgroundPosY = 0;
};

// "GlobalProperties".
struct LevelGlobals {
    int extendWidth = 0;
    int extendHeight = 0;
    int startPosition = 0;
    int limitAction = 0;
    int limitTime = 0;   // seconds
    engine::ValueMap properties;   // every key, for the dock's icon counts

    // No dock shows more of one icon than this; the sums of counts and used
    // actions stay far inside an int.
    static constexpr int kMaxIconCount = 99;

    // An icon count by its key ("ICON_WALK", ...), 0 when absent, clamped to
    // 0 ... kMaxIconCount (a larger count is logged when the map is read).
    int iconCount(const std::string& key) const {
        const int count = ReadIntProperty(properties, key);
        return count < 0 ? 0 : count > kMaxIconCount ? kMaxIconCount : count;
    }
};

class LevelMap {
public:
    // The height in pixels of the design's base area; top-down properties are
    // flipped against it.
    static constexpr float kBaseHeight = 1536.0f;

    // Reads everything from `map` with the centring offset `x0`. Tutorial
    // points are read only in world 0. A null map reads as an empty level.
    void load(const engine::TMXTiledMap* map, float x0, int worldID);

    // Geometry of one piece from its origin (X0 included) and outline; false
    // when the outline cannot make a physics polygon.
    static bool DerivePlatformGeometry(LevelPlatformInfo& info);
    // Reads a piece's object into `info`, a fresh LevelPlatformInfo.
    static void ReadPlatform(const engine::TMXObjectInfo& object, float x0, LevelPlatformInfo& info);
    static LevelEnemyInfo ReadEnemy(const engine::TMXObjectInfo& object, float x0);
    static LevelObstacleInfo ReadObstacle(const engine::TMXObjectInfo& object, float x0);
    static LevelCheckPointInfo ReadCheckPoint(const engine::TMXObjectInfo& object, float x0);

    // Empty when the level can be played; otherwise why not (no map, no
    // "Point" group, no BeginPoint, no platform that could be built). A map
    // without an EndPoint still plays: its goal is at (X0, 0).
    std::string UnplayableReason() const;

    bool hasMap = false;
    bool hasPointGroup = false;
    bool hasBeginPoint = false;
    bool hasEndPoint = false;
    engine::Vec2 beginPoint;   // X0 included
    engine::Vec2 endPoint;     // X0 included
    std::vector<LevelPlatformInfo> platforms;          // "Platforms", file order
    std::vector<LevelPlatformInfo> platformsCanDig;    // "PlatformsCanDig", file order
    std::vector<LevelEnemyInfo> enemies;
    std::vector<LevelObstacleInfo> obstacles;
    std::vector<LevelCheckPointInfo> checkPoints;
    LevelGlobals globals;

private:
    void readPlatforms(const engine::TMXObjectGroup* group, float x0, std::vector<LevelPlatformInfo>& out);
};
