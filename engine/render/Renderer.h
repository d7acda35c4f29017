// What the scene graph hands to a drawing backend.
//
// Visiting the running scene emits textured quads (and clip masks) in
// design coordinates (origin bottom left, y up). The RenderQueue batches
// quads of one texture into one draw call and counts what it sent, so that
// the figures are the same on every backend. Quads also carry a blend mode
// (straight alpha by default, additive for glowing particles); quads of one
// batch share texture and blend mode.
//
// Batching keeps what the picture shows: a quad joins the latest batch of
// its texture and blend mode when no quad drawn after that batch overlaps it
// (their bounding boxes share no area), since only overlapping quads depend
// on their order; otherwise it starts a new batch. So the labels and icons
// of a dock, alternating between a font and an atlas, take two draw calls,
// not two per icon. A flush (the clipping node's, before and after a mask)
// is a barrier: nothing moves across it. Colour quads (addColourQuad: colour
// layers) join, by the same rule, the latest batch that is untextured or
// whose texture has a white texel (an atlas's opaque white patch, see
// Texture2D), drawn from that texel: white times the vertex colour is the
// colour, so a colour layer laid over an atlas's sprites costs no call of
// its own. A RenderDevice turns the
// batches into pixels: the SDL backend with SDL_RenderGeometry, the headless
// backend not at all (it only counts).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position;   // design points, origin bottom left
    float u = 0.0f;  // texture coordinates in [0, 1], v = 0 at the top row of the image
    float v = 0.0f;
    Color4B color;   // multiplied with the texel; opacity in alpha
};

// Four corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex corners[4];
};

// How a clip mask is read (see ClipMask.h for the exact coverage rule).
struct ClipMask {
    float alphaThreshold = 1.0f;  // >= 1: every drawn pixel of the mask counts
    bool inverted = false;        // content shows where the mask does not cover
};

// How a batch's pixels meet what is already drawn. Alpha: straight
// (non-premultiplied) alpha blending. Additive: the source, weighted by its
// alpha, is added to the destination.
enum class BlendMode { Alpha, Additive };

struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    int textures = 0;  // distinct textures used in the frame
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // Design size of the visible area and the window size in pixels, for the
    // design-to-window mapping (fixed height: scale = window height / design height).
    virtual void beginFrame(const Size& visibleDesignSize, const Color4B& clearColor) = 0;
    // texture null: untextured (colour layers). Indices address `vertices`.
    virtual void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices) = 0;
    // The same with a blend mode; devices that cannot blend additively draw
    // every batch with alpha blending (the default).
    virtual void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices, BlendMode) {
        drawTriangles(texture, vertices, indices);
    }
    // Stencil seam for the clipping node: everything drawn between begin and
    // end of a mask is the mask; content drawn until popClip is clipped to it,
    // exactly, by the rule of ClipMask.h. Masks nest (the clips intersect).
    virtual void beginClipMask(const ClipMask& /*mask*/) {}
    virtual void endClipMask() {}
    virtual void popClip() {}
    virtual void endFrame() = 0;
};

class RenderQueue {
public:
    void begin();
    void addQuad(const Texture2D* texture, const Quad& quad, BlendMode blend = BlendMode::Alpha);
    // A quad of its vertex colours alone (its texture coordinates are set here).
    void addColourQuad(const Quad& quad);
    // Sends the quads added since the last flush to the device, batched.
    void flush(RenderDevice* device);
    void end(RenderDevice* device);
    const RenderStats& stats() const { return _lastStats; }

    RenderDevice* device() const { return _device; }
    void setDevice(RenderDevice* device) { _device = device; }

private:
    struct Box {
        float minX, minY, maxX, maxY;
        bool overlaps(const Box& o) const {
            return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
        }
    };
    struct Pending {
        Quad quad;
        Box box;
        int next;  // the next quad of its batch, -1 at the end
    };
    struct Batch {
        const Texture2D* texture;
        BlendMode blend;
        Box box;  // around all its quads
        int first, last;
    };

    int pend(const Quad& quad);
    template <class Fits>
    Batch* findBatch(const Box& box, Fits fits);
    void join(Batch& batch, int index);
    void startBatch(const Texture2D* texture, BlendMode blend, int index);

    RenderDevice* _device = nullptr;
    // Kept between frames for their storage: a steady frame allocates nothing.
    std::vector<Pending> _pending;
    std::vector<Batch> _batches;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<const Texture2D*> _texturesThisFrame;
    RenderStats _stats;
    RenderStats _lastStats;
};

}  // namespace engine
