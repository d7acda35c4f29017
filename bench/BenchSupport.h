// Pieces the benchmark programs share: the heavy bench level staged in a
// folder of its own, and the drawing workload of the texture-switch benches.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace benchsupport {

// The bench level, a copy of it under another name (loading the two in turn
// misses the map loader's one-entry cache) and the pack's tileset, in a
// temporary folder removed at exit. Without the built pack the tile layer
// loads no texture.
class StagedLevel {
public:
    static const StagedLevel& get() {
        static StagedLevel level;
        return level;
    }
    const std::string& folder() const { return _folder; }
    const std::string& map() const { return _map; }
    const std::string& copy() const { return _copy; }

    ~StagedLevel() {
        std::error_code ignored;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
    }

private:
    StagedLevel() {
        char pattern[] = "/tmp/brambleway-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) return;
        _folder = made;
        _map = _folder + "/heavy.tmx";
        _copy = _folder + "/heavy-copy.tmx";
        std::error_code ec;
        std::filesystem::copy_file(BRAMBLEWAY_SOURCE_DIR "/bench/levels/heavy.tmx", _map, ec);
        std::filesystem::copy_file(BRAMBLEWAY_SOURCE_DIR "/bench/levels/heavy.tmx", _copy, ec);
        std::filesystem::copy_file(BRAMBLEWAY_BINARY_DIR "/Resources/World/World_1/Tileset.png",
                                   _folder + "/Tileset.png", ec);
    }

    std::string _folder;
    std::string _map;
    std::string _copy;
};

// The drawing workload: kQuads quads over kTextures textures, in runs of
// `run` quads that share a texture.
constexpr int kQuads = 2000;
constexpr int kTextures = 8;
constexpr int kTexturePixels = 16;

// Textures made from pixels: no files, nothing to decode.
inline engine::RefVector<engine::Texture2D> makeTextures() {
    engine::RefVector<engine::Texture2D> textures;
    for (int i = 0; i < kTextures; ++i) {
        std::vector<uint8_t> pixels(kTexturePixels * kTexturePixels * 4, static_cast<uint8_t>(30 * i));
        textures.pushBack(engine::Texture2D::createWithRGBA(kTexturePixels, kTexturePixels, std::move(pixels)));
    }
    return textures;
}

// Quad i takes texture (i / run) % kTextures: the texture changes between runs.
inline int textureOf(int quad, int run) { return (quad / run) % kTextures; }

inline engine::Quad quadAt(int i) {
    engine::Quad quad;
    const float x = static_cast<float>((i * 37) % 2000);
    const float y = static_cast<float>((i * 53) % 1500);
    const float corners[4][4] = {{0, 0, 0, 1}, {16, 0, 1, 1}, {0, 16, 0, 0}, {16, 16, 1, 0}};
    for (int c = 0; c < 4; ++c) {
        quad.corners[c].position = engine::Vec2(x + corners[c][0], y + corners[c][1]);
        quad.corners[c].u = corners[c][2];
        quad.corners[c].v = corners[c][3];
    }
    return quad;
}

}  // namespace benchsupport
