// The TMX map as nodes: loading through the resource files, lookups, and the
// tiles each layer draws.
#include "engine/tmx/TMXTiledMap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "support/EngineTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Keeps the batches a frame sends, one entry per draw call.
class RecordingDevice : public RenderDevice {
public:
    // Holds its own copy of the vertices, so a batch stays readable after the queue that sent it
    // has gone. The texture is only a pointer to compare against and is not owned here.
    struct Batch {
        const Texture2D* texture;
        std::vector<Vertex> vertices;
    };
    void beginFrame(const Size&, const Color4B&) override {}
    // The index list is ignored. quads() instead relies on the vertices arriving in groups of
    // four, which holds as long as the nodes under test draw nothing but quads.
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>&) override {
        batches.push_back({texture, vertices});
    }
    void endFrame() override {}

    // Every quad drawn, as its four corners (the queue sends them in Quad order).
    std::vector<std::vector<Vertex>> quads() const {
        std::vector<std::vector<Vertex>> out;
        for (const Batch& batch : batches) {
            // Written as i + 3 < size rather than i < size - 3, because the size is unsigned and
            // an empty batch would wrap round to a huge number. One to three vertices left over at
            // the end of a batch are dropped.
            for (size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
                out.emplace_back(batch.vertices.begin() + i, batch.vertices.begin() + i + 4);
            }
        }
        return out;
    }
    // Grows over the whole life of the device: beginFrame() and endFrame() do not clear it. Two
    // frames drawn to one device therefore give the quads of both, and a test that wants a single
    // pass needs a fresh device.
    std::vector<Batch> batches;
};

// Draws the node in one pass of its own queue, without the director's frame loop. The visit starts
// from the identity transform, so the node's own position counts but nothing above it does. The
// answer is everything the device has recorded so far, not just this pass.
std::vector<std::vector<Vertex>> drawQuads(Node* node, RecordingDevice& device) {
    RenderQueue queue;
    queue.setDevice(&device);
    queue.begin();
    node->visit(queue, AffineTransform::IDENTITY);
    queue.end(&device);
    return device.quads();
}

// Replaces a file that already exists, which the reload tests use to change a map between two
// loads. Binary mode keeps the bytes as given, and the temporary stream is closed at the end of
// the statement, so the text is on disk when the call returns.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Writes an RGBA image with every byte 200, enough for tests that compare texture pointers and
// coordinates but not pixels. The assertion leaves only this helper when it fails; the calling
// test carries on with the failure recorded.
void writePng(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    // The cast comes first so that the whole product is computed as size_t and not as int. A 32 x
    // 32 image takes 32 * 32 * 4 = 4096 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 200);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The row stride of 0 tells libpng that the rows are packed without gaps, which matches the
    // buffer above.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << path;
}

// A clean director with the game's 2048 x 1536 view, and a resource root of
// its own per test.
class TMXTiledMapTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // mkdtemp writes the unique name over the X characters, so this must be an array of its
        // own and not a pointer to a literal.
        char pattern[] = "/tmp/tmx-map-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _root = pattern;
        FileUtils* files = FileUtils::getInstance();
        // FileUtils is one shared instance, so the root and search paths set here would leak into
        // later tests. The old values are kept for TearDown() to put back.
        _previousRoot = files->getResourceRoot();
        _previousSearchPaths = files->getSearchPaths();
        files->setResourceRoot(_root.string());
        files->setSearchPaths({""});
    }
    // Undoes SetUp() in reverse: the shared paths are restored before the folder they pointed into
    // is deleted, and the base fixture goes last. A test may change the resource root itself,
    // since it is reset here.
    void TearDown() override {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(_previousRoot);
        files->setSearchPaths(_previousSearchPaths);
        fs::remove_all(_root);
        DirectorFixture::TearDown();
    }

    fs::path _root;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousSearchPaths;
};

// 3 x 2 cells of 16 pixels; a 32 x 32 image of four tiles (gids 1 2 / 3 4).
const char* kSmallMap =
    "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">"
    " <properties><property name=\"Music\" value=\"jungle\"/></properties>"
    " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" columns=\"2\">"
    "  <image source=\"../art/t.png\" width=\"32\" height=\"32\"/></tileset>"
    " <layer name=\"Back\" opacity=\"0.5\" offsetx=\"3\" offsety=\"5\"><data encoding=\"csv\">1,0,2,0,0,4</data></layer>"
    " <objectgroup name=\"Point\"><object id=\"1\" name=\"BeginPoint\" x=\"8\" y=\"4\"><point/></object></objectgroup>"
    " <layer name=\"Front\"><data encoding=\"csv\">0,0,0,3,0,0</data></layer>"
    " <layer name=\"Hidden\" visible=\"0\"><data encoding=\"csv\">1,1,1,1,1,1</data></layer>"
    " <objectgroup name=\"Point\"><object id=\"2\" name=\"Shadowed\"/></objectgroup>"
    "</map>";

}  // namespace

