// Property lists read through FileUtils: the XML and the binary form of the
// same list give the same values, and malformed lists give an empty result
// with a log line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using Bytes = std::vector<unsigned char>;

const std::string kFixtures = std::string(BRAMBLEWAY_FIXTURES) + "/platform";

// A file that cannot be opened gives an empty result and no error, so a missing fixture shows up
// only in the checks that follow.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates on opening, because tests write one name many times and a shorter list must not keep
// the tail of a longer one.
void writeBytes(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Each test works on copies of the fixtures in a directory of its own, so it may add broken files
// freely. Log lines go to logLines, which lets a test check both that a problem was logged and
// that a good list logged nothing.
class PlistTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brambleway-plist-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        for (const char* name : {"atlas.plist", "atlas_binary.plist", "atlas_list.plist"}) {
            fs::copy_file(kFixtures + "/" + name, dir + "/" + name);
        }
        files()->setResourceRoot(dir);
        // setLogSink hands back the sink it replaces, which TearDown needs. The new sink captures
        // the fixture, so it must be taken out again before the fixture is destroyed.
        previous = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previous);
        files()->reset();
        // Passing an error code keeps remove_all from throwing if the directory cannot be removed.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    static FileUtils* files() { return FileUtils::getInstance(); }
    void put(const std::string& name, const Bytes& data) const { writeBytes(dir + "/" + name, data); }

    std::string dir;
    std::vector<std::string> logLines;
    engine::LogSink previous;
};

// Holds the expected content once, so the XML and the binary form are measured against the same
// values. The ASSERT checks leave only this function when they fail, so the calling test goes on.
void expectAtlasValues(const ValueMap& root, const std::string& which) {
    SCOPED_TRACE(which);
    ASSERT_EQ(root.count("frames"), 1u);
    const ValueMap& frames = root.at("frames").asValueMap();
    ASSERT_EQ(frames.size(), 2u);
    const ValueMap& idle = frames.at("Hero_Idle_0.png").asValueMap();
    EXPECT_EQ(idle.at("frame").asString(), "{{2,4},{120,96}}");
    EXPECT_EQ(idle.at("offset").asString(), "{-1,3}");
    EXPECT_EQ(idle.at("rotated").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(idle.at("rotated").asBool());
    EXPECT_EQ(idle.at("sourceSize").asString(), "{124,100}");
    // The key mixes characters that XML must escape with a two-byte UTF-8 letter, and must arrive
    // as plain text from either form.
    ASSERT_EQ(frames.count("Bramble & Thorn \"\xc3\xa9\".png"), 1u) << "entities and UTF-8 in keys";
    EXPECT_FALSE(frames.at("Bramble & Thorn \"\xc3\xa9\".png").asValueMap().at("rotated").asBool());

    const ValueMap& metadata = root.at("metadata").asValueMap();
    EXPECT_EQ(metadata.at("format").getType(), Value::Type::INTEGER);
    EXPECT_EQ(metadata.at("format").asInt(), 2);
    EXPECT_EQ(metadata.at("textureFileName").asString(), "atlas.png");

    const ValueVector& numbers = root.at("numbers").asValueVector();
    ASSERT_EQ(numbers.size(), 5u);
    EXPECT_EQ(numbers[0].asInt(), -7);
    EXPECT_EQ(numbers[1].getType(), Value::Type::INTEGER);
    // 2147483647 is the largest 32-bit int and stays an integer. The next number, 8589934592 or 2
    // to the power 33, does not fit and becomes a double. It is exact in a double, as are 0.25 and
    // -1.5, so the doubles are compared without tolerance.
    EXPECT_EQ(numbers[1].asInt(), 2147483647);
    EXPECT_EQ(numbers[2].getType(), Value::Type::DOUBLE) << "beyond int, kept as a double";
    EXPECT_EQ(numbers[2].asDouble(), 8589934592.0);
    EXPECT_EQ(numbers[3].getType(), Value::Type::DOUBLE);
    EXPECT_EQ(numbers[3].asDouble(), 0.25);
    EXPECT_EQ(numbers[4].asDouble(), -1.5);

    // Value has no date or data kind in these checks: a date is read as its ISO text and binary
    // data as base64 text.
    EXPECT_EQ(root.at("created").asString(), "2026-12-22T23:31:15Z");
    EXPECT_EQ(root.at("blob").asString(), "QnJhbWJsZQ==");

    const ValueVector& nested = root.at("nested").asValueVector();
    ASSERT_EQ(nested.size(), 3u);
    ASSERT_EQ(nested[0].asValueVector().size(), 1u);
    EXPECT_EQ(nested[0].asValueVector()[0].asString(), "deep");
    EXPECT_EQ(nested[1].getType(), Value::Type::MAP);
    EXPECT_TRUE(nested[1].asValueMap().empty());
    EXPECT_EQ(nested[2].getType(), Value::Type::STRING);
    EXPECT_EQ(nested[2].asString(), "");
}

TEST_F(PlistTest, ReadsEveryValueKindOfAnXmlList) {
    expectAtlasValues(files()->getValueMapFromFile("atlas.plist"), "xml");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PlistTest, ReadsTheBinaryFormOfTheSameListToTheSameValues) {
    expectAtlasValues(files()->getValueMapFromFile("atlas_binary.plist"), "binary");
    // Comparing the whole maps also catches differences in entries that expectAtlasValues does not
    // name. The last check reads the same bytes from memory instead of by file name.
    EXPECT_EQ(files()->getValueMapFromFile("atlas_binary.plist"), files()->getValueMapFromFile("atlas.plist"));
    expectAtlasValues(files()->getValueMapFromData(readBytes(dir + "/atlas_binary.plist")), "binary data");
}

TEST_F(PlistTest, ReadsAnArrayRootInFileOrder) {
    const ValueVector list = files()->getValueVectorFromFile("atlas_list.plist");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asString(), "Map/Map.plist");
    EXPECT_EQ(list[1].asString(), "UI_New/UI.plist");
    EXPECT_EQ(list[2].asString(), "Idle/Idle.plist");
}

