/*
 * Checks a Tiled level for mistakes and returns them as a list of errors and warnings.
 * checkLevelFile finds the file and looks at its size, and checkLevelText does the rest: it loads
 * the map with the engine's own loader while catching its log, reads the same XML again to judge
 * declared property types, and then runs MapChecker on the loaded map. The stages add to one
 * shared Report, so findings come out in the order they were made. Within MapChecker,
 * checkPlatforms has to run before the end point and enemy checks, which look at the terrain
 * pieces it collects.
 */
#include "levelcheck/LevelCheck.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "LevelView.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXTiledMap.h"

namespace levelcheck {

namespace {

using engine::Value;

// ---- what the game reads

enum class Kind { INT, FLOAT, BOOL };

// The words have to match what Tiled writes in a property's type attribute, because checkValue
// compares them with it as well as printing them.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::INT: return "int";
        case Kind::FLOAT: return "float";
        case Kind::BOOL: return "bool";
    }
    return "";
}

// One property the game reads, with the type it reads it as. DeclaredTypes judges the properties
// that are present by name and kind; missingLooksWrong matters to checkObstacles, which looks for
// absent ones.
struct PropertyRule {
    const char* name;
    Kind kind;
    bool missingLooksWrong;  // absent, it reads 0 where 0 is almost surely not meant
};

using PropertyTable = std::vector<PropertyRule>;

// A property on a platform that is not in this table gets a "not read by the game" warning, so the
// table has to grow when the game reads something new.
const PropertyTable kPlatformProperties = {
    {"Climb", Kind::BOOL, false},       {"Wall", Kind::BOOL, false},         {"CanDropIcon", Kind::BOOL, false},
    {"NeedUmbrellaRight", Kind::BOOL, false}, {"NeedUmbrellaLeft", Kind::BOOL, false},
    {"Degree", Kind::INT, false},       {"CanDig", Kind::BOOL, false},       {"CanMove", Kind::BOOL, false},
    {"MaxMove", Kind::FLOAT, false},    {"LeftRight", Kind::BOOL, false},    {"UpDown", Kind::BOOL, false},
    {"Image", Kind::INT, false},
};
// Read only from falling pieces.
const char* const kFallingOnlyProperties[] = {"LeftRight", "UpDown", "Image"};

const PropertyTable kEnemyProperties = {
    {"Type", Kind::INT, false},
    {"LeftLimit", Kind::FLOAT, false},
    {"RightLimit", Kind::FLOAT, false},
    {"DirectionToRight", Kind::BOOL, false},
};

// Names are compared letter for letter with those in the maps, the spelling of "ZoomRaito"
// included.
const PropertyTable kTutorialProperties = {
    {"Type", Kind::INT, false},          {"DistanceMoveX", Kind::FLOAT, false}, {"DistanceMoveY", Kind::FLOAT, false},
    {"ZoomRaito", Kind::FLOAT, false},   {"Item", Kind::INT, false},            {"ActionPosX", Kind::FLOAT, false},
    {"ActionPosY", Kind::FLOAT, false},  {"DistanceX", Kind::FLOAT, false},     {"NextItem", Kind::INT, false},
    {"TimeDelay", Kind::INT, false},     {"BackgroundPosX", Kind::FLOAT, false}, {"BackgroundPosY", Kind::FLOAT, false},
};

// Used twice: globalProperties makes an int rule of each name, and checkGlobals checks and adds up
// the counts.
const char* const kIconCounts[] = {"ICON_WALK",  "ICON_RUN",      "ICON_BACK",     "ICON_STOP",
                                   "ICON_JUMP",  "ICON_CLIMB",    "ICON_CLAW",     "ICON_UMBRELLA",
                                   "ICON_DEFFENCE", "ICON_ATTACK", "ICON_DIG",     "ICON_THRILL"};

// Built on the first call. The icon rules are appended from kIconCounts to the five fixed
// settings, so an icon name has to be added in one place and not two.
const PropertyTable& globalProperties() {
    static const PropertyTable table = [] {
        PropertyTable t = {{"ExtendWidth", Kind::INT, false},
                           {"ExtendHeight", Kind::INT, false},
                           {"STARTPOSITION", Kind::INT, false},
                           {"LimitAction", Kind::INT, false},
                           {"LimitTime", Kind::INT, false}};
        for (const char* icon : kIconCounts) t.push_back({icon, Kind::INT, false});
        return t;
    }();
    return table;
}

struct EnemyKind {
    int type;
    const char* className;
    bool patrols;  // shooters stand still: their limits are stored but never used
};

// checkEnemies quotes the range 1 to 12 in its message, so a new type here needs that text changed
// as well. No entry may use 0, the number a missing "Type" reads as.
const EnemyKind kEnemyKinds[] = {
    {1, "GhostWolf", true},     {2, "WarriorsGhost", true},    {3, "WitchGhost", false}, {4, "WolfMummy", true},
    {5, "Mummy", true},         {6, "Archer", false},          {7, "DemonKnight", true}, {8, "DemonArcher", false},
    {9, "DemonKnightFast", true}, {10, "Tiny", true},          {11, "TinyArcher", false}, {12, "TinyFast", true},
};

// A trap or device and the properties it reads besides "Type". The extras serve two checks:
// DeclaredTypes::checkObstacle judges their declared types, and MapChecker::checkObstacles warns
// when a flagged one is absent.
struct ObstacleKind {
    int type;
    const char* className;
    PropertyTable extras;
};

// The numbers -400 to -700 are also written out in checkObstacles and checkSecondPoint, which hold
// the rules special to those kinds, so renumbering has to cover them too.
const std::vector<ObstacleKind>& obstacleKinds() {
    static const std::vector<ObstacleKind> kinds = {
        {-100, "Mine", {}},
        {-200, "HeavyTrap", {}},
        {-300, "PoisonTrap", {}},
        {-400, "GunTrap", {{"Degree", Kind::FLOAT, false}}},
        {-500, "DoorTrigger", {{"DoorPosX", Kind::FLOAT, true}, {"DoorPosY", Kind::FLOAT, true}}},
        {-600, "Teleport", {{"Part2PosX", Kind::FLOAT, true}, {"Part2PosY", Kind::FLOAT, true}, {"Symbol", Kind::INT, true}}},
        {-700, "SpearTrap", {{"TrapWidth", Kind::FLOAT, true}}},
    };
    return kinds;
}