TEST_F(TMXTiledMapTest, AMapFileBecomesOneLayerNodePerTileLayerInFileOrder) {
    writeFile(_root / "maps/small.tmx", kSmallMap);
    writePng(_root / "art/t.png", 32, 32);
    TMXTiledMap* map = TMXTiledMap::create("maps/small.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getTileSize(), Size(16, 16));
    // The content size is cells times tile size: 3 * 16 = 48 wide and 2 * 16 = 32 high.
    EXPECT_EQ(map->getContentSize(), Size(48, 32));
    EXPECT_EQ(map->getProperty("Music"), Value("jungle"));
    EXPECT_TRUE(map->getProperty("Weather").isNull());

    std::vector<std::string> names;
    for (Node* child : map->getChildren()) names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Front", "Hidden"}));
    ASSERT_NE(map->getLayer("Front"), nullptr);
    // An object group stands between "Back" and "Front" in the file, yet "Front" has order 1. Tile
    // layers are counted by themselves, and groups take no number.
    EXPECT_EQ(map->getLayer("Front")->getLocalZOrder(), 1);
    EXPECT_EQ(map->getLayer("Front")->getLayerSize(), Size(3, 2));
    // The file measures y downwards and nodes measure it upwards, so an offsety of 5 becomes -5
    // while offsetx keeps its sign.
    EXPECT_EQ(map->getLayer("Back")->getPosition(), Vec2(3, -5));
    EXPECT_FALSE(map->getLayer("Hidden")->isVisible());
    EXPECT_EQ(map->getLayer("Middle"), nullptr);
}

TEST_F(TMXTiledMapTest, GroupsAndObjectsAreFoundByName) {
    // Parses from memory, so no map or image file is written. Only the structure is looked at
    // here, and the tileset image plays no part.
    TMXTiledMap* map = TMXTiledMap::createWithXML(kSmallMap, "maps");
    ASSERT_NE(map, nullptr);
    const TMXObjectGroup* point = map->getObjectGroup("Point");
    ASSERT_NE(point, nullptr);
    // Two groups share the name: the first in the file answers.
    ValueMap begin = point->getObject("BeginPoint");
    ASSERT_FALSE(begin.empty());
    EXPECT_EQ(begin.at("x"), Value(8.0f));
    EXPECT_EQ(begin.at("y"), Value(28.0f));  // 32 pixels high, 4 down
    // "Shadowed" is in the second "Point" group. Looking it up through the first must fail, which
    // shows that groups of the same name are not merged. Both are still kept, hence the count of 2
    // below.
    EXPECT_TRUE(point->getObject("Shadowed").empty());
    EXPECT_TRUE(point->getObject("EndPoint").empty());
    EXPECT_EQ(map->getObjectGroups().size(), 2u);
    EXPECT_EQ(map->getObjectGroup("Platforms"), nullptr);
}

TEST_F(TMXTiledMapTest, LayersAnswerGidsAndFlagsByCell) {
    // The top three bits of a cell value are flip flags and the rest is the gid. 0x80000005 is the
    // horizontal flag with gid 5; 0x60000009 is the vertical and diagonal flags, 0x40000000 and
    // 0x20000000, with gid 9. The values are written in decimal, as CSV has them, row by row from
    // the top.
    std::string xml = "<map width=\"2\" height=\"2\" tilewidth=\"10\" tileheight=\"10\"><layer name=\"L\">"
                      "<data encoding=\"csv\">7," + std::to_string(0x80000005u) + ",0," +
                      std::to_string(0x60000009u) + "</data></layer></map>";
    TMXTiledMap* map = TMXTiledMap::createWithXML(xml, "");
    TMXLayer* layer = map->getLayer("L");
    ASSERT_NE(layer, nullptr);
    // Cells outside the 2 x 2 layer must answer gid 0 with no flags. -0.5 is the subtle one:
    // cutting off the fraction would turn it into column 0 and answer gid 7. NAN and 1e30 have no
    // int value at all, so the range has to be settled before any conversion to int.
    struct Case {
        Vec2 cell;
        uint32_t gid;
        uint32_t flags;
    } cases[] = {
        {{0, 0}, 7, 0},
        {{1, 0}, 5, TMX_TILE_HORIZONTAL_FLAG},
        {{0, 1}, 0, 0},
        {{1, 1}, 9, TMX_TILE_VERTICAL_FLAG | TMX_TILE_DIAGONAL_FLAG},
        {{1.5f, 0.5f}, 5, TMX_TILE_HORIZONTAL_FLAG},  // a point inside the cell
        {{2, 0}, 0, 0},
        {{0, 2}, 0, 0},
        {{-1, 0}, 0, 0},
        {{-0.5f, 0}, 0, 0},
        {{0, NAN}, 0, 0},
        {{1e30f, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y);
        // Starts from a value no case expects, so the check below fails if the call leaves flags
        // unwritten, for instance on a cell outside the layer.
        uint32_t flags = 12345;
        EXPECT_EQ(layer->getTileGIDAt(c.cell, &flags), c.gid);
        EXPECT_EQ(flags, c.flags);
        // The flags pointer is optional; without it the gid still comes back with the flag bits
        // removed.
        EXPECT_EQ(layer->getTileGIDAt(c.cell), c.gid);
    }
    // Row 0 is the top row: its cells stand one cell up.
    EXPECT_EQ(layer->getPositionAt(Vec2(1, 0)), Vec2(10, 10));
    // The y of a cell is (rows - 1 - row) * tile height: (2 - 1 - 0) * 10 = 10 for the top row and
    // (2 - 1 - 1) * 10 = 0 for this one.
    EXPECT_EQ(layer->getPositionAt(Vec2(0, 1)), Vec2(0, 0));
}

TEST_F(TMXTiledMapTest, TilesAreDrawnWithTheTilesetImageWhereTheirCellsAre) {
    writeFile(_root / "maps/small.tmx", kSmallMap);
    writePng(_root / "art/t.png", 32, 32);
    TMXTiledMap* map = TMXTiledMap::create("maps/small.tmx");
    ASSERT_NE(map, nullptr);
    map->setPosition(100, 50);
    // The map names its image "../art/t.png" from inside maps/, which comes to "art/t.png" under
    // the root. The cache hands back the texture the layers already use, so comparing pointers
    // below proves that the path was resolved to this file.
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage("art/t.png");
    ASSERT_NE(texture, nullptr);

    RecordingDevice device;
    std::vector<std::vector<Vertex>> quads = drawQuads(map, device);
    // Back: gids 1, 2 (top row) and 4; Front: gid 3; Hidden: nothing.
    ASSERT_EQ(quads.size(), 4u);
    for (const RecordingDevice::Batch& batch : device.batches) EXPECT_EQ(batch.texture, texture);
    // Texture v runs down the image, so the bottom edge of a tile has the larger v. Gid 1 is the
    // top left tile of a 32 pixel image: its bottom left corner is at u = 0, v = 16 / 32 = 0.5.
    // Gid 4, bottom right, gives 0.5 and 1. World y is the map's 50, less the layer's offset of 5,
    // plus 16 for the upper row. Opacity 0.5 gives 127.5, rounded to 128.
    struct Expected {
        Vec2 bottomLeft;  // world position
        Vec2 uvBottomLeft;
        uint8_t alpha;
    } expected[] = {
        {{100 + 3 + 0, 50 - 5 + 16}, {0, 0.5f}, 128},     // Back (0, 0): gid 1, half opaque
        {{100 + 3 + 32, 50 - 5 + 16}, {0.5f, 0.5f}, 128}, // Back (2, 0): gid 2
        {{100 + 3 + 32, 50 - 5 + 0}, {0.5f, 1}, 128},     // Back (2, 1): gid 4
        {{100 + 0, 50 + 0}, {0, 1}, 255},                 // Front (0, 1): gid 3, bottom row
    };
    for (size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(i);
        // Corner 0 of a quad is its bottom left and corner 3 its top right, so these two checks
        // fix both the place and the 16 x 16 size.
        EXPECT_EQ(quads[i][0].position, expected[i].bottomLeft);
        EXPECT_EQ(quads[i][3].position, expected[i].bottomLeft + Vec2(16, 16));
        EXPECT_FLOAT_EQ(quads[i][0].u, expected[i].uvBottomLeft.x);
        EXPECT_FLOAT_EQ(quads[i][0].v, expected[i].uvBottomLeft.y);
        EXPECT_EQ(quads[i][0].color.a, expected[i].alpha);
    }
}

TEST_F(TMXTiledMapTest, FadingTheMapFadesItsTiles) {
    writeFile(_root / "maps/small.tmx", kSmallMap);
    writePng(_root / "art/t.png", 32, 32);
    TMXTiledMap* map = TMXTiledMap::create("maps/small.tmx");
    ASSERT_NE(map, nullptr);
    // Map and layer opacity multiply: 102 / 255 = 0.4, and 0.4 of the half opaque "Back" layer's
    // 127.5 is 51. The tolerance of 1 below leaves room for rounding at either step.
    map->setOpacity(102);  // 40 %
    map->setColor(Color3B(255, 0, 0));
    RecordingDevice device;
    std::vector<std::vector<Vertex>> quads = drawQuads(map, device);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(quads[0][0].color.a, 51, 1);    // Back: 40 % of half
    // "Back" draws three tiles first, so index 3 is the single tile of "Front", which has no
    // opacity of its own.
    EXPECT_NEAR(quads[3][0].color.a, 102, 1);   // Front: 40 %
    EXPECT_EQ(quads[3][0].color.g, 0);
    EXPECT_EQ(quads[3][0].color.r, 255);
}

TEST_F(TMXTiledMapTest, OnlyTilesThatCanBeSeenAreDrawn) {
    // The positions and the screen rectangle below are written for this view size, so the test
    // stops here if the fixture ever provides another.
    ASSERT_EQ(Director::getInstance()->getVisibleSize(), Size(2048, 1536));

    // 100 x 100 tiles of 32 pixels, every cell filled: 3200 x 3200 pixels.
    const int side = 100;
    std::string cells;
    for (int i = 0; i < side * side; ++i) cells += i ? ",1" : "1";
    writeFile(_root / "big.tmx",
              "<map width=\"100\" height=\"100\" tilewidth=\"32\" tileheight=\"32\">"
              "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"1\" columns=\"1\">"
              "<image source=\"t.png\" width=\"32\" height=\"32\"/></tileset>"
              "<layer name=\"L\"><data encoding=\"csv\">" + cells + "</data></layer></map>");
    writePng(_root / "t.png", 32, 32);
    TMXTiledMap* map = TMXTiledMap::create("big.tmx");
    ASSERT_NE(map, nullptr);

    const Rect screen(0, 0, 2048, 1536);
    // The positions cover a map that fills the screen, one aligned to its corner, one showing only
    // its top right 100 x 50 pixels, one that starts exactly at the right edge, and one wholly
    // above the screen. In the last, every tile is at y = 1600 or higher, past the margin's end at
    // 1568, so nothing may be drawn.
    for (Vec2 position : {Vec2(-1000, -1000), Vec2(0, 0), Vec2(-3100, -3150), Vec2(2048, 0), Vec2(-500, 1600)}) {
        SCOPED_TRACE(testing::Message() << "map at " << position.x << ", " << position.y);
        map->setPosition(position);
        RecordingDevice device;
        std::set<std::pair<int, int>> drawn;  // (column, row from the top)
        for (const std::vector<Vertex>& quad : drawQuads(map, device)) {
            Vec2 corner = quad[0].position - position;
            // Turns a drawn corner back into its cell. Rounding absorbs float error in the
            // positions, and the row is flipped because the file counts from the top: a corner at
            // y = 0 is row 99.
            drawn.insert({static_cast<int>(std::lround(corner.x / 32)), side - 1 - static_cast<int>(std::lround(corner.y / 32))});
            // Nothing lies more than a tile away from the screen.
            EXPECT_TRUE(Rect(-32, -32, 2048 + 64, 1536 + 64).intersectsRect(Rect(quad[0].position, Size(32, 32))));
        }
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                float x = position.x + column * 32.0f;
                float y = position.y + (side - 1 - row) * 32.0f;
                // The comparisons are strict, so a tile that merely touches the screen edge is not
                // demanded. With the map at x = -3100, column 96 spans -28 to 4 and must be drawn,
                // while column 95 ends at -28 and need not be. Tiles drawn beyond this set are
                // accepted if they stay within the margin checked above.
                if (x < screen.getMaxX() && x + 32 > 0 && y < screen.getMaxY() && y + 32 > 0) {
                    EXPECT_EQ(drawn.count({column, row}), 1u) << "cell " << column << ", " << row;
                }
            }
        }
    }
    // Without a view (tools drawing off screen) nothing is culled.
    Director::getInstance()->setOpenGLView(nullptr);
    // Far outside the former screen, where culling would have dropped all 10000 tiles.
    map->setPosition(5000, 5000);
    RecordingDevice device;
    EXPECT_EQ(drawQuads(map, device).size(), static_cast<size_t>(side * side));
}