TEST_F(PlistTest, ListsMayBeReadFromSeveralThreadsAtOnce) {
    std::atomic<int> logged{0};
    // The fixture's sink appends to a plain vector, which several threads must not do at once. An
    // atomic counter takes its place while the readers run.
    engine::setLogSink([&logged](const std::string&) { ++logged; });
    // The expected values are read on this thread before any reader starts, so the readers only
    // compare against them. Four threads of 25 rounds make 200 reads in all.
    const ValueVector expectedList = files()->getValueVectorFromFile("atlas_list.plist");
    const ValueMap expectedAtlas = files()->getValueMapFromFile("atlas_binary.plist");
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                // Mismatches are counted in an atomic and checked after the join, so one assertion
                // on the main thread covers all the readers.
                if (files()->getValueVectorFromFile("atlas_list.plist") != expectedList) ++wrong;
                if (files()->getValueMapFromFile("atlas_binary.plist") != expectedAtlas) ++wrong;
            }
        });
    }
    for (std::thread& reader : readers) reader.join();
    // The counting sink refers to a local variable, so it is replaced before this function
    // returns, and after the join, when no reader can still be logging.
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    EXPECT_EQ(expectedList.size(), 3u);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(logged.load(), 0);
}

// Asking for the wrong kind of root is treated like a malformed list: the result is empty and one
// line is logged. The log is cleared in between so that the second call has to produce its own.
TEST_F(PlistTest, ARootOfTheOtherKindGivesAnEmptyContainerAndALogLine) {
    EXPECT_TRUE(files()->getValueMapFromFile("atlas_list.plist").empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("atlas_list.plist"), std::string::npos) << logLines[0];
    logLines.clear();
    EXPECT_TRUE(files()->getValueVectorFromFile("atlas.plist").empty());
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(PlistTest, MalformedListsGiveAnEmptyResultAndALogLine) {
    const Bytes xml = readBytes(dir + "/atlas.plist");
    const Bytes binary = readBytes(dir + "/atlas_binary.plist");
    // Every byte of that offset becomes 0xFF, which points to 2^64 - 1, far past the end of the
    // file. The rest of the list stays intact, so the offset alone must cause the refusal.
    Bytes badOffsets = binary;
    // The trailer's last eight bytes hold the offset of the offset table.
    for (size_t i = badOffsets.size() - 8; i < badOffsets.size(); ++i) badOffsets[i] = 0xFF;
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"xml cut in half", Bytes(xml.begin(), xml.begin() + xml.size() / 2)},
        {"xml without its closing tags", Bytes(xml.begin(), xml.end() - 17)},
        {"binary cut in half", Bytes(binary.begin(), binary.begin() + binary.size() / 2)},
        {"binary header only", bytesOf("bplist00")},
        {"binary offset table out of range", badOffsets},
        {"plain text", bytesOf("frames = { hero = 1 }")},
        {"json", bytesOf("{\"frames\": {}}")},
        {"xml that is no plist", bytesOf("<?xml version=\"1.0\"?><map><tile/></map>")},
        {"nul bytes", Bytes(64, 0)},
    };
    // Each case goes through three readers: as a map by file name, as an array by file name, and
    // as a map from memory. The log is cleared before each one, since otherwise a line from the
    // first would hide silence in the others.
    for (const Case& c : cases) {
        put("bad.plist", c.data);
        logLines.clear();
        EXPECT_TRUE(files()->getValueMapFromFile("bad.plist").empty()) << c.what;
        EXPECT_FALSE(logLines.empty()) << c.what << ": not logged";
        logLines.clear();
        EXPECT_TRUE(files()->getValueVectorFromFile("bad.plist").empty()) << c.what;
        EXPECT_FALSE(logLines.empty()) << c.what << ": not logged";
        logLines.clear();
        EXPECT_TRUE(files()->getValueMapFromData(c.data).empty()) << c.what;
        EXPECT_FALSE(logLines.empty()) << c.what << ": not logged";
    }
}

