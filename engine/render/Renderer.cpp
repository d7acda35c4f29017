/*
 * Collects a frame's quads, groups them into batches and hands each batch to a device as an
 * indexed triangle list. Quads sit in one pending list, and a batch is a chain of indices through
 * it, so joining one moves no quad data. Calls run begin, then adds and any number of flushes,
 * then end, which publishes the frame's counts.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace engine {

void RenderQueue::begin() {
    _stats = {};
    _texturesThisFrame.clear();
    _pending.clear();
    _batches.clear();
}

// Stores the quad with its bounding box and returns its index. It belongs to no batch yet, so the
// search that follows never compares it with itself.
int RenderQueue::pend(const Quad& quad) {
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
    return index;
}

// Looks back for the latest batch the quad may join: every batch after it
// must be clear of the quad, or the quad would be drawn beneath it.
template <class Fits>
RenderQueue::Batch* RenderQueue::findBatch(const Box& box, Fits fits) {
    // The fit is tested before the overlap because a joining quad goes to the end of its batch's
    // chain and is still drawn over the quads already there.
    for (size_t b = _batches.size(); b-- > 0;) {
        Batch& batch = _batches[b];
        if (fits(batch)) return &batch;
        // The batch box is a cheap first test. It may span gaps, so on a hit the single quads
        // decide: quads at x 0..10 and 90..100 make a box of 0..100, yet one at 40..50 at the same
        // height passes between them.
        if (!batch.box.overlaps(box)) continue;
        for (int q = batch.first; q >= 0; q = _pending[static_cast<size_t>(q)].next) {
            if (_pending[static_cast<size_t>(q)].box.overlaps(box)) return nullptr;
        }
    }
    return nullptr;
}

void RenderQueue::join(Batch& batch, int index) {
    const Box& box = _pending[static_cast<size_t>(index)].box;
    _pending[static_cast<size_t>(batch.last)].next = index;
    batch.last = index;
    batch.box = {std::min(batch.box.minX, box.minX), std::min(batch.box.minY, box.minY),
                 std::max(batch.box.maxX, box.maxX), std::max(batch.box.maxY, box.maxY)};
}

void RenderQueue::startBatch(const Texture2D* texture, BlendMode blend, int index) {
    // Untextured batches add nothing to the texture count, and a texture that starts several
    // batches in a frame is counted once.
    if (texture && std::find(_texturesThisFrame.begin(), _texturesThisFrame.end(), texture) == _texturesThisFrame.end())
        _texturesThisFrame.push_back(texture);
    _batches.push_back({texture, blend, _pending[static_cast<size_t>(index)].box, index, index});
}

void RenderQueue::addQuad(const Texture2D* texture, const Quad& quad, BlendMode blend) {
    const int index = pend(quad);
    Batch* batch = findBatch(_pending[static_cast<size_t>(index)].box, [texture, blend](const Batch& b) {
        return b.texture == texture && b.blend == blend;
    });
    if (batch) {
        join(*batch, index);
    } else {
        startBatch(texture, blend, index);
    }
}

void RenderQueue::addColourQuad(const Quad& quad) {
    const int index = pend(quad);
    Batch* batch = findBatch(_pending[static_cast<size_t>(index)].box, [](const Batch& b) {
        return b.blend == BlendMode::Alpha && (!b.texture || b.texture->hasWhiteTexel());
    });
    if (!batch) {
        startBatch(nullptr, BlendMode::Alpha, index);
        return;
    }
    // Only the pending copy gets new coordinates; the caller's quad stays as it was.
    if (batch->texture) {
        // White times the vertex colour is the vertex colour: the same pixels.
        for (Vertex& v : _pending[static_cast<size_t>(index)].quad.corners) {
            v.u = batch->texture->getWhiteTexelU();
            v.v = batch->texture->getWhiteTexelV();
        }
    }
    join(*batch, index);
}

void RenderQueue::flush(RenderDevice* device) {
    for (const Batch& batch : _batches) {
        if (device) {
            _vertices.clear();
            _indices.clear();
            // Following the chain keeps the order in which quads were added. Indices restart with
            // each batch: its second quad has base 4 and yields 4, 5, 6, 5, 7, 6.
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
        // Counted even without a device, so the figures do not depend on one being set.
        ++_stats.drawCalls;
    }
    // With no batches left, later quads cannot join anything already sent. The texture list and
    // the counts stay, since they cover the whole frame.
    _pending.clear();
    _batches.clear();
}

void RenderQueue::end(RenderDevice* device) {
    // Flushing first brings the last batches into the counts before they are copied for stats().
    flush(device);
    _stats.textures = static_cast<int>(_texturesThisFrame.size());
    _lastStats = _stats;
}

}  // namespace engine
