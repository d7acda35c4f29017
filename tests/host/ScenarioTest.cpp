/*
 * Checks how scenario text becomes a sorted list of commands plus an optional expected outcome,
 * without running a game. Each test passes a string to parseScenario and reads the result, which
 * holds either a scenario or the first error with its line number. Good input is checked for
 * order, fields and line numbers, and bad input through a table of cases that share one test body.
 * Scripts that include others get their text from an in-memory reader, so no test here touches the
 * disk.
 */
#include "Scenario.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using host::Expectation;
using host::parseScenario;
using host::ScenarioOp;

TEST(Scenario, AGoodFileIsReadInFrameOrderKeepingFileOrderWithinAFrame) {
    const char* text =
        "# a level run\n"
        "\n"
        "at 30 tap-start\n"
        "at 5 touch-down 1 100.5 200\n"
        "at 5 touch-move 1 110 -20   # below the screen is allowed\n"
        "  at 6 touch-up 1 110 210\n"
        "at 40 place 20 512 300\n"
        "at 7 tap 10 20\n"
        "at 8 tap-node btn_play.png\n"
        "at 9 key back\n"
        "at 10 background\n"
        "at 11 foreground\n"
        "at 12 advance-clock 300.5\n"
        "at 13 dump\n"
        "at 14 screenshot out/a.png\n"
        "expect won\n";
    host::ScenarioParseResult r = parseScenario(text);
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& c = r.scenario.commands;
    // Sixteen lines, less the comment, the blank line and the expect line.
    ASSERT_EQ(c.size(), 13u);
    std::vector<ScenarioOp> ops;
    std::vector<long> frames;
    for (const auto& cmd : c) {
        ops.push_back(cmd.op);
        frames.push_back(cmd.frame);
    }
    // The text has 30 first and 40 before 7, so this order shows the sort. The two commands at
    // frame 5 must keep their file order, or a touch would move before it went down.
    EXPECT_EQ(frames, (std::vector<long>{5, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30, 40}));
    EXPECT_EQ(ops, (std::vector<ScenarioOp>{ScenarioOp::TouchDown, ScenarioOp::TouchMove, ScenarioOp::TouchUp,
                                            ScenarioOp::Tap, ScenarioOp::TapNode, ScenarioOp::KeyBack,
                                            ScenarioOp::Background, ScenarioOp::Foreground,
                                            ScenarioOp::AdvanceClock, ScenarioOp::Dump, ScenarioOp::Screenshot,
                                            ScenarioOp::TapStart, ScenarioOp::Place}));
    EXPECT_EQ(c[0].touchId, 1);
    EXPECT_FLOAT_EQ(c[0].x, 100.5f);
    EXPECT_FLOAT_EQ(c[1].y, -20.0f);
    EXPECT_EQ(c[0].line, 4);
    // Indexes follow the sorted order, not the file: c[4] is the command at frame 8.
    EXPECT_EQ(c[4].text, "btn_play.png");
    EXPECT_DOUBLE_EQ(c[8].seconds, 300.5);
    EXPECT_EQ(c[10].text, "out/a.png");
    EXPECT_EQ(c[12].actionCode, 20);
    EXPECT_FLOAT_EQ(c[12].x, 512.0f);
    EXPECT_EQ(r.scenario.expect, Expectation::Won);
    EXPECT_EQ(r.scenario.expectLine, 16);
    // place at 40 still acts at 41 and 42 (drag, then release).
    EXPECT_EQ(r.scenario.lastActiveFrame(), 42);
}

TEST(Scenario, AnEmptyFileHasNoCommandsAndNoExpectation) {
    host::ScenarioParseResult r = parseScenario("# nothing\n\n   \n");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.scenario.commands.empty());
    EXPECT_EQ(r.scenario.expect, Expectation::None);
    // Frame 0 is a real frame, so -1 stands for no commands at all.
    EXPECT_EQ(r.scenario.lastActiveFrame(), -1);
}

TEST(Scenario, EveryOutcomeCanBeExpected) {
    EXPECT_EQ(parseScenario("expect won").scenario.expect, Expectation::Won);
    EXPECT_EQ(parseScenario("expect lost\n").scenario.expect, Expectation::Lost);
    // Comments and blank lines may come after the expect line; the table below shows that another
    // command or a second expect may not.
    EXPECT_EQ(parseScenario("at 1 dump\nexpect running # end\n\n# trailing comment\n").scenario.expect,
              Expectation::Running);
}

