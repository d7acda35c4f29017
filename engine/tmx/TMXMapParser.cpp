#include "engine/tmx/TMXMapParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tmx/TMXTileData.h"

namespace engine {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether a text is exactly `literal`, compared in place: a map has thousands
// of element, attribute and type names, and a library call for each would
// cost more than the comparison itself.
inline bool is(const char* text, const char* literal) {
    while (*literal != '\0' && *text == *literal) ++text, ++literal;
    return *text == *literal;
}

// Whole-text decimal integer within [lo, hi]; surrounding blanks allowed.
bool parseInteger(const char* text, long long lo, long long hi, long long& out) {
    while (isBlank(*text)) ++text;
    if (*text == '\0') return false;
    // Most are short: read in place exactly as strtoll would, anything else by strtoll.
    {
        const char* digit = text + (*text == '-' || *text == '+');
        long long value = 0;
        int digits = 0;
        while (*digit >= '0' && *digit <= '9' && digits < 18) value = value * 10 + (*digit++ - '0'), ++digits;
        const char* rest = digit;
        while (isBlank(*rest)) ++rest;
        if (digits > 0 && *rest == '\0' && !(*digit >= '0' && *digit <= '9')) {
            if (*text == '-') value = -value;
            if (value < lo || value > hi) return false;
            out = value;
            return true;
        }
    }
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    while (isBlank(*end)) ++end;
    if (*end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

// Whole-text finite decimal number within +-TMXLimits::kMaxCoordinate.
bool parseNumber(const char* text, double& out) {
    while (isBlank(*text)) ++text;
    if (*text == '\0') return false;
    // Most map numbers are short whole numbers: read exactly as strtod would.
    {
        const char* digit = text + (*text == '-' || *text == '+');
        long long whole = 0;
        int digits = 0;
        while (*digit >= '0' && *digit <= '9' && digits < 15) whole = whole * 10 + (*digit++ - '0'), ++digits;
        const char* rest = digit;
        while (isBlank(*rest)) ++rest;
        if (digits > 0 && *rest == '\0' && !(*digit >= '0' && *digit <= '9')) {
            const double value = *text == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
            if (std::fabs(value) > TMXLimits::kMaxCoordinate) return false;
            out = value;
            return true;
        }
    }
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text) return false;
    while (isBlank(*end)) ++end;
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > TMXLimits::kMaxCoordinate) return false;
    out = value;
    return true;
}

// parseNumber on the characters [begin, end), which hold no blanks. Short
// texts (every real coordinate) are copied to the stack, not the heap.
bool parseNumberIn(const char* begin, const char* end, double& out) {
    // A short whole number (nearly every coordinate) is read in place, as parseNumber reads it.
    const char* digit = begin + (begin != end && (*begin == '-' || *begin == '+'));
    if (digit != end && end - digit < 15) {
        long long whole = 0;
        const char* cursor = digit;
        while (cursor != end && *cursor >= '0' && *cursor <= '9') whole = whole * 10 + (*cursor++ - '0');
        if (cursor == end) {
            const double value = *begin == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
            if (std::fabs(value) > TMXLimits::kMaxCoordinate) return false;
            out = value;
            return true;
        }
    }
    const size_t size = static_cast<size_t>(end - begin);
    char buffer[64];
    if (size < sizeof buffer) {
        std::memcpy(buffer, begin, size);
        buffer[size] = '\0';
        return parseNumber(buffer, out);
    }
    return parseNumber(std::string(begin, end).c_str(), out);
}

// Tiled writes "#AARRGGBB" or "#RRGGBB"; an empty text means "no colour".
bool isColorText(const char* text) {
    const size_t size = std::strlen(text);
    if (size == 0) return true;
    size_t start = text[0] == '#' ? 1 : 0;
    size_t digits = size - start;
    if (digits != 6 && digits != 8) return false;
    for (size_t i = start; i < size; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// Walks one map document and fills a TMXMapInfo. Problems are logged with
// the map's name; after kMaxLoggedProblems of them the rest are only counted,
// so a file with a million bad objects cannot flood the log.
class TMXMapParser::Walker {
public:
    Walker(TMXMapInfo& map, const TMXMapInfo::FileReader& reader, const std::string& fileName)
        : _map(map), _reader(reader), _fileName(fileName.empty() ? "(text)" : fileName) {}

    ~Walker() {
        if (_problems > TMXLimits::kMaxLoggedProblems) {
            engine::log("TMX %s: %d more problems not shown", _fileName.c_str(),
                        _problems - TMXLimits::kMaxLoggedProblems);
        }
    }

    bool parse(const std::string& xml, const std::string& resourcePath) {
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
        if (!result) {
            problem("not valid XML (%s at byte %lld)", result.description(), static_cast<long long>(result.offset));
            return false;
        }
        pugi::xml_node root = document.child("map");
        if (!root) {
            problem("no <map> element");
            return false;
        }
        if (!readMapHeader(root)) {
            _map = TMXMapInfo();
            return false;
        }
        readProperties(root, _map._properties, 0);
        _infinite = root.attribute("infinite").as_int() != 0;
        if (_infinite) problem("infinite maps are not supported: tile layers skipped");
        readChildren(root, resourcePath, 0);
        return true;
    }

    int problems() const { return _problems; }

private:
    void problem(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (++_problems > TMXLimits::kMaxLoggedProblems) return;
        char buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        engine::log("TMX %s: %s", _fileName.c_str(), buffer);
    }

    // An attribute that must be an integer in [lo, hi]; `fallback` when absent.
    bool intAttribute(pugi::xml_node node, const char* name, long long lo, long long hi, long long fallback,
                      long long& out) {
        return intValue(node, node.attribute(name), lo, hi, fallback, out);
    }

    bool intValue(pugi::xml_node node, pugi::xml_attribute attribute, long long lo, long long hi, long long fallback,
                  long long& out) {
        if (!attribute) {
            out = fallback;
            return true;
        }
        if (parseInteger(attribute.value(), lo, hi, out)) return true;
        problem("<%s> attribute %s=\"%.40s\" is not a whole number in %lld..%lld", node.name(), attribute.name(),
                attribute.value(), lo, hi);
        return false;
    }

    // A number attribute; a bad one is logged and reads as `fallback`.
    double numberAttribute(pugi::xml_node node, const char* name, double fallback = 0.0) {
        return numberValue(node, node.attribute(name), fallback);
    }

    double numberValue(pugi::xml_node node, pugi::xml_attribute attribute, double fallback = 0.0) {
        if (!attribute) return fallback;
        double value = 0.0;
        if (parseNumber(attribute.value(), value)) return value;
        problem("<%s> attribute %s=\"%.40s\" is not a usable number", node.name(), attribute.name(),
                attribute.value());
        return fallback;
    }

    bool readMapHeader(pugi::xml_node root) {
        std::string orientation = root.attribute("orientation").as_string("orthogonal");
        if (orientation == "isometric") {
            _map._orientation = TMXOrientation::ISOMETRIC;
        } else if (orientation == "staggered") {
            _map._orientation = TMXOrientation::STAGGERED;
        } else if (orientation == "hexagonal") {
            _map._orientation = TMXOrientation::HEXAGONAL;
        } else if (orientation != "orthogonal") {
            problem("unknown orientation \"%.40s\", read as orthogonal", orientation.c_str());
        }
        if (_map._orientation != TMXOrientation::ORTHOGONAL) {
            problem("orientation \"%s\" is drawn as orthogonal", orientation.c_str());
        }
        for (const char* name : {"width", "height", "tilewidth", "tileheight"}) {
            if (!root.attribute(name)) {
                problem("<map> has no %s", name);
                return false;
            }
        }
        long long width = 0, height = 0, tileWidth = 0, tileHeight = 0;
        if (!intAttribute(root, "width", 0, TMXLimits::kMaxMapSide, 0, width) ||
            !intAttribute(root, "height", 0, TMXLimits::kMaxMapSide, 0, height) ||
            !intAttribute(root, "tilewidth", 1, TMXLimits::kMaxTileSide, 0, tileWidth) ||
            !intAttribute(root, "tileheight", 1, TMXLimits::kMaxTileSide, 0, tileHeight)) {
            return false;
        }
        if (width * height > TMXLimits::kMaxMapTiles) {
            problem("map of %lld x %lld tiles is larger than %lld tiles", width, height, TMXLimits::kMaxMapTiles);
            return false;
        }
        _map._mapSize = Size(static_cast<float>(width), static_cast<float>(height));
        _map._tileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));
        _mapPixelHeight = static_cast<double>(height * tileHeight);
        return true;
    }

    void readChildren(pugi::xml_node parent, const std::string& resourcePath, int depth) {
        for (pugi::xml_node child : parent.children()) {
            const char* kind = child.name();
            if (std::strcmp(kind, "tileset") == 0) {
                readTileset(child, resourcePath);
            } else if (std::strcmp(kind, "layer") == 0) {
                readLayer(child);
            } else if (std::strcmp(kind, "objectgroup") == 0) {
                readObjectGroup(child);
            } else if (std::strcmp(kind, "imagelayer") == 0) {
                problem("image layer \"%.40s\" is not supported: not drawn", child.attribute("name").as_string());
            } else if (std::strcmp(kind, "group") == 0) {
                // Layer groups only organise the editor's view: their layers are
                // read as if they stood in the map itself.
                if (depth + 1 >= TMXLimits::kMaxGroupDepth) {
                    problem("layer groups nested deeper than %d skipped", TMXLimits::kMaxGroupDepth);
                } else {
                    readChildren(child, resourcePath, depth + 1);
                }
            }
        }
    }

    // ---- properties

    // Properties go into a dictionary (maps, layers, tilesets, groups, class
    // members) or into an object's short list; a name written again keeps
    // its first place and takes the later value in both.
    using PropertyList = std::vector<std::pair<std::string, Value>>;

    static void put(ValueMap& out, const char* name, Value value) {
        out.insert_or_assign(std::string(name), std::move(value));
    }

    // An object has a handful of properties: a scan finds a repeated name
    // quicker than a hash. A hostile object with thousands gets an index.
    struct ListWriter {
        PropertyList& list;
        std::unordered_map<std::string, size_t> index;

        void put(const char* name, Value value) {
            constexpr size_t kScanned = 16;
            if (list.size() < kScanned) {
                for (auto& [key, old] : list) {
                    if (key == name) {
                        old = std::move(value);
                        return;
                    }
                }
            } else {
                if (index.empty()) {
                    for (size_t i = 0; i < list.size(); ++i) index.emplace(list[i].first, i);
                }
                auto [it, added] = index.try_emplace(name, list.size());
                if (!added) {
                    list[it->second].second = std::move(value);
                    return;
                }
            }
            list.emplace_back(std::string(name), std::move(value));
        }
    };

    template <typename Out>
    void readProperties(pugi::xml_node owner, Out& out, int depth) {
        readPropertyList(owner.child("properties"), out, depth);
    }

    template <typename Out>
    void readPropertyList(pugi::xml_node properties, Out& out, int depth) {
        for (pugi::xml_node property = properties.first_child(); property; property = property.next_sibling()) {
            if (!is(property.name(), "property")) continue;
            // One pass over the attributes; the first of a name counts.
            pugi::xml_attribute name, type, value;
            bool hasName = false, hasType = false, hasValue = false;
            for (pugi::xml_attribute attribute = property.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                const char* key = attribute.name();
                if (!hasName && is(key, "name")) name = attribute, hasName = true;
                else if (!hasType && is(key, "type")) type = attribute, hasType = true;
                else if (!hasValue && is(key, "value")) value = attribute, hasValue = true;
            }
            const char* nameText = hasName ? name.value() : "";
            if (nameText[0] == '\0') {
                problem("a property without a name skipped");
                continue;
            }
            if (_properties == TMXLimits::kMaxProperties) {
                problem("more than %zu properties, the rest skipped", TMXLimits::kMaxProperties);
                return;
            }
            ++_properties;
            // Multi-line strings are written as the element's text instead of an attribute.
            const char* text = hasValue ? value.value() : property.child_value();
            put(out, nameText, readPropertyValue(property, nameText, hasType ? type.value() : "string", text, depth));
        }
    }

    static void put(ListWriter& out, const char* name, Value value) { out.put(name, std::move(value)); }

    // Texts are compared in place: a map has thousands of properties, and a
    // copy of each type and value text would cost more than reading them.
    Value readPropertyValue(pugi::xml_node property, const char* name, const char* type, const char* text,
                            int depth) {
        const bool empty = text[0] == '\0';
        if (is(type, "string") || is(type, "file")) return Value(std::string(text));
        if (is(type, "int") || is(type, "object")) {
            long long value = 0;
            if (empty || parseInteger(text, INT32_MIN, INT32_MAX, value)) {
                return Value(static_cast<int>(value));
            }
            problem("property %s=\"%.40s\" is not an int, read as 0", name, text);
            return Value(0);
        }
        if (is(type, "float")) {
            double value = 0.0;
            if (empty || parseNumber(text, value)) return Value(static_cast<float>(value));
            problem("property %s=\"%.40s\" is not a usable float, read as 0", name, text);
            return Value(0.0f);
        }
        if (is(type, "bool")) {
            if (is(text, "true") || is(text, "1")) return Value(true);
            if (is(text, "false") || is(text, "0") || empty) return Value(false);
            // The game's rule for texts: anything but "0" and "false" is true.
            problem("property %s=\"%.40s\" is not true or false, read as true", name, text);
            return Value(true);
        }
        if (is(type, "color")) {
            if (isColorText(text)) return Value(std::string(text));
            problem("property %s=\"%.40s\" is not a colour, read as none", name, text);
            return Value(std::string());
        }
        if (is(type, "class")) {
            ValueMap members;
            if (depth + 1 >= TMXLimits::kMaxPropertyDepth) {
                problem("property %s nests deeper than %d, members skipped", name, TMXLimits::kMaxPropertyDepth);
            } else {
                readProperties(property, members, depth + 1);
            }
            return Value(std::move(members));
        }
        problem("property %s has unknown type \"%.40s\", read as text", name, type);
        return Value(std::string(text));
    }

    // ---- tilesets

    void readTileset(pugi::xml_node node, const std::string& resourcePath) {
        if (static_cast<int>(_map._tilesets.size()) >= TMXLimits::kMaxTilesets) {
            problem("more than %d tilesets, the rest skipped", TMXLimits::kMaxTilesets);
            return;
        }
        long long firstGid = 0;
        if (!node.attribute("firstgid")) {
            problem("a tileset without firstgid skipped");
            return;
        }
        if (!intAttribute(node, "firstgid", 1, ~TMX_TILE_FLAGS_MASK, 1, firstGid)) return;

        TMXTilesetInfo tileset;
        tileset.firstGid = static_cast<uint32_t>(firstGid);
        pugi::xml_attribute source = node.attribute("source");
        if (!source) {
            if (readTilesetBody(node, resourcePath, tileset)) _map._tilesets.push_back(std::move(tileset));
            return;
        }
        std::string path = TMXMapInfo::resolvePath(resourcePath, source.value());
        if (path.empty()) {
            problem("tileset file \"%.80s\" lies outside the resource folder, skipped", source.value());
            return;
        }
        std::string contents;
        if (!_reader || !_reader(path, contents)) {
            problem("cannot read tileset file %s", path.c_str());
            return;
        }
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_buffer(contents.data(), contents.size());
        if (!result) {
            problem("tileset file %s is not valid XML (%s)", path.c_str(), result.description());
            return;
        }
        pugi::xml_node root = document.child("tileset");
        if (!root) {
            problem("tileset file %s has no <tileset> element", path.c_str());
            return;
        }
        // A tileset file is read on its own: it cannot lead to further files.
        if (root.attribute("source")) {
            problem("tileset file %s names another tileset file, skipped", path.c_str());
            return;
        }
        if (readTilesetBody(root, folderOf(path), tileset)) _map._tilesets.push_back(std::move(tileset));
    }

    bool readTilesetBody(pugi::xml_node node, const std::string& folder, TMXTilesetInfo& tileset) {
        tileset.name = node.attribute("name").as_string();
        if (!node.attribute("tilewidth") || !node.attribute("tileheight")) {
            problem("tileset \"%.40s\" has no tile size, skipped", tileset.name.c_str());
            return false;
        }
        long long tileWidth = 0, tileHeight = 0, spacing = 0, margin = 0, tileCount = 0, columns = 0;
        if (!intAttribute(node, "tilewidth", 1, TMXLimits::kMaxTileSide, 0, tileWidth) ||
            !intAttribute(node, "tileheight", 1, TMXLimits::kMaxTileSide, 0, tileHeight) ||
            !intAttribute(node, "spacing", 0, TMXLimits::kMaxTileSide, 0, spacing) ||
            !intAttribute(node, "margin", 0, TMXLimits::kMaxTileSide, 0, margin) ||
            !intAttribute(node, "tilecount", 0, TMXLimits::kMaxMapTiles, 0, tileCount) ||
            !intAttribute(node, "columns", 0, TMXLimits::kMaxMapTiles, 0, columns)) {
            problem("tileset \"%.40s\" skipped", tileset.name.c_str());
            return false;
        }
        tileset.tileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));
        tileset.spacing = static_cast<int>(spacing);
        tileset.margin = static_cast<int>(margin);

