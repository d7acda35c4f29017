/*
 * Builds a node for one layer of a shared map and draws the part of it in view. create gathers
 * per-tileset textures, image sizes and the farthest reach of any tile. On each draw the visible
 * area is taken back into layer space, cellsTouching turns it into row and column ranges using
 * those reaches, and the quads that buildTiles made on the first such draw are transformed and
 * queued. _tiles and _rowStarts belong together: the second indexes the first by row.
 */
#include "engine/tmx/TMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

TMXLayer* TMXLayer::create(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex,
                           const std::vector<Texture2D*>& tilesetTextures) {
    if (!map || layerIndex >= map->getLayers().size()) return nullptr;
    auto* layer = new TMXLayer();
    layer->init();
    // Both fields must be set before info() or getMapTileSize() is called, since those read
    // through them.
    layer->_map = std::move(map);
    layer->_layerIndex = layerIndex;
    const std::vector<TMXTilesetInfo>& tilesets = layer->_map->getTilesets();
    for (size_t i = 0; i < tilesets.size(); ++i) {
        // A missing texture still adds a null entry and a zero size, so both vectors stay indexed
        // by tileset.
        Texture2D* texture = i < tilesetTextures.size() ? tilesetTextures[i] : nullptr;
        layer->_textures.emplace_back(texture);
        layer->_imageSizes.push_back(texture ? Size(static_cast<float>(texture->getPixelsWide()),
                                                    static_cast<float>(texture->getPixelsHigh()))
                                             : Size());
        const TMXTilesetInfo& tileset = tilesets[i];
        // The sign is dropped so that one figure covers shifts either way. A 32x32 tileset with
        // offset (-4, 8) gives an offset reach of (4, 8) and a size reach of (36, 40); the maxima
        // over the tilesets then serve every cell.
        Size offset(std::fabs(tileset.tileOffset.x), std::fabs(tileset.tileOffset.y));
        layer->_offsetReach.width = std::max(layer->_offsetReach.width, offset.width);
        layer->_offsetReach.height = std::max(layer->_offsetReach.height, offset.height);
        layer->_sizeReach.width = std::max(layer->_sizeReach.width, tileset.tileSize.width + offset.width);
        layer->_sizeReach.height = std::max(layer->_sizeReach.height, tileset.tileSize.height + offset.height);
    }
    const TMXLayerInfo& info = layer->info();
    const Size& cell = layer->getMapTileSize();
    layer->setContentSize(Size(info.width * cell.width, info.height * cell.height));
    layer->setName(info.name);
    layer->setVisible(info.visible);
    layer->setPosition(info.offset);
    // Maps 0..1 to 0..255 with rounding, so 0.5 becomes 128.
    layer->setOpacity(static_cast<uint8_t>(std::lround(info.opacity * 255.0f)));
    layer->setCascadeOpacityEnabled(true);
    layer->setCascadeColorEnabled(true);
    layer->autorelease();
    return layer;
}

Size TMXLayer::getLayerSize() const {
    return Size(static_cast<float>(info().width), static_cast<float>(info().height));
}

const Size& TMXLayer::getMapTileSize() const { return _map->getTileSize(); }

const Value& TMXLayer::getProperty(const std::string& name) const {
    auto it = info().properties.find(name);
    return it == info().properties.end() ? Value::Null : it->second;
}

// The flags are cleared first so that the early return reports none. The range test is written as
// a negation so that a NaN coordinate fails it too.
uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
    if (flags) *flags = 0;
    const TMXLayerInfo& layer = info();
    // Negative or fractional coordinates name no cell; floats are compared before any conversion.
    if (!(tileCoordinate.x >= 0 && tileCoordinate.y >= 0 && tileCoordinate.x < layer.width &&
          tileCoordinate.y < layer.height)) {
        return 0;
    }
    // The casts drop the fraction; on a layer 10 wide, column 2 of row 1 is gids[1 * 10 + 2], that
    // is gids[12].
    size_t column = static_cast<size_t>(tileCoordinate.x);
    size_t row = static_cast<size_t>(tileCoordinate.y);
    uint32_t gid = layer.gids[row * static_cast<size_t>(layer.width) + column];
    if (flags) *flags = gid & TMX_TILE_FLAGS_MASK;
    return gid & ~TMX_TILE_FLAGS_MASK;
}

// Rows count down from the top while y goes up, hence the reversal: with 5 rows of 32x32 cells,
// (2, 0) gives (64, 128). Coordinates outside the layer are not refused and follow the same
// formula.
Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
    const Size& cell = getMapTileSize();
    return Vec2(std::floor(tileCoordinate.x) * cell.width,
                (info().height - 1 - std::floor(tileCoordinate.y)) * cell.height);
}

