/*
 * Checks how a list of arguments is turned into a command line: a run of the game, a save command
 * or a request for help. Each test calls parseCommandLine directly, without starting the program,
 * and looks at the mode and at the part of the result that belongs to it. Where success is
 * expected, ok() is asserted first, so that a refusal stops the test with its error text. Refusals
 * are kept in one table, where each entry names a text that the error must contain.
 */
#include "HostOptions.h"

#include <gtest/gtest.h>

using host::CommandLine;
using host::parseCommandLine;

TEST(HostOptions, DefaultsAreAWindowedRunOfTheGameFromLaunch) {
    CommandLine cl = parseCommandLine({});
    ASSERT_TRUE(cl.ok()) << cl.error;
    EXPECT_EQ(cl.mode, CommandLine::Mode::Run);
    EXPECT_FALSE(cl.run.headless);
    EXPECT_EQ(cl.run.windowWidth, 1024);
    EXPECT_EQ(cl.run.windowHeight, 768);
    // The frame count and the clock are optional values, so not given can be told apart from a
    // given 0.
    EXPECT_FALSE(cl.run.frames.has_value());
    EXPECT_FALSE(cl.run.clockEpoch.has_value());
    EXPECT_TRUE(cl.run.levelPath.empty());
}

TEST(HostOptions, EveryRunOptionIsRead) {
    // All run options at once. The screenshot and dump options are given twice, and each use adds
    // an entry in the order typed; --world and --level-id are allowed here because --level is
    // there too.
    CommandLine cl = parseCommandLine({"--headless", "--resources", "/r", "--save-dir", "/s", "--window",
                                       "800x600", "--frames", "240", "--clock", "1795000000", "--level",
                                       "Map/Level_1_1.tmx", "--world", "1", "--level-id", "3", "--script",
                                       "a.txt", "--json", "--trace", "--screenshot-at", "10:a.png",
                                       "--screenshot-at", "20:b.png", "--dump-at", "5", "--dump-at", "7"});
    ASSERT_TRUE(cl.ok()) << cl.error;
    const host::RunOptions& o = cl.run;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.saveDir, "/s");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    // Comparing an optional with a plain number also fails when the optional is empty, so no
    // separate check for a value is needed.
    EXPECT_EQ(o.frames, 240);
    EXPECT_EQ(o.clockEpoch, 1795000000LL);
    EXPECT_EQ(o.levelPath, "Map/Level_1_1.tmx");
    EXPECT_EQ(o.world, 1);
    EXPECT_EQ(o.levelId, 3);
    EXPECT_EQ(o.scriptPath, "a.txt");
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.trace);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 10);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
    EXPECT_EQ(o.screenshots[1].frame, 20);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.dumps, (std::vector<long>{5, 7}));
}

TEST(HostOptions, ScreenshotFileNamesMayHoldColons) {
    CommandLine cl = parseCommandLine({"--screenshot-at", "3:shots/a:b.png"});
    ASSERT_TRUE(cl.ok()) << cl.error;
    // The text is split at its first colon: 3 is the frame, and the rest, with its own colon, is
    // the file.
    EXPECT_EQ(cl.run.screenshots.at(0).file, "shots/a:b.png");
}

// Arguments that must be refused and a text the error must contain: mostly the option, for some
// save commands the usage line or the bad value.
struct BadArguments {
    std::vector<std::string> args;
    const char* namedInMessage;
};

// The arguments as typed: the case's name in test listings.
void PrintTo(const BadArguments& bad, std::ostream* out) {
    // GoogleTest finds this function through the type of its argument, so it has to stay in the
    // namespace of BadArguments. A blank goes before each argument but the first.
    for (size_t i = 0; i < bad.args.size(); ++i) *out << (i ? " " : "") << bad.args[i];
}

class HostOptionsRejects : public testing::TestWithParam<BadArguments> {};

TEST_P(HostOptionsRejects, BadArgumentsWithAMessageNamingTheOption) {
    CommandLine cl = parseCommandLine(GetParam().args);
    EXPECT_FALSE(cl.ok());
    EXPECT_NE(cl.error.find(GetParam().namedInMessage), std::string::npos) << cl.error;
}