        pugi::xml_node image = node.child("image");
        long long imageWidth = 0, imageHeight = 0;
        if (image) {
            std::string source = TMXMapInfo::resolvePath(folder, image.attribute("source").as_string());
            if (source.empty()) {
                problem("tileset \"%.40s\": image \"%.80s\" is missing or outside the resource folder",
                        tileset.name.c_str(), image.attribute("source").as_string());
            }
            tileset.imageSource = source;
            if (!intAttribute(image, "width", 0, 1LL << 20, 0, imageWidth) ||
                !intAttribute(image, "height", 0, 1LL << 20, 0, imageHeight)) {
                imageWidth = imageHeight = 0;
            }
            tileset.imageSize = Size(static_cast<float>(imageWidth), static_cast<float>(imageHeight));
        } else if (node.child("tile").child("image")) {
            problem("tileset \"%.40s\" of separate tile images is not supported: its tiles are not drawn",
                    tileset.name.c_str());
        }
        // Older files give only the image size; the grid follows from it.
        if (columns == 0 && imageWidth > 0) {
            columns = std::max(0LL, (imageWidth - 2 * margin + spacing) / (tileWidth + spacing));
        }
        if (tileCount == 0 && columns > 0 && imageHeight > 0) {
            long long rows = std::max(0LL, (imageHeight - 2 * margin + spacing) / (tileHeight + spacing));
            tileCount = std::min(columns * rows, TMXLimits::kMaxMapTiles);
        }
        tileset.columns = static_cast<int>(columns);
        tileset.tileCount = static_cast<int>(tileCount);

