// Draw calls against textures on every shipped level: each level source of
// tools/assets/levels that has a solution in tests/levels is played by it
// through the host's run loop, headless, for kFrames frames (the start board
// gone, the hero under way, icons lying on the map), and the last frame's
// render figures are read from the final state.
//   BM_ShippedLevelDrawCalls  one pass over every level. Counters: levels,
//                             worst_extra_calls (the most draw calls beyond
//                             the distinct textures of a frame; goal: at
//                             most 2), max_draw_calls, max_textures.
// Each level's figures are printed on stderr.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "HostOptions.h"
#include "HostRun.h"
#include "LevelHostBridge.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFrames = 400;

struct ShippedLevel {
    std::string name;
    std::string map;
    std::string solution;
};

std::vector<ShippedLevel> shippedLevels() {
    std::vector<ShippedLevel> levels;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(BRAMBLEWAY_SOURCE_DIR "/tools/assets/levels", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        const std::string solution = BRAMBLEWAY_SOURCE_DIR "/tests/levels/" + name + ".scenario";
        if (!fs::exists(solution)) continue;
        std::ifstream in(entry.path());
        const nlohmann::json source = nlohmann::json::parse(in, nullptr, false);
        if (!source.is_object() || !source.contains("file")) continue;
        levels.push_back({name, source["file"].get<std::string>(), solution});
    }
    std::sort(levels.begin(), levels.end(), [](const ShippedLevel& a, const ShippedLevel& b) { return a.name < b.name; });
    return levels;
}

// The final state of a run, or null when it did not run.
nlohmann::json play(const ShippedLevel& level) {
    char pattern[] = "/tmp/brambleway-drawcalls-XXXXXX";
    if (!mkdtemp(pattern)) return nullptr;
    host::RunOptions options;
    options.headless = true;
    options.resources = BRAMBLEWAY_BINARY_DIR "/Resources";
    options.saveDir = pattern;
    options.levelPath = level.map;
    options.scriptPath = level.solution;
    options.frames = kFrames;
    options.json = true;
    if (level.name == "level_0_1") {  // the tutorial, with its dock open, as the level replays play it
        options.world = 3;
        options.levelId = 1;
    }
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    FILE* quiet = fopen("/dev/null", "w");
    host::runGame(options, out, quiet);
    fclose(out);
    fclose(quiet);
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    std::string output(text ? text : "", size);
    free(text);
    const size_t lastLine = output.find_last_of('\n', output.size() > 1 ? output.size() - 2 : 0);
    return nlohmann::json::parse(lastLine == std::string::npos ? output : output.substr(lastLine + 1), nullptr,
                                 false);
}

void BM_ShippedLevelDrawCalls(benchmark::State& state) {
    InstallLevelHostHooks();
    const std::vector<ShippedLevel> levels = shippedLevels();
    if (levels.empty() || !fs::exists(BRAMBLEWAY_BINARY_DIR "/Resources/World")) {
        state.SkipWithError("no shipped levels or no asset pack");
        return;
    }
    int worstExtra = -1000, maxCalls = 0, maxTextures = 0, measured = 0;
    for (auto _ : state) {
        for (const ShippedLevel& level : levels) {
            const nlohmann::json end = play(level);
            if (!end.is_object() || !end.contains("render")) {
                fprintf(stderr, "%s: no render figures\n", level.name.c_str());
                continue;
            }
            const int calls = end["render"].value("draw_calls", 0);
            const int textures = end["render"].value("textures", 0);
            fprintf(stderr, "%s: %d draw calls, %d textures, %d quads\n", level.name.c_str(), calls, textures,
                    end["render"].value("quads", 0));
            worstExtra = std::max(worstExtra, calls - textures);
            maxCalls = std::max(maxCalls, calls);
            maxTextures = std::max(maxTextures, textures);
            ++measured;
        }
    }
    state.counters["levels"] = measured;
    state.counters["worst_extra_calls"] = worstExtra;
    state.counters["max_draw_calls"] = maxCalls;
    state.counters["max_textures"] = maxTextures;
}
BENCHMARK(BM_ShippedLevelDrawCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
