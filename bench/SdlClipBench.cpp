// The window's exact clipping pass against drawing the same content
// unclipped: the dig visual's content (an inside picture of 1024 x 768 shown
// at scale 2 over the whole 2048 x 1536 design) drawn plainly, and drawn
// through a clip mask of 24 stamps of a 96 x 96 soft round mask (a dug
// tunnel and a bore), alpha threshold 0.05. Hidden 1024 x 768 window on SDL's
// offscreen driver (Mesa); each frame ends by reading one pixel back, so the
// figures are wall-clock times of frames really drawn. The goal: clipped
// <= 2 x unclipped.
//
// Needs the SDL backend (engine_sdl) at link time; without it every
// benchmark is reported as skipped.
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#endif

namespace {

#if __has_include(<SDL.h>)

constexpr int kStamps = 24;

engine::Quad quad(float x, float y, float w, float h) {
    engine::Quad q;
    const float corners[4][4] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 0, 0}, {1, 1, 1, 0}};
    for (int c = 0; c < 4; ++c) {
        q.corners[c].position = engine::Vec2(x + corners[c][0] * w, y + corners[c][1] * h);
        q.corners[c].u = corners[c][2];
        q.corners[c].v = corners[c][3];
    }
    return q;
}

engine::Texture2D* inside() {
    std::vector<uint8_t> px(1024 * 768 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const size_t n = i / 4;
        px[i] = static_cast<uint8_t>(n % 251);
        px[i + 1] = static_cast<uint8_t>((n / 1024) % 241);
        px[i + 2] = 90;
        px[i + 3] = 255;
    }
    return engine::Texture2D::createWithRGBA(1024, 768, px);
}

engine::Texture2D* softRound() {
    std::vector<uint8_t> px(96 * 96 * 4, 255);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const float d = std::hypot(static_cast<float>(x) - 47.5f, static_cast<float>(y) - 47.5f) / 48.0f;
            px[(static_cast<size_t>(y) * 96 + x) * 4 + 3] = static_cast<uint8_t>(255 * std::fmax(0.0f, 1 - d));
        }
    }
    return engine::Texture2D::createWithRGBA(96, 96, px);
}

void drawFrames(benchmark::State& state, bool clipped) {
    engine::SdlWindow window;
    engine::SdlWindow::Options options;
    options.hidden = true;
    options.title = "Brambleway clip bench";
    if (!window.open(options)) {
        state.SkipWithError("SDL could not open a hidden window here");
        return;
    }
    engine::SdlRenderDevice* device = window.getDevice();
    if (clipped && !device->clipsExactly()) {
        state.SkipWithError("this renderer clips to bounds only");
        return;
    }
    {
        engine::RefPtr<engine::Texture2D> content(inside());
        engine::RefPtr<engine::Texture2D> mask(softRound());
        engine::RenderQueue queue;
        queue.setDevice(device);
        SDL_Rect onePixel{0, 0, 1, 1};
        uint32_t pixel = 0;
        for (auto _ : state) {
            device->beginFrame(engine::Size(2048, 1536), engine::Color4B(0, 0, 0, 255));
            queue.begin();
            if (clipped) {
                queue.flush(device);
                device->beginClipMask(engine::ClipMask{0.05f, false});
                // A tunnel along the ground and a bore down from it.
                for (int i = 0; i < kStamps; ++i) {
                    const float x = i < 16 ? 600.0f + 32.0f * static_cast<float>(i) : 1100.0f;
                    const float y = i < 16 ? 500.0f : 500.0f - 32.0f * static_cast<float>(i - 15);
                    queue.addQuad(mask.get(), quad(x, y, 192, 192));
                }
                queue.flush(device);
                device->endClipMask();
            }
            queue.addQuad(content.get(), quad(0, 0, 2048, 1536));
            if (clipped) {
                queue.flush(device);
                device->popClip();
            }
            queue.end(device);
            device->endFrame();
            SDL_RenderReadPixels(device->getRenderer(), &onePixel, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
            benchmark::DoNotOptimize(pixel);
        }
        state.SetLabel(window.getRendererName());
    }
    engine::AutoreleasePool::getInstance()->clear();
}

void BM_SdlContentUnclipped(benchmark::State& state) { drawFrames(state, false); }
void BM_SdlContentClipped(benchmark::State& state) { drawFrames(state, true); }

#else

void skipped(benchmark::State& state) {
    state.SkipWithError("built without the SDL backend: link engine_sdl to measure the SDL device");
    for (auto _ : state) {
    }
}
void BM_SdlContentUnclipped(benchmark::State& state) { skipped(state); }
void BM_SdlContentClipped(benchmark::State& state) { skipped(state); }

#endif

}  // namespace

BENCHMARK(BM_SdlContentUnclipped)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlContentClipped)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
