#include "engine/backend/headless/HeadlessRenderDevice.h"

namespace engine {

void HeadlessRenderDevice::beginFrame(const Size& visibleDesignSize, const Color4B&) {
    ++_frames;
    _drawCalls = 0;
    _triangles = 0;
    _clipMasks = 0;
    _visible = visibleDesignSize;
}

void HeadlessRenderDevice::drawTriangles(const Texture2D*, const std::vector<Vertex>&,
                                         const std::vector<int>& indices) {
    ++_drawCalls;
    _triangles += static_cast<int>(indices.size() / 3);
}

}  // namespace engine
