/*
 * Turns design-space triangle batches into SDL geometry, keeps an uploaded copy of each texture it
 * draws, and builds clip masks out of pairs of off-screen targets. A frame runs beginFrame, draws,
 * endFrame; beginFrame fixes the output size and scale that toPixels relies on. A clip runs
 * beginClipMask, mask draws, endClipMask, content draws, popClip, and while _drawingMask is set
 * drawTriangles feeds the mask instead of the picture. _levels is the nesting stack, and a level's
 * depth in it picks its pair of targets; _clips holds rectangles for levels that fall back to
 * bounds.
 */
#include "engine/backend/sdl/SdlRenderDevice.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/ClipMask.h"
#include "engine/render/Texture2D.h"

namespace engine {

// An uploaded texture, with a weak handle that clears when its Texture2D is
// destroyed, so that a new texture at the same address is uploaded afresh.
// Its mask copies (alpha cut at a threshold) are made when a clip mask first
// draws it.
struct SdlRenderDevice::Uploaded {
    WeakRef<Ref> owner;
    SDL_Texture* texture = nullptr;
    // Pairs of threshold and mask copy. The copy is null when SDL could not make it; the pair is
    // kept all the same, so the upload is not tried again for that threshold.
    std::vector<std::pair<float, SDL_Texture*>> masks;

    // There is no destructor to do this, so whoever drops an entry must call it first or the SDL
    // textures leak. The handles are reset, which makes a second call do nothing.
    void destroy() {
        if (texture) SDL_DestroyTexture(texture);
        for (auto& m : masks) {
            if (m.second) SDL_DestroyTexture(m.second);
        }
        texture = nullptr;
        masks.clear();
    }
};

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : _renderer(renderer) {
#ifndef __EMSCRIPTEN__
    // SDL's GL renderers are named "opengl", "opengles2" (and "opengles").
    SDL_RendererInfo info;
    // Comparing six characters accepts all three GL names. The entry points are looked up only
    // with a GL context current; if a test fails both pointers stay null, and beginFrame and
    // endFrame skip their calls.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::strncmp(info.name, "opengl", 6) == 0 &&
        SDL_GL_GetCurrentContext()) {
        _glFlush = reinterpret_cast<GlCommand>(SDL_GL_GetProcAddress("glFlush"));
        _glFinish = reinterpret_cast<GlCommand>(SDL_GL_GetProcAddress("glFinish"));
    }
#endif
    // content × mask alpha; content × (1 − mask alpha); premultiplied "over".
    _keepByMask = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA,
                                             SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                             SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The source here is the mask, the destination the content. Alpha is scaled along with colour,
    // so removed pixels become fully transparent: mask alpha 255 gives a factor of 1 - 1 = 0 here,
    // and of 1 in _keepByMask.
    _keepOutsideMask = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                  SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Content blended into a cleared target ends up with its colour already multiplied by its
    // alpha: white at alpha 128 is stored as colour 128, alpha 128. A source factor of one lays
    // that down as it is; multiplying by alpha again would darken it to about 64.
    _premultiplied = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Probe once: target textures, and custom blend modes on them.
    _exactClip = SDL_RenderTargetSupported(renderer) == SDL_TRUE;
    if (_exactClip) {
        SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
        // SDL reports an unsupported blend mode when it is set on a texture, so all three are
        // tried. A null probe stops the chain before it is used.
        _exactClip = probe && SDL_SetTextureBlendMode(probe, _keepByMask) == 0 &&
                     SDL_SetTextureBlendMode(probe, _keepOutsideMask) == 0 &&
                     SDL_SetTextureBlendMode(probe, _premultiplied) == 0;
        if (probe) SDL_DestroyTexture(probe);
    }
    if (!_exactClip) {
        log("sdl: this renderer has no target textures or custom blend modes; clip masks clip to their bounds");
    }
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& t : _textures) t.second->destroy();
    releaseTargets();
}

// The three vectors run in parallel, indexed by nesting level, so they are emptied together;
// prepareTargets takes the length of _maskTargets as the number of pairs.
void SdlRenderDevice::releaseTargets() {
    for (SDL_Texture* t : _maskTargets) SDL_DestroyTexture(t);
    for (SDL_Texture* t : _contentTargets) SDL_DestroyTexture(t);
    _maskTargets.clear();
    _contentTargets.clear();
    _maskDirty.clear();
}

