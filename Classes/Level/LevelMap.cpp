/*
 * Turns the object groups of a tiled map into plain records the level can be built from. load()
 * starts from an empty state and passes each object to the reader for its group, which adds the
 * horizontal shift x0 to positions and reads absent properties as 0 or false. Terrain pieces must
 * also pass a geometry test, and those that fail are logged and dropped. UnplayableReason() then
 * judges what load() gathered, so it has a meaning only afterwards.
 */
#include "LevelMap.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "PlatformOutline.h"
#include "engine/base/Log.h"
#include "engine/tmx/TMXObjectGroup.h"
#include "engine/tmx/TMXTiledMap.h"

using engine::TMXObjectInfo;
using engine::TMXProperty;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

// Null stands for an absent key, and the readers below turn it into 0 or false. The pointer leads
// into the map's own storage, so it must not outlive the map or a change to it.
const Value* find(const ValueMap& properties, const std::string& key) {
    auto it = properties.find(key);
    return it == properties.end() ? nullptr : &it->second;
}

// A map's property is a Value, an object's a TMXProperty: both convert alike.
template <typename Property>
int readInt(const Property* value) {
    return value ? value->asInt() : 0;
}

template <typename Property>
float readFloat(const Property* value) {
    return value ? value->asFloat() : 0.0f;
}

// Level files write flags as text; only these two mean "off".
bool isOffText(std::string_view text) { return text == "0" || text == "false"; }

// Text needs its own rule: every text except the two "off" words counts as true, and the
// comparison is exact, so "False" with a capital reads as true.
bool readBool(const Value* value) {
    if (!value) return false;
    if (value->getType() == Value::Type::STRING) return !isOffText(value->asString());
    return value->asBool();
}

// The same rule for an object's property, separate only because its text comes from getText() and
// not from asString().
bool readBool(const TMXProperty* value) {
    if (!value) return false;
    if (value->getType() == Value::Type::STRING) return !isOffText(value->getText());
    return value->asBool();
}

// An object's custom properties, read by the same rules as a dictionary's.
int objectInt(const TMXObjectInfo& object, std::string_view key) { return readInt(object.findProperty(key)); }
float objectFloat(const TMXObjectInfo& object, std::string_view key) {
    return readFloat(object.findProperty(key));
}
bool objectBool(const TMXObjectInfo& object, std::string_view key) { return readBool(object.findProperty(key)); }

// The object's position read as a whole number, as an int property reads.
int wholeNumber(float position) { return Value(position).asInt(); }

// Horizontal map positions get X0; integer ones are then cut toward zero.

int truncatedX(const TMXObjectInfo& object, float x0) { return static_cast<int>(object.x + x0); }

}  // namespace

// The result does not tell an absent key from a stored 0; a caller who needs the difference must
// look in the map itself.
int ReadIntProperty(const ValueMap& properties, const std::string& key) { return readInt(find(properties, key)); }

float ReadFloatProperty(const ValueMap& properties, const std::string& key) {
    return readFloat(find(properties, key));
}

bool ReadBoolProperty(const ValueMap& properties, const std::string& key) { return readBool(find(properties, key)); }

// Expects the corners in the order bottom left, top left, top right, bottom right, with y growing
// downward, hence the subtractions. Origin (100, 200) with (0,0), (0,-40), (80,-60), (80,0) gives
// left 100, right 180, topLeft 240, top 260, bottom 200, centre (140, 230), width 80 and height
// 60. The fields are written even when the answer is false, so the caller must then discard the
// record.
bool LevelMap::DerivePlatformGeometry(LevelPlatformInfo& info) {
    const auto& p = info.points;
    info.left = info.originX + p[1].x;
    info.right = info.originX + p[2].x;
    info.topLeft = info.originY - p[1].y;
    // On a sloped piece top is the height of the right corner, and centreY and height follow it,
    // not topLeft.
    info.top = info.originY - p[2].y;
    info.bottom = info.originY - p[0].y;
    info.centreX = (info.left + info.right) / 2;
    info.centreY = (info.top + info.bottom) / 2;
    info.width = info.right - info.left;
    info.height = info.top - info.bottom;

    // An infinity or NaN in left, right, top or bottom carries over into the centre, so the edges
    // need no test of their own. The outline is tried only when these numbers are finite.
    const bool finite = std::isfinite(info.originX) && std::isfinite(info.originY) &&
                        std::isfinite(info.centreX) && std::isfinite(info.centreY) && std::isfinite(info.width) &&
                        std::isfinite(info.height);
    return finite && PlatformOutline::Buildable(info.points);
}