TEST_F(TMXTiledMapTest, AMapInTheRunningSceneIsDrawnEveryFrame) {
    writeFile(_root / "maps/small.tmx", kSmallMap);
    writePng(_root / "art/t.png", 32, 32);
    RecordingDevice device;
    Director::getInstance()->setRenderDevice(&device);
    Scene* scene = Scene::create();
    TMXTiledMap* map = TMXTiledMap::create("maps/small.tmx");
    ASSERT_NE(map, nullptr);
    scene->addChild(map, 10);
    Director::getInstance()->runWithScene(scene);
    stepFrames(2);
    // The director's figures describe the last frame alone, so they say 4 where the device, which
    // keeps adding, holds 8. Both layers use one image, hence the single texture.
    EXPECT_EQ(Director::getInstance()->getLastRenderStats().quads, 4);
    EXPECT_EQ(Director::getInstance()->getLastRenderStats().textures, 1);
    EXPECT_EQ(device.quads().size(), 8u);  // two frames of four tiles
}

TEST_F(TMXTiledMapTest, AMissingTilesetImageLeavesAMapThatDrawsNothing) {
    writeFile(_root / "maps/small.tmx", kSmallMap);
    // Capturing has to start before the load, since that is when the image is looked for.
    testsupport::LogCapture log;
    TMXTiledMap* map = TMXTiledMap::create("maps/small.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->getLayer("Back"), nullptr);
    EXPECT_FALSE(log.lines().empty());
    RecordingDevice device;
    EXPECT_TRUE(drawQuads(map, device).empty());
}

TEST_F(TMXTiledMapTest, AnExternalTilesetIsReadThroughTheResourceFiles) {
    // Replaces the temporary root from SetUp() with the fixture folder, so the names below are
    // relative to that folder.
    FileUtils::getInstance()->setResourceRoot(std::string(BRAMBLEWAY_FIXTURES) + "/tmx");
    TMXTiledMap* map = TMXTiledMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getMapInfo().getTilesets().size(), 1u);
    EXPECT_EQ(map->getMapInfo().getTilesets()[0].name, "terrain");
    EXPECT_EQ(map->getMapInfo().getTilesets()[0].imageSource, "art/terrain.png");
    EXPECT_EQ(map->getObjectGroup("GlobalProperties")->getProperty("ICON_WALK"), Value(2));
}