// Null for an unknown type. A missing "Type" reads as 0 and ends up here as well, so callers ask
// isNull() to tell the two apart.
const EnemyKind* findEnemyKind(int type) {
    for (const EnemyKind& kind : kEnemyKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

const ObstacleKind* findObstacleKind(int type) {
    for (const ObstacleKind& kind : obstacleKinds())
        if (kind.type == type) return &kind;
    return nullptr;
}

const PropertyRule* findRule(const PropertyTable& table, const std::string& name) {
    for (const PropertyRule& rule : table)
        if (name == rule.name) return &rule;
    return nullptr;
}

// The size of a level in pixels before ExtendWidth and ExtendHeight are added to it.
constexpr float kBaseWidth = 2048.0f, kBaseHeight = 1536.0f;
// How far an outline corner may stray from the line it belongs on, pixels:
// Tiled stores dragged points with fractions, and the game does not mind.
constexpr float kCornerTolerance = 1.0f;
// The game clamps every icon count to this, and wins a level once the hero
// is this close to the end point (pixels).
constexpr int kMaxIconCount = 99;
constexpr float kGoalReach = 20.0f;

// ---- findings

class Report {
public:
    void error(const std::string& group, const std::string& object, const std::string& message) {
        _findings.push_back({Severity::ERROR, group, object, message});
    }
    void warning(const std::string& group, const std::string& object, const std::string& message) {
        _findings.push_back({Severity::WARNING, group, object, message});
    }
    // Moves the findings out and so belongs at the very end, once the checks sharing this report
    // are done.
    std::vector<Finding> take() { return std::move(_findings); }

private:
    std::vector<Finding> _findings;
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string number(double value) {
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros: 2048.0 prints as 2048 and 12.50 as
    // 12.5. The longest such text fits the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// ---- text conversions, as strict as a designer would expect

// Hand-written scanners rather than std::regex, whose matcher recurses per
// character and can overflow the stack on a long hostile value.
size_t skipDigits(const std::string& text, size_t at) {
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    // Equal to the starting index when no digit stands there, which is how isDecimalNumber notices
    // an exponent without digits.
    return at;
}

size_t skipSign(const std::string& text, size_t at) {
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

bool isWholeNumber(const std::string& text) {
    const size_t digits = skipSign(text, 0);
    // The first test turns away empty text and a lone sign, the second anything left after the
    // digits. "-5" passes; "+", "1.0" and "12 " do not.
    if (digits == text.size() || skipDigits(text, digits) != text.size()) return false;
    // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // would otherwise reject a good number. The range test then catches values such as 3000000000,
    // which fit a long long but not an int.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
}

// Digits with at most one decimal point and an optional exponent: no hex, no
// "inf" or "nan", no surrounding spaces.
bool isDecimalNumber(const std::string& text) {
    size_t at = skipSign(text, 0);
    const size_t whole = at;
    at = skipDigits(text, at);
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" fail.
    size_t digits = at - whole;
    if (at < text.size() && text[at] == '.') {
        const size_t fraction = at + 1;
        at = skipDigits(text, fraction);
        digits += at - fraction;
    }
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        // The exponent may have its own sign but needs at least one digit: "1e5" and "1e-5" pass,
        // "1e" and "1e+" do not.
        const size_t exponent = skipSign(text, at + 1);
        at = skipDigits(text, exponent);
        if (at == exponent) return false;
    }
    // The first test rejects leftover characters. The second rejects text that is well formed but
    // too large for a double, such as "1e999", which strtod turns into infinity.
    return at == text.size() && std::isfinite(std::strtod(text.c_str(), nullptr));
}

// Exact and case-sensitive: "True" and "yes" fail.
bool isBoolText(const std::string& text) {
    return text == "true" || text == "false" || text == "0" || text == "1";
}

bool convertsAs(Kind kind, const std::string& text) {
    switch (kind) {
        case Kind::INT: return isWholeNumber(text);
        case Kind::FLOAT: return isDecimalNumber(text);
        case Kind::BOOL: return isBoolText(text);
    }
    return false;
}

// ---- declared property types, read from the file itself: the map loader
// keeps values, not what the designer declared them as.

class DeclaredTypes {
public:
    explicit DeclaredTypes(Report& report) : _report(report) {}

    // Walks the object groups, including those nested in Tiled's layer groups. The depth limit is
    // the engine's own and keeps the recursion bounded however deeply a file nests its groups.
    void checkMap(pugi::xml_node node, int depth = 0) {
        for (pugi::xml_node child : node.children()) {
            std::string element = child.name();
            if (element == "objectgroup") {
                checkGroup(child);
            } else if (element == "group" && depth < engine::TMXLimits::kMaxGroupDepth) {
                checkMap(child, depth + 1);
            }
        }
    }

private:
    void checkGroup(pugi::xml_node group) {
        const std::string name = group.attribute("name").as_string();
        // The level settings sit on the group itself and not on its objects, so the group element
        // is passed as the owner and its objects are skipped.
        if (name == "GlobalProperties") {
            checkProperties(group, globalProperties(), name, "");
            return;
        }
        for (pugi::xml_node object : group.children("object")) {
            std::string label = object.attribute("name").as_string();
            // Same form as labelOf gives, such as "#12", so that findings from both passes name an
            // unnamed object alike.
            if (label.empty()) label = std::string("#") + object.attribute("id").as_string();
            // Both terrain groups share one table. A group without a branch here, such as "Point",
            // gets no check of its properties.
            if (name == "Platforms" || name == "PlatformsCanDig") {
                checkProperties(object, kPlatformProperties, name, label);
            } else if (name == "EnemyPoint") {
                checkProperties(object, kEnemyProperties, name, label);
            } else if (name == "TutorialPoint") {
                checkProperties(object, kTutorialProperties, name, label);
            } else if (name == "Obstacle") {
                checkObstacle(object, name, label);
            }
        }
    }

    // An obstacle's further properties depend on its "Type"; with an unknown
    // type (reported on its own) only "Type" itself is checked.
    void checkObstacle(pugi::xml_node object, const std::string& group, const std::string& label) {
        // Starts with "Type" and gains the extras of the kind found. For type -500 the table
        // becomes Type, DoorPosX and DoorPosY, so a "TrapWidth" on that object is reported as
        // unread.
        PropertyTable table = {{"Type", Kind::INT, false}};
        bool known = false;
        for (pugi::xml_node property : object.child("properties").children("property")) {
            if (std::string(property.attribute("name").as_string()) != "Type") continue;
            if (const ObstacleKind* kind = findObstacleKind(Value(textOf(property)).asInt())) {
                table.insert(table.end(), kind->extras.begin(), kind->extras.end());
                known = true;
            }
        }
        checkProperties(object, table, group, label, known);
    }

    static std::string textOf(pugi::xml_node property) {
        pugi::xml_attribute value = property.attribute("value");
        // Tiled stores a value with line breaks as the element's text instead of an attribute.
        // Asking whether the attribute exists, not whether it is empty, keeps value="" an empty
        // string.
        return value ? value.value() : property.child_value();
    }

    // Looks at the properties an object has; those it lacks are left to MapChecker. reportUnread
    // is false when the table is known to be incomplete, so that names outside it pass without a
    // warning.
    void checkProperties(pugi::xml_node owner, const PropertyTable& table, const std::string& group,
                         const std::string& object, bool reportUnread = true) {
        for (pugi::xml_node property : owner.child("properties").children("property")) {
            const std::string name = property.attribute("name").as_string();
            const PropertyRule* rule = findRule(table, name);
            if (!rule) {
                if (reportUnread) _report.warning(group, object, "property " + quoted(name) + " is not read by the game");
                continue;
            }
            checkValue(*rule, property.attribute("type").as_string(), textOf(property), group, object);
        }
    }

    // Reports at most one finding for a property. Text without a declared type is judged by
    // whether it converts; a declared type has to fit the rule first, and then the text has to fit
    // the type.
    void checkValue(const PropertyRule& rule, const std::string& declared, const std::string& text,
                    const std::string& group, const std::string& object) {
        const std::string name = quoted(rule.name);
        const std::string expected = kindName(rule.kind);
        if (declared.empty()) {
            // Untyped text: the game converts it when it reads it.
            if (convertsAs(rule.kind, text)) return;
            // An odd bool is a warning because it still yields a definite true or false, which the
            // message shows. A text that is no number is an error.
            if (rule.kind == Kind::BOOL) {
                _report.warning(group, object, name + " is " + quoted(text) + ", which the game reads as " +
                                (Value(text).asBool() ? "true" : "false") + "; write true or false");
            } else {
                _report.error(group, object, name + " is " + quoted(text) + ", not " +
                              (rule.kind == Kind::INT ? "a whole number" : "a number"));
            }
            return;
        }
        // A whole number is a fine value for a decimal property.
        const bool intForFloat = rule.kind == Kind::FLOAT && declared == "int";
        // The allowance works one way: an int declared for a float property is accepted, a float
        // declared for an int property is an error even if it holds "3".
        if (declared != expected && !intForFloat) {
            _report.error(group, object, name + " is declared " + declared + "; the game reads it as " + expected);
            return;
        }
        // An int standing in for a float is held to its own declaration, so "1.5" declared as int
        // is an error although it would do as a float.
        if (!convertsAs(intForFloat ? Kind::INT : rule.kind, text)) _report.error(group, object, name + " is declared " + declared + " but holds " + quoted(text));
    }

    Report& _report;
};

// ---- the map as the game reads it

Value field(const engine::TMXObjectInfo& object, const char* key) { return object.getField(key); }

// A polygon's corners; none for any other object.
engine::TMXList<engine::Vec2> outlineOf(const engine::TMXObjectInfo& object) {
    return object.shape == engine::TMXObjectInfo::Shape::POLYGON ? object.points : engine::TMXList<engine::Vec2>();
}

std::string labelOf(const engine::TMXObjectInfo& object) {
    std::string name = field(object, "name").asString();
    return name.empty() ? "#" + std::to_string(field(object, "id").asInt()) : name;
}

// Tiled's own object class (or type) is easily taken for the "Type" property.
std::string classHint(const engine::TMXObjectInfo& object) {
    // Lower-case "type" is the object's own class from Tiled, while the game's property is "Type"
    // with a capital. The hint is added to messages about a missing "Type", where the two have
    // probably been mixed up.
    const std::string tiledClass = field(object, "type").asString();
    return tiledClass.empty() ? "" : " (the Tiled class " + quoted(tiledClass) + " is not read)";
}

// World order 0 is the tutorial, the only map whose "TutorialPoint" group is read.
enum class World { TUTORIAL, OTHER, UNKNOWN };

// Takes the world from a file name of the form level_<digits>_<digits>.tmx, with or without
// folders in front. Any other name is UNKNOWN, which checkTutorial treats more leniently than
// OTHER.
World worldOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::string prefix = "level_", suffix = ".tmx";
    // Asking for more than the two lengths together leaves at least one character between prefix
    // and suffix, so the substr below cannot get a negative length.
    if (base.size() <= prefix.size() + suffix.size() || base.compare(0, prefix.size(), prefix) != 0 ||
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) != 0)
        return World::UNKNOWN;
    const std::string numbers = base.substr(prefix.size(), base.size() - prefix.size() - suffix.size());
    const size_t underscore = numbers.find('_');
    // The first run of digits has to end at the underscore and the second at the end of the text,
    // so "3_", "_4" and "1_2_3" are all UNKNOWN.
    if (underscore == std::string::npos || underscore == 0 || skipDigits(numbers, 0) != underscore ||
        underscore + 1 == numbers.size() || skipDigits(numbers, underscore + 1) != numbers.size())
        return World::UNKNOWN;
    // True when nothing but zeros stands before the underscore. "00_5" has its first other
    // character at index 2, the underscore, and is the tutorial; "10_5" has it at index 0 and is
    // not.
    return numbers.find_first_not_of('0') == underscore ? World::TUTORIAL : World::OTHER;
}

// Applies the level rules to the loaded map, group by group. It refers to the map and the report
// without owning them, and _groups points into the map, so both have to outlive the checker.
class MapChecker {
public:
    MapChecker(const engine::TMXMapInfo& map, const std::string& fileName, Report& report)
        : _map(map), _fileName(fileName), _report(report) {
        _pixelWidth = map.getMapSize().width * map.getTileSize().width;
        _pixelHeight = map.getMapSize().height * map.getTileSize().height;
        for (engine::TMXObjectGroup* group : map.getObjectGroups()) {
            const std::string& name = group->getGroupName();
            // The first group of a name is the one kept and checked. Repeats of names the game
            // does not use are dropped without a warning.
            if (_groups.count(name)) {
                if (isGameGroup(name)) _report.warning(name, "", "a second group of this name is ignored by the game");
                continue;
            }
            _groups[name] = group;
        }
    }

    void run() {
        checkSize();
        checkPoints();
        checkPlatforms();
        checkEndPointIsFree();
        checkEnemies();
        checkObstacles();
        checkTutorial();
        checkGlobals();
    }

private:
    // A terrain piece's outline in map pixels (bottom-up), as the game derives it.
    struct Piece {
        // topLeft and top are the heights of the upper edge at its left and right ends; they
        // differ on a slope.
        float left, right, topLeft, top, bottom;
        bool falling, diggable;
        float topAt(float x) const {
            // The clamp gives an x beyond the piece the height of the nearer end. With an edge
            // from height 100 at x 0 to 200 at x 400, x 100 gives t 0.25 and a height of 125.
            // checkOutline lets through only pieces more than a pixel wide, so the division is not
            // by 0.
            const float t = std::clamp((x - left) / (right - left), 0.0f, 1.0f);
            return topLeft + t * (top - topLeft);
        }
    };

    static bool isGameGroup(const std::string& name) {
        for (const char* group :
             {"Point", "Platforms", "PlatformsCanDig", "Obstacle", "EnemyPoint", "TutorialPoint", "GlobalProperties"})
            if (name == group) return true;
        return false;
    }

    const engine::TMXObjectGroup* group(const char* name) const {
        auto it = _groups.find(name);
        return it == _groups.end() ? nullptr : it->second;
    }

    // Without the group each setting comes back as a null value, which reads as 0, so callers need
    // not test for the group themselves.
    const Value& global(const char* key) const {
        const engine::TMXObjectGroup* globals = group("GlobalProperties");
        return globals ? globals->getProperty(key) : Value::Null;
    }

    // The edges count as inside, so an object at x 0 or exactly at the map's width raises no
    // warning.
    bool insideMap(float x, float y) const { return x >= 0 && y >= 0 && x <= _pixelWidth && y <= _pixelHeight; }

    void checkSize() {
        if (_map.getOrientation() != engine::TMXOrientation::ORTHOGONAL)
            _report.warning("", "", "the map is not orthogonal; the game places objects as if it were");
        const int extendWidth = global("ExtendWidth").asInt();
        const int extendHeight = global("ExtendHeight").asInt();
        if (extendWidth < 0 || extendHeight < 0)
            _report.warning("GlobalProperties", "", "ExtendWidth and ExtendHeight should not be negative");
        // With ExtendWidth 512 and ExtendHeight 0 the map has to measure 2560 x 1536. Missing
        // settings read as 0 and ask for the base size.
        const float width = kBaseWidth + extendWidth, height = kBaseHeight + extendHeight;
        if (_pixelWidth != width || _pixelHeight != height) {
            _report.warning("", "", "the map is " + number(_pixelWidth) + " x " + number(_pixelHeight) +
                                        " pixels; ExtendWidth and ExtendHeight make the level " + number(width) +
                                        " x " + number(height));
        }
    }

    void checkPoints() {
        const engine::TMXObjectGroup* points = group("Point");
        if (!points) {
            _report.error("Point", "", "no \"Point\" group: the level has no begin or end point");
            return;
        }
        std::map<std::string, engine::Vec2> found;
        for (const char* name : {"BeginPoint", "EndPoint"}) {
            int count = 0;
            for (const engine::TMXObjectInfo& object : points->getObjectInfos()) {
                if (field(object, "name").asString() != name) continue;
                // The first object of a name supplies the point. Repeats warn and go no further,
                // and the count also shows below whether there was one at all.
                if (++count > 1) {
                    _report.warning("Point", name, "a second object of this name is ignored by the game");
                    continue;
                }
                const float x = field(object, "x").asFloat(), y = field(object, "y").asFloat();
                found[name] = engine::Vec2(x, y);
                // Asked once, for the first begin point, even when that point lies outside the
                // map.
                if (std::string(name) == "BeginPoint") checkStartView(x, y);
                if (!insideMap(x, y)) {
                    _report.warning("Point", name,
                                    "(" + number(x) + ", " + number(y) + ") lies outside the map" +
                                        (std::string(name) == "EndPoint" ? ": the goal cannot be reached" : ""));
                }
            }
            if (count == 0) _report.error("Point", name, std::string("missing: the level has no ") +
                                                            (std::string(name) == "BeginPoint" ? "begin" : "end") +
                                                            " point");
        }
        // Two entries mean that both points exist, so operator[] finds them here instead of adding
        // a default one. A distance of exactly 20 still counts as too close.
        if (found.size() == 2 && (found["EndPoint"] - found["BeginPoint"]).length() <= kGoalReach) {
            _report.warning("Point", "EndPoint",
                            "within " + number(kGoalReach) +
                                " pixels of the BeginPoint: the hero starts on the goal and the level is won at once");
        }
    }

    // The start move at 2x goes to the level's corner; on the screen shapes
    // below, that view should show the hero as he starts (his box, a second
    // of walking ahead and the ground under him), or the game turns the
    // move towards him instead.
    void checkStartView(float x, float y) {
        struct Shape {
            const char* name;
            float width;  // design points at the fixed height of 1536
        };
        // Widths follow from the fixed height of 1536: a 16:9 screen gives 1536 * 16 / 9, about
        // 2731.
        static const Shape shapes[] = {
            {"5:4", 1920}, {"4:3", 2048}, {"16:9", 1536 * 16 / 9.0f}, {"19.5:9", 1536 * 19.5f / 9}};
        const int startPosition = global("STARTPOSITION").asInt();
        std::string missed;
        for (const Shape& shape : shapes) {
            LevelView view;
            view.W = shape.width;
            // Negative extensions count as 0 here; checkSize has already warned about them.
            view.extendWidth = static_cast<float>(std::max(0, global("ExtendWidth").asInt()));
            view.extendHeight = static_cast<float>(std::max(0, global("ExtendHeight").asInt()));
            // The hero's picture is 64 x 76; he walks 80 pixels a second.
            const engine::Rect hero(view.X0() + x - 32, y - 38 - 40, 64 + 80, 76 + 40);
            // The box is 144 x 116 around the begin point, taken as the centre of the hero's
            // picture. It reaches from 32 left of the point to 112 right, which is half his width
            // plus 80 of walking, and from 78 below, 40 of that ground, to 38 above.
            if (!view.Holds(view.StartCorner(startPosition), LevelView::kStartZoom, hero))
                missed += std::string(missed.empty() ? "" : ", ") + shape.name;
        }
        // One warning names all the shapes that fail, so a badly placed start does not give up to
        // four findings.
        if (!missed.empty()) {
            _report.warning("Point", "BeginPoint",
                            "the start view (STARTPOSITION " + std::to_string(startPosition) +
                                ") does not show the hero at the start on " + missed +
                                " screens; the game moves the view to him instead");
        }
    }

    // ---- terrain

    void checkPlatforms() {
        const engine::TMXObjectGroup* fixed = group("Platforms");
        const engine::TMXObjectGroup* diggable = group("PlatformsCanDig");
        size_t pieces = 0;
        bool pinnable = false;  // a fixed piece precedes: falling pieces after it get pinned
        for (const engine::TMXObjectGroup* g : {fixed, diggable}) {
            // Either group may be absent; a level can consist of the other alone.
            if (!g) continue;
            for (const engine::TMXObjectInfo& object : g->getObjectInfos()) {
                ++pieces;
                checkPlatform(g->getGroupName(), object);
                const bool falling = field(object, "CanMove").asBool();
                // Set by the fixed pieces as they pass, so the next test is about the pieces
                // before this one. A falling piece that comes first in "Platforms" warns; the same
                // piece after a fixed one does not.
                if (!falling) pinnable = true;
                if (falling && g == fixed && !pinnable) {
                    _report.warning(g->getGroupName(), labelOf(object),
                                    "a falling piece with no fixed piece before it in the group is never pinned: it "
                                    "falls at once");
                }
                if (falling && g == diggable) {
                    _report.warning(g->getGroupName(), labelOf(object),
                                    "falling pieces in this group are never pinned: it falls at once");
                }
            }
        }
        // Counts objects, even those whose outline was rejected, so this warning means that both
        // groups are empty or absent.
        if (pieces == 0) _report.warning("Platforms", "", "the level has no terrain piece");
    }

    void checkPlatform(const std::string& groupName, const engine::TMXObjectInfo& object) {
        const std::string label = labelOf(object);
        // An empty name or one like "12a" is reported along with the number it reads as, so the
        // designer can see which piece it will be taken for.
        if (!isWholeNumber(field(object, "name").asString()))
            _report.warning(groupName, label, "the name is the piece's number; the game reads this one as " +
                                                  std::to_string(field(object, "name").asInt()));
        if (field(object, "rotation").asFloat() != 0.0f)
            _report.warning(groupName, label, "the object is rotated; the game ignores rotation");
        const bool falling = field(object, "CanMove").asBool();
        // The two cases exclude each other: a piece that stays put should have none of the
        // falling-only properties, while a falling one needs an "Image". A missing "Image" reads
        // as 0 and warns too.
        if (!falling) {
            for (const char* key : kFallingOnlyProperties)
                if (!field(object, key).isNull())
                    _report.warning(groupName, label, quoted(key) + " is read only when \"CanMove\" is true");
        } else if (field(object, "Image").asInt() <= 0) {
            _report.warning(groupName, label, "a falling piece needs an \"Image\" number above 0 for its picture");
        }
        const engine::TMXList<engine::Vec2> points = outlineOf(object);
        // Pieces with a faulty outline are left out of _pieces, so the later terrain checks do not
        // reckon with them.
        if (checkOutline(groupName, label, points)) {
            // Polygon points count y downwards from the object while the object's own y counts
            // upwards, hence the subtraction: at y 500 a top-left corner of (0,-64) lies at 564.
            // The values must follow the order of Piece's fields, with corners 1 and 2 giving the
            // top and corner 0 the bottom.
            const float x = object.x, y = object.y;
            _pieces.push_back({x + points[1].x, x + points[2].x, y - points[1].y, y - points[2].y, y - points[0].y,
                               falling, field(object, "CanDig").asBool()});
        }
    }

    // True when the outline is the four corners the game builds from.
    bool checkOutline(const std::string& groupName, const std::string& label,
                      const engine::TMXList<engine::Vec2>& points) {
        const std::string order = "the outline must be bottom-left (0,0), top-left, top-right, bottom-right";
        // Has to come first, because the tests below read points 0 to 3 without looking at the
        // size again.
        if (points.size() != 4) {
            _report.error(groupName, label,
                          order + "; this one has " + std::to_string(points.size()) + " points" +
                              (points.empty() ? " (draw the piece as a polygon)" : ""));
            return false;
        }
        const engine::Vec2* p = points.data();
        auto near = [](float a, float b) { return std::fabs(a - b) <= kCornerTolerance; };
        auto at = [&](int i) { return "point " + std::to_string(i) + " (" + number(p[i].x) + "," + number(p[i].y) + ")"; };
        // Holds the first fault found; the later tests build on the earlier ones, so one wrong
        // corner does not set off a string of messages. With y downwards, "above" means negative:
        // (0,0) (0,-64) (256,-96) (256,0) passes, slope included, since the heights of points 1
        // and 2 are not compared.
        std::string fault;
        if (!near(p[0].x, 0) || !near(p[0].y, 0)) {
            fault = at(0) + " is not the object's origin";
        } else if (!near(p[1].x, p[0].x) || p[1].y >= -kCornerTolerance) {
            fault = at(1) + " is not straight above point 0";
        } else if (p[2].x <= p[1].x + kCornerTolerance || p[2].y >= -kCornerTolerance) {
            fault = at(2) + " is not above the bottom and right of point 1";
        } else if (!near(p[3].x, p[2].x) || !near(p[3].y, p[0].y)) {
            fault = at(3) + " is not straight below point 2 on the bottom line";
        }
        if (!fault.empty()) _report.error(groupName, label, order + "; " + fault);
        return fault.empty();
    }

    // The hero cannot stand on a goal inside solid ground (a falling piece
    // moves away; a diggable one can be dug open, so it only warns).
    void checkEndPointIsFree() {
        const engine::TMXObjectGroup* points = group("Point");
        if (!points) return;
        for (const engine::TMXObjectInfo& object : points->getObjectInfos()) {
            if (field(object, "name").asString() != "EndPoint") continue;
            const float x = field(object, "x").asFloat(), y = field(object, "y").asFloat();
            for (const Piece& piece : _pieces) {
                // The comparisons are strict, so a goal lying exactly on the top edge or on a side
                // is not inside. Falling pieces are passed over altogether.
                if (piece.falling || !(piece.left < x && x < piece.right && piece.bottom < y && y < piece.topAt(x)))
                    continue;
                const std::string where = "(" + number(x) + ", " + number(y) + ") lies inside the terrain piece from x " +
                                          number(piece.left) + " to " + number(piece.right);
                if (piece.diggable) _report.warning("Point", "EndPoint", where + ": the hero reaches it only by digging");
                else _report.error("Point", "EndPoint", where + ": the hero cannot stand there");
                // The first piece around the goal settles the matter, and the outer break likewise
                // stops at the first end point, the same one checkPoints uses.
                break;
            }
            break;
        }
    }

    // The ground an enemy at (x, y) walks on: the highest fixed piece top at
    // or just under its point, widened by pieces that meet it end to end at
    // the same height. False when it stands on none.
    bool groundSpan(float x, float y, float& left, float& right) const {
        // The first lets a top lie up to 8 pixels above the enemy's point and still carry it; the
        // second is the step allowed where two pieces meet.
        constexpr float kFeetSlack = 8, kJointSlack = 4;
        const Piece* ground = nullptr;
        for (const Piece& piece : _pieces) {
            // For a point at height 300, tops at 120 and 305 qualify and one at 310 does not; of
            // the two, the higher at 305 becomes the ground.
            if (piece.falling || x < piece.left || x > piece.right || piece.topAt(x) > y + kFeetSlack) continue;
            if (!ground || piece.topAt(x) > ground->topAt(x)) ground = &piece;
        }
        if (!ground) return false;
        left = ground->left;
        right = ground->right;
        // Pieces stand in file order, so one joined late in a pass may open a joint for a piece
        // already looked at; passes repeat until one adds nothing. A join has to widen the span,
        // so the loop ends.
        for (bool grew = true; grew;) {
            grew = false;
            for (const Piece& piece : _pieces) {
                if (piece.falling) continue;
                // A piece joins on the left when its right end meets the span and it reaches
                // further left. topAt clamps its x, so once the span has outgrown the starting
                // piece, joints are still compared with the height of that piece's own end.
                if (std::fabs(piece.right - left) <= kCornerTolerance && piece.left < left &&
                    std::fabs(piece.top - ground->topAt(left)) <= kJointSlack) {
                    left = piece.left;
                    grew = true;
                } else if (std::fabs(piece.left - right) <= kCornerTolerance && piece.right > right &&
                           std::fabs(piece.topLeft - ground->topAt(right)) <= kJointSlack) {
                    right = piece.right;
                    grew = true;
                }
            }
        }
        return true;
    }

    // ---- enemies and obstacles

    void checkEnemies() {
        const engine::TMXObjectGroup* enemies = group("EnemyPoint");
        if (!enemies) return;
        for (const engine::TMXObjectInfo& object : enemies->getObjectInfos()) {
            const std::string label = labelOf(object);
            // field returns a value, and binding it to a const reference keeps that value alive to
            // the end of the loop body. The same holds for the two limits below, whose addresses
            // are taken.
            const Value& type = field(object, "Type");
            const EnemyKind* kind = findEnemyKind(type.asInt());
            if (!kind) {
                _report.error("EnemyPoint", label,
                              type.isNull() ? "no \"Type\" property: the game creates no enemy" + classHint(object)
                                            : "unknown enemy type " + type.asString() + " (1 to 12 are known)");
                continue;
            }
            const float x = field(object, "x").asFloat(), y = field(object, "y").asFloat();
            if (!insideMap(x, y)) _report.warning("EnemyPoint", label, std::string(kind->className) + " stands outside the map");
            // Enemies that stand still need no limits, so the checks that follow would raise false
            // alarms for them.
            if (!kind->patrols) continue;
            const Value& left = field(object, "LeftLimit");
            const Value& right = field(object, "RightLimit");
            // Looks at both limits before leaving, so an enemy lacking the two gets two errors at
            // once.
            for (const auto& [limit, name] : {std::make_pair(&left, "LeftLimit"), std::make_pair(&right, "RightLimit")}) {
                if (limit->isNull())
                    _report.error("EnemyPoint", label,
                                  std::string(kind->className) + " patrols but has no " + quoted(name) + " (reads 0)");
            }
            if (left.isNull() || right.isNull()) continue;
            // The tests go from coarse to fine and stop at the first that applies, since comparing
            // with the ground makes sense only for an ordered range that contains the enemy. On
            // ground from 0 to 800 a patrol from 100 to 900 warns; an enemy over no ground gets no
            // finding here.
            if (left.asFloat() > right.asFloat()) {
                _report.warning("EnemyPoint", label, "\"LeftLimit\" lies right of \"RightLimit\"");
            } else if (x < left.asFloat() || x > right.asFloat()) {
                _report.warning("EnemyPoint", label, std::string(kind->className) + " starts outside its patrol range");
            } else if (float groundLeft = 0, groundRight = 0; groundSpan(x, y, groundLeft, groundRight) &&
                       (left.asFloat() < groundLeft || right.asFloat() > groundRight)) {
                _report.warning("EnemyPoint", label,
                                std::string(kind->className) + "'s patrol " + number(left.asFloat()) + " to " +
                                    number(right.asFloat()) + " overhangs the ground it walks on (" +
                                    number(groundLeft) + " to " + number(groundRight) + "): it walks off its end");
            }
        }
    }

    void checkObstacles() {
        const engine::TMXObjectGroup* obstacles = group("Obstacle");
        if (!obstacles) return;
        for (const engine::TMXObjectInfo& object : obstacles->getObjectInfos()) {
            const std::string label = labelOf(object);
            const Value& type = field(object, "Type");
            const ObstacleKind* kind = findObstacleKind(type.asInt());
            if (!kind) {
                _report.error("Obstacle", label,
                              type.isNull() ? "no \"Type\" property: the game creates nothing" + classHint(object)
                                            : "unknown obstacle type " + type.asString() +
                                                  " (-100, -200, ... -700 are known)");
                continue;
            }
            for (const PropertyRule& extra : kind->extras) {
                // Covers the extras marked in obstacleKinds. "Degree" of a GunTrap is not marked,
                // so it may be left out without a word.
                if (extra.missingLooksWrong && field(object, extra.name).isNull())
                    _report.warning("Obstacle", label,
                                    std::string(kind->className) + " has no " + quoted(extra.name) + " (reads 0)");
            }
            // A missing "Symbol" has been reported just above. Without the isNull test it would
            // read as 0 and be reported a second time, and the same goes for "TrapWidth" below.
            if (kind->type == -600 && !field(object, "Symbol").isNull()) {
                const int symbol = field(object, "Symbol").asInt();
                if (symbol != 1 && symbol != 2)
                    _report.warning("Obstacle", label, "\"Symbol\" is " + std::to_string(symbol) + "; gates show 1 or 2");
            }
            if (kind->type == -700 && !field(object, "TrapWidth").isNull() && field(object, "TrapWidth").asFloat() <= 0)
                _report.warning("Obstacle", label, "\"TrapWidth\" should be above 0");
            // Both directions of turning are accepted, and a missing "Degree" reads as 0 and
            // passes.
            if (kind->type == -400 && std::fabs(field(object, "Degree").asFloat()) > 360)
                _report.warning("Obstacle", label, "\"Degree\" " + number(field(object, "Degree").asFloat()) +
                                                       " is more than a full turn; give -360 to 360");
            const float x = field(object, "x").asFloat(), y = field(object, "y").asFloat();
            if (!insideMap(x, y)) _report.warning("Obstacle", label, std::string(kind->className) + " lies outside the map");
            checkSecondPoint(*kind, object, label);
        }
    }

    // The door of a switch and the second gate of a teleport must be in the
    // level too: outside it the hero never meets them.
    void checkSecondPoint(const ObstacleKind& kind, const engine::TMXObjectInfo& object, const std::string& label) {
        // Stays null for kinds without a second point, and the next test then leaves before keyY,
        // which has a value regardless, is used.
        const char* keyX = kind.type == -500 ? "DoorPosX" : kind.type == -600 ? "Part2PosX" : nullptr;
        const char* keyY = kind.type == -500 ? "DoorPosY" : "Part2PosY";
        // Missing coordinates were already reported by checkObstacles. Reading them as 0 here
        // would check a point nobody placed.
        if (!keyX || field(object, keyX).isNull() || field(object, keyY).isNull()) return;
        const float x = field(object, keyX).asFloat(), y = field(object, keyY).asFloat();
        const char* what = kind.type == -500 ? "its door" : "its second gate";
        if (!insideMap(x, y)) {
            _report.warning("Obstacle", label, std::string(kind.className) + ": " + what + " at (" + number(x) + ", " +
                                                   number(y) + ") lies outside the map");
        } else if (kind.type == -600 && std::hypot(x - field(object, "x").asFloat(), y - field(object, "y").asFloat()) < 50) {
            // The limit is strict: gates at (100, 100) and (130, 140) lie exactly 50 apart and
            // pass.
            _report.warning("Obstacle", label, "Teleport: its second gate is within 50 pixels of the first");
        }
    }

    // ---- tutorial steps and level settings

    void checkTutorial() {
        const engine::TMXObjectGroup* steps = group("TutorialPoint");
        if (!steps) return;
        const World world = worldOf(_fileName);
        // A file whose name does not tell its world may still be the tutorial, so its steps are
        // checked. The group is dismissed only when the name clearly belongs to another world.
        if (world == World::OTHER) {
            if (!steps->getObjectInfos().empty())
                _report.warning("TutorialPoint", "", "only the tutorial level reads this group; it is ignored here");
            return;
        }
        for (const engine::TMXObjectInfo& object : steps->getObjectInfos()) {
            const int type = field(object, "Type").asInt();
            // A missing "Type" reads as 0 and so is an error as well.
            if (type != 1 && type != 2 && type != 4 && type != 5) {
                _report.error("TutorialPoint", labelOf(object),
                              "step type " + std::to_string(type) + " is not 1, 2, 4 or 5: its help mode never ends");
                continue;
            }
            const int item = field(object, "Item").asInt();
            // Step type 4 is the one whose "Item" has to be an icon code. Codes are multiples of
            // 10 from 10 to 120, so 25 and 130 both warn.
            if (type == 4 && (item < 10 || item > 120 || item % 10 != 0))
                _report.warning("TutorialPoint", labelOf(object),
                                "\"Item\" " + std::to_string(item) + " is not an action icon code (10, 20, ... 120)");
        }
    }

    void checkGlobals() {
        const engine::TMXObjectGroup* globals = group("GlobalProperties");
        if (!globals) {
            _report.warning("GlobalProperties", "", "no such group: every limit and icon count reads 0");
        } else if (!globals->getObjectInfos().empty()) {
            _report.warning("GlobalProperties", "", "the game reads only the group's own properties, not its objects");
        }
        // Counts are added before the limit of 99 is applied, and twelve huge ones could overflow
        // an int.
        long long icons = 0;
        for (const char* key : kIconCounts) {
            const int count = global(key).asInt();
            if (count < 0) _report.warning("GlobalProperties", "", quoted(key) + " is negative: the game reads it as 0");
            if (count > kMaxIconCount) {
                _report.warning("GlobalProperties", "",
                                quoted(key) + " is " + std::to_string(count) + ": the game reads at most " +
                                    std::to_string(kMaxIconCount));
            }
            // Negative counts are left out, so they cannot cancel the others: 5 and -5 add up to
            // 5, not to a false "every icon count is 0".
            if (count > 0) icons += count;
        }
        // Also reached when the group is missing, because its counts then read as 0; such a level
        // gets this error on top of the warning above.
        if (icons == 0) _report.error("GlobalProperties", "", "every icon count is 0: the dock offers no action");
        // Skipped without the group, whose own warning already says that the limits read 0.
        if (globals && global("LimitTime").asInt() <= 0)
            _report.warning("GlobalProperties", "", "\"LimitTime\" is 0 or missing: the time star cannot be earned");
    }

    const engine::TMXMapInfo& _map;
    std::string _fileName;
    Report& _report;
    float _pixelWidth = 0, _pixelHeight = 0;
    // The first group of each name; the pointers are borrowed from _map.
    std::map<std::string, const engine::TMXObjectGroup*> _groups;
    std::vector<Piece> _pieces;   // every piece with a usable outline, both groups
};

// Loader lines start with "TMX <file>: "; the checker shows only the rest.
std::string withoutLoaderPrefix(const std::string& line, const std::string& fileName) {
    // fileName has to be the very string given to parseXML, or the prefix does not match and the
    // line comes back whole.
    const std::string prefix = "TMX " + fileName + ": ";
    return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
}

}  // namespace

std::vector<Finding> checkLevelText(const std::string& xml, const std::string& fileName) {
    Report report;
    std::vector<std::string> loaderLines;
    // The lambda holds loaderLines by reference, so the former sink is put back right after
    // parsing, before any return, and later log lines go where they went before.
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { loaderLines.push_back(line); });
    engine::TMXMapInfo map;
    const bool parsed = map.parseXML(xml, "", nullptr, fileName);
    engine::setLogSink(previous);

    if (!parsed) {
        // The loader's first line is given as the reason, when there is one. Without a loaded map
        // the other checks have nothing to work on, so this is the sole finding.
        report.error("", "", "not a usable map" +
                                 (loaderLines.empty() ? std::string() : ": " + withoutLoaderPrefix(loaderLines[0], fileName)));
        return report.take();
    }
    for (const std::string& line : loaderLines) {
        // Stripped first, because the test for "property " below looks at the very start of the
        // text.
        const std::string text = withoutLoaderPrefix(line, fileName);
        // Property typing is judged below against what the game reads, and
        // tilesets play no part in a level's rules.
        if (text.rfind("property ", 0) == 0 || text.find("tileset") != std::string::npos) continue;
        report.warning("", "", "map loader: " + text);
    }
    pugi::xml_document document;
    // Only the type checks depend on this second parse; if it fails they are skipped and
    // MapChecker still runs.
    if (document.load_buffer(xml.data(), xml.size())) DeclaredTypes(report).checkMap(document.child("map"));
    MapChecker(map, fileName, report).run();
    return report.take();
}

