/*
 * Handles both ends of a headless run: it works out from map text where icons can lie, writes the
 * script that lays them there, and reads back the JSON lines the run prints. ReadLevel keeps the
 * pieces in the scene's order, because DropPoints lets the earliest suitable piece take a drop.
 * ScenarioFor turns chosen DropPoints into timed commands. A RunReader is then fed line by line,
 * and its Result carries the hero's path, which FirstNear and NearPath compare with drop points. A
 * DropPoint stores the piece's top, so code that needs the icon's centre adds kIconHalfHeight.
 */
#include "levelsolve/LevelSolve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <pugixml.hpp>

#include "ActionIcon.h"

namespace levelsolve {

namespace {

// The play scene's drop rule (Helper): a drag finds the first piece whose top
// lies from 50 px above the finger to 100 px below it; a drill lies this far
// inside its piece at least.
constexpr float kSearchBelowTop = -50;
constexpr float kSearchAboveTop = 100;
constexpr float kDrillMargin = 40;

// A lying icon's centre is half its 64 px height above the top, where the
// hero's centre passes; he takes it within 12.8 px. The margin adds a frame's
// fall (about 10 px) and the few pixels his centre sits off the icon's.
constexpr float kIconHalfHeight = 32;
constexpr float kNearDistance = 48;

// Two icons lie at least 0.7 icon widths (of 64 px) apart, unless 100 px or
// more apart in height.
constexpr float kMinGapAcross = 0.7f * 64;
constexpr float kMinGapVertical = 100;

// Flags read as the game reads them: every text but "0" and "false" is true.
bool FlagText(const char* text) {
    const std::string value = text ? text : "";
    // A property that is absent or has no text is false too.
    return !value.empty() && value != "0" && value != "false";
}

// Returns nullptr when the owner has no such property, and the first match when a name occurs
// twice. The text belongs to the parsed document, so use it before that goes.
const char* PropertyValue(const pugi::xml_node& owner, const char* name) {
    for (const pugi::xml_node& property : owner.child("properties").children("property")) {
        if (std::string(property.attribute("name").value()) == name) return property.attribute("value").value();
    }
    return nullptr;
}

// Corner 1 is the top-left and corner 2 the top-right, given relative to the object's own x and y.
// Heights are flipped to bottom-up: on a map 640 high, an object at y 600 with a corner at -100
// has its top at 640 - 500 = 140.
void ReadPieces(const pugi::xml_node& group, float mapHeight, std::vector<Piece>& out) {
    for (const pugi::xml_node& object : group.children("object")) {
        const pugi::xml_node polygon = object.child("polygon");
        if (!polygon) continue;
        std::vector<std::pair<float, float>> points;
        std::istringstream text(polygon.attribute("points").value());
        std::string pair;
        while (text >> pair) {
            const size_t comma = pair.find(',');
            if (comma == std::string::npos) break;
            points.emplace_back(std::strtof(pair.c_str(), nullptr), std::strtof(pair.c_str() + comma + 1, nullptr));
        }
        if (points.size() != 4) continue;   // the checker's business; the game drops it
        const float x = object.attribute("x").as_float();
        const float y = object.attribute("y").as_float();
        Piece piece;
        piece.left = x + points[1].first;
        piece.right = x + points[2].first;
        piece.topLeft = mapHeight - (y + points[1].second);
        piece.top = mapHeight - (y + points[2].second);
        piece.canDropIcon = FlagText(PropertyValue(object, "CanDropIcon"));
        piece.canDig = FlagText(PropertyValue(object, "CanDig"));
        piece.moves = FlagText(PropertyValue(object, "CanMove"));
        // Outlines whose top corners coincide or run right to left are left out, so the pieces
        // kept have a positive width.
        if (piece.right > piece.left) out.push_back(piece);
    }
}

int IntText(const char* text) { return text ? std::atoi(text) : 0; }

}  // namespace

// Follows the straight line between the two top corners. For left 100, right 300 and tops 50 and
// 90, x 150 gives t 0.25 and a top of 60. An x past an end takes that end's top.
float Piece::TopAt(float x) const {
    const float span = right - left;
    const float t = span > 0 ? std::clamp((x - left) / span, 0.0f, 1.0f) : 1.0f;
    return topLeft + t * (top - topLeft);
}

LevelInfo ReadLevel(const std::string& xml) {
    LevelInfo level;
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size())) {
        level.error = "not a map (the XML does not parse)";
        return level;
    }
    const pugi::xml_node map = document.child("map");
    if (!map) {
        level.error = "not a map (no <map> element)";
        return level;
    }
    level.width = map.attribute("width").as_float() * map.attribute("tilewidth").as_float();
    level.height = map.attribute("height").as_float() * map.attribute("tileheight").as_float();
    // Going by name first puts the "Platforms" pieces ahead of the others, whatever order the file
    // lists the groups in.
    for (const char* name : {"Platforms", "PlatformsCanDig"}) {
        for (const pugi::xml_node& group : map.children("objectgroup")) {
            if (std::string(group.attribute("name").value()) == name) ReadPieces(group, level.height, level.pieces);
        }
    }
    for (const pugi::xml_node& group : map.children("objectgroup")) {
        if (std::string(group.attribute("name").value()) != "GlobalProperties") continue;
        level.limitAction = IntText(PropertyValue(group, "LimitAction"));
        level.limitTime = IntText(PropertyValue(group, "LimitTime"));
        for (const ActionIconKind& icon : ActionIcon::Kinds()) {
            // A count of 150 becomes 99 and a negative one 0. Zero counts get no dock entry, so
            // loops over the dock meet just the icons that can be dropped.
            const int count = std::clamp(IntText(PropertyValue(group, icon.capacityKey)), 0, 99);
            if (count > 0) level.dock[icon.code] = count;
        }
    }
    return level;
}

