#include "LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace assets {

namespace {

using nlohmann::json;

constexpr int kTile = 64;
constexpr int kBaseWidth = 2048, kBaseHeight = 1536;

// How the game reads each property; anything not listed is written as text.
const std::map<std::string, const char*>& propertyTypes() {
    static const std::map<std::string, const char*> m = {
        {"Climb", "bool"}, {"Wall", "bool"}, {"CanDropIcon", "bool"}, {"NeedUmbrellaRight", "bool"},
        {"NeedUmbrellaLeft", "bool"}, {"CanDig", "bool"}, {"CanMove", "bool"}, {"LeftRight", "bool"},
        {"UpDown", "bool"}, {"DirectionToRight", "bool"}, {"Degree", "int"}, {"Image", "int"},
        {"Type", "int"}, {"Symbol", "int"}, {"Item", "int"}, {"NextItem", "int"}, {"TimeDelay", "int"},
        {"MaxMove", "float"}, {"LeftLimit", "float"}, {"RightLimit", "float"}, {"DoorPosX", "float"},
        {"DoorPosY", "float"}, {"Part2PosX", "float"}, {"Part2PosY", "float"}, {"TrapWidth", "float"},
        {"DistanceMoveX", "float"}, {"DistanceMoveY", "float"}, {"ZoomRaito", "float"}, {"ActionPosX", "float"},
        {"ActionPosY", "float"}, {"DistanceX", "float"}, {"BackgroundPosX", "float"}, {"BackgroundPosY", "float"},
    };
    return m;
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

std::string valueText(const json& v, const std::string& type) {
    if (type == "bool") return (v.is_boolean() ? v.get<bool>() : v.get<double>() != 0) ? "true" : "false";
    if (type == "int") return std::to_string(static_cast<long long>(std::llround(v.get<double>())));
    if (v.is_number()) return number(v.get<double>());
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// <properties> for every key of entry except the skipped ones.
// Keys in floats are read as float in this group whatever the table says (a
// gun's "Degree" is a float angle, a platform's an int).
std::string properties(const json& entry, const std::set<std::string>& skip, const std::string& indent,
                       const std::set<std::string>& floats = {}) {
    std::string out;
    for (const auto& [key, value] : entry.items()) {
        if (skip.count(key)) continue;
        auto t = propertyTypes().find(key);
        std::string type = floats.count(key) ? "float"
                           : t != propertyTypes().end() ? t->second
                                                        : (value.is_boolean() ? "bool" : "");
        if (type.empty() && value.is_number_integer()) type = "int";
        if (type.empty() && value.is_number()) type = "float";
        out += indent + "  <property name=\"" + escape(key) + "\"" + (type.empty() ? "" : " type=\"" + type + "\"") +
               " value=\"" + escape(valueText(value, type)) + "\"/>\n";
    }
    return out.empty() ? "" : indent + "<properties>\n" + out + indent + "</properties>\n";
}

struct Quad {
    double x, y, w, hl, hr;
    bool wall, climb, dig, falling;
};

// Tile of the 8 x 4 tileset (0-based index), by what the cell shows (the
// roles are listed in artTileset): a sheer or a climbable wall, diggable
// earth or plain ground, each with its own top cell.
int tileFor(const Quad& q, bool top, bool leftEnd, bool rightEnd) {
    if (q.wall) return (q.climb ? 17 : 16) + (top ? 2 : 0);
    if (q.dig) return top ? 25 : 24;
    if (top) return leftEnd && rightEnd ? 3 : leftEnd ? 0 : rightEnd ? 2 : 1;
    return 8;
}

// Tiled keeps the next free object id in the map header.
size_t nextObjectId(const json& src) {
    size_t n = 3 + src["platforms"].size();
    for (const char* key : {"enemies", "obstacles", "tutorial"})
        if (src.contains(key)) n += src[key].size();
    return n;
}

// A fixed scramble of a cell's place, so that every build lays the same
// backdrop and neighbouring cells rarely repeat.
uint32_t cellHash(uint32_t seed, int c, int r) {
    uint32_t h = seed ^ (static_cast<uint32_t>(c) * 73856093u) ^ (static_cast<uint32_t>(r) * 19349663u);
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h;
}

// Tile of the 8 x 4 backdrop tileset (0-based index) for a cell: the
// ceiling with its stalactites along the top row (a long one reaches into
// the row below), rubble along the bottom row, bare rock with now and then a
// few crystals in between.
int backdropTileFor(uint32_t seed, int c, int r, int rows) {
    auto ceilingAt = [&](int column) {
        const uint32_t h = cellHash(seed, column, 0);
        return h % 16 < 3 ? 6 + static_cast<int>(h / 16 % 2) : static_cast<int>(h / 16 % 6);
    };
    if (r == 0) return ceilingAt(c);
    if (r == 1 && ceilingAt(c) >= 6) return 8 + ceilingAt(c) - 6;
    const uint32_t h = cellHash(seed, c, r);
    if (r == rows - 1) return 24 + static_cast<int>(h % 4);
    if (h % 100 < 6) {
        const int v = static_cast<int>(h / 100 % 8);
        return v < 4 ? 16 + v : 28 + v - 4;
    }
    const int v = static_cast<int>(h / 100 % 10);
    return v < 6 ? 10 + v : 20 + v - 6;
}

// The backdrop: a second tileset (after the ground's 32 tiles) and a tile
// layer covering every cell of the map, written before the ground layer so
// that it draws behind the terrain. The game reads no tile layer; this one is
// pure scenery.
void writeBackdrop(std::ostringstream& o, const json& src, int cols, int rows) {
    const std::string image = src.value("backdrop", std::string("Backdrop_1.png"));
    uint32_t seed = 2166136261u;
    for (unsigned char ch : src.value("file", std::string())) seed = (seed ^ ch) * 16777619u;
    o << " <tileset firstgid=\"33\" name=\"backdrop\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"32\" columns=\"8\">\n"
      << "  <image source=\"" << escape(image) << "\" width=\"512\" height=\"256\"/>\n </tileset>\n";
    o << " <layer id=\"9\" name=\"Backdrop\" width=\"" << cols << "\" height=\"" << rows << "\">\n"
      << "  <data encoding=\"csv\">\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            o << 33 + backdropTileFor(seed, c, r, rows);
            if (r != rows - 1 || c != cols - 1) o << ",";
        }
        o << "\n";
    }
    o << "  </data>\n </layer>\n";
}

// The way out, drawn where the game puts the goal: a third tileset of one
// 128-pixel picture whose bottom edge is the floor under the end point (the
// point is the hero's centre, 32 pixels above his feet), and a tile layer
// holding it once. Tiles hang from their cell's bottom-left corner, so the
// tileset's offset moves the picture from the nearest cell onto the point.
void writeGoal(std::ostringstream& o, const json& src, int cols, int rows) {
    constexpr int kGoalSize = 128, kHeroFeet = 32;
    const double mapH = rows * kTile;
    const double left = src["end"].at(0).get<double>() - kGoalSize / 2.0;
    const double bottomFromTop = mapH - (src["end"].at(1).get<double>() - kHeroFeet);
    const int c = std::clamp(static_cast<int>(std::floor(left / kTile)), 0, cols - 1);
    const int r = std::clamp(static_cast<int>(std::ceil(bottomFromTop / kTile)) - 1, 0, rows - 1);
    const double dx = left - c * kTile, dy = bottomFromTop - (r + 1) * kTile;  // Tiled's y offset points down
    o << " <tileset firstgid=\"65\" name=\"goal\" tilewidth=\"" << kGoalSize << "\" tileheight=\"" << kGoalSize
      << "\" tilecount=\"1\" columns=\"1\">\n"
      << "  <tileoffset x=\"" << number(dx) << "\" y=\"" << number(dy) << "\"/>\n"
      << "  <image source=\"" << escape(src.value("goal", std::string("Goal_1.png"))) << "\" width=\"" << kGoalSize
      << "\" height=\"" << kGoalSize << "\"/>\n </tileset>\n";
    o << " <layer id=\"10\" name=\"Goal\" width=\"" << cols << "\" height=\"" << rows << "\">\n"
      << "  <data encoding=\"csv\">\n";
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            o << (row == r && col == c ? 65 : 0);
            if (row != rows - 1 || col != cols - 1) o << ",";
        }
        o << "\n";
    }
    o << "  </data>\n </layer>\n";
}

}  // namespace