namespace {

// The properties a terrain piece reads.
enum class PieceKey {
    NONE, CLIMB, WALL, CAN_DROP_ICON, NEED_UMBRELLA_RIGHT, NEED_UMBRELLA_LEFT, DEGREE, CAN_DIG, CAN_MOVE,
    MAX_MOVE, LEFT_RIGHT, UP_DOWN, IMAGE
};

// A piece's property by its name, told apart by length first (a level has
// hundreds of pieces with a few properties each).
PieceKey pieceKey(std::string_view name) {
    // A new key must be listed under its exact length, or it is never recognised. At most three
    // comparisons are made for a name, and unknown names become NONE, which ReadPlatform ignores.
    switch (name.size()) {
        case 4: return name == "Wall" ? PieceKey::WALL : PieceKey::NONE;
        case 5: return name == "Climb" ? PieceKey::CLIMB : name == "Image" ? PieceKey::IMAGE : PieceKey::NONE;
        case 6:
            return name == "Degree"   ? PieceKey::DEGREE
                   : name == "CanDig" ? PieceKey::CAN_DIG
                   : name == "UpDown" ? PieceKey::UP_DOWN
                                      : PieceKey::NONE;
        case 7: return name == "CanMove" ? PieceKey::CAN_MOVE : name == "MaxMove" ? PieceKey::MAX_MOVE : PieceKey::NONE;
        case 9: return name == "LeftRight" ? PieceKey::LEFT_RIGHT : PieceKey::NONE;
        case 11: return name == "CanDropIcon" ? PieceKey::CAN_DROP_ICON : PieceKey::NONE;
        case 16: return name == "NeedUmbrellaLeft" ? PieceKey::NEED_UMBRELLA_LEFT : PieceKey::NONE;
        case 17: return name == "NeedUmbrellaRight" ? PieceKey::NEED_UMBRELLA_RIGHT : PieceKey::NONE;
        default: return PieceKey::NONE;
    }
}

// A piece's name as an int property reads it: its number, as levels write it
// (a few plain digits), read here; any other text by the general rule.
int pieceName(const std::string& name) {
    // Nine digits reach at most 999999999, which fits a 32-bit int; a tenth could overflow the sum
    // below.
    if (name.empty() || name.size() > 9) return Value::textAsInt(name.c_str());
    int number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return Value::textAsInt(name.c_str());
        // "47" builds up as 4, then 4 * 10 + 7 = 47. A sign, blank or letter anywhere sends the
        // whole text to the general rule instead.
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

// Expects a fresh record, because fields whose property is absent are not written. It does not
// judge the outline: readPlatforms does that afterwards.
void LevelMap::ReadPlatform(const TMXObjectInfo& object, float x0, LevelPlatformInfo& info) {
    info.originX = object.x + x0;
    info.originY = object.y;
    if (object.shape == TMXObjectInfo::Shape::POLYGON) {
        // Stops at the shorter of the two lists: surplus corners are dropped and missing ones keep
        // their defaults, so the copy alone cannot show how many the object had.
        for (size_t i = 0; i < object.points.size() && i < info.points.size(); ++i) info.points[i] = object.points[i];
    }
    info.name = pieceName(object.name);
    // One pass over the object's properties (each name appears once in it);
    // absent ones keep their 0 or false.
    bool leftRight = false;
    // Held in locals because CanMove may come later in the property list than the values that
    // depend on it.
    bool upDown = false;
    int image = 0;
    for (const TMXProperty& property : object.properties) {
        switch (pieceKey(property.getName())) {
            case PieceKey::CLIMB: info.climb = readBool(&property); break;
            case PieceKey::WALL: info.wall = readBool(&property); break;
            case PieceKey::CAN_DROP_ICON: info.canDropIcon = readBool(&property); break;
            case PieceKey::NEED_UMBRELLA_RIGHT: info.needUmbrellaRight = readBool(&property); break;
            case PieceKey::NEED_UMBRELLA_LEFT: info.needUmbrellaLeft = readBool(&property); break;
            case PieceKey::DEGREE: info.degree = readInt(&property); break;
            case PieceKey::CAN_DIG: info.canDig = readBool(&property); break;
            case PieceKey::CAN_MOVE: info.canMove = readBool(&property); break;
            case PieceKey::MAX_MOVE: info.maxMove = readFloat(&property); break;
            case PieceKey::LEFT_RIGHT: leftRight = readBool(&property); break;
            case PieceKey::UP_DOWN: upDown = readBool(&property); break;
            case PieceKey::IMAGE: image = readInt(&property); break;
            case PieceKey::NONE: break;
        }
    }
    // Read only for falling pieces.
    if (info.canMove) {
        info.leftRight = leftRight;
        info.upDown = upDown;
        info.image = image;
    }
}

LevelEnemyInfo LevelMap::ReadEnemy(const TMXObjectInfo& object, float x0) {
    LevelEnemyInfo info;
    // Here x0 is added before the cut: 10.6 with x0 = 0.5 gives 11.1 and so 11. The limits below
    // keep their fractions.
    info.x = truncatedX(object, x0);
    info.y = wholeNumber(object.y);
    info.type = objectInt(object, "Type");
    // An absent limit reads as 0 and so ends up at x0, the map's left edge.
    info.leftLimit = objectFloat(object, "LeftLimit") + x0;
    info.rightLimit = objectFloat(object, "RightLimit") + x0;
    info.directionToRight = objectBool(object, "DirectionToRight");
    return info;
}

// One record serves all obstacle types and every property is read whatever the type; absent ones
// give 0, or x0 where the shift is added.
LevelObstacleInfo LevelMap::ReadObstacle(const TMXObjectInfo& object, float x0) {
    LevelObstacleInfo info;
    info.x = truncatedX(object, x0);
    info.y = wholeNumber(object.y);
    info.type = objectInt(object, "Type");
    info.degree = objectFloat(object, "Degree");
    if (const TMXProperty* degree = object.findProperty("Degree");
        degree && degree->getType() == Value::Type::STRING) {
        const char* text = degree->getText().data();  // NUL-terminated
        char* end = nullptr;
        std::strtod(text, &end);
        // The whole text must be a number: "90" is used up to its end and passes, "90deg" stops at
        // the d and fails, and "abc" leaves end at the start and fails. A Degree that is absent or
        // not text never gets here, and the flag keeps its default.
        info.degreeIsNumber = end != text && *end == '\0';
    }
    info.doorPosX = objectFloat(object, "DoorPosX") + x0;
    info.doorPosY = objectFloat(object, "DoorPosY");
    info.part2PosX = objectFloat(object, "Part2PosX") + x0;
    info.part2PosY = objectFloat(object, "Part2PosY");
    info.symbol = objectInt(object, "Symbol");
    info.trapWidth = objectFloat(object, "TrapWidth");
    return info;
}

// Reads only the properties that belong to the checkpoint's type and leaves the rest at their
// defaults. Unlike enemies and obstacles, the position keeps its fraction.
LevelCheckPointInfo LevelMap::ReadCheckPoint(const TMXObjectInfo& object, float x0) {
    LevelCheckPointInfo info;
    info.x = object.x + x0;
    info.y = object.y;
    info.type = objectInt(object, "Type");
    switch (info.type) {
        case 1:
            info.distanceMoveX = objectFloat(object, "DistanceMoveX");
            info.distanceMoveY = objectFloat(object, "DistanceMoveY");
            break;
        case 2:
            info.zoomRatio = objectFloat(object, "ZoomRaito");
            break;
        case 4:
            info.item = objectInt(object, "Item");
            info.actionPosX = objectFloat(object, "ActionPosX") + x0;
            // Measured from the top in the map, so it is flipped against kBaseHeight; an absent
            // value therefore gives kBaseHeight, not 0.
            info.actionPosY = kBaseHeight - objectFloat(object, "ActionPosY");
            info.distanceX = objectFloat(object, "DistanceX");
            info.nextItem = objectInt(object, "NextItem");
            info.timeDelay = objectInt(object, "TimeDelay");
            break;
        case 5:
            // Taken as written, without x0, unlike the action position above.
            info.backgroundPosX = objectFloat(object, "BackgroundPosX");
            info.backgroundPosY = objectFloat(object, "BackgroundPosY");
            break;
        default:
            break;
    }
    return info;
}

// Appends to the list and accepts a null group, so a map without that layer just adds nothing.
void LevelMap::readPlatforms(const engine::TMXObjectGroup* group, float x0, std::vector<LevelPlatformInfo>& out) {
    if (!group) return;
    // Room for the case in which no piece is dropped, so the list does not regrow and move its
    // records while it is filled.
    out.reserve(out.size() + group->getObjectInfos().size());
    for (const TMXObjectInfo& object : group->getObjectInfos()) {
        // Read in its place in the list, and taken off again if it cannot be used.
        LevelPlatformInfo& info = out.emplace_back();
        ReadPlatform(object, x0, info);
        // Counted on the object itself, because the record's corner array looks the same after
        // three corners or five. A shape other than a polygon counts as 0.
        const size_t count = object.shape == TMXObjectInfo::Shape::POLYGON ? object.points.size() : 0;
        if (count != 4 || !DerivePlatformGeometry(info)) {
            std::string why = std::to_string(count) + " points";
            if (count == 4) {
                const std::string problem = PlatformOutline::Problem(PlatformOutline::InMetres(info.points));
                // With four corners and no problem in the outline, only the finite-number test can
                // have failed.
                why += ", " + (problem.empty() ? std::string("a position that is not a finite number") : problem);
            }
            engine::log("LevelMap: %s object %d skipped: its outline needs four distinct corners Box2D can build "
                        "(has %s)",
                        group->getGroupName().c_str(), object.id, why.c_str());
            // Must come after the message, since info refers to this last element and its points
            // are read for the text above.
            out.pop_back();
        }
    }
}

void LevelMap::load(const engine::TMXTiledMap* map, float x0, int worldID) {
    *this = LevelMap();
    // The reset has already left hasMap false, so UnplayableReason() reports the unread map.
    if (!map) {
        engine::log("LevelMap: no map, the level is empty");
        return;
    }
    hasMap = true;
    const engine::TMXObjectGroup* pointGroup = map->getObjectGroup("Point");
    hasPointGroup = pointGroup != nullptr;
    if (const engine::TMXObjectGroup* points = pointGroup) {
        const TMXObjectInfo* begin = points->findObjectInfo("BeginPoint");
        const TMXObjectInfo* end = points->findObjectInfo("EndPoint");
        hasBeginPoint = begin != nullptr;
        hasEndPoint = end != nullptr;
        // Both are read as whole pixels; an absent one reads (0, 0).
        auto at = [x0](const TMXObjectInfo* point) {
            // Made whole before x0 is added, the other way round from truncatedX: 10.6 with x0 =
            // 0.5 gives 10.5 here, so the result can have a fraction.
            return point ? Vec2(static_cast<float>(wholeNumber(point->x)) + x0, static_cast<float>(wholeNumber(point->y)))
                         : Vec2(x0, 0.0f);
        };
        beginPoint = at(begin);
        endPoint = at(end);
    }
    if (!hasBeginPoint || !hasEndPoint) engine::log("LevelMap: the map lacks a BeginPoint or an EndPoint");

    if (const engine::TMXObjectGroup* group = map->getObjectGroup("EnemyPoint")) {
        for (const TMXObjectInfo& object : group->getObjectInfos()) enemies.push_back(ReadEnemy(object, x0));
    }
    // Checkpoints belong to the tutorial world; in other worlds the group is ignored even if the
    // map has one.
    if (worldID == 0) {
        if (const engine::TMXObjectGroup* group = map->getObjectGroup("TutorialPoint")) {
            for (const TMXObjectInfo& object : group->getObjectInfos()) checkPoints.push_back(ReadCheckPoint(object, x0));
        }
    }
    readPlatforms(map->getObjectGroup("Platforms"), x0, platforms);
    readPlatforms(map->getObjectGroup("PlatformsCanDig"), x0, platformsCanDig);
    if (const engine::TMXObjectGroup* group = map->getObjectGroup("Obstacle")) {
        for (const TMXObjectInfo& object : group->getObjectInfos()) obstacles.push_back(ReadObstacle(object, x0));
    }
    if (const engine::TMXObjectGroup* group = map->getObjectGroup("GlobalProperties")) {
        globals.properties = group->getProperties();
    }
    // Refers to the record's own copy, so without the group it is an empty map and the values
    // below all read 0.
    const ValueMap& g = globals.properties;
    globals.extendWidth = ReadIntProperty(g, "ExtendWidth");
    globals.extendHeight = ReadIntProperty(g, "ExtendHeight");
    globals.startPosition = ReadIntProperty(g, "STARTPOSITION");
    globals.limitAction = ReadIntProperty(g, "LimitAction");
    globals.limitTime = ReadIntProperty(g, "LimitTime");
    for (const auto& [key, value] : g) {
        // substr on a view shorter than five characters gives the whole key without an error, so
        // short names simply fail the comparison.
        if (std::string_view(key).substr(0, 5) != "ICON_") continue;
        const int count = readInt(&value);
        // This only reports: the stored property keeps its number, and the message shows what
        // iconCount() makes of it.
        if (count < 0 || count > LevelGlobals::kMaxIconCount) {
            engine::log("LevelMap: %s = %d read as %d (a dock holds 0 to %d of an icon)", key.c_str(), count,
                        globals.iconCount(key), LevelGlobals::kMaxIconCount);
        }
    }
}

// Names the first obstacle in loading order, since a missing map or group makes the later tests
// fail too. A missing EndPoint is logged by load() but does not make the map unplayable, and a
// single piece from either platform list is enough.
std::string LevelMap::UnplayableReason() const {
    if (!hasMap) return "the map could not be read";
    if (!hasPointGroup) return "it has no \"Point\" group";
    if (!hasBeginPoint) return "it has no BeginPoint";
    if (platforms.empty() && platformsCanDig.empty()) return "it has no usable platform";
    return "";
}