// Blending is off during the fill, because blending a colour of alpha 0 would leave the old pixels
// in place. It removes the clip rectangle, so a caller that needs one must set it again
// afterwards, as endClipMask does.
void SdlRenderDevice::clearRect(const SDL_Rect& rect) {
    if (rect.w <= 0 || rect.h <= 0) return;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(_renderer, &rect);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// The targets of one nesting level, at the output's size; false (nothing
// made) when SDL refuses.
bool SdlRenderDevice::prepareTargets(size_t level) {
    // A new output size drops the pairs of all levels. The output size changes only in beginFrame,
    // which also empties _levels, so no open level loses its targets here.
    if (_targetWidth != _outputWidth || _targetHeight != _outputHeight) {
        releaseTargets();
        _targetWidth = _outputWidth;
        _targetHeight = _outputHeight;
    }
    // Pairs are kept between frames and made only when nesting goes deeper than before: asking for
    // level 1 with one pair in hand makes one more.
    while (_maskTargets.size() <= level) {
        SDL_Texture* mask = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                              std::max(1, _outputWidth), std::max(1, _outputHeight));
        SDL_Texture* content = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                                 std::max(1, _outputWidth), std::max(1, _outputHeight));
        // Nothing is pushed unless both textures exist, which keeps the vectors the same length.
        // The caller then treats the level as a bounds clip.
        if (!mask || !content) {
            log("sdl: cannot make the clip targets: %s", SDL_GetError());
            if (mask) SDL_DestroyTexture(mask);
            if (content) SDL_DestroyTexture(content);
            return false;
        }
        SDL_SetTextureScaleMode(mask, SDL_ScaleModeNearest);
        SDL_SetTextureScaleMode(content, SDL_ScaleModeNearest);
        // New targets hold anything: cleared once, then only where drawn.
        SDL_SetRenderTarget(_renderer, mask);
        // The content target needs no clearing here, since endClipMask clears the part it is about
        // to use.
        clearRect({0, 0, _outputWidth, _outputHeight});
        _maskTargets.push_back(mask);
        _contentTargets.push_back(content);
        _maskDirty.push_back({0, 0, 0, 0});
    }
    return true;
}

// With an output 768 pixels high and a design height of 1536 the scale is 0.5: design (100, 1536)
// becomes pixel (50, 0), and (100, 0) becomes (50, 768).
SDL_FPoint SdlRenderDevice::toPixels(const Vec2& design) const {
    return {design.x * _scale, static_cast<float>(_outputHeight) - design.y * _scale};
}

void SdlRenderDevice::beginFrame(const Size& visibleDesignSize, const Color4B& clearColor) {
    if (SDL_GetRendererOutputSize(_renderer, &_outputWidth, &_outputHeight) != 0) {
        _outputWidth = _outputHeight = 0;
    }
    _scale = visibleDesignSize.height > 0 ? static_cast<float>(_outputHeight) / visibleDesignSize.height : 1.0f;
    // Clips left open by the frame before are forgotten, so an unbalanced begin or pop cannot
    // carry over.
    _clips.clear();
    _levels.clear();
    _drawingMask = false;
    // Normally drawn while the host slept: one frame in flight at most.
    if (_glFinish) _glFinish();
    // The target is chosen first because the clip rectangle and the clear below act on the current
    // target.
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    dropDestroyedTextures();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(_renderer);
}

