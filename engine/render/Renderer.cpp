#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void RenderQueue::begin() {
    _stats = {};
    _texturesThisFrame.clear();
    _batchOpen = false;
    _vertices.clear();
    _indices.clear();
}

void RenderQueue::addQuad(const Texture2D* texture, const Quad& quad, BlendMode blend) {
    if (_batchOpen && (texture != _batchTexture || blend != _batchBlend)) flush(_device);
    // A texture is counted when a batch of it starts, not once per quad.
    if (!_batchOpen && texture &&
        std::find(_texturesThisFrame.begin(), _texturesThisFrame.end(), texture) == _texturesThisFrame.end()) {
        _texturesThisFrame.push_back(texture);
    }
    _batchOpen = true;
    _batchTexture = texture;
    _batchBlend = blend;
    int base = static_cast<int>(_vertices.size());
    for (const Vertex& v : quad.corners) _vertices.push_back(v);
    // Two triangles: BL, BR, TL and BR, TR, TL.
    for (int i : {0, 1, 2, 1, 3, 2}) _indices.push_back(base + i);
    ++_stats.quads;
}

void RenderQueue::flush(RenderDevice* device) {
    if (!_batchOpen) return;
    if (device) {
        if (_batchBlend == BlendMode::Alpha) {
            device->drawTriangles(_batchTexture, _vertices, _indices);
        } else {
            device->drawTriangles(_batchTexture, _vertices, _indices, _batchBlend);
        }
    }
    ++_stats.drawCalls;
    _batchOpen = false;
    _vertices.clear();
    _indices.clear();
}

void RenderQueue::end(RenderDevice* device) {
    flush(device);
    _stats.textures = static_cast<int>(_texturesThisFrame.size());
    _lastStats = _stats;
}

}  // namespace engine
