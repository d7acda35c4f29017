// Decoding of tile layer data: base64, exact-size decompression and csv.
#include "engine/tmx/TMXTileData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestEncoding.h"

using namespace engine;
using tmxdata::Compression;

namespace {

// Table-driven checks of the tmxdata decoders that turn layer text into bytes or tile ids. Each
// decoder returns a success flag and fills an output vector and an error string, so accepting
// tests compare the output and refusing tests want false plus a non-empty error. Inflating and csv
// decoding are also told how much data to expect, and any other amount is a failure. Every case
// starts with a fresh output and error, and SCOPED_TRACE names the input when a check fails.
std::vector<unsigned char> bytes(const std::string& text) { return {text.begin(), text.end()}; }

using testsupport::deflateBytes;

}  // namespace

TEST(TMXBase64, DecodesPaddedUnpaddedAndWrappedText) {
    struct Case {
        const char* text;
        // Converted through std::string in bytes(), which stops at the first NUL, so an expected
        // value here cannot contain a zero byte.
        const char* expected;
    } cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TWE", "Ma"},
        {"TQ==", "M"},
        {"TQ", "M"},
        {"  TW\nFu\r\n\tTWE=  ", "ManMa"},
        {"+/+/", "\xfb\xff\xbf"},
    };
    // Whitespace may split a group of four: "TW\nFu" still gives "Man". "+/+/" is 62, 63, 62, 63,
    // whose 24 bits regroup to fb ff bf.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<unsigned char> out;
        std::string error;
        ASSERT_TRUE(tmxdata::decodeBase64(c.text, out, error)) << error;
        EXPECT_EQ(out, bytes(c.expected));
    }
}