TEST_F(TMXTiledMapTest, AFileThatCannotBeReadAnswersNull) {
    // A readable, valid map placed beside the root, so the load through ".." can fail only because
    // of where the file is. Its name is built from the unique root name, which keeps it from
    // clashing with other runs.
    writeFile(_root.parent_path() / (_root.filename().string() + "-outside.tmx"), kSmallMap);
    struct Case {
        const char* label;
        std::string name;
    } cases[] = {
        {"missing", "maps/none.tmx"},
        {"outside the resource root", "../" + _root.filename().string() + "-outside.tmx"},
        {"empty name", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::LogCapture log;
        EXPECT_EQ(TMXTiledMap::create(c.name), nullptr);
        EXPECT_TRUE(log.contains("cannot read map file"));
    }
    // The file lies outside _root, so TearDown() would not delete it.
    fs::remove(_root.parent_path() / (_root.filename().string() + "-outside.tmx"));
}

TEST_F(TMXTiledMapTest, AFileTooLargeToBeAMapIsRefusedUnread) {
    // Starts as a valid map so that size is the one thing wrong with it. The next step stretches
    // it to 134217729 bytes, a single byte over 128 MiB.
    writeFile(_root / "huge.tmx", "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>");
    fs::resize_file(_root / "huge.tmx", (128u << 20) + 1);  // sparse: costs no disk
    testsupport::LogCapture log;
    EXPECT_EQ(TMXTiledMap::create("huge.tmx"), nullptr);
    EXPECT_TRUE(log.contains("huge.tmx is too large to be a map"));
}

TEST_F(TMXTiledMapTest, ABrokenFileGivesAnEmptyMapAndALogLine) {
    writeFile(_root / "broken.tmx", "<map width=\"3\" height=\"2\" tilewidth=\"16\"");
    testsupport::LogCapture log;
    // Unlike a file that cannot be read, which gives null, a file that is read but cannot be
    // parsed still gives a map. Callers that only test for null will get one with no size, layers
    // or groups.
    TMXTiledMap* map = TMXTiledMap::create("broken.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(0, 0));
    EXPECT_EQ(map->getContentSize(), Size(0, 0));
    EXPECT_EQ(map->getChildrenCount(), 0u);
    EXPECT_EQ(map->getObjectGroup("Point"), nullptr);
    EXPECT_TRUE(log.contains("TMX broken.tmx: not valid XML"));
}

// Loading a map file again: a level restarted or replayed may share the form
// parsed last time, but only while the map file and its tileset files are
// byte for byte as before, and never for a map whose reading logged problems.
namespace {

// 2 x 1 cells of 16 pixels over an external tileset; "Music" names the tune.
std::string mapOverTilesetFile(const std::string& music, const std::string& tilesetFile = "tiles/t.tsx") {
    return "<map width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
           "<properties><property name=\"Music\" value=\"" + music + "\"/></properties>"
           "<tileset firstgid=\"1\" source=\"" + tilesetFile + "\"/>"
           "<layer name=\"Ground\"><data encoding=\"csv\">1,2</data></layer>"
           "<objectgroup name=\"Point\"><object id=\"1\" name=\"BeginPoint\" x=\"4\" y=\"6\"><point/></object></objectgroup>"
           "</map>";
}

// The image is two tiles wide and one high, in step with the two columns: a side of 8 gives a 16 x
// 8 image. Changing the side or the image name gives a tileset a test can tell from the former
// one.
std::string tilesetFile(int tileSide, const std::string& image) {
    const std::string side = std::to_string(tileSide);
    return "<tileset name=\"t\" tilewidth=\"" + side + "\" tileheight=\"" + side + "\" tilecount=\"2\" columns=\"2\">"
           "<image source=\"" + image + "\" width=\"" + std::to_string(2 * tileSide) + "\" height=\"" + side +
           "\"/></tileset>";
}

}  // namespace

class TMXTiledMapReloadTest : public TMXTiledMapTest {
protected:
    // Loads the file, which must parse without a problem (so that a later
    // load may share it; images may still be missing).
    TMXTiledMap* loadClean(const std::string& name) {
        // Uses EXPECT and not ASSERT, because the fatal form can only be used in functions
        // returning void. A failed load therefore comes back as null, and callers have to check
        // for it themselves.
        TMXTiledMap* map = TMXTiledMap::create(name);
        EXPECT_NE(map, nullptr) << name;
        if (map) {
            EXPECT_EQ(map->getMapInfo().getProblemCount(), 0) << name;
        }
        return map;
    }
};

TEST_F(TMXTiledMapReloadTest, AMapFileRewrittenBetweenTwoLoadsIsReadAnew) {
    struct Case {
        const char* label;
        std::string before;
        std::string after;
    } cases[] = {
        // Same length: a check of sizes or times alone would miss it.
        {"one letter changed", mapOverTilesetFile("jungle"), mapOverTilesetFile("jangle")},
        {"longer", mapOverTilesetFile("jungle"), mapOverTilesetFile("jungle and rain")},
        {"shorter", mapOverTilesetFile("jungle"), mapOverTilesetFile("j")},
    };
    // Written once and left alone, so the map file is the only thing that differs between the
    // loads below.
    writeFile(_root / "maps/tiles/t.tsx", tilesetFile(16, "t.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(_root / "maps/level.tmx", c.before);
        ASSERT_NE(loadClean("maps/level.tmx"), nullptr);
        // A second load of the unchanged file, to have the sharing path in play before the file is
        // rewritten.
        ASSERT_EQ(TMXTiledMap::create("maps/level.tmx")->getProperty("Music"), Value("jungle"));
        writeFile(_root / "maps/level.tmx", c.after);
        TMXTiledMap* map = TMXTiledMap::create("maps/level.tmx");
        ASSERT_NE(map, nullptr);
        // Cuts the expected tune out of the text: "value=" and its opening quote are 7 characters,
        // and the name runs to the next quote. This works because the first value attribute in
        // these maps belongs to "Music".
        const std::string music = c.after.substr(c.after.find("value=\"") + 7);
        EXPECT_EQ(map->getProperty("Music"), Value(music.substr(0, music.find('"'))));
    }
    // A different layout, not only a different property.
    writeFile(_root / "maps/level.tmx", kSmallMap);
    TMXTiledMap* map = TMXTiledMap::create("maps/level.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_NE(map->getLayer("Back"), nullptr);
    EXPECT_EQ(map->getLayer("Ground"), nullptr);
}

TEST_F(TMXTiledMapReloadTest, AChangedTilesetFileIsReadAnew) {
    writeFile(_root / "maps/level.tmx", mapOverTilesetFile("jungle"));
    writeFile(_root / "maps/tiles/t.tsx", tilesetFile(16, "t.png"));
    TMXTiledMap* first = loadClean("maps/level.tmx");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getMapInfo().getTilesets().size(), 1u);
    EXPECT_EQ(first->getMapInfo().getTilesets()[0].tileSize, Size(16, 16));
    // The image is named relative to the tileset file that mentions it, not to the map: "t.png" in
    // maps/tiles/t.tsx becomes maps/tiles/t.png.
    EXPECT_EQ(first->getMapInfo().getTilesets()[0].imageSource, "maps/tiles/t.png");

    // The map file itself is untouched.
    writeFile(_root / "maps/tiles/t.tsx", tilesetFile(8, "u.png"));
    TMXTiledMap* second = TMXTiledMap::create("maps/level.tmx");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->getMapInfo().getTilesets().size(), 1u);
    EXPECT_EQ(second->getMapInfo().getTilesets()[0].tileSize, Size(8, 8));
    EXPECT_EQ(second->getMapInfo().getTilesets()[0].imageSource, "maps/tiles/u.png");
    EXPECT_EQ(second->getMapInfo().getTilesets()[0].imageSize, Size(16, 8));
    // The first map keeps what it was built from.
    EXPECT_EQ(first->getMapInfo().getTilesets()[0].tileSize, Size(16, 16));
}

TEST_F(TMXTiledMapReloadTest, ADeletedTilesetFileIsMissedAndLoggedOnTheNextLoad) {
    writeFile(_root / "maps/level.tmx", mapOverTilesetFile("jungle"));
    writeFile(_root / "maps/tiles/t.tsx", tilesetFile(16, "t.png"));
    ASSERT_NE(loadClean("maps/level.tmx"), nullptr);

    fs::remove(_root / "maps/tiles/t.tsx");
    // Loads twice because a result with problems must not be kept. If the first failed load were
    // shared, the second would be silent, and the fresh log of that round would count 0 instead of
    // 1.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        testsupport::LogCapture log;
        TMXTiledMap* map = TMXTiledMap::create("maps/level.tmx");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(log.count("cannot read tileset file maps/tiles/t.tsx"), 1);
        EXPECT_TRUE(map->getMapInfo().getTilesets().empty());
        EXPECT_GT(map->getMapInfo().getProblemCount(), 0);
        // The rest of the map is still read.
        EXPECT_EQ(map->getProperty("Music"), Value("jungle"));
        RecordingDevice device;
        EXPECT_TRUE(drawQuads(map, device).empty());
    }
    // Back again: read again.
    writeFile(_root / "maps/tiles/t.tsx", tilesetFile(32, "t.png"));
    TMXTiledMap* map = loadClean("maps/level.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getMapInfo().getTilesets().size(), 1u);
    EXPECT_EQ(map->getMapInfo().getTilesets()[0].tileSize, Size(32, 32));
}

TEST_F(TMXTiledMapReloadTest, TheSameTextElsewhereNamesTheImagesOfItsOwnFolder) {
    // Embedded tileset over "t.png", and one in a tileset file beside the map.
    const std::string embedded =
        "<map width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"1\" columns=\"1\">"
        "<image source=\"t.png\" width=\"16\" height=\"16\"/></tileset>"
        "<layer name=\"L\"><data encoding=\"csv\">1</data></layer></map>";
    const std::string overFile = mapOverTilesetFile("jungle", "t.tsx");
    struct Case {
        const char* label;
        std::string text;
        std::string first;   // map file loaded first
        std::string second;  // the same text, loaded next
    } cases[] = {
        {"same name, other folder", embedded, "one/level.tmx", "two/level.tmx"},
        {"other name, deeper folder", embedded, "one/level.tmx", "two/deeper/copy.tmx"},
        {"tileset file, other folder", overFile, "one/level.tmx", "two/level.tmx"},
    };
    // Both folders get the same bytes, so content alone cannot tell the two maps apart. The image
    // paths depend on the folder as well, and a form shared between the two would point the second
    // map at the first one's image.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& name : {c.first, c.second}) {
            const fs::path folder = (_root / name).parent_path();
            writeFile(_root / name, c.text);
            writeFile(folder / "t.tsx", tilesetFile(16, "t.png"));
            writePng(folder / "t.png", 32, 16);
        }
        ASSERT_NE(loadClean(c.first), nullptr);
        TMXTiledMap* map = TMXTiledMap::create(c.second);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->getMapInfo().getTilesets().size(), 1u);
        // The image expected beside the second map: "two/deeper/copy.tmx" gives
        // "two/deeper/t.png".
        const std::string image = fs::path(c.second).parent_path().string() + "/t.png";
        EXPECT_EQ(map->getMapInfo().getTilesets()[0].imageSource, image);
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image);
        ASSERT_NE(texture, nullptr);
        RecordingDevice device;
        ASSERT_FALSE(drawQuads(map, device).empty());
        // The images in the two folders look alike but are separate textures, so only the pointer
        // shows which one was drawn.
        for (const RecordingDevice::Batch& batch : device.batches) EXPECT_EQ(batch.texture, texture);
    }
}

