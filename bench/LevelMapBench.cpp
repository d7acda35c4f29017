// Where the time of building a level goes, before the play scene: the heavy
// bench level (bench/levels/heavy.tmx, 139 terrain pieces and a 96 x 40 tile
// layer) read three ways:
//   BM_ParseLevelXml   pugixml alone, from the file: the floor;
//   BM_LoadTiledMap    the engine's TMX map node loaded again from the same
//                      file (which may share the form parsed last time);
//   BM_LoadTiledMapFresh  the same from two copies under other names in
//                      turn, so that each load parses (tileset, tile quads,
//                      object groups and typed properties) as a first load;
//   BM_ReadLevelMap    that map read into the game's LevelMap (points,
//                      pieces with their geometry, globals).
// PlaySceneBench measures the whole build (HelloWorld) beside the same parse.
// The map is staged in a temporary folder next to a copy of the asset pack's
// tileset, as the game's own levels sit next to theirs; the tileset texture
// is loaded once and then comes from the texture cache, as on a replay.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "LevelMap.h"
#include "BenchSupport.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

using benchsupport::StagedLevel;

void prepareFiles() {
    engine::setLogSink([](const std::string&) {});
    engine::Director::getInstance()->reset();
    engine::FileUtils::getInstance()->addAllowedRoot(StagedLevel::get().folder());
}

void BM_ParseLevelXml(benchmark::State& state) {
    const std::string& map = StagedLevel::get().map();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(map.c_str()));
    }
}
BENCHMARK(BM_ParseLevelXml)->Unit(benchmark::kMicrosecond);

void BM_LoadTiledMap(benchmark::State& state) {
    prepareFiles();
    const std::string& map = StagedLevel::get().map();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::TMXTiledMap::create(map));
        engine::AutoreleasePool::getInstance()->clear();
    }
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_LoadTiledMap)->Unit(benchmark::kMicrosecond);

// The TMX map keeps only the last file it parsed: two names in turn miss it.
void BM_LoadTiledMapFresh(benchmark::State& state) {
    prepareFiles();
    const std::string* maps[] = {&StagedLevel::get().map(), &StagedLevel::get().copy()};
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::TMXTiledMap::create(*maps[next]));
        next ^= 1;
        engine::AutoreleasePool::getInstance()->clear();
    }
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_LoadTiledMapFresh)->Unit(benchmark::kMicrosecond);

void BM_ReadLevelMap(benchmark::State& state) {
    prepareFiles();
    const std::string& map = StagedLevel::get().map();
    for (auto _ : state) {
        LevelMap level;
        level.load(engine::TMXTiledMap::create(map), 0.0f, 1);
        benchmark::DoNotOptimize(level.platforms.data());
        engine::AutoreleasePool::getInstance()->clear();
    }
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_ReadLevelMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
