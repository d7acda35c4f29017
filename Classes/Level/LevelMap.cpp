#include "LevelMap.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>

#include "PlatformOutline.h"
#include "engine/base/Log.h"
#include "engine/tmx/TMXObjectGroup.h"
#include "engine/tmx/TMXTiledMap.h"

using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

const Value* find(const ValueMap& properties, const std::string& key) {
    auto it = properties.find(key);
    return it == properties.end() ? nullptr : &it->second;
}

// Horizontal map positions get X0; integer ones are then cut toward zero.
constexpr float kPixelsPerMetre = 32.0f;

int truncatedX(const ValueMap& object, float x0) {
    return static_cast<int>(ReadFloatProperty(object, "x") + x0);
}

}  // namespace

int ReadIntProperty(const ValueMap& properties, const std::string& key) {
    const Value* value = find(properties, key);
    return value ? value->asInt() : 0;
}

float ReadFloatProperty(const ValueMap& properties, const std::string& key) {
    const Value* value = find(properties, key);
    return value ? value->asFloat() : 0.0f;
}

bool ReadBoolProperty(const ValueMap& properties, const std::string& key) {
    const Value* value = find(properties, key);
    if (!value) return false;
    if (value->getType() == Value::Type::STRING) {
        // Level files write flags as text; only these two mean "off".
        const std::string text = value->asString();
        return !(text == "0" || text == "false");
    }
    return value->asBool();
}

bool LevelMap::DerivePlatformGeometry(LevelPlatformInfo& info) {
    const auto& p = info.points;
    info.left = info.originX + p[1].x;
    info.right = info.originX + p[2].x;
    info.topLeft = info.originY - p[1].y;
    info.top = info.originY - p[2].y;
    info.bottom = info.originY - p[0].y;
    info.centreX = (info.left + info.right) / 2;
    info.centreY = (info.top + info.bottom) / 2;
    info.width = info.right - info.left;
    info.height = info.top - info.bottom;

    const bool finite = std::isfinite(info.originX) && std::isfinite(info.originY) &&
                        std::isfinite(info.centreX) && std::isfinite(info.centreY) && std::isfinite(info.width) &&
                        std::isfinite(info.height);
    return finite && PlatformOutline::Problem(PlatformOutline::InMetres(info.points)).empty();
}

LevelPlatformInfo LevelMap::ReadPlatform(const ValueMap& object, float x0) {
    // Keys made once: a level looks every one of them up for each of its pieces.
    static const std::string kX = "x", kY = "y", kPoints = "points", kName = "name", kClimb = "Climb",
                             kWall = "Wall", kCanDropIcon = "CanDropIcon", kNeedUmbrellaRight = "NeedUmbrellaRight",
                             kNeedUmbrellaLeft = "NeedUmbrellaLeft", kDegree = "Degree", kCanDig = "CanDig",
                             kCanMove = "CanMove", kMaxMove = "MaxMove", kLeftRight = "LeftRight", kUpDown = "UpDown",
                             kImage = "Image";
    LevelPlatformInfo info;
    info.originX = ReadFloatProperty(object, kX) + x0;
    info.originY = ReadFloatProperty(object, kY);
    auto points = object.find(kPoints);
    if (points != object.end()) {
        const engine::ValueVector& list = points->second.asValueVector();
        for (size_t i = 0; i < list.size() && i < info.points.size(); ++i) {
            const ValueMap& point = list[i].asValueMap();
            info.points[i] = Vec2(ReadFloatProperty(point, kX), ReadFloatProperty(point, kY));
        }
    }
    info.name = ReadIntProperty(object, kName);
    info.climb = ReadBoolProperty(object, kClimb);
    info.wall = ReadBoolProperty(object, kWall);
    info.canDropIcon = ReadBoolProperty(object, kCanDropIcon);
    info.needUmbrellaRight = ReadBoolProperty(object, kNeedUmbrellaRight);
    info.needUmbrellaLeft = ReadBoolProperty(object, kNeedUmbrellaLeft);
    info.degree = ReadIntProperty(object, kDegree);
    info.canDig = ReadBoolProperty(object, kCanDig);
    info.canMove = ReadBoolProperty(object, kCanMove);
    info.maxMove = ReadFloatProperty(object, kMaxMove);
    if (info.canMove) {
        info.leftRight = ReadBoolProperty(object, kLeftRight);
        info.upDown = ReadBoolProperty(object, kUpDown);
        info.image = ReadIntProperty(object, kImage);
    }
    return info;
}

