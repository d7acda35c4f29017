// The host's level commands against a stand-in level registered through the
// level hooks, run in-process on the real game: --level starts it, place and
// tap-start turn into touches at the right frames and points, and the trace,
// the JSON state and `expect` read the level through the hooks.
#include "LevelHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostRun.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace fs = std::filesystem;
using engine::Vec2;

// How far the stand-in's world layer moves each frame (a start move, a glide).
float g_worldDrift = 0;

// A level with a world layer (moved and zoomed out), one dock icon and a start
// button. It records every touch with the number of frames it had updated by
// then, and is won once its start button has been tapped.
class StandInLevel : public engine::Layer {
public:
    // One touch event as the level saw it. `frame` is the value of `updates` at that moment, so a
    // touch sent at frame 10, before that frame's update, is stored with 10.
    struct Seen {
        char phase;  // 'b', 'm', 'e'
        long frame;
        Vec2 at;
    };

    // Builds the level and hands it out autoreleased, so the caller has to put it into a scene at
    // once, as the createLevelScene hook does.
    static StandInLevel* create() {
        auto* level = new StandInLevel();
        level->init();
        level->autorelease();
        return level;
    }

    // Lays out nodes at fixed points that the tests' expected touch coordinates are worked out
    // from, so moving or resizing one of them means recomputing those numbers.
    bool init() override {
        engine::Layer::init();
        world = engine::Node::create();
        // With this offset and the scale below, world point (400, 600) shows at 100 + 400 * 0.5 =
        // 300 and 50 + 600 * 0.5 = 350.
        world->setPosition(100, 50);
        world->setScale(0.5f);
        addChild(world, 99);
        dockIcon = box({300, 100}, {100, 100});
        // Covers x 1000 to 1200 and y 700 to 800. The touch-ended handler repeats that rectangle
        // in plain numbers, so the two must change together.
        startButton = box({1000, 700}, {200, 100});
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // The value returned by see() is true, which claims the touch; a one-by-one listener gets
        // the move and end events only for touches it has claimed.
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return see('b', t); };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { see('m', t); };
        // The win is decided on release, by where the finger lifts and not where it went down.
        // Nothing sets `won` back to false.
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            see('e', t);
            engine::Vec2 p = t->getLocation();
            if (p.x >= 1000 && p.x <= 1200 && p.y >= 700 && p.y <= 800) won = true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        scheduleUpdate();
        return true;
    }

    // Ignores the time step: the level counts frames, which keeps the expected numbers exact. The
    // drift is applied once per update, so after n updates the world layer's x is 100 + n *
    // g_worldDrift.
    void update(float) override {
        ++updates;
        world->setPositionX(world->getPositionX() + g_worldDrift);
    }

    // Adds an empty node with a position and a size but no picture; that is enough for the host to
    // find its centre. Its parent is the level and not the world layer, so the drift doesn't move
    // it.
    engine::Node* box(Vec2 at, engine::Size size) {
        engine::Node* n = engine::Node::create();
        n->setPosition(at);
        n->setContentSize(size);
        addChild(n, 100);
        return n;
    }

    // Stores the touch and returns true in every phase, though only the began handler uses the
    // result.
    bool see(char phase, engine::Touch* t) {
        seen.push_back({phase, updates, t->getLocation()});
        return true;
    }

    engine::Node* world = nullptr;
    engine::Node* dockIcon = nullptr;
    engine::Node* startButton = nullptr;
    long updates = 0;
    bool won = false;
    std::vector<Seen> seen;
};

namespace {

// Set when the host calls createLevelScene and null before that. It is a plain pointer that keeps
// nothing alive: the tests may read it after run() returns, until TearDown resets the director.
StandInLevel* g_level = nullptr;

class LevelHooksTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/brambleway-levelhooks-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        std::ofstream(dir / "standin.tmx") << "<map/>\n";
        // Skipping here leaves the hooks unset and the test body unrun, but TearDown still runs.
        if (!fs::is_directory(std::string(BRAMBLEWAY_BINARY_DIR) + "/Resources")) GTEST_SKIP() << "no asset pack";

