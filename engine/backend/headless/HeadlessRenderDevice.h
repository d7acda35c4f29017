// A drawing device that draws nothing: it counts frames, draw calls and clip
// masks so that headless runs report the same render statistics as a window.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class HeadlessRenderDevice : public RenderDevice {
public:
    void beginFrame(const Size& visibleDesignSize, const Color4B& clearColor) override;
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices) override;
    void beginClipMask() override { ++_clipMasks; }
    void endClipMask() override {}
    void popClip() override {}
    void endFrame() override {}

    int getFrames() const { return _frames; }
    int getDrawCallsThisFrame() const { return _drawCalls; }
    int getTrianglesThisFrame() const { return _triangles; }
    int getClipMasksThisFrame() const { return _clipMasks; }
    const Size& getVisibleDesignSize() const { return _visible; }

private:
    int _frames = 0;
    int _drawCalls = 0;
    int _triangles = 0;
    int _clipMasks = 0;
    Size _visible;
};

}  // namespace engine