LevelEnemyInfo LevelMap::ReadEnemy(const ValueMap& object, float x0) {
    LevelEnemyInfo info;
    info.x = truncatedX(object, x0);
    info.y = ReadIntProperty(object, "y");
    info.type = ReadIntProperty(object, "Type");
    info.leftLimit = ReadFloatProperty(object, "LeftLimit") + x0;
    info.rightLimit = ReadFloatProperty(object, "RightLimit") + x0;
    info.directionToRight = ReadBoolProperty(object, "DirectionToRight");
    return info;
}

LevelObstacleInfo LevelMap::ReadObstacle(const ValueMap& object, float x0) {
    LevelObstacleInfo info;
    info.x = truncatedX(object, x0);
    info.y = ReadIntProperty(object, "y");
    info.type = ReadIntProperty(object, "Type");
    info.degree = ReadFloatProperty(object, "Degree");
    if (const Value* degree = find(object, "Degree"); degree && degree->getType() == Value::Type::STRING) {
        const std::string text = degree->asString();
        char* end = nullptr;
        std::strtod(text.c_str(), &end);
        info.degreeIsNumber = end != text.c_str() && *end == '\0';
    }
    info.doorPosX = ReadFloatProperty(object, "DoorPosX") + x0;
    info.doorPosY = ReadFloatProperty(object, "DoorPosY");
    info.part2PosX = ReadFloatProperty(object, "Part2PosX") + x0;
    info.part2PosY = ReadFloatProperty(object, "Part2PosY");
    info.symbol = ReadIntProperty(object, "Symbol");
    info.trapWidth = ReadFloatProperty(object, "TrapWidth");
    return info;
}

LevelCheckPointInfo LevelMap::ReadCheckPoint(const ValueMap& object, float x0) {
    LevelCheckPointInfo info;
    info.x = ReadFloatProperty(object, "x") + x0;
    info.y = ReadFloatProperty(object, "y");
    info.type = ReadIntProperty(object, "Type");
    switch (info.type) {
        case 1:
            info.distanceMoveX = ReadFloatProperty(object, "DistanceMoveX");
            info.distanceMoveY = ReadFloatProperty(object, "DistanceMoveY");
            break;
        case 2:
            info.zoomRatio = ReadFloatProperty(object, "ZoomRaito");
            break;
        case 4:
            info.item = ReadIntProperty(object, "Item");
            info.actionPosX = ReadFloatProperty(object, "ActionPosX") + x0;
            info.actionPosY = kBaseHeight - ReadFloatProperty(object, "ActionPosY");
            info.distanceX = ReadFloatProperty(object, "DistanceX");
            info.nextItem = ReadIntProperty(object, "NextItem");
            info.timeDelay = ReadIntProperty(object, "TimeDelay");
            break;
        case 5:
            info.backgroundPosX = ReadFloatProperty(object, "BackgroundPosX");
            info.backgroundPosY = ReadFloatProperty(object, "BackgroundPosY");
            break;
        default:
            break;
    }
    return info;
}

