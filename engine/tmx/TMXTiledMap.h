// A TMX map as a node: one TMXLayer child per tile layer (in file order,
// local z-order 0, 1, 2, ... and named after the layer), plus the map's
// properties and object groups for the game to read.
//
// The node's space is the map in pixels, y up, origin at the map's
// bottom-left corner; its content size is map size x tile size. Object
// positions in the groups use the same space (see TMXObjectGroup).
//
// create() answers null, with a log line, only when the file cannot be read
// at all; a file that is broken or hostile gives an empty or partial map and
// log lines (see TMXMapInfo for what is refused). Tileset files and images
// are named relative to the map's folder and read through FileUtils, which
// keeps them inside the resource root. Opacity and colour cascade to the
// layers by default.
//
// The last clean map file read is kept with its parsed form: loading it again
// (a level restarted or replayed) reads the file and its tileset files and,
// when every byte is as before, shares that form instead of parsing anew. The
// groups of such maps are then shared too: callers read them, never change them.
#pragma once

#include <cstdint>

#include <memory>
#include <string>

#include "engine/base/RefVector.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/tmx/TMXLayer.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXObjectGroup.h"

namespace engine {

class TMXTiledMap : public Node {
public:
    // Larger map or tileset files are refused before they are read: the
    // biggest map the loader accepts fits in far less.
    static constexpr std::uintmax_t kMaxFileBytes = 128u << 20;

    static TMXTiledMap* create(const std::string& tmxFile);
    // Never null: broken text gives an empty map. `resourcePath`: the folder
    // that tileset files and images are named from ("" for the root).
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    const char* getTypeName() const override { return "TMXTiledMap"; }

    const Size& getMapSize() const { return _map->getMapSize(); }    // tiles
    const Size& getTileSize() const { return _map->getTileSize(); }  // pixels
    TMXOrientation getMapOrientation() const { return _map->getOrientation(); }
    const ValueMap& getProperties() const { return _map->getProperties(); }
    // Value::Null when the map has no such property.
    const Value& getProperty(const std::string& name) const;

    // The first group of this name in file order, or null. Groups are read-only:
    // reloads of an unchanged file share them.
    const TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    const RefVector<TMXObjectGroup>& getObjectGroups() const { return _map->getObjectGroups(); }
    // The first tile layer of this name, or null.
    TMXLayer* getLayer(const std::string& layerName) const;

    const TMXMapInfo& getMapInfo() const { return *_map; }

private:
    TMXTiledMap() = default;
    void build(std::shared_ptr<const TMXMapInfo> info);

    std::shared_ptr<const TMXMapInfo> _map = std::make_shared<TMXMapInfo>();
    RefVector<TMXLayer> _layers;
};

}  // namespace engine