TEST_F(TMXTiledMapReloadTest, AMapWhoseReadingLogsProblemsLogsThemOnEveryLoad) {
    struct Case {
        const char* label;
        std::string text;
        const char* logged;
    } cases[] = {
        {"unknown orientation",
         "<map orientation=\"round\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>",
         "unknown orientation \"round\""},
        {"missing tileset file", mapOverTilesetFile("jungle", "none.tsx"), "cannot read tileset file maps/none.tsx"},
        {"bad typed property",
         "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><properties>"
         "<property name=\"Version\" type=\"int\" value=\"three\"/></properties></map>",
         "property Version=\"three\" is not an int"},
        {"not valid XML", "<map width=\"1\"", "not valid XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(_root / "maps/level.tmx", c.text);
        // One log spans all three loads, so the count has to equal the number of loads so far. A
        // load that reused an earlier result would leave it behind.
        testsupport::LogCapture log;
        for (int load = 1; load <= 3; ++load) {
            ASSERT_NE(TMXTiledMap::create("maps/level.tmx"), nullptr);
            EXPECT_EQ(log.count(c.logged), load) << "after load " << load;
        }
    }
}

TEST_F(TMXTiledMapReloadTest, AFileThatWasCleanLogsItsProblemsOnceItHasThem) {
    writeFile(_root / "maps/level.tmx", mapOverTilesetFile("jungle"));
    writeFile(_root / "maps/tiles/t.tsx", tilesetFile(16, "t.png"));
    ASSERT_NE(loadClean("maps/level.tmx"), nullptr);
    // The tileset file turns broken: the map text is the same.
    writeFile(_root / "maps/tiles/t.tsx", "<tileset name=\"t\" tilewidth=\"16\"");
    testsupport::LogCapture log;
    // The clean form from before must be dropped although the map text matches, and the broken
    // result must not take its place: the message is due on both loads.
    for (int load = 1; load <= 2; ++load) {
        TMXTiledMap* map = TMXTiledMap::create("maps/level.tmx");
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->getMapInfo().getTilesets().empty());
        EXPECT_EQ(log.count("tileset file maps/tiles/t.tsx is not valid XML"), load);
    }
}

