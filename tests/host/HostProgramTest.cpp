// Runs the built `brambleway` as a process, each test with its own
// temporary save folder, and checks what it prints and how it exits.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// The result of one finished process. The status stays -1 unless the process ended by a normal
// exit, so a crash is not mistaken for an exit code.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Makes one shell word of any text by putting it in single quotes. A single quote inside closes
// the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty text
// becomes '' and so still counts as an argument.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Reads a whole file as text. A file that cannot be opened gives an empty text and no error, so
// callers that depend on the file must check for that.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class HostProgram : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/brambleway-host-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        // Just a name at this point; the folder is not made here.
        saveDir = dir / "save";
    }
    void TearDown() override {
        // With an error code passed in, a failed removal is ignored and does not throw out of the
        // clean-up.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs the program with these arguments; `leakChecks` off for runs that
    // open an SDL window (Mesa's drivers leak at exit).
    Outcome run(const std::vector<std::string>& args, bool leakChecks = true) {
        // The settings stand in front of the command, so they apply to this one process. The dummy
        // driver lets the game start on a machine without sound.
        std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=") + (leakChecks ? "1" : "0") +
                          " SDL_AUDIODRIVER=dummy " + quoted(BRAMBLEWAY_HOST_PROGRAM);
        for (const std::string& a : args) cmd += " " + quoted(a);
        // Both files are overwritten by the next run. The outcome holds copies of their text, so
        // the results of two runs can be compared.
        fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        cmd += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
        int raw = std::system(cmd.c_str());
        Outcome o;
        // system() returns a wait status and not the exit code: on Linux an exit with 2 arrives as
        // 512, from which WEXITSTATUS takes the 2.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = slurp(out);
        o.err = slurp(err);
        return o;
    }

    // The common arguments of a run without a window. The fixed clock keeps the time of day out of
    // the results, and the save folder is the same for all runs of a test, so a later run sees
    // what an earlier one saved.
    std::vector<std::string> headless(std::vector<std::string> more) {
        std::vector<std::string> args = {"--headless", "--save-dir", saveDir.string(), "--clock", "1795000000"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    fs::path script(const std::string& text) {
        // The counter gives each script its own file, so a test can prepare several before running
        // them.
        fs::path p = dir / ("scenario" + std::to_string(++scripts) + ".txt");
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete before the program reads it.
        std::ofstream(p) << text;
        return p;
    }

    // Treats each line that is not empty as one JSON value. A line that is not JSON makes parse
    // throw, which fails the test, so this also checks that nothing else is printed there.
    static std::vector<nlohmann::json> jsonLines(const std::string& text) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    fs::path dir, saveDir;
    int scripts = 0;
};

}  // namespace

TEST_F(HostProgram, AHeadlessRunOf180FramesReportsTheSplash) {
    // The splash hands over after 3.5 s (210 frames).
    Outcome o = run(headless({"--frames", "180", "--json"}));
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<nlohmann::json> lines = jsonLines(o.out);
    // With --json and no dump asked for, the final state is the one line printed.
    ASSERT_EQ(lines.size(), 1u) << o.out;
    const nlohmann::json& state = lines[0];
    EXPECT_EQ(state["frame"], 180);
    EXPECT_EQ(state["scene"], "FlashScene");
    EXPECT_TRUE(state.contains("saved"));
    EXPECT_FALSE(state.contains("hero"));     // no level runs
    EXPECT_FALSE(state.contains("outcome"));
    ASSERT_TRUE(state.contains("render"));
    // Background, rays and logo: three textures, three quads.
    EXPECT_EQ(state["render"]["quads"], 3);
}

TEST_F(HostProgram, TheSameScenarioTwiceGivesTheSameOutput) {
    // Touches, a key, a trip to the background and a clock jump, so that the comparison covers
    // each of these inputs and not just a scene left alone.
    fs::path s = script(
        "at 3 touch-down 1 100 100\n"
        "at 4 touch-move 1 300 200\n"
        "at 5 touch-up 1 300 200\n"
        "at 10 tap 1024 768\n"
        "at 20 key back\n"
        "at 30 background\n"
        "at 40 foreground\n"
        "at 50 advance-clock 600\n"
        "at 60 dump\n");
    std::vector<std::string> args = headless({"--frames", "120", "--json", "--trace", "--script", s.string(),
                                              "--dump-at", "100"});
    Outcome first = run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    // Anything the first run saved would change the start of the second.
    fs::remove_all(saveDir);
    Outcome second = run(args);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    std::vector<nlohmann::json> lines = jsonLines(first.out);
    // The script's dump comes at frame 60, that of the option at 100, and the state of --json at
    // the end, 120. The trace is switched on too and must add no line here.
    ASSERT_EQ(lines.size(), 3u);  // two dumps, the final state
    EXPECT_EQ(lines[0]["frame"], 60);
    EXPECT_EQ(lines[1]["frame"], 100);
    EXPECT_EQ(lines[0]["dump"]["type"], "Scene");
    EXPECT_EQ(lines[2]["frame"], 120);
}

TEST_F(HostProgram, ADumpListsTheSplashSpritesInDrawingOrder) {
    Outcome o = run(headless({"--frames", "2", "--dump-at", "1"}));
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<nlohmann::json> lines = jsonLines(o.out);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> frames;
    // A std::function, since the lambda calls itself by name. It visits a node before its children
    // and the children in their listed order, so the names come out in the order of drawing.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
        // Nodes without a picture have no such entry and are passed over, but their children are
        // still visited.
        if (n.contains("frame")) frames.push_back(n["frame"]);
        if (n.contains("children"))
            for (const auto& c : n["children"]) walk(c);
    };
    walk(lines[0]["dump"]);
    EXPECT_EQ(frames, (std::vector<std::string>{"Flash/bg_flash.png", "Flash/flash_ray.png", "Flash/flash_logo.png"}));
}