        host::LevelHooks& h = host::levelHooks();
        // Captures the fixture to record what the host asked for, so this hook must not outlive
        // the test; TearDown replaces the whole set.
        h.createLevelScene = [this](const std::string& map, int world, int level) -> engine::Scene* {
            requestedMap = map;
            requestedWorld = world;
            requestedLevel = level;
            engine::Scene* scene = engine::Scene::create();
            g_level = StandInLevel::create();
            scene->addChild(g_level);
            return scene;
        };
        h.outcome = [](host::LevelOutcome& o) {
            if (!runningLevel()) return false;
            o = g_level->won ? host::LevelOutcome::Won : host::LevelOutcome::Running;
            return true;
        };
        h.heroState = [](host::HeroState& hero) {
            if (!runningLevel()) return false;
            // Tied to the update count so that each trace line shows how many updates came before
            // it: 10 after the first, 20 after the second.
            hero.x = 10.0f * static_cast<float>(g_level->updates);
            hero.tag = 6;
            hero.stack = {3, 7};
            hero.scaleX = -1;
            return true;
        };
        h.dock = [](std::vector<std::pair<int, int>>& dock) {
            if (!runningLevel()) return false;
            // The first number of each pair becomes a key in the JSON state and the second its
            // value: {"20": 2, "70": 1}.
            dock = {{20, 2}, {70, 1}};
            return true;
        };
        h.terrain = [](host::TerrainState& terrain) {
            if (!runningLevel()) return false;
            terrain.platforms = 4;
            terrain.clawPhase = "reeling";
            return true;
        };
        // Only code 20 has an icon, even though the dock hook also lists 70. Any other code gives
        // null, which the test of a missing icon relies on with 110.
        h.dockIcon = [](int code) { return runningLevel() && code == 20 ? g_level->dockIcon : nullptr; };
        h.startButton = []() { return runningLevel() ? g_level->startButton : nullptr; };
        h.worldLayer = []() { return runningLevel() ? g_level->world : nullptr; };
    }

    // The hooks go first because one of them holds a pointer to this fixture. g_level is cleared
    // before the director is reset, so it isn't left pointing at a level whose scene has gone.
    void TearDown() override {
        host::levelHooks() = host::LevelHooks{};
        g_level = nullptr;
        g_worldDrift = 0;
        engine::Director::getInstance()->reset();
        // Passing an error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Compares the running scene with the level's parent, which is the scene made in
    // createLevelScene. It is false before the level exists and while another scene is running.
    static bool runningLevel() {
        return g_level && engine::Director::getInstance()->getRunningScene() == g_level->getParent();
    }

    // Runs the game headless on the stand-in level with this scenario.
    int run(const std::string& scenario, std::vector<nlohmann::json>& lines, std::string& errors,
            std::optional<long> frames = std::nullopt) {
        // Rewritten on each call; the script's line numbers in error messages count from the first
        // line of `scenario`.
        fs::path script = dir / "scenario.txt";
        std::ofstream(script) << scenario;
        host::RunOptions o;
        o.headless = true;
        o.saveDir = (dir / "save").string();
        o.clockEpoch = 1795000000;
        o.levelPath = (dir / "standin.tmx").string();
        o.world = 2;
        o.levelId = 7;
        o.scriptPath = script.string();
        o.json = true;
        o.trace = true;
        // Left empty, this sets no frame limit, so the scenario must bring the run to an end by
        // itself, as winning the level does.
        o.frames = frames;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        int status = host::runGame(o, out, err);
        lines.clear();
        std::rewind(out);
        // Holds one output line of up to 65535 characters. A longer JSON line would arrive in
        // pieces and the parser would throw on the first.
        char buffer[1 << 16];
        while (std::fgets(buffer, sizeof buffer, out)) lines.push_back(nlohmann::json::parse(buffer));
        std::rewind(err);
        errors.clear();
        while (std::fgets(buffer, sizeof buffer, err)) errors += buffer;
        std::fclose(out);
        std::fclose(err);
        return status;
    }

    fs::path dir;
    std::string requestedMap;
    int requestedWorld = 0, requestedLevel = 0;
};

}  // namespace

