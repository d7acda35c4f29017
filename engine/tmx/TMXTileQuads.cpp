/*
 * Works out the corners and texture coordinates of a layer's tiles. buildTileQuads collects the
 * image size of each tileset once, then walks the cells and keeps those buildTileQuad accepts.
 * Flips change only the texture coordinates, never the corners.
 */
#include "engine/tmx/TMXTileQuads.h"

#include <utility>

namespace engine {

namespace {

// The texture point shown at a corner of the cell, both in [0, 1] with y down:
// undoing the flips in reverse order of the editor's (vertical, horizontal, diagonal).
Vec2 sourceCorner(Vec2 corner, uint32_t gid) {
    // The order matters once the diagonal flag is set: with horizontal and diagonal, (0, 0)
    // becomes (1, 0) and then (0, 1); swapping first would end at (1, 0).
    if (gid & TMX_TILE_VERTICAL_FLAG) corner.y = 1.0f - corner.y;
    if (gid & TMX_TILE_HORIZONTAL_FLAG) corner.x = 1.0f - corner.x;
    if (gid & TMX_TILE_DIAGONAL_FLAG) std::swap(corner.x, corner.y);
    return corner;
}

}  // namespace

bool buildTileQuad(const TMXMapInfo& map, const TMXLayerInfo& layer, int column, int row,
                   const std::vector<Size>& imageSizes, TMXTileQuad& quad) {
    if (column < 0 || row < 0 || column >= layer.width || row >= layer.height) return false;
    uint32_t gid = layer.gids[static_cast<size_t>(row) * static_cast<size_t>(layer.width) + column];
    // A cell holding nothing but flip flags counts as empty.
    if ((gid & ~TMX_TILE_FLAGS_MASK) == 0) return false;
    const TMXTilesetInfo* tileset = map.getTilesetForGID(gid);
    if (!tileset) return false;
    // The tileset's position in the map's list is also its index in imageSizes, so both must keep
    // the same order.
    size_t index = static_cast<size_t>(tileset - map.getTilesets().data());
    if (index >= imageSizes.size()) return false;
    const Size& image = imageSizes[index];
    Rect source;
    // Rejecting empty images here keeps the divisions below from dividing by zero. The quad is
    // written only after this last test.
    if (image.width <= 0 || image.height <= 0 || !tileset->getRectForGID(gid, source)) return false;

    quad.column = column;
    quad.row = row;
    quad.gid = gid;
    quad.tilesetIndex = index;
    const Size cell = map.getTileSize();
    // Rows count from the top but y grows upward: with 5 rows of 16 pixels, row 0 starts at y 64
    // and row 4 at 0.
    Vec2 origin(column * cell.width + tileset->tileOffset.x,
                (layer.height - 1 - row) * cell.height + tileset->tileOffset.y);
    // Corners in the order of Quad, as (x, y) in a top-down unit square.
    static const Vec2 unitCorners[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        const Vec2& unit = unitCorners[k];
        quad.corners[k] = Vec2(origin.x + unit.x * source.size.width, origin.y + (1.0f - unit.y) * source.size.height);
        Vec2 texel = sourceCorner(unit, gid);
        // A 16 pixel wide tile at x 32 of a 128 pixel image spans u 0.25 to 0.375.
        quad.uv[k] = Vec2((source.origin.x + texel.x * source.size.width) / image.width,
                          (source.origin.y + texel.y * source.size.height) / image.height);
    }
    return true;
}

std::vector<TMXTileQuad> buildTileQuads(const TMXMapInfo& map, const TMXLayerInfo& layer,
                                        const TMXImageSizeFor& imageSizeFor) {
    std::vector<Size> imageSizes;
    for (size_t i = 0; i < map.getTilesets().size(); ++i) imageSizes.push_back(imageSizeFor ? imageSizeFor(i) : Size());
    std::vector<TMXTileQuad> quads;
    // Reused for every cell: a refused cell leaves old values in it, an accepted one overwrites
    // every field.
    TMXTileQuad quad;
    for (int row = 0; row < layer.height; ++row) {
        for (int column = 0; column < layer.width; ++column) {
            if (buildTileQuad(map, layer, column, row, imageSizes, quad)) quads.push_back(quad);
        }
    }
    return quads;
}

}  // namespace engine