// One rejected text, the number of its first bad line counted from 1, and a piece of the message
// that must appear.
struct BadLine {
    const char* text;
    int line;
    const char* mentions;
};

// The text on one line ("|" between its lines): the case's name in test listings.
void PrintTo(const BadLine& bad, std::ostream* out) {
    // Googletest finds this overload by the argument's type. Newlines are replaced so that a case
    // stays on one line in the listing.
    for (const char* c = bad.text; *c; ++c) *out << (*c == '\n' ? std::string(" | ") : std::string(1, *c));
}

class ScenarioRejects : public testing::TestWithParam<BadLine> {};

TEST_P(ScenarioRejects, TheFirstBadLineByItsNumber) {
    host::ScenarioParseResult r = parseScenario(GetParam().text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errorLine, GetParam().line);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with "line N:".
    EXPECT_EQ(r.error.rfind("line " + std::to_string(GetParam().line) + ":", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(GetParam().mentions), std::string::npos) << r.error;
}

// The numeric cases mark the limits: a frame must be a whole number that isn't negative, and "nan"
// and "inf" are refused as coordinates although C's number parsing accepts them. Too many words
// are refused as well as too few. The last row passes no include reader, so any include fails as
// unreadable.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioRejects,
    testing::Values(BadLine{"tap 1 2", 1, "at FRAME"},
                    BadLine{"at 1 dump\nat\n", 2, "at FRAME COMMAND"},
                    BadLine{"at x dump", 1, "FRAME 'x'"},
                    BadLine{"at -1 dump", 1, "FRAME '-1'"},
                    BadLine{"at 1.5 dump", 1, "FRAME '1.5'"},
                    BadLine{"\n\nat 3 jump", 3, "unknown command 'jump'"},
                    BadLine{"at 1 tap 5", 1, "tap X Y"},
                    BadLine{"at 1 tap 5 6 7", 1, "tap X Y"},
                    BadLine{"at 1 tap five 6", 1, "X 'five'"},
                    BadLine{"at 1 tap 5 nan", 1, "Y 'nan'"},
                    BadLine{"at 1 tap 5 inf", 1, "Y 'inf'"},
                    BadLine{"at 1 touch-down -2 5 6", 1, "touch ID '-2'"},
                    BadLine{"at 1 touch-move a 5 6", 1, "touch ID 'a'"},
                    BadLine{"at 1 touch-up 1 5", 1, "touch-up ID X Y"},
                    BadLine{"at 1 key home", 1, "key 'home'"},
                    BadLine{"at 1 key", 1, "key back"},
                    BadLine{"at 1 background now", 1, "background"},
                    BadLine{"at 1 advance-clock soon", 1, "SECONDS 'soon'"},
                    BadLine{"at 1 place 25 1 2", 1, "CODE '25'"},
                    BadLine{"at 1 place 130 1 2", 1, "CODE '130'"},
                    BadLine{"at 1 place 0 1 2", 1, "CODE '0'"},
                    BadLine{"at 1 place 20 1", 1, "place CODE X Y"},
                    BadLine{"at 1 tap-node", 1, "tap-node NAME"},
                    BadLine{"at 1 screenshot", 1, "screenshot FILE"},
                    BadLine{"expect", 1, "expect won|lost|running"},
                    BadLine{"expect victory", 1, "'victory'"},
                    BadLine{"expect won\nat 5 dump", 2, "nothing may follow"},
                    BadLine{"expect won\nexpect lost", 2, "nothing may follow"},
                    BadLine{"from-scene", 1, "from-scene NAME"},
                    BadLine{"at 1 tap-node box.png 0", 1, "bad N '0'"},
                    BadLine{"at 1 tap-node box.png 2 3", 1, "tap-node NAME [N]"},
                    BadLine{"at 1 dump\ninclude", 2, "include FILE"},
                    BadLine{"at 1 dump\ninclude missing.scenario", 2, "cannot read 'missing.scenario'"}));

// The files an include may read, by name.
host::ScenarioIncludeReader files(std::map<std::string, std::string> texts) {
    // Captures its own copy of the map, so the reader stays valid after files() returns. Returning
    // false means the name can't be read, and `out` is then left as it was.
    return [texts](const std::string& name, std::string& out) {
        auto it = texts.find(name);
        if (it == texts.end()) return false;
        out = it->second;
        return true;
    };
}

