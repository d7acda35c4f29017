// The BMFont text format reader: a good font read completely, and hostile
// files that must degrade to a partial font or none, with a log line, never a crash.
#include "engine/text/BMFontConfiguration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Feeds font text to BMFontConfiguration and checks the glyphs, kernings, page paths and log lines
// that come out. Most tests hand a string to createWithString, either a fixture file or lines
// built in place; one goes through getOrLoad and its cache instead. SetUp redirects the log into
// logLines, which logged() searches, so a test can check both what a font lacks and what was
// reported about it. TearDown purges the cache, resets the file utilities, restores the log and
// empties the autorelease pool, so that one test does not colour the next.
std::string readFixture(const std::string& name) {
    // Binary mode keeps line endings as they are stored. A file that cannot be opened gives an
    // empty string, from which no font is made, so the caller's null check fails.
    std::ifstream in(std::string(BRAMBLEWAY_FIXTURES) + "/fonts/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BMFont : public ::testing::Test {
protected:
    void SetUp() override {
        _previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        BMFontConfiguration::purgeCache();
        FileUtils::getInstance()->reset();
        // The sink set in SetUp captures this fixture, so the old one must be back before the
        // fixture is destroyed. Anything logged while the pool empties below goes to the old sink.
        setLogSink(_previousSink);
        AutoreleasePool::getInstance()->clear();
    }
    // Matches a fragment anywhere in any line collected so far; a test that needs to tell cases
    // apart has to clear logLines between them.
    bool logged(const std::string& fragment) const {
        for (const std::string& line : logLines) {
            if (line.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> logLines;

private:
    LogSink _previousSink;
};

TEST_F(BMFont, ReadsEveryPartOfAWellFormedFont) {
    BMFontConfiguration* font = BMFontConfiguration::createWithString(readFixture("tiny.fnt"), "fonts/", "tiny.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), "Tiny Sans");
    EXPECT_EQ(font->getFontSize(), 16);
    EXPECT_EQ(font->getLineHeight(), 20);
    EXPECT_EQ(font->getBase(), 16);
    EXPECT_EQ(font->getPageSize(), Size(64, 32));
    // The page path is the folder argument followed by the name in the file, here "fonts/" +
    // "tiny.png".
    EXPECT_EQ(font->getPageFiles(), std::vector<std::string>{"fonts/tiny.png"});
    EXPECT_EQ(font->getGlyphCount(), 7u);

    const BMFontGlyph* b = font->getGlyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, Rect(10, 0, 9, 14));
    EXPECT_EQ(b->xOffset, 1);
    EXPECT_EQ(b->yOffset, 2);
    EXPECT_EQ(b->xAdvance, 10);
    EXPECT_EQ(b->page, 0);

    const BMFontGlyph* accented = font->getGlyph(233);
    ASSERT_NE(accented, nullptr);
    EXPECT_EQ(accented->yOffset, -2);  // rises above the line's top
    EXPECT_EQ(font->getGlyph('Z'), nullptr);

    EXPECT_EQ(font->getKerning('A', 'V'), -2);
    EXPECT_EQ(font->getKerning('V', 'A'), 0);  // kerning is ordered
    EXPECT_TRUE(logLines.empty());
}

TEST_F(BMFont, AFontFileNamesItsPagesFromItsOwnFolderAndIsLoadedOnce) {
    FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_FIXTURES);
    // Without this, a font cached earlier under the same name could be returned and the file under
    // the new root would not be read.
    BMFontConfiguration::purgeCache();
    BMFontConfiguration* font = BMFontConfiguration::getOrLoad("fonts/tiny.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getPageFiles(), std::vector<std::string>{"fonts/tiny.png"});
    // Comparing pointers, not contents, is what shows that the second call was answered from the
    // cache.
    EXPECT_EQ(BMFontConfiguration::getOrLoad("fonts/tiny.fnt"), font);
    EXPECT_EQ(BMFontConfiguration::getOrLoad("fonts/none.fnt"), nullptr);
    EXPECT_TRUE(logged("fonts/none.fnt"));
}

TEST_F(BMFont, WindowsLineEndingsReadTheSameAsUnixOnes) {
    std::string unix = readFixture("tiny.fnt"), windows;
    for (char c : unix) {
        if (c == '\n') windows += '\r';
        windows += c;
    }
    BMFontConfiguration* font = BMFontConfiguration::createWithString(windows, "", "crlf.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getGlyphCount(), 7u);
    // A carriage return left on the end of the page name would make this comparison fail.
    EXPECT_EQ(font->getPageFiles(), std::vector<std::string>{"tiny.png"});
    EXPECT_EQ(font->getGlyph('x')->xAdvance, 9);
}

TEST_F(BMFont, AMalformedFileKeepsItsGoodLinesAndReportsTheRest) {
    BMFontConfiguration* font = BMFontConfiguration::createWithString(readFixture("broken.fnt"), "fonts/", "broken.fnt");
    ASSERT_NE(font, nullptr);
    // Kept: A and D. Refused: a negative width, an id past Unicode, a glyph
    // beyond its 64 x 64 page, a line without an id, a line cut short.
    EXPECT_EQ(font->getGlyphCount(), 2u);
    EXPECT_NE(font->getGlyph('A'), nullptr);
    EXPECT_NE(font->getGlyph('D'), nullptr);
    for (uint32_t refused : {'B', 'C', 'E'}) EXPECT_EQ(font->getGlyph(refused), nullptr) << char(refused);
    EXPECT_EQ(font->getKerningCount(), 0u);  // "second=" has no number
    EXPECT_EQ(font->getFontSize(), 0);       // the absurd size is not taken
    EXPECT_EQ(font->getLineHeight(), 24);

    // The page that climbs out of the font's folder is refused; page 1 stays.
    ASSERT_EQ(font->getPageFiles().size(), 2u);
    // The refused page leaves an empty string in its slot instead of being dropped, so page 1 is
    // still found at index 1.
    EXPECT_EQ(font->getPageFiles()[0], "");
    EXPECT_EQ(font->getPageFiles()[1], "fonts/broken.png");

    EXPECT_TRUE(logged("broken.fnt"));
    EXPECT_TRUE(logged("outside the font's folder"));
    EXPECT_TRUE(logged("cut short"));
    EXPECT_TRUE(logged("impossible numbers"));
    EXPECT_TRUE(logged("outside its page"));
}

// What counts is a whole ".." step, not two dots: "..page.png" is an ordinary name and is kept,
// while "sub/../../page.png" goes down one folder and up two, ending outside. Backslashes, drive
// letters, absolute paths and an empty name are refused as well.
TEST_F(BMFont, PageNamesThatLeaveTheFontsFolderAreRefused) {
    const std::pair<const char*, bool> cases[] = {
        {"page.png", true},          {"sub/page.png", true},      {"..page.png", true},
        {"../page.png", false},      {"sub/../../page.png", false}, {"/etc/page.png", false},
        {"..\\page.png", false},     {"C:/page.png", false},      {"", false},
    };
    for (const auto& c : cases) {
        // The char line is there because a file without a usable glyph gives no font at all; with
        // it, a refused page can be seen on a font that still exists.
        std::string text = std::string("page id=0 file=\"") + c.first +
                           "\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n";
        BMFontConfiguration* font = BMFontConfiguration::createWithString(text, "fonts/", "pages.fnt");
        ASSERT_NE(font, nullptr);
        // A refusal may show as no page entry or as an empty one; both count as not kept.
        bool kept = !font->getPageFiles().empty() && !font->getPageFiles()[0].empty();
        EXPECT_EQ(kept, c.second) << c.first;
    }
}

TEST_F(BMFont, FilesWithoutAUsableGlyphGiveNoFont) {
    const char* cases[] = {
        "",
        "info face=\"Empty\" size=12\ncommon lineHeight=14\n",
        "char id=-1 x=0 y=0 width=1 height=1 xadvance=1\n",
        "char id=65 x=0 y=0 width=99999999999999999999 height=1 xadvance=1\n",
        "\x01\x02\xff\xfe garbage \x7f",
    };
    for (const char* text : cases) {
        // Each case must produce its own message; a line left from the case before would satisfy
        // the check below.
        logLines.clear();
        EXPECT_EQ(BMFontConfiguration::createWithString(text, "", "empty.fnt"), nullptr) << text;
        EXPECT_TRUE(logged("no usable char line")) << text;
    }
}

TEST_F(BMFont, AFloodOfBadLinesCostsOneLogLine) {
    // The common line gives a valid line height so that the "no line height" message does not add
    // a second log line and break the count.
    std::string text = "common lineHeight=10 base=8\nchar id=65 x=0 y=0 width=1 height=1 xadvance=3\n";
    for (int i = 0; i < 20000; ++i) text += "char id=66 x=0 y=0 width=-1 height=1 xadvance=1\n";
    BMFontConfiguration* font = BMFontConfiguration::createWithString(text, "", "flood.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getGlyphCount(), 1u);
    // Asserted, not expected, because the next line indexes logLines[0].
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("20000"), std::string::npos) << logLines[0];
}

TEST_F(BMFont, AFontStopsTakingGlyphsAtItsLimit) {
    std::string text;
    const size_t total = BMFontConfiguration::MAX_GLYPHS + 10;
    // A line is 45 characters plus the digits of its id, so 48 is a close estimate that spares
    // most regrowth; the string still grows if it falls short.
    text.reserve(total * 48);
    for (size_t id = 0; id < total; ++id) {
        text += "char id=" + std::to_string(id) + " x=0 y=0 width=1 height=1 xadvance=1\n";
    }
    BMFontConfiguration* font = BMFontConfiguration::createWithString(text, "", "many.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getGlyphCount(), BMFontConfiguration::MAX_GLYPHS);
    // Ids run from 0 to MAX_GLYPHS + 9 in order, so the last one comes after the limit is reached
    // and must be absent.
    EXPECT_EQ(font->getGlyph(static_cast<uint32_t>(total - 1)), nullptr);
    EXPECT_TRUE(logged("more chars than a font can hold"));
}

// The refused height of -5 is replaced by the largest yoffset + height. 'B' gives only 1 + 6 = 7,
// and a result of 9 would mean that the offset of 'A' was left out.
TEST_F(BMFont, AFontWithoutALineHeightUsesItsTallestGlyph) {
    const char* text =
        "common lineHeight=-5 base=8\n"
        "char id=65 x=0 y=0 width=4 height=9 yoffset=3 xadvance=5\n"
        "char id=66 x=0 y=0 width=4 height=6 yoffset=1 xadvance=5\n";
    BMFontConfiguration* font = BMFontConfiguration::createWithString(text, "", "flat.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getLineHeight(), 12);  // 'A' reaches 3 + 9 below the top
    EXPECT_TRUE(logged("no line height"));
}

// The open quote swallows "size=12" into the face name but stops at the line break, so the char
// line after it is still read.
TEST_F(BMFont, AnUnterminatedQuoteRunsToTheEndOfTheLine) {
    const char* text =
        "info face=\"Half Open size=12\n"
        "char id=65 x=0 y=0 width=4 height=9 xadvance=5\n";
    BMFontConfiguration* font = BMFontConfiguration::createWithString(text, "", "quote.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), "Half Open size=12");
    EXPECT_EQ(font->getGlyphCount(), 1u);
}

TEST_F(BMFont, ANumberIsReadFromItsOwnValueOnly) {
    // The line height's value is a vertical tab, which a number may start
    // with, and the next line begins with digits: the value holds no number.
    const std::string text =
        "common lineHeight=\v\n"
        "70 lines later\n"
        "char id=65 x=0 y=0 width=4 height=9 xadvance=\"+12\" page=-0\n"
        "char id=66 x=\" 8\" y=0 width=4 height=6 xadvance=5x\n"
        "char id=67 x=0 y=0 width=4 height=6 xadvance=- 5\n"
        "kerning first=65 second=66 amount=-2147483648\n"
        "kerning first=65 second=67 amount=2147483648\n";
    BMFontConfiguration* font = BMFontConfiguration::createWithString(text, "", "values.fnt");
    ASSERT_NE(font, nullptr);
    // A reader in the style of strtol would skip the vertical tab and the line break as blanks and
    // return 70 from the next line. The expected 9 is the height of glyph 65, which has no
    // yoffset.
    EXPECT_EQ(font->getLineHeight(), 9) << "no line height read: the tallest glyph's";
    ASSERT_NE(font->getGlyph(65), nullptr);
    EXPECT_EQ(font->getGlyph(65)->xAdvance, 12) << "a quoted number with its sign";
    ASSERT_NE(font->getGlyph(66), nullptr);
    EXPECT_EQ(font->getGlyph(66)->rect.origin.x, 8) << "blanks before the digits";
    EXPECT_EQ(font->getGlyph(66)->xAdvance, 5) << "what follows the digits is ignored";
    EXPECT_EQ(font->getGlyph(67), nullptr) << "a sign without digits right after it is no number";
    // The first amount is the smallest 32-bit int, so it parses but is far too large in pixels;
    // the second is one above the largest int and must not wrap round to a negative value.
    EXPECT_EQ(font->getKerningCount(), 0u) << "amounts past the pixel limit, and past an int, are refused";
}

}  // namespace
}  // namespace engine