void SdlRenderDevice::dropDestroyedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // The handle reads false once the Texture2D is gone. erase returns the next entry, so the
        // iterator is advanced by hand only when nothing was removed.
        if (!it->second->owner) {
            it->second->destroy();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the cached copy, or uploads one on first use. The device keeps ownership, and the result
// is null when the upload failed.
SDL_Texture* SdlRenderDevice::textureFor(const Texture2D* texture) {
    auto found = _textures.find(texture);
    if (found != _textures.end()) {
        if (found->second->owner) return found->second->texture;
        // Destroyed and replaced by another texture at the same address.
        found->second->destroy();
        _textures.erase(found);
    }
    auto entry = std::make_unique<Uploaded>();
    // The weak handle only registers itself with the texture.
    Texture2D* mutableTexture = const_cast<Texture2D*>(texture);
    entry->owner.reset(mutableTexture);
    int w = static_cast<int>(texture->getPixelsWide());
    int h = static_cast<int>(texture->getPixelsHigh());
    const std::vector<uint8_t>& pixels = texture->getPixels();
    // SDL reads w * h * 4 bytes from the buffer, so a shorter one is refused: a 64x32 texture
    // needs 8192 bytes.
    if (w > 0 && h > 0 && pixels.size() >= static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        entry->texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (entry->texture) {
            SDL_UpdateTexture(entry->texture, nullptr, pixels.data(), w * 4);
            SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
        } else {
            log("sdl: cannot upload a %dx%d texture: %s", w, h, SDL_GetError());
        }
    } else {
        log("sdl: a texture has no pixels to draw (%dx%d)", w, h);
    }
    // The GPU has them now; only a clip mask needs them again (decoded anew).
    texture->releasePixels();
    SDL_Texture* result = entry->texture;
    // Stored even when the SDL texture is null, so a failed upload is logged once and not repeated
    // on each draw while the Texture2D lives.
    _textures[texture] = std::move(entry);
    return result;
}

void SdlRenderDevice::drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                    const std::vector<int>& indices) {
    drawTriangles(texture, vertices, indices, BlendMode::Alpha);
}

void SdlRenderDevice::drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                    const std::vector<int>& indices, BlendMode blend) {
    if (vertices.empty() || indices.empty()) return;
    // Bounds are grown for both kinds of level, since exact ones use them to limit clearing and
    // copying. A bounds level draws nothing for its mask, and the blend mode plays no part in
    // either.
    if (_drawingMask) {
        growMaskBounds(vertices);
        if (!_levels.empty() && _levels.back().exact) drawMaskTriangles(texture, vertices, indices);
        return;
    }
    SDL_Texture* sdlTexture = texture ? textureFor(texture) : nullptr;
    if (texture && !sdlTexture) return;  // nothing sensible to draw
    // The buffer is a member so that its memory is reused from batch to batch.
    _scratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        _scratch[i].position = toPixels(v.position);
        _scratch[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        _scratch[i].tex_coord = {v.u, v.v};
    }
    // SDL takes the blend mode from the texture when there is one and from the renderer otherwise,
    // so the matching one is switched. It is put back after the call because other draws count on
    // BLEND without setting it.
    const bool additive = blend == BlendMode::Additive;
    if (additive) {
        if (sdlTexture) {
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_ADD);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_ADD);
        }
    }
    if (SDL_RenderGeometry(_renderer, sdlTexture, _scratch.data(), static_cast<int>(_scratch.size()),
                           indices.data(), static_cast<int>(indices.size())) != 0) {
        log("sdl: SDL_RenderGeometry failed: %s", SDL_GetError());
    }
    if (additive) {
        if (sdlTexture) {
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        }
    }
}

// A copy of the texture for masks: white, alpha 255 where a texel counts
// under the threshold and 0 elsewhere, sampled nearest.
SDL_Texture* SdlRenderDevice::maskTextureFor(const Texture2D* texture, float threshold) {
    // This call also makes sure the map has an entry for the texture, which the next line
    // dereferences.
    if (!textureFor(texture)) return nullptr;
    Uploaded& entry = *_textures[texture];
    for (auto& m : entry.masks) {
        // Exact float comparison is enough, as the threshold comes straight from the ClipMask
        // without arithmetic. A null copy from an earlier failure is returned too.
        if (m.first == threshold) return m.second;
    }
    int w = static_cast<int>(texture->getPixelsWide());
    int h = static_cast<int>(texture->getPixelsHigh());
    // Decoded again (the upload freed them), once per threshold.
    std::vector<uint8_t> cut(texture->getPixels());
    texture->releasePixels();
    // A texel that counts becomes 255, 255, 255, 255 and one that does not becomes 255, 255, 255,
    // 0, whatever its colour was.
    for (size_t i = 0; i + 3 < cut.size(); i += 4) {
        uint8_t a = clipMaskAlphaCounts(cut[i + 3], threshold) ? 255 : 0;
        cut[i] = cut[i + 1] = cut[i + 2] = 255;
        cut[i + 3] = a;
    }
    SDL_Texture* mask = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (mask) {
        SDL_UpdateTexture(mask, nullptr, cut.data(), w * 4);
        SDL_SetTextureBlendMode(mask, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(mask, SDL_ScaleModeNearest);
    } else {
        log("sdl: cannot upload a %dx%d clip mask: %s", w, h, SDL_GetError());
    }
    entry.masks.emplace_back(threshold, mask);
    return mask;
}

// Mask pixels are white; their alpha says whether they count (0 or 255), so
// that masks drawn over one another make their union.
void SdlRenderDevice::drawMaskTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                        const std::vector<int>& indices) {
    // The mask being drawn belongs to the innermost level; drawTriangles has checked that there is
    // one.
    float threshold = _levels.back().mask.alphaThreshold;
    SDL_Texture* sdlTexture = texture ? maskTextureFor(texture, threshold) : nullptr;
    if (texture && !sdlTexture) return;
    _scratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // With a texture the cut is already in its alpha, so the vertex must not weaken it.
        // Without one, the vertex alpha is tested against the threshold instead.
        Uint8 alpha = texture || clipMaskAlphaCounts(v.color.a, threshold) ? 255 : 0;
        _scratch[i].position = toPixels(v.position);
        _scratch[i].color = {255, 255, 255, alpha};
        _scratch[i].tex_coord = {v.u, v.v};
    }
    if (SDL_RenderGeometry(_renderer, sdlTexture, _scratch.data(), static_cast<int>(_scratch.size()),
                           indices.data(), static_cast<int>(indices.size())) != 0) {
        log("sdl: SDL_RenderGeometry failed on a clip mask: %s", SDL_GetError());
    }
}