void LevelMap::readPlatforms(const engine::TMXObjectGroup* group, float x0, std::vector<LevelPlatformInfo>& out) {
    if (!group) return;
    for (const Value& entry : group->getObjects()) {
        const ValueMap& object = entry.asValueMap();
        LevelPlatformInfo info = ReadPlatform(object, x0);
        auto points = object.find("points");
        const size_t count = points == object.end() ? 0 : points->second.asValueVector().size();
        if (count != 4 || !DerivePlatformGeometry(info)) {
            std::string why = std::to_string(count) + " points";
            if (count == 4) {
                const std::string problem = PlatformOutline::Problem(PlatformOutline::InMetres(info.points));
                why += ", " + (problem.empty() ? std::string("a position that is not a finite number") : problem);
            }
            engine::log("LevelMap: %s object %d skipped: its outline needs four distinct corners Box2D can build "
                        "(has %s)",
                        group->getGroupName().c_str(), ReadIntProperty(object, "id"), why.c_str());
            continue;
        }
        out.push_back(info);
    }
}

void LevelMap::load(const engine::TMXTiledMap* map, float x0, int worldID) {
    *this = LevelMap();
    if (!map) {
        engine::log("LevelMap: no map, the level is empty");
        return;
    }
    hasMap = true;
    const engine::TMXObjectGroup* pointGroup = map->getObjectGroup("Point");
    hasPointGroup = pointGroup != nullptr;
    if (const engine::TMXObjectGroup* points = pointGroup) {
        const ValueMap begin = points->getObject("BeginPoint");
        const ValueMap end = points->getObject("EndPoint");
        hasBeginPoint = !begin.empty();
        hasEndPoint = !end.empty();
        beginPoint = Vec2(static_cast<float>(ReadIntProperty(begin, "x")) + x0,
                          static_cast<float>(ReadIntProperty(begin, "y")));
        endPoint = Vec2(static_cast<float>(ReadIntProperty(end, "x")) + x0,
                        static_cast<float>(ReadIntProperty(end, "y")));
    }
    if (!hasBeginPoint || !hasEndPoint) engine::log("LevelMap: the map lacks a BeginPoint or an EndPoint");

    if (const engine::TMXObjectGroup* group = map->getObjectGroup("EnemyPoint")) {
        for (const Value& entry : group->getObjects()) enemies.push_back(ReadEnemy(entry.asValueMap(), x0));
    }
    if (worldID == 0) {
        if (const engine::TMXObjectGroup* group = map->getObjectGroup("TutorialPoint")) {
            for (const Value& entry : group->getObjects()) checkPoints.push_back(ReadCheckPoint(entry.asValueMap(), x0));
        }
    }
    readPlatforms(map->getObjectGroup("Platforms"), x0, platforms);
    readPlatforms(map->getObjectGroup("PlatformsCanDig"), x0, platformsCanDig);
    if (const engine::TMXObjectGroup* group = map->getObjectGroup("Obstacle")) {
        for (const Value& entry : group->getObjects()) obstacles.push_back(ReadObstacle(entry.asValueMap(), x0));
    }
    if (const engine::TMXObjectGroup* group = map->getObjectGroup("GlobalProperties")) {
        globals.properties = group->getProperties();
    }
    const ValueMap& g = globals.properties;
    globals.extendWidth = ReadIntProperty(g, "ExtendWidth");
    globals.extendHeight = ReadIntProperty(g, "ExtendHeight");
    globals.startPosition = ReadIntProperty(g, "STARTPOSITION");
    globals.limitAction = ReadIntProperty(g, "LimitAction");
    globals.limitTime = ReadIntProperty(g, "LimitTime");
    for (const auto& [key, value] : g) {
        if (key.compare(0, 5, "ICON_") != 0) continue;
        const int count = ReadIntProperty(g, key);
        if (count < 0 || count > LevelGlobals::kMaxIconCount) {
            engine::log("LevelMap: %s = %d read as %d (a dock holds 0 to %d of an icon)", key.c_str(), count,
                        globals.iconCount(key), LevelGlobals::kMaxIconCount);
        }
    }
}

std::string LevelMap::UnplayableReason() const {
    if (!hasMap) return "the map could not be read";
    if (!hasPointGroup) return "it has no \"Point\" group";
    if (!hasBeginPoint) return "it has no BeginPoint";
    if (platforms.empty() && platformsCanDig.empty()) return "it has no usable platform";
    return "";
}
