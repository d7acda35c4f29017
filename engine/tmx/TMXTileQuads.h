// Where each tile of a layer goes and which part of its tileset image it
// shows: the geometry TMXLayer draws, kept apart from the scene graph so that
// it can be checked on its own.
//
// Positions are in layer pixels, y up, the layer's bottom-left corner at the
// origin; cell (column, row) counts rows from the top as the file does. A
// tile larger than the map's cells stands on its cell's bottom-left corner,
// shifted by its tileset's tile offset. Texture coordinates follow Vertex:
// v = 0 at the image's top row. Flip flags are applied as map editors do:
// the diagonal flip first, then the horizontal and the vertical one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Types.h"
#include "engine/tmx/TMXMapInfo.h"

namespace engine {

struct TMXTileQuad {
    int column = 0;
    int row = 0;                // from the top
    uint32_t gid = 0;           // with its flags
    size_t tilesetIndex = 0;    // into TMXMapInfo::getTilesets()
    Vec2 corners[4];            // bottom-left, bottom-right, top-left, top-right
    Vec2 uv[4];                 // texture coordinates of the same corners
};

// The image size of a tileset in pixels (the loaded texture's, when there is one).
using TMXImageSizeFor = std::function<Size(size_t tilesetIndex)>;

// The quad of one cell, given the image size of every tileset (by index);
// false when the cell is empty, outside the layer or its tile cannot be drawn.
bool buildTileQuad(const TMXMapInfo& map, const TMXLayerInfo& layer, int column, int row,
                   const std::vector<Size>& imageSizes, TMXTileQuad& quad);

// One quad per non-empty tile whose tileset has an image of usable size, in
// file order (row by row from the top). Tiles of unknown gids are left out.
std::vector<TMXTileQuad> buildTileQuads(const TMXMapInfo& map, const TMXLayerInfo& layer,
                                        const TMXImageSizeFor& imageSizeFor);

}  // namespace engine
