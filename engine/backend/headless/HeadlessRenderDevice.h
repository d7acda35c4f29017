// A drawing device that draws nothing: it counts frames, draw calls and clip
// masks so that headless runs report the same render statistics as a window,
// and it records the last frame's clip passes exactly (the mask triangles
// with their textures), so that a test can ask which design points of a
// clipped content would show, under the rule of engine/render/ClipMask.h.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

// One clipping node's pass in the recorded frame.
struct HeadlessClipPass {
    struct Triangle {
        RefPtr<Texture2D> texture;  // null: untextured
        Vertex corners[3];
    };
    ClipMask mask;
    int parent = -1;  // the enclosing pass, -1 for an outermost one
    std::vector<Triangle> maskTriangles;
    int contentDrawCalls = 0;
    int contentTriangles = 0;

    // Does this pass's mask alone cover the design point?
    bool covers(const Vec2& point) const;
};

class HeadlessRenderDevice : public RenderDevice {
public:
    void beginFrame(const Size& visibleDesignSize, const Color4B& clearColor) override;
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices) override;
    void beginClipMask(const ClipMask& mask) override;
    void endClipMask() override;
    void popClip() override;
    void endFrame() override {}

    int getFrames() const { return _frames; }
    int getDrawCallsThisFrame() const { return _drawCalls; }
    int getTrianglesThisFrame() const { return _triangles; }
    int getClipMasksThisFrame() const { return static_cast<int>(_passes.size()); }
    const Size& getVisibleDesignSize() const { return _visible; }

    // The clip passes of the frame drawn last (or being drawn), in the order
    // their masks began.
    const std::vector<HeadlessClipPass>& getClipPasses() const { return _passes; }
    // Would content drawn inside pass `index` show at the design point? (Its
    // own mask and every enclosing one, each with its inverted flag.)
    bool clippedContentShows(size_t index, const Vec2& point) const;

private:
    int _frames = 0;
    int _drawCalls = 0;
    int _triangles = 0;
    Size _visible;
    std::vector<HeadlessClipPass> _passes;
    std::vector<int> _open;     // passes whose content is being drawn
    int _drawingMask = -1;      // the pass whose mask is being drawn
};

}  // namespace engine
