// Where a layer's tiles are drawn and which part of the tileset image each shows.
#include "engine/tmx/TMXTileQuads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

using namespace engine;

namespace {

class DrainAutoreleasePool : public ::testing::Environment {
public:
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
};
const auto* const kDrainPool = ::testing::AddGlobalTestEnvironment(new DrainAutoreleasePool);

// A 32 x 32 image of four 16-pixel tiles (gids 1 2 / 3 4) and a set of one
// tall 32 x 48 tile (gid 5) drawn 2 pixels right and 4 pixels down.
const char* kTilesets =
    "<tileset firstgid=\"1\" name=\"small\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" columns=\"2\">"
    "<image source=\"small.png\" width=\"32\" height=\"32\"/></tileset>"
    "<tileset firstgid=\"5\" name=\"tall\" tilewidth=\"32\" tileheight=\"48\" tilecount=\"1\" columns=\"1\">"
    "<tileoffset x=\"2\" y=\"4\"/><image source=\"tall.png\" width=\"32\" height=\"48\"/></tileset>";

TMXMapInfo mapWithRows(int width, int height, const std::string& csv) {
    std::string xml = "<map width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\" tilewidth=\"16\" tileheight=\"16\">" + kTilesets +
                      "<layer name=\"L\"><data encoding=\"csv\">" + csv + "</data></layer></map>";
    TMXMapInfo map;
    EXPECT_TRUE(map.parseXML(xml, "", {}, "quads.tmx"));
    EXPECT_EQ(map.getLayers().size(), 1u);
    return map;
}

std::vector<TMXTileQuad> quadsOf(const TMXMapInfo& map) {
    return buildTileQuads(map, map.getLayers().at(0), [&](size_t i) { return map.getTilesets()[i].imageSize; });
}

std::string gid(uint32_t value) { return std::to_string(value); }

struct Expected {
    int column, row;
    Vec2 bottomLeft;
    Size size;
    Vec2 uv[4];  // bottom-left, bottom-right, top-left, top-right
};

void expectQuad(const TMXTileQuad& quad, const Expected& e) {
    EXPECT_EQ(quad.column, e.column);
    EXPECT_EQ(quad.row, e.row);
    const Vec2& bl = e.bottomLeft;
    EXPECT_EQ(quad.corners[0], bl);
    EXPECT_EQ(quad.corners[1], Vec2(bl.x + e.size.width, bl.y));
    EXPECT_EQ(quad.corners[2], Vec2(bl.x, bl.y + e.size.height));
    EXPECT_EQ(quad.corners[3], Vec2(bl.x + e.size.width, bl.y + e.size.height));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(quad.uv[k], e.uv[k]) << "corner " << k;
    }
}

}  // namespace

TEST(TMXTileQuads, TilesStandInTheirCellsFromTheTopRowDownAndShowTheirFlips) {
    // Row 0 (top): gid 1, empty, gid 2 flipped horizontally.
    // Row 1: gid 3 flipped vertically, gid 4 flipped diagonally, an unknown gid.
    TMXMapInfo map = mapWithRows(3, 2,
                                 "1,0," + gid(2 | TMX_TILE_HORIZONTAL_FLAG) + "," + gid(3 | TMX_TILE_VERTICAL_FLAG) +
                                     "," + gid(4 | TMX_TILE_DIAGONAL_FLAG) + ",99");
    std::vector<TMXTileQuad> quads = quadsOf(map);
    ASSERT_EQ(quads.size(), 4u);
    Size cell(16, 16);
    // gid 1: the image's top-left quarter, upright.
    expectQuad(quads[0], {0, 0, {0, 16}, cell, {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0.5f, 0}}});
    // gid 2 mirrored: its right edge shows on the left.
    expectQuad(quads[1], {2, 0, {32, 16}, cell, {{1, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0.5f, 0}}});
    // gid 3 upside down: its top row shows at the bottom.
    expectQuad(quads[2], {0, 1, {0, 0}, cell, {{0, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0.5f, 1}}});
    // gid 4 transposed: top-left and bottom-right stay, the other two swap.
    expectQuad(quads[3], {1, 1, {16, 0}, cell, {{1, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0.5f, 1}}});
}

TEST(TMXTileQuads, DiagonalAndHorizontalFlipsTogetherTurnTheTileClockwise) {
    TMXMapInfo map = mapWithRows(1, 1, gid(1 | TMX_TILE_DIAGONAL_FLAG | TMX_TILE_HORIZONTAL_FLAG));
    std::vector<TMXTileQuad> quads = quadsOf(map);
    ASSERT_EQ(quads.size(), 1u);
    // Turned a quarter clockwise, the image's bottom-left corner comes to the top left.
    expectQuad(quads[0], {0, 0, {0, 0}, {16, 16}, {{0.5f, 0.5f}, {0.5f, 0}, {0, 0.5f}, {0, 0}}});
}

TEST(TMXTileQuads, LargeTilesStandOnTheirCellShiftedByTheirOffset) {
    TMXMapInfo map = mapWithRows(2, 2, "0,0,0,5");
    std::vector<TMXTileQuad> quads = quadsOf(map);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].tilesetIndex, 1u);
    // Cell (1, 1) has its bottom-left corner at (16, 0); the offset moves the tile 2 right, 4 down.
    expectQuad(quads[0], {1, 1, {18, -4}, {32, 48}, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}});
}

TEST(TMXTileQuads, TilesOfASetWithoutAnImageAreNotDrawn) {
    TMXMapInfo map = mapWithRows(2, 1, "1,5");
    std::vector<TMXTileQuad> quads =
        buildTileQuads(map, map.getLayers()[0], [](size_t i) { return i == 0 ? Size() : Size(32, 48); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].gid, 5u);
    EXPECT_TRUE(buildTileQuads(map, map.getLayers()[0], {}).empty());
}

TEST(TMXTileQuads, TextureCoordinatesUseTheActualImageSize) {
    // The loaded image is larger than the file says: tile rectangles stay in
    // pixels and become fractions of the image actually loaded.
    TMXMapInfo map = mapWithRows(1, 1, "4");
    std::vector<TMXTileQuad> quads =
        buildTileQuads(map, map.getLayers()[0], [](size_t) { return Size(64, 64); });
    ASSERT_EQ(quads.size(), 1u);
    expectQuad(quads[0], {0, 0, {0, 0}, {16, 16}, {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.25f}, {0.5f, 0.25f}}});
}
