// The windowed start of the game against a bare SDL program that does the
// same visible work: open a 1024 x 768 window with a renderer, decode the
// splash's three pictures (the engine's decoder, which deciphers the pack's
// encrypted PNGs), upload them and draw them. Both run in this process, in
// turn, each from nothing (SDL's video started and stopped every run), and
// are timed by the wall clock up to the first frame drawn, before it is
// shown (showing it costs both the same).
// BM_WindowedSplashOverBareSdl reports
//   game_ms   the median game run, from host::runGame to its first frame
//   bare_ms   the median bare run
//   extra_ms  game_ms - bare_ms (goal: at most 50 ms)
//   ratio     game_ms / bare_ms
// Run it with SDL_VIDEODRIVER=offscreen on a machine without a display (it
// sets that itself when no driver is named). SDL_AUDIODRIVER is left as it
// is: the device the game opens, or fails to open, is part of its start.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessSupport.h"

#include "AppDelegate.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/render/Image.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kPack = BRAMBLEWAY_BINARY_DIR "/Resources";
// What the splash's first frame shows, in its order and scales.
struct Picture {
    const char* file;
    float scale;
};
constexpr Picture kSplash[] = {{"Flash/bg_flash.png", 2.0f}, {"Flash/flash_ray.png", 2.0f},
                               {"Flash/flash_logo.png", 0.5f}};
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds to the bare program's first frame; negative when it failed.
double bareSplashMs() {
    const Clock::time_point start = Clock::now();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    SDL_Window* window = SDL_CreateWindow("Brambleway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    double ms = -1;
    if (renderer) {
        SDL_RenderClear(renderer);
        std::vector<SDL_Texture*> textures;
        bool drawn = true;
        for (const Picture& p : kSplash) {
            engine::Image image;
            if (!image.initWithFile(engine::FileUtils::getInstance()->fullPathForFilename(p.file))) {
                drawn = false;
                break;
            }
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               image.getWidth(), image.getHeight());
            if (!t) {
                drawn = false;
                break;
            }
            textures.push_back(t);
            SDL_UpdateTexture(t, nullptr, image.getPixels().data(), image.getWidth() * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            const int w = static_cast<int>(static_cast<float>(image.getWidth()) * p.scale);
            const int h = static_cast<int>(static_cast<float>(image.getHeight()) * p.scale);
            const SDL_Rect to{(kWidth - w) / 2, (kHeight - h) / 2, w, h};
            SDL_RenderCopy(renderer, t, nullptr, &to);
        }
        SDL_RenderFlush(renderer);
        if (drawn) ms = msSince(start);
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ms;
}

// Milliseconds to the game's first splash frame; negative when it failed.
double gameSplashMs() {
    char pattern[] = "/tmp/brambleway-window-XXXXXX";
    const char* saves = mkdtemp(pattern);
    if (!saves) return -1;
    host::RunOptions options;
    options.resources = kPack;
    options.saveDir = saves;
    options.frames = 1;
    double ms = -1;
    const Clock::time_point start = Clock::now();
    options.frameDone = [&ms, start](long frame) {
        if (frame == 0) ms = msSince(start);
    };
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const int status = host::runGame(options, quiet, quiet);
    std::fclose(quiet);
    std::error_code ignored;
    std::filesystem::remove_all(saves, ignored);
    return status == 0 ? ms : -1;
}

using benchsupport::median;

void BM_WindowedSplashOverBareSdl(benchmark::State& state) {
    if (!std::filesystem::exists(kPack + "/" + kSplash[0].file)) {
        state.SkipWithError("no asset pack: build the asset_pack target first");
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<double> game, bare;
    for (auto _ : state) {
        engine::FileUtils::getInstance()->setResourceRoot(kPack);
        engine::TextureCrypto::setKey(AppDelegate::textureKey());
        const double b = bareSplashMs();
        const double g = gameSplashMs();
        if (b < 0 || g < 0) {
            state.SkipWithError(b < 0 ? "the bare program could not open a window or draw the splash here"
                                      : "the game could not open a window or draw its splash here");
            return;
        }
        bare.push_back(b);
        game.push_back(g);
        state.SetIterationTime((b + g) / 1e3);
    }
    const double b = median(bare), g = median(game);
    state.counters["game_ms"] = g;
    state.counters["bare_ms"] = b;
    state.counters["extra_ms"] = g - b;
    state.counters["ratio"] = b > 0 ? g / b : 0;
}
BENCHMARK(BM_WindowedSplashOverBareSdl)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