        pugi::xml_node offset = node.child("tileoffset");
        if (offset) tileset.tileOffset = Vec2(static_cast<float>(numberAttribute(offset, "x")),
                                              -static_cast<float>(numberAttribute(offset, "y")));
        readProperties(node, tileset.properties, 0);
        return true;
    }

    // ---- tile layers

    void readLayer(pugi::xml_node node) {
        if (_infinite) return;
        TMXLayerInfo layer;
        layer.name = node.attribute("name").as_string();
        if (_map._layers.size() == TMXLimits::kMaxLayers) {
            problem("more than %zu tile layers, layer \"%.40s\" skipped", TMXLimits::kMaxLayers, layer.name.c_str());
            return;
        }
        long long width = 0, height = 0;
        if (!intAttribute(node, "width", 0, TMXLimits::kMaxMapSide, static_cast<long long>(_map._mapSize.width),
                          width) ||
            !intAttribute(node, "height", 0, TMXLimits::kMaxMapSide, static_cast<long long>(_map._mapSize.height),
                          height)) {
            problem("layer \"%.40s\" skipped", layer.name.c_str());
            return;
        }
        long long tiles = width * height;
        if (tiles > TMXLimits::kMaxMapTiles || _totalTiles + tiles > TMXLimits::kMaxTotalTiles) {
            problem("layer \"%.40s\" of %lld tiles exceeds the map's tile budget, skipped", layer.name.c_str(), tiles);
            return;
        }
        layer.width = static_cast<int>(width);
        layer.height = static_cast<int>(height);
        layer.visible = node.attribute("visible").as_int(1) != 0;
        double opacity = numberAttribute(node, "opacity", 1.0);
        layer.opacity = static_cast<float>(std::fmin(1.0, std::fmax(0.0, opacity)));
        layer.offset = Vec2(static_cast<float>(numberAttribute(node, "offsetx")),
                            -static_cast<float>(numberAttribute(node, "offsety")));
        readProperties(node, layer.properties, 0);

        // Charged before decoding: a layer that fails still costs the work of
        // trying, so many broken layers cannot add up to unbounded work.
        _totalTiles += tiles;
        std::string error;
        if (!readLayerData(node.child("data"), static_cast<size_t>(tiles), layer.gids, error)) {
            problem("layer \"%.40s\" skipped: %s", layer.name.c_str(), error.c_str());
            return;
        }
        _map._layers.push_back(std::move(layer));
    }

    bool readLayerData(pugi::xml_node data, size_t tiles, std::vector<uint32_t>& gids, std::string& error) {
        if (!data) {
            error = "no <data> element";
            return false;
        }
        if (data.child("chunk")) {
            error = "chunked data (infinite maps) is not supported";
            return false;
        }
        std::string encoding = data.attribute("encoding").as_string();
        std::string compression = data.attribute("compression").as_string();
        if (encoding.empty()) {
            if (!compression.empty()) {
                error = "compression without base64 encoding";
                return false;
            }
            return readTileElements(data, tiles, gids, error);
        }
        if (encoding == "csv") {
            if (!compression.empty()) {
                error = "compressed csv data";
                return false;
            }
            return tmxdata::decodeCsv(data.child_value(), tiles, gids, error);
        }
        if (encoding != "base64") {
            error = "unknown encoding \"" + encoding.substr(0, 40) + "\"";
            return false;
        }
        tmxdata::Compression kind = tmxdata::Compression::NONE;
        if (compression == "zlib") {
            kind = tmxdata::Compression::ZLIB;
        } else if (compression == "gzip") {
            kind = tmxdata::Compression::GZIP;
        } else if (!compression.empty()) {
            error = "unsupported compression \"" + compression.substr(0, 40) + "\"";
            return false;
        }
        return tmxdata::decodeBinary(data.child_value(), kind, tiles, gids, error);
    }

    bool readTileElements(pugi::xml_node data, size_t tiles, std::vector<uint32_t>& gids, std::string& error) {
        gids.clear();
        gids.reserve(tiles);
        for (pugi::xml_node tile : data.children("tile")) {
            if (gids.size() == tiles) {
                error = "more than " + std::to_string(tiles) + " <tile> elements";
                gids.clear();
                return false;
            }
            long long gid = 0;
            pugi::xml_attribute attribute = tile.attribute("gid");
            if (attribute && !parseInteger(attribute.value(), 0, UINT32_MAX, gid)) {
                error = "a <tile> gid is not a tile number";
                gids.clear();
                return false;
            }
            gids.push_back(static_cast<uint32_t>(gid));
        }
        if (gids.size() != tiles) {
            error = std::to_string(gids.size()) + " <tile> elements, expected " + std::to_string(tiles);
            gids.clear();
            return false;
        }
        return true;
    }

    // ---- object groups

    void readObjectGroup(pugi::xml_node node) {
        if (_map._objectGroups.size() == TMXLimits::kMaxObjectGroups) {
            problem("more than %zu object groups, group \"%.40s\" skipped", TMXLimits::kMaxObjectGroups,
                    node.attribute("name").as_string());
            return;
        }
        TMXObjectGroup* group = TMXObjectGroup::create();
        group->setGroupName(node.attribute("name").as_string());
        group->setPositionOffset(Vec2(static_cast<float>(numberAttribute(node, "offsetx")),
                                      -static_cast<float>(numberAttribute(node, "offsety"))));
        readProperties(node, group->getProperties(), 0);
        std::vector<TMXObjectInfo>& list = group->getObjectInfos();
        list.reserve(std::min(countChildren(node, "object"), TMXLimits::kMaxObjects - _objects));
        for (pugi::xml_node object = node.first_child(); object; object = object.next_sibling()) {
            if (!is(object.name(), "object")) continue;
            if (_objects == TMXLimits::kMaxObjects) {
                problem("more than %zu objects, the rest of group \"%.40s\" skipped", TMXLimits::kMaxObjects,
                        group->getGroupName().c_str());
                break;
            }
            ++_objects;
            list.emplace_back();
            readObject(object, group->getGroupName(), list.back());
        }
        _map._objectGroups.pushBack(group);
    }

    // The names an object's own fields take.
    static bool isFieldName(const std::string& key) {
        switch (key.size()) {
            case 1: return key[0] == 'x' || key[0] == 'y';
            case 2: return key == "id";
            case 3: return key == "gid";
            case 4: return key == "name" || key == "type";
            case 5: return key == "width";
            case 6: return key == "height" || key == "points";
            case 8: return key == "rotation";
            case 14: return key == "polylinePoints";
            default: return false;
        }
    }

    // The children of `parent` named `name`.
    static size_t countChildren(pugi::xml_node parent, const char* name) {
        size_t count = 0;
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            count += is(child.name(), name) ? 1 : 0;
        }
        return count;
    }

    // The attributes of <object> that the loader reads.
    enum ObjectAttribute { ID, NAME, TYPE, CLASS, TEMPLATE, X, Y, WIDTH, HEIGHT, ROTATION, GID, OTHER };

    static ObjectAttribute objectAttributeOf(const char* key) {
        switch (key[0]) {
            case 'i': return is(key, "id") ? ID : OTHER;
            case 'n': return is(key, "name") ? NAME : OTHER;
            case 't': return is(key, "type") ? TYPE : is(key, "template") ? TEMPLATE : OTHER;
            case 'c': return is(key, "class") ? CLASS : OTHER;
            case 'x': return key[1] == '\0' ? X : OTHER;
            case 'y': return key[1] == '\0' ? Y : OTHER;
            case 'w': return is(key, "width") ? WIDTH : OTHER;
            case 'h': return is(key, "height") ? HEIGHT : OTHER;
            case 'r': return is(key, "rotation") ? ROTATION : OTHER;
            case 'g': return is(key, "gid") ? GID : OTHER;
            default: return OTHER;
        }
    }

    void readObject(pugi::xml_node node, const std::string& groupName, TMXObjectInfo& object) {
        // One pass over the attributes and one over the children; the first
        // of a name counts, as in a lookup by name.
        // Held as optionals: an empty pugixml handle is a library call to make.
        std::optional<pugi::xml_attribute> attributes[OTHER + 1];
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            std::optional<pugi::xml_attribute>& slot = attributes[objectAttributeOf(attribute.name())];
            if (!slot) slot = attribute;
        }
        auto has = [&attributes](ObjectAttribute key) { return attributes[key].has_value(); };
        auto text = [&attributes](ObjectAttribute key) { return attributes[key] ? attributes[key]->value() : ""; };
        auto number = [&](ObjectAttribute key) { return attributes[key] ? numberValue(node, *attributes[key]) : 0.0; };
        pugi::xml_node properties, point, polygon, polyline;
        bool hasProperties = false, hasPoint = false, hasPolygon = false, hasPolyline = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            const char* key = child.name();
            if (key[0] != 'p' || child.type() != pugi::node_element) continue;
            if (!hasProperties && is(key, "properties")) properties = child, hasProperties = true;
            else if (!hasPoint && is(key, "point")) point = child, hasPoint = true;
            else if (!hasPolygon && is(key, "polygon")) polygon = child, hasPolygon = true;
            else if (!hasPolyline && is(key, "polyline")) polyline = child, hasPolyline = true;
        }

        if (hasProperties) {
            object.properties.reserve(
                std::min(countChildren(properties, "property"), TMXLimits::kMaxProperties - _properties));
            ListWriter writer{object.properties, {}};
            readPropertyList(properties, writer, 0);
        }
        // A field takes the place of a custom property of its name.
        bool named = false;
        for (const auto& property : object.properties) named = named || isFieldName(property.first);
        auto claim = [&](const char* key, bool logged = true) {
            if (!named) return;
            for (auto it = object.properties.begin(); it != object.properties.end(); ++it) {
                if (it->first != key) continue;
                if (logged) {
                    problem("group %.40s: object property \"%s\" ignored, the name is the object's own field",
                            groupName.c_str(), key);
                }
                object.properties.erase(it);
                return;
            }
        };

        long long id = 0;
        if (has(ID)) intValue(node, *attributes[ID], 0, INT32_MAX, 0, id);
        object.id = static_cast<int>(id);
        claim("id");
        object.name = text(NAME);
        claim("name");
        // Tiled 1.9 renamed the object's "type" to "class".
        object.type = text(has(TYPE) ? TYPE : CLASS);
        claim("type");
        if (has(TEMPLATE)) {
            problem("group %.40s: object templates are not supported, object %lld read without one",
                    groupName.c_str(), id);
        }

        double x = number(X);
        double y = number(Y);
        double width = number(WIDTH);
        double height = number(HEIGHT);
        // File y is the top edge of a rectangle, but the object's own position
        // for points and shapes, and the bottom edge of a tile object.
        bool anchoredAtPosition = has(GID) || hasPoint || hasPolygon || hasPolyline;
        double bottomUpY = _mapPixelHeight - y - (anchoredAtPosition ? 0.0 : height);
        object.x = static_cast<float>(x);
        claim("x");
        object.y = static_cast<float>(bottomUpY);
        claim("y");
        object.width = static_cast<float>(width);
        claim("width");
        object.height = static_cast<float>(height);
        claim("height");
        if (has(ROTATION)) {
            object.hasRotation = true;
            object.rotation = static_cast<float>(number(ROTATION));
            claim("rotation");
        }
        if (has(GID)) {
            long long value = 0;
            if (parseInteger(text(GID), 0, UINT32_MAX, value)) {
                object.hasGid = true;
                object.gid = static_cast<uint32_t>(value);
                claim("gid");
            } else {
                problem("group %.40s: object %lld has a bad gid", groupName.c_str(), id);
            }
        }
        if (hasPolygon) {
            if (readPoints(polygon, object.points, groupName, id)) {
                object.shape = TMXObjectInfo::Shape::POLYGON;
                claim("points", false);
            }
        } else if (hasPolyline) {
            if (readPoints(polyline, object.points, groupName, id)) {
                object.shape = TMXObjectInfo::Shape::POLYLINE;
                claim("polylinePoints", false);
            }
        }
    }

    // False (and no points) when the outline is skipped.
    bool readPoints(pugi::xml_node shape, std::vector<Vec2>& points, const std::string& groupName, long long id) {
        points.reserve(4);  // the usual outline: a quadrilateral
        const char* text = shape.attribute("points").as_string();
        const char* cursor = text;
        auto skip = [&points] {
            points.clear();
            points.shrink_to_fit();
            return false;
        };
        while (true) {
            while (isBlank(*cursor)) ++cursor;
            if (*cursor == '\0') break;
            if (points.size() == TMXLimits::kMaxPoints) {
                problem("group %.40s: object %lld has more than %zu points, its outline skipped", groupName.c_str(),
                        id, TMXLimits::kMaxPoints);
                return skip();
            }
            const char* end = cursor;
            while (*end != '\0' && !isBlank(*end)) ++end;
            const char* comma = std::find(cursor, end, ',');
            double px = 0.0, py = 0.0;
            if (comma == end || !parseNumberIn(cursor, comma, px) || !parseNumberIn(comma + 1, end, py)) {
                problem("group %.40s: object %lld has a bad point \"%.40s\", its outline skipped", groupName.c_str(),
                        id, std::string(cursor, end).c_str());
                return skip();
            }
            points.emplace_back(static_cast<float>(px), static_cast<float>(py));
            cursor = end;
        }
        if (_points + points.size() > TMXLimits::kMaxTotalPoints) {
            problem("group %.40s: object %lld would pass %zu points in all, its outline skipped", groupName.c_str(), id,
                    TMXLimits::kMaxTotalPoints);
            return skip();
        }
        _points += points.size();
        return true;
    }

    TMXMapInfo& _map;
    const TMXMapInfo::FileReader& _reader;
    std::string _fileName;
    double _mapPixelHeight = 0.0;
    long long _totalTiles = 0;
    size_t _properties = 0;
    size_t _objects = 0;
    size_t _points = 0;
    bool _infinite = false;
    int _problems = 0;
};

bool TMXMapParser::parse(TMXMapInfo& map, const std::string& xml, const std::string& resourcePath,
                         const TMXMapInfo::FileReader& reader, const std::string& fileName) {
    Walker walker(map, reader, fileName);
    bool parsed = walker.parse(xml, resourcePath);
    map._problemCount = walker.problems();
    return parsed;
}

}  // namespace engine