TEST_F(PlistTest, AMissingListIsLoggedByName) {
    EXPECT_TRUE(files()->getValueMapFromFile("Data/Absent.plist").empty());
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines[0].find("Data/Absent.plist"), std::string::npos) << logLines[0];
}

// `levels` arrays, each holding the next; the innermost holds "bottom".
Bytes nestedXml(size_t levels) {
    std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // The tags are balanced, so the list is well formed at any depth and can be refused only for
    // how deep it goes. With 2 levels the result is an array holding an array holding the string.
    for (size_t i = 0; i < levels; ++i) text += "<array>";
    text += "<string>bottom</string>";
    for (size_t i = 0; i < levels; ++i) text += "</array>";
    return bytesOf(text + "</plist>");
}

// Appends the lowest size bytes of v, most significant first: 258 in 4 bytes gives 0, 0, 1, 2.
// Higher bytes are dropped if v does not fit. The loop tests i before lowering it, so an unsigned
// i ends cleanly at 0.
void putBigEndian(Bytes& out, uint64_t v, size_t size) {
    for (size_t i = size; i-- > 0;) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A binary list of the given objects (object 0 at the top), whose
// references are `refSize` bytes wide.
Bytes binaryPlist(const std::vector<Bytes>& objects, size_t refSize) {
    Bytes out = bytesOf("bplist00");
    std::vector<uint64_t> offsets;
    for (const Bytes& object : objects) {
        // Offsets count from the start of the file. The header takes 8 bytes, so object 0 is at
        // offset 8.
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const uint64_t table = out.size();
    for (uint64_t offset : offsets) putBigEndian(out, offset, 4);
    // The trailer starts here and is 32 bytes long: six zero bytes, two size bytes and three
    // 8-byte numbers for the object count, the top object and the start of the table. The offset
    // size of 4 must match the width used for the table above.
    for (int i = 0; i < 6; ++i) out.push_back(0);
    out.push_back(4);  // offset size
    out.push_back(static_cast<unsigned char>(refSize));
    putBigEndian(out, offsets.size(), 8);
    putBigEndian(out, 0, 8);  // top object
    putBigEndian(out, table, 8);
    return out;
}

// The binary form of the same chain: object i < levels is an array holding
// object i + 1, the last object the string "bottom". With `cyclic`, the
// innermost array holds the outermost instead.
Bytes nestedBinary(size_t levels, bool cyclic = false) {
    std::vector<Bytes> objects;
    for (size_t i = 0; i < levels; ++i) {
        Bytes array = {0xA1};
        // An array of one element is its marker byte followed by one reference. With 3 levels and
        // cyclic set, the references run 1, 2, 0, so the last array leads back to the first.
        // References are 4 bytes wide because 300000 objects do not fit in 2.
        putBigEndian(array, cyclic && i + 1 == levels ? 0 : i + 1, 4);
        objects.push_back(array);
    }
    // The literal is split because a hex escape takes all the hex digits that follow, and the b of
    // bottom would be read as part of it.
    objects.push_back(bytesOf("\x56" "bottom"));  // an ASCII string of 6 bytes
    return binaryPlist(objects, 4);
}

// Follows the first element down in a loop, so the helper itself needs no deep stack. It stops at
// a value that is not an array or at an empty array, and an empty outer list, which is what a
// refused list gives, is named as such in the failure text.
std::string bottomOf(const ValueVector& list) {
    if (list.empty()) return "<empty>";
    const Value* v = &list[0];
    while (v->getType() == Value::Type::VECTOR && !v->asValueVector().empty()) v = &v->asValueVector()[0];
    return v->asString();
}

TEST_F(PlistTest, ListsNestedUpToTheLimitAreRead) {
    // 256 is the deepest level accepted, and the next test starts at 257. Both forms are tried at
    // each depth, so they must share one limit.
    for (size_t levels : {1u, 2u, 100u, 256u}) {
        put("deep.plist", nestedXml(levels));
        EXPECT_EQ(bottomOf(files()->getValueVectorFromFile("deep.plist")), "bottom") << levels << " levels, xml";
        put("deep.plist", nestedBinary(levels));
        EXPECT_EQ(bottomOf(files()->getValueVectorFromFile("deep.plist")), "bottom") << levels << " levels, binary";
    }
    // The streamed text is evaluated only if the check fails. At that point there is at least one
    // line, so front is valid.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// libplist recurses, so a list nested hundreds of thousands of levels deep
// would overflow the stack; it must be refused before it gets there.
TEST_F(PlistTest, ListsNestedDeeperThanTheLimitAreRefusedWithoutCrashing) {
    // 257 pins the limit from above, and 300000 is deep enough to crash a reader that recurses
    // first and checks later. The cycle has just three arrays in the file but no end when
    // followed, so counting the objects would not catch it.
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"xml, one level too deep", nestedXml(257)},
        {"binary, one level too deep", nestedBinary(257)},
        {"xml, 300000 levels", nestedXml(300000)},
        {"binary, 300000 levels", nestedBinary(300000)},
        {"binary, a cycle of references", nestedBinary(3, true)},
    };
    for (const Case& c : cases) {
        put("deep.plist", c.data);
        logLines.clear();
        EXPECT_TRUE(files()->getValueVectorFromFile("deep.plist").empty()) << c.what;
        EXPECT_FALSE(logLines.empty()) << c.what << ": not logged";
    }
}

// `levels` arrays, each holding the next one twice; the last object is the
// string "bottom", reached through 2^levels paths.
Bytes sharedBinary(size_t levels) {
    // Both references of an array name the same next object, so the file grows by 9 bytes and one
    // table entry a level while the values read double.
    std::vector<Bytes> objects;
    for (size_t i = 0; i < levels; ++i) {
        Bytes array = {0xA2};
        putBigEndian(array, i + 1, 4);
        putBigEndian(array, i + 1, 4);
        objects.push_back(array);
    }
    objects.push_back(bytesOf("\x56" "bottom"));
    return binaryPlist(objects, 4);
}

// Counts the strings that read bottom across the whole tree. A leaf with any other text counts as
// 0, so damaged copies lower the total.
size_t leavesOf(const Value& v) {
    if (v.getType() != Value::Type::VECTOR) return v.asString() == "bottom" ? 1 : 0;
    size_t n = 0;
    for (const Value& child : v.asValueVector()) n += leavesOf(child);
    return n;
}

TEST_F(PlistTest, SharedObjectsAreReadAsCopiesUntilTheyWouldExplode) {
    const ValueVector small = files()->getValueVectorFromData(sharedBinary(5));
    // Five levels give 2^5 = 32 copies of the string, one for each path to it.
    EXPECT_EQ(leavesOf(Value(small)), 32u);
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    // 2^40 values from a file of about 400 bytes.
    EXPECT_TRUE(files()->getValueVectorFromData(sharedBinary(40)).empty());
    // Forty levels are well within the nesting limit of 256, so this list must be refused for the
    // number of values it expands to and not for its depth.
    EXPECT_FALSE(logLines.empty());
}

// libplist aborts the program on a dictionary key holding a NUL.
TEST_F(PlistTest, ABinaryKeyHoldingANulIsRefusedWhileAValueHoldingOneIsRead) {
    // Object 0 is a dictionary with one pair: its key is object 1 and its value object 2, with
    // references of one byte. The key is the three bytes a, NUL, b.
    const Bytes nulKey = binaryPlist({{0xD1, 1, 2}, {0x53, 'a', 0, 'b'}, {0x52, 'o', 'k'}}, 1);
    EXPECT_TRUE(files()->getValueMapFromData(nulKey).empty());
    EXPECT_FALSE(logLines.empty());
    // The same key rule in UTF-16: two units of two bytes, the letter a and then a NUL. The letter
    // itself has a zero high byte, so a NUL has to be looked for by unit and not by byte.
    const Bytes utf16NulKey = binaryPlist({{0xD1, 1, 2}, {0x62, 0, 'a', 0, 0}, {0x52, 'o', 'k'}}, 1);
    EXPECT_TRUE(files()->getValueMapFromData(utf16NulKey).empty());

    logLines.clear();
    // Key and value change places, so the NUL now sits in the value, where it is accepted. Only
    // the first character is checked, because what follows it depends on how the string is handed
    // over.
    const Bytes nulValue = binaryPlist({{0xD1, 1, 2}, {0x52, 'o', 'k'}, {0x53, 'a', 0, 'b'}}, 1);
    const ValueMap map = files()->getValueMapFromData(nulValue);
    ASSERT_EQ(map.count("ok"), 1u);
    // libplist hands such a string over up to its NUL.
    EXPECT_EQ(map.at("ok").asString().substr(0, 1), "a");
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(PlistTest, CommentsAndTextDoNotCountAsNesting) {
    // A depth check that merely counted opening tags would see more than 300 levels here and
    // refuse the list. In truth the root array holds a string, a dictionary and an array, each one
    // level down. The last two close themselves, one with a space before the slash, and leave no
    // level open.
    std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><!-- ";
    for (int i = 0; i < 300; ++i) text += "<array>";
    text += " --><string><![CDATA[";
    for (int i = 0; i < 300; ++i) text += "<dict>";
    text += "]]></string><dict/><array /></array></plist>";
    put("commented.plist", bytesOf(text));
    const ValueVector list = files()->getValueVectorFromFile("commented.plist");
    ASSERT_EQ(list.size(), 3u);
    // The CDATA text arrives unchanged: 300 times the six characters of the tag make 1800.
    EXPECT_EQ(list[0].asString().size(), 300u * 6);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

}  // namespace
