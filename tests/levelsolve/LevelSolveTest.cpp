// The level solver on two small maps played by the real game, and on runs
// that crash or hang (a stand-in program).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct SolveRun {
    int status = -1;
    std::string out;
};

SolveRun Solve(const std::string& arguments) {
    const std::string command = std::string(BRAMBLEWAY_LEVELSOLVE) + " " + arguments + " 2>&1";
    SolveRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Fixture(const char* name) { return std::string(BRAMBLEWAY_LEVELSOLVE_FIXTURES) + "/" + name; }
// Wins here take 19 s of level time: runs still undecided at 30 s stop there.
std::string Game() { return std::string("--game ") + BRAMBLEWAY_HOST_PROGRAM + " -j 4 --max-seconds 30"; }

int CountWins(const std::string& out) {
    int wins = 0;
    for (size_t at = out.find("\nwin: "); at != std::string::npos; at = out.find("\nwin: ", at + 1)) ++wins;
    return wins + (out.rfind("win: ", 0) == 0 ? 1 : 0);
}

TEST(LevelSolve, finds_the_one_jump_over_the_gap_from_its_last_two_points) {
    // The gap starts at x 640; a walking jump carries about 200 px, so on a
    // 32 px grid only the jumps from 576 and 608 clear it. The back icon
    // only turns him towards the left end's drop.
    const SolveRun run = Solve(Game() + " --singles-only " + Fixture("one_jump.tmx"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("win: jump (576, 384): actions 1, stars 3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("win: jump (608, 384): actions 1, stars 3"), std::string::npos) << run.out;
    EXPECT_EQ(CountWins(run.out), 2) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(", 2 wins, 0 refused, 0 crashed or hung, [0-9]+ undecided "
                                                      "after [0-9]+ s; cheapest: jump \\(576, 384\\), 1 actions")))
        << run.out;
}

TEST(LevelSolve, reports_no_single_win_where_two_icons_are_needed) {
    // A gap, then a ledge that turns a walking hero: one jump crosses either,
    // never both; every single is run (--all-wins reports any win at all),
    // on a coarse grid to keep it quick.
    const SolveRun run = Solve(Game() + " --singles-only --all-wins --grid 64 " + Fixture("two_jumps.tmx"));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(CountWins(run.out), 0) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("summary: [1-9][0-9]* candidates run \\([1-9][0-9]* singles, 0 pairs\\), 0 wins")))
        << run.out;
}

TEST(LevelSolve, refuses_a_missing_map_or_program) {
    const SolveRun noMap = Solve(Game() + " " + Fixture("no_such_map.tmx"));
    EXPECT_EQ(noMap.status, 2);
    EXPECT_NE(noMap.out.find("no map"), std::string::npos) << noMap.out;
    const SolveRun noGame = Solve("--game /nonexistent/brambleway " + Fixture("one_jump.tmx"));
    EXPECT_EQ(noGame.status, 2);
    EXPECT_NE(noGame.out.find("no brambleway program"), std::string::npos) << noGame.out;
    const SolveRun notAMap = Solve(Game() + " " + Fixture("LevelSolveTest.cpp"));
    EXPECT_EQ(notAMap.status, 2) << notAMap.out;
}

TEST(LevelSolve, reports_crashed_and_hung_runs_and_goes_on) {
    const fs::path folder = fs::temp_directory_path() / ("levelsolve_test_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const struct {
        const char* name;
        const char* body;
        const char* expected;
    } cases[] = {
        {"crashing", "kill -SEGV $$\n", "crashed ("},
        {"hanging", "exec sleep 30\n", "timed out after 1 s"},
    };
    for (const auto& c : cases) {
        const fs::path program = folder / c.name;
        std::ofstream(program) << "#!/bin/sh\n" << c.body;
        fs::permissions(program, fs::perms::owner_all);
        const SolveRun run = Solve("--game " + program.string() + " --timeout 1 --singles-only -j 64 " +
                              Fixture("one_jump.tmx"));
        EXPECT_EQ(run.status, 0) << c.name << run.out;
        EXPECT_NE(run.out.find(std::string(c.expected)), std::string::npos) << c.name << run.out;
        // Without the idle run's path nothing is pruned: every single runs,
        // and each failure is counted.
        std::smatch summary;
        ASSERT_TRUE(std::regex_search(run.out, summary,
                                      std::regex("summary: ([0-9]+) candidates run .* ([0-9]+) crashed or hung, "
                                                 "0 undecided after [0-9]+ s; cheapest: none")))
            << c.name << run.out;
        EXPECT_EQ(summary[1], summary[2]) << c.name;
        EXPECT_GT(std::stoi(summary[1]), 30) << c.name;
        EXPECT_EQ(CountWins(run.out), 0) << c.name;
    }
    fs::remove_all(folder);
}

}  // namespace
