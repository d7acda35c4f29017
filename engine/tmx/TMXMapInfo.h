// The parsed content of a TMX map file, without any scene graph: map size and
// tile size, map properties, tilesets (embedded or external .tsx), tile layers
// as gid grids and object groups. TMXTiledMap builds its nodes from it; tools
// and tests can use it on its own.
//
// Units: map and layer sizes in tiles, everything else in pixels. Positions
// the loader reports are bottom-up (y grows upward from the map's bottom
// edge), except polygon and polyline points, which stay as stored (offsets
// from their object, y growing downward).
//
// Input is untrusted. Every problem is logged and the map keeps what could be
// read: broken XML or an unusable <map> element leaves an empty map; a bad
// layer, tileset, object or property is dropped on its own. Sizes are capped
// (see the limits below) so a hostile file can cost neither unbounded memory
// nor unbounded time. Typed properties become Values of their type (an
// object's become TMXProperty entries of that type, see TMXObjectInfo): int,
// float, bool; string, color ("#AARRGGBB" as written) and file (the name as
// written, relative to the map) stay strings; object references are ints.
// A property whose text does not fit its type is logged and reads as the
// neutral value of that type (0, 0.0, false).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/tmx/TMXObjectGroup.h"

namespace engine {

// The top bits of a gid say how the tile is flipped; the rest is the tile.
constexpr uint32_t TMX_TILE_HORIZONTAL_FLAG = 0x80000000u;
constexpr uint32_t TMX_TILE_VERTICAL_FLAG = 0x40000000u;
constexpr uint32_t TMX_TILE_DIAGONAL_FLAG = 0x20000000u;
constexpr uint32_t TMX_TILE_ROTATED_HEX_FLAG = 0x10000000u;
constexpr uint32_t TMX_TILE_FLAGS_MASK = 0xF0000000u;

enum class TMXOrientation { ORTHOGONAL, ISOMETRIC, STAGGERED, HEXAGONAL };

// Caps against hostile files. Besides the time, they bound the memory a map
// can take whatever its text: a few bytes of XML must not become megabytes.
struct TMXLimits {
    static constexpr int kMaxMapSide = 4096;                 // tiles, per side
    static constexpr long long kMaxMapTiles = 16LL << 20;    // tiles of one layer
    static constexpr long long kMaxTotalTiles = 16LL << 20;  // tiles of all layers together
    static constexpr int kMaxTileSide = 4096;                // pixels
    static constexpr int kMaxTilesets = 256;
    static constexpr size_t kMaxPoints = 10000;              // per polygon or polyline
    static constexpr size_t kMaxTotalPoints = 1u << 17;      // of all outlines together
    static constexpr size_t kMaxLayers = 1024;               // tile layers
    static constexpr size_t kMaxObjectGroups = 1024;
    static constexpr size_t kMaxObjects = 1u << 14;          // of all groups together
    static constexpr size_t kMaxProperties = 1u << 16;       // of everything together, nested ones included
    static constexpr int kMaxGroupDepth = 8;                 // nested layer groups
    static constexpr int kMaxPropertyDepth = 8;              // nested class properties
    static constexpr double kMaxCoordinate = 1.0e9;          // |value| of any position or float property
    static constexpr int kMaxLoggedProblems = 20;            // later ones are counted, then summarised
};

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;            // pixels
    int spacing = 0;          // pixels between tiles in the image
    int margin = 0;           // pixels around the tiles in the image
    int tileCount = 0;
    int columns = 0;
    std::string imageSource;  // resource name of the image, resolved against the file that names it; "" if none
    Size imageSize;           // pixels as written in the file (0 when not given)
    Vec2 tileOffset;          // drawing offset in pixels, y up
    ValueMap properties;

    // Whether the gid (flags ignored) names a tile of this set.
    bool containsGID(uint32_t gid) const;
    // The tile's rectangle in the image, in pixels from the image's top-left
    // corner; false when the gid is not in this set.
    bool getRectForGID(uint32_t gid, Rect& rect) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0;                // tiles
    int height = 0;               // tiles
    std::vector<uint32_t> gids;   // width * height, row by row from the top row, flags kept
    bool visible = true;
    float opacity = 1.0f;         // 0..1
    Vec2 offset;                  // pixels, y up
    ValueMap properties;
};

class TMXMapInfo {
public:
    // Answers a file's whole content, false when it cannot be read. Names are
    // resource names (TMXTiledMap passes FileUtils, which keeps them inside
    // the resource root).
    using FileReader = std::function<bool(const std::string& name, std::string& contents)>;

    // Parses map text. `resourcePath` is the folder of the map (tileset files
    // and images are named relative to it, "" for the root); `reader` opens
    // external tilesets (none: external tilesets are skipped with a log line).
    // Answers false when the text holds no usable map (the map is then empty).
    // `fileName` only names the map in log lines.
    bool parseXML(const std::string& xml, const std::string& resourcePath, const FileReader& reader,
                  const std::string& fileName = "");
    // The same on text the caller gives up: it is read in place (its bytes
    // are overwritten as it is decoded) and may be freed once this returns.
    bool parseXMLInPlace(char* xml, size_t size, const std::string& resourcePath, const FileReader& reader,
                         const std::string& fileName = "");

    TMXOrientation getOrientation() const { return _orientation; }
    const Size& getMapSize() const { return _mapSize; }    // tiles
    const Size& getTileSize() const { return _tileSize; }  // pixels
    const ValueMap& getProperties() const { return _properties; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return _tilesets; }
    const std::vector<TMXLayerInfo>& getLayers() const { return _layers; }
    const RefVector<TMXObjectGroup>& getObjectGroups() const { return _objectGroups; }

    // How many problems the last parseXML logged (or counted past the log's
    // limit); 0 for a clean file.
    int getProblemCount() const { return _problemCount; }

    // The tileset holding this gid (flags ignored), or null.
    const TMXTilesetInfo* getTilesetForGID(uint32_t gid) const;

    // `name` (as written in a map or tileset file) joined to `folder` with "."
    // and ".." folded; "" when the result would climb above the folder's root
    // or when the name is absolute. The folder itself may be absolute.
    static std::string resolvePath(const std::string& folder, const std::string& name);

private:
    friend class TMXMapParser;  // fills the fields while reading
    bool finishParse(bool parsed);  // indexes the tilesets read
    TMXOrientation _orientation = TMXOrientation::ORTHOGONAL;
    Size _mapSize;
    Size _tileSize;
    ValueMap _properties;
    std::vector<TMXTilesetInfo> _tilesets;
    std::vector<TMXLayerInfo> _layers;
    RefVector<TMXObjectGroup> _objectGroups;
    std::vector<size_t> _tilesetsByFirstGid;  // indices into _tilesets, for binary search
    int _problemCount = 0;
};

}  // namespace engine