TEST_F(HostProgram, TapNodeFindsAVisiblePictureAndNamesTheLineWhenThereIsNone) {
    Outcome found = run(headless({"--frames", "5", "--script", script("at 2 tap-node Flash/flash_logo.png\n").string()}));
    EXPECT_EQ(found.status, 0) << found.err;
    fs::path missing = script("# nothing called that\n\nat 2 tap-node no_such_button.png\n");
    Outcome o = run(headless({"--frames", "5", "--script", missing.string()}));
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("line 3"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("no_such_button.png"), std::string::npos) << o.err;
}

TEST_F(HostProgram, EachKindOfBadScenarioLineExitsWithStatus2AndItsLineNumber) {
    struct Row {
        const char* text;
        const char* line;
    };
    // Between them the rows cover a bad frame number, an unknown command, missing coordinates, an
    // unknown key, a refused icon code, a line after expect, and an unknown outcome. In the first
    // row the line before the bad one is valid and would print a dump at frame 1.
    const Row rows[] = {
        {"at 1 dump\nat one dump\n", "line 2"},
        {"at 1 fly 2 3\n", "line 1"},
        {"# ok\nat 1 tap 5\n", "line 2"},
        {"at 1 key menu\n", "line 1"},
        {"at 1 place 15 100 100\n", "line 1"},
        {"expect won\nat 1 dump\n", "line 2"},
        {"expect maybe\n", "line 1"},
    };
    for (const Row& r : rows) {
        Outcome o = run(headless({"--frames", "3", "--script", script(r.text).string()}));
        EXPECT_EQ(o.status, 2) << r.text;
        EXPECT_NE(o.err.find(r.line), std::string::npos) << r.text << " -> " << o.err;
        // Holds because the whole script is checked before the first frame; a check made line by
        // line during the run would already have printed that dump.
        EXPECT_TRUE(o.out.empty()) << "a bad scenario must not start the run";
    }
}

