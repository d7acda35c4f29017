// Draws the render queue's batches with SDL_RenderGeometry: textured
// triangles in window pixels, so that every node transform (rotation,
// mirroring, skew of parents) is exact, one call per batch.
//
// Design points map to output pixels under the fixed-height design:
// scale = output height / visible design height, x_px = x * scale,
// y_px = output height - y * scale (the design's y axis points up).
// Textures are uploaded from Texture2D's RGBA pixels on first use (straight
// alpha, linear filtering) and kept until the Texture2D is destroyed.
// Untextured triangles (colour layers) are drawn with their vertex colours.
// Additive batches (glowing particles) use SDL_BLENDMODE_ADD for their call.
//
// Clipping masks are exact (the rule of engine/render/ClipMask.h): the mask is
// drawn into a target texture of the output's size, from copies of its
// textures whose alpha is cut at the threshold (255 where a texel counts, 0
// elsewhere, sampled nearest); the content is drawn into a second target; at
// popClip the content's pixels are multiplied by the mask's alpha (or by its
// complement, inverted) with a custom blend mode and the result is laid over
// what lies below as premultiplied colour. All of it happens only within the
// mask's pixel bounds (the whole output when inverted): content outside them
// cannot show, and the targets stay clear outside what was last drawn. Masks nest, one pair of targets a
// level. A renderer without target textures or custom blend modes (SDL's
// software renderer) logs one line and clips to the mask's pixel bounds
// instead, which is exact only for rectangles.
//
// The device does not present: endFrame leaves the picture in the renderer so
// that the caller can read it (readPixels) or present it. It does hand the
// frame to the driver (SDL's queue flushed, and glFlush on a GL renderer), and
// beginFrame first waits until the driver has drawn the frame before
// (glFinish): at most one frame is in flight. Mesa's software GL draws only
// what it is handed, and an off-screen window's swap hands it nothing, so it
// went on collecting frame after frame: 60 MiB more for a windowed level
// after a second, over a GiB for 1200 frames drawn before one screenshot. On
// a GPU the frame before is drawn by then and the wait costs nothing; the
// browser build leaves its frames to the page. Create the device on the
// renderer's thread, with the renderer's GL context current (SDL keeps it
// so), and destroy it before the renderer.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class SdlRenderDevice : public RenderDevice {
public:
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    void beginFrame(const Size& visibleDesignSize, const Color4B& clearColor) override;
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices) override;
    // Additive batches switch the texture (or the untextured draw) to SDL's
    // additive blending for the one call.
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices, BlendMode blend) override;
    void beginClipMask(const ClipMask& mask) override;
    void endClipMask() override;
    void popClip() override;
    void endFrame() override;

    // The output in pixels, RGBA rows from the top; false when SDL cannot read it.
    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgba) const;
    // Writes the output as a PNG file; false (with a log line) on failure.
    bool savePNG(const std::string& path) const;

    SDL_Renderer* getRenderer() const { return _renderer; }
    // Design point -> output pixel, under the mapping of the current frame.
    SDL_FPoint toPixels(const Vec2& design) const;
    size_t getUploadedTextureCount() const { return _textures.size(); }
    // Does this renderer clip exactly (else: to the mask's bounds)?
    bool clipsExactly() const { return _exactClip; }

private:
    struct Uploaded;
    SDL_Texture* textureFor(const Texture2D* texture);
    void dropDestroyedTextures();
    void applyClip();

    SDL_Renderer* _renderer;
    // The GL context's glFlush and glFinish; null on a renderer that is not GL.
    using GlCommand = void (*)();
    GlCommand _glFlush = nullptr, _glFinish = nullptr;
    int _outputWidth = 0, _outputHeight = 0;
    float _scale = 1.0f;
    std::unordered_map<const Texture2D*, std::unique_ptr<Uploaded>> _textures;
    std::vector<SDL_Vertex> _scratch;

    SDL_Texture* maskTextureFor(const Texture2D* texture, float threshold);
    void drawMaskTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                           const std::vector<int>& indices);
    void growMaskBounds(const std::vector<Vertex>& vertices);
    bool prepareTargets(size_t level);
    // Clears `rect` of the current target to transparent.
    void clearRect(const SDL_Rect& rect);
    // The clip rectangle of the current target: the enclosing exact level's
    // bounds, or the bounds clip in force, or none.
    void restoreClipRect();
    void releaseTargets();

    // Exact clipping: one mask and one content target per nesting level.
    struct ClipLevel {
        ClipMask mask;
        bool exact = false;  // drawn through targets (else: a bounds clip)
        SDL_Rect rect{0, 0, 0, 0};  // exact: where the content may show, in pixels
    };
    bool _exactClip = false;
    SDL_BlendMode _keepByMask, _keepOutsideMask, _premultiplied;
    std::vector<SDL_Texture*> _maskTargets, _contentTargets;
    std::vector<SDL_Rect> _maskDirty;  // what each mask target holds (clear elsewhere)
    int _targetWidth = 0, _targetHeight = 0;
    std::vector<ClipLevel> _levels;

    // Bounds clipping (the fallback) and the mask being drawn.
    bool _drawingMask = false;
    bool _maskEmpty = true;
    float _maskMinX = 0, _maskMinY = 0, _maskMaxX = 0, _maskMaxY = 0;
    std::vector<SDL_Rect> _clips;
};

}  // namespace engine