TEST_F(TMXTiledMapReloadTest, TwoLoadsOfAnUnchangedFileAnswerTheSameGroupsInMapsOfTheirOwn) {
    FileUtils::getInstance()->setResourceRoot(std::string(BRAMBLEWAY_FIXTURES) + "/tmx");
    TMXTiledMap* first = loadClean("level.tmx");
    ASSERT_NE(first, nullptr);
    // Keeps the map alive by a count of its own, independent of the autorelease pool that is
    // cleared below. Paired with the release() further down.
    first->retain();
    TMXTiledMap* second = loadClean("level.tmx");
    ASSERT_NE(second, nullptr);
    second->retain();

    // Has to be equal before the loop, which uses the first map's count to index both lists.
    ASSERT_EQ(second->getObjectGroups().size(), first->getObjectGroups().size());
    for (size_t i = 0; i < first->getObjectGroups().size(); ++i) {
        const TMXObjectGroup* a = first->getObjectGroups().at(i);
        const TMXObjectGroup* b = second->getObjectGroups().at(i);
        SCOPED_TRACE(a->getGroupName());
        EXPECT_EQ(b->getGroupName(), a->getGroupName());
        EXPECT_EQ(b->getProperties(), a->getProperties());
        EXPECT_EQ(b->getObjects(), a->getObjects());
        EXPECT_EQ(b->getPositionOffset(), a->getPositionOffset());
    }
    // Each load is a map of its own: its own layer nodes under it.
    ASSERT_NE(first->getLayer("Ground"), nullptr);
    ASSERT_NE(second->getLayer("Ground"), nullptr);
    EXPECT_NE(second->getLayer("Ground"), first->getLayer("Ground"));
    EXPECT_EQ(second->getLayer("Ground")->getParent(), second);

    // The second map outlives the first with all it was given.
    first->release();
    // Drops whatever the pool still holds of the first map after its release, so the checks that
    // follow would expose groups or tilesets that belonged to it alone.
    AutoreleasePool::getInstance()->clear();
    ValueMap begin = second->getObjectGroup("Point")->getObject("BeginPoint");
    ASSERT_FALSE(begin.empty());
    EXPECT_EQ(begin.at("x"), Value(40.0f));
    EXPECT_EQ(begin.at("y"), Value(156.0f));  // 256 pixels high, 100 down
    EXPECT_EQ(second->getObjectGroup("GlobalProperties")->getProperty("ICON_WALK"), Value(2));
    ASSERT_EQ(second->getMapInfo().getTilesets().size(), 1u);
    EXPECT_EQ(second->getMapInfo().getTilesets()[0].imageSource, "art/terrain.png");
    EXPECT_EQ(second->getLayer("Ground")->getTileGIDAt(Vec2(0, 7)), 1u);
    second->release();
}
