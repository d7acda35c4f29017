/*
 * Turns the renderer's calls into counters and a list of clip passes. A draw is filed by the
 * current state: between beginClipMask and endClipMask its triangles become the mask of the pass
 * just begun, and from then until popClip it counts as content of the innermost open pass. Passes
 * refer to each other by index, and their parent links let clippedContentShows replay the nesting
 * after the frame.
 */
#include "engine/backend/headless/HeadlessRenderDevice.h"

#include "engine/render/ClipMask.h"

namespace engine {

bool HeadlessClipPass::covers(const Vec2& point) const {
    for (const Triangle& t : maskTriangles) {
        if (clipMaskTriangleCovers(t.texture.get(), t.corners[0], t.corners[1], t.corners[2], point,
                                   mask.alphaThreshold)) {
            return true;
        }
    }
    return false;
}

void HeadlessRenderDevice::beginFrame(const Size& visibleDesignSize, const Color4B&) {
    ++_frames;
    _drawCalls = 0;
    _triangles = 0;
    _passes.clear();
    _open.clear();
    _drawingMask = -1;
    _visible = visibleDesignSize;
}

void HeadlessRenderDevice::drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                         const std::vector<int>& indices) {
    ++_drawCalls;
    // Whole triangles only: 7 indices count as 2, and the loop below skips the same leftover.
    int triangles = static_cast<int>(indices.size() / 3);
    _triangles += triangles;
    if (_drawingMask >= 0) {
        HeadlessClipPass& pass = _passes[static_cast<size_t>(_drawingMask)];
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            HeadlessClipPass::Triangle t;
            t.texture.reset(const_cast<Texture2D*>(texture));
            for (int k = 0; k < 3; ++k) t.corners[k] = vertices[static_cast<size_t>(indices[i + k])];
            pass.maskTriangles.push_back(std::move(t));
        }
    } else if (!_open.empty()) {
        HeadlessClipPass& pass = _passes[static_cast<size_t>(_open.back())];
        ++pass.contentDrawCalls;
        pass.contentTriangles += triangles;
    }
}

void HeadlessRenderDevice::beginClipMask(const ClipMask& mask) {
    HeadlessClipPass pass;
    pass.mask = mask;
    pass.parent = _open.empty() ? -1 : _open.back();
    _passes.push_back(std::move(pass));
    // An index rather than a pointer, because a later push_back may move the passes.
    _drawingMask = static_cast<int>(_passes.size()) - 1;
}

void HeadlessRenderDevice::endClipMask() {
    if (_drawingMask < 0) return;
    _open.push_back(_drawingMask);
    _drawingMask = -1;
}

void HeadlessRenderDevice::popClip() {
    if (!_open.empty()) _open.pop_back();
}

bool HeadlessRenderDevice::clippedContentShows(size_t index, const Vec2& point) const {
    for (int i = static_cast<int>(index); i >= 0 && static_cast<size_t>(i) < _passes.size();
         i = _passes[static_cast<size_t>(i)].parent) {
        const HeadlessClipPass& pass = _passes[static_cast<size_t>(i)];
        // A plain mask hides points it does not cover, an inverted one hides those it does, so
        // equal flags mean hidden.
        if (pass.covers(point) == pass.mask.inverted) return false;
    }
    // An index past the end skips the loop and answers false.
    return index < _passes.size();
}

}  // namespace engine