TEST(Scenario, TapNodeMayNameWhichOfSeveralPicturesItTaps) {
    host::ScenarioParseResult r = parseScenario("at 1 tap-node box.png\nat 2 tap-node box.png 5\n");
    ASSERT_TRUE(r.ok()) << r.error;
    // 0 is what the parser stores when no N is given. A written N of 0 is an error in the table
    // above, so the two can't be confused.
    EXPECT_EQ(r.scenario.commands[0].nth, 0) << "the one on top";
    EXPECT_EQ(r.scenario.commands[1].nth, 5);
    EXPECT_EQ(r.scenario.commands[1].text, "box.png");
}

TEST(Scenario, FromSceneLinesStartSegmentsWhoseFramesCountAfresh) {
    host::ScenarioParseResult r = parseScenario(
        "at 50 tap 1 2\n"
        "from-scene MainScene\n"
        "at 30 tap-node Play.png\n"
        "at 5 dump\n"
        "from-scene BramblewayMap\n"
        "at 1 dump\n"
        "expect running\n");
    ASSERT_TRUE(r.ok()) << r.error;
    // Commands before any from-scene line belong to segment 0, whose scene name is empty.
    EXPECT_EQ(r.scenario.segmentScenes, (std::vector<std::string>{"", "MainScene", "BramblewayMap"}));
    std::vector<std::pair<int, long>> order;
    for (const auto& c : r.scenario.commands) order.push_back({c.segment, c.frame});
    // Sorted by segment first and by frame within it: 50 in segment 0 stays ahead of 5 in segment
    // 1, while 30 and 5 in segment 1 change places.
    EXPECT_EQ(order, (std::vector<std::pair<int, long>>{{0, 50}, {1, 5}, {1, 30}, {2, 1}}));
    // The tap at 50 is released one frame later, which gives 51. Frames of later segments count
    // from a scene change whose time isn't known when the text is parsed.
    EXPECT_EQ(r.scenario.lastActiveFrame(), 51) << "only the first segment's frames are known before the run";
}

TEST(Scenario, AnIncludedFileJoinsInPlaceWithoutItsExpectation) {
    host::ScenarioParseResult r = parseScenario("from-scene HelloWorld\n"
                                                "include level.scenario\n"
                                                "at 900 dump\n"
                                                "expect lost\n",
                                                files({{"level.scenario", "at 10 tap-start\nat 30 place 20 1 2\nexpect won\n"}}));
    ASSERT_TRUE(r.ok()) << r.error;
    // Two commands come from the included file and one from the includer; the included "expect
    // won" is dropped, so it neither clashes with "expect lost" nor ends the script early.
    ASSERT_EQ(r.scenario.commands.size(), 3u);
    EXPECT_EQ(r.scenario.commands[0].op, ScenarioOp::TapStart);
    EXPECT_EQ(r.scenario.commands[0].segment, 1) << "the includer's segment";
    EXPECT_EQ(r.scenario.commands[0].line, 2) << "named by the include line";
    EXPECT_EQ(r.scenario.expect, Expectation::Lost);
    EXPECT_EQ(r.scenario.expectLine, 4);
}

TEST(Scenario, ABadLineOfAnIncludedFileIsReportedAtTheIncludeWithItsOwnNumber) {
    host::ScenarioParseResult r =
        parseScenario("at 1 dump\ninclude level.scenario\n", files({{"level.scenario", "at 1 dump\nat 2 fly\n"}}));
    ASSERT_FALSE(r.ok());
    // The number is that of the include line in the outer script, while the message also gives the
    // line inside the included file. Both happen to be 2 here.
    EXPECT_EQ(r.errorLine, 2);
    EXPECT_NE(r.error.find("level.scenario line 2: unknown command 'fly'"), std::string::npos) << r.error;
}

TEST(Scenario, AFileThatIncludesItselfStopsAtTheDepthLimit) {
    // The reader returns the same text each time, so without a limit on nesting the parser would
    // never finish.
    host::ScenarioParseResult r = parseScenario("include loop.scenario\n", files({{"loop.scenario", "include loop.scenario\n"}}));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("nested more than"), std::string::npos) << r.error;
}
