// The TMX map model: what a level file reads as, and how bad files degrade.
#include "engine/tmx/TMXMapInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/EngineTestSupport.h"
#include "support/TestEncoding.h"

using namespace engine;

namespace {

const std::string kFixtures = std::string(BRAMBLEWAY_FIXTURES) + "/tmx";

// Object groups are autoreleased; no director drains the pool here.
class DrainAutoreleasePool : public ::testing::Environment {
public:
    // Google Test calls this once, after the last test of the run, so groups that tests leave in
    // the pool stay there until then.
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
};
// The initialiser runs before main and registers the environment by its side effect; the pointer
// itself is not used again. Google Test takes ownership of the object and deletes it, so nothing
// here may do so.
const auto* const kDrainPool = ::testing::AddGlobalTestEnvironment(new DrainAutoreleasePool);

// A fixture that cannot be opened comes back as an empty string rather than an error. The parse
// that follows then fails as "not valid XML", so a wrong fixture name shows up as a failed
// ASSERT_TRUE on parseXML.
std::string readFixture(const std::string& name) {
    std::ifstream in(kFixtures + "/" + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Opens files below the fixture folder and remembers what was asked for.
struct FixtureReader {
    std::vector<std::string> asked;
    // The returned function captures this object by pointer and must not outlive it. Passing
    // FixtureReader().reader() straight into parseXML works because the temporary lives until the
    // end of that full expression; storing such a reader in a variable would leave it dangling.
    TMXMapInfo::FileReader reader() {
        return [this](const std::string& name, std::string& contents) {
            // The name is recorded before the file is opened, so requests for files that do not
            // exist are remembered too.
            asked.push_back(name);
            std::ifstream in(kFixtures + "/" + name, std::ios::binary);
            if (!in) return false;
            std::stringstream buffer;
            buffer << in.rdbuf();
            contents = buffer.str();
            return true;
        };
    }
};

// Serves files from memory.
TMXMapInfo::FileReader memoryReader(std::map<std::string, std::string> files) {
    // The map is captured by value, so the reader owns its files and can be kept after the
    // caller's map is gone. A name that is not in the map answers false, which is how a reader
    // reports a file it cannot read.
    return [files](const std::string& name, std::string& contents) {
        auto it = files.find(name);
        if (it == files.end()) return false;
        contents = it->second;
        return true;
    };
}

// ---- encoders written for the tests, independent of the loader

std::vector<unsigned char> littleEndian(const std::vector<uint32_t>& gids) {
    // Each gid becomes four bytes with the lowest first: 0x80000001 is written as 01 00 00 80.
    // Shifting rather than copying memory gives the same bytes on a machine of either byte order.
    // Twelve gids make the 48 bytes that a 4 x 3 layer needs.
    std::vector<unsigned char> bytes;
    for (uint32_t gid : gids) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(gid >> shift));
    }
    return bytes;
}

using testsupport::base64;
using testsupport::gzipBytes;
using testsupport::zlibBytes;

// The comma goes before each number but the first, so there is no trailing one that could be
// counted as an extra cell: {1, 2, 3} gives "1,2,3".
std::string csv(const std::vector<uint32_t>& gids) {
    std::string out;
    for (size_t i = 0; i < gids.size(); ++i) out += (i ? "," : "") + std::to_string(gids[i]);
    return out;
}

// A 4 x 3 map of 16-pixel tiles around one tile layer's <data> element.
std::string mapWithData(const std::string& dataElement, const std::string& size = "width=\"4\" height=\"3\"") {
    // The layer states no size of its own, so it takes the map's, and its data must hold exactly
    // width times height gids. The embedded tileset needs no reader, which keeps these tests about
    // the layer data alone.
    return "<map orientation=\"orthogonal\" " + size + " tilewidth=\"16\" tileheight=\"16\">"
           "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" columns=\"4\">"
           "<image source=\"t.png\" width=\"64\" height=\"32\"/></tileset>"
           "<layer name=\"L\">" + dataElement + "</layer></map>";
}

// With empty attributes this gives "<data >", which is valid XML and stands for data made of tile
// elements.
std::string dataElement(const std::string& attributes, const std::string& text) {
    return "<data " + attributes + ">" + text + "</data>";
}

// The result of parseXML is dropped on purpose of brevity for callers, who judge by the map's
// contents and the log instead. The default reader is an empty function, so maps parsed without
// one must embed their tilesets.
TMXMapInfo parse(const std::string& xml, const TMXMapInfo::FileReader& reader = {}) {
    TMXMapInfo map;
    map.parseXML(xml, "", reader, "test.tmx");
    return map;
}

// The answer is a reference, so the "not found" dictionary has to be static to stay valid after
// the return. Callers check for empty() where absence matters, and at() on the empty one throws.
// When names repeat, the first object in the first matching group wins.
const ValueMap& objectNamed(const TMXMapInfo& map, const std::string& group, const std::string& name) {
    static const ValueMap none;
    for (TMXObjectGroup* g : map.getObjectGroups()) {
        if (g->getGroupName() != group) continue;
        for (const Value& object : g->getObjects()) {
            if (object.asValueMap().at("name").asString() == name) return object.asValueMap();
        }
    }
    return none;
}

// Twelve gids with empty cells, flip flags and the largest plain gid.
const std::vector<uint32_t> kGids = {1, 2, 3, 4, 0, 0, 8, 7, 0x80000001u, 0x40000002u, 0x20000003u, 0x0FFFFFFFu};

}  // namespace

// ---- tile data