// Numbers are refused when missing, negative, followed by other characters or too large:
// 99999999999999999999 does not fit in 64 bits, and 99999999999 does not fit in a 32-bit saved
// value. --world and --level-id are refused without --level, which is why the case with "one"
// includes a level: there the number alone is wrong. Save keys must match exactly, so "Life" fails
// where "life" is accepted below.
INSTANTIATE_TEST_SUITE_P(
    Table, HostOptionsRejects,
    testing::Values(BadArguments{{"--bogus"}, "--bogus"}, BadArguments{{"--frames"}, "--frames"},
                    BadArguments{{"--frames", "-1"}, "--frames"}, BadArguments{{"--frames", "12x"}, "--frames"},
                    BadArguments{{"--frames", "99999999999999999999"}, "--frames"},
                    BadArguments{{"--window", "1024"}, "--window"}, BadArguments{{"--window", "0x768"}, "--window"},
                    BadArguments{{"--window", "1024x-5"}, "--window"},
                    BadArguments{{"--window", "100000x100"}, "--window"},
                    BadArguments{{"--clock", "soon"}, "--clock"},
                    BadArguments{{"--screenshot-at", "a.png"}, "--screenshot-at"},
                    BadArguments{{"--screenshot-at", "5:"}, "--screenshot-at"},
                    BadArguments{{"--screenshot-at", "-5:a.png"}, "--screenshot-at"},
                    BadArguments{{"--dump-at", "x"}, "--dump-at"},
                    BadArguments{{"--level", "m.tmx", "--world", "one"}, "--world"},
                    BadArguments{{"--world", "2"}, "--world"},
                    BadArguments{{"--level-id", "2"}, "--level-id"}, BadArguments{{"save"}, "save"},
                    BadArguments{{"save", "get"}, "save get KEY"},
                    BadArguments{{"save", "get", "Life"}, "Life"},
                    BadArguments{{"save", "get", "../x"}, "../x"},
                    BadArguments{{"save", "set", "life"}, "save set KEY VALUE"},
                    BadArguments{{"save", "set", "life", "ten"}, "ten"},
                    BadArguments{{"save", "set", "life", "99999999999"}, "99999999999"},
                    BadArguments{{"save", "dump", "extra"}, "save dump"},
                    BadArguments{{"save", "--save-dir"}, "--save-dir"},
                    BadArguments{{"save", "erase"}, "erase"}));

TEST(HostOptions, SaveCommandsAreRead) {
    struct Row {
        std::vector<std::string> args;
        host::SaveCommand::Kind kind;
        std::string dir, key;
        int value;
    };
    // The save folder, when given, stands between "save" and the verb. Parts a verb does not use
    // keep their empty text or 0, and a negative number such as -25 is read as a value, not as an
    // option.
    const Row rows[] = {
        {{"save", "get", "life"}, host::SaveCommand::Kind::Get, "", "life", 0},
        {{"save", "--save-dir", "/tmp/x", "set", "gold", "-25"}, host::SaveCommand::Kind::Set, "/tmp/x", "gold", -25},
        {{"save", "dump"}, host::SaveCommand::Kind::Dump, "", "", 0},
        {{"save", "--save-dir", "d", "raw"}, host::SaveCommand::Kind::Raw, "d", "", 0},
    };
    for (const Row& r : rows) {
        CommandLine cl = parseCommandLine(r.args);
        ASSERT_TRUE(cl.ok()) << cl.error;
        EXPECT_EQ(cl.mode, CommandLine::Mode::Save);
        EXPECT_EQ(cl.save.kind, r.kind);
        EXPECT_EQ(cl.save.saveDir, r.dir);
        EXPECT_EQ(cl.save.key, r.key);
        EXPECT_EQ(cl.save.value, r.value);
    }
}

TEST(HostOptions, HelpIsAModeOfItsOwn) {
    // Asking for help wins over the run options typed before it.
    EXPECT_EQ(parseCommandLine({"--frames", "3", "--help"}).mode, CommandLine::Mode::Help);
}