// The first vertex sets the box, since starting from zeros would stretch it to the output's
// corner. Vertices are counted whether or not an index uses them.
void SdlRenderDevice::growMaskBounds(const std::vector<Vertex>& vertices) {
    for (const Vertex& v : vertices) {
        SDL_FPoint p = toPixels(v.position);
        if (_maskEmpty) {
            _maskMinX = _maskMaxX = p.x;
            _maskMinY = _maskMaxY = p.y;
            _maskEmpty = false;
        }
        _maskMinX = std::min(_maskMinX, p.x);
        _maskMaxX = std::max(_maskMaxX, p.x);
        _maskMinY = std::min(_maskMinY, p.y);
        _maskMaxY = std::max(_maskMaxY, p.y);
    }
}

void SdlRenderDevice::beginClipMask(const ClipMask& mask) {
    ClipLevel level;
    level.mask = mask;
    // Inside a bounds clip every deeper level stays a bounds clip.
    bool outerExact = _levels.empty() || _levels.back().exact;
    // Prepared before the level is pushed: making targets switches the render target.
    level.exact = _exactClip && outerExact && prepareTargets(_levels.size());
    _levels.push_back(level);
    _drawingMask = true;
    _maskEmpty = true;
    if (level.exact) {
        const size_t index = _levels.size() - 1;
        SDL_SetRenderTarget(_renderer, _maskTargets[index]);
        // Only what the previous mask at this depth covered needs wiping. endClipMask records the
        // new area once the bounds are known.
        clearRect(_maskDirty[index]);
        _maskDirty[index] = {0, 0, 0, 0};
    }
}

void SdlRenderDevice::endClipMask() {
    if (!_drawingMask || _levels.empty()) return;
    _drawingMask = false;
    SDL_Rect rect{0, 0, 0, 0};
    if (!_maskEmpty) {
        // Rounding goes outwards so that partly covered pixels stay inside: x from 10.3 to 20.2
        // gives 10 to 21, a width of 11. A mask with no vertices keeps the empty rectangle.
        int x0 = static_cast<int>(std::floor(_maskMinX)), y0 = static_cast<int>(std::floor(_maskMinY));
        int x1 = static_cast<int>(std::ceil(_maskMaxX)), y1 = static_cast<int>(std::ceil(_maskMaxY));
        rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    ClipLevel& level = _levels.back();
    if (level.exact) {
        const size_t index = _levels.size() - 1;
        const SDL_Rect output{0, 0, _outputWidth, _outputHeight};
        SDL_Rect bounds{0, 0, 0, 0};
        if (!SDL_IntersectRect(&rect, &output, &bounds)) bounds = {0, 0, 0, 0};
        _maskDirty[index] = bounds;
        // An empty mask thus shows no content, or all of it when inverted. _maskDirty keeps the
        // mask's own bounds in both cases, as nothing was drawn beyond them.
        level.rect = level.mask.inverted ? output : bounds;
        // From here to popClip, draws land in the content target. The clip is restored after the
        // clear because clearRect removes it.
        SDL_SetRenderTarget(_renderer, _contentTargets[index]);
        clearRect(level.rect);
        restoreClipRect();
        return;
    }
    // An inverted mask shows content outside its bounds, which a rectangle
    // cannot say: the fallback leaves inverted content unclipped.
    if (_levels.back().mask.inverted) rect = {0, 0, _outputWidth, _outputHeight};
    // A nested rectangle can only shrink the one around it: 0 to 100 outside and 50 to 150 inside
    // leave 50 to 100.
    if (!_clips.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&rect, &_clips.back(), &both)) both = {0, 0, 0, 0};
        rect = both;
    }
    _clips.push_back(rect);
    applyClip();
}

