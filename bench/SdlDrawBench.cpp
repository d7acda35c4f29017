// Drawing cost against the number of texture switches on the SDL device: the
// same 2000 quads over 8 textures as DrawBench, in runs of 2000, 250, 25 or 1
// quads (1, 8, 80 or 2000 SDL_RenderGeometry calls), drawn into a hidden
// 1024 x 768 window. With no video driver chosen in the environment the
// window uses SDL's offscreen driver (Mesa, no display or GPU needed), so the
// figures are those of a software rasteriser: compare the rows with each
// other, not with a phone. Each frame ends by reading one pixel back, which
// waits until the renderer has really drawn it; times are wall-clock, since
// Mesa rasterises on threads of its own.
//
// The program needs the SDL backend (engine_sdl) at link time; a build
// without it reports every benchmark as skipped, with the reason.
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#endif

namespace {

#if __has_include(<SDL.h>)

using namespace benchsupport;

void BM_SdlQueueQuads(benchmark::State& state) {
    const int run = static_cast<int>(state.range(0));
    engine::SdlWindow window;
    engine::SdlWindow::Options options;
    options.hidden = true;
    options.title = "Brambleway bench";
    if (!window.open(options)) {
        state.SkipWithError("SDL could not open a hidden window here");
        return;
    }
    engine::SdlRenderDevice* device = window.getDevice();
    {
        engine::RefVector<engine::Texture2D> textures = makeTextures();
        std::vector<engine::Quad> quads;
        for (int i = 0; i < kQuads; ++i) quads.push_back(quadAt(i));
        engine::RenderQueue queue;
        queue.setDevice(device);
        SDL_Rect onePixel{0, 0, 1, 1};
        uint32_t pixel = 0;
        for (auto _ : state) {
            device->beginFrame(engine::Size(2048, 1536), engine::Color4B(0, 0, 0, 255));
            queue.begin();
            for (int i = 0; i < kQuads; ++i) queue.addQuad(textures.at(textureOf(i, run)), quads[i]);
            queue.end(device);
            device->endFrame();
            SDL_RenderReadPixels(device->getRenderer(), &onePixel, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
            benchmark::DoNotOptimize(pixel);
        }
        state.counters["draw_calls"] = queue.stats().drawCalls;
        state.SetItemsProcessed(state.iterations() * kQuads);
        state.SetLabel(window.getRendererName());
    }
    engine::AutoreleasePool::getInstance()->clear();
}

#else

void BM_SdlQueueQuads(benchmark::State& state) {
    state.SkipWithError("built without the SDL backend: link engine_sdl to measure the SDL device");
    for (auto _ : state) {
    }
}

#endif

}  // namespace

BENCHMARK(BM_SdlQueueQuads)->Arg(2000)->Arg(250)->Arg(25)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
