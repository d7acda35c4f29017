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
// Clipping masks: the triangles drawn between beginClipMask and endClipMask
// are not shown; their pixel bounds become the clip rectangle until popClip.
// That is exact for the rectangular masks the game uses and only an
// approximation for other shapes. Masks nest (the clip is the intersection).
//
// The device does not present: endFrame leaves the picture in the renderer so
// that the caller can read it (readPixels) or present it. Create it on the
// renderer's thread and destroy it before the renderer.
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
    void beginClipMask() override;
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

private:
    struct Uploaded;
    SDL_Texture* textureFor(const Texture2D* texture);
    void dropDestroyedTextures();
    void applyClip();

    SDL_Renderer* _renderer;
    int _outputWidth = 0, _outputHeight = 0;
    float _scale = 1.0f;
    std::unordered_map<const Texture2D*, std::unique_ptr<Uploaded>> _textures;
    std::vector<SDL_Vertex> _scratch;

    // Clip masks being drawn or in force.
    bool _drawingMask = false;
    bool _maskEmpty = true;
    float _maskMinX = 0, _maskMinY = 0, _maskMaxX = 0, _maskMaxY = 0;
    std::vector<SDL_Rect> _clips;
};

}  // namespace engine
