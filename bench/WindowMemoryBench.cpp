// Peak memory of a windowed level against a bare SDL program holding the same
// pictures. BM_WindowedLevelPeakMemory
//   1. plays level 1-5 headless in this process for kFrames frames, with a
//      device that notes every picture file a frame draws from (the pictures
//      a window uploads; the labels' own small textures aside);
//   2. runs the built `brambleway` windowed on the level for kFrames frames
//      and BareSdlUpload (bench/BareSdlUpload.cpp) on those pictures, in
//      turn, each under SDL_VIDEODRIVER=offscreen unless a driver is named,
//      and reads each one's peak resident memory from the kernel (wait4).
//   3. runs BareSdlUpload again, showing those pictures for the same kFrames
//      frames at the game's pace, each frame handed to the driver as the
//      game's device does it: the like-for-like reference (a driver that
//      queued frames would hold more memory the longer it ran).
// Counters: game_mib, bare_mib, bare_shown_mib (medians), ratio game / bare
// (goal: at most 1.2), ratio_shown game / bare_shown, pictures, picture_mib
// (their decoded RGBA size).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ProcessSupport.h"

#include "HostOptions.h"
#include "HostRun.h"
#include "LevelHostBridge.h"
#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/base/Director.h"


namespace {

constexpr long kFrames = 600;
const std::string kPack = BRAMBLEWAY_BINARY_DIR "/Resources";
const std::string kLevel = "World/World_1/level_1_5.tmx";

// Notes the file of every texture drawn, with its pixel size.
class PictureNotingDevice : public engine::HeadlessRenderDevice {
public:
    void drawTriangles(const engine::Texture2D* texture, const std::vector<engine::Vertex>& vertices,
                       const std::vector<int>& indices) override {
        if (texture && !texture->getPath().empty())
            pictures[texture->getPath()] = static_cast<double>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4;
        engine::HeadlessRenderDevice::drawTriangles(texture, vertices, indices);
    }
    std::map<std::string, double> pictures;  // file: decoded bytes
};

std::map<std::string, double> picturesTheLevelDraws() {
    char pattern[] = "/tmp/brambleway-memory-XXXXXX";
    const char* saves = mkdtemp(pattern);
    if (!saves) return {};
    PictureNotingDevice device;
    InstallLevelHostHooks();
    host::RunOptions options;
    options.headless = true;
    options.resources = kPack;
    options.saveDir = saves;
    options.levelPath = kLevel;
    options.frames = kFrames;
    // The runner installs its own device at launch; this one takes over before
    // the first frame is drawn again, and every later one.
    options.frameDone = [&device](long) { engine::Director::getInstance()->setRenderDevice(&device); };
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const int status = host::runGame(options, quiet, quiet);
    std::fclose(quiet);
    if (engine::Director::getInstance()->getRenderDevice() == &device)
        engine::Director::getInstance()->setRenderDevice(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(saves, ignored);
    return status == 0 ? device.pictures : std::map<std::string, double>();
}

// Peak resident memory of one run in MiB; negative when it did not run cleanly.
double peakMib(std::vector<std::string> args) {
    rusage usage{};
    const bool clean = benchsupport::runQuietly(std::move(args), &usage);
    return clean ? static_cast<double>(usage.ru_maxrss) / 1024.0 : -1;  // ru_maxrss is in KiB
}

using benchsupport::median;

void BM_WindowedLevelPeakMemory(benchmark::State& state) {
    if (!std::filesystem::exists(kPack + "/" + kLevel)) {
        state.SkipWithError("no asset pack: build the asset_pack target first");
        return;
    }
    const std::map<std::string, double> pictures = picturesTheLevelDraws();
    if (pictures.empty()) {
        state.SkipWithError("the level did not play headless");
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<std::string> bareArgs = {BRAMBLEWAY_BINARY_DIR "/bench/BareSdlUpload", kPack};
    double bytes = 0;
    for (const auto& p : pictures) {
        bareArgs.push_back(p.first);
        bytes += p.second;
    }
    std::vector<std::string> shownArgs = bareArgs;
    shownArgs.insert(shownArgs.begin() + 1, {"--frames", std::to_string(kFrames)});
    std::vector<double> game, bare, shown;
    for (auto _ : state) {
        char pattern[] = "/tmp/brambleway-memory-XXXXXX";
        const char* saves = mkdtemp(pattern);
        if (!saves) break;
        const double g = peakMib({BRAMBLEWAY_BINARY_DIR "/desktop/brambleway", "--resources", kPack, "--save-dir", saves,
                                  "--level", kLevel, "--frames", std::to_string(kFrames)});
        std::error_code ignored;
        std::filesystem::remove_all(saves, ignored);
        const double b = peakMib(bareArgs);
        const double s = peakMib(shownArgs);
        if (g < 0 || b < 0 || s < 0) {
            state.SkipWithError(g < 0 ? "brambleway did not run cleanly in a window (is it built?)"
                                      : "BareSdlUpload did not upload the pictures");
            return;
        }
        game.push_back(g);
        bare.push_back(b);
        shown.push_back(s);
    }
    const double g = median(game), b = median(bare), s = median(shown);
    state.counters["game_mib"] = g;
    state.counters["bare_mib"] = b;
    state.counters["bare_shown_mib"] = s;
    state.counters["ratio"] = b > 0 ? g / b : 0;
    state.counters["ratio_shown"] = s > 0 ? g / s : 0;
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["picture_mib"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_WindowedLevelPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