TEST_F(HostProgram, BadArgumentsExitWithStatus2NamingTheOption) {
    struct Row {
        std::vector<std::string> args;
        const char* named;
    };
    // The first three are refused while the arguments are read, so they need no --headless. The
    // scripts, resources and save folders are well formed as arguments and fail when they are
    // opened, and these must end with status 2 as well. For a save that cannot be written, the
    // message has to name the folder.
    const Row rows[] = {
        {{"--frames", "many"}, "--frames"},
        {{"--window", "big"}, "--window"},
        {{"--nonsense"}, "--nonsense"},
        {headless({"--script", "/nonexistent/scenario.txt"}), "--script"},
        {headless({"--resources", "/nonexistent/pack"}), "--resources"},
        // A folder, a device without end and an empty name are no scenario or save folder.
        {headless({"--script", "/tmp"}), "--script"},
        {headless({"--script", "/dev/zero"}), "--script"},
        {{"--headless", "--save-dir", "", "--frames", "1"}, "--save-dir"},
        {{"save", "--save-dir", "", "dump"}, "--save-dir"},
        {{"save", "--save-dir", "/proc/nope", "dump"}, "--save-dir"},
        {{"save", "--save-dir", "/proc/nope", "get", "gold"}, "--save-dir"},
        {{"save", "--save-dir", "/proc/nope", "set", "gold", "1"}, "/proc/nope"},
    };
    for (const Row& r : rows) {
        Outcome o = run(r.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(r.named), std::string::npos) << o.err;
    }
}

TEST_F(HostProgram, ExpectingAnOutcomeWithoutALevelFailsWithStatus1) {
    Outcome o = run(headless({"--frames", "3", "--script", script("expect running\n").string()}));
    // Status 1 stands for an expectation that was not met, 2 for a scenario or arguments that
    // cannot be used. The expect line itself is valid, so this is the first kind.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("line 1"), std::string::npos) << o.err;
}

TEST_F(HostProgram, LevelCommandsSayWhenNoLevelRuns) {
    // The line is well formed and fails when its frame comes, because the splash and not a level
    // is showing. It still ends with status 2 and the line's number.
    Outcome tapStart = run(headless({"--frames", "5", "--script", script("at 1 tap-start\n").string()}));
    EXPECT_EQ(tapStart.status, 2);
    EXPECT_NE(tapStart.err.find("line 1"), std::string::npos) << tapStart.err;
    EXPECT_NE(tapStart.err.find("level"), std::string::npos) << tapStart.err;
    Outcome place = run(headless({"--frames", "5", "--script", script("\nat 1 place 20 100 100\n").string()}));
    EXPECT_EQ(place.status, 2);
    EXPECT_NE(place.err.find("line 2"), std::string::npos) << place.err;
}

TEST_F(HostProgram, SavedIntegersRoundTripThroughTheSaveCommand) {
    std::string d = saveDir.string();
    // Made by hand here because is_empty throws for a folder that does not exist.
    fs::create_directories(saveDir);
    // A key that was not saved reads as 0, and reading it must not create the store.
    EXPECT_EQ(run({"save", "--save-dir", d, "get", "gold"}).out, "0\n");  // never written
    EXPECT_TRUE(fs::is_empty(saveDir)) << "reading wrote a file";
    ASSERT_EQ(run({"save", "--save-dir", d, "set", "gold", "1234"}).status, 0);
    ASSERT_EQ(run({"save", "--save-dir", d, "set", "life", "-3"}).status, 0);
    EXPECT_EQ(run({"save", "--save-dir", d, "get", "gold"}).out, "1234\n");
    EXPECT_EQ(run({"save", "--save-dir", d, "get", "life"}).out, "-3\n");
    EXPECT_EQ(run({"save", "--save-dir", d, "dump"}).out, "gold 1234\nlife -3\n");
    // Stored scrambled by the saved-value pairs (g-u, l-v, d-s, 1-m, 2-x, 3-f, 4-k, i-n, f-3, e-j;
    // 'o' and '-' stay): "gold" -> "uovs", "1234" -> "mxfk", "life" -> "vn3j", "-3" -> "-f".
    EXPECT_EQ(run({"save", "--save-dir", d, "raw"}).out, "uovs mxfk\nvn3j -f\n");
}

