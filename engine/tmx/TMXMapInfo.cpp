/*
 * Parsing resets the map, lets TMXMapParser fill the fields, then builds an index of tilesets
 * ordered by first gid. Gid lookups binary-search that index, so they depend on the tilesets
 * staying unchanged after a parse. Path folding is independent of any map, and the parser uses it
 * for tileset and image names.
 */
#include "engine/tmx/TMXMapInfo.h"

#include <algorithm>

#include "engine/tmx/TMXMapParser.h"

namespace engine {

bool TMXTilesetInfo::containsGID(uint32_t gid) const {
    uint32_t tile = gid & ~TMX_TILE_FLAGS_MASK;
    // The widened subtraction keeps the comparison with the int count signed. With firstGid 5 and
    // tileCount 4, tiles 5 to 8 match.
    return tile >= firstGid && static_cast<long long>(tile) - firstGid < tileCount;
}

bool TMXTilesetInfo::getRectForGID(uint32_t gid, Rect& rect) const {
    // A set without columns has no grid, and the divisions below need a nonzero divisor. `rect` is
    // left untouched on failure.
    if (!containsGID(gid) || columns <= 0) return false;
    long long local = static_cast<long long>(gid & ~TMX_TILE_FLAGS_MASK) - firstGid;
    long long column = local % columns;
    long long row = local / columns;
    // For 32-pixel tiles, margin 1, spacing 2, 4 columns and firstGid 1, gid 7 is local 6: column
    // 2, row 1, so x = 69 and y = 35.
    double x = margin + column * (static_cast<double>(tileSize.width) + spacing);
    double y = margin + row * (static_cast<double>(tileSize.height) + spacing);
    rect = Rect(static_cast<float>(x), static_cast<float>(y), tileSize.width, tileSize.height);
    return true;
}

bool TMXMapInfo::parseXML(const std::string& xml, const std::string& resourcePath, const FileReader& reader,
                          const std::string& fileName) {
    *this = TMXMapInfo();
    return finishParse(TMXMapParser::parse(*this, xml, resourcePath, reader, fileName));
}

bool TMXMapInfo::parseXMLInPlace(char* xml, size_t size, const std::string& resourcePath, const FileReader& reader,
                                 const std::string& fileName) {
    *this = TMXMapInfo();
    return finishParse(TMXMapParser::parseInPlace(*this, xml, size, resourcePath, reader, fileName));
}

bool TMXMapInfo::finishParse(bool parsed) {
    // Appends without clearing, so it relies on the reset both callers do first.
    for (size_t i = 0; i < _tilesets.size(); ++i) _tilesetsByFirstGid.push_back(i);
    // Stable: of two sets with the same first gid, the later one in the file answers.
    std::stable_sort(_tilesetsByFirstGid.begin(), _tilesetsByFirstGid.end(),
                     [this](size_t a, size_t b) { return _tilesets[a].firstGid < _tilesets[b].firstGid; });
    return parsed;
}

const TMXTilesetInfo* TMXMapInfo::getTilesetForGID(uint32_t gid) const {
    uint32_t tile = gid & ~TMX_TILE_FLAGS_MASK;
    // The last set whose first gid is not above the tile.
    auto after = std::upper_bound(_tilesetsByFirstGid.begin(), _tilesetsByFirstGid.end(), tile,
                                  [this](uint32_t t, size_t i) { return t < _tilesets[i].firstGid; });
    // Gid 0, the empty cell, ends here because the parser accepts only first gids from 1.
    if (after == _tilesetsByFirstGid.begin()) return nullptr;
    const TMXTilesetInfo& tileset = _tilesets[*(after - 1)];
    // Gids may fall in a gap after the set's last tile. The pointer goes stale at the next parse.
    return tileset.containsGID(tile) ? &tileset : nullptr;
}

std::string TMXMapInfo::resolvePath(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/') return "";
    std::string joined = folder.empty() ? name : folder + "/" + name;
    bool rooted = joined[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string part = joined.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Nothing is left to climb out of: "maps" with "../../a.png" fails, while "../a.png"
            // gives "a.png".
            if (parts.empty()) return "";
            parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string result = rooted ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += '/';
        result += parts[i];
    }
    // A bare root names no file, so it answers like a failure.
    return result == "/" ? "" : result;
}

}  // namespace engine
