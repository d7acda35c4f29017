/*
 * Draws the picture behind each world outline of the catalogue, traces its opaque edge and writes
 * the results as polygon objects in a Tiled map. writeWorldMap gets each image from the render
 * callback, passes it to outlineOf and gathers the XML in memory. The target file is opened after
 * the last outline has succeeded, so a bad entry returns false with a message and leaves an
 * existing file as it was.
 */
#include "WorldMapWriter.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace assets {

namespace {

constexpr int kMapWidth = 2048;
constexpr int kMapHeight = 1536;
constexpr int kTile = 64;
constexpr int kRays = 48;
// Alpha runs to 255, so pixels less than about half opaque do not push the outline outwards.
constexpr uint8_t kOpaque = 128;

struct Point {
    double x, y;  // pixels of the picture, y down, from its centre
};

// The farthest opaque pixel along each ray from the picture's centre.
std::vector<Point> outlineOf(const Rgba& image) {
    std::vector<Point> points;
    const double cx = image.width / 2.0, cy = image.height / 2.0;
    const double reach = std::hypot(cx, cy);
    for (int i = 0; i < kRays; ++i) {
        // Counter-clockwise on screen (y up), starting to the right.
        const double angle = 2 * M_PI * i / kRays;
        const double dx = std::cos(angle), dy = -std::sin(angle);
        double best = 2.0;  // a sliver of island even where a ray finds nothing
        // The walk goes on past transparent pixels, so gaps are spanned and the last opaque hit
        // wins. Half-pixel steps keep it from jumping over pixels along the axes.
        for (double r = 0; r < reach; r += 0.5) {
            const int px = static_cast<int>(cx + dx * r), py = static_cast<int>(cy + dy * r);
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) break;
            // Alpha is the fourth byte of a pixel. The cast makes the offset a size_t before it is
            // multiplied.
            if (image.pixels[(static_cast<size_t>(py) * image.width + px) * 4 + 3] >= kOpaque) best = r;
        }
        points.push_back({dx * best, dy * best});
    }
    return points;
}

std::string fixed(double v) {
    std::ostringstream s;
    s.precision(1);
    // With std::fixed the precision counts decimals, not significant digits: 12.34 becomes 12.3.
    s << std::fixed << v;
    return s.str();
}

}  // namespace

bool writeWorldMap(const Catalogue& catalogue, const FrameRenderer& render, const std::string& root,
                   std::string& error) {
    const nlohmann::json& spec = catalogue.worldMap;
    const std::string file = spec.value("file", std::string());
    if (file.empty()) {
        error = "worldMap: no \"file\"";
        return false;
    }
    std::ostringstream tmx;
    tmx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << kMapWidth / kTile << "\" height=\"" << kMapHeight / kTile << "\" tilewidth=\"" << kTile
        << "\" tileheight=\"" << kTile << "\" infinite=\"0\" nextlayerid=\"10\" nextobjectid=\"10\">\n";
    int objectId = 1, groupId = 1;
    for (const nlohmann::json& world : spec.value("outlines", nlohmann::json::array())) {
        const std::string group = world.value("group", std::string());
        const std::string frame = world.value("frame", std::string());
        const Item* item = catalogue.findFrame(frame);
        if (group.empty() || !item) {
            error = "worldMap: outline of '" + group + "' names no frame of the catalogue ('" + frame + "')";
            return false;
        }
        Rgba image;
        if (!render(*item, image)) {
            error = "worldMap: cannot draw " + frame;
            return false;
        }
        // The picture's centre on the map, in map pixels (file y down).
        const nlohmann::json at = world.value("at", nlohmann::json::array());
        const double scale = world.value("scale", 1.0);
        // A missing "at" was read as an empty array, so this test catches it along with one of the
        // wrong length.
        if (at.size() != 2) {
            error = "worldMap: outline of '" + group + "' has no \"at\"";
            return false;
        }
        const double x = at[0].get<double>() * kMapHeight;
        // The catalogue counts upwards from the bottom in fractions of the height, the file
        // downwards in pixels: 0.25 becomes 1536 - 384 = 1152.
        const double y = kMapHeight - at[1].get<double>() * kMapHeight;
        tmx << " <objectgroup id=\"" << groupId++ << "\" name=\"" << group << "\">\n"
            << "  <object id=\"" << objectId++ << "\" x=\"" << fixed(x) << "\" y=\"" << fixed(y) << "\">\n"
            << "   <polygon points=\"";
        const std::vector<Point> outline = outlineOf(image);
        for (size_t i = 0; i < outline.size(); ++i) {
            // Polygon points are relative to their object, so they are scaled but not moved to x
            // and y.
            tmx << (i ? " " : "") << fixed(outline[i].x * scale) << "," << fixed(outline[i].y * scale);
        }
        tmx << "\"/>\n  </object>\n </objectgroup>\n";
    }
    tmx << "</map>\n";
    const std::string target = root + "/" + file;
    makeParentDirs(target);
    std::ofstream out(target);
    out << tmx.str();
    // A failed open ends here too, since the stream is then already in a failed state.
    if (!out) {
        error = "cannot write " + target;
        return false;
    }
    return true;
}

}  // namespace assets