// Support reads a damaged save without changing it: the files stay byte for
// byte as they were, and the values read are those the game will read.
TEST_F(HostProgram, ReadingADamagedSaveChangesNoFile) {
    std::string d = saveDir.string();
    ASSERT_EQ(run({"save", "--save-dir", d, "set", "gold", "1234"}).status, 0);
    // Written twice with different values, so that the check below can tell which of the two saves
    // a value comes from.
    ASSERT_EQ(run({"save", "--save-dir", d, "set", "gold", "1500"}).status, 0);
    const fs::path store = saveDir / "UserDefault.json";
    std::string text = slurp(store);
    // Leaves the first half of the text, so the JSON breaks off in the middle.
    text.resize(text.size() / 2);
    std::ofstream(store, std::ios::binary | std::ios::trunc) << text;
    // Maps each file name to its content. Comparing two such maps shows a changed file as well as
    // one added, removed or renamed.
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(saveDir)) files[e.path().filename().string()] = slurp(e.path());
        return files;
    };
    const auto before = snapshot();
    for (const char* verb : {"dump", "raw"}) EXPECT_EQ(run({"save", "--save-dir", d, verb}).status, 0) << verb;
    const std::string gold = run({"save", "--save-dir", d, "get", "gold"}).out;
    // Either saved value will do, but 0, the answer for a key that was not saved, would mean the
    // damage had lost the gold.
    EXPECT_TRUE(gold == "1234\n" || gold == "1500\n") << gold;
    EXPECT_EQ(snapshot(), before);
    // And the game starts on it, reading the same.
    Outcome o = run(headless({"--frames", "5", "--json"}));
    ASSERT_EQ(o.status, 0) << o.err;
    // The game has to agree with the command, whichever of the two values that was. The line break
    // is added because the command prints one.
    EXPECT_EQ(std::to_string(jsonLines(o.out).at(0)["saved"]["gold"].get<int>()) + "\n", gold);
}

// Under the sanitizers an overflow or a leak ends the program with an error.
TEST_F(HostProgram, ClocksAtTheEndsOfTheirRangeAndARunEndingInTheBackgroundEndCleanly) {
    const std::string script = (dir / "clock.txt").string();
    // The two jumps of -1e308 add up to -2e308, beyond the largest double of about 1.8e308, so a
    // running sum can even become infinite. The last line sends the game to the background at
    // frame 3 of 5, and no line brings it back before the end.
    std::ofstream(script) << "at 0 advance-clock 1e300\nat 1 advance-clock 1e300\nat 2 advance-clock -1e308\n"
                             "at 2 advance-clock -1e308\nat 3 background\n";
    // The second value is the largest signed 64-bit number, so adding even one second to it as an
    // integer would overflow.
    for (const char* clock : {"0", "9223372036854775807"}) {
        Outcome o = run({"--headless", "--save-dir", saveDir.string(), "--clock", clock, "--frames", "5", "--script",
                         script, "--json"});
        EXPECT_EQ(o.status, 0) << clock << ": " << o.err;
    }
}

TEST_F(HostProgram, AFinishedRunShowsWhatTheGameSaved) {
    // Uses the folder that headless() passes on, so the value is in place before the game starts.
    ASSERT_EQ(run({"save", "--save-dir", saveDir.string(), "set", "diamond", "42"}).status, 0);
    Outcome o = run(headless({"--frames", "1", "--json"}));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(jsonLines(o.out).at(0)["saved"]["diamond"], 42);
}