TEST(TMXTileLayers, EveryEncodingDecodesToTheSameGids) {
    // The cases share one expected list, so a difference between two encodings shows as a failure
    // of one label. The csv and plain base64 texts are wrapped in line breaks and spaces, as an
    // editor indents them, and that white space must not disturb the decoding.
    const std::vector<unsigned char> raw = littleEndian(kGids);
    struct Case {
        const char* label;
        std::string data;
    } cases[] = {
        {"csv", dataElement("encoding=\"csv\"", "\n" + csv(kGids) + "\n")},
        {"base64", dataElement("encoding=\"base64\"", "\n   " + base64(raw) + "\n")},
        {"base64+zlib", dataElement("encoding=\"base64\" compression=\"zlib\"", base64(zlibBytes(raw)))},
        {"base64+gzip", dataElement("encoding=\"base64\" compression=\"gzip\"", base64(gzipBytes(raw)))},
        {"tile elements", [] {
             std::string tiles;
             // One element per cell, including the empty cells as gid 0, since the position in the
             // list is what places a tile.
             for (uint32_t gid : kGids) tiles += "<tile gid=\"" + std::to_string(gid) + "\"/>";
             return dataElement("", tiles);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TMXMapInfo map = parse(mapWithData(c.data));
        ASSERT_EQ(map.getLayers().size(), 1u);
        const TMXLayerInfo& layer = map.getLayers()[0];
        EXPECT_EQ(layer.name, "L");
        EXPECT_EQ(layer.width, 4);
        EXPECT_EQ(layer.height, 3);
        // The flip flags are expected to survive in the top bits: 0x80000001 stays as it is and is
        // not reduced to tile 1. Masking is left to the tileset lookups.
        EXPECT_EQ(layer.gids, kGids);
    }
}

TEST(TMXTileLayers, DataOfTheWrongSizeOrFormIsRefusedAndTheLayerDropped) {
    // Eleven and thirteen gids against the twelve of a 4 x 3 layer: one to either side of the only
    // size that fits. The rows with a bad entry hold twelve entries, so they fail for what the
    // entry says and not for the count.
    std::vector<uint32_t> oneShort(kGids.begin(), kGids.end() - 1);
    std::vector<uint32_t> oneMore = kGids;
    oneMore.push_back(1);
    std::string zlibText = base64(zlibBytes(littleEndian(kGids)));
    struct Case {
        const char* label;
        std::string data;
    } cases[] = {
        {"csv one tile short", dataElement("encoding=\"csv\"", csv(oneShort))},
        {"csv one tile more", dataElement("encoding=\"csv\"", csv(oneMore))},
        {"csv with a word", dataElement("encoding=\"csv\"", "1,2,3,4,0,0,8,7,1,2,3,grass")},
        {"csv with a negative gid", dataElement("encoding=\"csv\"", "1,2,3,4,0,0,8,7,1,2,3,-4")},
        {"csv gid beyond 32 bits", dataElement("encoding=\"csv\"", "1,2,3,4,0,0,8,7,1,2,3,4294967296")},
        {"base64 one tile short", dataElement("encoding=\"base64\"", base64(littleEndian(oneShort)))},
        {"base64 one tile more", dataElement("encoding=\"base64\"", base64(littleEndian(oneMore)))},
        {"base64 with a stray character", dataElement("encoding=\"base64\"", "AQAA*AAA")},
        {"zlib one tile short", dataElement("encoding=\"base64\" compression=\"zlib\"",
                                           base64(zlibBytes(littleEndian(oneShort))))},
        {"zlib one tile more", dataElement("encoding=\"base64\" compression=\"zlib\"",
                                          base64(zlibBytes(littleEndian(oneMore))))},
        {"zlib stream cut short", dataElement("encoding=\"base64\" compression=\"zlib\"",
                                             base64([&] {
                                                 auto bytes = zlibBytes(littleEndian(kGids));
                                                 // Half of a valid stream has a good header and
                                                 // starts to inflate normally, so the fault appears
                                                 // only once the input runs out.
                                                 bytes.resize(bytes.size() / 2);
                                                 return bytes;
                                             }()))},
        {"gzip data labelled zlib", dataElement("encoding=\"base64\" compression=\"zlib\"",
                                               base64(gzipBytes(littleEndian(kGids))))},
        {"zlib data labelled gzip", dataElement("encoding=\"base64\" compression=\"gzip\"", zlibText)},
        {"not compressed at all", dataElement("encoding=\"base64\" compression=\"zlib\"",
                                             base64(littleEndian(kGids)))},
        {"unsupported compression", dataElement("encoding=\"base64\" compression=\"zstd\"", zlibText)},
        {"unknown encoding", dataElement("encoding=\"hex\"", "00")},
        {"compressed csv", dataElement("encoding=\"csv\" compression=\"zlib\"", csv(kGids))},
        {"too few tile elements", dataElement("", "<tile gid=\"1\"/>")},
        {"a tile element with a bad gid", dataElement("", [] {
             std::string tiles;
             // Eleven good tiles and one bad one make twelve, so the count is right and only the
             // unreadable gid can cause the refusal.
             for (int i = 0; i < 11; ++i) tiles += "<tile gid=\"1\"/>";
             return tiles + "<tile gid=\"x\"/>";
         }())},
        {"no data element", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::LogCapture log;
        TMXMapInfo map = parse(mapWithData(c.data));
        EXPECT_TRUE(map.getLayers().empty());
        // The streamed text appears only on failure and shows the first line that was logged; the
        // check for an empty list keeps that from indexing nothing.
        EXPECT_TRUE(log.contains("layer \"L\" skipped")) << (log.lines().empty() ? "" : log.lines()[0]);
        // The rest of the map still reads.
        EXPECT_EQ(map.getMapSize(), Size(4, 3));
        // A refused layer costs the map nothing else: its size and its tileset are read as usual.
        EXPECT_EQ(map.getTilesets().size(), 1u);
    }
}

TEST(TMXTileLayers, ACompressionBombInflatesNoFurtherThanTheLayerNeeds) {
    // 64 MB of zeros squeeze into some 64 KB; a 4 x 3 layer needs 48 bytes.
    std::vector<unsigned char> zeros(64u << 20, 0);
    // The limit comes from the layer, not from the stream: 4 * 3 tiles of 4 bytes are 48 bytes.
    // The message asked for below names that number, which shows that inflating stopped on passing
    // it and did not wait for a size check at the end.
    std::string bomb = base64(zlibBytes(zeros));
    zeros = {};
    testsupport::LogCapture log;
    TMXMapInfo map = parse(mapWithData(dataElement("encoding=\"base64\" compression=\"zlib\"", bomb)));
    EXPECT_TRUE(map.getLayers().empty());
    EXPECT_TRUE(log.contains("more than 48 bytes"));
}

TEST(TMXTileLayers, LayersBeyondTheMapsTileBudgetAreSkippedBeforeDecoding) {
    // Each layer of 4096 x 4096 tiles is allowed alone; one alone fills the
    // budget, so the second is refused without being inflated.
    std::string oneLayer = "<layer name=\"Big\" width=\"4096\" height=\"4096\"><data encoding=\"base64\" "
                           "compression=\"zlib\">" +
                           base64(zlibBytes(std::vector<unsigned char>(4096u * 4096u * 4u, 0))) + "</data></layer>";
    // One layer holds 4096 * 4096 = 16777216 tiles, which is 64 MB of gids. The second layer's csv
    // holds a single number and would fail for its length if it were decoded; the budget message
    // instead shows that the budget is checked first.
    std::string xml = "<map width=\"4096\" height=\"4096\" tilewidth=\"1\" tileheight=\"1\">" + oneLayer +
                      "<layer name=\"Second\" width=\"4096\" height=\"4096\"><data encoding=\"csv\">1</data></layer>"
                      "</map>";
    testsupport::LogCapture log;
    TMXMapInfo map = parse(xml);
    ASSERT_EQ(map.getLayers().size(), 1u);
    EXPECT_EQ(map.getLayers()[0].gids.size(), 4096u * 4096u);
    EXPECT_TRUE(log.contains("layer \"Second\" of 16777216 tiles exceeds the map's tile budget"));
}

TEST(TMXTileLayers, LayersOfImpossibleSizesAreSkipped) {
    struct Case {
        const char* size;
        const char* logged;
    } cases[] = {
        {"width=\"-1\"", "width=\"-1\""},
        {"width=\"4097\" height=\"1\"", "width=\"4097\""},
        {"width=\"4096\" height=\"4097\"", "height=\"4097\""},
        {"width=\"4096\" height=\"4096\" ", nullptr},  // allowed, but the csv below is far too short
        {"height=\"lots\"", "height=\"lots\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The csv holds four gids, which would suit the map's own 2 x 2. Each row's size
        // attributes override that default, so the layer is dropped because of its stated size. A
        // side may be 4096 at most, and 4097 is refused whatever the other side is.
        std::string xml = "<map width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"L\" " +
                          std::string(c.size) + "><data encoding=\"csv\">1,1,1,1</data></layer></map>";
        testsupport::LogCapture log;
        TMXMapInfo map = parse(xml);
        EXPECT_TRUE(map.getLayers().empty());
        EXPECT_TRUE(log.contains("layer \"L\" skipped"));
        // A null entry marks the size that is allowed: 4096 x 4096 passes the range check, and the
        // layer is dropped later because four gids are too few. No attribute is named in the log
        // then, so just the skip is checked.
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST(TMXTileLayers, BrokenLayersSpendTheTileBudgetToo) {
    // A thousand full-size layers of a few bytes each would otherwise mean a
    // thousand 64 MB buffers filled and thrown away.
    std::string xml = "<map width=\"4096\" height=\"4096\" tilewidth=\"1\" tileheight=\"1\">";
    for (int i = 0; i < 1000; ++i) {
        // "AAAA" is valid base64 for three zero bytes, which are no zlib stream. Each layer takes
        // the map's 4096 x 4096, so the first one uses up the whole budget before its data proves
        // damaged, and that budget is not given back.
        xml += "<layer name=\"L" + std::to_string(i) + "\"><data encoding=\"base64\" compression=\"zlib\">AAAA</data></layer>";
    }
    xml += "</map>";
    testsupport::LogCapture log;
    TMXMapInfo map = parse(xml);
    EXPECT_TRUE(map.getLayers().empty());
    EXPECT_TRUE(log.contains("layer \"L0\" skipped: damaged compressed data"));
    // The second layer holds the same damaged text but is refused for the budget, so its data was
    // not looked at.
    EXPECT_TRUE(log.contains("layer \"L1\" of 16777216 tiles exceeds the map's tile budget"));
}

TEST(TMXTileLayers, LayerAttributesAreRead) {
    std::string xml = "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                      "<layer name=\"Back\" visible=\"0\" opacity=\"0.25\" offsetx=\"3\" offsety=\"5\">"
                      "<properties><property name=\"Depth\" type=\"int\" value=\"2\"/></properties>"
                      "<data encoding=\"csv\">1,0</data></layer></map>";
    // The map is 2 x 1 and the csv holds two gids, so the layer itself is sound and only its
    // attributes are under test. The attribute visible="0" makes the layer hidden, and the typed
    // property arrives as the number 2 instead of a text.
    TMXMapInfo map = parse(xml);
    ASSERT_EQ(map.getLayers().size(), 1u);
    const TMXLayerInfo& layer = map.getLayers()[0];
    EXPECT_FALSE(layer.visible);
    EXPECT_FLOAT_EQ(layer.opacity, 0.25f);
    EXPECT_EQ(layer.offset, Vec2(3, -5));  // five pixels down is y = -5 bottom-up
    EXPECT_EQ(layer.properties.at("Depth"), Value(2));
}

// ---- properties

TEST(TMXProperties, TypedPropertiesBecomeValuesOfTheirType) {
    struct Case {
        const char* type;  // "" for an untyped property
        const char* text;
        Value expected;
    } cases[] = {
        {"", "hello", Value("hello")},
        {"string", "  spaced  ", Value("  spaced  ")},
        {"", "no", Value("no")},  // untyped texts stay text: the game decides
        {"int", "42", Value(42)},
        {"int", "-7", Value(-7)},
        {"int", "2147483647", Value(2147483647)},
        {"float", "2.5", Value(2.5f)},
        {"float", "-0.125", Value(-0.125f)},
        {"float", "3", Value(3.0f)},
        {"bool", "true", Value(true)},
        {"bool", "false", Value(false)},
        {"bool", "1", Value(true)},
        {"bool", "0", Value(false)},
        {"color", "#ff102030", Value("#ff102030")},
        {"file", "../sounds/door.ogg", Value("../sounds/door.ogg")},
        {"object", "12", Value(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        // An empty type leaves the attribute out altogether, which is how an untyped property is
        // written; type="" would be a different input.
        std::string typeAttribute = *c.type ? std::string(" type=\"") + c.type + "\"" : "";
        std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><properties>"
                          "<property name=\"P\"" + typeAttribute + " value=\"" + c.text + "\"/>"
                          "</properties></map>";
        testsupport::LogCapture log;
        TMXMapInfo map = parse(xml);
        ASSERT_EQ(map.getProperties().count("P"), 1u);
        // The comparison is between Values, so the type counts as well as the content: "3"
        // declared as float must equal Value(3.0f), and an untyped "no" must remain a text.
        EXPECT_EQ(map.getProperties().at("P"), c.expected);
        // An object keeps its properties in a list of its own: the same types.
        TMXMapInfo objects = parse("<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                                   "<objectgroup name=\"G\"><object name=\"O\"><properties>"
                                   "<property name=\"P\"" + typeAttribute + " value=\"" + c.text + "\"/>"
                                   "</properties></object></objectgroup></map>");
        // The pointer leads into the map called objects, which therefore has to stay in scope
        // while the checks below use it.
        const TMXObjectInfo* object = objects.getObjectGroups().at(0)->findObjectInfo("O");
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->findProperty("P"), nullptr);
        EXPECT_EQ(object->findProperty("P")->toValue(), c.expected);
        // The capture covers both parses, so a complaint about a valid text fails here whether it
        // came from the map's property or the object's.
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(TMXProperties, TextsThatDoNotFitTheirTypeAreLoggedAndReadNeutral) {
    struct Case {
        const char* type;
        const char* text;
        Value expected;
    } cases[] = {
        {"int", "twelve", Value(0)},
        {"int", "12abc", Value(0)},
        {"int", "1.5", Value(0)},
        {"int", "99999999999", Value(0)},  // beyond 32 bits
        {"float", "fast", Value(0.0f)},
        {"float", "nan", Value(0.0f)},
        {"float", "inf", Value(0.0f)},
        {"float", "1e300", Value(0.0f)},  // would overflow every later conversion
        {"bool", "maybe", Value(true)},   // the game's rule: any text but "0"/"false" is true
        {"color", "red", Value("")},
        {"vector3", "1,2,3", Value("1,2,3")},  // unknown type: kept as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        // A typed property must fit as a whole: "12abc" declared as int reads 0. The same text in
        // a string property still converts by its leading number when it is asked for as an int,
        // so the strictness belongs to reading the file and not to converting a value.
        std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><properties>"
                          "<property name=\"P\" type=\"" + std::string(c.type) + "\" value=\"" + c.text + "\"/>"
                          "</properties></map>";
        testsupport::LogCapture log;
        TMXMapInfo map = parse(xml);
        // The property stays present under its name, with the neutral value of its type, so a game
        // that looks it up finds something of the expected kind. The unknown type is the exception
        // that keeps its text.
        EXPECT_EQ(map.getProperties().at("P"), c.expected);
        // The log line has to name the property, so that somebody editing the level can find it.
        EXPECT_TRUE(log.contains("property P")) << (log.lines().empty() ? "(no log)" : log.lines()[0]);
    }
}

TEST(TMXProperties, MissingPropertiesReadAsEmptyValues) {
    TMXMapInfo map;
    // The reader comes from a temporary, which lives until this call has returned; level.tmx needs
    // it for its external tileset.
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", FixtureReader().reader(), "level.tmx"));
    TMXObjectGroup* global = nullptr;
    for (TMXObjectGroup* g : map.getObjectGroups()) {
        if (g->getGroupName() == "GlobalProperties") global = g;
    }
    ASSERT_NE(global, nullptr);
    // A name the group does not have answers a null Value, not an exception, and that null
    // converts to 0. Callers who must tell "absent" from "zero" therefore have to ask isNull()
    // before converting.
    EXPECT_TRUE(global->getProperty("ICON_RUN").isNull());
    EXPECT_EQ(global->getProperty("ICON_RUN").asInt(), 0);
    EXPECT_EQ(global->getProperty("ICON_WALK"), Value(2));
    EXPECT_EQ(global->getProperty("ExtendWidth").asInt(), 512);
}

TEST(TMXProperties, MultiLineTextsAndNestedClassesAreRead) {
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><properties>"
                      "<property name=\"Note\">first line\nsecond line</property>"
                      "<property name=\"Spawn\" type=\"class\" propertytype=\"Spawn\"><properties>"
                      "<property name=\"Count\" type=\"int\" value=\"3\"/></properties></property>"
                      "<property value=\"nameless\"/>"
                      "</properties></map>";
    testsupport::LogCapture log;
    // A property without a value attribute takes its element's text, line break included. A class
    // property becomes a dictionary of its members, reached through asValueMap(). The nameless
    // property is dropped with a log line, which is why the size below is two and not three.
    TMXMapInfo map = parse(xml);
    EXPECT_EQ(map.getProperties().at("Note"), Value("first line\nsecond line"));
    EXPECT_EQ(map.getProperties().at("Spawn").asValueMap().at("Count"), Value(3));
    EXPECT_EQ(map.getProperties().size(), 2u);
    EXPECT_TRUE(log.contains("without a name"));
}

TEST(TMXProperties, DeeplyNestedClassPropertiesStopAtTheDepthLimit) {
    // The openings and closings are collected apart and joined once, which gives 50000
    // properspective levels, each a class property named "n" inside the one before.
    std::string open, close;
    for (int i = 0; i < 50000; ++i) {
        open += "<property name=\"n\" type=\"class\"><properties>";
        close += "</properties></property>";
    }
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><properties>" + open + close +
                      "</properties></map>";
    testsupport::LogCapture log;
    TMXMapInfo map = parse(xml);
    int depth = 0;
    const Value* v = &map.getProperties().at("n");
    // The walk follows "n" inward until a level has none, counting the steps. It is a loop, so the
    // test itself would not run out of stack even if far more levels had been kept.
    while (v->asValueMap().count("n")) {
        v = &v->asValueMap().at("n");
        ++depth;
    }
    // Levels beyond the limit are cut off while the outer ones stay readable, so the map still has
    // its "n" at the top.
    EXPECT_LT(depth, TMXLimits::kMaxPropertyDepth);
    EXPECT_TRUE(log.contains("nests deeper"));
}

// ---- objects

TEST(TMXObjects, PositionsAreBottomUpWithZeroHeightForPointsAndShapes) {
    TMXMapInfo map;
    // The file counts y downwards from the top of the map, the engine upwards from the bottom. For
    // a rectangle the result is map height minus y minus its own height: EndPoint gives 256 - 36.5
    // - 20 = 199.5. With no height, only y is subtracted: BeginPoint gives 156.
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", FixtureReader().reader(), "level.tmx"));
    // The map is 8 tiles of 32 pixels high: 256 pixels.
    struct Case {
        const char* group;
        const char* name;
        float x, y, width, height;
    } cases[] = {
        {"Point", "BeginPoint", 40, 256 - 100, 0, 0},        // point: no height
        {"Point", "EndPoint", 300, 256 - 36.5f - 20, 16, 20},  // rectangle: its bottom edge
        {"Platforms", "1", 0, 256 - 224, 0, 0},              // polygon: no height
        {"Platforms", "2", 160, 256 - 96, 0, 0},             // polyline
        {"Platforms", "Crate", 200, 256 - 160, 32, 32},      // tile object: file y is already its bottom
        {"Platforms", "Sign", 64, 256 - 32 - 64, 32, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueMap& object = objectNamed(map, c.group, c.name);
        // objectNamed answers an empty dictionary for an unknown name, so this stops with the
        // object's trace before at() can throw.
        ASSERT_FALSE(object.empty());
        EXPECT_FLOAT_EQ(object.at("x").asFloat(), c.x);
        EXPECT_FLOAT_EQ(object.at("y").asFloat(), c.y);
        EXPECT_FLOAT_EQ(object.at("width").asFloat(), c.width);
        EXPECT_FLOAT_EQ(object.at("height").asFloat(), c.height);
    }
}

TEST(TMXObjects, ObjectsCarryIdNameTypeAndTheirProperties) {
    TMXMapInfo map;
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", FixtureReader().reader(), "level.tmx"));
    // Built-in fields and custom properties share one dictionary, so "Degree" is looked up just
    // like "id". The custom ones keep their declared type, which is why -15 compares with an int
    // and 2.5 with a float.
    const ValueMap& ground = objectNamed(map, "Platforms", "1");
    EXPECT_EQ(ground.at("id"), Value(3));
    EXPECT_EQ(ground.at("name"), Value("1"));
    EXPECT_EQ(ground.at("name").asInt(), 1);  // platform names are their numeric ids
    EXPECT_EQ(ground.at("type"), Value("Ground"));
    EXPECT_EQ(ground.at("CanDropIcon"), Value(true));
    EXPECT_EQ(ground.at("Climb"), Value(false));
    EXPECT_EQ(ground.at("Degree"), Value(-15));
    EXPECT_EQ(ground.at("MaxMove"), Value(2.5f));
    // A property the file does not set is absent and not filled in with a default, so readers of
    // the dictionary must check for it.
    EXPECT_EQ(ground.count("CanMove"), 0u);

    EXPECT_EQ(objectNamed(map, "Platforms", "2").at("type"), Value("Rope"));  // the newer "class" attribute
    EXPECT_EQ(objectNamed(map, "Platforms", "Crate").at("gid"), Value(3));
    EXPECT_EQ(objectNamed(map, "Platforms", "Sign").at("rotation"), Value(90.0f));
    // An object with neither a type nor a class still has the "type" key, holding an empty text;
    // the key can be read without a check.
    EXPECT_EQ(objectNamed(map, "Point", "BeginPoint").at("type"), Value(""));
}

TEST(TMXObjects, PolygonAndPolylinePointsStayRelativeWithYDown) {
    TMXMapInfo map;
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", FixtureReader().reader(), "level.tmx"));
    // Each point is itself a dictionary with "x" and "y". The lambda flattens the list into Vec2s
    // so that a whole outline compares at once, order included.
    auto pointsOf = [](const ValueMap& object, const char* key) {
        std::vector<Vec2> out;
        for (const Value& p : object.at(key).asValueVector()) {
            out.emplace_back(p.asValueMap().at("x").asFloat(), p.asValueMap().at("y").asFloat());
        }
        return out;
    };
    const ValueMap& ground = objectNamed(map, "Platforms", "1");
    // Bottom-left, top-left, top-right, bottom-right, as drawn in the editor.
    EXPECT_EQ(pointsOf(ground, "points"),
              (std::vector<Vec2>{{0, 0}, {0, -32}, {128, -48}, {128, 0}}));
    // An outline is stored under one of two keys, which tells a closed shape from an open line.
    // Code that handles both kinds has to look for each key.
    EXPECT_EQ(ground.count("polylinePoints"), 0u);
    const ValueMap& rope = objectNamed(map, "Platforms", "2");
    // Points are offsets from the object's position, and their y is not turned over as the
    // position's is. The last point (32, -4) lies 4 pixels above the start, so adding a point to a
    // bottom-up position means subtracting its y.
    EXPECT_EQ(pointsOf(rope, "polylinePoints"), (std::vector<Vec2>{{0, 0}, {16.5f, 8}, {32, -4}}));
    EXPECT_EQ(rope.count("points"), 0u);
}

TEST(TMXObjects, ObjectFieldsWinOverCustomPropertiesOfTheSameName) {
    std::string xml = "<map width=\"1\" height=\"4\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"G\">"
                      "<object id=\"1\" name=\"A\" x=\"5\" y=\"8\"><properties>"
                      "<property name=\"y\" value=\"999\"/><property name=\"Type\" type=\"int\" value=\"6\"/>"
                      "</properties><point/></object></objectgroup></map>";
    testsupport::LogCapture log;
    TMXMapInfo map = parse(xml);
    // The map is 4 tiles of 8 pixels high, so the field y is 32 - 8 = 24, and the custom 999 does
    // not replace it. Names are compared with their case, so "Type" sits beside "type" without a
    // clash.
    const ValueMap& object = objectNamed(map, "G", "A");
    EXPECT_EQ(object.at("y"), Value(24.0f));
    EXPECT_EQ(object.at("Type"), Value(6));  // the custom "Type" is not the editor's type
    EXPECT_EQ(object.at("type"), Value(""));
    EXPECT_TRUE(log.contains("property \"y\" ignored"));
}

TEST(TMXObjects, BadPointListsDropTheOutlineButKeepTheObject) {
    std::string tooMany;
    // The comparison is <= on purpose: it writes one point more than the limit, while the loop
    // below stops at exactly the limit. The two texts together pin the boundary from both sides.
    for (size_t i = 0; i <= TMXLimits::kMaxPoints; ++i) tooMany += std::to_string(i) + ",0 ";
    std::string exactlyEnough;
    for (size_t i = 0; i < TMXLimits::kMaxPoints; ++i) exactlyEnough += std::to_string(i) + ",1 ";
    struct Case {
        const char* label;
        std::string points;
        size_t expectedPoints;  // 0: no outline
        const char* logged;
    } cases[] = {
        {"one point too many", tooMany, 0, "more than 10000 points"},
        {"exactly the limit", exactlyEnough, TMXLimits::kMaxPoints, nullptr},
        {"a word", "0,0 a,b", 0, "bad point"},
        {"a lone number", "0,0 5", 0, "bad point"},
        {"not a number", "0,0 nan,1", 0, "bad point"},
        {"an empty list", "", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One bad pair rejects the whole outline: "0,0 a,b" does not leave a single-point polygon.
        // The object keeps its name and position.
        std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"G\">"
                          "<object id=\"1\" name=\"P\" x=\"1\" y=\"2\"><polygon points=\"" + c.points + "\"/>"
                          "</object></objectgroup></map>";
        testsupport::LogCapture log;
        TMXMapInfo map = parse(xml);
        const ValueMap& object = objectNamed(map, "G", "P");
        ASSERT_FALSE(object.empty());
        EXPECT_EQ(object.at("x"), Value(1.0f));
        // A dropped outline leaves no "points" key at all, so its absence is counted as zero here
        // instead of letting at() throw.
        size_t count = object.count("points") ? object.at("points").asValueVector().size() : 0;
        EXPECT_EQ(count, c.expectedPoints);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

namespace {

// The object as the loader keeps it, without the dictionary form.
const TMXObjectInfo* infoNamed(const TMXMapInfo& map, const std::string& name) {
    // Looks only in the first object group, which suits objectMap below. The pointer leads into
    // data the map keeps, so the map must outlive it; a null answer means either no group or no
    // such object.
    return map.getObjectGroups().empty() ? nullptr : map.getObjectGroups().at(0)->findObjectInfo(name);
}

std::string objectMap(const std::string& objects) {
    // The map is 4 tiles of 8 pixels, so 32 pixels high, which is the number to subtract from when
    // checking a y: an object at y="8" without a height ends at 24.
    return "<map width=\"1\" height=\"4\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"G\">" + objects +
           "</objectgroup></map>";
}

}  // namespace

TEST(TMXObjectInfo, PropertiesKeepFileOrderAndARepeatedNameTakesItsLastValue) {
    // Past a handful of properties the repeated names are found another way:
    // both ways must agree.
    for (int extra : {0, 30}) {
        SCOPED_TRACE(extra);
        std::string properties = "<property name=\"A\" value=\"1\"/><property name=\"B\" type=\"int\" value=\"2\"/>";
        for (int i = 0; i < extra; ++i) properties += "<property name=\"P" + std::to_string(i) + "\" value=\"x\"/>";
        properties += "<property name=\"A\" value=\"3\"/>";
        if (extra) properties += "<property name=\"P7\" value=\"last\"/><property name=\"P29\" value=\"end\"/>";
        TMXMapInfo map = parse(objectMap("<object id=\"1\" name=\"O\"><properties>" + properties +
                                         "</properties></object>"));
        const TMXObjectInfo* object = infoNamed(map, "O");
        ASSERT_NE(object, nullptr);
        // Repeats add no entry: "A" appears twice in the file and "P7" and "P29" twice in the
        // longer run, yet the size is 2 + extra.
        ASSERT_EQ(object->properties.size(), static_cast<size_t>(2 + extra));
        EXPECT_EQ(object->properties[0].getName(), "A");
        // The repeated "A" keeps its first place but takes the later value: it stands at index 0
        // and reads "3".
        EXPECT_EQ(object->properties[0].toValue(), Value("3"));
        EXPECT_EQ(object->properties[1].getName(), "B");
        ASSERT_NE(object->findProperty("B"), nullptr);
        EXPECT_EQ(object->findProperty("B")->toValue(), Value(2));
        EXPECT_EQ(object->findProperty("a"), nullptr);  // names are case-sensitive
        if (extra) {
            EXPECT_EQ(object->findProperty("P7")->toValue(), Value("last"));
            EXPECT_EQ(object->findProperty("P29")->toValue(), Value("end"));
            // Had a repeat moved to the end, the order would be disturbed in the middle too; "P29"
            // is last because it was last at its first appearance.
            EXPECT_EQ(object->properties.back().getName(), "P29");
        }
    }
    // The map here is a temporary, which is acceptable because the pointer is only compared within
    // the same expression and not followed.
    EXPECT_EQ(infoNamed(parse(objectMap("<object name=\"O\"/>")), "Missing"), nullptr);
}

TEST(TMXObjectInfo, TextBetweenAnObjectsChildrenHidesNoneOfThem) {
    // Stray text inside an object or its property list is no element; what
    // follows it is still read.
    TMXMapInfo map = parse(objectMap(
        "<object name=\"O\" x=\"2\" y=\"3\">stray<properties>words<property name=\"P\" type=\"int\" value=\"7\"/>"
        "<![CDATA[more]]><property name=\"Q\" type=\"bool\" value=\"true\"/></properties>"
        "text<polygon points=\"0,0 4,0 4,4\"/></object>"));
    // The stray parts stand before, between and after the elements, as plain text and as CDATA. A
    // reader that stopped at the first child that is not an element would lose Q or the polygon,
    // so each of those is checked.
    const TMXObjectInfo* object = infoNamed(map, "O");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->properties.size(), 2u);
    EXPECT_EQ(object->findProperty("P")->asInt(), 7);
    EXPECT_TRUE(object->findProperty("Q")->asBool());
    EXPECT_EQ(object->shape, TMXObjectInfo::Shape::POLYGON);
    EXPECT_EQ(object->points.size(), 3u);
}

TEST(TMXMaps, TextReadInPlaceReadsAsTheSameTextReadFromACopy) {
    // The file's own buffer is decoded in place and freed after: nothing read
    // may point into it, and escapes, line ends and white space in attributes
    // read as they do from a copy.
    const std::string xml =
        "<map width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">\r\n"
        "<properties><property name=\"title\" value=\"a &amp; b&#33;\"/></properties>\r\n"
        "<layer name=\"L\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,2,\r\n3,4</data></layer>\r\n"
        "<objectgroup name=\"G\"><object id=\"4\" name=\"piece&lt;1&gt;\" type=\"t\" x=\"1.5\" y=\"2\">"
        "<properties><property name=\"note\" value=\"tab\there\"/>"
        "<property name=\"lines\">one\r\ntwo</property></properties>"
        "<polyline points=\"0,0\t3,4\"/></object></objectgroup></map>";
    TMXMapInfo copied;
    // The ordinary parse serves as the reference: it reads from a const string and cannot change
    // it, so its result shows what the text means.
    ASSERT_TRUE(copied.parseXML(xml, "", {}, "m.tmx"));
    TMXMapInfo inPlace;
    {
        std::vector<char> buffer(xml.begin(), xml.end());
        // The buffer holds exactly the text with no terminating zero, so the length has to be
        // passed along. Its contents may be overwritten by the parse, which is why it is a
        // separate copy of xml.
        ASSERT_TRUE(inPlace.parseXMLInPlace(buffer.data(), buffer.size(), "", {}, "m.tmx"));
        // Filling the buffer and then leaving the scope makes a leftover pointer noticeable: a
        // text that still pointed into it would read as "#" signs or as freed memory in the checks
        // below.
        std::fill(buffer.begin(), buffer.end(), '#');
    }
    EXPECT_EQ(inPlace.getProperties().at("title"), Value("a & b!"));
    EXPECT_EQ(inPlace.getProperties(), copied.getProperties());
    ASSERT_EQ(inPlace.getLayers().size(), 1u);
    EXPECT_EQ(inPlace.getLayers()[0].gids, copied.getLayers()[0].gids);
    const TMXObjectInfo& object = inPlace.getObjectGroups().at(0)->getObjectInfos().at(0);
    // The escapes &lt; and &gt; shrink when decoded, so the name in memory is shorter than in the
    // file. That makes it a good probe for texts that were decoded inside the buffer and then
    // copied out.
    EXPECT_EQ(object.name, "piece<1>");
    EXPECT_EQ(object.type, "t");
    EXPECT_EQ(object.findProperty("note")->getText(), "tab here");  // attribute white space reads as a space
    // The line end in the element's text was written as "\r\n" and reads as "\n", as XML
    // prescribes.
    EXPECT_EQ(object.findProperty("lines")->getText(), "one\ntwo");
    EXPECT_EQ(object.shape, TMXObjectInfo::Shape::POLYLINE);
    EXPECT_EQ(inPlace.getObjectGroups().at(0)->getObjects(), copied.getObjectGroups().at(0)->getObjects());
}

TEST(TMXObjectInfo, AnObjectPropertyConvertsAsTheValueItStandsFor) {
    // The level reads its pieces' properties through these conversions, by
    // the rules of Value: texts by their leading number, "", "0" and "false"
    // as false; numbers and bools as themselves.
    struct Case {
        const char* property;
        bool asBool;
        int asInt;
        float asFloat;
        const char* asString;
    } cases[] = {
        {"type=\"string\" value=\"12abc\"", true, 12, 12.0f, "12abc"},
        {"value=\"\"", false, 0, 0.0f, ""},
        {"value=\"0\"", false, 0, 0.0f, "0"},
        {"value=\"false\"", false, 0, 0.0f, "false"},
        {"value=\"no\"", true, 0, 0.0f, "no"},
        {"value=\"-3.75\"", true, -3, -3.75f, "-3.75"},
        {"value=\"99999999999\"", true, 0, 99999999999.0f, "99999999999"},  // past int: 0
        {"type=\"int\" value=\"-7\"", true, -7, -7.0f, "-7"},
        {"type=\"int\" value=\"0\"", false, 0, 0.0f, "0"},
        {"type=\"float\" value=\"2.5\"", true, 2, 2.5f, "2.5"},
        {"type=\"float\" value=\"-0.5\"", true, 0, -0.5f, "-0.5"},
        {"type=\"float\" value=\"0\"", false, 0, 0.0f, "0"},
        {"type=\"bool\" value=\"true\"", true, 1, 1.0f, "true"},
        {"type=\"bool\" value=\"false\"", false, 0, 0.0f, "false"},
        {"type=\"color\" value=\"#ff102030\"", true, 0, 0.0f, "#ff102030"},
        {"type=\"class\"><properties><property name=\"M\" value=\"1\"/></properties></property><property "
         "name=\"Q\"",
         false, 0, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // The class row relies on how this text is joined: it closes property P itself, with its
        // member list, and opens a second property "Q", which the "/>" added here then completes.
        // P is thus still the one under test.
        TMXMapInfo map = parse(objectMap("<object name=\"O\"><properties><property name=\"P\" " +
                                         std::string(c.property) + "/></properties></object>"));
        const TMXObjectInfo* object = infoNamed(map, "O");
        ASSERT_NE(object, nullptr);
        const TMXProperty* property = object->findProperty("P");
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->asBool(), c.asBool);
        // A text past the int range reads as 0 here, unlike the engine's String, which clamps it
        // to INT_MAX. Fractions are cut towards zero, so "-3.75" gives -3, and -0.5 gives 0 while
        // still counting as true.
        EXPECT_EQ(property->asInt(), c.asInt);
        EXPECT_EQ(property->asFloat(), c.asFloat);
        EXPECT_EQ(property->asString(), c.asString);
        // The Value it stands for converts the same way.
        const Value value = property->toValue();
        // The same four expectations are applied to the Value made from the property, so the two
        // sets of conversion rules cannot drift apart without a failure here.
        EXPECT_EQ(value.asBool(), c.asBool);
        EXPECT_EQ(value.asInt(), c.asInt);
        EXPECT_EQ(value.asFloat(), c.asFloat);
        EXPECT_EQ(value.asString(), c.asString);
    }
    TMXMapInfo map = parse(objectMap("<object name=\"O\"><properties><property name=\"C\" type=\"class\">"
                                     "<properties><property name=\"M\" type=\"int\" value=\"4\"/></properties>"
                                     "</property></properties></object>"));
    // A class property reports itself as a map and converts into a dictionary whose members keep
    // their own types: M is the int 4, not the text "4".
    const TMXProperty* members = infoNamed(map, "O")->findProperty("C");
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->getType(), Value::Type::MAP);
    EXPECT_EQ(members->toValue(), Value(ValueMap{{"M", Value(4)}}));
}

TEST(TMXObjectInfo, EveryObjectKeepsItsOwnTextsHoweverManyAndLongTheyAre) {
    // The group keeps the texts of all its objects: many short ones, a text
    // longer than the group stores at once, and names repeated across objects.
    const std::string longText(9000, 'w');
    std::string objects;
    // The index goes into every part of an object: its name, its label, the parity of "Open" and
    // the height of its triangle. If two objects shared or overwrote each other's storage, at
    // least one of these would not match its own index.
    for (int i = 0; i < 300; ++i) {
        objects += "<object id=\"" + std::to_string(i + 1) + "\" name=\"" + std::to_string(i) + "\"><properties>"
                   "<property name=\"Label\" value=\"label of piece " + std::to_string(i) + "\"/>"
                   "<property name=\"Open\" type=\"bool\" value=\"" + (i % 2 ? "true" : "false") + "\"/>" +
                   (i == 150 ? "<property name=\"Story\">" + longText + "</property>" : "") +
                   "</properties><polygon points=\"0,0 0,-" + std::to_string(i) + " 5,-" + std::to_string(i) +
                   "\"/></object>";
    }
    TMXMapInfo map = parse(objectMap(objects));
    ASSERT_EQ(map.getObjectGroups().size(), 1u);
    const std::vector<TMXObjectInfo>& read = map.getObjectGroups().at(0)->getObjectInfos();
    ASSERT_EQ(read.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const TMXObjectInfo& object = read[static_cast<size_t>(i)];
        EXPECT_EQ(object.name, std::to_string(i));
        // Object 150 alone carries the long "Story", so it has three properties where the others
        // have two. It sits in the middle so that objects stored before and after the long text
        // are both checked.
        ASSERT_EQ(object.properties.size(), i == 150 ? 3u : 2u);
        EXPECT_EQ(object.findProperty("Label")->asString(), "label of piece " + std::to_string(i));
        EXPECT_EQ(object.findProperty("Open")->asBool(), i % 2 == 1);
        ASSERT_EQ(object.points.size(), 3u);
        // The second and third points hold -i as their y, so a range of points that began at the
        // wrong place in shared storage would show a neighbour's number.
        EXPECT_EQ(object.points[1], Vec2(0, -static_cast<float>(i)));
        EXPECT_EQ(object.points[2], Vec2(5, -static_cast<float>(i)));
    }
    EXPECT_EQ(read[150].findProperty("Story")->asString(), longText);
    // getField answers for a custom property too, and gives it as a Value.
    EXPECT_EQ(read[150].getField("Story"), Value(longText));
}

TEST(TMXObjectInfo, AFieldTakesThePlaceOfTheCustomPropertyOfItsName) {
    TMXMapInfo map = parse(objectMap(
        "<object id=\"4\" name=\"Good\" x=\"2\" y=\"8\"><properties><property name=\"x\" value=\"99\"/>"
        "<property name=\"points\" value=\"mine\"/><property name=\"gid\" value=\"7\"/></properties>"
        "<polygon points=\"0,0 0,-4 6,-4\"/></object>"
        "<object id=\"5\" name=\"Broken\"><properties><property name=\"points\" value=\"mine\"/></properties>"
        "<polygon points=\"0,0 oops\"/></object>"
        "<object id=\"6\" name=\"Line\"><polyline points=\"0,0 3,1\"/></object>"));
    const TMXObjectInfo* good = infoNamed(map, "Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->x, 2.0f);
    EXPECT_EQ(good->y, 24.0f);  // 32 pixels high, anchored at its position
    EXPECT_EQ(good->shape, TMXObjectInfo::Shape::POLYGON);
    EXPECT_EQ(std::vector<Vec2>(good->points.begin(), good->points.end()),
              (std::vector<Vec2>{{0, 0}, {0, -4}, {6, -4}}));
    // A custom property whose name belongs to a field the object really has is not kept at all, so
    // findProperty answers null and getField gives the field: x is 2, not "99". The same goes for
    // "points", because this polygon was read.
    EXPECT_EQ(good->findProperty("x"), nullptr);
    EXPECT_EQ(good->findProperty("points"), nullptr);
    // Without a gid attribute "gid" is no field: the custom property stays.
    EXPECT_EQ(good->getField("gid"), Value("7"));
    EXPECT_EQ(good->getField("x"), Value(2.0f));
    EXPECT_EQ(good->getField("points").asValueVector().size(), 3u);
    // This object has a polygon, so the key for the other kind of outline is null and not an empty
    // list.
    EXPECT_TRUE(good->getField("polylinePoints").isNull());

    // An outline that could not be read leaves no points, and the custom
    // property of that name is what the object answers.
    const TMXObjectInfo* broken = infoNamed(map, "Broken");
    ASSERT_NE(broken, nullptr);
    // The shape is set only when the whole point list could be read. With none, "points" is no
    // field of this object, and its custom property of that name stays visible, the reverse of
    // what happens for "Good".
    EXPECT_EQ(broken->shape, TMXObjectInfo::Shape::NONE);
    EXPECT_TRUE(broken->points.empty());
    EXPECT_EQ(broken->getField("points"), Value("mine"));

    const TMXObjectInfo* line = infoNamed(map, "Line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->shape, TMXObjectInfo::Shape::POLYLINE);
    EXPECT_TRUE(line->getField("points").isNull());
    EXPECT_EQ(line->getField("polylinePoints").asValueVector().size(), 2u);
    EXPECT_EQ(line->getField("id"), Value(6));
    // A field that is absent from the file answers null instead of 0, so a caller can tell an
    // object without a rotation from one turned by zero degrees.
    EXPECT_TRUE(line->getField("rotation").isNull());
}

TEST(TMXObjects, AbsurdOrMissingNumbersReadAsZeroWithALogLine) {
    std::string xml = "<map width=\"1\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"G\">"
                      "<object name=\"A\" x=\"1e40\" y=\"inf\" width=\"wide\"/>"
                      "<object name=\"B\"/></objectgroup></map>";
    testsupport::LogCapture log;
    TMXMapInfo map = parse(xml);
    // The map is 2 tiles of 8 pixels high. The unreadable y counts as 0 at the top of the file's
    // axis, so it comes out as 16 - 0 = 16 and not as 0. The object itself is kept.
    const ValueMap& a = objectNamed(map, "G", "A");
    EXPECT_EQ(a.at("x"), Value(0.0f));
    EXPECT_EQ(a.at("y"), Value(16.0f));
    EXPECT_EQ(a.at("width"), Value(0.0f));
    EXPECT_EQ(a.at("id"), Value(0));
    const ValueMap& b = objectNamed(map, "G", "B");
    // Attributes that are simply absent follow the same path: y defaults to 0 in the file's terms
    // and is then converted, giving 16 again.
    EXPECT_EQ(b.at("y"), Value(16.0f));
    EXPECT_TRUE(log.contains("x=\"1e40\""));
    EXPECT_TRUE(log.contains("width=\"wide\""));
}

TEST(TMXObjects, GroupOffsetsAreReportedBottomUp) {
    TMXMapInfo map;
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", FixtureReader().reader(), "level.tmx"));
    for (TMXObjectGroup* g : map.getObjectGroups()) {
        if (g->getGroupName() == "Platforms") {
            // The y of an offset is negated but not measured from the map's height, because it is
            // a shift and not a place: 10 pixels down in the file is -10 here.
            EXPECT_EQ(g->getPositionOffset(), Vec2(4, -10));
        } else if (g->getGroupName() == "Point") {
            EXPECT_EQ(g->getPositionOffset(), Vec2(0, 0));
        }
    }
}

TEST(TMXObjects, LayerGroupsAreReadAsIfFlatButNotEndlesslyDeep) {
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                      "<group name=\"outer\"><objectgroup name=\"Inside\"/><group name=\"inner\">"
                      "<layer name=\"Deep\"><data encoding=\"csv\">0</data></layer></group></group>";
    std::string open, close;
    for (int i = 0; i < 100; ++i) {
        open += "<group>";
        close += "</group>";
    }
    // A hundred nested groups go past the depth limit, so the object group at their centre is not
    // reached. The shallower groups before them are already read by then and must remain.
    xml += open + "<objectgroup name=\"TooDeep\"/>" + close + "</map>";
    testsupport::LogCapture log;
    TMXMapInfo map = parse(xml);
    // Group elements leave no trace of their own: "Inside" and "Deep" come out in the same lists
    // as if they stood directly below the map.
    ASSERT_EQ(map.getObjectGroups().size(), 1u);
    EXPECT_EQ(map.getObjectGroups().at(0)->getGroupName(), "Inside");
    ASSERT_EQ(map.getLayers().size(), 1u);
    EXPECT_EQ(map.getLayers()[0].name, "Deep");
    EXPECT_TRUE(log.contains("nested deeper"));
}

// ---- tilesets

TEST(TMXTilesets, AnExternalTilesetIsReadRelativeToTheMap) {
    FixtureReader files;
    TMXMapInfo map;
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", files.reader(), "level.tmx"));
    // Comparing the whole list checks both the name and the count: the tileset file is asked for
    // once, and the image is not opened at all.
    ASSERT_EQ(files.asked, std::vector<std::string>{"tiles/terrain.tsx"});
    ASSERT_EQ(map.getTilesets().size(), 1u);
    const TMXTilesetInfo& tileset = map.getTilesets()[0];
    EXPECT_EQ(tileset.name, "terrain");
    EXPECT_EQ(tileset.firstGid, 1u);
    EXPECT_EQ(tileset.tileSize, Size(32, 32));
    EXPECT_EQ(tileset.spacing, 2);
    EXPECT_EQ(tileset.margin, 1);
    EXPECT_EQ(tileset.tileCount, 8);
    EXPECT_EQ(tileset.columns, 4);
    // The image is named relative to the tileset file, one folder up.
    EXPECT_EQ(tileset.imageSource, "art/terrain.png");
    EXPECT_EQ(tileset.imageSize, Size(138, 70));
    EXPECT_EQ(tileset.tileOffset, Vec2(0, -4));
    EXPECT_EQ(tileset.properties.at("Solid"), Value(true));
}

TEST(TMXTilesets, ARelativeMapFolderCarriesIntoTilesetAndImageNames) {
    FixtureReader files;
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">"
                      "<tileset firstgid=\"1\" source=\"terrain.tsx\"/></map>";
    TMXMapInfo map;
    // The folder "tiles" is put before the tileset's name, and the image's name is then resolved
    // from that file's folder. Going one level up from "tiles" leads back to the root, hence
    // "art/terrain.png" without the prefix.
    ASSERT_TRUE(map.parseXML(xml, "tiles", files.reader(), "tiles/map.tmx"));
    EXPECT_EQ(files.asked, std::vector<std::string>{"tiles/terrain.tsx"});
    ASSERT_EQ(map.getTilesets().size(), 1u);
    EXPECT_EQ(map.getTilesets()[0].imageSource, "art/terrain.png");
}

TEST(TMXTilesets, TileRectanglesFollowMarginSpacingAndColumns) {
    TMXMapInfo map;
    // With margin 1 and a step of 32 + 2 = 34 pixels, gid 2 starts at x = 1 + 34 = 35 and gid 4 at
    // 1 + 3 * 34 = 103. Gid 5 is the first of the second row, so x returns to 1 and y becomes 35.
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", FixtureReader().reader(), "level.tmx"));
    const TMXTilesetInfo& tileset = map.getTilesets()[0];
    // Margin 1, spacing 2, 32-pixel tiles, 4 columns.
    struct Case {
        uint32_t gid;
        bool inSet;
        Rect rect;
    } cases[] = {
        {1, true, Rect(1, 1, 32, 32)},
        {2, true, Rect(35, 1, 32, 32)},
        {4, true, Rect(103, 1, 32, 32)},
        {5, true, Rect(1, 35, 32, 32)},
        {8, true, Rect(103, 35, 32, 32)},
        {0x80000002u, true, Rect(35, 1, 32, 32)},  // flip flags do not change the tile
        {0, false, Rect()},
        {9, false, Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid);
        Rect rect;
        EXPECT_EQ(tileset.getRectForGID(c.gid, rect), c.inSet);
        // The rectangle is compared only for gids the set holds; for the others just the false
        // answer counts. Gid 0 is the empty cell, and 9 is one past the eight tiles starting at 1.
        if (c.inSet) {
            EXPECT_EQ(rect, c.rect);
        }
        // The pointer must be the very tileset in the map's list, not a copy, and null for gids
        // outside it.
        EXPECT_EQ(map.getTilesetForGID(c.gid) == &tileset, c.inSet);
    }
}

TEST(TMXTilesets, TheGridOfAnOldTilesetFollowsFromItsImageSize) {
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
                      "<tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" tileheight=\"16\">"
                      "<image source=\"a.png\" width=\"64\" height=\"48\"/></tileset>"
                      "<tileset firstgid=\"13\" name=\"b\" tilewidth=\"16\" tileheight=\"16\" margin=\"2\" spacing=\"1\">"
                      "<image source=\"b.png\" width=\"38\" height=\"21\"/></tileset></map>";
    // Neither tileset states its columns or count. The first has no margin, so 64 / 16 = 4 columns
    // and 48 / 16 = 3 rows make 12 tiles, covering gids 1 to 12; that is why the second one starts
    // at 13.
    TMXMapInfo map = parse(xml);
    ASSERT_EQ(map.getTilesets().size(), 2u);
    EXPECT_EQ(map.getTilesets()[0].columns, 4);
    EXPECT_EQ(map.getTilesets()[0].tileCount, 12);
    // 2 + 16 + 1 + 16 + 2 = 37 <= 38 wide; 2 + 16 + 2 = 20 <= 21 high.
    EXPECT_EQ(map.getTilesets()[1].columns, 2);
    EXPECT_EQ(map.getTilesets()[1].tileCount, 2);
    EXPECT_EQ(map.getTilesetForGID(12)->name, "a");
    EXPECT_EQ(map.getTilesetForGID(13)->name, "b");
    // The second set has two tiles, gids 13 and 14, so 15 is past the end although no later
    // tileset follows to limit it.
    EXPECT_EQ(map.getTilesetForGID(15), nullptr);
}

TEST(TMXTilesets, TilesetsListedOutOfOrderStillAnswerTheirGids) {
    auto tileset = [](const char* name, int firstGid, int count) {
        return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + name +
               "\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"" + std::to_string(count) + "\" columns=\"1\"/>";
    };
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">" + tileset("c", 100, 5) +
                      tileset("a", 1, 10) + tileset("b", 20, 3) + "</map>";
    // The sets cover 1..10, 20..22 and 100..104, with gaps between them. A lookup that took the
    // last set starting at or below the gid would give "a" for 11, so the count has to be checked
    // as well.
    TMXMapInfo map = parse(xml);
    struct Case {
        uint32_t gid;
        const char* set;  // nullptr: in no set
    } cases[] = {{0, nullptr}, {1, "a"}, {10, "a"}, {11, nullptr}, {19, nullptr}, {20, "b"}, {22, "b"},
                 {23, nullptr}, {100, "c"}, {104, "c"}, {105, nullptr}, {0x80000015u, "b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid);
        // The last row is a flipped tile: 0x80000015 without its flag is 21, which lies in "b".
        const TMXTilesetInfo* found = map.getTilesetForGID(c.gid);
        if (c.set) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, c.set);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST(TMXTilesets, TilesetFilesThatCannotBeUsedAreSkippedWithALogLine) {
    struct Case {
        const char* label;
        std::string source;
        std::map<std::string, std::string> files;
        const char* logged;
        size_t expectedReads;
    } cases[] = {
        {"missing file", "nowhere.tsx", {}, "cannot read tileset file nowhere.tsx", 1},
        {"outside the resource folder", "../../etc/passwd", {}, "outside the resource folder", 0},
        {"a chain to another tileset file", "tiles/chained.tsx",
         {{"tiles/chained.tsx", readFixture("tiles/chained.tsx")}, {"tiles/terrain.tsx", readFixture("tiles/terrain.tsx")}},
         "names another tileset file", 1},
        {"itself", "self.tsx", {{"self.tsx", "<tileset source=\"self.tsx\"/>"}}, "names another tileset file", 1},
        {"not XML", "bad.tsx", {{"bad.tsx", "<tileset name=\"x\""}}, "not valid XML", 1},
        {"not a tileset", "map.tsx", {{"map.tsx", "<map/>"}}, "no <tileset> element", 1},
        {"no tile size", "sizeless.tsx", {{"sizeless.tsx", "<tileset name=\"s\"/>"}}, "has no tile size", 1},
        {"a huge tile size", "huge.tsx",
         {{"huge.tsx", "<tileset name=\"h\" tilewidth=\"100000\" tileheight=\"8\"/>"}}, "tilewidth", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        size_t reads = 0;
        auto files = memoryReader(c.files);
        // Counting around the real reader shows whether a refusal came before or after the file
        // was opened. The name that leaves the resource folder must cost no read at all, while the
        // others need one read to find out what is wrong.
        TMXMapInfo::FileReader counting = [&](const std::string& name, std::string& contents) {
            ++reads;
            return files(name, contents);
        };
        std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                          "<tileset firstgid=\"1\" source=\"" + c.source + "\"/>"
                          "<objectgroup name=\"StillHere\"/></map>";
        testsupport::LogCapture log;
        TMXMapInfo map;
        // A tileset that cannot be used does not fail the map: the parse still answers true, and
        // the object group after it is read.
        EXPECT_TRUE(map.parseXML(xml, "", counting, "m.tmx"));
        EXPECT_TRUE(map.getTilesets().empty());
        EXPECT_EQ(map.getObjectGroups().size(), 1u);
        // For the chained file this is the main check: memory also holds the terrain.tsx it names,
        // so following the chain would work and give a second read. Exactly one read means that
        // the second name was not followed.
        EXPECT_EQ(reads, c.expectedReads);
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(no log)" : log.lines()[0]);
    }
}

TEST(TMXTilesets, EmbeddedTilesetsWithBadAttributesAreSkipped) {
    struct Case {
        const char* label;
        const char* attributes;
        const char* logged;
    } cases[] = {
        {"no first gid", "name=\"t\" tilewidth=\"8\" tileheight=\"8\"", "without firstgid"},
        {"first gid zero", "firstgid=\"0\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"", "firstgid=\"0\""},
        {"first gid a word", "firstgid=\"one\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"", "firstgid=\"one\""},
        {"first gid in the flag bits", "firstgid=\"268435456\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"",
         "firstgid=\"268435456\""},
        {"negative tile count", "firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"-4\"",
         "tilecount=\"-4\""},
        {"negative spacing", "firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" spacing=\"-1\"",
         "spacing=\"-1\""},
        {"no tile height", "firstgid=\"1\" name=\"t\" tilewidth=\"8\"", "has no tile size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset " +
                          std::string(c.attributes) + "/><layer name=\"L\"><data encoding=\"csv\">1</data></layer></map>";
        testsupport::LogCapture log;
        TMXMapInfo map = parse(xml);
        // Each row spoils a single attribute or leaves one out. The first gid 268435456 is
        // 0x10000000, one above the largest plain gid 0x0FFFFFFF, so tiles numbered from there
        // would run into the flag bits.
        EXPECT_TRUE(map.getTilesets().empty());
        EXPECT_EQ(map.getTilesetForGID(1), nullptr);
        EXPECT_EQ(map.getLayers().size(), 1u);  // the layer keeps its gids; they draw nothing
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(no log)" : log.lines()[0]);
    }
}

TEST(TMXTilesets, TilesetsBeyondTheLimitAreNotRead) {
    size_t reads = 0;
    // The reader gives the same valid tileset for any name, so nothing but the limit can stop the
    // list from growing.
    TMXMapInfo::FileReader reader = [&](const std::string&, std::string& contents) {
        ++reads;
        contents = "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\"/>";
        return true;
    };
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">";
    for (int i = 0; i < 100000; ++i) xml += "<tileset firstgid=\"1\" source=\"t.tsx\"/>";
    xml += "</map>";
    testsupport::LogCapture log;
    TMXMapInfo map;
    map.parseXML(xml, "", reader, "m.tmx");
    EXPECT_EQ(map.getTilesets().size(), static_cast<size_t>(TMXLimits::kMaxTilesets));
    // Equal counts show that the limit applies before the file is asked for: 256 tilesets cost 256
    // reads, and the remaining entries cost none.
    EXPECT_EQ(reads, static_cast<size_t>(TMXLimits::kMaxTilesets));
    EXPECT_TRUE(log.contains("more than 256 tilesets"));
}

TEST(TMXTilesets, ResolvedNamesNeverClimbAboveTheirRoot) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "tiles.tsx", "tiles.tsx"},
        {"World/World_1", "tiles.tsx", "World/World_1/tiles.tsx"},
        {"World/World_1", "../art/tiles.png", "World/art/tiles.png"},
        {"World/World_1", "./a/./b.png", "World/World_1/a/b.png"},
        {"World/World_1", "../../top.png", "top.png"},
        {"World/World_1", "../../../etc/passwd", ""},
        {"", "../x.png", ""},
        {"a", "b/../../../x", ""},
        {"/srv/res", "../x.png", "/srv/x.png"},  // absolute: the file layer judges the root
        {"/srv", "../../x", ""},
        {"World", "/etc/passwd", ""},  // files name their neighbours, never absolute places
        {"World", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        // An empty result means the name was refused. In "a" + "b/../../../x" the first two steps
        // up cancel "b" and "a" and the third would leave the root, so it is refused even though
        // it passes through a real folder. From "/srv/res" one step up stays within the absolute
        // path.
        EXPECT_EQ(TMXMapInfo::resolvePath(c.folder, c.name), c.expected);
    }
}

// ---- the map itself

TEST(TMXMaps, MapSizeTileSizeAndPropertiesAreRead) {
    TMXMapInfo map;
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", FixtureReader().reader(), "level.tmx"));
    EXPECT_EQ(map.getOrientation(), TMXOrientation::ORTHOGONAL);
    EXPECT_EQ(map.getMapSize(), Size(10, 8));
    EXPECT_EQ(map.getTileSize(), Size(32, 32));
    EXPECT_EQ(map.getProperties().at("Author"), Value("bramble"));
    EXPECT_EQ(map.getProperties().at("Version"), Value(3));
    ASSERT_EQ(map.getLayers().size(), 1u);
    // The map is 10 tiles wide, so the last ten gids form the final row of the file, which is the
    // lowest on screen. Rows are kept in file order, unlike object positions, which are turned
    // bottom-up.
    const std::vector<uint32_t>& gids = map.getLayers()[0].gids;
    // The bottom row is the last one in the file.
    EXPECT_EQ(std::vector<uint32_t>(gids.end() - 10, gids.end()),
              (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 0x80000001u, 0x40000002u}));
    std::vector<std::string> names;
    for (TMXObjectGroup* g : map.getObjectGroups()) names.push_back(g->getGroupName());
    // Groups come in file order, which the list comparison pins along with their number.
    EXPECT_EQ(names, (std::vector<std::string>{"Point", "Platforms", "GlobalProperties"}));
}

TEST(TMXMaps, UnusableFilesGiveAnEmptyMapAndALogLine) {
    struct Case {
        const char* label;
        std::string xml;
        const char* logged;
    } cases[] = {
        {"empty text", "", "not valid XML"},
        {"binary noise", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "not valid XML"},
        {"unclosed element", "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer>", "not valid XML"},
        {"another root", "<tileset name=\"x\"/>", "no <map> element"},
        {"no width", "<map height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>", "<map> has no width"},
        {"no tile height", "<map width=\"1\" height=\"1\" tilewidth=\"8\"/>", "<map> has no tileheight"},
        {"a word for a width", "<map width=\"wide\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>", "width=\"wide\""},
        {"a negative height", "<map width=\"1\" height=\"-3\" tilewidth=\"8\" tileheight=\"8\"/>", "height=\"-3\""},
        {"one side too long", "<map width=\"4097\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>", "width=\"4097\""},
        {"a 32-bit overflow",
         "<map width=\"4294967297\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>", "width=\"4294967297\""},
        {"a zero tile width", "<map width=\"1\" height=\"1\" tilewidth=\"0\" tileheight=\"8\"/>", "tilewidth=\"0\""},
        {"a huge tile", "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"65536\"/>", "tileheight=\"65536\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::LogCapture log;
        TMXMapInfo map;
        // Unlike a bad layer or tileset, a bad map element makes parseXML answer false, because
        // nothing else can be placed without the map's measures. The width 4294967297 is 2 to the
        // power of 32 plus 1; cut to 32 bits it would pass for a width of 1.
        EXPECT_FALSE(map.parseXML(c.xml, "", {}, "bad.tmx"));
        EXPECT_EQ(map.getMapSize(), Size(0, 0));
        EXPECT_TRUE(map.getLayers().empty());
        EXPECT_TRUE(map.getObjectGroups().empty());
        // The file name given to parseXML opens the message, so a log shared by many levels tells
        // which one is meant.
        EXPECT_TRUE(log.contains(std::string("TMX bad.tmx: ")));
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(no log)" : log.lines()[0]);
    }
}

TEST(TMXMaps, AParsedMapReplacesWhateverWasReadBefore) {
    TMXMapInfo map;
    ASSERT_TRUE(map.parseXML(readFixture("level.tmx"), "", FixtureReader().reader(), "level.tmx"));
    testsupport::LogCapture log;
    // The second text is valid XML whose map has no width, so it fails only after the parse has
    // begun. The earlier level must be gone by then: a failed load leaves an empty map, not the
    // previous one.
    EXPECT_FALSE(map.parseXML("<map/>", "", {}, "bad.tmx"));
    EXPECT_EQ(map.getMapSize(), Size(0, 0));
    EXPECT_TRUE(map.getObjectGroups().empty());
    EXPECT_TRUE(map.getTilesets().empty());
    EXPECT_TRUE(map.getProperties().empty());
}

TEST(TMXMaps, ManyProblemsAreSummarisedInsteadOfFloodingTheLog) {
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"G\">";
    for (int i = 0; i < 1000; ++i) xml += "<object x=\"bad\"/>";
    xml += "</objectgroup></map>";
    testsupport::LogCapture log;
    TMXMapInfo map = parse(xml);
    // Each object has one unreadable x and is kept all the same; what is limited is the number of
    // log lines, not the reading.
    EXPECT_EQ(map.getObjectGroups().at(0)->getObjects().size(), 1000u);
    // The one extra line is the summary. Its count of 980 out of 1000 means that 20 problems are
    // shown one by one.
    EXPECT_EQ(log.lines().size(), static_cast<size_t>(TMXLimits::kMaxLoggedProblems) + 1);
    EXPECT_TRUE(log.contains("980 more problems not shown"));
}

TEST(TMXMaps, InfiniteMapsKeepTheirObjectsButNotTheirChunkedLayers) {
    std::string xml = "<map width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\">"
                      "<layer name=\"L\"><data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">"
                      "1,1,1,1</chunk></data></layer><objectgroup name=\"Point\"/></map>";
    testsupport::LogCapture log;
    // The chunk would hold enough gids for the 2 x 2 map, so the layer is dropped for being part
    // of an infinite map and not for its size.
    TMXMapInfo map = parse(xml);
    EXPECT_TRUE(map.getLayers().empty());
    EXPECT_EQ(map.getObjectGroups().size(), 1u);
    EXPECT_TRUE(log.contains("infinite maps are not supported"));
}

TEST(TMXMaps, CountsOverTheWholeMapAreCapped) {
    // Builds the text of n similar elements; the index is passed in for the cases that need
    // distinct names.
    auto repeat = [](size_t n, const std::function<std::string(size_t)>& piece) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += piece(i);
        return out;
    };
    // The coordinates repeat every seven points to keep the text short, and the list holds exactly
    // as many points as a single outline may have.
    std::string tenThousandPoints = repeat(TMXLimits::kMaxPoints, [](size_t i) { return std::to_string(i % 7) + ",1 "; });
    struct Case {
        const char* label;
        std::string body;
        std::function<size_t(const TMXMapInfo&)> count;
        size_t expected;
        std::string logged;
    } cases[] = {
        {"tile layers", repeat(TMXLimits::kMaxLayers + 1, [](size_t) {
             return "<layer name=\"L\"><data encoding=\"csv\">0</data></layer>";
         }),
         [](const TMXMapInfo& m) { return m.getLayers().size(); }, TMXLimits::kMaxLayers,
         "more than " + std::to_string(TMXLimits::kMaxLayers) + " tile layers"},
        {"object groups", repeat(TMXLimits::kMaxObjectGroups + 1, [](size_t) { return "<objectgroup name=\"G\"/>"; }),
         [](const TMXMapInfo& m) { return m.getObjectGroups().size(); }, TMXLimits::kMaxObjectGroups,
         "more than " + std::to_string(TMXLimits::kMaxObjectGroups) + " object groups"},
        {"objects", "<objectgroup name=\"A\">" + repeat(TMXLimits::kMaxObjects - 1, [](size_t) { return "<object/>"; }) +
                        "</objectgroup><objectgroup name=\"B\"><object/><object/></objectgroup>",
         [](const TMXMapInfo& m) {
             // The limit counts objects over the whole map: group A takes all but one, so the
             // first object of B still fits and its second does not. The sum over both groups is
             // what must equal the limit.
             return m.getObjectGroups().at(0)->getObjects().size() + m.getObjectGroups().at(1)->getObjects().size();
         },
         TMXLimits::kMaxObjects,
         "more than " + std::to_string(TMXLimits::kMaxObjects) + " objects, the rest of group \"B\" skipped"},
        {"properties", "<properties>" + repeat(TMXLimits::kMaxProperties + 1, [](size_t i) {
             // Each name is different because a repeated one would replace the earlier entry and
             // not add to the count.
             return "<property name=\"p" + std::to_string(i) + "\"/>";
         }) + "</properties>",
         [](const TMXMapInfo& m) { return m.getProperties().size(); }, TMXLimits::kMaxProperties,
         "more than " + std::to_string(TMXLimits::kMaxProperties) + " properties"},
        {"points", "<objectgroup name=\"G\">" + repeat(TMXLimits::kMaxTotalPoints / TMXLimits::kMaxPoints + 1, [&](size_t) {
             // Each polygon is at its own limit, and there is one more of them than fits the map's
             // total. The polygon that would pass the total is dropped whole, so the expected
             // number is the total rounded down to full polygons.
             return "<object><polygon points=\"" + tenThousandPoints + "\"/></object>";
         }) + "</objectgroup>",
         [](const TMXMapInfo& m) {
             size_t points = 0;
             for (const Value& object : m.getObjectGroups().at(0)->getObjects()) {
                 auto it = object.asValueMap().find("points");
                 if (it != object.asValueMap().end()) points += it->second.asValueVector().size();
             }
             return points;
         },
         TMXLimits::kMaxTotalPoints / TMXLimits::kMaxPoints * TMXLimits::kMaxPoints, "points in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::LogCapture log;
        TMXMapInfo map = parse("<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">" + c.body + "</map>");
        // Reaching exactly the limit checks both directions: nothing beyond it is kept, and
        // nothing below it is lost.
        EXPECT_EQ(c.count(map), c.expected);
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(no log)" : log.lines()[0]);
    }
}

TEST(TMXMaps, ImageLayersAreReportedAndSkipped) {
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                      "<imagelayer name=\"Sky\"><image source=\"sky.png\"/></imagelayer>"
                      "<layer name=\"L\"><data encoding=\"csv\">0</data></layer></map>";
    testsupport::LogCapture log;
    TMXMapInfo map = parse(xml);
    // The layer after the image layer must still arrive, so the unsupported element is passed over
    // and does not end the reading.
    ASSERT_EQ(map.getLayers().size(), 1u);
    EXPECT_EQ(map.getLayers()[0].name, "L");
    EXPECT_TRUE(log.contains("image layer \"Sky\" is not supported"));
}

TEST(TMXMaps, DeeplyNestedXmlDoesNotExhaustTheStack) {
    std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><objectgroup name=\"G\">";
    // The unknown elements are nested 200000 deep inside the object group. Code that called itself
    // once per level, whether to parse, to search or to free the tree, could run out of stack
    // here, and the test would then crash instead of failing a check.
    for (int i = 0; i < 200000; ++i) xml += "<a>";
    for (int i = 0; i < 200000; ++i) xml += "</a>";
    xml += "</objectgroup></map>";
    TMXMapInfo map = parse(xml);
    EXPECT_EQ(map.getObjectGroups().size(), 1u);
}
