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
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tmx/TMXTileData.h"

namespace engine {

namespace {

// pugixml's defaults, spelled out because the reader relies on them: no
// comments, processing instructions or declarations become nodes, so a node
// with a name is an element, and whitespace between elements is no node.
constexpr unsigned kParseOptions = pugi::parse_default;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether a text is exactly `literal`, compared in place: a map has thousands
// of element, attribute and type names, and a library call for each would
// cost more than the comparison itself. The literal's length is known, so the
// comparison unrolls; a shorter text stops at its NUL, which no character of
// the literal matches.
template <size_t N>
inline bool is(const char* text, const char (&literal)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (text[i] != literal[i]) return false;
    }
    return true;
}

// A sign and one to nine digits at `text`, the way nearly every number of a
// map is written: the end of the digits, or null for any other text. Nine
// digits stay within every limit the loader checks numbers against.
inline const char* readShortWhole(const char* text, bool& negative, long long& magnitude) {
    negative = *text == '-';
    const char* digit = text + (*text == '-' || *text == '+');
    const char* cursor = digit;
    unsigned long long whole = 0;  // wraps harmlessly on a long run of digits, refused below
    for (unsigned value; (value = static_cast<unsigned char>(*cursor) - unsigned{'0'}) < 10; ++cursor) {
        whole = whole * 10 + value;
    }
    const ptrdiff_t digits = cursor - digit;
    if (digits == 0 || digits > 9) return nullptr;
    magnitude = static_cast<long long>(whole);
    return cursor;
}

// A short whole number filling the text, read as strtod would read it (a
// minus zero stays minus zero); false for any other text.
inline bool readShortWholeNumber(const char* text, const char*& end, double& out) {
    bool negative = false;
    long long magnitude = 0;
    end = readShortWhole(text, negative, magnitude);
    if (!end) return false;
    out = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    return true;
}

// parseInteger for any text but a short whole number.
bool parseIntegerCarefully(const char* text, long long lo, long long hi, long long& out) {
    while (isBlank(*text)) ++text;
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    while (isBlank(*end)) ++end;
    if (*end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

// Whole-text decimal integer within [lo, hi]; surrounding blanks allowed.
inline bool parseInteger(const char* text, long long lo, long long hi, long long& out) {
    bool negative = false;
    long long magnitude = 0;
    if (const char* end = readShortWhole(text, negative, magnitude); end && *end == '\0') {
        const long long value = negative ? -magnitude : magnitude;
        if (value < lo || value > hi) return false;
        out = value;
        return true;
    }
    return parseIntegerCarefully(text, lo, hi, out);
}

// parseNumber for any text but a short whole number.
bool parseNumberCarefully(const char* text, double& out) {
    while (isBlank(*text)) ++text;
    if (*text == '\0') return false;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text) return false;
    while (isBlank(*end)) ++end;
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > TMXLimits::kMaxCoordinate) return false;
    out = value;
    return true;
}

// Whole-text finite decimal number within +-TMXLimits::kMaxCoordinate.
inline bool parseNumber(const char* text, double& out) {
    const char* end = nullptr;
    double value = 0.0;
    if (readShortWholeNumber(text, end, value) && *end == '\0') {
        out = value;
        return true;
    }
    return parseNumberCarefully(text, out);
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

// Calls `visit(child, name)` for the children of `parent` that have a name
// (its elements, see kParseOptions) in order, until it answers false. The
// handle past the last child answers "" for a name too: only a nameless
// child (text between elements) costs a test of the handle itself.
template <typename Visit>
void forEachElement(pugi::xml_node parent, Visit visit) {
    for (pugi::xml_node child = parent.first_child();; child = child.next_sibling()) {
        const char* name = child.name();
        if (name[0] == '\0') {
            if (!child) return;
            continue;
        }
        if (!visit(child, name)) return;
    }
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

    // The document's texts are read while it lives; nothing read keeps a view into it.
    bool parse(const pugi::xml_document& document, const pugi::xml_parse_result& result,
               const std::string& resourcePath) {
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
        badInteger(node.name(), attribute.name(), attribute.value(), lo, hi);
        return false;
    }

    void badInteger(const char* element, const char* name, const char* text, long long lo, long long hi) {
        problem("<%s> attribute %s=\"%.40s\" is not a whole number in %lld..%lld", element, name, text, lo, hi);
    }

    // A number attribute; a bad one is logged and reads as `fallback`.
    double numberAttribute(pugi::xml_node node, const char* name, double fallback = 0.0) {
        return numberValue(node, node.attribute(name), fallback);
    }

    double numberValue(pugi::xml_node node, pugi::xml_attribute attribute, double fallback = 0.0) {
        if (!attribute) return fallback;
        double value = 0.0;
        if (parseNumber(attribute.value(), value)) return value;
        badNumber(node.name(), attribute.name(), attribute.value());
        return fallback;
    }

    void badNumber(const char* element, const char* name, const char* text) {
        problem("<%s> attribute %s=\"%.40s\" is not a usable number", element, name, text);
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
    // its first place and takes the later value in both. A value is read as
    // a TMXProperty whose text still lies in the document; a class's members
    // come beside it.
    using Members = std::unique_ptr<ValueMap>;

    static void put(ValueMap& out, const char* name, const TMXProperty& value, Members members) {
        out.insert_or_assign(std::string(name), members ? Value(std::move(*members)) : value.toValue());
    }

    // An object has a handful of properties: a scan finds a repeated name
    // quicker than a hash. A hostile object with thousands gets an index.
    using PropertyIndex = std::unordered_map<std::string_view, size_t>;

    // Writes an object's properties: the tail of the group's properties from
    // `first` on. Names and texts are copied into the group's storage.
    struct ListWriter {
        TMXObjectGroup::Storage& storage;
        size_t first;
        PropertyIndex& index;
        bool indexed = false;
        bool fieldNamed = false;  // whether a property has the name of an object's field

        void put(const char* name, TMXProperty value, Members members) {
            if (members) {
                value = TMXProperty::members(members.get());
                storage.members.push_back(std::move(members));
            } else if (value.getType() == Value::Type::STRING) {
                // The text lies in the document, which goes when the map is read.
                const std::string_view text = value.getText();
                value = TMXProperty::text(text.empty() ? std::string_view("")
                                                       : storage.keepText(text.data(), text.size()));
            }
            const std::string_view key(name);
            std::vector<TMXProperty>& list = storage.properties;
            constexpr size_t kScanned = 16;
            if (list.size() - first < kScanned) {
                for (size_t i = first; i < list.size(); ++i) {
                    if (list[i].getName() == key) return replace(list[i], value);
                }
            } else {
                if (!indexed) {
                    index.clear();
                    for (size_t i = first; i < list.size(); ++i) index.emplace(list[i].getName(), i);
                    indexed = true;
                }
                auto [it, added] = index.try_emplace(key, list.size());
                if (!added) return replace(list[it->second], value);
            }
            value.setName(storage.keepText(name, key.size()));
            fieldNamed = fieldNamed || isFieldName(key);
            list.push_back(value);
        }

        static void replace(TMXProperty& old, TMXProperty value) {
            value.setName(old.getName());
            old = value;
        }
    };

    template <typename Out>
    void readProperties(pugi::xml_node owner, Out& out, int depth) {
        readPropertyList(owner.child("properties"), out, depth);
    }

    template <typename Out>
    void readPropertyList(pugi::xml_node properties, Out& out, int depth) {
        forEachElement(properties, [&](pugi::xml_node property, const char* element) {
            if (!is(element, "property")) return true;
            // One pass over the attributes; the first of a name counts.
            const char* nameText = nullptr;
            const char* type = nullptr;
            const char* value = nullptr;
            for (pugi::xml_attribute attribute = property.first_attribute();; attribute = attribute.next_attribute()) {
                const char* key = attribute.name();  // "" past the last one
                if (key[0] == '\0') break;
                const char** slot = key[0] == 'n'   ? (is(key + 1, "ame") ? &nameText : nullptr)
                                    : key[0] == 't' ? (is(key + 1, "ype") ? &type : nullptr)
                                    : key[0] == 'v' ? (is(key + 1, "alue") ? &value : nullptr)
                                                    : nullptr;
                if (slot && !*slot) *slot = attribute.value();
            }
            if (!nameText || nameText[0] == '\0') {
                problem("a property without a name skipped");
                return true;
            }
            if (_properties == TMXLimits::kMaxProperties) {
                problem("more than %zu properties, the rest skipped", TMXLimits::kMaxProperties);
                return false;
            }
            ++_properties;
            // Multi-line strings are written as the element's text instead of an attribute.
            const char* text = value ? value : property.child_value();
            Members members;
            const TMXProperty read = readPropertyValue(property, nameText, type ? type : "string", text, depth, members);
            put(out, nameText, read, std::move(members));
            return true;
        });
    }

    static void put(ListWriter& out, const char* name, const TMXProperty& value, Members members) {
        out.put(name, value, std::move(members));
    }

    TMXProperty readIntProperty(const char* name, const char* text) {
        long long value = 0;
        if (text[0] == '\0' || parseInteger(text, INT32_MIN, INT32_MAX, value)) {
            return TMXProperty::integer(static_cast<int>(value));
        }
        problem("property %s=\"%.40s\" is not an int, read as 0", name, text);
        return TMXProperty::integer(0);
    }

    TMXProperty readFloatProperty(const char* name, const char* text) {
        double value = 0.0;
        if (text[0] == '\0' || parseNumber(text, value)) return TMXProperty::number(static_cast<float>(value));
        problem("property %s=\"%.40s\" is not a usable float, read as 0", name, text);
        return TMXProperty::number(0.0f);
    }

    TMXProperty readColorProperty(const char* name, const char* text) {
        if (isColorText(text)) return TMXProperty::text(text);
        problem("property %s=\"%.40s\" is not a colour, read as none", name, text);
        return TMXProperty::text("");
    }

    TMXProperty readClassProperty(pugi::xml_node property, const char* name, int depth, Members& members) {
        members = std::make_unique<ValueMap>();
        if (depth + 1 >= TMXLimits::kMaxPropertyDepth) {
            problem("property %s nests deeper than %d, members skipped", name, TMXLimits::kMaxPropertyDepth);
        } else {
            readProperties(property, *members, depth + 1);
        }
        return TMXProperty::members(members.get());
    }

    TMXProperty readBoolProperty(const char* name, const char* text) {
        switch (text[0]) {
            case 't':
                if (is(text + 1, "rue")) return TMXProperty::boolean(true);
                break;
            case '1':
                if (text[1] == '\0') return TMXProperty::boolean(true);
                break;
            case 'f':
                if (is(text + 1, "alse")) return TMXProperty::boolean(false);
                break;
            case '0':
                if (text[1] == '\0') return TMXProperty::boolean(false);
                break;
            case '\0':
                return TMXProperty::boolean(false);
            default:
                break;
        }
        // The game's rule for texts: anything but "0" and "false" is true.
        problem("property %s=\"%.40s\" is not true or false, read as true", name, text);
        return TMXProperty::boolean(true);
    }

    // Texts are compared in place: a map has thousands of properties, and a
    // copy of each type and value text would cost more than reading them.
    // A class's members go into `members`.
    TMXProperty readPropertyValue(pugi::xml_node property, const char* name, const char* type, const char* text,
                                  int depth, Members& members) {
        // The first letter leaves one or two type names to compare.
        switch (type[0]) {
            case 's':
                if (is(type + 1, "tring")) return TMXProperty::text(text);
                break;
            case 'b':
                if (is(type + 1, "ool")) return readBoolProperty(name, text);
                break;
            case 'i':
                if (is(type + 1, "nt")) return readIntProperty(name, text);
                break;
            case 'o':
                if (is(type + 1, "bject")) return readIntProperty(name, text);
                break;
            case 'f':
                if (is(type + 1, "ile")) return TMXProperty::text(text);
                if (is(type + 1, "loat")) return readFloatProperty(name, text);
                break;
            case 'c':
                if (is(type + 1, "olor")) return readColorProperty(name, text);
                if (is(type + 1, "lass")) return readClassProperty(property, name, depth, members);
                break;
            default:
                break;
        }
        problem("property %s has unknown type \"%.40s\", read as text", name, type);
        return TMXProperty::text(text);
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
        pugi::xml_parse_result result = document.load_buffer_inplace(contents.data(), contents.size(), kParseOptions);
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
        std::vector<TMXObjectInfo>& list = group->_objects;
        TMXObjectGroup::Storage& storage = group->_storage;
        // The group's objects, found in one walk, up to one past what the
        // objects' budget leaves (to know that some are left out).
        const size_t budget = TMXLimits::kMaxObjects - _objects;
        _objectNodes.clear();
        if (_objectNodes.capacity() == 0) _objectNodes.reserve(kUsualObjects);
        forEachElement(node, [this, budget](pugi::xml_node child, const char* name) {
            if (is(name, "object")) _objectNodes.push_back(child);
            return _objectNodes.size() <= budget;
        });
        const size_t count = std::min(_objectNodes.size(), budget);
        list.reserve(count);
        // Room for the usual level object, a quadrilateral with a property or
        // two, for as many objects as a level holds; a larger group grows as
        // it is read, so that empty objects cannot claim room they do not use.
        const size_t usual = std::min(count, kUsualObjects);
        storage.points.reserve(4 * usual);
        storage.properties.reserve(2 * usual);
        _ranges.clear();
        for (pugi::xml_node object : _objectNodes) {
            if (_objects == TMXLimits::kMaxObjects) {
                problem("more than %zu objects, the rest of group \"%.40s\" skipped", TMXLimits::kMaxObjects,
                        group->getGroupName().c_str());
                break;
            }
            ++_objects;
            list.emplace_back();
            _ranges.push_back({storage.properties.size(), 0, storage.points.size(), 0});
            readObject(object, group->getGroupName(), storage, list.back(), _ranges.back());
        }
        // The storage has stopped growing: the objects' lists can point into it.
        for (size_t i = 0; i < list.size(); ++i) {
            const Ranges& ranges = _ranges[i];
            list[i].properties = TMXList<TMXProperty>(storage.properties.data() + ranges.firstProperty,
                                                      ranges.properties);
            list[i].points = TMXList<Vec2>(storage.points.data() + ranges.firstPoint, ranges.points);
        }
        _map._objectGroups.pushBack(group);
    }

    static constexpr size_t kUsualObjects = 512;  // in one group of a level

    // The names an object's own fields take.
    static bool isFieldName(std::string_view key) {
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

    // The attributes of <object> that the loader reads, and their names.
    enum ObjectAttribute { ID, NAME, TYPE, CLASS, TEMPLATE, X, Y, WIDTH, HEIGHT, ROTATION, GID, OTHER };
    static constexpr const char* kObjectAttributeNames[OTHER] = {"id", "name", "type", "class", "template", "x",
                                                                 "y", "width", "height", "rotation", "gid"};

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

    // The children of <object> that the loader reads. Only elements have
    // names (see kParseOptions), and all four start with "p".
    enum ObjectChild { PROPERTIES, POINT, POLYGON, POLYLINE, OTHER_CHILD };

    static ObjectChild objectChildOf(const char* key) {
        if (key[0] != 'p') return OTHER_CHILD;
        if (key[1] == 'r') return is(key + 2, "operties") ? PROPERTIES : OTHER_CHILD;
        if (key[1] != 'o') return OTHER_CHILD;
        if (key[2] == 'i') return is(key + 3, "nt") ? POINT : OTHER_CHILD;
        if (key[2] != 'l' || key[3] != 'y') return OTHER_CHILD;
        return is(key + 4, "gon") ? POLYGON : is(key + 4, "line") ? POLYLINE : OTHER_CHILD;
    }

    // Where an object's properties and points lie in its group's storage.
    struct Ranges {
        size_t firstProperty, properties, firstPoint, points;
    };

    void readObject(pugi::xml_node node, const std::string& groupName, TMXObjectGroup::Storage& storage,
                    TMXObjectInfo& object, Ranges& ranges) {
        // One pass over the attributes and one over the children; the first
        // of a name counts, as in a lookup by name. An attribute is kept as
        // its text (null when absent): its name is known from its slot.
        // A parsed attribute always has a name: the end of the list answers "".
        const char* attributes[OTHER + 1] = {};
        for (pugi::xml_attribute attribute = node.first_attribute();; attribute = attribute.next_attribute()) {
            const char* key = attribute.name();
            if (key[0] == '\0') break;
            const char*& slot = attributes[objectAttributeOf(key)];
            if (!slot) slot = attribute.value();
        }
        auto has = [&attributes](ObjectAttribute key) { return attributes[key] != nullptr; };
        auto number = [&](ObjectAttribute key) {
            double value = 0.0;
            if (!attributes[key] || parseNumber(attributes[key], value)) return value;
            badNumber("object", kObjectAttributeNames[key], attributes[key]);
            return 0.0;
        };
        // Copies of `node` until found (an empty handle is a library call to make).
        pugi::xml_node children[OTHER_CHILD + 1] = {node, node, node, node, node};
        bool found[OTHER_CHILD + 1] = {};
        forEachElement(node, [&children, &found](pugi::xml_node child, const char* name) {
            const ObjectChild kind = objectChildOf(name);
            if (!found[kind]) children[kind] = child, found[kind] = true;
            return true;
        });

        std::vector<TMXProperty>& list = storage.properties;
        // A field takes the place of a custom property of its name.
        bool named = false;
        if (found[PROPERTIES]) {
            ListWriter writer{storage, ranges.firstProperty, _propertyIndex};
            readPropertyList(children[PROPERTIES], writer, 0);
            named = writer.fieldNamed;
        }
        auto claim = [&](const char* key, bool logged = true) {
            if (!named) return;
            for (auto it = list.begin() + static_cast<std::ptrdiff_t>(ranges.firstProperty); it != list.end(); ++it) {
                if (it->getName() != key) continue;
                if (logged) {
                    problem("group %.40s: object property \"%s\" ignored, the name is the object's own field",
                            groupName.c_str(), key);
                }
                list.erase(it);
                return;
            }
        };

        long long id = 0;
        if (has(ID) && !parseInteger(attributes[ID], 0, INT32_MAX, id)) {
            badInteger("object", "id", attributes[ID], 0, INT32_MAX);
            id = 0;
        }
        object.id = static_cast<int>(id);
        claim("id");
        // The strings start empty: most objects have no type, and an empty
        // text need not be copied.
        if (has(NAME)) object.name = attributes[NAME];
        claim("name");
        // Tiled 1.9 renamed the object's "type" to "class".
        if (const char* type = has(TYPE) ? attributes[TYPE] : attributes[CLASS]; type && type[0] != '\0') {
            object.type = type;
        }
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
        bool anchoredAtPosition = has(GID) || found[POINT] || found[POLYGON] || found[POLYLINE];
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
            if (parseInteger(attributes[GID], 0, UINT32_MAX, value)) {
                object.hasGid = true;
                object.gid = static_cast<uint32_t>(value);
                claim("gid");
            } else {
                problem("group %.40s: object %lld has a bad gid", groupName.c_str(), id);
            }
        }
        if (found[POLYGON]) {
            if (readPoints(pointsOf(children[POLYGON]), storage.points, groupName, id)) {
                object.shape = TMXObjectInfo::Shape::POLYGON;
                claim("points", false);
            }
        } else if (found[POLYLINE]) {
            if (readPoints(pointsOf(children[POLYLINE]), storage.points, groupName, id)) {
                object.shape = TMXObjectInfo::Shape::POLYLINE;
                claim("polylinePoints", false);
            }
        }
        ranges.properties = list.size() - ranges.firstProperty;
        ranges.points = storage.points.size() - ranges.firstPoint;
    }

    // The "points" text of a <polygon> or <polyline>, "" when it has none:
    // the attribute is nearly always its only one, so a walk finds it
    // quicker than a lookup by name.
    static const char* pointsOf(pugi::xml_node shape) {
        for (pugi::xml_attribute attribute = shape.first_attribute();; attribute = attribute.next_attribute()) {
            const char* key = attribute.name();
            if (key[0] == '\0') return "";
            if (is(key, "points")) return attribute.value();
        }
    }

    // A point "x,y" at `text` whose two numbers are short whole ones, the
    // way nearly every outline is written: read in place, as parseNumberIn
    // reads them. Answers the end of the point, or null for any other text.
    static const char* readWholePoint(const char* text, double& x, double& y) {
        const char* end = nullptr;
        if (!readShortWholeNumber(text, end, x) || *end != ',') return nullptr;
        if (!readShortWholeNumber(end + 1, end, y)) return nullptr;
        return *end == '\0' || isBlank(*end) ? end : nullptr;
    }

    // Appends the outline written in `cursor` to `pool`; false (and nothing
    // appended) when it is skipped.
    bool readPoints(const char* cursor, std::vector<Vec2>& pool, const std::string& groupName, long long id) {
        const size_t first = pool.size();
        auto skip = [&pool, first] {
            pool.resize(first);
            return false;
        };
        while (true) {
            while (isBlank(*cursor)) ++cursor;
            if (*cursor == '\0') break;
            if (pool.size() - first == TMXLimits::kMaxPoints) {
                problem("group %.40s: object %lld has more than %zu points, its outline skipped", groupName.c_str(),
                        id, TMXLimits::kMaxPoints);
                return skip();
            }
            double px = 0.0, py = 0.0;
            const char* end = readWholePoint(cursor, px, py);
            if (!end) {
                end = cursor;
                while (*end != '\0' && !isBlank(*end)) ++end;
                const char* comma = std::find(cursor, end, ',');
                if (comma == end || !parseNumberIn(cursor, comma, px) || !parseNumberIn(comma + 1, end, py)) {
                    problem("group %.40s: object %lld has a bad point \"%.40s\", its outline skipped",
                            groupName.c_str(), id, std::string(cursor, end).c_str());
                    return skip();
                }
            }
            pool.emplace_back(static_cast<float>(px), static_cast<float>(py));
            cursor = end;
        }
        const size_t points = pool.size() - first;
        if (_points + points > TMXLimits::kMaxTotalPoints) {
            problem("group %.40s: object %lld would pass %zu points in all, its outline skipped", groupName.c_str(), id,
                    TMXLimits::kMaxTotalPoints);
            return skip();
        }
        _points += points;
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
    std::vector<Ranges> _ranges;  // of the group being read, one per object
    std::vector<pugi::xml_node> _objectNodes;  // of the group being read
    PropertyIndex _propertyIndex;  // of an object with many properties
    bool _infinite = false;
    int _problems = 0;
};

bool TMXMapParser::parse(TMXMapInfo& map, const std::string& xml, const std::string& resourcePath,
                         const TMXMapInfo::FileReader& reader, const std::string& fileName) {
    Walker walker(map, reader, fileName);
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), kParseOptions);
    const bool parsed = walker.parse(document, result, resourcePath);
    map._problemCount = walker.problems();
    return parsed;
}

bool TMXMapParser::parseInPlace(TMXMapInfo& map, char* xml, size_t size, const std::string& resourcePath,
                                const TMXMapInfo::FileReader& reader, const std::string& fileName) {
    Walker walker(map, reader, fileName);
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer_inplace(xml, size, kParseOptions);
    const bool parsed = walker.parse(document, result, resourcePath);
    map._problemCount = walker.problems();
    return parsed;
}

}  // namespace engine