TEST_F(HostProgram, AHeadlessScreenshotIsAPngOfTheWindowSize) {
    fs::path shot = dir / "splash.png";
    // The path follows the first colon of the argument, after the frame number.
    Outcome o = run(headless({"--frames", "3", "--window", "160x120", "--screenshot-at", "2:" + shot.string()}),
                    false);
    ASSERT_EQ(o.status, 0) << o.err;
    std::ifstream in(shot, std::ios::binary);
    // The first 24 bytes of a PNG are its 8-byte signature, the length and type of the first
    // chunk, and then the width and height, 4 bytes each, at 16 and 20.
    std::vector<unsigned char> header(24);
    in.read(reinterpret_cast<char*>(header.data()), 24);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(std::string(header.begin() + 1, header.begin() + 4), "PNG");
    // Puts four bytes together with the highest first, the order PNG uses: 0, 0, 0, 160 gives 160.
    // The bytes are unsigned, so values above 127 do not turn negative.
    auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(be32(16), 160);
    EXPECT_EQ(be32(20), 120);
}

// A headless run draws in its hidden window only the frames it takes; each
// frame is drawn whole, so its picture is the one a window shows at that frame.
TEST_F(HostProgram, AHeadlessScreenshotIsThePictureAWindowShowsAtThatFrame) {
    auto shot = [&](const std::string& name) { return (dir / (name + ".png")).string(); };
    // The arguments shared by both runs; the window run must not get --headless, so headless() is
    // not used. 141 frames let the run get past frame 140, the last one pictured.
    auto level = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"--save-dir", saveDir.string(), "--clock", "1795000000", "--level",
                                         "World/World_1/level_1_1.tmx", "--frames", "141", "--window", "160x120"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    Outcome w = run(level({"--screenshot-at", "20:" + shot("window20"), "--screenshot-at", "80:" + shot("window80"),
                           "--screenshot-at", "140:" + shot("window140")}),
                    false);
    ASSERT_EQ(w.status, 0) << w.err;
    // Frame 80 by a scenario line, the others by the option.
    Outcome h = run(level({"--headless", "--screenshot-at", "20:" + shot("headless20"), "--screenshot-at",
                           "140:" + shot("headless140"), "--script",
                           script("at 80 screenshot " + shot("headless80") + "\n").string()}),
                    false);
    ASSERT_EQ(h.status, 0) << h.err;
    auto bytes = [&](const std::string& name) { return slurp(shot(name)); };
    // An unreadable picture is an empty text, and two of those would compare as equal further
    // down.
    ASSERT_FALSE(bytes("window20").empty());
    // The level's start countdown goes down a second at a time: the frames differ.
    EXPECT_NE(bytes("window20"), bytes("window80"));
    // If the pictures were all alike, the comparison below would pass even for one taken at a
    // wrong frame.
    EXPECT_NE(bytes("window80"), bytes("window140"));
    for (const char* frame : {"20", "80", "140"}) {
        EXPECT_EQ(bytes(std::string("headless") + frame), bytes(std::string("window") + frame)) << "frame " << frame;
    }
}

TEST_F(HostProgram, TheStateShowsThePauseBoardAndTheEndBoardOfALevel) {
    // Paused by its pause button, found by its frame name.
    Outcome paused = run(headless({"--level", "World/World_1/level_1_1.tmx", "--frames", "120", "--json", "--script",
                                   script("at 10 tap-start\nat 60 tap-node UI_Pause.png\n").string()}));
    ASSERT_EQ(paused.status, 0) << paused.err;
    nlohmann::json state = jsonLines(paused.out).back();
    EXPECT_EQ(state["pause"], true);
    // The result belongs to the end board, so a level that is merely paused must not have one.
    EXPECT_FALSE(state.contains("result"));

    // Left alone, the hero of level 1-1 falls to his death: the game-over board.
    Outcome lost = run(headless({"--level", "World/World_1/level_1_1.tmx", "--json", "--script",
                                 script("at 10 tap-start\nexpect lost\n").string()}));
    ASSERT_EQ(lost.status, 0) << lost.err;
    state = jsonLines(lost.out).back();
    EXPECT_EQ(state["pause"], false);
    ASSERT_TRUE(state.contains("result")) << state.dump();
    // The whole object is compared, so an extra or renamed entry in the result fails here too.
    EXPECT_EQ(state["result"], (nlohmann::json{{"kind", "gameover"}, {"stars", 0}, {"gold_won", 0}}));
}