// False means that the file was not found or its size could not be read, and findings is then
// empty. A file that is too large answers true with an error in the list, so callers have to look
// at the findings as well as at the result.
bool checkLevelFile(const std::string& path, std::vector<Finding>& findings) {
    findings.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (full.empty()) return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(full, ec);
    if (ec) return false;
    // Tested before reading, so an oversized file is not pulled into memory. The shift by 20 bits
    // turns bytes into whole megabytes, rounded down.
    if (size > engine::TMXTiledMap::kMaxFileBytes) {
        Report report;
        report.error("", "", "the file is " + std::to_string(size >> 20) + " MB, larger than the " +
                                 std::to_string(engine::TMXTiledMap::kMaxFileBytes >> 20) +
                                 " MB the game reads: it is not read");
        findings = report.take();
        return true;
    }
    // The path doubles as the file name; worldOf cuts off the folders before it reads the world
    // from it.
    findings = checkLevelText(files->getStringFromFile(path), path);
    return true;
}

// Warnings alone, or an empty list, give false.
bool hasErrors(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings)
        if (finding.severity == Severity::ERROR) return true;
    return false;
}

// Gives lines such as "level_1_2.tmx: EnemyPoint/#7: error: ...". Findings about the whole map
// have neither group nor object, and the severity then follows the file name directly.
std::string formatFinding(const std::string& file, const Finding& finding) {
    std::string where;
    if (!finding.group.empty()) where = finding.group + (finding.object.empty() ? "" : "/" + finding.object) + ": ";
    else if (!finding.object.empty()) where = finding.object + ": ";
    const char* severity = finding.severity == Severity::ERROR ? "error: " : "warning: ";
    return file + ": " + where + severity + finding.message;
}

}  // namespace levelcheck