// When no cell can touch the area it returns false and leaves the four outputs as they were.
bool TMXLayer::cellsTouching(const Rect& area, int& firstColumn, int& lastColumn, int& firstRow,
                             int& lastRow) const {
    const TMXLayerInfo& layer = info();
    const Size& cell = getMapTileSize();
    // A cell's tile can touch the area when its corner lies less than a tile
    // (plus offset) left of or below the area, or less than an offset right of or above it.
    double left = (area.getMinX() - _sizeReach.width) / cell.width;
    double right = (area.getMaxX() + _offsetReach.width) / cell.width;
    double bottom = (area.getMinY() - _sizeReach.height) / cell.height;
    double top = (area.getMaxY() + _offsetReach.height) / cell.height;
    // Bottom-up cell rows: row index r from the top stands at height (height - 1 - r).
    double firstC = std::max(0.0, std::floor(left));
    // Clamping happens in double, before the conversion to int, so a very large area cannot
    // overflow the indices.
    double lastC = std::min(layer.width - 1.0, std::floor(right));
    double firstUp = std::max(0.0, std::floor(bottom));
    double lastUp = std::min(layer.height - 1.0, std::floor(top));
    if (!(firstC <= lastC && firstUp <= lastUp)) return false;
    firstColumn = static_cast<int>(firstC);
    lastColumn = static_cast<int>(lastC);
    // The highest cell row is the first map row, so the ends swap: with 10 rows, rows 2 to 4 from
    // the bottom become rows 5 to 7 from the top.
    firstRow = layer.height - 1 - static_cast<int>(lastUp);
    lastRow = layer.height - 1 - static_cast<int>(firstUp);
    return true;
}

void TMXLayer::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    const TMXLayerInfo& layer = info();
    if (layer.width == 0 || layer.height == 0) return;
    // Starts as the whole grid, which stands when the director reports no visible size.
    int firstColumn = 0, lastColumn = layer.width - 1, firstRow = 0, lastRow = layer.height - 1;
    Director* director = Director::getInstance();
    Size visibleSize = director->getVisibleSize();
    // A zero determinant means the transform has no inverse, which the culling below relies on.
    float determinant = nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c;
    if (determinant == 0.0f) return;  // squashed flat: nothing to see
    if (visibleSize.width > 0 && visibleSize.height > 0) {
        Rect visibleInLayer = nodeToWorld.inverse().applyToRect(Rect(director->getVisibleOrigin(), visibleSize));
        if (!cellsTouching(visibleInLayer, firstColumn, lastColumn, firstRow, lastRow)) return;
    }
    // Comes after the early returns, so a layer that stays out of view never pays for its quads.
    if (!_tilesBuilt) buildTiles();
    // Read on each draw rather than stored in the quads, so fading or tinting needs no rebuild.
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    Quad quad;
    for (int row = firstRow; row <= lastRow; ++row) {
        // The extra last entry of _rowStarts makes row + 1 valid for the bottom row as well.
        const size_t end = _rowStarts[static_cast<size_t>(row) + 1];
        for (size_t i = _rowStarts[static_cast<size_t>(row)]; i < end; ++i) {
            const TMXTileQuad& tile = _tiles[i];
            if (tile.column < firstColumn) continue;
            // Tiles within a row are in ascending column order, so nothing further along can be in
            // range.
            if (tile.column > lastColumn) break;
            for (int k = 0; k < 4; ++k) {
                Vertex& vertex = quad.corners[k];
                vertex.position = nodeToWorld.apply(tile.corners[k]);
                vertex.u = tile.uv[k].x;
                vertex.v = tile.uv[k].y;
                vertex.color = color;
            }
            queue.addQuad(_textures[tile.tilesetIndex].get(), quad);
        }
    }
}

void TMXLayer::buildTiles() {
    // A flag is needed because a layer without drawable tiles leaves _tiles empty even after
    // building.
    _tilesBuilt = true;
    const TMXLayerInfo& layer = info();
    _rowStarts.assign(static_cast<size_t>(layer.height) + 1, 0);
    TMXTileQuad tile;
    for (int row = 0; row < layer.height; ++row) {
        _rowStarts[static_cast<size_t>(row)] = _tiles.size();
        for (int column = 0; column < layer.width; ++column) {
            // Cells that give no quad are left out, so a tile's place cannot be computed from its
            // row and column. Rows holding 3, 0 and 2 tiles give _rowStarts of 0, 3, 3, 5, and the
            // middle row's range is empty.
            if (buildTileQuad(*_map, layer, column, row, _imageSizes, tile)) _tiles.push_back(tile);
        }
    }
    _rowStarts[static_cast<size_t>(layer.height)] = _tiles.size();
}

}  // namespace engine