TEST_F(LevelHooksTest, LevelStartsTheLevelSceneForTheMapWithItsIds) {
    std::vector<nlohmann::json> lines;
    std::string errors;
    ASSERT_EQ(run("", lines, errors, 3), 0) << errors;
    // The options already hold a full path, but the host is expected to pass it on in absolute,
    // normalized form, so the same steps are applied here.
    EXPECT_EQ(requestedMap, fs::absolute(dir / "standin.tmx").lexically_normal().string());
    EXPECT_EQ(requestedWorld, 2);
    EXPECT_EQ(requestedLevel, 7);
    // Frame 0 is the level's first update: after three frames it has updated three times.
    ASSERT_NE(g_level, nullptr);
    EXPECT_EQ(g_level->updates, 3);
}

TEST_F(LevelHooksTest, PlaceDragsTheDockIconToTheScreenPointOfAWorldPoint) {
    std::vector<nlohmann::json> lines;
    std::string errors;
    ASSERT_EQ(run("at 10 place 20 400 600\n", lines, errors, 20), 0) << errors;
    ASSERT_NE(g_level, nullptr);
    const auto& seen = g_level->seen;
    // One place command makes exactly three touches, on three successive frames: down, move, up.
    ASSERT_EQ(seen.size(), 3u);
    // Down on the dock icon's centre (300 + 50, 100 + 50) at frame 10.
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_EQ(seen[0].frame, 10);
    EXPECT_FLOAT_EQ(seen[0].at.x, 350);
    EXPECT_FLOAT_EQ(seen[0].at.y, 150);
    // World (400, 600) through the world layer at (100, 50), scale 0.5: (300, 350).
    EXPECT_EQ(seen[1].phase, 'm');
    EXPECT_EQ(seen[1].frame, 11);
    EXPECT_FLOAT_EQ(seen[1].at.x, 300);
    EXPECT_FLOAT_EQ(seen[1].at.y, 350);
    EXPECT_EQ(seen[2].phase, 'e');
    EXPECT_EQ(seen[2].frame, 12);
    EXPECT_FLOAT_EQ(seen[2].at.x, 300);
    EXPECT_FLOAT_EQ(seen[2].at.y, 350);
}

TEST_F(LevelHooksTest, PlaceTakesMapPointsAndFindsThemAnewAtEachStepWhileTheViewMoves) {
    // The map starts 60 points into the world layer (a centring offset), and
    // the layer moves 8 points right every frame.
    g_worldDrift = 8;
    // Set after SetUp and before run(), so it adds to the hooks already in place. The other tests
    // leave mapOrigin unset and their place points count as world points.
    host::levelHooks().mapOrigin = [](Vec2& origin) {
        origin = Vec2(60, 0);
        return runningLevel();
    };
    std::vector<nlohmann::json> lines;
    std::string errors;
    ASSERT_EQ(run("at 10 place 20 340 600\n", lines, errors, 20), 0) << errors;
    ASSERT_NE(g_level, nullptr);
    const auto& seen = g_level->seen;
    ASSERT_EQ(seen.size(), 3u);
    // Map (340, 600) is world (400, 600); the layer (scale 0.5) shows it at
    // its x + 200, and the layer has moved 8 points for each frame run.
    EXPECT_EQ(seen[1].phase, 'm');
    // At frame 11 the layer has had 11 updates, so its x is 100 + 88 and the touch lands at 388;
    // the release at frame 12 lands at 396.
    EXPECT_FLOAT_EQ(seen[1].at.x, 100 + 8 * seen[1].frame + 200);
    EXPECT_FLOAT_EQ(seen[1].at.y, 350);
    EXPECT_EQ(seen[2].phase, 'e');
    EXPECT_FLOAT_EQ(seen[2].at.x, 100 + 8 * seen[2].frame + 200);
    EXPECT_FLOAT_EQ(seen[2].at.x - seen[1].at.x, 8) << "the release follows the view";
}

