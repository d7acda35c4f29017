// Does the play scene's frame cost grow with the level's size? The heavy
// bench level (bench/levels/heavy.tmx) is laid side by side 1, 4, 8 and 16
// times into one map (every terrain piece, falling platform and diggable
// block repeated, the tile layer widened), and the same frames of play are
// timed as PlaySceneBench times them:
//   BM_ScaledUpdate/N  one whole HelloWorld::update of the N-wide level, its
//                      counter update_per_step the summed update over the
//                      summed b2World::Step inside it (goal: at most 1.2 at
//                      every size: the game's own work grows no faster than
//                      Box2D's);
//   BM_ScaledStep/N    the same frames timed by that step alone.
// The hero plays the first copy, as on the 1-wide level; the others lie
// still around him (their unpinned platforms have dropped and come to rest).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <system_error>

#include "BenchSupport.h"
#include "LevelBenchSupport.h"
#include "engine/backend/headless/HeadlessRenderDevice.h"

namespace {

constexpr int kFramesPerRun = 600;
constexpr int kCopyWidth = 6144;  // heavy.tmx's width in pixels

// Repeats each comma-separated row of a csv tile layer `copies` times.
std::string widenCsv(const std::string& csv, int copies) {
    std::istringstream rows(csv);
    std::string row, out;
    while (std::getline(rows, row)) {
        while (!row.empty() && (row.back() == ',' || row.back() == '\r' || row.back() == ' ')) row.pop_back();
        if (row.empty()) continue;
        if (!out.empty()) out += ",\n";
        for (int k = 0; k < copies; ++k) out += (k ? "," : "") + row;
    }
    return out;
}

// Writes heavy.tmx laid side by side `copies` times into `path`.
bool writeScaledLevel(int copies, const std::string& path) {
    pugi::xml_document doc;
    if (!doc.load_file(BRAMBLEWAY_SOURCE_DIR "/bench/levels/heavy.tmx")) return false;
    pugi::xml_node map = doc.child("map");
    const int cols = map.attribute("width").as_int();
    map.attribute("width").set_value(cols * copies);
    int nextId = 1;
    for (const pugi::xpath_node& object : map.select_nodes("//object"))
        nextId = std::max(nextId, object.node().attribute("id").as_int() + 1);
    for (pugi::xml_node layer : map.children("layer")) {
        layer.attribute("width").set_value(cols * copies);
        pugi::xml_node data = layer.child("data");
        data.text().set(("\n" + widenCsv(data.text().get(), copies) + "\n  ").c_str());
    }
    for (pugi::xml_node group : map.children("objectgroup")) {
        const std::string name = group.attribute("name").value();
        if (name == "GlobalProperties") {
            for (pugi::xml_node p : group.child("properties").children("property")) {
                if (std::string(p.attribute("name").value()) == "ExtendWidth")
                    p.attribute("value").set_value(kCopyWidth * copies - 2048);
            }
        }
        if (name != "Platforms" && name != "PlatformsCanDig") continue;
        const int originals = static_cast<int>(std::distance(group.children("object").begin(),
                                                             group.children("object").end()));
        pugi::xml_node object = group.first_child();
        for (int i = 0; i < originals; ++i, object = object.next_sibling("object")) {
            for (int k = 1; k < copies; ++k) {
                pugi::xml_node copy = group.append_copy(object);
                copy.attribute("id").set_value(nextId++);
                copy.attribute("name").set_value(object.attribute("name").as_int() + 1000 * k);
                copy.attribute("x").set_value(object.attribute("x").as_double() + kCopyWidth * k);
            }
        }
    }
    return doc.save_file(path.c_str());
}

// The N-wide level, staged once per size beside the pack's tileset.
class ScaledLevel {
public:
    explicit ScaledLevel(int copies) {
        char pattern[] = "/tmp/brambleway-scale-XXXXXX";
        if (!mkdtemp(pattern)) return;
        _folder = pattern;
        std::error_code ec;
        std::filesystem::copy_file(BRAMBLEWAY_BINARY_DIR "/Resources/World/World_1/Tileset.png",
                                   _folder + "/Tileset.png", ec);
        const std::string map = _folder + "/heavy-x" + std::to_string(copies) + ".tmx";
        if (writeScaledLevel(copies, map)) _map = map;
    }
    ~ScaledLevel() {
        std::error_code ignored;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
    }
    const std::string& folder() const { return _folder; }
    const std::string& map() const { return _map; }

private:
    std::string _folder;
    std::string _map;
};

template <class Pick>
void runScaled(benchmark::State& state, Pick pick) {
    const ScaledLevel level(static_cast<int>(state.range(0)));
    if (level.map().empty()) {
        state.SkipWithError("could not write the scaled level");
        return;
    }
    engine::HeadlessRenderDevice device;
    if (!benchsupport::prepareEngine(state, &device, level.map(), level.folder())) return;
    benchsupport::runUpdateProbe(state, kFramesPerRun, pick);
    benchsupport::finishEngine();
}

void BM_ScaledUpdate(benchmark::State& state) {
    runScaled(state, [](const benchsupport::UpdateProbe& probe) { return probe.updateSeconds; });
}
BENCHMARK(BM_ScaledUpdate)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ScaledStep(benchmark::State& state) {
    runScaled(state, [](const benchsupport::UpdateProbe& probe) { return probe.stepSeconds; });
}
BENCHMARK(BM_ScaledStep)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