bool buildLevel(const json& src, std::string& tmx, std::string& error) {
    if (!src.is_object() || !src.contains("begin") || !src.contains("end") || !src.contains("platforms") ||
        src["platforms"].empty()) {
        error = "a level needs \"begin\", \"end\" and at least one platform";
        return false;
    }
    try {
        const int extendW = src.value("extend", json::array({0, 0}))[0].get<int>();
        const int extendH = src.value("extend", json::array({0, 0}))[1].get<int>();
        const int cols = (kBaseWidth + extendW + kTile - 1) / kTile;
        const int rows = (kBaseHeight + extendH + kTile - 1) / kTile;
        const double mapH = rows * kTile;

        std::vector<Quad> quads;
        for (const json& p : src["platforms"]) {
            Quad q{p.at("x").get<double>(), p.at("y").get<double>(), p.at("w").get<double>(), p.at("h").get<double>(),
                   p.value("hRight", p.at("h").get<double>()), p.value("Wall", false), p.value("Climb", false),
                   p.value("CanDig", false),
                   p.value("CanMove", false)};
            if (q.w <= 0 || q.hl <= 0 || q.hr <= 0) {
                error = "a platform needs a positive width and height";
                return false;
            }
            quads.push_back(q);
        }
        // Tile layer: a cell shows a platform when its centre lies inside one.
        auto inside = [&](const Quad& q, double cx, double cy) {
            if (q.falling || cx < q.x || cx > q.x + q.w) return false;
            const double top = q.y + q.hl + (q.hr - q.hl) * (cx - q.x) / q.w;
            return cy >= q.y && cy <= top;
        };
        auto solidAt = [&](double cx, double cy) {
            return std::any_of(quads.begin(), quads.end(), [&](const Quad& q) { return inside(q, cx, cy); });
        };
        std::vector<int> cells(static_cast<size_t>(cols) * rows, 0);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const double cx = (c + 0.5) * kTile, cy = mapH - (r + 0.5) * kTile;
                for (const Quad& q : quads) {
                    if (!inside(q, cx, cy)) continue;
                    // Ends and tops look past the piece itself: where two
                    // pieces touch, the grass runs on without an edge.
                    const bool top = !solidAt(cx, cy + kTile);
                    const bool leftEnd = !solidAt(cx - kTile, cy), rightEnd = !solidAt(cx + kTile, cy);
                    cells[static_cast<size_t>(r) * cols + c] = 1 + tileFor(q, top, leftEnd, rightEnd);
                    break;
                }
            }
        }

        std::ostringstream o;
        o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\""
          << " width=\"" << cols << "\" height=\"" << rows << "\" tilewidth=\"" << kTile << "\" tileheight=\"" << kTile
          << "\" infinite=\"0\" nextlayerid=\"11\" nextobjectid=\"" << nextObjectId(src) << "\">\n";
        o << " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"32\" columns=\"8\">\n"
          << "  <image source=\"" << escape(src.value("tileset", std::string("Tileset.png")))
          << "\" width=\"512\" height=\"256\"/>\n </tileset>\n";
        writeBackdrop(o, src, cols, rows);
        writeGoal(o, src, cols, rows);
        o << " <layer id=\"1\" name=\"Ground\" width=\"" << cols << "\" height=\"" << rows << "\">\n"
          << "  <data encoding=\"csv\">\n";
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                o << cells[static_cast<size_t>(r) * cols + c];
                if (r != rows - 1 || c != cols - 1) o << ",";
            }
            o << "\n";
        }
        o << "  </data>\n </layer>\n";

        int nextId = 1, groupId = 2;
        auto point = [&](const char* name, const json& at) {
            o << "  <object id=\"" << nextId++ << "\" name=\"" << name << "\" x=\"" << number(at.at(0).get<double>())
              << "\" y=\"" << number(mapH - at.at(1).get<double>()) << "\">\n   <point/>\n  </object>\n";
        };
        o << " <objectgroup id=\"" << groupId++ << "\" name=\"Point\">\n";
        point("BeginPoint", src["begin"]);
        point("EndPoint", src["end"]);
        o << " </objectgroup>\n";

        for (const char* group : {"Platforms", "PlatformsCanDig"}) {
            o << " <objectgroup id=\"" << groupId++ << "\" name=\"" << group << "\">\n";
            int platformName = 0;
            for (const json& p : src["platforms"]) {
                ++platformName;
                if (p.value("group", std::string("Platforms")) != group) continue;
                const double x = p["x"], y = p["y"], w = p["w"], hl = p["h"];
                const double hr = p.value("hRight", hl);
                o << "  <object id=\"" << nextId++ << "\" name=\"" << platformName << "\" x=\"" << number(x)
                  << "\" y=\"" << number(mapH - y) << "\">\n"
                  << properties(p, {"x", "y", "w", "h", "hRight", "group"}, "   ")
                  << "   <polygon points=\"0,0 0," << number(-hl) << " " << number(w) << "," << number(-hr) << " "
                  << number(w) << ",0\"/>\n  </object>\n";
            }
            o << " </objectgroup>\n";
        }
        auto points = [&](const char* group, const char* key, const std::set<std::string>& floats,
                          const json& from) {
            o << " <objectgroup id=\"" << groupId++ << "\" name=\"" << group << "\">\n";
            if (from.contains(key)) {
                for (const json& e : from[key]) {
                    o << "  <object id=\"" << nextId++ << "\" x=\"" << number(e.at("x").get<double>()) << "\" y=\""
                      << number(mapH - e.at("y").get<double>()) << "\">\n"
                      << properties(e, {"x", "y"}, "   ", floats) << "   <point/>\n  </object>\n";
                }
            }
            o << " </objectgroup>\n";
        };
        points("EnemyPoint", "enemies", {}, src);
        points("Obstacle", "obstacles", {"Degree"}, src);
        if (src.contains("tutorial")) {
            // The game reads a step's "ActionPosY" top down from the base
            // height (1536 - value), unlike the object's own position.
            json steps = src["tutorial"];
            for (json& step : steps)
                if (step.contains("ActionPosY")) step["ActionPosY"] = kBaseHeight - step["ActionPosY"].get<double>();
            json withSteps = src;
            withSteps["tutorial"] = steps;
            points("TutorialPoint", "tutorial", {}, withSteps);
        }

        json global = src.value("global", json::object());
        global["ExtendWidth"] = extendW;
        global["ExtendHeight"] = extendH;
        o << " <objectgroup id=\"" << groupId++ << "\" name=\"GlobalProperties\">\n";
        std::string props;
        for (const auto& [key, value] : global.items())
            props += "   <property name=\"" + escape(key) + "\" type=\"int\" value=\"" + valueText(value, "int") + "\"/>\n";
        o << "  <properties>\n" << props << "  </properties>\n </objectgroup>\n</map>\n";
        tmx = o.str();
        return true;
    } catch (const json::exception& e) {
        error = std::string("malformed level source: ") + e.what();
        return false;
    }
}

}  // namespace assets