TEST_F(LevelHooksTest, TapStartWinsTheStandInAndTheRunEndsOnItsOwnWithTheExpectationMet) {
    std::vector<nlohmann::json> lines;
    std::string errors;
    ASSERT_EQ(run("at 5 tap-start\nexpect won\n", lines, errors), 0) << errors;
    ASSERT_FALSE(lines.empty());
    // One trace line per frame while the level runs, then the final state.
    const nlohmann::json& last = lines.back();
    // The last line is the final state with frame 7, after trace lines for frames 0 to 6: eight
    // lines, hence frame + 1.
    ASSERT_EQ(lines.size(), static_cast<size_t>(last["frame"].get<long>()) + 1);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["frame"], static_cast<long>(i));
        EXPECT_EQ(lines[i]["hero"]["x"], 10.0 * static_cast<double>(i + 1));
    }
    // Tapped at 5, released at 6: the outcome is decided in frame 6, the run stops after it.
    EXPECT_EQ(lines[5]["outcome"], "running");
    EXPECT_EQ(lines[6]["outcome"], "won");
    EXPECT_EQ(last["frame"], 7);
    EXPECT_EQ(last["scene"], "StandInLevel");
    EXPECT_EQ(last["outcome"], "won");
    EXPECT_EQ(last["hero"]["tag"], 6);
    EXPECT_EQ(last["hero"]["stack"], nlohmann::json::array({3, 7}));
    EXPECT_EQ(last["hero"]["scale_x"], -1.0);
    EXPECT_EQ(last["dock"], nlohmann::json({{"20", 2}, {"70", 1}}));
    EXPECT_EQ(last["terrain"], nlohmann::json({{"platforms", 4}, {"claw", "reeling"}}));
    // No hook set here supplies this block, so only its presence and one key are checked, not a
    // value.
    ASSERT_TRUE(last.contains("level"));
    EXPECT_TRUE(last["level"].contains("limit_time"));
}

TEST_F(LevelHooksTest, AnExpectationTheLevelDoesNotMeetExitsWith1) {
    std::vector<nlohmann::json> lines;
    std::string errors;
    // Status 1 means the run worked but ended with another outcome; the message names the expect
    // line and the outcome found. A command that can't be carried out gives 2 instead, as in the
    // next test.
    EXPECT_EQ(run("at 1 dump\nexpect lost\n", lines, errors, 10), 1);
    EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
    EXPECT_NE(errors.find("running"), std::string::npos) << errors;
}

TEST_F(LevelHooksTest, PlacingAnIconTheDockDoesNotHaveNamesTheLine) {
    std::vector<nlohmann::json> lines;
    std::string errors;
    // The first place is valid and has finished by frame 3, so the failure can only come from the
    // second line.
    EXPECT_EQ(run("at 1 place 20 0 0\nat 4 place 110 0 0\n", lines, errors, 10), 2);
    EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
    EXPECT_NE(errors.find("110"), std::string::npos) << errors;
}

TEST_F(LevelHooksTest, TheJsonStateListsTrapsWithTheirStateAndDevicesWithWhetherTheyAreSpent) {
    host::levelHooks().obstacles = [](std::vector<host::ObstacleState>& traps,
                                      std::vector<host::ObstacleState>& devices) {
        if (!runningLevel()) return false;
        // The fields are kind, x, y, state and a flag. Traps are printed with their state and
        // without the flag; devices are printed with the flag and without the state, under "used"
        // for the teleport and "open" for the door.
        traps = {{"mine", 600, 230, "exploded", false}, {"gun", 1200, 270, "armed", false}};
        devices = {{"teleport", 700, 232, "armed", true}, {"door", 150, 200, "armed", false}};
        return true;
    };
    std::vector<nlohmann::json> lines;
    std::string errors;
    ASSERT_EQ(run("", lines, errors, 3), 0) << errors;
    const nlohmann::json& last = lines.back();
    EXPECT_EQ(last["traps"], nlohmann::json::parse(R"([{"kind": "mine", "x": 600.0, "y": 230.0, "state": "exploded"},
                                                       {"kind": "gun", "x": 1200.0, "y": 270.0, "state": "armed"}])"));
    EXPECT_EQ(last["devices"], nlohmann::json::parse(R"([{"kind": "teleport", "x": 700.0, "y": 232.0, "used": true},
                                                         {"kind": "door", "x": 150.0, "y": 200.0, "open": false}])"));
    EXPECT_FALSE(lines.front().contains("traps")) << "the trace lines leave them out";
}