TEST(TMXBase64, RefusesCharactersAndPaddingThatDoNotBelong) {
    // "TWFuT" leaves one character over, only 6 bits and too few for a byte. Padding must end the
    // data, so "TQ==TWFu" fails although both halves decode alone.
    for (const char* text : {"TW*u", "TWFu-", "T===", "=TWF", "TQ==TWFu", "TWFuT", "TQ===", "TQ= =x", "AAAA\x80"}) {
        SCOPED_TRACE(text);
        std::vector<unsigned char> out;
        std::string error;
        EXPECT_FALSE(tmxdata::decodeBase64(text, out, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(TMXInflate, AcceptsOnlyStreamsOfExactlyTheExpectedSize) {
    const std::vector<unsigned char> sixteen(16, 7);
    struct Case {
        const char* label;
        // The deflateBytes argument follows zlib's window bits: 15 gives a zlib wrapper, and
        // adding 16 (31) gives a gzip one.
        Compression compression;
        std::vector<unsigned char> in;
        size_t expected;
        bool ok;
    } cases[] = {
        {"zlib exact", Compression::ZLIB, deflateBytes(sixteen, 15), 16, true},
        {"gzip exact", Compression::GZIP, deflateBytes(sixteen, 31), 16, true},
        {"zlib one byte more than expected", Compression::ZLIB, deflateBytes(sixteen, 15), 15, false},
        {"zlib one byte fewer than expected", Compression::ZLIB, deflateBytes(sixteen, 15), 17, false},
        {"gzip one byte more than expected", Compression::GZIP, deflateBytes(sixteen, 31), 15, false},
        {"an empty layer", Compression::ZLIB, deflateBytes({}, 15), 0, true},
        {"data for an empty layer", Compression::ZLIB, deflateBytes(sixteen, 15), 0, false},
        {"not compressed", Compression::ZLIB, sixteen, 16, false},
        {"nothing at all", Compression::GZIP, {}, 16, false},
        {"plain exact", Compression::NONE, sixteen, 16, true},
        {"plain short", Compression::NONE, sixteen, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<unsigned char> out;
        std::string error;
        EXPECT_EQ(tmxdata::inflateExactly(c.in, c.compression, c.expected, out, error), c.ok) << error;
        if (c.ok) {
            // Accepted cases must keep expected at 16 or less, or this range would run past the
            // end of sixteen; 0 gives an empty vector.
            EXPECT_EQ(out, std::vector<unsigned char>(sixteen.begin(), sixteen.begin() + c.expected));
        } else {
            EXPECT_TRUE(out.empty());
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(TMXCsv, ReadsRowsWithLineBreaksAndATrailingComma) {
    struct Case {
        const char* text;
        // Cells, not commas, are counted: "1,2,3,4" and the same row with a trailing comma both
        // hold 4.
        size_t tiles;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"1,2,3,4", 4, {1, 2, 3, 4}},
        {"\n1,2,\n3,4\n", 4, {1, 2, 3, 4}},
        {" 1 , 2 ,\r\n 3 , 4 ,", 4, {1, 2, 3, 4}},
        {"4294967295", 1, {4294967295u}},
        {"", 0, {}},
        {"  \n ", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint32_t> gids;
        std::string error;
        ASSERT_TRUE(tmxdata::decodeCsv(c.text, c.tiles, gids, error)) << error;
        EXPECT_EQ(gids, c.expected);
    }
}

// A map's rows are mostly one-digit cells: long runs of them, two-digit ones
// among them and row breaks at every alignment must read as the numbers written.
TEST(TMXCsv, ReadsLongRowsWhateverTheirCellsAndLineBreaks) {
    const std::vector<uint32_t> numbers = {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 12, 0, 3, 99, 0, 0, 0, 0, 0,
                                           0, 0, 0, 10, 4294967295u, 0, 0, 0, 9, 9, 9, 9, 1, 0, 0, 0, 0, 5};
    // Leading spaces shift where each cell falls in the text. Rows of 3 and 8 break at different
    // points, while 96 exceeds the 39 numbers and so leaves them on one line.
    for (size_t lead = 0; lead < 4; ++lead) {
        for (size_t rowLength : {3u, 8u, 96u}) {
            std::string text(lead, ' ');
            for (size_t i = 0; i < numbers.size(); ++i) {
                text += std::to_string(numbers[i]);
                if (i + 1 < numbers.size()) text += (i + 1) % rowLength == 0 ? ",\n" : ",";
            }
            SCOPED_TRACE(text);
            std::vector<uint32_t> gids;
            std::string error;
            ASSERT_TRUE(tmxdata::decodeCsv(text, numbers.size(), gids, error)) << error;
            EXPECT_EQ(gids, numbers);
            // gids still holds the first result, so this passes only if decodeCsv replaces the
            // contents instead of appending.
            ASSERT_TRUE(tmxdata::decodeCsv(text + ",\n", numbers.size(), gids, error)) << error;
            EXPECT_EQ(gids, numbers);
        }
    }
}

TEST(TMXCsv, RefusesWrongCountsAndForeignText) {
    struct Case {
        const char* text;
        // The count the text must miss or the text itself is bad: 4294967296 is one past the
        // uint32_t maximum, and "0,0,0,0,0,0,0,0," has eight cells, since its last comma does not
        // open a ninth.
        size_t tiles;
    } cases[] = {
        {"1,2,3", 4}, {"1,2,3,4,5", 4}, {"1,,2,3", 3}, {"1;2", 2}, {"1,x", 2},
        {"-1", 1},    {"+1", 1},        {"1.5", 1},    {"4294967296", 1}, {"", 1}, {"1", 0},
        // Inside runs of one-digit cells: the characters just outside '0' to
        // '9', other separators, a cell too many right after a full run.
        {"0,0,0,0,0,0,0,0", 7}, {"0,0,0,0,0,0,0,0,", 9}, {"0,0,0,:,0,0,0,0", 8}, {"0,0,0,/,0,0,0,0", 8},
        {"0,0,0,0;0,0,0,0", 8}, {"0,0,0,0,\xb0,0,0,0", 8}, {"0,0,0,0,00,0,0,0,0,", 8}, {"12,34,56,7,", 3},
        {"0,0,0,0,0,0,0,,0", 8}, {"0,0,0,0,0,0,0,-0", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint32_t> gids;
        std::string error;
        EXPECT_FALSE(tmxdata::decodeCsv(c.text, c.tiles, gids, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(gids.empty()) << "a refused layer keeps no tiles";
    }
}