void SdlRenderDevice::popClip() {
    if (_levels.empty()) return;
    // Copied before the pop, because restoreClipRect further down must already see the enclosing
    // level on top.
    ClipLevel level = _levels.back();
    size_t index = _levels.size() - 1;
    _levels.pop_back();
    _drawingMask = false;
    if (!level.exact) {
        if (!_clips.empty()) _clips.pop_back();
        applyClip();
        return;
    }
    // Keep the content only where the mask says, then lay it over what lies
    // below; nothing of it shows outside the level's rectangle.
    SDL_Texture* mask = _maskTargets[index];
    SDL_Texture* content = _contentTargets[index];
    const SDL_Rect& r = level.rect;
    const bool any = r.w > 0 && r.h > 0;
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (any) {
        // The current target is still this level's content, since deeper levels hand it back when
        // popped. Copying the mask onto it therefore scales the content in place.
        SDL_SetTextureBlendMode(mask, level.mask.inverted ? _keepOutsideMask : _keepByMask);
        SDL_RenderCopy(_renderer, mask, &r, &r);
    }
    // An exact level only opens inside exact ones, so the pair one index lower belongs to the
    // enclosing level; level 0 goes to the output itself.
    SDL_SetRenderTarget(_renderer, index == 0 ? nullptr : _contentTargets[index - 1]);
    restoreClipRect();
    if (any) {
        SDL_SetTextureBlendMode(content, _premultiplied);
        SDL_RenderCopy(_renderer, content, &r, &r);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// The top level decides. Bounds levels sit only above exact ones, so under an exact top there is
// no rectangle of _clips in force.
void SdlRenderDevice::restoreClipRect() {
    if (!_levels.empty() && _levels.back().exact && !_drawingMask) {
        SDL_Rect r = _levels.back().rect;
        // SDL reads an empty clip rectangle as none: clip to a pixel outside instead.
        if (r.w <= 0 || r.h <= 0) r = {-2, -2, 1, 1};
        SDL_RenderSetClipRect(_renderer, &r);
        return;
    }
    applyClip();
}

void SdlRenderDevice::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    // The last rectangle is enough on its own, as endClipMask has already cut it to those beneath
    // it.
    SDL_Rect rect = _clips.back();
    // SDL treats an empty clip rectangle as "no clipping": clip to one
    // pixel outside the output instead, so that nothing shows.
    if (rect.w <= 0 || rect.h <= 0) rect = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(_renderer, &rect);
}

// Returns to the output and drops clips still open, so that a read or present afterwards concerns
// the finished picture and not a clip target.
void SdlRenderDevice::endFrame() {
    _clips.clear();
    _levels.clear();
    _drawingMask = false;
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    // The driver starts drawing the frame now, not at the next read or present.
    SDL_RenderFlush(_renderer);
    // Comes after SDL's own flush, which has to pass its queued commands to GL before GL can be
    // told to start on them.
    if (_glFlush) _glFlush();
}

// Reads the current render target, so it belongs after endFrame. The buffer is sized and zeroed
// before the read, so callers must go by the return value and not by whether rgba is filled.
bool SdlRenderDevice::readPixels(int& width, int& height, std::vector<unsigned char>& rgba) const {
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        log("sdl: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderDevice::savePNG(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!readPixels(w, h, rgba)) return false;
    // The frame is opaque; a read-back alpha of 0 would make a clear PNG.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // The surface borrows the memory of rgba without copying it, so the vector must outlive the
    // surface; freeing the surface leaves the pixels to the vector.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("sdl: cannot make a surface for %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log("sdl: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