std::vector<DropPoint> DropPoints(const LevelInfo& level, int code, int grid) {
    std::vector<DropPoint> points;
    if (grid <= 0) return points;
    for (size_t p = 0; p < level.pieces.size(); ++p) {
        const Piece& piece = level.pieces[p];
        if (!piece.canDropIcon) continue;
        // Starts at the grid line at or left of the piece: with left 70 and grid 32 that is 64,
        // which the next test rejects, so 96 is the first point.
        for (int x = static_cast<int>(std::floor(piece.left / grid)) * grid; x < piece.right; x += grid) {
            if (!(piece.left < x && x < piece.right)) continue;
            // The margin is inclusive: a diggable piece from 100 to 200 takes a drill from 140 to
            // 160, which on a grid of 32 leaves just 160.
            if (code == ActionIcon::kDrillCode && !(piece.canDig && piece.left + kDrillMargin <= x && x <= piece.right - kDrillMargin)) {
                continue;
            }
            // The finger sits on the lying icon's centre; the first piece
            // near it in the scene's order takes the drop.
            const float top = piece.TopAt(static_cast<float>(x));
            const float finger = top + kIconHalfHeight;
            size_t taker = level.pieces.size();
            for (size_t q = 0; q < level.pieces.size(); ++q) {
                const Piece& other = level.pieces[q];
                // For the piece itself this is 32, well within range. Another piece takes the drop
                // if it comes earlier and its top is less than 82 above this top or at most 68
                // below it.
                const float overTop = finger - other.TopAt(static_cast<float>(x));
                if (other.left < x && x < other.right && kSearchBelowTop < overTop && overTop <= kSearchAboveTop &&
                    other.canDropIcon) {
                    taker = q;
                    break;
                }
            }
            if (taker != p) continue;
            points.push_back({code, static_cast<float>(x), top, piece.moves});
        }
    }
    return points;
}

std::string IconName(int code) {
    const ActionIconKind* kind = ActionIcon::FindKind(code);
    return kind ? kind->name : "";
}

std::string ScenarioFor(const std::vector<DropPoint>& drops) {
    std::ostringstream out;
    out << "at 10 tap-start\n"
           "# pinch out to the whole level once the start move has ended\n"
           "at 110 touch-down 1 900 800\n"
           "at 110 touch-down 2 1300 800\n"
           "at 111 touch-move 2 1000 800\n"
           "at 112 touch-up 2 1000 800\n"
           "at 112 touch-up 1 900 800\n";
    // This is 120 frames after the tap, or 2 s at 60 frames a second, and past the pinch that ends
    // at frame 112.
    int frame = 130;
    for (const DropPoint& drop : drops) {
        out << "at " << frame << " place " << drop.code << ' ' << drop.x << ' ' << drop.y + kIconHalfHeight << '\n';
        frame += 3;
    }
    return out.str();
}

