// One tile layer of a TMX map as a node: its grid of gids and the drawing of
// its tiles with their tilesets' images.
//
// The node's own space is the layer in map pixels, y up, origin at the
// layer's bottom-left corner; its content size is the layer's pixel size.
// Tile coordinates are (column, row) with row 0 at the top, as in the map
// file. Gids carry flip flags in their top bits (TMX_TILE_*_FLAG);
// getTileGIDAt answers them apart. Each frame only the tiles that can reach
// the visible area are drawn (all of them when the director has no view);
// their quads are worked out once, at the first draw, and only transformed
// from then on (the layer's tiles never change).
// Opacity and colour cascade by default, so fading the map fades its tiles.
//
// Layers are made by TMXTiledMap; callers read them and may move, hide or
// fade them, but must not expect changes to reach the map file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXTileQuads.h"

namespace engine {

class TMXLayer : public Node {
public:
    // The layer `layerIndex` of `map`, drawn with one texture per tileset of
    // the map (null: that tileset's tiles are not drawn). Null when the index
    // is out of range.
    static TMXLayer* create(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex,
                            const std::vector<Texture2D*>& tilesetTextures);

    const char* getTypeName() const override { return "TMXLayer"; }

    const std::string& getLayerName() const { return info().name; }
    Size getLayerSize() const;               // tiles
    const Size& getMapTileSize() const;      // pixels
    const ValueMap& getProperties() const { return info().properties; }
    // Value::Null when the layer has no such property.
    const Value& getProperty(const std::string& name) const;

    // The tile at (column, row from the top) without its flip flags, 0 for an
    // empty cell or a coordinate outside the layer. `flags`, when given,
    // receives the flip flags (0 outside).
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
    // The bottom-left corner of a cell in the layer's space, pixels.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;

    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

private:
    TMXLayer() = default;
    const TMXLayerInfo& info() const { return _map->getLayers()[_layerIndex]; }
    // The column and row ranges [first, last] of the cells that can touch `area` (layer space).
    bool cellsTouching(const Rect& area, int& firstColumn, int& lastColumn, int& firstRow, int& lastRow) const;
    // Fills _tiles and _rowStarts, once.
    void buildTiles();

    std::shared_ptr<const TMXMapInfo> _map;
    size_t _layerIndex = 0;
    std::vector<RefPtr<Texture2D>> _textures;  // by tileset index
    std::vector<Size> _imageSizes;             // pixels, by tileset index; zero when not drawn
    // How far tiles can reach from their cell's bottom-left corner, pixels:
    // left/down by their offset, right/up by their size plus their offset.
    Size _offsetReach;
    Size _sizeReach;
    // The quads of the drawable tiles in file order (row by row from the top,
    // left to right), and where each row's begin: row r's tiles are
    // _tiles[_rowStarts[r]] up to _tiles[_rowStarts[r + 1]].
    std::vector<TMXTileQuad> _tiles;
    std::vector<size_t> _rowStarts;
    bool _tilesBuilt = false;
};

}  // namespace engine
