#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void RenderQueue::begin() {
    _stats = {};
    _texturesThisFrame.clear();
    _pending.clear();
    _batches.clear();
}

void RenderQueue::addQuad(const Texture2D* texture, const Quad& quad, BlendMode blend) {
    Box box{quad.corners[0].position.x, quad.corners[0].position.y, quad.corners[0].position.x,
            quad.corners[0].position.y};
    for (const Vertex& v : quad.corners) {
        box.minX = std::min(box.minX, v.position.x);
        box.minY = std::min(box.minY, v.position.y);
        box.maxX = std::max(box.maxX, v.position.x);
        box.maxY = std::max(box.maxY, v.position.y);
    }
    const int index = static_cast<int>(_pending.size());
    _pending.push_back({quad, box, -1});
    ++_stats.quads;

    // Look back for the latest batch this quad may join: every batch after
    // it must be clear of the quad, or the quad would be drawn beneath it.
    for (size_t b = _batches.size(); b-- > 0;) {
        Batch& batch = _batches[b];
        if (batch.texture == texture && batch.blend == blend) {
            _pending[static_cast<size_t>(batch.last)].next = index;
            batch.last = index;
            batch.box = {std::min(batch.box.minX, box.minX), std::min(batch.box.minY, box.minY),
                         std::max(batch.box.maxX, box.maxX), std::max(batch.box.maxY, box.maxY)};
            return;
        }
        if (!batch.box.overlaps(box)) continue;
        bool blocked = false;
        for (int q = batch.first; q >= 0 && !blocked; q = _pending[static_cast<size_t>(q)].next)
            blocked = _pending[static_cast<size_t>(q)].box.overlaps(box);
        if (blocked) break;
    }
    if (texture && std::find(_texturesThisFrame.begin(), _texturesThisFrame.end(), texture) == _texturesThisFrame.end())
        _texturesThisFrame.push_back(texture);
    _batches.push_back({texture, blend, box, index, index});
}

void RenderQueue::flush(RenderDevice* device) {
    for (const Batch& batch : _batches) {
        if (device) {
            _vertices.clear();
            _indices.clear();
            for (int q = batch.first; q >= 0; q = _pending[static_cast<size_t>(q)].next) {
                const int base = static_cast<int>(_vertices.size());
                for (const Vertex& v : _pending[static_cast<size_t>(q)].quad.corners) _vertices.push_back(v);
                // Two triangles: BL, BR, TL and BR, TR, TL.
                for (int i : {0, 1, 2, 1, 3, 2}) _indices.push_back(base + i);
            }
            if (batch.blend == BlendMode::Alpha) {
                device->drawTriangles(batch.texture, _vertices, _indices);
            } else {
                device->drawTriangles(batch.texture, _vertices, _indices, batch.blend);
            }
        }
        ++_stats.drawCalls;
    }
    _pending.clear();
    _batches.clear();
}

void RenderQueue::end(RenderDevice* device) {
    flush(device);
    _stats.textures = static_cast<int>(_texturesThisFrame.size());
    _lastStats = _stats;
}

}  // namespace engine
