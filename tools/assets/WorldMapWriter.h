// The world map's touch outlines ("Map/Map.tmx"): for each world group of the
// catalogue's "worldMap" entry, the outline of the opaque pixels of the
// world's picture (a star-shaped polygon: the farthest opaque pixel along
// each of a fixed set of rays from the picture's centre), placed where the
// map shows the picture and at its scale. The map is 2048 x 1536 pixels,
// the 2048-wide design the game centres on screen.
#pragma once

#include <functional>
#include <string>

#include "Catalogue.h"
#include "ImageIo.h"

namespace assets {

using FrameRenderer = std::function<bool(const Item& item, Rgba& out)>;

bool writeWorldMap(const Catalogue& catalogue, const FrameRenderer& render, const std::string& root,
                   std::string& error);

}  // namespace assets