namespace {

// The number after `"key":` from `from` on, within the line; false when absent.
bool NumberAfter(const std::string& line, const std::string& key, size_t from, double& value) {
    const size_t at = line.find("\"" + key + "\":", from);
    if (at == std::string::npos) return false;
    // The 3 skips the key's two quotes and the colon. When strtod reads nothing it leaves end at
    // start, which counts as absent.
    const char* start = line.c_str() + at + key.size() + 3;
    char* end = nullptr;
    value = std::strtod(start, &end);
    return end != start;
}

std::string TextAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":\"");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 4;
    const size_t end = line.find('"', start);
    return end == std::string::npos ? "" : line.substr(start, end - start);
}

}  // namespace

void RunReader::Line(const std::string& line) {
    if (line.rfind("{\"frame\":", 0) != 0) return;
    if (line.find("\"scene\":") != std::string::npos) {
        _final = line;
        return;
    }
    double frame = 0;
    // The frame and the undecided flag are updated even when no path is kept, since the runner's
    // time cap depends on them.
    if (NumberAfter(line, "frame", 0, frame)) _lastFrame = static_cast<int>(frame);
    _undecided = TextAfter(line, "outcome") == "running";
    if (!_keepPath) return;
    const size_t hero = line.find("\"hero\":");
    double x = 0, y = 0;
    // Searching from "hero" on keeps an earlier object's x and y out. A line without hero
    // coordinates adds no point, so a path index is not a frame number.
    if (hero != std::string::npos && NumberAfter(line, "x", hero, x) && NumberAfter(line, "y", hero, y)) {
        _path.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
}

RunResult RunReader::Result() const {
    RunResult result;
    result.path = _path;
    const std::string& last = _final;
    if (last.empty()) return result;
    result.outcome = TextAfter(last, "outcome");
    double value = 0;
    if (NumberAfter(last, "used_actions", 0, value)) result.usedActions = static_cast<int>(value);
    if (NumberAfter(last, "time_second", 0, value)) result.timeSecond = static_cast<int>(value);
    const size_t resultAt = last.find("\"result\":");
    if (resultAt != std::string::npos && NumberAfter(last, "stars", resultAt, value)) result.stars = static_cast<int>(value);
    const size_t dockAt = last.find("\"dock\":{");
    if (dockAt != std::string::npos) {
        const size_t end = last.find('}', dockAt);
        // The 8 is the length of the search text above. After the replacements, "20":3,"30":1
        // reads as the plain numbers 20 3 30 1.
        std::string dock = last.substr(dockAt + 8, end == std::string::npos ? std::string::npos : end - dockAt - 8);
        std::replace(dock.begin(), dock.end(), ',', ' ');
        std::replace(dock.begin(), dock.end(), ':', ' ');
        std::replace(dock.begin(), dock.end(), '"', ' ');
        std::istringstream entries(dock);
        int code = 0, count = 0;
        while (entries >> code >> count) result.dock[code] = count;
    }
    result.parsed = !result.outcome.empty();
    return result;
}

size_t FirstNear(const std::vector<std::pair<float, float>>& path, const DropPoint& drop) {
    if (drop.moves) return 0;
    const float iconY = drop.y + kIconHalfHeight;
    for (size_t i = 0; i < path.size(); ++i) {
        if (std::hypot(path[i].first - drop.x, path[i].second - iconY) <= kNearDistance) return i;
    }
    return path.size();
}

bool NearPath(const std::vector<std::pair<float, float>>& path, const DropPoint& drop, size_t from) {
    if (drop.moves) return true;
    // When the hero never came near a drop, FirstNear gives the path's length; passed as `from`,
    // that leaves no frames to search.
    if (from >= path.size()) return false;
    const std::vector<std::pair<float, float>> rest(path.begin() + static_cast<long>(from), path.end());
    return FirstNear(rest, drop) < rest.size();
}

bool TooClose(const DropPoint& a, const DropPoint& b) {
    // Neighbours on a 32 px grid are too close (32 is under 44.8) unless their heights differ by
    // 100 or more, while 64 px across is enough. A point is also too close to itself.
    return std::fabs(a.x - b.x) <= kMinGapAcross && std::fabs(a.y - b.y) < kMinGapVertical;
}

}  // namespace levelsolve
