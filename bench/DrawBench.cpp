// Drawing cost against the number of texture switches.
//
// The render queue sends one draw call per run of quads that share a
// texture, so what a frame costs depends on how often the texture changes
// more than on how many quads it holds. Each benchmark draws the same
// 2000 quads over 8 textures, in runs of 2000, 250, 25 or 1 quads (1, 8, 80
// or 2000 draw calls), into the headless device, which counts and draws
// nothing: what is left is the queue's own batching and the scene graph's
// walk.
//   BM_QueueQuads   quads handed straight to the RenderQueue;
//   BM_SceneDraw    the same quads as sprites of a running scene, drawn by
//                   one Director frame (visit, transforms, queue, device).
// The counters report the draw calls of one frame, so a reader can check
// that the runs batched as intended. Build in Release.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchSupport.h"
#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace benchsupport;

void reportFrame(benchmark::State& state, int drawCalls, int quads) {
    state.counters["draw_calls"] = drawCalls;
    state.counters["quads"] = quads;
    state.SetItemsProcessed(state.iterations() * kQuads);
}

void BM_QueueQuads(benchmark::State& state) {
    const int run = static_cast<int>(state.range(0));
    {
        engine::RefVector<engine::Texture2D> textures = makeTextures();
        std::vector<engine::Quad> quads;
        for (int i = 0; i < kQuads; ++i) quads.push_back(quadAt(i));
        engine::HeadlessRenderDevice device;
        engine::RenderQueue queue;
        queue.setDevice(&device);
        for (auto _ : state) {
            device.beginFrame(engine::Size(2048, 1536), engine::Color4B());
            queue.begin();
            for (int i = 0; i < kQuads; ++i) queue.addQuad(textures.at(textureOf(i, run)), quads[i]);
            queue.end(&device);
            device.endFrame();
        }
        reportFrame(state, device.getDrawCallsThisFrame(), queue.stats().quads);
    }
    engine::AutoreleasePool::getInstance()->clear();
}
BENCHMARK(BM_QueueQuads)->Arg(2000)->Arg(250)->Arg(25)->Arg(1);

void BM_SceneDraw(benchmark::State& state) {
    const int run = static_cast<int>(state.range(0));
    engine::setLogSink([](const std::string&) {});
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::GLView* view = engine::GLView::create("bench");
    view->setFrameSize(1024, 768);
    view->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(view);
    engine::HeadlessRenderDevice device;
    director->setRenderDevice(&device);

    engine::RefVector<engine::Texture2D> textures = makeTextures();
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < kQuads; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(textures.at(textureOf(i, run)));
        const engine::Quad quad = quadAt(i);
        sprite->setPosition(quad.corners[0].position);
        sprite->setRotation(static_cast<float>(i % 360));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    director->mainLoop();
    for (auto _ : state) director->mainLoop();
    reportFrame(state, device.getDrawCallsThisFrame(), director->getLastRenderStats().quads);
    director->setRenderDevice(nullptr);
    director->reset();
}
BENCHMARK(BM_SceneDraw)->Arg(2000)->Arg(250)->Arg(25)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
